// The main window's start-up as its trace log shows it: the text of every step, without the common prefix
// "frmMain:frmMain:Form_Load", in the order the start-up writes them whatever its steps do. The window's own
// steps are written out here, apart from the start-up's code; the front panel's steps log the lists of
// frontpanel/StartUpTraces.h, taken from there. For the receiver's, the window's and the program's tests.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "frontpanel/StartUpTraces.h"

namespace mainwindowtest {

inline const std::vector<std::string>& expectedStartUpTrace() {
    static constexpr const char* kBeforeKnobs[] = {
        ":Start",
        ":Resizing",
        ":Restoring SDR Colour Settings from Registry",
        ":Creating SpectrumAnalyser Object",
        ":Making frmMain Visible",
        ":Setting Colour Scheme",
        ":Creating Wavfile Object",
        ":Positioning Presets",
    };
    static constexpr const char* kBands[] = {
        ":Initialising cboBandSelect", ":Initialising optSubBand",
        ":Initialising optPreset",     ":New NerixDX8",
        ":Load frmDX8Events",          ":New clsFFTReal",
        ":Initialising FFTReal",       " : Initialising Interface Objects",
    };
    static constexpr const char* kAnalyser[] = {
        ":Initialising SpectrumAnalyser",
    };
    static constexpr const char* kRestore[] = {
        ":Restoring SDR Settings",
        ":Initialising SoundCard Object",
        ":Set OutputLevel Attenuator to PublicVars.OutputAttenuation",
        ":Select Band in use last time",
        ":Set the last tuned frequency for Spectrum Analyser",
        ":Call modWheelMouse.init",
        ":Set up default values in the AGC delayline",
    };
    static constexpr const char* kEnd[] = {
        ":Initialise WavFile Object", ":Call tmrPerfStats_Timer",
        ":Enable Power Butons",       ":Enable TmrTune",
        ":Enable TmrVFOUpdate",       ":Enable TmrClock",
        ":Enable TmrSubBands",        ":Initialise the Tuning Step Selector Drop Down List",
        ":Call DarkenControls",       ":End",
    };
    static const std::vector<std::string> trace = [] {
        std::vector<std::string> t;
        for (const std::span<const char* const> part :
             {std::span<const char* const>(kBeforeKnobs),
              std::span<const char* const>(frontpanel::kKnobTableTraces),
              std::span<const char* const>(kBands),
              std::span<const char* const>(frontpanel::kAgcSliderTraces),
              std::span<const char* const>(kAnalyser),
              std::span<const char* const>(frontpanel::kDefaultTableTraces),
              std::span<const char* const>(kRestore),
              std::span<const char* const>(frontpanel::kPassBandTraces), std::span<const char* const>(kEnd)})
            t.insert(t.end(), part.begin(), part.end());
        return t;
    }();
    return trace;
}

} // namespace mainwindowtest
