// Tuning the Soft Rock 40 as a user does, whose crystal holds the LO at 7 055 000 Hz while the signal
// path's oscillator tunes a quarter of the sampling rate around it: a sub-band at the LO, presets above,
// below and at it, the dial after wheel notches, the readout's keys on hover, a restart and a model
// change. After each path the readout shows where it was meant to go, the station there is heard in the
// mode shown and its other sideband is rejected, and the spectrum's tuning marker stands at the readout's
// frequency: beside the station drawn, and where a click on the spectrum tunes to what the readout shows.
// The readout and the marker are read from the picture's pixels. On a model whose own VFO control tunes
// its LO, the RIT and IF-shift knobs move what is heard.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/ConfigDesign.h"
#include "display/ScopePanelDesign.h"
#include "e2e/EndToEnd.h"
#include "e2e/Gestures.h"
#include "e2e/WindowReading.h"
#include "e2e/harness/TestBand.h"
#include "frontpanel/FrontPanelDesign.h"
#include "mainwindow/MainWindowDesign.h"

namespace e2e {
namespace {

namespace md = mainwindow::design;
namespace fd = frontpanel::design;
namespace cd = config::design;

constexpr bool kElektorPanel = false; // neither Soft Rock has one
constexpr int64_t kAudioHz = 1000;

// ---- The spectrum

// The I/Q spectrum spans the sampling rate across its picture.
double hzPerPixel() {
    return 48000.0 / spectrumPlace().Width;
}

// The column where channel 1's trace (green) rises highest between two columns of the picture.
std::optional<int> peakColumn(const Picture& window, int from, int to) {
    const ui::PixelRect r = spectrumPlace();
    from = std::max(from, r.X);
    to = std::min(to, r.X + r.Width - 1);
    for (int y = r.Y; y < r.Y + r.Height; ++y) {
        int sum = 0, n = 0;
        for (int x = from; x <= to; ++x) {
            const uint32_t p = window.at(x, y);
            if (((p >> 8) & 0xff) >= 0xC0 && ((p >> 16) & 0xff) < 0x80 && (p & 0xff) < 0x80) sum += x, ++n;
        }
        if (n > 0) return (sum + n / 2) / n;
    }
    return std::nullopt;
}

// ---- Sound

// Quiet enough that the chain, without its AGC, plays the wanted station unlimited.
constexpr double kToneAmplitude = 0.02;
constexpr double kRejectionDb = 40;
constexpr double kHeardDb = -60;

struct Heard {
    ToneReading tone;   // the strongest tone on "out"
    double audioDb = 0; // the level at the audio frequency of the station
};

// What "out" plays of a station at rfHz once it has settled: a second of output latency, then pieces
// until two in a row agree on the level at kAudioHz (or the bound has passed). Then, while the station
// still plays, whatever else is to be done.
Heard hear(const std::filesystem::path& folder, int64_t rfHz, const std::function<void()>& meanwhile = {}) {
    const ToneSource station(folder, toneOffsetHz(rfHz), kToneAmplitude);
    std::this_thread::sleep_for(1s);
    std::optional<double> last;
    const auto settled = [&](const Sound& s) {
        const double level = toneLevelDb(s.left, kAudioHz);
        const bool same = last && std::abs(*last - level) < 1.0;
        last = level;
        return same;
    };
    const Sound s = listenUntil(folder, "out", settled, kPiece, kSettle);
    if (meanwhile) meanwhile();
    return {measureTone(s.left), toneLevelDb(s.left, kAudioHz)};
}

// ---- The band plan's buttons

ui::DesignPath subBand40m() {
    return md::subBandButton(1, kElektorPanel);
}
ui::DesignPath preset(int j) {
    return md::presetButton(j, kElektorPanel);
}

// ---- One path's outcome

struct Outcome {
    std::string name;
    std::string readout, expected;
    std::optional<Heard> wanted, mirror;
    std::optional<int> marker, peak;
    std::string afterClick;
};

class Tuning : public EndToEnd {
protected:
    // Starts the program and waits for its start-up to end.
    std::unique_ptr<Program> startLoaded(const std::vector<std::string>& arguments = {"trace"},
                                         const std::string& caption = kSoftRockCaption) {
        auto program = start(arguments, caption);
        if (main_) {
            EXPECT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
        }
        return program;
    }
    void click(const ui::DesignPath& control, int button = 1) {
        clickControl(screen(), *main_, control, button);
    }
    bool clickPreset(int j) { return e2e::clickPreset(screen(), *main_, sandbox_, preset(j)); }
    bool clickSubBand40m() { return clickSubBand(screen(), *main_, sandbox_, subBand40m()); }
    // The window as it shows now.
    Picture look() {
        // The toolkit paints a moment after a change.
        std::this_thread::sleep_for(150ms);
        return screen().capture(*main_);
    }

