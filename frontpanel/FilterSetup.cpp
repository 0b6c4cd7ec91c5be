// Filter tables, filter set-up and the mode's effect on the filter bank.
#include "frontpanel/FilterSetup.h"

#include "frame/ScopedFlag.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"

namespace frontpanel {

// Presets give Hi and Lo per row; the defaults and saved copies start equal. Example: row 1 is
// 600/200.
FilterTables DefaultFilterTables() {
    FilterTables t;
    const int32_t presets[5][2] = {{5000, 50}, {600, 200}, {2300, 300}, {3000, 300}, {4000, 240}};
    for (size_t r = 0; r < 5; ++r) {
        AfFilterPresetRow& p = t.AfFilterPreset[r];
        p.DefaultHi = p.Hi = p.SavedHi = presets[r][0];
        p.DefaultLo = p.Lo = p.SavedLo = presets[r][1];
    }
    // Eight demodulation rows each for Man and Track; the Off row and demodulation row 8 stay
    // zero.
    const int32_t ifRows[8][2] = {{4500, 4500},   {6000, 0},    {0, 6000},    {5500, 5500},
                                  {10000, 10000}, {5500, 5500}, {4500, 4500}, {4500, 4500}};
    for (size_t mode = 1; mode <= 2; ++mode)
        for (size_t d = 0; d < 8; ++d) {
            IfFilterRow& r = t.IfFilterTable[mode][d];
            r.DefaultHi = r.Hi = ifRows[d][0];
            r.DefaultLo = r.Lo = ifRows[d][1];
        }
    return t;
}

// Both indexes are checked against the table's actual sizes (3 and 9), so a bad mode raises,
// naming source, instead of reading past the array.
IfFilterRow& ifFilterRow(FilterTables& tables, int32_t ifFilterMode, int32_t demodMode, const char* source) {
    const auto modes = static_cast<int32_t>(tables.IfFilterTable.size());
    const auto rows = static_cast<int32_t>(tables.IfFilterTable[0].size());
    if (ifFilterMode < 0 || ifFilterMode >= modes || demodMode < 0 || demodMode >= rows)
        runtime::raise(runtime::err::kSubscriptOutOfRange, source);
    return tables.IfFilterTable[static_cast<size_t>(ifFilterMode)][static_cast<size_t>(demodMode)];
}

AgcPreset& agcPresetRow(FilterTables& tables, int32_t agcMode, const char* source) {
    if (agcMode < 0 || agcMode >= static_cast<int32_t>(tables.AgcPresetRow.size()))
        runtime::raise(runtime::err::kSubscriptOutOfRange, source);
    return tables.AgcPresetRow[static_cast<size_t>(agcMode)];
}

std::array<NotchKnobRange, 2> DefaultNotchKnobRanges() {
    return {NotchKnobRange{6000, 0, 1000}, NotchKnobRange{6000, -6000, 1000}};
}

// Example: attackMax 1000 gives Fast 250, Normal 500 and Slow 1000; row 0 and rows 4 and up are
// left as they were.
void FillAgcPresetRows(FilterTables& tables, float attackMax, float decayMax) {
    const double divisors[3] = {4, 2, 1};
    for (size_t row = 1; row <= 3; ++row) {
        AgcPreset& p = tables.AgcPresetRow[row];
        p.AttackDefault = p.Attack = p.AttackCopy = runtime::CLng(attackMax / divisors[row - 1]);
        p.DecayDefault = p.Decay = p.DecayCopy = runtime::CLng(decayMax / divisors[row - 1]);
    }
}

bool sidebandSenseUpper(const ReceiverState& st) {
    return st.IQMode ? st.IQSelectUpper : st.HiSideLoActive;
}

std::optional<IfEdges> ifFilterEdges(const ReceiverState& st, const FilterTables& tables, int64_t C,
                                     int64_t Hi, int64_t Lo) {
    const int32_t ifMode = st.IFFilterMode;
    // The limits match the table's 3 by 9 size.
    if (ifMode < 0 || ifMode > 2 || st.DemodMode < 0 || st.DemodMode > 8)
        runtime::raise(runtime::err::kSubscriptOutOfRange, "frmMain.MakeFilters");
    const IfFilterRow& row =
        tables.IfFilterTable[static_cast<size_t>(ifMode)][static_cast<size_t>(st.DemodMode)];
    const int64_t rHi = row.Hi, rLo = row.Lo;
    const bool upper = sidebandSenseUpper(st);
    switch (st.DemodMode) {
    case DemodMode::AM:
    case DemodMode::BC:
    case DemodMode::SAM:
    case DemodMode::AM1:
        // AM-type modes put the row's Hi above C and Lo below. In Track both sides use the audio
        // Hi; for example C 12000 and Hi 5000 give 17000 and 7000.
        if (ifMode == IFFilterMode::Man) return IfEdges{C + rHi, C - rLo};
        return IfEdges{C + Hi, C - Hi};
    case DemodMode::USB:
        if (ifMode == IFFilterMode::Man) return upper ? IfEdges{C + rHi, C + rLo} : IfEdges{C - rLo, C - rHi};
        if (ifMode == IFFilterMode::Track) return upper ? IfEdges{C + Hi, C + Lo} : IfEdges{C - Lo, C - Hi};
        // A sideband in Off returns none, so setIfEdges leaves the bank's edges untouched.
        return std::nullopt;
    case DemodMode::LSB:
        if (ifMode == IFFilterMode::Man) return upper ? IfEdges{C - rLo, C - rHi} : IfEdges{C + rHi, C + rLo};
        if (ifMode == IFFilterMode::Track) return upper ? IfEdges{C - Lo, C - Hi} : IfEdges{C + Hi, C + Lo};
        return std::nullopt;
    case DemodMode::FM:
        // FM always uses a fixed ±10 kHz pass band, whatever the mode or the edges.
        return IfEdges{C + 10000, C - 10000};
    default:
        return IfEdges{C + Hi, C - Hi};
    }
}

// coeffs_ is sized once for a block of coefficients and reused by each rebuild.
FilterSetup::FilterSetup(ReceiverState& state, Nerix::FilterBank& bank, FilterTables& tables,
                         FilterCurveSink* curve)
    : state_(state), bank_(bank), tables_(tables), curve_(curve), coeffs_(Nerix::kBlockPoints, 0.0f) {}

namespace {
// The rebuild was stopped under a block; not a failure of a design.
struct HeldBelow {};
} // namespace

// Pumps the message loop while a block runs. After 8 pumps with DspBusy still set, it marks the
// filters dirty and throws, because the block is held below this call on the same thread.
void FilterSetup::waitForChain() {
    for (int n = 0; state_.DspBusy; ++n) {
        if (n == kHeldBelowPumps) {
            state_.FiltersDirty = true;
            throw HeldBelow{};
        }
        runtime::DoEvents();
    }
}

// Waiting on both sides keeps a design from starting, and the next step from following, while
// DspBusy is set.
void FilterSetup::design(clsFFTFilter& f) {
    waitForChain();
    f.MakeFilter();
    waitForChain();
}

void FilterSetup::setIfEdges(int64_t C, int64_t Hi, int64_t Lo) {
    const std::optional<IfEdges> e = ifFilterEdges(state_, tables_, C, Hi, Lo);
    // None leaves the IF filter's edges as the previous rebuild set them.
    if (!e) return;
    bank_.IfFilter.FHigh = runtime::checkedNarrow<int32_t>(e->high);
    bank_.IfFilter.FLow = runtime::checkedNarrow<int32_t>(e->low);
}

void FilterSetup::designCorrectionPair() {
    Nerix::FilterBank& b = bank_;
    b.IqCorrectionFilterI.QPhase = false;
    b.IqCorrectionFilterI.FHigh = 23999;
    b.IqCorrectionFilterI.FLow = 0;
    design(b.IqCorrectionFilterI);

    b.HilbertFilter1.QPhase = !b.IqCorrectionFilterI.QPhase;
    b.HilbertFilter1.FHigh = b.IqCorrectionFilterI.FHigh;
    b.HilbertFilter1.FLow = b.IqCorrectionFilterI.FLow;
    design(b.HilbertFilter1);
}

void FilterSetup::designAmPair(int64_t C) {
    Nerix::FilterBank& b = bank_;
    const int32_t mode = state_.DemodMode;
    const clsFFTFilter& ifF = b.IfFilter;
    clsFFTFilter& amI = b.IQAMFilterI;
    amI.QPhase = false;
    // AM uses the IF edges as they stand and SAM a fixed 10 to 14 kHz. AM1 uses the IF edges
    // relative to C; for example 17000 and 7000 with C 12000 give 5000 and -5000. Other modes keep
    // the previous edges.
    if (mode == DemodMode::AM) {
        amI.FHigh = ifF.FHigh;
        amI.FLow = ifF.FLow;
    } else if (mode == DemodMode::SAM) {
        amI.FHigh = 14000;
        amI.FLow = 10000;
    } else if (mode == DemodMode::AM1) {
        amI.FHigh = runtime::checkedNarrow<int32_t>(ifF.FHigh - C);
        amI.FLow =
            runtime::checkedNarrow<int32_t>(ifF.FLow - C); // a negative edge is raised to 0 by the design
    }
    design(amI);

    // The Q filter is a quadrature design except in AM1, where both are in phase.
    b.IQAMFilterQ.QPhase = mode != DemodMode::AM1;
    b.IQAMFilterQ.FHigh = amI.FHigh;
    b.IQAMFilterQ.FLow = amI.FLow;
    design(b.IQAMFilterQ);
}

void FilterSetup::designAudioFilters(int64_t Hi, int64_t Lo) {
    Nerix::FilterBank& b = bank_;
    // The demodulator's AF filter and the noise-reduction post filter share the audio edges.
    for (clsFFTFilter* f : {&b.DemodAfFilter, &b.NrPostFilter}) {
        f->FHigh = static_cast<int32_t>(Hi);
        f->FLow = static_cast<int32_t>(Lo);
        design(*f);
    }

    b.SsbFilterI.FHigh = static_cast<int32_t>(Hi);
    b.SsbFilterI.FLow = static_cast<int32_t>(Lo);
    b.SsbFilterI.QPhase = false;
    design(b.SsbFilterI);

    b.SsbFilterQ.FHigh = b.SsbFilterI.FHigh;
    b.SsbFilterQ.FLow = b.SsbFilterI.FLow;
    b.SsbFilterQ.QPhase = !b.SsbFilterI.QPhase;
    // The Q design is done by hand here, with a message-loop pass between the waits.
    waitForChain();
    b.SsbFilterQ.MakeFilter();
    runtime::DoEvents();
    waitForChain();
}

bool FilterSetup::MakeFilters() {
    // A rebuild already running counts as done, so a nested call does not mark the filters dirty.
    if (busy_) return true;
    const ScopedFlag busy(busy_);
    try {
        // The edges as they stand when the rebuild begins, summed in 64 bits: knob values near the 32-bit
        // limits end the rebuild with Overflow.
        const int64_t C = state_.MixerCentre, Hi = state_.FilterHi, Lo = state_.FilterLo;
        setIfEdges(C, Hi, Lo);
        design(bank_.IfFilter);
        designCorrectionPair();
        designAmPair(C);
        designAudioFilters(Hi, Lo);
        // The IF filter's coefficients are read only after every design, so the display shows the
        // pass band just built.
        bank_.IfFilter.GetFilterCoeffs_T_S(coeffs_);
        if (curve_) curve_->LoadFilterCoeffs_T_S(coeffs_.data(), static_cast<int32_t>(coeffs_.size()));
    } catch (const HeldBelow&) {
        // A held block is not a failure: FiltersDirty is already set, and false tells the caller
        // to try again on the next tick.
        return false;
    } catch (const std::exception&) {
        // The rebuild ends at the failing design; the remaining filters keep what they had.
    }
    return true;
}

void FilterSetup::SelectMode(int32_t index) {
    // Only the modes from AM to AM1 are accepted; anything else raises as the mode buttons' index
    // would.
    if (index < DemodMode::AM || index > DemodMode::AM1)
        runtime::raise(runtime::err::kSubscriptOutOfRange, "frmMain.optMode_Click");
    ReceiverState& st = state_;
    Nerix::FilterBank& b = bank_;
    st.DemodMode = index;
    const bool drm = index == DemodMode::DRM;
    const bool sideband = index == DemodMode::USB || index == DemodMode::LSB;
    // DRM turns off the AF filter and the correction pair; only the sidebands run the SSB pair.
    b.DemodAfFilter.Active = !drm;
    b.IqCorrectionFilterI.Active = !drm;
    b.HilbertFilter1.Active = !drm;
    b.SsbFilterI.Active = sideband;
    b.SsbFilterQ.Active = sideband;
    // The quadrature filter of the pair stays a normalised quadrature design in every mode.
    b.HilbertFilter1.QPhase = true;
    b.HilbertFilter1.NormaliseGain = true;
    // The new mode's designs are left to the next housekeeping rebuild.
    st.FiltersDirty = true;
}

} // namespace frontpanel
