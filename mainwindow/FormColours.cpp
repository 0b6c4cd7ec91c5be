// The main window's colours and the knob labels' highlight.
#include "mainwindow/FormColours.h"

#include "frame/PublicFuncs.h"
#include "frame/ScopedFlag.h"
#include "platform/runtime/RuntimeError.h"

namespace mainwindow {

using PublicFuncs::ScaleColour;

// Frames take the scheme's frame colour, and labels, option buttons and check boxes take its label
// colour. Text, picture and combo boxes and shapes take only the window back colour and keep their
// fore colour. Other falls through to an empty result, as would any value outside the enum, so
// those controls keep both colours.
ControlColours recolour(ControlKind kind, int32_t windowBackColour, const SDRColourScheme& scheme) {
    switch (kind) {
    case ControlKind::Frame:
        return {windowBackColour, scheme.FrameNormal};
    case ControlKind::Label:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
        return {windowBackColour, scheme.Label};
    case ControlKind::TextBox:
    case ControlKind::PictureBox:
    case ControlKind::ComboBox:
    case ControlKind::Shape:
        return {windowBackColour, std::nullopt};
    case ControlKind::Other:
        break;
    }
    return {};
}

// The readout colours are percentages of Tuning: 85 for the digits, 50 for the decimal points, 75
// for the scale labels and the clock. Fields not set here keep their defaults in DerivedColours,
// such as the fixed power colours and the zero S-meter and dial-rate colours.
DerivedColours derivedColours(const SDRColourScheme& scheme) {
    DerivedColours d;
    d.TuningDigits = ScaleColour(scheme.Tuning, 85);
    d.TuningFocus = scheme.Tuning;
    d.DecimalPoints = ScaleColour(scheme.Tuning, 50);
    d.ScaleLabels = ScaleColour(scheme.Tuning, 75);
    d.Clock = ScaleColour(scheme.Tuning, 75);
    d.TuningText = scheme.Tuning;
    d.RecorderLabels = scheme.ScrollLabelFocus;
    return d;
}

KnobHighlight::KnobHighlight(ReceiverState& state, KnobLabels& knobs, std::function<void()> focusSink)
    : state_(state), knobs_(knobs), focusSink_(std::move(focusSink)) {}

// The bounds start as 0 and -1, so if neither bound can be read the loop runs no times. The index
// is int32_t so that an upper bound of 32767 cannot wrap the counter. Each knob's steps are
// guarded separately, so a knob that raises does not stop the rest.
void KnobHighlight::RecolourKnobs() {
    const SDRColourScheme& scheme = state_.SDRColourSchemes;
    int16_t lower = 0;
    int16_t upper = -1;
    runtime::resumeNext([&] { lower = knobs_.LBound(); });
    runtime::resumeNext([&] { upper = knobs_.UBound(); });
    for (int32_t i = lower; i <= upper; ++i) {
        const auto knob = static_cast<int16_t>(i);
        runtime::resumeNext(
            [&] { knobs_.setColours(knob, scheme.ScrollLabelNormal, scheme.ScrollLabelFocus); });
        runtime::resumeNext([&] {
            if (knobs_.HasLabel(knob)) knobs_.setLabelColour(knob, knobs_.NormalColour(knob));
        });
    }
    // These run after the loop, so they override the knob-label colours the loop gave the readout
    // and BFO knobs.
    runtime::resumeNext(
        [&] { knobs_.setColours(kReadoutKnob, ScaleColour(scheme.Tuning, 85), scheme.Tuning); });
    // The RIT knob's label belongs to the tuning group.
    runtime::resumeNext([&] { knobs_.setLabelColour(kBfoKnob, scheme.Tuning); });
}

// The busy flag is set before anything else, so a call reached through focusSink_ returns at once.
// The equality test comes before the negative replacement. With ActiveKnob 5 and Index -1, Index
// becomes 5 and knob 5 is marked again rather than skipped.
void KnobHighlight::HighlightValueLabel(int16_t& Index) {
    if (highlightBusy_) return;
    const ScopedFlag busy(highlightBusy_);
    if (Index == state_.ActiveKnob) return;
    if (Index < 0) Index = state_.ActiveKnob;
    if (knobs_.Disabled(Index)) return;
    // ActiveKnob is updated before focusSink_ runs, so anything the focus change triggers already
    // sees the new knob.
    state_.ActiveKnob = Index;
    if (focusSink_) focusSink_();
    if (knobs_.HasLabel(Index)) {
        knobs_.setLabelColour(Index, knobs_.FocusColour(Index));
        if (state_.HiLiteBorder) knobs_.setLabelBorder(Index, true);
    }
}

void KnobHighlight::UnhighlightValueLabel() {
    UnhighlightValueLabel(state_.ActiveKnob);
}

// The BFO knob returns to the tuning colour, as in RecolourKnobs, rather than to its normal
// colour. ActiveKnob becomes 0 even when Index has no label or was not the active knob.
void KnobHighlight::UnhighlightValueLabel(int16_t Index) {
    if (knobs_.HasLabel(Index)) {
        knobs_.setLabelColour(Index, Index == kBfoKnob ? state_.SDRColourSchemes.Tuning
                                                       : knobs_.NormalColour(Index));
        knobs_.setLabelBorder(Index, false);
    }
    state_.ActiveKnob = 0;
}

// The bounds default and the per-statement guards work as in RecolourKnobs. The final statement
// overrides the normal colour the loop gave the BFO knob's label.
void KnobHighlight::DarkenKnobLabels() {
    int16_t lower = 0;
    int16_t upper = -1;
    runtime::resumeNext([&] { lower = knobs_.LBound(); });
    runtime::resumeNext([&] { upper = knobs_.UBound(); });
    for (int32_t i = lower; i <= upper; ++i) {
        const auto knob = static_cast<int16_t>(i);
        runtime::resumeNext([&] {
            if (!knobs_.HasLabel(knob)) return;
            knobs_.setLabelColour(knob, knobs_.NormalColour(knob));
        });
        runtime::resumeNext([&] {
            if (knobs_.HasLabel(knob)) knobs_.setLabelBorder(knob, false);
        });
    }
    runtime::resumeNext([&] { knobs_.setLabelColour(kBfoKnob, state_.SDRColourSchemes.Tuning); });
}

} // namespace mainwindow