    // The picture once the readout shows the text (a tuning shows at the next tick of the tuning timer),
    // or the last one after the bound.
    Picture lookFor(const std::string& readout) {
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        for (;;) {
            Picture p = look();
            if (readoutOf(p) == readout || std::chrono::steady_clock::now() > deadline) return p;
        }
    }

    // The checks of one path, ended at hz in the sideband: the readout; with the power on the station and
    // its other sideband; then the marker: beside the station drawn while it plays, and where a click on
    // the spectrum keeps the readout as it is. A click that tuned elsewhere is undone by the path's own
    // control, when it has one, so the next path starts where this one meant to end.
    Outcome check(const std::string& name, int64_t hz, Sideband sideband, bool powerOn = true,
                  const std::function<void()>& redo = {}) {
        Outcome o;
        o.name = name;
        o.expected = readoutText(hz);
        // The picture's file name: the check's words joined by dashes.
        std::string picture = "tuning-" + name;
        std::ranges::replace(picture, ' ', '-');
        std::optional<Picture> shown = lookFor(o.expected);
        o.readout = readoutOf(*shown);
        EXPECT_EQ(o.readout, o.expected) << name << ": the readout";

        // The display draws a tuning at its next frame, which comes late on a loaded machine, most of all
        // while Off: a click on the marker of the frame before would tune back to where it stood.
        const double markerAt = columnOnLoView(hz, kSoftRockLoHz);
        const auto markerAtReadout = [&](const Picture& p) {
            const std::optional<int> m = markerColumn(p);
            return m && std::abs(*m - markerAt) <= 2;
        };
        if (powerOn) {
            o.wanted = hear(servers_->folder(), stationHz(hz, sideband, kAudioHz),
                            [&] { shown = photographWhen(*main_, picture, markerAtReadout); });
            o.mirror = hear(servers_->folder(), stationHz(hz, sideband, -kAudioHz));
            EXPECT_NEAR(o.wanted->tone.hz, kAudioHz, kToneToleranceHz) << name << ": the station's tone";
            EXPECT_GT(o.wanted->audioDb, kHeardDb) << name << ": the station is not heard";
            EXPECT_GE(o.wanted->audioDb - o.mirror->audioDb, kRejectionDb)
                << name << ": the other sideband is not rejected";
        } else {
            shown = photographWhen(*main_, picture, markerAtReadout);
        }

        o.marker = markerColumn(*shown);
        EXPECT_TRUE(o.marker) << name << ": no tuning marker";
        if (!o.marker) return o;
        EXPECT_NEAR(*o.marker, markerAt, 2) << name << ": the marker is not at the readout's frequency";
        if (powerOn) {
            // The station lies a tone's width from the carrier, on its sideband's side; the axis rises to
            // the right.
            const double audio = kAudioHz / hzPerPixel();
            const int span = static_cast<int>(2 * audio);
            o.peak = peakColumn(*shown, *o.marker - span, *o.marker + span);
            const double expectedAt = *o.marker + (sideband == Sideband::Usb ? audio : -audio);
            EXPECT_TRUE(o.peak && std::abs(*o.peak - expectedAt) <= 300 / hzPerPixel())
                << name << ": the station is not drawn beside the marker";
        }
        // A click tunes to the frequency under the pointer in whole kilohertz.
        screen().click(*main_, *o.marker, spectrumPlace().centreY());
        o.afterClick = readoutOf(lookFor(o.expected));
        EXPECT_EQ(o.afterClick, o.expected) << name << ": a click on the marker tunes elsewhere";
        if (o.afterClick != o.expected && redo) redo();
        return o;
    }

