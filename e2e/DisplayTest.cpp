// The display as a user meets it: the phase view draws the station at every point of the chain it taps,
// the S-meter goes dark with the power, the frequency under the pointer goes with the pointer, and the
// spectrum's five-digit frequency labels stand apart.
#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "display/ScopePanelDesign.h"
#include "e2e/EndToEnd.h"
#include "e2e/Gestures.h"
#include "e2e/WindowReading.h"
#include "e2e/harness/TestBand.h"
#include "mainwindow/MainWindowDesign.h"

namespace e2e {
namespace {

namespace design = mainwindow::design;
namespace dd = display::design;

constexpr bool kElektorPanel = false; // neither Soft Rock has one
constexpr int64_t kSubBandHz = 7'040'000;
constexpr int64_t kPresetHz = 7'050'000;
constexpr int64_t kAudioHz = 1000;
constexpr int64_t kStationHz = stationHz(kPresetHz, Sideband::Usb, kAudioHz);

// Model 14, the Soft Rock 30: its spectrum lies above 10 MHz, so its frequency labels have five digits.
const std::string kSoftRock30Caption = "NerixSDR - Soft Rock 30-10.125MHz";

// The colours the display draws in (0xRRGGBB): the phase view's trace and the S-meter's lit ticks.
constexpr uint32_t kTraceColour = 0x00FF00;
constexpr uint32_t kTickColour = 0x00FF00;
// The meter's ticks: the meter stands at (7920, 60) twips, its ticks 30 twips in, 270 high.
constexpr ui::DesignRect kMeterTicks{7950, 90, 3600, 270};

// The frequency labels' colour as drawn, anti-aliased: cyan, unlike the green traces and grid, the yellow
// marker and the blue decibel labels.
bool isLabelInk(uint32_t p) {
    const int r = static_cast<int>(p >> 16 & 0xff), g = static_cast<int>(p >> 8 & 0xff),
              b = static_cast<int>(p & 0xff);
    return r < 40 && g > 90 && std::abs(g - b) < 30;
}

size_t pixelsIn(const Picture& window, const ui::PixelRect& r, const std::function<bool(uint32_t)>& is) {
    size_t n = 0;
    for (int y = std::max(r.Y, 0); y < std::min(r.Y + r.Height, window.height); ++y)
        for (int x = std::max(r.X, 0); x < std::min(r.X + r.Width, window.width); ++x)
            n += is(window.at(x, y)) ? 1 : 0;
    return n;
}

class Display : public EndToEnd {
protected:
    ui::DesignPath scopeControl(const ui::DesignRect& r) const {
        return ui::DesignPath(design::stackedPanels(kElektorPanel).picScopeContainer)
            .then(dd::picScopeCtls)
            .then(r);
    }
    void click(const ui::DesignPath& control) { clickControl(screen(), *main_, control); }
    // The test band's preset plays the station as 1000 Hz.
    std::unique_ptr<Program> startOnTheStation(std::unique_ptr<ToneSource>& station) {
        sandbox_.addBandPlan(kTestBandFile,
                             testBandPlan(kSubBandHz, Sideband::Lsb, kPresetHz, Sideband::Usb));
        sandbox_.writeSettings(testBandSettings());
        auto program = start();
        if (!main_) return program;
        EXPECT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
        station = std::make_unique<ToneSource>(servers_->folder(), toneOffsetHz(kStationHz));
        EXPECT_TRUE(clickPreset(screen(), *main_, sandbox_, design::presetButton(0, kElektorPanel)));
        EXPECT_TRUE(waitForTone(servers_->folder(), kAudioHz)) << "the preset does not play the station";
        return program;
    }
};

TEST_F(Display, ThePhaseViewDrawsTheStationAtEveryPointItTaps) {
    std::unique_ptr<ToneSource> station;
    auto program = startOnTheStation(station);
    ASSERT_TRUE(main_);
    click(scopeControl(dd::frScopeMode).then(dd::chkScopeMode(2)));
    const char* names[] = {"display-phase-if-in", "display-phase-pre-demod", "display-phase-post-demod",
                           "display-phase-af-out"};
    const auto traced = [&](const Picture& p) {
        return pixelsOf(p,
                        ui::DesignPath(design::stackedPanels(kElektorPanel).picScopeContainer)
                            .then(dd::picScopeArea)
                            .then(dd::picScope),
                        kTraceColour);
    };
    for (int source = 0; source < 4; ++source) {
        click(scopeControl(dd::optSpectrumSource(source)));
        // The new tap's first frame comes with the next block, which a loaded machine delivers late; the
        // frames after it each show the trace, none a bare graticule.
        EXPECT_GE(
            traced(photographWhen(*main_, names[source], [&](const Picture& p) { return traced(p) >= 40; })),
            40u)
            << names[source] << ": the phase view shows no trace";
        EXPECT_GE(traced(photograph(*main_, names[source])), 40u)
            << names[source] << ": the phase view shows no trace in the next frame";
    }
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

// With the frame-rate knob at one, the spectrum draws a frame at each block's turn: 23.4 a second at
// 48 kHz. Pictured from the X server as fast as it gives pictures, the trace area changes at least two
// thirds as often; merged block ends would halve it. The X server and the pictures' taker run at a desktop's
// nice, whatever the suite's.
TEST_F(Display, TheSpectrumDrawsAFrameAtEachBlocksTurn) {
    constexpr double kBlocksPerSecond = 48000.0 / 2048;
    std::unique_ptr<ToneSource> station;
    auto program = startOnTheStation(station);
    ASSERT_TRUE(main_);
    const ui::PixelRect r = spectrumPlace();
    const ScopedNice desktop({servers_->x().pid()}, 0);
    const Screen::ChangeRate rate = screen().changeRate(*main_, r.X, r.Y, r.Width, r.Height, 10s);
    EXPECT_GE(rate.changesPerSecond, kBlocksPerSecond * 2 / 3)
        << "frames a second, from " << rate.picturesPerSecond << " pictures a second";
}

TEST_F(Display, OffDarkensTheSMeter) {
    std::unique_ptr<ToneSource> station;
    auto program = startOnTheStation(station);
    ASSERT_TRUE(main_);
    const ui::PixelRect ticks = ui::DesignPath(kMeterTicks).pixels();
    const auto lit = [&](const Picture& p) {
        return pixelsIn(p, ticks, [](uint32_t c) { return c == kTickColour; });
    };
    EXPECT_GE(lit(photograph(*main_, "display-smeter-on")), 100u) << "the station does not light the meter";
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, design::kPowerOff));
    // The station goes on playing into the antenna: only the power decides.
    const Picture off = photographWhen(*main_, "display-smeter-off", picturesPowerOff);
    ASSERT_TRUE(picturesPowerOff(off));
    EXPECT_EQ(lit(off), 0u) << "the S-meter stays lit after Off";
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, design::kPowerOn));
    const auto bound = std::chrono::steady_clock::now() + kSettle;
    size_t again = 0;
    while ((again = lit(screen().capture(*main_))) < 100 && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(100ms);
    EXPECT_GE(again, 100u) << "On does not light the meter again";
}

