// The Hamlib oscillator.
#include "radio/clsHamlib.h"

#include <cstdint>

#include "frame/ScopedFlag.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"
#include "radio/LineInterface.h"
#include "radio/clsAD985x.h"
#include "radio/modRigList.h"

namespace {
// The AD9851's, whose line refresh it repeats, without the word limit: a rig takes no tuning word.
constexpr OscillatorBase::Traits kTraits{.className = "clsHamLib"};

// The AD9851's control byte, which the line refresh repeats: its 6x clock multiplier on.
constexpr uint8_t kControlByte = 0x01;

// Hamlib's statuses are its error codes negated.
std::string statusText(int32_t status) {
    const char* meaning = nullptr;
    switch (status) {
    case -1:
        meaning = "invalid parameter";
        break;
    case -2:
        meaning = "invalid configuration";
        break;
    case -4:
        meaning = "not implemented";
        break;
    case -5:
        meaning = "timed out";
        break;
    case -6:
        meaning = "input/output error";
        break;
    case -8:
        meaning = "protocol error";
        break;
    case -9:
        meaning = "command rejected";
        break;
    case -11:
        meaning = "not available";
        break;
    default:
        break;
    }
    const std::string code = "Hamlib status " + runtime::CStr(int64_t{status});
    return meaning ? std::string(meaning) + " (" + code + ")" : code;
}

std::string reasonOf(const RigCycleOutcome& o) {
    if (!o.error.empty()) return o.error;
    return statusText(o.openStatus != rigbridge::kRigOk ? o.openStatus : o.setStatus);
}

std::string hertzText(const RigCycle& c) {
    return runtime::CStr(static_cast<int64_t>(c.hertz)) + " Hz";
}

} // namespace

clsHamlib::clsHamlib(profile::SettingsStore& store, RigBridge& bridge)
    : OscillatorBase(kTraits, store), bridge_(bridge),
      tuner_(bridge, [this](const RigCycleOutcome& o) { reported(o); }) {}

clsHamlib::clsHamlib(profile::SettingsStore& store, std::shared_ptr<RigBridge> bridge,
                     runtime::PostQueue& window)
    : OscillatorBase(kTraits, store), bridge_(*bridge),
      tuner_(
          std::move(bridge), [this](const RigCycleOutcome& o) { reported(o); }, window, kRetryInterval) {}

clsHamlib::~clsHamlib() {
    saveAtEnd();
}

void clsHamlib::sendFrequency(int32_t f) {
    // The first of the tuning's calls loads the bridge and Hamlib here, so a load error reaches the
    // caller; the rest wait for no one.
    bridge_.rig_set_debug(kDebugLevel);
    // The list keeps Hamlib's old numbers; Hamlib 4 is handed its own. A saved number can be anything,
    // so one that has no Hamlib 4 number raises Overflow here, before any rig exists.
    const int32_t model = modRigList::hamlibModelNumber(rigNo_);
    // No tuning word: CurrentTuningWord stays 0. The rig takes whole hertz, the tenths dropped.
    tuner_.want({.model = model, .hertz = static_cast<double>(f / 10)});
}

std::string clsHamlib::noAnswerMessage(const RigCycleOutcome& outcome) {
    return "The Hamlib rig does not answer: " + reasonOf(outcome) +
           "\r\nThe frequency is sent again until the rig takes it.";
}

void clsHamlib::reported(const RigCycleOutcome& o) {
    if (o.noRig()) {
        runtime::AddLog("clsHamlib.SetFrequency: Hamlib has no rig of model " +
                        runtime::CStr(int64_t{o.cycle.model}));
        return;
    }
    if (o.taken()) {
        if (!toldNoAnswer_) return;
        toldNoAnswer_ = false;
        runtime::AddLog("clsHamlib.SetFrequency: the rig took " + hertzText(o.cycle));
        return;
    }
    runtime::AddLog("clsHamlib.SetFrequency: the rig did not take " + hertzText(o.cycle) + ": " +
                    reasonOf(o));
    if (toldNoAnswer_) return;
    // Set first: the message waits for the user while later outcomes arrive.
    toldNoAnswer_ = true;
    runtime::MsgBox(noAnswerMessage(o), runtime::mb::kOkOnly | runtime::mb::kExclamation);
}

void clsHamlib::startSequence() {
    ad985x::startLines(lines());
    SetFrequency(0);
}

void clsHamlib::Refresh() {
    tuner_.retryNow();
    if (CMDOutActive()) return;
    // CMDOutActive is cleared on every way out, a failing line call included.
    const ScopedFlag active(cmdOutActiveFlag());
    LineInterface* line = IFHandler();
    if (!line) return;
    ad985x::refreshLines(*line, CurrentTuningWord(), kControlByte);
}

void clsHamlib::saveExtra(SettingsSection& settings) {
    settings.writeInt("RigNo", rigNo_);
    settings.writeText("RigDesc", rigDesc_);
}

void clsHamlib::restoreExtra(const SettingsSection& settings) {
    // A missing rig falls back to Hamlib's dummy rig, not to the number held before.
    rigNo_ = settings.readInt32("RigNo", 1);
    rigDesc_ = settings.readText("RigDesc", "Dummy");
}