    // One turn of the dial clockwise per event: the pointer pressed on the dial and moved round it in
    // steps a few of its positions wide, each of which the dial reports once. The readout after each, once
    // it shows what expected(event) says or the bound has passed.
    std::vector<std::string> turnDial(int events, const std::function<std::string(int)>& expected) {
        const ui::PixelRect dial =
            ui::DesignPath(md::frFreqCtl).then(fd::picTuneDial).then(fd::dialtuner).pixels();
        const double radius = dial.Width / 3.0;
        const auto at = [&](double degrees) {
            const double a = degrees * 3.14159265358979 / 180;
            return std::pair{static_cast<int>(std::lround(dial.centreX() + radius * std::sin(a))),
                             static_cast<int>(std::lround(dial.centreY() - radius * std::cos(a)))};
        };
        std::vector<std::string> readouts;
        auto [x, y] = at(0);
        screen().move(*main_, x, y);
        screen().buttonDown(1);
        for (int e = 1; e <= events; ++e) {
            std::tie(x, y) = at(20.0 * e);
            screen().move(*main_, x, y);
            readouts.push_back(readoutOf(lookFor(expected(e))));
        }
        screen().buttonUp(1);
        return readouts;
    }

    // A key held long enough for the tuning timer to serve it once, as a user's tap is.
    void tap(uint32_t keysym) {
        screen().keyDown(keysym);
        std::this_thread::sleep_for(300ms);
        screen().keyUp(keysym);
    }

    // A run that chooses the 40m sub-band and the preset above the LO, then switches Off and closes, so
    // the next start begins there.
    void runToThePresetAboveTheLoAndClose();

