// Everything RtAudio-specific: choosing the audio API, listing devices, and the per-direction streams
// whose audio threads feed the looping buffers.
#include "platform/sound/RtAudioSoundSystem.h"

#include <algorithm>
#include <atomic>
#include <rtaudio/RtAudio.h>

#include "platform/runtime/RuntimeError.h"
#include "platform/sound/HostSoundSystem.h"
#include "platform/sound/LoopingBuffer.h"

namespace sound {
namespace {

constexpr const char* kSource = "RtAudio";
// The playback stream's queue on the server, in blocks. It must stay short: whatever the server buffers
// ahead is taken from the engine's ring at once, and the engine reads that as the reader overtaking the
// writer.
constexpr unsigned int kServerBlocks = 2;
// The capture stream's period, in blocks; the server hands a period's blocks over together. The
// engine's capture buffer (NoBlocksInBuffer, two blocks) lives in the looping buffer, not on the server,
// and bounds the period: a longer burst eats the ring's margin (its start delay of three blocks) against
// the reader catching the writer. One block keeps the path to the speaker shortest; two cost the server
// about a quarter less but add 45 to 190 ms to a whole latency of about 365 ms, 256 of them the
// engine's ring and playback buffer.
constexpr int32_t kCaptureFragmentBlocks = 1;
// A device whose calls fail this many periods in a row is lost; a single failure (an underrun the
// driver recovers from) is not.
constexpr int32_t kFailedPeriodsToLose = 3;

class RtStream;
// RtAudio's error callback names no stream, but it runs on the thread whose call failed: the stream's
// audio thread, or the UI thread while it opens the stream.
thread_local RtStream* tReporting = nullptr;

// RtAudio's messages start with the routine that failed and end with a full stop; the user is told what
// lies between, to be set in a sentence of the program's own.
std::string withoutRoutine(const std::string& text) {
    const size_t colon = text.find(": ");
    std::string told =
        text.rfind("RtApi", 0) == 0 && colon != std::string::npos ? text.substr(colon + 2) : text;
    while (!told.empty() && (told.back() == '.' || told.back() == ' ' || told.back() == '\n'))
        told.pop_back();
    return told;
}

class RtStream final : public DeviceStream {
public:
    RtStream(RtAudio::Api api, unsigned int device, Direction direction)
        : api_(api), device_(device), direction_(direction) {}
    ~RtStream() override { close(); }

    void open(LoopingBuffer& buffer, int32_t framesPerBlock) override {
        close();
        buffer_ = &buffer;
        failed_.store(false);
        released_.store(false);
        failedPeriods_ = 0;
        errorSeen_ = false;
        reason_.clear();
        try {
            rt_ = std::make_unique<RtAudio>(api_);
            rt_->showWarnings(false);
            RtAudio::StreamParameters params;
            params.deviceId = device_;
            params.nChannels = static_cast<unsigned int>(buffer.channels());
            RtAudio::StreamOptions options;
            options.streamName = "NerixSDR";
            options.numberOfBuffers = kServerBlocks;
            const bool capture = direction_ == Direction::Capture;
            unsigned int frames =
                static_cast<unsigned int>(framesPerBlock * (capture ? kCaptureFragmentBlocks : 1));
            tReporting = this;
            rt_->openStream(capture ? nullptr : &params, capture ? &params : nullptr, RTAUDIO_SINT16,
                            static_cast<unsigned int>(buffer.sampleRate()), &frames, &RtStream::callback,
                            this, &options, &RtStream::reportError);
            tReporting = nullptr;
        } catch (const RtAudioError& e) {
            tReporting = nullptr;
            rt_.reset();
            runtime::raise(err::kNoDriver, kSource, withoutRoutine(e.getMessage()));
        }
        if (!rt_->isStreamOpen()) {
            rt_.reset();
            runtime::raise(err::kNoDriver, kSource, reason_);
        }
        errorSeen_ = false;
        reason_.clear();
    }

    void close() noexcept override {
        if (!rt_) return;
        stop();
        // A lost stream's thread rests in the callback; closing ends it there.
        released_.store(true);
        released_.notify_all();
        try {
            if (rt_->isStreamOpen()) rt_->closeStream();
        } catch (const RtAudioError&) {
        }
        rt_.reset();
    }

    void start() override {
        if (!rt_) runtime::raise(err::kInvalidCall, kSource);
        if (lost()) runtime::raise(err::kGeneric, kSource, reason_);
        try {
            rt_->startStream();
        } catch (const RtAudioError& e) {
            runtime::raise(err::kGeneric, kSource, withoutRoutine(e.getMessage()));
        }
        if (!rt_->isStreamRunning()) runtime::raise(err::kGeneric, kSource);
    }

    void stop() noexcept override {
        // A lost stream is left as it rests: stopping it would talk to a device that is gone.
        if (lost()) return;
        try {
            // Abort rather than stop: stopping drains the output queue, which holds up the UI thread.
            if (rt_ && rt_->isStreamRunning()) rt_->abortStream();
        } catch (const RtAudioError&) {
        }
    }

