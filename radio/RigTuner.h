// The Hamlib oscillator's tuning cycles: each tunes the rig once, creating, opening, tuning, closing and
// freeing it. The tuner keeps the newest frequency wanted and sends one the rig did not take again until
// it does, on the caller's thread or on a thread of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/runtime/PostQueue.h"
#include "radio/RigBridge.h"

struct RigCycle {
    int32_t model = 0; // Hamlib's model number
    double hertz = 0;
};

struct RigCycleOutcome {
    RigCycle cycle;
    bool madeRig = false; // rig_init gave a rig; the other calls are made only then
    int32_t openStatus = rigbridge::kRigOk;
    int32_t setStatus = rigbridge::kRigOk;
    std::string error; // the description of a call that raised (a bridge call missing); empty otherwise

    // The rig was opened and tuned.
    bool taken() const {
        return madeRig && error.empty() && openStatus == rigbridge::kRigOk && setStatus == rigbridge::kRigOk;
    }
    // Hamlib has no rig of the model: sending again cannot help.
    bool noRig() const { return !madeRig && error.empty(); }
};

// rig_init, rig_open, rig_set_freq on the rig's current VFO, rig_close and rig_cleanup, each made whatever
// the one before returned. A call that raises still has the rig closed and freed.
RigCycleOutcome runRigCycle(RigBridge& bridge, const RigCycle& cycle);

class RigTuner {
public:
    // Runs on the thread that made the tuner, with each outcome.
    using Report = std::function<void(const RigCycleOutcome&)>;

    // Cycles run on the caller's thread, within want() and retryNow(), which report before they return;
    // a frequency not taken goes again only at retryNow(). For callers without an event loop, and tests.
    RigTuner(RigBridge& bridge, Report report);
    // Cycles run on a thread of the tuner's own, which it starts at the first want(), so no caller ever
    // waits for a rig; outcomes reach the caller's thread through `window`. A frequency not taken goes
    // again after `retry`, or at retryNow(). The thread shares the bridge, so a cycle still waiting for a
    // rig when the tuner goes keeps it until the cycle ends.
    RigTuner(std::shared_ptr<RigBridge> bridge, Report report, runtime::PostQueue& window,
             std::chrono::milliseconds retry);
    // Never waits for a rig: a cycle under way ends on its own, and its outcome is not reported.
    ~RigTuner();
    RigTuner(const RigTuner&) = delete;
    RigTuner& operator=(const RigTuner&) = delete;

    // Tunes the rig to the cycle's frequency: at once if no cycle runs, else after the one that does, in
    // place of any other still waiting.
    void want(const RigCycle& cycle);
    // A frequency the rig did not take goes again now (after a cycle under way); one taken stays taken.
    void retryNow();

private:
    using Clock = std::chrono::steady_clock;
    struct Shared;
    // Which cycle is due: the newest wish, until the rig takes it or Hamlib has no rig for it.
    struct Wishes {
        std::optional<RigCycle> wanted;
        uint64_t wantedSerial = 0;
        uint64_t settledSerial = 0;
        bool running = false;
        Clock::time_point retryAt{};

        bool pending() const { return wanted && wantedSerial != settledSerial; }
        bool due(Clock::time_point now) const { return !running && pending() && now >= retryAt; }
        // A frequency not taken goes again after `retry`; with none, only when asked to.
        void finished(uint64_t serial, const RigCycleOutcome& outcome, Clock::time_point now,
                      std::optional<std::chrono::milliseconds> retry);
    };

    static void runThread(const std::shared_ptr<Shared>& shared);
    void runHere();

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};
