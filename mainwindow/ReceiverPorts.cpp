// The receiver's ports, over its cores and the window's view.
#include "mainwindow/ReceiverPorts.h"

#include <span>

#include "dsp/BlockLength.h"
#include "dsp/DisplayTap.h"
#include "frame/modIniFiles.h"
#include "frontpanel/ScrollLabel.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Hooks.h"
#include "radio/clsVFO.h"

namespace mainwindow {

// Hands both channels to the analyser as spans of Nerix::kBlockPoints samples each, so both
// pointers must address a whole block; analyser() raises when the load has not made the analyser.
void Receiver::Neighbours::Spectrum::LoadSamples_S(const float* c1, const float* c2) {
    r_.analyser().LoadSamples_S(std::span<const float>(c1, Nerix::kBlockPoints),
                                std::span<const float>(c2, Nerix::kBlockPoints));
}

// Same as the float version, for 16-bit samples: each pointer must cover a full block.
void Receiver::Neighbours::Spectrum::LoadSamples_INT16(const int16_t* c1, const int16_t* c2) {
    r_.analyser().LoadSamples_INT16(std::span<const int16_t>(c1, Nerix::kBlockPoints),
                                    std::span<const int16_t>(c2, Nerix::kBlockPoints));
}

void Receiver::Ports::ApplyLayout() {
    // Reruns the layout button's handler with the stored display mode, so the layout is chosen by
    // the same path a click takes.
    r_.optDisplaySize_Click(static_cast<int16_t>(runtime::CInt(r_.Context.State.DisplayMode)));
}

void Receiver::Ports::SetBfoRange(int32_t min, int32_t max) {
    ScrollLabel& bfo = frontpanel::knobAt(r_.Front.ctlArray, lblBFOIndex);
    bfo.Max = static_cast<float>(max);
    bfo.Min = static_cast<float>(min);
}

void Receiver::Ports::SetPriorityClass(int32_t c) {
    // A zero return counts as a refusal and is only logged; without a priority object nothing
    // happens.
    if (priority_ && priority_->SetPriorityClass(c) == 0)
        runtime::AddLog("frmMain.SetPriorityClass: class " + std::to_string(c) + " refused by the system");
}

void Receiver::Ports::StopTimers() {
    // Each timer is stopped on its own guard, so one failure leaves the rest and the sub-band
    // tracking to be stopped.
    for (const WindowTimer t :
         {WindowTimer::Clock, WindowTimer::PerfStats, WindowTimer::Tune, WindowTimer::VfoUpdate})
        runtime::resumeNext([&] { r_.views_.Window.stopTimer(t); });
    runtime::resumeNext([&] { r_.views_.Window.stopSubBandTracking(); });
}

bool Receiver::Ports::SaveBandPlan(int32_t i, BandSaveFailure& failure) {
    // at() throws for an index outside the band list; the file name is filled in before the save,
    // so the caller can report it even when the save fails.
    MainBandRec& band = r_.Context.MainBands.at(static_cast<size_t>(i));
    failure.File = band.FilePath;
    return r_.Context.BandPlan.SaveBandPlan(band, &failure.Reason);
}

void Receiver::Ports::SaveLineSettings() {
    // oscillator() raises itself when the VFO or its oscillator is absent; this raises too when
    // the oscillator has no line handler.
    LineInterface* line = r_.oscillator().IFHandler();
    if (!line) runtime::raise(runtime::err::kObjectNotSet, "Vfo.OscType.IFHandler");
    line->SaveSettings();
}

void Receiver::Ports::ClosePort(int32_t line) {
    if (!r_.Context.Radio) return;
    const modSetupRX::RadioObjects r = r_.Context.Radio();
    // The line number indexes this table: 0 is the parallel line, 1 the serial line, up to 5 for
    // the FT232 line.
    LineInterface* const lines[] = {r.ParallelLine, r.SerialLine, r.NullLine,
                                    r.Drb30Line,    r.Us232cLine, r.Ft232Line};
    LineInterface* l = lines[static_cast<size_t>(line)];
    if (!l) runtime::raise(runtime::err::kObjectNotSet, "LineInterface");
    l->ClosePort();
}

void Receiver::Ports::ProfileSaveItem(const std::string& section, const std::string& key,
                                      const std::string& value) {
    // Dream's settings go to its own file in the program folder, not to the main settings.
    modIniFiles::ProfileSaveItem(section, key, value, r_.Context.ProgramFolder + "/Dream.ini");
}

void Receiver::Ports::Sleep(int32_t ms) {
    // The timing is set up on the first sleep only; later calls reuse it.
    if (!timingReady_) {
        timing_.InitTiming();
        timingReady_ = true;
    }
    // Milliseconds become microseconds: 20 ms asks for a delay of 20000.
    timing_.DelayMicroseconds(static_cast<float>(ms) * 1000.0f);
}

const BlockStatistics* Receiver::Ports::Statistics() {
    if (!r_.Path) return nullptr;
    const Nerix::BlockDrivers& d = r_.Path->Drivers();
    // The statistics live in a member refreshed on each call, so the returned pointer stays valid
    // only until the next call.
    stats_ = {d.InputPeakRing, d.OutputPeakRing, d.BlockTimeRing};
    return &stats_;
}

void Receiver::Ports::ShowModelControls(bool iq, bool tuneLo, bool sam) {
    frontpanel::ReceiverSwitches& s = r_.Front.switches;
    runtime::resumeNext([&] { s.chkIQSelectUpper.setVisible(iq); });
    runtime::resumeNext([&] { s.chkTuneLo.setVisible(tuneLo); });
    // A hidden Tune LO switch is also cleared, so it cannot stay on where the model does not show
    // it.
    if (!tuneLo) runtime::resumeNext([&] { s.chkTuneLo.setValue(0); });
    runtime::resumeNext([&] { r_.Front.modes.optMode[6].setVisible(sam); });
}

void Receiver::Ports::StepDial(int32_t delta) {
    frontpanel::DialPosition& dial = r_.views_.Dial;
    // Moves the dial relative to where it stands now.
    dial.setValue(dial.Value() + delta);
}

int16_t Receiver::Ports::SelectedRFInput() {
    ui::PanelOptionGroup& group = r_.Front.switches.optRFInSel;
    for (int16_t i = 0; i < group.Count(); ++i)
        if (group.Value(i)) return i;
    // The index of the first set option; -1 when none is set.
    return -1;
}

// The views the I/Q blocks show around a fixed LO: the capture and the IF before its filter.
void Receiver::Ports::KeepIqViewOnLo() {
    const ReceiverState& st = r_.Context.State;
    clsSpectrumAnalyser& a = r_.analyser();
    if (st.VFOControl || !st.IQMode) return;
    if (st.ScopeSource != ScopeSource::IFIn && st.ScopeSource != ScopeSource::PreDemod) return;
    // As the I/Q blocks show these points: an I/Q view that runs upward. Before the first block (Off since
    // the start, or switched Off before the sound card delivered one) no block has told the display so.
    const uint64_t shown = a.frameKey();
    a.setIQMode(true);
    a.ReverseSpectrum = false;
    if (const std::optional<double> centre = Nerix::fixedLoCentre(&r_.pathTuning_))
        a.FOffset = runtime::CLng(*centre - (a.FEnd - a.FStart) / 2.0);
    // Never On, no block or frozen redraw draws the view again.
    if (a.frameKey() != shown) a.RedrawWhenSeen();
}

void Receiver::Ports::FollowReadout() {
    // Before the load's analyser set-up there is nothing to redraw.
    if (!r_.displaySetUp_) return;
    KeepIqViewOnLo();
    clsSpectrumAnalyser& a = r_.analyser();
    a.RedrawWhenSeen();
    a.DrawUnseenFrame();
}

// The RIT knob and its caption, for the models whose VFO control sets VFOControl.
void Receiver::Ports::EnableRit(bool enabled) {
    // The RIT knob sits at the BFO label's index in the knob array.
    frontpanel::knobAt(r_.Front.ctlArray, lblBFOIndex).Disabled = !enabled;
    r_.views_.Readout.setRitEnabled(enabled);
}

} // namespace mainwindow