    void report(const std::vector<Outcome>& outcomes) {
        // The strongest tone heard, the station's level at 1 kHz and its mirror's (dB), and the marker's
        // column with the station's peak beside it.
        std::printf("%-24s %-10s %-10s %7s %7s %7s %7s %7s %-10s\n", "path", "readout", "expected", "tone Hz",
                    "wanted", "mirror", "marker", "peak", "clicked");
        for (const Outcome& o : outcomes) {
            const auto text = [](const std::optional<Heard>& h, auto of) {
                return h ? std::to_string(static_cast<int>(std::lround(of(*h)))) : std::string("-");
            };
            const auto db = [](const Heard& h) { return h.audioDb; };
            std::printf("%-24s %-10s %-10s %7s %7s %7s %7d %7d %-10s\n", o.name.c_str(), o.readout.c_str(),
                        o.expected.c_str(), text(o.wanted, [](const Heard& h) { return h.tone.hz; }).c_str(),
                        text(o.wanted, db).c_str(), text(o.mirror, db).c_str(), o.marker.value_or(-1),
                        o.peak.value_or(-1), o.afterClick.c_str());
        }
        std::fflush(stdout);
    }
};

// A band plan of two sub-bands: the first at the model's own tuning, the second at the LO in the lower
// sideband with presets above, below and at the LO. The AGC is off in every block, so levels compare.
constexpr int64_t kStartHz = 7'043'000;
constexpr int64_t kAboveHz = 7'074'000, kBelowHz = 7'050'000;
// The top of the I/Q range: the LO and half the sampling rate.
constexpr int64_t kTopHz = kSoftRockLoHz + 24'000;

std::string settingsBlock(int64_t hz, Sideband mode) {
    return "DemodMode=" + std::to_string(static_cast<int>(mode)) + "\r\nFreqCurrent=" + std::to_string(hz) +
           "\r\nLowSideLO=False\r\nTuneStep=1000\r\nMusicModeActive=False\r\nDynFilterActive=False\r\n"
           "IFFilterActive=False\r\nIFFilterMode=2\r\nIFFilterHi=4500\r\nIFFilterLo=50\r\nFilterMode=0\r\n"
           "FilterHi=-1\r\nFilterLo=-1\r\nAGCOn=False\r\nAGCMode=2\r\nAGCAttack=10\r\nAGCDecay=10\r\n"
           "NotchActive=False\r\nNotchMode=1\r\nNotchType=0\r\nNotchFilterCenter=1000\r\n"
           "NotchFilterWidth=100\r\nNotchMirror=False\r\nOutputAttenuation=0\r\n";
}

std::string presetBlock(int subBand, int index, int64_t hz, Sideband mode) {
    const std::string id = std::to_string(subBand) + "." + std::to_string(index);
    return "[Preset." + id + "]\r\nIndex=" + std::to_string(index) + "\r\nName=Testband.SubBand(" +
           std::to_string(subBand) + ").Preset(" + std::to_string(index) +
           ")\r\nCaption=" + std::to_string(hz / 1000) +
           "\r\nDescription=A preset\r\nActive=False\r\nWhen=2026-01-01 00:00:00\r\n" +
           settingsBlock(hz, mode);
}

std::string subBandBlock(int index, const std::string& caption, int64_t hz, Sideband mode) {
    return "[SubBand." + std::to_string(index) + "]\r\nIndex=" + std::to_string(index) +
           "\r\nName=Testband.SubBand(" + std::to_string(index) + ")\r\nCaption=" + caption +
           "\r\nDescription=" + caption +
           "\r\nNumPresets=12\r\nActivePreset=-1\r\nFreqMin=3000000\r\n"
           "FreqMax=7200000\r\n" +
           settingsBlock(hz, mode);
}

// The band plan, its first sub-band at startHz in the upper sideband.
std::string tuningBandPlan(int64_t startHz = kStartHz) {
    return "[MainBand]\r\nIndex=0\r\nName=Testband\r\nCaption=Test\r\nDescription=The test's own\r\n"
           "Active=False\r\nActiveSubBand=0\r\nNumSubBands=1\r\n" +
           subBandBlock(0, "Start", startHz, Sideband::Usb) +
           subBandBlock(1, "40m", kSoftRockLoHz, Sideband::Lsb) + presetBlock(1, 0, kAboveHz, Sideband::Usb) +
           presetBlock(1, 1, kBelowHz, Sideband::Lsb) + presetBlock(1, 2, kSoftRockLoHz, Sideband::Usb) +
           presetBlock(1, 3, kTopHz, Sideband::Lsb);
}

// The display's source points: "IF in", the capture, shows each station on both sides of the LO (each
// channel alone is real); "Pre Demod" the IF the chain receives, one side of it.
ui::DesignPath spectrumSource(int i) {
    return ui::DesignPath(md::stackedPanels(kElektorPanel).picScopeContainer)
        .then(display::design::picScopeCtls)
        .then(display::design::optSpectrumSource(i));
}

void Tuning::runToThePresetAboveTheLoAndClose() {
    auto program = startLoaded();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(clickSubBand40m());
    ASSERT_TRUE(clickPreset(0));
    lookFor(readoutText(kAboveHz));
    std::string why;
    ASSERT_TRUE(offAndClose(screen(), *main_, sandbox_, *program, &why)) << why;
}

ui::DesignPath ritKnob() {
    return ui::DesignPath(md::frFreqCtl).then(fd::lblBFO);
}
ui::DesignPath ifFilterFrame() {
    return ui::DesignPath(md::rowFrame(fd::RowFrame::frIFFilter));
}

TEST_F(Tuning, ASubBandAndPresetsBelowAtAndAboveTheLoAreHeardWhereTheReadoutSays) {
    sandbox_.addBandPlan(kTestBandFile, tuningBandPlan());
    sandbox_.writeSettings(testBandSettings());
    auto program = startLoaded();
    ASSERT_TRUE(main_);
    // On the LO a station's mirror on the capture's view would stand where the other sideband does.
    click(spectrumSource(1));
    struct Path {
        std::function<bool()> choose;
        std::string name;
        int64_t hz;
        Sideband sideband;
    };
    const Path paths[] = {
        {[&] { return clickSubBand40m(); }, "sub-band at the LO", kSoftRockLoHz, Sideband::Lsb},
        {[&] { return clickPreset(0); }, "preset above the LO", kAboveHz, Sideband::Usb},
        {[&] { return clickPreset(1); }, "preset below the LO", kBelowHz, Sideband::Lsb},
        {[&] { return clickPreset(2); }, "preset at the LO", kSoftRockLoHz, Sideband::Usb},
    };
    std::vector<Outcome> outcomes;
    for (const Path& p : paths) {
        EXPECT_TRUE(p.choose()) << p.name;
        outcomes.push_back(check(p.name, p.hz, p.sideband, true, [&] { EXPECT_TRUE(p.choose()) << p.name; }));
    }
    report(outcomes);
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

TEST_F(Tuning, TheDialAfterWheelNotchesAndAKeyOnHoverTuneByTheirStepsAndAreHeard) {
    sandbox_.addBandPlan(kTestBandFile, tuningBandPlan());
    sandbox_.writeSettings(testBandSettings());
    auto program = startLoaded();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(clickSubBand40m());
    ASSERT_TRUE(clickPreset(1));
    ASSERT_EQ(readoutOf(lookFor(readoutText(kBelowHz))), readoutText(kBelowHz));
    std::vector<Outcome> outcomes;

    // The kilohertz digit clicked twice: its step, locked and unlocked again. Two notches of the wheel over
    // it, then the dial: each of its events tunes by its own 100 Hz.
    const auto kiloHertz = md::readoutDigit(fd::kDigit1kHz);
    click(kiloHertz);
    click(kiloHertz);
    EXPECT_TRUE(wheelUntilHandled(screen(), *main_, sandbox_, kiloHertz, 2));
    const int64_t wheeled = kBelowHz + 2000;
    EXPECT_EQ(readoutOf(lookFor(readoutText(wheeled))), readoutText(wheeled)) << "two notches up";
    const auto afterTurn = [&](int e) { return readoutText(wheeled + 100 * int64_t{e}); };
    const std::vector<std::string> turned = turnDial(10, afterTurn);
    for (size_t e = 0; e < turned.size(); ++e)
        EXPECT_EQ(turned[e], afterTurn(static_cast<int>(e + 1))) << "dial event " << e + 1;
    outcomes.push_back(check("dial after the wheel", wheeled + 1000, Sideband::Lsb));

    // The pointer over the kilohertz digit, without a click, and one tap of Up.
    const ui::PixelRect digit = kiloHertz.pixels();
    screen().move(*main_, digit.centreX(), digit.centreY());
    tap(keysym::kUp);
    outcomes.push_back(check("key on hover", wheeled + 2000, Sideband::Lsb));

    // The RIT knob is the software oscillator's on this model: the wheel leaves it, and the station, alone.
    EXPECT_TRUE(wheelUntilHandled(screen(), *main_, sandbox_, ritKnob(), 5));
    outcomes.push_back(check("wheel over the RIT knob", wheeled + 2000, Sideband::Lsb));
    report(outcomes);
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

TEST_F(Tuning, APresetChosenWhileOffAfterARestartIsHeardWhereTheReadoutSays) {
    sandbox_.addBandPlan(kTestBandFile, tuningBandPlan());
    sandbox_.writeSettings(testBandSettings());
    std::vector<Outcome> outcomes;
    ASSERT_NO_FATAL_FAILURE(runToThePresetAboveTheLoAndClose());
    auto program = startLoaded();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, md::kPowerOff));
    ASSERT_TRUE(clickPreset(1));
    outcomes.push_back(
        check("preset while off", kBelowHz, Sideband::Lsb, false, [&] { EXPECT_TRUE(clickPreset(1)); }));
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, md::kPowerOn));
    outcomes.push_back(check("preset then on", kBelowHz, Sideband::Lsb));
    report(outcomes);
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

// The top of the I/Q range, where the marker stands at the spectrum's right edge, past its last column:
// chosen while Off after a restart, then On, no picture shows the readout's new frequency beside the
// marker of the frequency before, and the station there is heard.
TEST_F(Tuning, APresetAtTheTopOfTheRangeChosenWhileOffNeverShowsTheMarkerOfTheReadoutBefore) {
    sandbox_.addBandPlan(kTestBandFile, tuningBandPlan());
    sandbox_.writeSettings(testBandSettings());
    ASSERT_NO_FATAL_FAILURE(runToThePresetAboveTheLoAndClose());
    auto program = startLoaded();
    ASSERT_TRUE(main_);
    const std::string before = readoutText(kAboveHz), top = readoutText(kTopHz);
    ASSERT_EQ(readoutOf(lookFor(before)), before);
    const double topColumn = columnOnLoView(kTopHz, kSoftRockLoHz);
    // Pictures taken one after another for a while; the first that shows the new readout beside a marker
    // elsewhere than its own is kept.
    int seen = 0, shownTop = 0;
    std::optional<Picture> wrong;
    std::string what;
    const auto watch = [&](std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            Picture p = screen().capture(*main_);
            const std::string readout = readoutOf(p);
            const std::optional<int> m = markerColumn(p);
            ++seen;
            if (readout != top) continue;
            ++shownTop;
            if (m && std::abs(*m - topColumn) > 2 && !wrong) {
                what = "the readout " + readout + " beside the marker at column " + std::to_string(*m);
                wrong = std::move(p);
            }
        }
    };
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, md::kPowerOff));
    // Watched from the click on, while its handlers run; On once they have returned.
    const HandlersEnd presetHandled(sandbox_, kPresetEnds);
    click(preset(3));
    watch(3s);
    ASSERT_TRUE(presetHandled.waited());
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, md::kPowerOn));
    watch(3s);
    const Heard heard =
        hear(servers_->folder(), stationHz(kTopHz, Sideband::Lsb, kAudioHz), [&] { watch(2s); });
    std::printf("%d pictures, %d with the readout %s; the marker of %s stood at column %.1f\n", seen,
                shownTop, top.c_str(), before.c_str(), columnOnLoView(kAboveHz, kSoftRockLoHz));
    EXPECT_GT(shownTop, 0) << "the readout never showed " << top;
    if (wrong) {
        wrong->savePng((screenshotFolder() / "tuning-marker-of-the-readout-before.png").string());
        ADD_FAILURE() << what << " (tuning-marker-of-the-readout-before.png)";
    }
    photograph(*main_, "tuning-top-of-the-range");
    EXPECT_NEAR(heard.tone.hz, kAudioHz, kToneToleranceHz) << "the station's tone";
    EXPECT_GT(heard.audioDb, kHeardDb) << "the station is not heard";
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

