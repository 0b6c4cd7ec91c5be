// The frequency readout and its tuning controls.
#include "frontpanel/TuningPanel.h"

#include <cmath>

#include "dsp/Nerix.h"
#include "frame/NumberFormat.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace frontpanel {

namespace {

constexpr int16_t kLeftButton = 1, kRightButton = 2;
constexpr int16_t kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyA = 65, kKeyZ = 90;
constexpr int16_t kEscape = 27;
// The tuning-repeat timer's pace once the readout's keys are in use.
constexpr int32_t kKeyRepeatInterval = 20;

enum VfoControlItem : int16_t { kCancel, kSeparator, kSetTuningRate, kLockTuneRate, kUnlockTuneRate };

// Digit 0 is the leftmost and is worth 10^8, and digit 8 is worth 1; for example, digit 5 gives
// 10^(8-5) = 1000.
double placeValue(int32_t digit) {
    return std::pow(10.0, 8 - digit);
}

int32_t rounded(double twips) {
    return runtime::CLng(twips);
}

} // namespace

// Example: a digit at {100, 0, 200, 400} gives a marker at {80, 150, 240, 250}, so the marker's
// bottom edge stays where the digit's is.
TwipsRect markerAround(const TwipsRect& d) {
    return {d.left - 20, d.top + 150, d.width + 40, d.height - 150};
}

const std::vector<ui::MenuItem>& TuningPanel::vfoControlItems() {
    // The order must match VfoControlItem, because the popup's chosen position is passed straight
    // to mnuVFOControlSub_Click as that enum.
    static const std::vector<ui::MenuItem> items = {"Cancel", "-", "Set Tuning Rate", "Lock Tune Rate",
                                                    "Unlock Tune rate"};
    return items;
}

void TuningPanel::checkDigit(int32_t digit) const {
    // Only digits 0 to 8 pass, and callers run this before changing any colour, so a bad digit
    // leaves the readout as it was.
    if (digit < 0 || digit >= kReadoutDigits) runtime::raise(runtime::err::kSubscriptOutOfRange, "lbl7Seg");
}

void TuningPanel::placeMarker(int32_t digit) {
    p_.view.setMarker(markerAround(p_.view.digitRect(static_cast<int16_t>(digit))),
                      readoutKnob().FocusColour);
}

// ---- The readout

void TuningPanel::Display7Seg(const std::string& text) {
    // Repeating the same text does nothing: no captions are set and readoutShown is not called.
    if (text == ShownReadout_) return;
    ShownReadout_ = text;
    // Working in code points gives each digit label one whole character even when a byte would
    // split it; a short text leaves the remaining digits blank.
    const std::u32string chars = runtime::toU32(text);
    for (int16_t i = 0; i < kReadoutDigits; ++i)
        p_.view.setDigitCaption(i, static_cast<size_t>(i) < chars.size()
                                       ? runtime::toUtf8(chars[static_cast<size_t>(i)])
                                       : std::string());
    // The LO caption comes from the VFO, not from the text, and is refreshed with each new text.
    p_.view.setLoCaption(NumberFormat::Format(p_.vfo.OscOut() / 10.0, "#0 000 000 Hz"));
    if (p_.readoutShown) p_.readoutShown();
}

void TuningPanel::SetTuningStepDigit(int32_t digit, float multiplier) {
    // A negative marked digit is reset to 0 so the colour reset below addresses a real digit.
    if (MarkedDigit_ <= 0) MarkedDigit_ = 0;
    checkDigit(digit);
    p_.view.setDigitColour(static_cast<int16_t>(MarkedDigit_), readoutKnob().NormalColour);
    p_.view.setDigitColour(static_cast<int16_t>(digit), readoutKnob().FocusColour);
    // Example: digit 6 with multiplier 5 gives a step of 10^2 x 5 = 500.
    p_.vfo.setTuneStep(placeValue(digit) * multiplier);
    p_.view.setTuningRateCaption(TuningRateCaption(digit, p_.vfo.TuneStep()));
    // This is stored only after the recolouring, so the next call restores this digit's normal
    // colour.
    MarkedDigit_ = digit;
    placeMarker(digit);
}

