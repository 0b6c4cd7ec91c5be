// The main window's settings: keys, their order, defaults and conversions.
#include "mainwindow/FormSettings.h"

#include <cmath>
#include <limits>
#include <optional>

#include "dsp/NerixDX8.h"
#include "dsp/clsFFTFilter.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"

namespace mainwindow {

namespace {

// Names the routine in the errors the conversions raise during a restore.
constexpr const char* kSource = "frmMain.RestoreSettings";

// An unparsable text raises a type mismatch. restore catches it and records the key as unconverted
// instead of applying a value.
double toNumber(const std::string& text) {
    const auto value = runtime::parseDouble(text);
    if (!value) runtime::raise(runtime::err::kTypeMismatch, kSource);
    return *value;
}

// The text goes through toNumber first, so a non-number raises a type mismatch before CLng sees
// it.
int32_t toLong(const std::string& text) {
    return runtime::CLng(toNumber(text));
}

// A finite value beyond float's range, such as 1e39, raises an overflow rather than narrowing to
// infinity.
float toSingle(const std::string& text) {
    const double value = toNumber(text);
    if (std::fabs(value) > std::numeric_limits<float>::max())
        runtime::raise(runtime::err::kOverflow, kSource);
    return static_cast<float>(value);
}

bool toBoolean(const std::string& text) {
    const auto value = runtime::parseBoolean(text);
    if (!value) runtime::raise(runtime::err::kTypeMismatch, kSource);
    return *value;
}

std::string longText(int64_t value) {
    return runtime::CStr(value);
}
std::string booleanText(bool value) {
    return value ? "True" : "False";
}
// A Single that is not finite has no text the restore would take back.
std::string singleText(float value) {
    // A NaN or infinity raises here. Put's guard then skips the write, so the stored text for that
    // key stays as it was.
    if (!std::isfinite(value)) runtime::raise(runtime::err::kOverflow, "frmMain.SaveSettings");
    return runtime::singleText(value);
}

// The stored noise floor is a hundred thousand times the one in use. The save writes the nearest whole
// number, so a value restored and saved again stays what it was from run to run.
float perHundredThousand(float stored) {
    // The division is done in double before narrowing. The default stored text 1000000 gives a
    // floor of 10.
    return static_cast<float>(static_cast<double>(stored) / 100000.0);
}
std::string noiseFloorText(float noiseFloor) {
    // The value is multiplied in double and rounded to a 64-bit whole number, so a floor of 10 is
    // written as "1000000".
    return longText(runtime::CLngLng(static_cast<double>(noiseFloor) * 100000.0));
}

std::string doubleText(double value) {
    if (!std::isfinite(value)) runtime::raise(runtime::err::kOverflow, "frmMain.SaveSettings");
    return runtime::CStr(value);
}

// A null object raises object-not-set. The caller's guard then skips that setting instead of
// dereferencing null.
template <class T> T& present(T* object) {
    if (!object) runtime::raise(runtime::err::kObjectNotSet, "frmMain");
    return *object;
}

} // namespace

FormSettings::FormSettings(profile::SettingsStore& store, ReceiverState& state, std::string programFolder)
    : store_(store), state_(state), programFolder_(std::move(programFolder)) {}

// Every key is read under the product name and kSection, with defaultText passed through to the
// store.
std::string FormSettings::read(const char* key, const std::string& defaultText) const {
    return store_.GetSetting(runtime::kProductName, kSection, key, defaultText);
}

void FormSettings::write(const char* key, const std::string& text) {
    store_.SaveSetting(runtime::kProductName, kSection, key, text);
}

// There are three guarded stages. If the read fails, nothing else happens and the field is
// untouched. If the conversion fails, the key is noted as unconverted with kept(), the text of the
// value still in use. If apply fails, the failure is swallowed without a note. The optional lets
// the value exist before convert has produced one.
template <class Convert, class Apply, class Kept>
void FormSettings::restore(const char* key, const std::string& defaultText, Convert convert, Apply apply,
                           Kept kept) {
    std::string text;
    if (!runtime::resumeNext([&] { text = read(key, defaultText); })) return;
    std::optional<decltype(convert(text))> value;
    if (runtime::resumeNext([&] { value = convert(text); })) {
        runtime::resumeNext([&] { apply(*value); });
        return;
    }
    runtime::resumeNext([&] { store_.noteUnconverted(runtime::kProductName, kSection, key, kept()); });
}

void FormSettings::RestoreColourScheme() {
    SDRColourScheme& c = state_.SDRColourSchemes;
    // The default is the field's own text, so a missing key leaves that colour unchanged.
    const auto colour = [this](const char* key, int32_t& field) {
        restore(
            key, longText(field), toLong, [&](int32_t v) { field = v; }, [&] { return longText(field); });
    };
    colour("SDRBackgroundColour", c.Background);
    colour("SDRLabelColour", c.Label);
    colour("SDRTuningColour", c.Tuning);
    colour("SDRFrameNormalColour", c.FrameNormal);
    colour("SDRFrameFocusColour", c.FrameFocus);
    colour("ScrollableLabelNormalColour", c.ScrollLabelNormal);
    colour("ScrollableLabelFocusColour", c.ScrollLabelFocus);
}

void FormSettings::RestoreSettings(const SettingsObjects& o) {
    runtime::AddLog("RestoreSettings : Start");
    ReceiverState& s = state_;
    const auto whole = [&](const char* key, int32_t& field, const std::string& def) {
        restore(
            key, def, toLong, [&](int32_t v) { field = v; }, [&] { return longText(field); });
    };
    const auto boolean = [&](const char* key, bool& field, bool def) {
        restore(
            key, booleanText(def), toBoolean, [&](bool v) { field = v; }, [&] { return booleanText(field); });
    };
    const auto text = [&](const char* key, std::string& field, const std::string& def) {
        runtime::resumeNext([&] { field = read(key, def); });
    };

    // These defaults are the fields' current texts, so a missing key leaves the value in use.
    whole("SDRModelNo", s.SDRModelNo, longText(s.SDRModelNo));
    whole("CurrentMainBandIndex", s.CurrentMainBandIndex, longText(s.CurrentMainBandIndex));
    // Two statements: a text that is no number still divides the noise floor it leaves.
    restore(
        "NoiseFloor", "1000000", toSingle, [&](float v) { s.NoiseFloor = v; },
        [&] { return noiseFloorText(perHundredThousand(s.NoiseFloor)); });
    // The kept text above is the stored form of what this division leaves. A floor of 10 in use
    // becomes 0.0001 here, and noiseFloorText turns that back into "10".
    runtime::resumeNext([&] { s.NoiseFloor = perHundredThousand(s.NoiseFloor); });
    whole("DisplayMode", s.DisplayMode, "2");
    // This goes through leadingNumber and CLng rather than restore. It therefore has no
    // unconverted note, and a failure only leaves ScopeSource as it was.
    runtime::resumeNext(
        [&] { s.ScopeSource = runtime::CLng(runtime::leadingNumber(read("ScopeSource", "0"))); });
    boolean("PerfStatsOn", s.PerfStatsOn, false);
    // Without SPL the stored UseSPL is not read, although SaveSettings still writes it.
    if (s.SPLAvailable) boolean("UseSPL", s.UseSPL, false);
    boolean("ShaftAutoRate", s.ShaftAutoRate, false);
    boolean("EnableShaftEncoder", s.EnableShaftEncoder, false);
    boolean("ScrollWheelEnableOverScope", s.ScrollWheelEnableOverScope, false);
    // With no sound card, both apply and kept raise through present. The value is not set, and
    // noteUnconverted's call is skipped as well.
    restore(
        "CurrentPlaybackDevice", "1", toLong,
        [&](int32_t v) { present(o.SoundCard).setCurrentPlaybackDevice(v); },
        [&] { return longText(present(o.SoundCard).CurrentPlaybackDevice()); });
    restore(
        "CurrentCaptureDevice", "1", toLong,
        [&](int32_t v) { present(o.SoundCard).setCurrentCaptureDevice(v); },
        [&] { return longText(present(o.SoundCard).CurrentCaptureDevice()); });
    boolean("MuteAf", s.MuteAf, false);
    boolean("NBOn", s.NBOn, false);
    boolean("MouseOverS.HiLiteBorder", s.HiLiteBorder, false);
    boolean("DRM.RunDreamOnDRM", s.DRM.RunDreamOnDRM, false);
    boolean("DRM.MuteAFOnDRM", s.DRM.MuteAFOnDRM, false);
    boolean("DRM.CloseSoundcardOnDRM", s.DRM.CloseSoundcardOnDRM, false);
    text("DRM.PathToDream", s.DRM.PathToDream, "");
    text("DRM.DreamProgArgs", s.DRM.DreamProgArgs, "");
    whole("DRM.DreamWindowStyle", s.DRM.DreamWindowStyle, "1");
    boolean("DRM.DreamCloseOnExit", s.DRM.DreamCloseOnExit, true);
    boolean("DRM.DreamCloseOnModeChange", s.DRM.DreamCloseOnModeChange, false);
    boolean("KBDSupport", s.KBDSupport, false);
    boolean("AutoTrackPresets", s.AutoTrackPresets, true);
    boolean("FormCaptionOffOnPwrOn", s.FormCaptionOffOnPwrOn, false);
    boolean("AutoStartSDR", s.AutoStartSDR, false);
    // Written as "SaveRecordingsPath": the store's case-blind keys make the two one.
    text("SaveRecordingspath", s.SaveRecordingsPath, programFolder_);
    // Both keys default to the current value, so a missing key changes nothing.
    boolean("PhaseBitCorrection", s.PhaseBitCorrection, s.PhaseBitCorrection);
    boolean("FlipIQ", s.FlipIQ, s.FlipIQ);
    // The phase angle is a double and goes through toNumber, with none of toSingle's range check.
    restore(
        "SoundcardCorrection", "0", toNumber, [&](double v) { present(o.HilbertFilter1).PhaseAngle = v; },
        [&] { return doubleText(present(o.HilbertFilter1).PhaseAngle); });
    restore(
        "SoundcardCorrectionAmpBalance", "1", toSingle, [&](float v) { s.SoundcardCorrectionAmpBalance = v; },
        [&] { return singleText(s.SoundcardCorrectionAmpBalance); });
    whole("RunPriority", s.RunPriority, "256");
    runtime::AddLog("RestoreSettings : End");
}

// Each key is written under its own guard, so a key whose text or write fails is skipped while the
// rest are still written. The store is committed once at the end.
void FormSettings::SaveSettings(const SettingsObjects& o) {
    const ReceiverState& s = state_;
    const SDRColourScheme& c = s.SDRColourSchemes;
    const auto put = [this](const char* key, auto&& makeText) {
        runtime::resumeNext([&] { write(key, makeText()); });
    };
    // The value widens to int64_t, so colours and indices pass to longText unchanged.
    const auto putLong = [&](const char* key, int64_t v) { put(key, [v] { return longText(v); }); };
    const auto putBoolean = [&](const char* key, bool v) { put(key, [v] { return booleanText(v); }); };
    const auto putText = [&](const char* key, const std::string& v) { put(key, [&v] { return v; }); };

    putLong("SDRModelNo", s.SDRModelNo);
    putLong("SDRBackgroundColour", c.Background);
    putLong("SDRFrameFocusColour", c.FrameFocus);
    putLong("SDRFrameNormalColour", c.FrameNormal);
    putLong("SDRLabelColour", c.Label);
    putLong("SDRTuningColour", c.Tuning);
    putLong("ScrollableLabelFocusColour", c.ScrollLabelFocus);
    putLong("ScrollableLabelNormalColour", c.ScrollLabelNormal);
    putLong("CurrentMainBandIndex", s.CurrentMainBandIndex);
    put("NoiseFloor", [&] { return noiseFloorText(s.NoiseFloor); });
    putLong("DisplayMode", s.DisplayMode);
    putBoolean("PerfStatsOn", s.PerfStatsOn);
    putBoolean("UseSPL", s.UseSPL);
    putBoolean("ShaftAutoRate", s.ShaftAutoRate);
    putBoolean("EnableShaftEncoder", s.EnableShaftEncoder);
    putBoolean("ScrollWheelEnableOverScope", s.ScrollWheelEnableOverScope);
    putLong("ScopeSource", s.ScopeSource);
    putBoolean("NBOn", s.NBOn);
    // An empty NbKnobValue raises object-not-set, and a non-finite knob value raises an overflow
    // in singleText. Either way only the NB key is skipped.
    put("NB", [&] {
        if (!o.NbKnobValue) runtime::raise(runtime::err::kObjectNotSet, "frmMain.SaveSettings");
        return singleText(o.NbKnobValue());
    });
    put("CurrentPlaybackDevice", [&] { return longText(present(o.SoundCard).CurrentPlaybackDevice()); });
    put("CurrentCaptureDevice", [&] { return longText(present(o.SoundCard).CurrentCaptureDevice()); });
    putBoolean("MuteAf", s.MuteAf);
    // A fixed text is written whatever the state, like DDSIFType further down.
    putText("AutoDDSRefresh", "False");
    putBoolean("MouseOverS.HiLiteBorder", s.HiLiteBorder);
    putBoolean("KBDSupport", s.KBDSupport);
    putBoolean("DRM.RunDreamOnDRM", s.DRM.RunDreamOnDRM);
    putBoolean("DRM.MuteAFOnDRM", s.DRM.MuteAFOnDRM);
    putBoolean("DRM.CloseSoundcardOnDRM", s.DRM.CloseSoundcardOnDRM);
    putText("DRM.PathToDream", s.DRM.PathToDream);
    putText("DRM.DreamProgArgs", s.DRM.DreamProgArgs);
    putLong("DRM.DreamWindowStyle", s.DRM.DreamWindowStyle);
    putBoolean("DRM.DreamCloseOnExit", s.DRM.DreamCloseOnExit);
    putBoolean("DRM.DreamCloseOnModeChange", s.DRM.DreamCloseOnModeChange);
    putBoolean("AutoTrackPresets", s.AutoTrackPresets);
    putBoolean("FormCaptionOffOnPwrOn", s.FormCaptionOffOnPwrOn);
    putBoolean("AutoStartSDR", s.AutoStartSDR);
    putText("SaveRecordingsPath", s.SaveRecordingsPath);
    putBoolean("PhaseBitCorrection", s.PhaseBitCorrection);
    putBoolean("FlipIQ", s.FlipIQ);
    put("SoundcardCorrection", [&] { return doubleText(present(o.HilbertFilter1).PhaseAngle); });
    put("SoundcardCorrectionAmpBalance", [&] { return singleText(s.SoundcardCorrectionAmpBalance); });
    putText("DDSIFType", "0");
    putLong("RunPriority", s.RunPriority);
    // A failed commit is only logged, and SaveSettings reports nothing to its caller.
    if (!store_.commit()) runtime::AddLog("frmMain.SaveSettings : the settings could not be written");
}

} // namespace mainwindow
