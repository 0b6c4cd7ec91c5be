// The Hamlib oscillator's tuning cycles and the thread that runs them.
#include "radio/RigTuner.h"

#include <condition_variable>
#include <exception>
#include <mutex>

#include "platform/runtime/RuntimeError.h"

RigCycleOutcome runRigCycle(RigBridge& bridge, const RigCycle& cycle) {
    RigCycleOutcome outcome;
    outcome.cycle = cycle;
    int32_t rig = 0;
    try {
        rig = bridge.rig_init(cycle.model);
        // No rig for this model: the other calls could only be refused, so they are skipped.
        if (rig == 0) return outcome;
        outcome.madeRig = true;
        outcome.openStatus = bridge.rig_open(rig);
        outcome.setStatus = bridge.rig_set_freq(rig, rigbridge::kRigVfoCurr, cycle.hertz);
        bridge.rig_close(rig);
        bridge.rig_cleanup(rig);
    } catch (const std::exception& e) {
        const auto* runtimeError = dynamic_cast<const runtime::RuntimeError*>(&e);
        outcome.error = runtimeError ? runtimeError->Description() : e.what();
        // The rig lives in the bridge until cleaned up: a failing call must not strand it there.
        if (rig != 0) {
            runtime::resumeNext([&] { bridge.rig_close(rig); });
            runtime::resumeNext([&] { bridge.rig_cleanup(rig); });
        }
    }
    return outcome;
}

struct RigTuner::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    Wishes wishes;
    std::shared_ptr<RigBridge> bridge;
    // The caller's thread only.
    Report report;
    // Null once the tuner has gone; the caller's thread reads what the tuner's thread posts here.
    runtime::PostQueue* window = nullptr;
    // Nothing: a frequency not taken waits for retryNow().
    std::optional<std::chrono::milliseconds> retry;
    bool stopping = false;
};

void RigTuner::Wishes::finished(uint64_t serial, const RigCycleOutcome& outcome, Clock::time_point now,
                                std::optional<std::chrono::milliseconds> retry) {
    running = false;
    if (serial != wantedSerial) {
        // A newer wish waits: it goes at once, whatever became of this one.
        retryAt = now;
    } else if (outcome.taken() || outcome.noRig()) {
        settledSerial = serial;
    } else {
        retryAt = retry ? now + *retry : Clock::time_point::max();
    }
}

RigTuner::RigTuner(RigBridge& bridge, Report report) : shared_(std::make_shared<Shared>()) {
    // Not owned: the caller keeps the bridge for the tuner's life, and no cycle outlives a call.
    shared_->bridge = std::shared_ptr<RigBridge>(&bridge, [](RigBridge*) {});
    shared_->report = std::move(report);
}

RigTuner::RigTuner(std::shared_ptr<RigBridge> bridge, Report report, runtime::PostQueue& window,
                   std::chrono::milliseconds retry)
    : shared_(std::make_shared<Shared>()) {
    shared_->bridge = std::move(bridge);
    shared_->report = std::move(report);
    shared_->window = &window;
    shared_->retry = retry;
}

RigTuner::~RigTuner() {
    bool cycleUnderWay = false;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->window = nullptr;
        cycleUnderWay = shared_->wishes.running;
    }
    shared_->report = nullptr;
    shared_->changed.notify_all();
    if (!thread_.joinable()) return;
    // A rig that does not answer holds its cycle for as long as Hamlib waits; nobody waits for it here.
    if (cycleUnderWay)
        thread_.detach();
    else
        thread_.join();
}

void RigTuner::want(const RigCycle& cycle) {
    {
        const std::lock_guard lock(shared_->mutex);
        Wishes& w = shared_->wishes;
        w.wanted = cycle;
        ++w.wantedSerial;
        w.retryAt = Clock::now();
    }
    if (!shared_->window) {
        runHere();
        return;
    }
    if (!thread_.joinable()) thread_ = std::thread(runThread, shared_);
    shared_->changed.notify_all();
}

void RigTuner::retryNow() {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->wishes.retryAt = Clock::now();
    }
    if (!shared_->window) {
        runHere();
        return;
    }
    shared_->changed.notify_all();
}

void RigTuner::runHere() {
    Shared& s = *shared_;
    while (s.wishes.due(Clock::now())) {
        const RigCycle cycle = *s.wishes.wanted;
        const uint64_t serial = s.wishes.wantedSerial;
        s.wishes.running = true;
        const RigCycleOutcome outcome = runRigCycle(*s.bridge, cycle);
        s.wishes.finished(serial, outcome, Clock::now(), s.retry);
        if (s.report) s.report(outcome);
    }
}

void RigTuner::runThread(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_lock lock(s.mutex);
    while (!s.stopping) {
        Wishes& w = s.wishes;
        if (!w.due(Clock::now())) {
            if (w.pending() && !w.running && w.retryAt != Clock::time_point::max())
                s.changed.wait_until(lock, w.retryAt);
            else
                s.changed.wait(lock);
            continue;
        }
        const RigCycle cycle = *w.wanted;
        const uint64_t serial = w.wantedSerial;
        w.running = true;
        lock.unlock();
        const RigCycleOutcome outcome = runRigCycle(*s.bridge, cycle);
        lock.lock();
        w.finished(serial, outcome, Clock::now(), s.retry);
        if (s.window)
            s.window->post([shared, outcome] {
                // The tuner may have gone while this waited in the queue.
                if (shared->report) shared->report(outcome);
            });
    }
}