void TuningPanel::lbl7Seg_MouseMove(int16_t index) {
    ReceiverState& st = p_.state;
    // This is set before the early return, so hovering any digit makes the readout the knob that
    // takes keys, even while the step is locked.
    st.ActiveKnob = kFrequencyReadoutKnob;
    // While either lock is set, the step digit no longer follows the pointer.
    if (index == HoverDigit_ || p_.vfo.TuneStepLock() || st.TuneStepLocked) return;
    st.ActiveKnob = kFrequencyReadoutKnob;
    p_.view.setDigitColour(HoverDigit_, readoutKnob().NormalColour);
    // Example: index 7 gives a repeat step of 10.
    st.RepeatStep = static_cast<float>(placeValue(index));
    // The arrow keys then carry on from the digit the pointer chose.
    KeyDigit_ = index;
    SetTuningStepDigit(index, 1.0f);
    HoverDigit_ = index;
    p_.view.setDigitColour(index, readoutKnob().FocusColour);
    placeMarker(index);
}

void TuningPanel::lbl7Seg_Click(int16_t index) {
    // A single click also toggles the lock.
    lbl7Seg_DblClick(index);
}

void TuningPanel::lbl7Seg_DblClick(int16_t index) {
    // Clicking the same digit again flips the current lock; a different digit always ends up
    // locked on that digit.
    ClickLock_ = !p_.vfo.TuneStepLock();
    if (index != ClickedDigit_) {
        ClickLock_ = true;
        // The VFO is unlocked before the new step is set, and the lock is applied again below.
        p_.vfo.setTuneStepLock(false);
        SetTuningStepDigit(index, 1.0f);
    }
    ClickedDigit_ = index;
    // The state flag, the VFO lock and the lock picture all end with the same value.
    p_.state.TuneStepLocked = ClickLock_;
    p_.vfo.setTuneStepLock(ClickLock_);
    p_.view.setLockPictureVisible(ClickLock_);
}

void TuningPanel::lbl7Seg_MouseDown(int16_t index, int16_t Button) {
    if (Button != kRightButton) return;
    // The digit is kept as text; tagDigit reads it back when a menu item is chosen.
    vfoControlTag_ = std::to_string(index);
    const int32_t chosen = p_.dialogs.PopupMenu(vfoControlItems());
    // A negative result means nothing was chosen.
    if (chosen >= 0) mnuVFOControlSub_Click(static_cast<int16_t>(chosen));
}

void TuningPanel::picFreqDisp_KeyDown(int16_t KeyCode, int16_t /*Shift*/) {
    ReceiverState& st = p_.state;
    // Keys count only after a mouse move has made the readout the active knob.
    if (st.ActiveKnob != kFrequencyReadoutKnob) return;
    if (!KeyDigitSet_) {
        KeyDigitSet_ = true;
        // The logarithm of no step at all is taken as 0: the keys then start on the last digit.
        KeyDigit_ = runtime::CLng(8 - Nerix::Log10(st.RepeatStep));
    }
    switch (KeyCode) {
    case kKeyLeft:
        // The left arrow moves toward the larger places, wrapping from digit 0 to digit 8.
        if (--KeyDigit_ < 0) KeyDigit_ = 8;
        SetTuningStepDigit(KeyDigit_, 1.0f);
        break;
    case kKeyRight:
        // The right arrow wraps from digit 8 back to digit 0.
        if (++KeyDigit_ > 8) KeyDigit_ = 0;
        SetTuningStepDigit(KeyDigit_, 1.0f);
        break;
    case kKeyUp:
    case kKeyA:
        // Up and down exclude each other; the tuning-repeat timer acts on whichever request is
        // set.
        st.TuneUpRequest = true;
        st.TuneDownRequest = false;
        break;
    case kKeyDown:
    case kKeyZ:
        st.TuneDownRequest = true;
        st.TuneUpRequest = false;
        break;
    default:
        break;
    }
    // Every key, even one not handled, resyncs the repeat step and the VFO's step from the current
    // TuneStep.
    st.RepeatStep = static_cast<float>(p_.vfo.TuneStep());
    p_.vfo.setTuneStepLSD(p_.vfo.TuneStep());
    p_.view.setTuneRepeatInterval(kKeyRepeatInterval);
}

