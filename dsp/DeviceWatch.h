// The sound engine's watch over its devices while it runs. When one fails (a sound server that went away or
// stopped answering), the watch has the engine close both, tells the user once, and has them opened anew
// every second, so a server that restarts is used again without the user's Off and On; the blocks missed
// meanwhile are counted on the clock for what keeps time by the blocks. The box that tells is shown from an
// event of its own, posted to the message loop: a timer is not signalled again while its handler runs, so a
// box shown from the watch's timer would keep the devices closed until it is answered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dsp/BlockGap.h"
#include "platform/sound/SoundSystem.h"

// What the watch does to the engine's devices; the engine implements it.
class WatchedDevices {
public:
    virtual ~WatchedDevices() = default;
    // The receiver is on (the engine is in action), and the devices are open.
    virtual bool running() const = 0;
    virtual bool opened() const = 0;
    // Why a device failed, in the backend's words, once one did.
    virtual std::optional<std::string> failure() = 0;
    // Stops and closes the failed devices. It pumps the message loop.
    virtual void closeFailed(const std::string& reason) = 0;
    // Opens the devices anew without a word to the user and starts the capture: 0, or the number of the
    // error that kept them closed.
    virtual int32_t openAgain() = 0;
    // Whole blocks went by undelivered; whether something keeps time by the blocks.
    virtual void missedBlocks(int64_t count) = 0;
    virtual bool keepsTime() const = 0;
    virtual BlockGap::Pace pace() const = 0;
};

class DeviceWatch {
public:
    // The message of a device lost while receiving, with the backend's reason between the two.
    static constexpr const char* kMsgDeviceLost = "The sound card stopped working (";
    static constexpr const char* kMsgDeviceLostEnd = "). Receiving goes on as soon as it is back.";
    // Added when a recording is being made.
    static constexpr const char* kMsgRecordingGap = " The recording holds silence for the time it is gone.";
    // While running, the devices are looked at this often, and lost ones opened again at most this often
    // (a retry that finds no server costs little: the sound layer waits on none that has not answered).
    static constexpr int64_t kWatchMicroseconds = 500'000;
    static constexpr int64_t kRetryMicroseconds = 1'000'000;

    DeviceWatch(sound::SoundSystem& system, WatchedDevices& devices) : system_(system), devices_(devices) {}
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // The watch's events go to the sink (made on the first start, when there is a sink).
    void start(sound::EventSink* sink);
    void stop();
    // The watch's own events: its timer, and the box that tells of a loss.
    bool owns(int32_t eventId) const noexcept {
        return eventId != 0 && (eventId == event_ || eventId == tellEvent_);
    }
    void onEvent(int32_t eventId);

    // The devices failed while running: they are closed and opened anew every kRetryMicroseconds.
    bool lost() const noexcept { return lost_; }
    // A loss was told and the devices have not been opened since, even across Off.
    bool outage() const noexcept { return outage_; }

    // The engine opened its devices.
    void opened() noexcept { outage_ = false; }
    // The capture starts at `now`.
    void captureStarts(int64_t now) noexcept;
    // A block came, which ended at `ended` at its stream's pace: the gap before it is given. True when it is
    // the first since the devices were opened again.
    bool blockCaptured(int64_t ended);
    // Off: the blocks gone so far are given, and the gap ends; so does a loss, and then true.
    bool receiverOff(int64_t now);
    // On after an outage the user was told of: the devices are looked for as the retries do, quietly.
    void lookAgain(sound::EventSink* sink);
    // Opens the lost devices anew at once.
    void reopen();

private:
    void onTimer();
    void lose(const std::string& reason);
    void tell(std::string reason);
    void showLoss();
    void giveMissed(bool closing, int64_t until);

    sound::SoundSystem& system_;
    WatchedDevices& devices_;
    int32_t event_ = 0;
    int32_t tellEvent_ = 0;
    // A box that tells of a loss is on its way or up; the message it is to say. A loss while it is up is
    // told by it already: the receiver goes on as soon as the server is back.
    bool telling_ = false;
    std::string message_;
    bool lost_ = false;
    bool outage_ = false;
    int64_t lastAttempt_ = 0; // microseconds, the loss or the last retry
    bool reopened_ = false;   // opened again by the retries, and no block captured since
    // A server that did not answer is told of once a retry has failed too: on a loaded machine it was
    // often only late, and the retry finds it again. Empty when nothing waits to be told.
    std::string untoldLoss_;
    BlockGap gap_;
};