    bool lost() const noexcept override { return failed_.load(std::memory_order_acquire); }
    std::string lossReason() const override { return lost() ? reason_ : std::string(); }

private:
    static int callback(void* out, void* in, unsigned int frames, double, RtAudioStreamStatus, void* user) {
        auto* self = static_cast<RtStream*>(user);
        tReporting = self;
        const auto count = static_cast<int32_t>(frames);
        const auto silence = [&] {
            if (self->direction_ == Direction::Playback)
                std::fill_n(static_cast<int16_t*>(out), count * self->buffer_->channels(), int16_t{0});
        };
        if (self->errorSeen_ && !self->lost()) {
            // The last period's samples were never read or written: nothing of it reaches the buffer.
            self->errorSeen_ = false;
            if (++self->failedPeriods_ < kFailedPeriodsToLose) {
                silence();
                return 0;
            }
            self->failed_.store(true, std::memory_order_release);
        }
        if (self->lost()) {
            // A device that is gone fails at once, every time: rest until the stream is closed rather
            // than spin on it.
            self->released_.wait(false);
            silence();
            return 0;
        }
        if (self->failedPeriods_ != 0) {
            self->failedPeriods_ = 0;
            self->reason_.clear();
        }
        if (self->direction_ == Direction::Capture)
            self->buffer_->deviceCapture(static_cast<const int16_t*>(in), count);
        else
            self->buffer_->devicePlay(static_cast<int16_t*>(out), count);
        return 0;
    }

    // With an error callback RtAudio reports instead of throwing, which matters on its audio thread: a
    // sound server that goes away must not end the program. The failure is noted for the stream's next
    // period, which judges it.
    static void reportError(RtAudioError::Type, const std::string& text) {
        RtStream* self = tReporting;
        if (!self) return;
        self->errorSeen_ = true;
        if (self->reason_.empty() && !self->lost()) self->reason_ = withoutRoutine(text);
    }

    RtAudio::Api api_;
    unsigned int device_;
    Direction direction_;
    LoopingBuffer* buffer_ = nullptr;
    std::unique_ptr<RtAudio> rt_;
    // Audio-thread state; the UI thread reads reason_ only once failed_ says it is written.
    bool errorSeen_ = false;
    int32_t failedPeriods_ = 0;
    std::string reason_;
    std::atomic<bool> failed_{false};
    std::atomic<bool> released_{false};
};

class RtAudioSoundSystem final : public HostSoundSystem {
public:
    RtAudioSoundSystem() { enumerate(); }

    std::vector<DeviceEntry> PlaybackDevices() override { return playback_; }
    std::vector<DeviceEntry> CaptureDevices() override { return capture_; }

    std::unique_ptr<PlaybackDevice> CreatePlaybackDevice(const std::string& id) override {
        return std::make_unique<ServerPlaybackDevice>(
            streams(deviceIndex(playback_, id), Direction::Playback), hub());
    }
    std::unique_ptr<CaptureDevice> CreateCaptureDevice(const std::string& id) override {
        return std::make_unique<ServerCaptureDevice>(streams(deviceIndex(capture_, id), Direction::Capture),
                                                     hub());
    }
    void RefreshDevices() override { enumerate(); }

private:
    // PulseAudio first (PipeWire desktops serve it too), then ALSA, then JACK: the first API with a
    // device serves both directions.
    void enumerate() {
        api_ = RtAudio::UNSPECIFIED;
        playback_.clear();
        capture_.clear();
        std::vector<RtAudio::Api> compiled;
        RtAudio::getCompiledApi(compiled);
        for (const auto api : {RtAudio::LINUX_PULSE, RtAudio::LINUX_ALSA, RtAudio::UNIX_JACK}) {
            if (std::find(compiled.begin(), compiled.end(), api) == compiled.end()) continue;
            DeviceListBuilder playbackList;
            DeviceListBuilder captureList;
            try {
                RtAudio rt(api);
                rt.showWarnings(false);
                const unsigned int count = rt.getDeviceCount();
                if (count == 0) continue;
                const unsigned int defaultOut = rt.getDefaultOutputDevice();
                const unsigned int defaultIn = rt.getDefaultInputDevice();
                for (unsigned int i = 0; i < count; ++i) {
                    const RtAudio::DeviceInfo info = rt.getDeviceInfo(i);
                    if (!info.probed) continue;
                    const DeviceEntry entry{info.name, std::to_string(i)};
                    if (info.outputChannels > 0)
                        playbackList.add(entry, info.isDefaultOutput || i == defaultOut);
                    if (info.inputChannels > 0) captureList.add(entry, info.isDefaultInput || i == defaultIn);
                }
            } catch (const RtAudioError&) {
                continue;
            }
            std::vector<DeviceEntry> playback = playbackList.take();
            std::vector<DeviceEntry> capture = captureList.take();
            if (playback.empty() && capture.empty()) continue;
            api_ = api;
            playback_ = std::move(playback);
            capture_ = std::move(capture);
            return;
        }
    }

    StreamMaker streams(unsigned int device, Direction direction) const {
        return [api = api_, device, direction] { return std::make_unique<RtStream>(api, device, direction); };
    }

    static unsigned int deviceIndex(const std::vector<DeviceEntry>& list, const std::string& id) {
        requireListed(list, id, kSource);
        return static_cast<unsigned int>(std::stoul(id));
    }

    RtAudio::Api api_ = RtAudio::UNSPECIFIED;
    std::vector<DeviceEntry> playback_;
    std::vector<DeviceEntry> capture_;
};

} // namespace

std::unique_ptr<SoundSystem> createRtAudioSoundSystem() {
    return std::make_unique<RtAudioSoundSystem>();
}

} // namespace sound