void TuningPanel::picFreqDisp_KeyUp() {
    // KeyDigitSet_ stays true, so later key presses keep KeyDigit_ instead of deriving it again
    // from RepeatStep.
    p_.state.TuneUpRequest = false;
    p_.state.TuneDownRequest = false;
    p_.state.RepeatStep = 0;
}

void TuningPanel::picFreqDisp_MouseMove() {
    p_.shell.UnFocusFrames();
    p_.state.ActiveKnob = kFrequencyReadoutKnob;
    // Giving the readout focus lets its key events arrive.
    p_.view.focusReadout();
}

void TuningPanel::img7SegArea_MouseMove() {
    picFreqDisp_MouseMove();
}

void TuningPanel::frFreqCtl_MouseMove() {
    // This only clears frame focus; the active knob is left unchanged.
    p_.shell.UnFocusFrames();
}

void TuningPanel::picFreqDisp_MouseUp(int16_t Button) {
    // The left button releases tune-up and the right button releases tune-down.
    if (Button == kLeftButton) p_.state.TuneUpRequest = false;
    if (Button == kRightButton) p_.state.TuneDownRequest = false;
}

// ---- The steps

void TuningPanel::SelectTuningStepIndex(int32_t index, bool force) {
    // With force the lock is overridden; without it, a locked step ignores the call.
    if (force)
        p_.vfo.setTuneStepLock(false);
    else if (p_.vfo.TuneStepLock())
        return;
    TuningStepIndex_ = index;
    // The index wraps: one past the end becomes 0, and -1 becomes the last entry.
    if (TuningStepIndex_ > kTuningStepEntries - 1) TuningStepIndex_ = 0;
    if (TuningStepIndex_ < 0) TuningStepIndex_ = kTuningStepEntries - 1;
    p_.vfo.setTuneStepLSD(p_.steps[static_cast<size_t>(TuningStepIndex_)]);
    // StepPlaceOf gives the digit and multiplier that make up the table's step.
    const StepPlace place = StepPlaceOf(p_.steps, TuningStepIndex_);
    SetTuningStepDigit(place.digit, place.multiplier);
    // The step always ends up locked.
    p_.vfo.setTuneStepLock(true);
}

void TuningPanel::lblTuneDialRate_MouseDown(int16_t Button) {
    if (Button != kRightButton) return;
    const TwipsRect dial = p_.view.dialRect();
    const TwipsRect selector = p_.view.stepSelectorRect();
    // This centres the selector on the dial; for example, a dial top of 1000 and height of 600
    // with a selector height of 300 puts its top at 1150.
    p_.view.showStepSelector(dial.left, rounded(dial.top + dial.height / 2.0 - selector.height / 2.0));
}

void TuningPanel::lblTuningRate_MouseDown(int16_t Button) {
    if (Button != kRightButton) return;
    const TwipsRect label = p_.view.tuningRateRect();
    const TwipsRect selector = p_.view.stepSelectorRect();
    // The right edges line up.
    p_.view.showStepSelector(label.left - (selector.width - label.width), label.top);
}

void TuningPanel::showSelectorUnderDigit(int32_t digit) {
    checkDigit(digit);
    const TwipsRect readout = p_.view.readoutRect();
    const TwipsRect d = p_.view.digitRect(static_cast<int16_t>(digit));
    const TwipsRect selector = p_.view.stepSelectorRect();
    // The selector is centred on the digit's left edge, with its top at the digit's bottom edge,
    // both relative to the readout picture.
    p_.view.showStepSelector(rounded(readout.left + d.left - selector.width / 2.0),
                             readout.top + d.top + d.height);
}

void TuningPanel::lblTuningRate_Click() {
    ReceiverState& st = p_.state;
    // This toggles only the state flag and the label's look; the VFO's own lock is left as it is.
    if (st.TuneStepLocked) {
        st.TuneStepLocked = false;
        p_.view.setTuningRateLook(readoutKnob().FocusColour, "Click to Lock Tuning Rate");
    } else {
        st.TuneStepLocked = true;
        p_.view.setTuningRateLook(readoutKnob().NormalColour, "Click to Unlock Tuning Rate");
    }
}

