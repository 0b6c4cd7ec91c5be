// The filter controls' handlers.
#include "frontpanel/FilterControls.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "frame/NumberFormat.h"
#include "frame/ScopedFlag.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/RuntimeError.h"

namespace frontpanel {

namespace {

// The last of the five audio presets (buttons 0 to 4); an index above it selects no button, and -1
// and -2 select none either.
constexpr int32_t kHighestPreset = 4;
// Music mode holds the low audio edge here.
constexpr int32_t kMusicLowEdge = 50;
// How far inside a slider's edges the pointer must be to light its description.
constexpr float kHoverInset = 50;

} // namespace

// Binds each control's handler to its member, so clicks and changes land here with the button's
// index where the group has several.
FilterControls::FilterControls(ReceiverState& state, CtlArray& ctlArray, FilterTables& tables,
                               MouseOverS::KnobRoutines& routines, Nerix::FilterBank* filters)
    : state_(state), ctlArray_(ctlArray), tables_(tables), routines_(routines), filters_(filters) {
    optFilter.Click = [this](int16_t i) { optFilter_Click(i); };
    chkMusic.Click = [this] { chkMusic_Click(); };
    chkDynFilter.Click = [this] { chkDynFilter_Click(); };
    chkIFFilter.Click = [this] { chkIFFilter_Click(); };
    optIFFilter.Click = [this](int16_t i) { optIFFilter_Click(i); };
    sldBW0.Change = [this] { sldBW_Change(0); };
    sldBW1.Change = [this] { sldBW_Change(1); };
    sldBW0.setSmallChange(50);
    sldBW0.setLargeChange(100);
    // Before any preset has run, both Tags read "0", so the -2 path would give edges 0 and 0.
    for (ui::PanelSlider* s : {&sldBW0, &sldBW1})
        s->Tag = "0";
}

// Any index other than 0 or 1 raises Invalid property array index, as a missing control-array
// element does.
ui::PanelSlider& FilterControls::sldBW(int16_t Index) {
    if (Index == 0) return sldBW0;
    if (Index == 1) return sldBW1;
    runtime::raise(runtime::err::kInvalidPropertyArrayIndex, "sldBW", "Control array element does not exist");
}

// FilterMode is checked against all nine rows, but only rows 0 to 4 are filled; the others read as
// zeros.
AfFilterPresetRow& FilterControls::preset() {
    if (state_.FilterMode < 0 || state_.FilterMode >= static_cast<int32_t>(tables_.AfFilterPreset.size()))
        runtime::raise(runtime::err::kSubscriptOutOfRange, "AfFilterPreset");
    return tables_.AfFilterPreset[static_cast<size_t>(state_.FilterMode)];
}

// A bank not yet made raises Object not set (91) instead of being dereferenced.
Nerix::FilterBank& FilterControls::filters() {
    if (!filters_) runtime::raise(runtime::err::kObjectNotSet, "FilterBank");
    return *filters_;
}

// Writes the value and the default together, then refreshes the caption from them.
void FilterControls::setKnob(int16_t k, double value, double defaultValue) {
    ScrollLabel& s = knob(k);
    s.Value = static_cast<float>(value);
    s.Default = static_cast<float>(defaultValue);
    writeCaption(s);
}

int32_t FilterControls::tagEdge(const std::string& tag) {
    return runtime::CLng(runtime::leadingNumber(tag));
}

// Example: preset 2 (2300/300) sets FilterMode 2 and the edges 300 and 2300, giving a bandwidth of
// 2000. The AF filter then gets 500 to 2100 and sldBW0 the position 1999 - 300 = 1699. With -1 the
// edges in force are used again unchanged.
void FilterControls::optFilter_Click(int32_t Index) {
    ReceiverState& st = state_;
    if (Index != -1 && Index >= 0 && Index <= kHighestPreset) {
        optFilter.recolour(static_cast<int16_t>(Index));
        st.FilterMode = Index;
    }
    // For -1 and -2 the row reload is skipped, and the edges already in force, or those read from
    // the Tags, are kept.
    if (Index >= 0) {
        AfFilterPresetRow& p = preset();
        st.FilterLo = p.Lo;
        st.FilterHi = p.Hi;
        knob(kFilterHiKnob).Default = static_cast<float>(p.DefaultHi);
        knob(kFilterLoKnob).Default = static_cast<float>(p.DefaultLo);
        if (st.IFFilterMode == IFFilterMode::Track) {
            // Knobs 7 and 8 take the preset by the mode; the IF routines then store knobs 17 and 18.
            if (st.DemodMode == DemodMode::USB) {
                setKnob(kFilterHiKnob, st.FilterHi, p.DefaultHi);
                routines_.SetIFHi();
                setKnob(kFilterLoKnob, st.FilterLo, p.DefaultLo);
            } else if (st.DemodMode == DemodMode::LSB) {
                // LSB puts the preset's edges on the knobs negated, so they read below the
                // carrier.
                setKnob(kFilterHiKnob, -double(p.Hi), -double(p.DefaultHi));
                routines_.SetIFHi();
                setKnob(kFilterLoKnob, -double(p.Lo), -double(p.DefaultLo));
            } else {
                // Outside the sidebands the low knob mirrors the high edge, a pass band symmetric
                // about the centre.
                setKnob(kFilterHiKnob, p.Hi, p.DefaultHi);
                routines_.SetIFHi();
                setKnob(kFilterLoKnob, -double(p.Hi), -double(p.DefaultHi));
            }
            routines_.SetIFLo();
        }
        st.MusicModeActive = p.Music;
        // The box's handler runs once: set by code it runs on a change, otherwise it is run by name. Run
        // twice, Music's second run would keep 50 Hz as the edge to go back to.
        const int16_t music = p.Music ? 1 : 0;
        if (chkMusic.Value() != music)
            chkMusic.setValue(music);
        else
            chkMusic_Click();
    }
    if (Index == -2) {
        st.FilterLo = tagEdge(sldBW0.Tag);
        st.FilterHi = tagEdge(sldBW1.Tag);
    }
    const int64_t bandwidth = int64_t{st.FilterHi} - st.FilterLo;
    // The difference is taken in 64 bits; one that does not fit 32 bits raises instead of
    // wrapping.
    st.FilterBandwidth = runtime::checkedNarrow<int32_t>(bandwidth);
    sldBW0.Tag = runtime::CStr(int64_t{st.FilterLo});
    sldBW1.Tag = runtime::CStr(int64_t{st.FilterHi});
    Nerix::FilterBank& bank = filters();
    // The AF filter sits a tenth of the bandwidth inside each edge. For 300 to 2300, that is 300 +
    // 200 = 500 and 2300 - 200 = 2100.
    bank.AfFilter.FLow = runtime::CLng(st.FilterLo + 0.1 * static_cast<double>(bandwidth));
    bank.AfFilter.FHigh = runtime::CLng(st.FilterHi - 0.1 * static_cast<double>(bandwidth));
    // The sliders are inverted, so a higher edge puts the thumb lower.
    sldBW0.setValue(int64_t{sldBW0.Max()} + sldBW0.Min() - st.FilterLo);
    sldBW1.setValue(int64_t{sldBW1.Max()} + sldBW1.Min() - st.FilterHi);
    // The filters themselves are not designed here; the flag leaves the rebuild to the
    // housekeeping tick.
    st.FiltersDirty = true;
    ShowIfEdges();
}

// Ticking saves the current low edge in the preset's SavedLo and forces 50 Hz; unticking restores
// SavedLo. Both keep the row's Music flag in step, so the preset remembers the choice.
void FilterControls::chkMusic_Click() {
    ReceiverState& st = state_;
    AfFilterPresetRow& p = preset();
    if (chkMusic.Value() == 1) {
        p.SavedLo = st.FilterLo;
        st.MusicModeActive = true;
        p.Music = true;
        st.FilterLo = kMusicLowEdge;
    } else {
        st.FilterLo = p.SavedLo;
        st.MusicModeActive = false;
        p.Music = false;
    }
    ScrollLabel& lo = knob(kFilterLoKnob);
    lo.Value = static_cast<float>(st.FilterLo);
    // The wheel routine runs on the new value before the caption is written from it.
    routines_.lblFilterLo_Wheel();
    writeCaption(lo);
    st.FiltersDirty = true;
}

void FilterControls::chkDynFilter_Click() {
    if (chkDynFilter.Value() == 1) {
        state_.DynFilterActive = true;
        filters().AfFilter.Active = true;
    } else {
        state_.DynFilterActive = false;
        filters().AfFilter.Active = false;
        // Switching off puts the preset edges kept in the Tags back through the -2 path and
        // recomputes the AF filter from them.
        optFilter_Click(-2);
    }
}

void FilterControls::chkIFFilter_Click() {
    // Setting chkIFFilter's value from optIFFilter_Click can run this handler again; the flag
    // turns that nested run into a no-op.
    if (IFFilterBusy_) return;
    const ScopedFlag busy(IFFilterBusy_);
    ReceiverState& st = state_;
    if (chkIFFilter.Value() == 1) {
        filters().IfFilter.Active = true;
        st.IFFilterActive = true;
        knob(kIFHiKnob).Disabled = false;
        knob(kIFLoKnob).Disabled = false;
        // Switching on restores the IF filter mode held in the state, which loads the knobs for
        // it.
        optIFFilter_Click(st.IFFilterMode);
    } else {
        // Still on at this point, a filter being switched off goes to Track first.
        optIFFilter_Click(IFFilterMode::Track);
        chkIFFilter.setValue(0);
        filters().IfFilter.Active = false;
        st.IFFilterActive = false;
        knob(kIFHiKnob).Disabled = true;
        knob(kIFLoKnob).Disabled = true;
    }
    st.FiltersDirty = true;
}

void FilterControls::ShowIfEdges() {
    const ReceiverState& st = state_;
    // In Man the knobs' own values are the captions, so they are left alone.
    if (st.IFFilterMode == IFFilterMode::Man) return;
    const int64_t C = st.MixerCentre;
    std::optional<IfEdges> e = ifFilterEdges(st, tables_, C, st.FilterHi, st.FilterLo);
    // An upper or lower sideband with the IF filter mode Off keeps the edges the last rebuild handed.
    if (!e && filters_) e = IfEdges{filters_->IfFilter.FHigh, filters_->IfFilter.FLow};
    // Without a bank there is nothing to show, and the captions keep their text.
    if (!e) return;
    // A sideband's pass band turns over about the centre with its sense while the audio it passes stays:
    // read as the upper sense places it, one pass band reads the same on either side, as the knobs do.
    const bool sideband = st.DemodMode == DemodMode::USB || st.DemodMode == DemodMode::LSB;
    // Example: C 12000, USB Track, Hi 2300, Lo 300, lower sense. This gives edges 11700 and 9700;
    // mirrored they become 14300 and 12300, the same as the upper sense.
    if (sideband && !sidebandSenseUpper(st)) e = IfEdges{2 * C - e->low, 2 * C - e->high};
    // The captions only: the knobs keep what the IF filter mode's choice loaded, which the IF routines
    // store.
    writeCaption(knob(kIFHiKnob), static_cast<double>(std::abs(e->high - C)));
    writeCaption(knob(kIFLoKnob), static_cast<double>(std::abs(e->low - C)));
}

void FilterControls::optIFFilter_Click(int32_t Index) {
    // The Off branch's chkIFFilter.setValue(0) runs chkIFFilter_Click, which calls back here with
    // Track; this guard makes that call return at once. The mode therefore stays Off while the
    // filter goes inactive.
    if (optIFFilterBusy_) return;
    const ScopedFlag busy(optIFFilterBusy_);
    ReceiverState& st = state_;
    // With the IF filter off, the buttons are put back on the stored mode and the choice is
    // refused.
    if (!st.IFFilterActive) {
        optIFFilter.setValue(runtime::checkedNarrow<int16_t>(st.IFFilterMode), true);
        return;
    }
    // Only Off, Man and Track are valid modes; anything else raises as a missing button would.
    if (Index < IFFilterMode::Off || Index > IFFilterMode::Track)
        runtime::raise(runtime::err::kInvalidPropertyArrayIndex, "optIFFilter",
                       "Control array element does not exist");
    st.IFFilterMode = Index;
    if (Index == IFFilterMode::Off) {
        chkIFFilter.setValue(0);
        lblIFHi.setEnabled(false);
        lblIFLo.setEnabled(false);
    } else if (Index == IFFilterMode::Man) {
        chkIFFilter.setValue(1);
        for (ui::PanelControl* c : {&lblIFHi, &lblIFHiDesc, &lblIFLo, &lblIFLoDesc})
            c->setVisible(true);
        // Man loads the knobs from the table row for Man and the current demodulation mode.
        const IfFilterRow& r = ifFilterRow(tables_, Index, st.DemodMode, "IfFilterTable");
        knob(kIFHiKnob).Value = static_cast<float>(r.Hi);
        knob(kIFHiKnob).Default = static_cast<float>(r.DefaultHi);
        knob(kIFLoKnob).Value = static_cast<float>(r.Lo);
        knob(kIFLoKnob).Default = static_cast<float>(r.DefaultLo);
    } else {
        chkIFFilter.setValue(1);
        for (ui::PanelControl* c : {&lblIFHi, &lblIFHiDesc, &lblIFLo, &lblIFLoDesc})
            c->setVisible(false);
        const AfFilterPresetRow& p = preset();
        ScrollLabel& hi = knob(kIFHiKnob);
        ScrollLabel& lo = knob(kIFLoKnob);
        const auto load = [](ScrollLabel& k, double value, double defaultValue) {
            k.Value = static_cast<float>(value);
            k.Default = static_cast<float>(defaultValue);
        };
        if (st.DemodMode == DemodMode::USB) {
            load(hi, p.Hi, p.DefaultHi);
            load(lo, p.Lo, p.DefaultLo);
        } else if (st.DemodMode == DemodMode::LSB) {
            load(hi, p.Lo, -double(p.DefaultLo));
            load(lo, p.Hi, p.DefaultHi);
        } else {
            // Outside the sidebands both knobs take the high edge, matching the symmetric edges
            // that ifFilterEdges gives these modes.
            load(hi, p.Hi, p.DefaultHi);
            load(lo, p.Hi, p.DefaultHi);
        }
    }
    optIFFilter.recolour(static_cast<int16_t>(Index));
    optIFFilter.setValue(static_cast<int16_t>(Index), true);
    // The routines store knobs 17 and 18 before ShowIfEdges rewrites their captions.
    routines_.SetIFHi();
    routines_.SetIFLo();
    ShowIfEdges();
}

// ---- Bandwidth sliders

void FilterControls::sldBW_Change(int16_t Index) {
    // UpdateBandwidthDisplay sets the sliders' values again, which would rerun this handler; the
    // flag stops that loop.
    if (sldBWBusy_) return;
    const ScopedFlag busy(sldBWBusy_);
    ui::PanelSlider& s = sldBW(Index);
    (Index == 0 ? state_.FilterLo : state_.FilterHi) = s.inverted(s.Value());
    state_.FiltersDirty = true;
    UpdateBandwidthDisplay();
}

void FilterControls::sldBW_MouseDown(int16_t Index, int16_t Button) {
    constexpr int16_t kRight = 2;
    // Only a right click (button 2) resets; other buttons fall through to the normal drag.
    if (Button != kRight) return;
    ui::PanelSlider& s = sldBW(Index);
    // The Tag holds the edge the presets applied last, so a right click undoes a drag.
    const int32_t edge = Index == 0 && state_.MusicModeActive ? kMusicLowEdge : tagEdge(s.Tag);
    s.setValue(int64_t{s.Max()} + s.Min() - edge);
    state_.FiltersDirty = true;
}

void FilterControls::sldBW_MouseMove(int16_t Index, float X, float Y, float Width, float Height) {
    ui::PanelSlider& s = sldBW(Index);
    // The slider takes focus on hover so that leaving it later raises LostFocus, which puts the
    // colours back.
    s.SetFocus();
    // Example: on a slider 1000 wide and 300 high, X must lie between 50 and 950 and Y between 50
    // and 250 to light the description.
    const bool inside =
        X > kHoverInset && Y > kHoverInset && X < Width - kHoverInset && Y < Height - kHoverInset;
    descLabel(Index).setForeColor(inside ? ui::kChosenColour : ui::kOtherColour);
    valueLabel(Index).setForeColor(descLabel(Index).ForeColor());
}

void FilterControls::sldBW_LostFocus(int16_t Index) {
    descLabel(Index).setForeColor(ui::kOtherColour);
    valueLabel(Index).setForeColor(descLabel(Index).ForeColor());
}

void FilterControls::UpdateBandwidthDisplay() {
    // Setting the knob values and running their wheel routines can lead back here; the flag makes
    // a nested call return at once.
    if (BandwidthDisplayBusy_) return;
    const ScopedFlag busy(BandwidthDisplayBusy_);
    ReceiverState& st = state_;
    // Both sliders, their labels, their tooltips and knobs 7 and 8 are written from the same two
    // edges, so every view agrees.
    sldBW0.setValue(int64_t{sldBW0.Max()} + sldBW0.Min() - st.FilterLo);
    lblFLo.setCaption(NumberFormat::Format(st.FilterLo, "#0"));
    sldBW0.setToolTipText("Flo : " + NumberFormat::Format(st.FilterLo, "#,##0 Hz"));
    sldBW1.setValue(int64_t{sldBW1.Max()} + sldBW1.Min() - st.FilterHi);
    lblFHi.setCaption(NumberFormat::Format(st.FilterHi, "#0"));
    sldBW1.setToolTipText("Fhi : " + NumberFormat::Format(st.FilterHi, "#,##0 Hz"));
    ScrollLabel& hi = knob(kFilterHiKnob);
    hi.Value = static_cast<float>(st.FilterHi);
    writeCaption(hi);
    routines_.lblFilterHi_Wheel();
    ScrollLabel& lo = knob(kFilterLoKnob);
    lo.Value = static_cast<float>(st.FilterLo);
    writeCaption(lo);
    routines_.lblFilterLo_Wheel();
}

} // namespace frontpanel
