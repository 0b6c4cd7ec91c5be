// The display panel's core as the main window composes it, Qt-free: the real analyser, the front panel's
// knob table and apply routines, a shell that records the window's hover routines, and a real VFO tuning an
// AD9850 on the simulated parallel port; the view (the pictures and the frequency labels) is the caller's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "display/AnalyserAdapters.h"
#include "display/DisplayStartUp.h"
#include "display/ScopePanelCore.h"
#include "frontpanel/tests/PanelRig.h"
#include "platform/ui/testing/RecordingPicture.h"
#include "radio/clsAD9850.h"
#include "radio/clsDDSParallelIF.h"
#include "radio/testing/PinBench.h"
#include "radio/testing/PinDecoders.h"
#include "radio/testing/Wirings.h"

namespace scopetest {

// The main window's hover routines as the panel reaches them, recorded; like the window's own they
// clear ActiveKnob when they unmark.
struct Shell final : frontpanel::ShellHighlight {
    explicit Shell(ReceiverState& s) : state(s) {}
    void HighlightValueLabel(int16_t& Index) override {
        if (Index < 0) Index = state.ActiveKnob;
        calls.push_back("Highlight " + std::to_string(Index));
        state.ActiveKnob = Index;
    }
    void UnhighlightValueLabel() override { UnhighlightValueLabel(state.ActiveKnob); }
    void UnhighlightValueLabel(int16_t Index) override {
        calls.push_back("Unhighlight " + std::to_string(Index));
        state.ActiveKnob = 0;
    }
    void DarkenControls() override {
        calls.push_back("Darken");
        state.ActiveKnob = 0;
    }
    void FocusFrame(frontpanel::KnobFrame) override { calls.push_back("FocusFrame"); }
    void UnFocusFrames() override { calls.push_back("UnFocusFrames"); }
    void focusSink() override {}

    ReceiverState& state;
    std::vector<std::string> calls;
};

// The pictures record what is drawn; a frequency label keeps its caption, place and visibility, and is as
// wide as kCharWidth a character of its caption.
struct RecordingScopeView final : display::ScopePanelView {
    static constexpr double kCharWidth = 6, kHeight = 12;
    struct Label {
        std::string caption;
        double left = 0, top = 0;
        bool visible = false;
    };

    ui::Picture& displayPicture(int16_t index) override { return pictures[at(index)]; }
    void setFreqLabelCaption(int16_t index, const std::string& caption) override {
        labels[at(index)].caption = caption;
    }
    double FreqLabelWidth(int16_t index) const override {
        return kCharWidth * static_cast<double>(labels[at(index)].caption.size());
    }
    double FreqLabelHeight(int16_t) const override { return kHeight; }
    void moveFreqLabel(int16_t index, double left, double top, double, double) override {
        labels[at(index)].left = left;
        labels[at(index)].top = top;
    }
    void setFreqLabelVisible(int16_t index, bool on) override { labels[at(index)].visible = on; }

    static size_t at(int16_t index) { return index == 0 ? 0 : 1; }
    ui::testing::RecordingPicture pictures[2] = {{512, 180}, {512, 180}};
    Label labels[2];
};

// The core over the given view, which the caller declares after the rig so that it goes first.
struct ScopePanelRig {
    explicit ScopePanelRig(display::ScopePanelView& view)
        : scope({dsp.state, [this]() -> clsSpectrumAnalyser& { return analyser; }, front.ctlArray,
                 front.routines, shell, vfo, view}) {
        line.Initialise();
        osc.setClkIn(100'000'000);
        osc.setIFHandler(&line);
        osc.Initialise();
        vfoObject.setOscType(&osc);
        vfoObject.setRXMinFreq(0);
        vfoObject.setRxMaxFreq(30'000'000);
        vfoObject.setTunedFrequency(71'000'000);
    }

    // The start-up's order: the analyser switch, the knob table, the analyser on the panel's pictures
    // with the stored mode shown, then the restored state.
    void startUpFromTheTable() {
        display::startup::ShowAnalyserActive(scope);
        front.knobs.FillKnobTable();
        startUp();
    }
    void startUp() {
        display::startup::InitialiseSpectrumAnalyser(scope,
                                                     [this](const char* step) { trace.push_back(step); });
        display::startup::ShowRestoredScopeState(scope);
    }
    ReceiverState& state() { return dsp.state; }
    ScrollLabel& knob(int16_t k) { return front.ctlArray[static_cast<size_t>(k)]; }
    // The frequency the AD9850 was last sent, from its pins.
    double sentHertz() const {
        const auto latches =
            pins::decodeAd985x(pins::threeWireSamples(bench.trace, pins::wiring::parallel()));
        if (latches.empty()) return -1;
        return latches.back().tuningWord * 100e6 / 4294967296.0;
    }
    size_t tunings() const {
        return pins::decodeAd985x(pins::threeWireSamples(bench.trace, pins::wiring::parallel())).size();
    }

    DspLibraries dsp;
    profile::MemorySettingsStore store;
    pins::PinBench bench;
    clsDDSParallelIF line{bench.store, bench.timing, bench.lpt};
    clsAD9850 osc{bench.store};
    clsVFO vfoObject{store};
    frontpanel::CurrentVfo vfo{[this] { return &vfoObject; }};
    frontpanel::FilterTables tables = frontpanel::DefaultFilterTables();
    Shell shell{dsp.state};
    paneltest::FakeDial dial;
    paneltest::RecordingView readout;
    ui::testing::ScriptedDialogService dialogs;
    clsSpectrumAnalyser analyser{store, dsp.state, dsp.wrappers};
    display::AnalyserKnobSettings analyserKnobs{analyser};
    frontpanel::FrontPanelCore front{{dsp.state, dsp.wrappers, tables, vfo, dial, shell, readout, dialogs,
                                      paneltest::kTuningSteps, nullptr, &analyserKnobs}};
    display::ScopePanelCore scope;
    std::vector<std::string> trace;
};

} // namespace scopetest
