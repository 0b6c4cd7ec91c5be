// The band plan's presets: the presses, the popup over a preset, the user-preset menu with its dialog,
// and the tracking timer.
#include "frontpanel/BandPlanPanel.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "frame/NumberFormat.h"
#include "frame/ScopedFlag.h"
#include "frame/TracedEnd.h"
#include "frontpanel/FrontPanelCore.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/RuntimeError.h"

namespace frontpanel {

namespace {

// The codes as the mouse and key events pass them; Shift is compared for equality, so a
// combination such as Shift+Ctrl matches neither kShiftOnly nor kCtrlOnly.
constexpr int16_t kLeftButton = 1, kRightButton = 2;
constexpr int16_t kShiftOnly = 1, kCtrlOnly = 2;
constexpr const char* kCrLf = "\r\n";

// A 32-bit preset index is narrowed here wherever it addresses the 16-bit button arrays.
int16_t index16(int32_t value) {
    return runtime::checkedNarrow<int16_t>(value);
}

// A caption as the label shows it: an ampersand marks the access key and is not shown; "&&" is one.
std::string shownCaption(const std::string& caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // The ++i steps past the ampersand to the character after it, which is kept even if it is
        // a second ampersand: "&Save" shows as "Save" and "A&&B" as "A&B"; a lone ampersand at the
        // end ends the loop and adds nothing.
        if (caption[i] == '&' && ++i == caption.size()) break;
        out += caption[i];
    }
    return out;
}

struct WhenParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// A stored "When": a date (yyyy-mm-dd, "/" also taken) with or without a time (hh:mm[:ss]).
std::optional<WhenParts> parseWhen(const std::string& when) {
    WhenParts w;
    int second = 0;
    char sep1 = 0, sep2 = 0;
    int used = 0;
    // The %n directives are not counted, so a full date makes the count 5; used then holds how
    // many characters the date took.
    if (std::sscanf(when.c_str(), "%4d%c%2d%c%2d%n", &w.year, &sep1, &w.month, &sep2, &w.day, &used) != 5)
        return std::nullopt;
    // Both separators must be the same, so a date that mixes "-" and "/" is not taken.
    if (sep1 != sep2 || (sep1 != '-' && sep1 != '/')) return std::nullopt;
    // The day is only checked against 31, not against the month's length.
    if (w.month < 1 || w.month > 12 || w.day < 1 || w.day > 31) return std::nullopt;
    const std::string rest = when.substr(static_cast<std::size_t>(used));
    if (!rest.empty()) {
        int more = 0;
        const int n =
            std::sscanf(rest.c_str(), " %2d:%2d%n:%2d%n", &w.hour, &w.minute, &more, &second, &more);
        // Anything but blanks after the time rejects the whole text, and it is then shown as it
        // stands.
        if (n < 2 || rest.find_first_not_of(' ', static_cast<std::size_t>(more)) != std::string::npos)
            return std::nullopt;
        // The seconds stay 0 when the text has none.
        if (w.hour > 23 || w.minute > 59 || second > 59 || w.hour < 0 || w.minute < 0 || second < 0)
            return std::nullopt;
    }
    return w;
}

} // namespace

// "Date=" and "Time=" of the popup: a stored date as YYYY/mm/dd and HH:MM; any other text as it stands.
std::string whenDate(const std::string& when) {
    const auto w = parseWhen(when);
    // Text that is not a date, such as a free note, comes back unchanged.
    if (!w) return when;
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", w->year, w->month, w->day);
    return text;
}

std::string whenTime(const std::string& when) {
    const auto w = parseWhen(when);
    // A date with no time gives "00:00", since the hour and minute keep their zero start.
    if (!w) return when;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", w->hour, w->minute);
    return text;
}

// ---- Presets

void BandPlanPanel::optPreset_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float, float) {
    const TracedEnd end("optPreset_MouseDown : End");
    press(Index, Button, Shift, true);
}

void BandPlanPanel::optPreset_MouseUp(int16_t Index, int16_t Button, int16_t Shift, float, float) {
    const TracedEnd end("optPreset_MouseUp : End");
    // The release runs the left-button and Shift+right handling once more; only the menu is kept
    // to the press.
    press(Index, Button, Shift, false);
}

