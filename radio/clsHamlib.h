// The oscillator of the receiver model "Hamlib": it tunes a rig through the rig bridge, creating, opening,
// tuning, closing and freeing the rig for every frequency. A frequency the rig does not take is sent again
// until it does, and the user is told once that the rig does not answer.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "platform/runtime/PostQueue.h"
#include "radio/OscillatorBase.h"
#include "radio/RigBridge.h"
#include "radio/RigTuner.h"

class clsHamlib final : public OscillatorBase {
public:
    // Tunes within SetFrequency and Refresh, on the caller's thread; the bridge is not owned. For callers
    // without an event loop, and tests.
    clsHamlib(profile::SettingsStore& store, RigBridge& bridge);
    // Tunes on a thread of its own, so the window never waits for a rig; what became of each tuning comes
    // back through `window`, and a frequency not taken goes again every kRetryInterval.
    clsHamlib(profile::SettingsStore& store, std::shared_ptr<RigBridge> bridge, runtime::PostQueue& window);
    ~clsHamlib() override;

    // Repeats the line refresh, and sends a frequency the rig has not taken again.
    void Refresh() override;

    // In the rig list's numbering of 100 per backend, as saved and shown.
    int32_t RigNo() const override { return rigNo_; }
    void setRigNo(int32_t value) override { rigNo_ = value; }
    std::string RigDesc() const override { return rigDesc_; }
    void setRigDesc(std::string value) override { rigDesc_ = std::move(value); }
    // The rig keeps its own reference; ClkIn only sets the tuning range.
    bool hasCalibratableClock() const override { return false; }

    // Hamlib's trace level, set before every tuning change.
    static constexpr int32_t kDebugLevel = 5;
    // As often as the oscillator refresh comes at the most: a rig that is back is soon on frequency.
    static constexpr std::chrono::milliseconds kRetryInterval{2000};

    // What the user is told when the rig stops answering, with Hamlib's reason.
    static std::string noAnswerMessage(const RigCycleOutcome& outcome);

protected:
    // Loads the bridge on the caller's thread, raising its load errors, then hands the rig its frequency.
    void sendFrequency(int32_t f) override;
    void startSequence() override;
    void saveExtra(SettingsSection& settings) override;
    void restoreExtra(const SettingsSection& settings) override;

private:
    void reported(const RigCycleOutcome& outcome);

    RigBridge& bridge_;
    int32_t rigNo_ = 2502;
    std::string rigDesc_;
    // Set while the rig does not answer, so the user hears of it once in each spell.
    bool toldNoAnswer_ = false;
    // Last, so it goes first: no outcome reaches a half-gone oscillator.
    RigTuner tuner_;
};
