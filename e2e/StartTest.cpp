// The program's start as a user sees it: the caption of the saved receiver, the trace of its start-up, and
// a spectrum shown before the first "On": centred on the readout, or on a fixed LO with the marker there.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "e2e/EndToEnd.h"
#include "e2e/Gestures.h"
#include "e2e/WindowReading.h"
#include "e2e/harness/TestBand.h"
#include "mainwindow/testing/StartUpTrace.h"

namespace e2e {
namespace {

using Start = EndToEnd;

// The trace lines of one source, in the order written, without the source's prefix.
std::vector<std::string> tracedBy(const std::vector<std::string>& trace, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : trace)
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

TEST_F(Start, ShowsTheSavedReceiversCaptionAndTracesItsStartUpInOrder) {
    sandbox_.writeSettings(softRockSettings(true));
    auto program = start();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
    const auto trace = sandbox_.trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().rfind("NerixSDR Log File Started at Date=", 0), 0u);
    EXPECT_EQ(tracedBy(trace, "frmSupervisor.Initialise"), (std::vector<std::string>{
                                                               " : Start",
                                                               " : Initialising Objects",
                                                               " : Nerix.INIT",
                                                               " : PublicVars.SDRColourSchemes.Defaults",
                                                               ":Initialising BandPlans",
                                                               ":Processing Amateur.bpl",
                                                               ":Processing Broadcast.bpl",
                                                               ":Initialising Digital Filter Objects",
                                                               ":Creating Profiler Object",
                                                               ":Initialising Tuning Step Array",
                                                               ":End",
                                                               " :Initialisation Completed",
                                                           }));
    EXPECT_EQ(tracedBy(trace, "frmMain:frmMain:Form_Load"), mainwindowtest::expectedStartUpTrace());
    // The receiver is set up inside the load's interface step.
    const auto at = [&](const std::string& line) {
        return std::find(trace.begin(), trace.end(), line) - trace.begin();
    };
    EXPECT_LT(at("frmMain:frmMain:Form_Load : Initialising Interface Objects"),
              at("modSetupRx.InitialiseRX:End"));
    EXPECT_LT(at("modSetupRx.InitialiseRX:End"), at("frmMain:frmMain:Form_Load:Initialising sldAGCAttack"));
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

// The first start, without settings: model 0 (a DDS whose own frequency is 10 MHz) on the first band
// plan, whose first sub-band tunes it to 1 840 000 Hz. The spectrum, shown before the power was ever on,
// is centred on the readout: its frequency labels and grid come to be those of a start whose saved tuning
// was the readout's frequency already (the frame drawn at the load's start is then the same as after its
// band selection), pixel for pixel. Neither run shows its trace window, which could lie over the spectrum.
TEST_F(Start, TheFirstStartsSpectrumIsCentredOnTheReadout) {
    const std::string caption = "NerixSDR - Sat Schneider DRT1";
    const ui::PixelRect r = spectrumPlace();
    // Drawn once its green grid is there (a frame before the first On has no tuning marker to look for).
    const auto drawn = [&](const Picture& p) {
        int grid = 0;
        for (int y = r.Y; y < r.Y + r.Height; ++y)
            for (int x = r.X; x < r.X + r.Width; ++x) {
                const uint32_t c = p.at(x, y);
                grid += ((c >> 16) & 0xff) <= 0x20 && ((c >> 8) & 0xff) >= 0x60 && (c & 0xff) <= 0x20 ? 1 : 0;
            }
        return readoutOf(p) == readoutText(1'840'000) && grid >= r.Width;
    };
    // The run's window in the layout that shows the spectrum, once its spectrum is drawn.
    const auto full = [&](Program& program, const Sandbox& sandbox) -> std::optional<WindowOnScreen> {
        main_ = waitForWindow(program, caption, sandbox);
        if (!main_) return std::nullopt;
        return chooseLayout(screen(), caption, *main_, mainwindow::design::kLayoutFull);
    };
    std::vector<uint32_t> tuned;
    {
        Sandbox reference;
        reference.writeSettings("[RXModel.Sat Schneider DRT1]\r\nTunedFrequency=18400000\r\n");
        Program program(reference, {});
        const auto w = full(program, reference);
        ASSERT_TRUE(w) << "the layout that shows the spectrum was not taken";
        const Picture p = photographWhen(*w, "start-tuned-spectrum", drawn);
        ASSERT_TRUE(drawn(p)) << "the start tuned to the readout's frequency shows no spectrum";
        for (int y = r.Y; y < r.Y + r.Height; ++y)
            for (int x = r.X; x < r.X + r.Width; ++x)
                tuned.push_back(p.at(x, y));
    }
    Program program(sandbox_, {});
    const auto w = full(program, sandbox_);
    ASSERT_TRUE(w) << "the layout that shows the spectrum was not taken";
    int differing = -1;
    const auto likeTuned = [&](const Picture& p) {
        differing = 0;
        size_t i = 0;
        for (int y = r.Y; y < r.Y + r.Height; ++y)
            for (int x = r.X; x < r.X + r.Width; ++x)
                differing += p.at(x, y) != tuned[i++] ? 1 : 0;
        return differing == 0;
    };
    const Picture first = photographWhen(*w, "start-first-spectrum", likeTuned);
    EXPECT_EQ(readoutOf(first), readoutText(1'840'000));
    EXPECT_TRUE(likeTuned(first)) << "the first start's spectrum is not centred on the readout: " << differing
                                  << " pixels differ";
}

// The Soft Rock 40 started on a sub-band 15 kHz below its LO, never switched on: the view of its input
// stays on the LO (48 kHz of I/Q around it), and the tuning marker stands where the readout's frequency
// lies on it.
TEST_F(Start, AFixedLoModelsSpectrumStartsOnItsLo) {
    constexpr int64_t kSubBandHz = 7'040'000;
    sandbox_.addBandPlan(kTestBandFile, testBandPlan(kSubBandHz, Sideband::Lsb, kSubBandHz, Sideband::Lsb));
    sandbox_.writeSettings(testBandSettings(false));
    auto program = start();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
    const double expected = columnOnLoView(kSubBandHz, kSoftRockLoHz);
    // The view moves onto the LO at the tuning timer's tick after the load.
    std::optional<int> marker;
    for (const auto bound = std::chrono::steady_clock::now() + kBound;
         std::chrono::steady_clock::now() < bound && !(marker && std::abs(*marker - expected) <= 2);)
        marker = markerColumn(settledPicture(*main_));
    const Picture shown = photograph(*main_, "start-fixed-lo-spectrum");
    EXPECT_EQ(readoutOf(shown), readoutText(kSubBandHz));
    ASSERT_TRUE(marker) << "no tuning marker on the spectrum";
    EXPECT_NEAR(*marker, expected, 2) << "the spectrum is not on the LO with the marker at the readout";
}

} // namespace
} // namespace e2e