TEST_F(Display, TheFrequencyUnderThePointerGoesWhenThePointerLeavesTheDisplay) {
    std::unique_ptr<ToneSource> station;
    auto program = startOnTheStation(station);
    ASSERT_TRUE(main_);
    // Over the upper part of the spectrum, clear of the frequency labels' row; the label stands right of
    // the pointer.
    const ui::PixelRect pic = spectrumPlace();
    const int x = pic.X + pic.Width / 3, y = pic.Y + pic.Height / 5;
    const ui::PixelRect label{x + 4, y - 4, 90, 20};
    screen().move(*main_, x, y);
    std::this_thread::sleep_for(200ms);
    screen().move(*main_, x + 2, y);
    EXPECT_GE(pixelsIn(photograph(*main_, "display-hover"), label, isLabelInk), 20u)
        << "no frequency beside the pointer";
    // Off the window, as a quick hand goes: no part of the window hears the pointer arrive, and the
    // frequency must not stay behind.
    screen().move(*main_, main_->width + 40, y);
    EXPECT_EQ(pixelsIn(photograph(*main_, "display-hover-left"), label, isLabelInk), 0u)
        << "the frequency stays after the pointer left the display";
}

TEST_F(Display, FiveDigitFrequencyLabelsStandApart) {
    sandbox_.writeSettings("[frmMain]\r\nSDRModelNo=14\r\nAutoStartSDR=True\r\nDisplayMode=3\r\n");
    auto program = start({"trace"}, kSoftRock30Caption);
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
    const Picture p = photograph(*main_, "display-five-digit-labels");
    const ui::PixelRect pic = spectrumPlace();
    // The labels' row: the rows across the picture with label ink.
    int top = -1, bottom = -1;
    for (int y = pic.Y; y < pic.Y + pic.Height; ++y)
        if (pixelsIn(p, {pic.X, y, pic.Width, 1}, isLabelInk) > 20) {
            if (top < 0) top = y;
            bottom = y;
        }
    ASSERT_GE(top, 0) << "no frequency labels";
    // The columns with ink, grouped where a gap is wider than the blank within a label ("10 125"): each
    // group is one label, all as wide as one another. Two labels run together make a group twice as
    // wide, and so do two with no more than a blank between them.
    constexpr int kBlankWithin = 6;
    std::vector<int> widths;
    int start = -1, last = -1;
    for (int x = pic.X; x < pic.X + pic.Width; ++x) {
        if (pixelsIn(p, {x, top, 1, bottom - top + 1}, isLabelInk) == 0) continue;
        if (start >= 0 && x - last > kBlankWithin) {
            widths.push_back(last - start + 1);
            start = -1;
        }
        if (start < 0) start = x;
        last = x;
    }
    if (start >= 0) widths.push_back(last - start + 1);
    ASSERT_GE(widths.size(), 8u) << "too few labels";
    std::vector<int> sorted = widths;
    std::sort(sorted.begin(), sorted.end());
    const int median = sorted[sorted.size() / 2];
    for (size_t k = 0; k < widths.size(); ++k) {
        EXPECT_LE(widths[k], median * 13 / 10) << "label group " << k << " runs into its neighbour";
        EXPECT_GE(widths[k], median * 7 / 10) << "label group " << k << " is cut";
    }
}

} // namespace
} // namespace e2e