TEST_F(Tuning, AModelChosenWhileOffIsHeardWhereTheReadoutSaysOnceOn) {
    // The Soft Rock 80 tuned in its own band first; the Soft Rock 40, the list's next model, starts at its
    // own frequency, in the sideband the band left.
    constexpr int64_t kSoftRock80Hz = 3'510'000;
    sandbox_.addBandPlan(kTestBandFile, tuningBandPlan(kSoftRock80Hz));
    sandbox_.writeSettings("[frmMain]\r\nSDRModelNo=12\r\nAutoStartSDR=True\r\nDisplayMode=3\r\n"
                           "CurrentMainBandIndex=" +
                           std::to_string(kTestBandIndex) + "\r\n");
    auto program = startLoaded({"trace"}, "NerixSDR - Soft Rock 80-3.527MHz");
    ASSERT_TRUE(main_);
    lookFor(readoutText(kSoftRock80Hz));
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, md::kPowerOff));

    click(md::configButton(kElektorPanel));
    const std::string configCaption = "NerixSDR - Configuration";
    const auto config = screen().waitFor(configCaption, kBound);
    ASSERT_TRUE(config);
    screen().click(*config, cd::firstTab().pixels().centreX(), cd::firstTab().pixels().centreY());
    const ui::PixelRect list = cd::modelList().pixels();
    screen().click(*config, list.centreX(), list.centreY());
    screen().key(keysym::kDown);
    screen().key(keysym::kReturn);
    // OK once the dialog has taken the choice; again, as a user would, when a busy dialog missed the click.
    for (int i = 0; i < 3 && screen().find(configCaption); ++i) {
        screen().click(*config, cd::okButton().pixels().centreX(), cd::okButton().pixels().centreY());
        screen().waitGone(configCaption, 10s);
    }
    ASSERT_TRUE(screen().waitGone(configCaption, kBound));
    main_ = screen().waitFor(kSoftRockCaption, kBound);
    ASSERT_TRUE(main_) << "the main window never named the Soft Rock 40";

    std::vector<Outcome> outcomes;
    outcomes.push_back(check("model changed while off", kStartHz, Sideband::Usb, false));
    ASSERT_TRUE(clickPower(screen(), *main_, sandbox_, md::kPowerOn));
    outcomes.push_back(check("model then on", kStartHz, Sideband::Usb));
    report(outcomes);
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