void TuningPanel::cboTuningSteps_Click(int32_t listIndex) {
    // A negative index means no selection and is ignored; an index past the table raises an error.
    if (listIndex < 0) return;
    if (listIndex >= kTuningStepEntries) runtime::raise(runtime::err::kSubscriptOutOfRange, "TuningSteps");
    // The step is kept with the active sub-band, so the band plan saves it; a band not loaded yet has
    // no sub-band records to keep it in.
    if (p_.mainBands) {
        const int32_t b = p_.state.CurrentMainBandIndex;
        if (b >= 0 && static_cast<size_t>(b) < p_.mainBands->size()) {
            MainBandRec& band = (*p_.mainBands)[static_cast<size_t>(b)];
            if (band.ActiveSubBand >= 0 && static_cast<size_t>(band.ActiveSubBand) < band.SubBand.size()) {
                PresetSettings& s = band.SubBand[static_cast<size_t>(band.ActiveSubBand)].Settings;
                s.TuneStep = p_.steps[static_cast<size_t>(listIndex)];
                s.Dirty = true;
            }
        }
    }
    // Forcing makes the chosen step override a locked one.
    SelectTuningStepIndex(listIndex, true);
}

void TuningPanel::cboTuningSteps_KeyPress(int16_t KeyAscii) {
    if (KeyAscii == kEscape) p_.view.hideStepSelector();
}

void TuningPanel::cboTuningSteps_LostFocus() {
    p_.view.hideStepSelector();
}

void TuningPanel::imgTuneStepLock_DblClick() {
    p_.state.TuneStepLocked = false;
    p_.vfo.setTuneStepLock(false);
    p_.view.setLockPictureVisible(false);
}

int32_t TuningPanel::tagDigit() const {
    const auto digit = runtime::parseInt(vfoControlTag_);
    // Text that does not parse, or a value outside int32, raises a type mismatch error.
    if (!digit || *digit < INT32_MIN || *digit > INT32_MAX)
        runtime::raise(runtime::err::kTypeMismatch, "mnuVFOControl.Tag");
    return static_cast<int32_t>(*digit);
}

void TuningPanel::mnuVFOControlSub_Click(int16_t index) {
    switch (index) {
    // Cancel, the separator and unknown items do nothing, but the lock picture below is still
    // refreshed.
    case kSetTuningRate:
        showSelectorUnderDigit(tagDigit());
        break;
    case kLockTuneRate:
        // The step is set on the tagged digit, then both locks are set.
        p_.vfo.setTuneStepLock(false);
        p_.state.TuneStepLocked = false;
        SetTuningStepDigit(tagDigit(), 1.0f);
        p_.vfo.setTuneStepLock(true);
        p_.state.TuneStepLocked = true;
        break;
    case kUnlockTuneRate:
        p_.state.TuneStepLocked = false;
        p_.vfo.setTuneStepLock(false);
        break;
    default:
        break;
    }
    p_.view.setLockPictureVisible(p_.vfo.TuneStepLock());
}

void TuningPanel::lblScale_Click(int16_t index) {
    std::string s = p_.vfo.FormattedTunedFreq();
    // Which characters of the nine digits each scale label clears, 1-based; the tenths stay.
    struct Span {
        size_t first, count;
    };
    // Label 0 clears characters 1 to 2, label 1 clears 3 to 5, and label 2 clears 6 to 8; for
    // example, "123456789" with label 1 becomes "120006789".
    static constexpr Span kCleared[] = {{1, 2}, {3, 3}, {6, 3}};
    if (index < 0 || index > 2) runtime::raise(runtime::err::kSubscriptOutOfRange, "lblScale");
    const Span span = kCleared[index];
    // The bound on s.size() keeps a short text from being overrun.
    for (size_t i = span.first - 1; i < span.first - 1 + span.count && i < s.size(); ++i)
        s[i] = '0';
    const auto value = runtime::parseDouble(s);
    // A text that does not parse tunes to 0.
    p_.vfo.setTunedFrequency(runtime::CLng(value.value_or(0)));
    // The readout shows the VFO's own formatting of the new frequency.
    Display7Seg(p_.vfo.FormattedTunedFreq());
}

} // namespace frontpanel
