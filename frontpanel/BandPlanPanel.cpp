// The band plan on the main window: the bands, the sub-bands, and the hover over the band plan's frame.
#include "frontpanel/BandPlanPanel.h"

#include "frame/ScopedFlag.h"
#include "frame/TracedEnd.h"
#include "frontpanel/FrontPanelCore.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"

namespace frontpanel {

namespace {

// Values of the handlers' Button argument.
constexpr int16_t kLeftButton = 1, kRightButton = 2;
// Line separator for the popup's text.
constexpr const char* kCrLf = "\r\n";

// Narrows a 32-bit index for the int16_t-indexed control arrays through checkedNarrow rather than
// a plain cast.
int16_t index16(int32_t value) {
    return runtime::checkedNarrow<int16_t>(value);
}

} // namespace

// Wires the lists' and sub-band buttons' clicks to this panel. The list starts hidden and
// disabled, and every sub-band button starts in kSubBandColour.
BandPlanPanel::BandPlanPanel(FrontPanelCore& core, BandPlanPorts ports)
    : routines(core, ports.log, ports.clock), core_(core), p_(std::move(ports)) {
    cboBandSelect.Click = [this] { cboBandSelect_Click(); };
    cboSubBandSelect.Click = [this] { cboSubBandSelect_Click(); };
    lstSubBandSelect.Click = [this] { lstSubBandSelect_Click(); };
    optSubBand.Click = [this](int16_t i) { optSubBand_Click(i); };
    lstSubBandSelect.setVisible(false);
    lstSubBandSelect.setEnabled(false);
    for (int16_t i = 0; i < kSubBandButtons; ++i)
        optSubBand[i].setForeColor(kSubBandColour);
}

// Only the second item receives presetUsed.
std::vector<ui::MenuItem> BandPlanPanel::userPresetItems(bool presetUsed) {
    return {ui::MenuItem("Save to Preset"), ui::MenuItem("Edit Preset", presetUsed)};
}

// Returns null for an index outside MainBands, such as -1 before any band is chosen.
MainBandRec* BandPlanPanel::currentBand() {
    const int32_t k = core_.state.CurrentMainBandIndex;
    if (k < 0 || k >= static_cast<int32_t>(p_.MainBands.size())) return nullptr;
    return &p_.MainBands[static_cast<size_t>(k)];
}

// Returns null when there is no current band or its ActiveSubBand lies outside SubBand.
SubBandRec* BandPlanPanel::activeSubBand() {
    MainBandRec* band = currentBand();
    if (!band) return nullptr;
    const int32_t i = band->ActiveSubBand;
    if (i < 0 || i >= static_cast<int32_t>(band->SubBand.size())) return nullptr;
    return &band->SubBand[static_cast<size_t>(i)];
}

// ---- Bands

void BandPlanPanel::cboBandSelect_Click() {
    SelectBand(cboBandSelect.ListIndex());
}

// A call made while one is already running returns at once. An out-of-range k, such as ListIndex
// -1 with nothing chosen, is ignored.
void BandPlanPanel::SelectBand(int32_t k) {
    if (SelectBandBusy_) return;
    if (k < 0 || k >= static_cast<int32_t>(p_.MainBands.size())) return;
    const ScopedFlag busy(SelectBandBusy_);
    core_.state.CurrentMainBandIndex = k;
    // A band's plan is loaded on its first selection only, with the splash shown meanwhile.
    if (!p_.MainBands[static_cast<size_t>(k)].Loaded) {
        p_.shell.ShowSplash(p_.MainBands[static_cast<size_t>(k)].Name);
        p_.store.InitBandPlanArrays(p_.MainBands[static_cast<size_t>(k)]);
        p_.store.LoadBandPlan(p_.MainBands[static_cast<size_t>(k)]);
        p_.shell.HideSplash();
    }
    // All sub-band buttons are hidden first, so buttons past the new band's count do not keep the
    // old band's captions.
    cboSubBandSelect.Clear();
    lstSubBandSelect.Clear();
    for (int16_t i = 0; i < kSubBandButtons; ++i)
        optSubBand[i].setVisible(false);
    // Records are reached again after every step that may pump the message loop.
    const auto band = [this, k]() -> MainBandRec& { return p_.MainBands[static_cast<size_t>(k)]; };
    band().Active = true;
    optSubBand.setValue(index16(band().ActiveSubBand), true);
    frPresets.setCaption(band().Caption);
    // Takes NumSubBands + 1 entries, capped by SubBand's size: with NumSubBands 3 and ten records,
    // indexes 0 to 3 are added. Only the first kSubBandButtons get buttons, but every entry goes
    // into both lists.
    for (int32_t i = 0; i <= band().NumSubBands && i < static_cast<int32_t>(band().SubBand.size()); ++i) {
        const SubBandRec& sub = band().SubBand[static_cast<size_t>(i)];
        if (i < kSubBandButtons) {
            ui::PanelControl& button = optSubBand[index16(i)];
            button.setCaption(sub.Caption);
            button.setToolTipText(sub.Description);
            button.setVisible(sub.InUse);
        }
        cboSubBandSelect.AddItem(sub.Caption);
        lstSubBandSelect.AddItem(sub.Caption);
    }
    cboSubBandSelect.setListIndex(band().ActiveSubBand);
    lstSubBandSelect.setListIndex(band().ActiveSubBand);

    // Without an active sub-band the preset buttons are left as they are.
    SubBandRec* sub = activeSubBand();
    if (!sub) return;
    // dropUnused is false here, so an unused preset keeps its Active flag.
    for (int16_t j = 0; j < kPresetButtons && j < sub->NumPresets; ++j) {
        optPreset[j].setCaption("");
        fillPresetButton(*sub, j, false);
    }
    // A negative ActivePreset is stored back as 0, so preset 0 is checked next.
    if (sub->ActivePreset < 0) sub->ActivePreset = 0;
    const int32_t ap = sub->ActivePreset;
    // An active preset is pressed and applied through the guarded path. Otherwise every preset
    // button is cleared and greyed, and the sub-band's own settings apply.
    if (sub->Preset[static_cast<size_t>(ap)].Active) {
        optPreset.setValue(index16(ap), true);
        routines.ApplyPresetGuarded(PresetRec(sub->Preset[static_cast<size_t>(ap)]));
    } else {
        for (int16_t j = 0; j < kPresetButtons; ++j) {
            optPreset.setValue(j, false);
            optPreset[j].setForeColor(ui::kOtherColour);
        }
        routines.ApplyPreset(sub->Settings);
    }
}

// Insert renames the selected band. A cancelled or empty input changes nothing. The item is
// removed and re-added at the same index to show the new text, then selected again.
void BandPlanPanel::cboBandSelect_KeyDown(int16_t& KeyCode, int16_t) {
    if (KeyCode != kInsertKey) return;
    const std::string name =
        p_.dialogs.InputBox("Enter New Band Plan Name", runtime::kProductName, "").value_or("");
    if (name.empty()) return;
    const int32_t k = cboBandSelect.ListIndex();
    if (k < 0 || k >= static_cast<int32_t>(p_.MainBands.size())) return;
    p_.MainBands[static_cast<size_t>(k)].Caption = name;
    cboBandSelect.RemoveItem(k);
    cboBandSelect.AddItem(name, k);
    cboBandSelect.setListIndex(k);
}

void BandPlanPanel::cboBandSelect_LostFocus() {
    cboBandSelect.setVisible(false);
}

// ---- Sub-bands

void BandPlanPanel::showSubBandLabelFrom(const ui::PanelList& list) {
    // Pads the caption with one space on each side and stores the index as text in Tag, for
    // example "2".
    const int32_t i = list.ListIndex();
    lblSubBand.setCaption(" " + list.List(i) + " ");
    lblSubBand.Tag = std::to_string(i);
}

// A negative ListIndex (nothing chosen) is ignored. An index past the buttons updates only the
// label.
void BandPlanPanel::cboSubBandSelect_Click() {
    if (cboSubBandSelect.ListIndex() < 0) return;
    showSubBandLabelFrom(cboSubBandSelect);
    if (cboSubBandSelect.ListIndex() < kSubBandButtons)
        optSubBand.setValue(index16(cboSubBandSelect.ListIndex()), true);
}

void BandPlanPanel::cboSubBandSelect_LostFocus() {
    cboSubBandSelect.setVisible(false);
}

void BandPlanPanel::lstSubBandSelect_Click() {
    if (lstSubBandSelect.ListIndex() < 0) return;
    showSubBandLabelFrom(lstSubBandSelect);
    // Unlike the combo, the list runs the sub-band click directly.
    if (lstSubBandSelect.ListIndex() < kSubBandButtons)
        optSubBand_Click(index16(lstSubBandSelect.ListIndex()));
}

// Takes focus only inside the list's horizontal span and above half its height. With a height of
// 315, that means Y < 157.5.
void BandPlanPanel::lstSubBandSelect_MouseMove(float frameX, float frameY) {
    const TwipsRect& r = subBandListPlace;
    if (frameX > r.left && frameX < r.left + r.width && frameY < r.height / 2.0f) lstSubBandSelect.SetFocus();
}

// Hovering the label swaps it for the combo, enabled and focused. The frame hover shows that combo
// only once it is enabled.
void BandPlanPanel::lblSubBand_MouseMove() {
    lblSubBand.setVisible(false);
    cboSubBandSelect.setVisible(true);
    cboSubBandSelect.setEnabled(true);
    cboSubBandSelect.SetFocus();
}

// FreqCurrent below 1 marks a preset as unused. Otherwise the caption is FreqCurrent / 1000 in
// integer division, so 7074000 shows as "7074".
void BandPlanPanel::fillPresetButton(SubBandRec& sub, int16_t j, bool dropUnused) {
    PresetRec& p = sub.Preset[static_cast<size_t>(j)];
    ui::PanelControl& button = optPreset[j];
    if (p.Settings.FreqCurrent < 1) {
        button.setCaption("P" + std::to_string(j + 1));
        button.setToolTipText("Unused - Shift + Right Click to set");
        if (dropUnused) p.Active = false;
    } else {
        button.setCaption(std::to_string(p.Settings.FreqCurrent / 1000));
        button.setToolTipText(p.Description);
    }
}

// Re-entry is refused. If Index is past the band's sub-bands, only the buttons' colours and value
// change.
void BandPlanPanel::optSubBand_Click(int16_t Index) {
    if (SubBandBusy_) return;
    const ScopedFlag busy(SubBandBusy_);
    for (int16_t i = 0; i < kSubBandButtons; ++i)
        optSubBand[i].setForeColor(kSubBandColour);
    optSubBand[Index].setForeColor(kChosenSubBandColour);
    optSubBand.setValue(Index, true);
    MainBandRec* band = currentBand();
    if (!band || Index >= static_cast<int32_t>(band->SubBand.size())) return;
    band->ActiveSubBand = Index;
    SubBandRec* sub = activeSubBand();

    // Skipped while the form loads. Otherwise it selects the first entry, in table order, that is
    // not greater than the sub-band's TuneStep.
    if (!p_.shell.FormLoading()) {
        const TuningStepTable& steps = core_.tuning.steps();
        for (int32_t e = 0; e < kTuningStepEntries; ++e) {
            if (steps[static_cast<size_t>(e)] <= sub->Settings.TuneStep) {
                core_.tuning.SelectTuningStepIndex(e, true);
                break;
            }
        }
    }
    // The sub-band is reached again after the tuning step is selected, as SelectBand does after
    // steps that may pump messages.
    sub = activeSubBand();
    // dropUnused is true, so unused presets lose Active before ActivePreset is tested below.
    for (int16_t j = 0; j < kPresetButtons; ++j)
        fillPresetButton(*sub, j, true);

    const int32_t ap = sub->ActivePreset;
    // A negative or inactive preset applies the sub-band's settings; an active one is pressed.
    if (ap < 0)
        routines.ApplyPreset(sub->Settings);
    else if (sub->Preset[static_cast<size_t>(ap)].Active)
        press(index16(ap), kLeftButton, 0, true); // as its button's press, which the mouse did not make
    else
        routines.ApplyPreset(sub->Settings);

    // Each selector follows the choice only if Index is within its item count.
    runtime::resumeNext([&] {
        if (Index < lstSubBandSelect.ListCount()) lstSubBandSelect.setListIndex(Index);
    });
    runtime::resumeNext([&] {
        if (Index < cboSubBandSelect.ListCount()) cboSubBandSelect.setListIndex(Index);
    });
}

void BandPlanPanel::optSubBand_MouseDown(int16_t Index, int16_t Button, int16_t, float, float) {
    // A left press runs the click once or twice (once more when it selects the button), so its end, not the
    // click's, tells that the sub-band is in force.
    const TracedEnd end("optSubBand_MouseDown : End");
    for (int16_t i = 0; i < kSubBandButtons; ++i)
        optSubBand[i].setForeColor(kPressedSubBandsColour);
    optSubBand[Index].setForeColor(kPressedColour);
    optSubBand.setValue(Index, true);
    MainBandRec* band = currentBand();
    if (!band || Index >= static_cast<int32_t>(band->SubBand.size())) return;
    band->ActiveSubBand = Index;
    if (Button == kLeftButton) {
        optSubBand.setValue(Index, false);
        optSubBand.setValue(Index, true);
    } else if (Button == kRightButton) {
        const std::string name =
            p_.dialogs.InputBox("Enter SubBand Name", runtime::kProductName, "").value_or("");
        if (name.empty()) return;
        // The band is reached again after the input box, which may have let other handlers run.
        band = currentBand();
        if (!band || Index >= static_cast<int32_t>(band->SubBand.size())) return;
        band->SubBand[static_cast<size_t>(Index)].Caption = name;
        optSubBand[Index].setCaption(name);
    }
}

void BandPlanPanel::hideSelectors() {
    cboBandSelect.setVisible(false);
    cboSubBandSelect.setVisible(false);
    lstSubBandSelect.setVisible(false);
}

// The popup is shown only for a loaded band and only if popUpBeside placed it. Its text is the
// description plus caption, low and high frequency lines.
void BandPlanPanel::optSubBand_MouseMove(int16_t Index, int16_t, int16_t, float X, float Y) {
    hideSelectors();
    lblSubBand.setVisible(true);
    MainBandRec* band = currentBand();
    if (!band || !band->Loaded) return;
    if (!popUpBeside(SubBandDescPos[static_cast<size_t>(Index)], X, Y)) return;
    band = currentBand();
    if (!band || Index >= static_cast<int32_t>(band->SubBand.size())) return;
    const SubBandRec& sub = band->SubBand[static_cast<size_t>(Index)];
    p_.popup.setLines(sub.Description, "Band=" + sub.Caption + kCrLf +
                                           "Freq Lo=" + std::to_string(sub.FreqMin) + kCrLf +
                                           "Freq Hi=" + std::to_string(sub.FreqMax));
}

// Leaving the buttons for their bare container hides the popup and the selectors.
void BandPlanPanel::picSubBands_MouseMove() {
    p_.popup.setShown(false);
    hideSelectors();
}

void BandPlanPanel::imgBandSelect_MouseMove() {
    core_.shell.UnFocusFrames();
    hideSelectors();
    lblSubBand.setVisible(true);
}

// Resets the frame's hover state, then re-shows a selector only when the pointer lies within its
// horizontal span and above half its height.
void BandPlanPanel::frPresets_MouseMove(int16_t, int16_t, float X, float Y) {
    core_.shell.UnFocusFrames();
    frPresets.setForeColor(core_.state.SDRColourSchemes.FrameFocus);
    cboBandSelect.setVisible(false);
    cboSubBandSelect.setVisible(false);
    lstSubBandSelect.setVisible(false);
    lstSubBandSelect.setEnabled(false);
    lblSubBand.setVisible(true);
    const auto within = [X, Y](const TwipsRect& r) {
        return X > r.left && X < r.left + r.width && Y < r.height / 2.0f;
    };
    if (within(bandSelectPlace)) cboBandSelect.setVisible(true);
    // The sub-band combo needs to be enabled as well, which lblSubBand_MouseMove does.
    if (cboSubBandSelect.Enabled() && within(subBandSelectPlace)) {
        cboSubBandSelect.setVisible(true);
        lblSubBand.setVisible(false);
    }
    p_.popup.setShown(false);
    core_.shell.UnhighlightValueLabel(0);
}

void BandPlanPanel::HidePopups() {
    p_.popup.setShown(false);
    hideSelectors();
    lblSubBand.setVisible(true);
}

// Returns false, with the popup hidden, when descriptions are off. Otherwise the position is the
// button's DescPos plus the pointer plus the window's origin, each sum through CLng.
bool BandPlanPanel::popUpBeside(const DescPos& at, float X, float Y) {
    if (!PresetDescEnabled) {
        p_.popup.setShown(false);
        return false;
    }
    // Placed before it is shown, so it never appears for a moment where it was last.
    p_.popup.MoveTo(runtime::CLng(at.X + X + p_.shell.WindowLeft()),
                    runtime::CLng(at.Y + Y + p_.shell.WindowTop()));
    p_.popup.setShown(true);
    p_.popup.BringToFront();
    // The event loop runs before returning, so callers reach records again afterwards.
    runtime::DoEvents();
    return true;
}

} // namespace frontpanel