void BandPlanPanel::press(int16_t j, int16_t Button, int16_t Shift, bool popMenu) {
    // A second press that arrives while one is still being handled returns at once.
    if (PresetPressBusy_) return;
    const ScopedFlag busy(PresetPressBusy_);
    (void)optPreset[j];
    // The first press seeds lastPreset_, so an unused first press still has a preset to fall back
    // to.
    if (lastPreset_ < 0) lastPreset_ = j;
    // Every button is reset to the label colour; only the button left selected is given the
    // pressed colour below.
    for (int16_t i = 0; i < kPresetButtons; ++i)
        optPreset[i].setForeColor(core_.state.SDRColourSchemes.Label);
    const int32_t bandIndex = core_.state.CurrentMainBandIndex;
    MainBandRec* band = currentBand();
    if (!band || !activeSubBand()) return;
    const int32_t subIndex = band->ActiveSubBand;
    // The menu's Save and Edit act on ActivePreset, so it is set to the pressed button first; a
    // left press on an unused preset puts it back below.
    activeSubBand()->ActivePreset = j;
    // A preset's block is read from the store only on its first use.
    if (!activeSubBand()->Preset[static_cast<size_t>(j)].Settings.Loaded)
        p_.store.LoadPresetOnDemand(bandIndex, subIndex, j);
    SubBandRec* sub = activeSubBand();
    PresetRec& p = sub->Preset[static_cast<size_t>(j)];
    // A stored frequency below 1 marks an empty slot.
    const bool used = p.Settings.FreqCurrent >= 1;

    if (Button == kLeftButton) {
        if (!used) {
            // If the first press ever was on an unused preset, lastPreset_ names that same unused
            // slot, and the check at the apply step then skips it.
            sub->ActivePreset = lastPreset_;
        } else {
            lastPreset_ = j;
            // Only one preset of the sub-band is marked active at a time.
            for (PresetRec& other : sub->Preset)
                other.Active = false;
            p.Active = true;
        }
        const int16_t ap = index16(sub->ActivePreset);
        optPreset.setValue(ap, true);
        optPreset[ap].setForeColor(kPressedColour);
        const PresetSettings block = activeSubBand()->Preset[static_cast<size_t>(ap)].Settings;
        // An unused block would tune to the bottom of the range with every setting at its default.
        if (block.FreqCurrent >= 1) routines.ApplyPreset(block);
    } else if (Button == kRightButton && Shift == kShiftOnly) {
        // Shift with the right button stores the receiver's current settings into the preset
        // without the dialog, recaptions its button and puts it into force.
        routines.StorePresetFromCurrent(p);
        optPreset[j].setCaption(p.Caption);
        optPreset[j].setToolTipText(p.Description);
        routines.ApplyPresetGuarded(PresetRec(p));
    } else if (Button == kRightButton) {
        // The release brings no menu, so the menu shows once per click.
        if (!popMenu) return;
        // Item 0 saves and item 1 edits; any other result, such as a dismissed menu, does nothing.
        const int32_t chosen = p_.dialogs.PopupMenu(userPresetItems(used));
        if (chosen == 0)
            mnuUserPresets_Save_Click();
        else if (chosen == 1)
            mnuUserPresets_Edit_Click();
    }
}

void BandPlanPanel::optPreset_MouseMove(int16_t Index, int16_t, int16_t, float X, float Y) {
    MainBandRec* band = currentBand();
    if (!band || !band->Loaded || !activeSubBand()) return;
    // With the popups off nothing is built, and no block is read just for hovering.
    if (!popUpBeside(PresetDescPos[static_cast<size_t>(Index)], X, Y)) return;
    SubBandRec* sub = activeSubBand();
    if (!sub) return;
    // A block not read yet would show the captions of mode 0 and filter 0, a preset the file does not
    // hold: it is read now, as a press would read it.
    if (!sub->Preset[static_cast<size_t>(Index)].Settings.Loaded)
        p_.store.LoadPresetOnDemand(core_.state.CurrentMainBandIndex, band->ActiveSubBand, Index);
    const PresetRec& p = activeSubBand()->Preset[static_cast<size_t>(Index)];
    // The mode and filter are named by the captions of the buttons at the preset's stored indices,
    // with their access-key ampersands removed.
    const std::string mode = shownCaption(core_.modes.optMode[index16(p.Settings.DemodMode)].Caption());
    const std::string filter =
        shownCaption(core_.filterControls.optFilter[index16(p.Settings.FilterMode)].Caption());
    p_.popup.setLines(p.Description, "Frequency=" + p.Caption + kCrLf + "Modulation=" + mode + kCrLf +
                                         "Filter=" + filter + kCrLf + "Date=" + whenDate(p.When) + kCrLf +
                                         "Time=" + whenTime(p.When));
}

void BandPlanPanel::optPreset_KeyDown(int16_t, int16_t&, int16_t Shift) {
    // Ctrl alone on any preset button switches the popups on or off, whichever key it is; the
    // popup's shown state follows the new setting.
    if (Shift != kCtrlOnly) return;
    const bool was = PresetDescEnabled;
    PresetDescEnabled = !PresetDescEnabled;
    p_.popup.setShown(!was);
}

bool BandPlanPanel::runDialog(int32_t) {
    // Cleared first, so a dialog closed without saving reports false.
    edit.PresetEditSaved = false;
    p_.dialog.ShowModal(edit);
    return edit.PresetEditSaved;
}