TEST_F(Tuning, TheRitAndIfShiftKnobsMoveWhatAModelWithItsOwnVfoControlHears) {
    // The I/Q AD9850 model tunes its LO itself, 12 kHz above the tuned frequency: a station 1 kHz above
    // that lies 11 kHz below the LO, and the RIT knob is enabled.
    sandbox_.writeSettings("[frmMain]\r\nSDRModelNo=2\r\nAutoStartSDR=True\r\nDisplayMode=3\r\n");
    auto program = startLoaded({"trace"}, "NerixSDR - IQ,AD9850 DDS");
    ASSERT_TRUE(main_);
    ASSERT_TRUE(clickMode(screen(), *main_, sandbox_, fd::kModeUSB));
    click(md::agcSwitch()); // levels compare without the AGC
    click(ifFilterFrame().then(fd::chkIFFilter));
    // The tone and its level at 1 kHz once two pieces in a row agree and show what is expected: a loaded
    // machine handles a knob a while after it was turned.
    struct Pitch {
        ToneReading tone;
        double audioDb = 0;
    };
    const auto pitch = [&](const std::string& when, const std::function<bool(const Pitch&)>& expected) {
        const ToneSource station(servers_->folder(), 11'000, kToneAmplitude);
        std::optional<Pitch> last;
        const auto reading = [](const Sound& s) {
            return Pitch{measureTone(s.left), toneLevelDb(s.left, kAudioHz)};
        };
        const auto settled = [&](const Sound& s) {
            const Pitch now = reading(s);
            const bool same = last && std::abs(last->tone.hz - now.tone.hz) < 5 &&
                              std::abs(last->audioDb - now.audioDb) < 1.0 && expected(now);
            last = now;
            return same;
        };
        std::this_thread::sleep_for(1s);
        const Pitch r = reading(listenUntil(servers_->folder(), "out", settled, kPiece, kSettle));
        std::printf("%-28s %6.0f Hz %6.1f dB (1 kHz %6.1f dB)\n", when.c_str(), r.tone.hz, r.tone.levelDb,
                    r.audioDb);
        return r;
    };
    const auto at = [](double hz) {
        return [hz](const Pitch& p) { return std::abs(p.tone.hz - hz) <= kToneToleranceHz; };
    };

    EXPECT_NEAR(pitch("tuned", at(kAudioHz)).tone.hz, kAudioHz, kToneToleranceHz);
    // Five notches of 20 Hz: the receiver listens 100 Hz higher, so the station sounds 100 Hz lower.
    EXPECT_TRUE(wheelUntilHandled(screen(), *main_, sandbox_, ritKnob(), 5));
    photograph(*main_, "tuning-rit");
    EXPECT_NEAR(pitch("RIT five notches up", at(kAudioHz - 100)).tone.hz, kAudioHz - 100, kToneToleranceHz);
    click(ritKnob(), 3); // the right button resets it
    // The level in the pass band, heard after the clicks above, which the program handles in turn.
    const Pitch reset = pitch("RIT reset", at(kAudioHz));
    EXPECT_NEAR(reset.tone.hz, kAudioHz, kToneToleranceHz);
    const double inBand = reset.audioDb;

    // Sixty notches of 20 Hz move the IF filter's pass band 1200 Hz up, above the station; reset, it
    // takes the station in again.
    const ui::DesignPath ifShift = ifFilterFrame().then(fd::lblIFShift);
    EXPECT_TRUE(wheelUntilHandled(screen(), *main_, sandbox_, ifShift, 60));
    photograph(*main_, "tuning-if-shift");
    EXPECT_LE(
        pitch("IF shift sixty notches up", [&](const Pitch& p) { return p.audioDb <= inBand - 20; }).audioDb,
        inBand - 20);
    click(ifShift, 3);
    EXPECT_NEAR(
        pitch("IF shift reset", [&](const Pitch& p) { return std::abs(p.audioDb - inBand) <= 3; }).audioDb,
        inBand, 3);
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

} // namespace
} // namespace e2e