void BandPlanPanel::mnuUserPresets_Edit_Click() {
    if (EditBusy_) return;
    const ScopedFlag busy(EditBusy_);
    SubBandRec* sub = activeSubBand();
    if (!sub || sub->ActivePreset < 0) return;
    const int32_t ap = sub->ActivePreset;
    edit.PresetEditBuffer = sub->Preset[static_cast<size_t>(ap)];
    // Marked active, so the preset is in force for the tracking once taken back.
    edit.PresetEditBuffer.Active = true;
    edit.PresetEditTitle = "Edit Preset " + std::to_string(edit.PresetEditBuffer.Index);
    edit.PresetEditSaveCaption = "&Update";
    if (!runDialog(ap)) return;
    takeEditedPreset(
        ap, [](const PresetRec& p) { return NumberFormat::Format(p.Settings.FreqCurrent / 1000.0, "#0"); });
}

void BandPlanPanel::mnuUserPresets_Save_Click() {
    if (SaveBusy_) return;
    const ScopedFlag busy(SaveBusy_);
    SubBandRec* sub = activeSubBand();
    if (!sub || sub->ActivePreset < 0) return;
    const int32_t ap = sub->ActivePreset;
    // The buffer starts from the stored preset, keeping its index, caption and description, and
    // then takes the receiver's present mode, filter, frequency, LO side and the clock's time.
    PresetRec& b = edit.PresetEditBuffer;
    b = sub->Preset[static_cast<size_t>(ap)];
    b.Active = false;
    b.When = p_.clock();
    b.Settings.FilterMode = core_.state.FilterMode;
    b.Settings.DemodMode = core_.state.DemodMode;
    // TunedFrequency is divided by 10 into the unit of FreqCurrent, the same scaling the tracking
    // compares against kPresetTrackingHz.
    b.Settings.FreqCurrent = runtime::CLng(core_.vfo.TunedFrequency() / 10.0);
    b.Settings.HiSideLO = core_.vfo.HiSideLo();
    edit.PresetEditTitle = "Save Current Settings to Preset " + std::to_string(b.Index);
    edit.PresetEditSaveCaption = "&Save";
    if (!runDialog(ap)) return;
    takeEditedPreset(ap, [](const PresetRec& p) {
        // Rounded half up to whole kHz: 7100600 gives 7101.
        return NumberFormat::Format(std::floor(p.Settings.FreqCurrent / 1000.0 + 0.5), "0#");
    });
}

void BandPlanPanel::takeEditedPreset(int32_t ap,
                                     const std::function<std::string(const PresetRec&)>& caption) {
    // The sub-band is looked up again, as it may have changed while the modal dialog showed.
    SubBandRec* sub = activeSubBand();
    if (!sub) return;
    PresetRec& p = sub->Preset[static_cast<size_t>(ap)];
    // The whole record is replaced, its Active flag included.
    p = edit.PresetEditBuffer;
    optPreset[index16(ap)].setCaption(caption(p));
    optPreset[index16(ap)].setToolTipText(p.Description);
    optPreset.setValue(index16(ap), true);
    routines.ApplyPresetGuarded(PresetRec(p));
}

// ---- Tracking

void BandPlanPanel::tmrSubBands_Timer() {
    if (TrackingBusy_) return;
    const ScopedFlag busy(TrackingBusy_);
    SubBandRec* sub = activeSubBand();
    const int32_t pr = sub ? sub->ActivePreset : -1;
    // The frequency is logged on each tick, even when the tracking stays idle.
    routines.logFrequency();
    // The tracking waits while there is no active preset, a preset is being applied, the band plan
    // is loading or the decoder is starting.
    if (pr < 0 || routines.PresetApplying() || p_.store.BandPlanLoading() || p_.shell.DreamStarting()) return;
    PresetRec& p = sub->Preset[static_cast<size_t>(pr)];
    const double tuned = core_.vfo.TunedFrequency() / 10.0;
    // A preset at 7100000 with the receiver at 7100600 is 600 Hz away, over the 500 Hz limit, so
    // it stops being in force and its button is released.
    if (p.Active && std::abs(tuned - p.Settings.FreqCurrent) > kPresetTrackingHz) {
        p.Active = false;
        // Only the first twelve presets have buttons to release.
        if (pr < kPresetButtons) {
            optPreset.setValue(index16(pr), false);
            optPreset[index16(pr)].setForeColor(ui::kOtherColour);
        }
    }
    if (!p.Active) {
        // With no preset in force, the receiver's settings are kept in the sub-band's own block.
        routines.CapturePreset(sub->Settings);
    } else if (core_.state.AutoTrackPresets) {
        // With auto-tracking, the preset's block follows the receiver's settings but keeps its own
        // frequency, so the 500 Hz test still measures from the stored frequency.
        const int32_t frequency = p.Settings.FreqCurrent;
        routines.CapturePreset(p.Settings);
        p.Settings.FreqCurrent = frequency;
    }
}

} // namespace frontpanel
