// A restart keeps the receiver: the Soft Rock 40 chosen in the configuration dialog and tuned by a preset
// below its crystal's frequency comes back after a close with the same readout, the same side switch and
// the same station heard; a preset stored with Shift + right click names the frequency it holds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "config/ConfigDesign.h"
#include "e2e/EndToEnd.h"
#include "e2e/Gestures.h"
#include "e2e/WindowReading.h"
#include "e2e/harness/TestBand.h"
#include "mainwindow/MainWindowDesign.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
namespace md = mainwindow::design;
namespace cd = config::design;

constexpr bool kElektorPanel = false; // neither Soft Rock has one
// The band's own tuning, below the Soft Rock 80's crystal frequency (3 527 000 Hz), so that model starts
// on the lower side with "IQ Upper" unticked.
constexpr int64_t kSubBandHz = 3'510'000;
// Model 12, the list's entry above the Soft Rock 40.
const std::string kSoftRock80Caption = "NerixSDR - Soft Rock 80-3.527MHz";
const std::string kConfigCaption = "NerixSDR - Configuration";
// The preset's dial lies 12 kHz below the crystal's 7 055 000 Hz: the chain takes the lower side there.
constexpr int64_t kDialHz = 7'043'000;
constexpr int64_t kAudioHz = 1000;
constexpr int64_t kStationHz = stationHz(kDialHz, Sideband::Usb, kAudioHz);
static_assert(kDialHz < kSoftRockLoHz);

const std::string kModelSection = "RXModel.Soft Rock 40-7.055MHz";

// Which pixels of a part of the picture are lit (a channel at half its range or more): a readout's
// segments and a box's tick whatever their brightness, which follows the tuning step and the colours.
std::vector<bool> litIn(const Picture& window, const ui::PixelRect& r) {
    std::vector<bool> lit;
    for (int y = 0; y < r.Height; ++y)
        for (int x = 0; x < r.Width; ++x) {
            const uint32_t p = window.at(r.X + x, r.Y + y);
            lit.push_back(((p >> 16) & 0xff) >= 0x80 || ((p >> 8) & 0xff) >= 0x80 || (p & 0xff) >= 0x80);
        }
    return lit;
}

// How many pixels are lit in one and not in the other.
size_t differing(const std::vector<bool>& a, const std::vector<bool>& b) {
    size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}
// The readout draws the tuning step's digit brighter, which moves a few anti-aliased edge pixels across
// the threshold; a digit or a tick of its own changes hundreds.
constexpr size_t kEdgePixels = 40;

// Whether the AGC switch shows on: a ticked box's caption is drawn in 0xFFFF00 (blue, green, red), an
// unticked one's in 0xC0C000; the text's smoothing lightens the one and darkens the other.
bool agcShowsOn(const Picture& window) {
    const ui::PixelRect r = md::agcSwitch().pixels();
    int bright = 0;
    for (int y = r.Y; y < r.Y + r.Height; ++y)
        for (int x = r.X; x < r.X + r.Width; ++x) {
            const uint32_t p = window.at(x, y);
            const uint32_t red = p >> 16 & 0xff, green = p >> 8 & 0xff, blue = p & 0xff;
            bright += red < 0x40 && green >= 0xD0 && blue >= 0xD0 ? 1 : 0;
        }
    return bright >= 5;
}

std::string keyOf(const std::map<std::string, std::string>& keys, const std::string& key) {
    const auto k = keys.find(key);
    return k == keys.end() ? "(missing)" : k->second;
}

class Restart : public EndToEnd {
protected:
    // The readout's lit segments and the side switch's box (the square at its left) as the user sees
    // them now.
    struct Face {
        std::vector<bool> readout, side;
    };
    Face face(const std::string& name) {
        const Picture window = photograph(*main_, name);
        ui::PixelRect box = md::sideSwitch().pixels();
        box.Width = box.Height;
        return {litIn(window, ui::DesignPath(md::frFreqCtl).then(frontpanel::design::picFreqDisp).pixels()),
                litIn(window, box)};
    }
    void click(const ui::DesignPath& control, int button = 1) {
        clickControl(screen(), *main_, control, button);
    }
    bool clickPreset(int j, int button = 1) {
        return e2e::clickPreset(screen(), *main_, sandbox_, md::presetButton(j, kElektorPanel), button);
    }
    // Whether "out" comes to play the station: a bound well past the output's and the AGC's settling,
    // as a start on a loaded machine takes its time to bring the first blocks out.
    bool hearsTheStation() {
        const auto heard = [](const Sound& s) { return isTone(measureTone(s.left), kAudioHz); };
        return heard(listenUntil(servers_->folder(), "out", heard, kPiece, kStationBound));
    }
    static constexpr auto kStationBound = 60s;
};

TEST_F(Restart, TheReadoutTheSideAndTheStationHeardAreThoseTheUserLeft) {
    sandbox_.addBandPlan(kTestBandFile, testBandPlan(kSubBandHz, Sideband::Lsb, kDialHz, Sideband::Usb));
    sandbox_.writeSettings("[frmMain]\r\nSDRModelNo=12\r\nAutoStartSDR=True\r\nDisplayMode=3\r\n"
                           "CurrentMainBandIndex=" +
                           std::to_string(kTestBandIndex) + "\r\n");
    auto program = start({"trace"}, kSoftRock80Caption);
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));

    // The Soft Rock 40, the next entry of the model list, chosen and applied with OK.
    // The dialog, the model's change and the window's new caption each wait as long as the program
    // makes progress: on a loaded machine applying a model takes its time.
    std::string why;
    click(md::configButton(kElektorPanel));
    const auto config = program->waitForWindow(screen(), kConfigCaption, sandbox_, &why);
    ASSERT_TRUE(config) << why;
    screen().click(*config, cd::firstTab().pixels().centreX(), cd::firstTab().pixels().centreY());
    const ui::PixelRect list = cd::modelList().pixels();
    screen().click(*config, list.centreX(), list.centreY());
    screen().key(keysym::kDown);
    screen().key(keysym::kReturn);
    // A click that lands while the dialog still handles the list's choice is refused: as a user does,
    // OK is clicked again while the dialog stays.
    const ui::PixelRect ok = cd::okButton().pixels();
    for (int tries = 0; tries < 4 && screen().find(kConfigCaption); ++tries) {
        screen().click(*config, ok.centreX(), ok.centreY());
        if (screen().waitGone(kConfigCaption, 10s)) break;
    }
    ASSERT_TRUE(program->waitForWindowGone(screen(), kConfigCaption, sandbox_, &why)) << why;
    main_ = program->waitForWindow(screen(), kSoftRockCaption, sandbox_, &why);
    ASSERT_TRUE(main_) << "the main window never named the Soft Rock 40: " << why;

    Face before;
    {
        const ToneSource station(servers_->folder(), toneOffsetHz(kStationHz));
        ASSERT_TRUE(clickPreset(0));
        ASSERT_TRUE(hearsTheStation()) << "the preset does not play the station";
        // Shift + right click stores the receiver into the second preset, unused until now.
        screen().keyDown(keysym::kShiftL);
        EXPECT_TRUE(clickPreset(1, 3));
        screen().keyUp(keysym::kShiftL);
        EXPECT_TRUE(hearsTheStation()) << "the store changed what is heard";
        before = face("restart-before-close");
    }
    const auto closed = offAndClose(screen(), *main_, sandbox_, *program, &why);
    ASSERT_TRUE(closed) << "the program did not end after \"&Close\": " << why;
    const auto model = iniSection(sandbox_.settingsFile(), kModelSection);
    EXPECT_EQ(keyOf(model, "TunedFrequency"), std::to_string(kDialHz * 10));
    EXPECT_EQ(keyOf(model, "HiSideLo"), "True");
    const auto stored = iniSection(sandbox_.home() / kTestBandFile, "Preset.0.1");
    EXPECT_EQ(keyOf(stored, "FreqCurrent"), std::to_string(kDialHz));
    EXPECT_EQ(keyOf(stored, "Caption"), std::to_string(kDialHz / 1000));

    program.reset();
    fs::remove(sandbox_.traceFile()); // each run starts its own
    program = start();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
    {
        const ToneSource station(servers_->folder(), toneOffsetHz(kStationHz));
        EXPECT_TRUE(hearsTheStation()) << "the station is not heard after the restart";
        const Face after = face("restart-after-start");
        EXPECT_LE(differing(after.readout, before.readout), kEdgePixels) << "the readout changed";
        EXPECT_LE(differing(after.side, before.side), kEdgePixels) << "the side switch changed";
    }
    const auto again = offAndClose(screen(), *main_, sandbox_, *program, &why);
    ASSERT_TRUE(again) << "the program did not end after the second \"&Close\": " << why;
    EXPECT_EQ(keyOf(iniSection(sandbox_.settingsFile(), kModelSection), "TunedFrequency"),
              std::to_string(kDialHz * 10));
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

// The AGC as a preset keeps it: with the receiver on, a preset stored with Shift + right click while the
// AGC is switched off (in a store as a first start leaves it, so the active preset follows the receiver)
// recalls it off after another preset whose block holds it on, and again after a restart. Each step waits,
// within a bound, for the readout and the AGC switch it expects, as a user looks before the next click
// on a machine that handles a click late; what shows then is what counts.
TEST_F(Restart, APresetStoredWithTheAgcOffRecallsItOff) {
    constexpr int64_t kHz = 7'040'000, kOtherHz = kHz + 5'000;
    sandbox_.addBandPlan(kTestBandFile, testBandPlan(kHz, Sideband::Lsb, kOtherHz, Sideband::Usb));
    sandbox_.writeSettings(testBandSettings());
    std::string why;
    // Each step: the readout and whether the AGC shows on.
    using Seen = std::tuple<std::string, std::string, bool>;
    std::vector<Seen> seen, expected;
    const auto step = [&](const std::string& name, int64_t hz, bool on) {
        expected.emplace_back(name, readoutText(hz), on);
        const auto shows = [&](const Picture& p) {
            return readoutOf(p) == readoutText(hz) && agcShowsOn(p) == on;
        };
        for (const auto bound = std::chrono::steady_clock::now() + kBound;
             !shows(screen().capture(*main_)) && std::chrono::steady_clock::now() < bound;)
            std::this_thread::sleep_for(100ms);
        // A moment later, so that what only passed by does not count.
        std::this_thread::sleep_for(500ms);
        const Picture p = screen().capture(*main_);
        seen.emplace_back(name, readoutOf(p), agcShowsOn(p));
    };
    {
        auto program = start();
        ASSERT_TRUE(main_);
        ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
        step("sub-band", kHz, true);
        click(md::agcSwitch());
        step("switched-off", kHz, false);
        screen().keyDown(keysym::kShiftL);
        EXPECT_TRUE(clickPreset(1, 3));
        screen().keyUp(keysym::kShiftL);
        step("stored", kHz, false);
        EXPECT_TRUE(clickPreset(0));
        step("other-preset", kOtherHz, true);
        EXPECT_TRUE(clickPreset(1));
        step("recalled", kHz, false);
        photograph(*main_, "restart-agc-recalled");
        ASSERT_TRUE(offAndClose(screen(), *main_, sandbox_, *program, &why)) << why;
    }
    EXPECT_EQ(keyOf(iniSection(sandbox_.home() / kTestBandFile, "Preset.0.1"), "AGCOn"), "False");
    fs::remove(sandbox_.traceFile());
    auto program = start();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
    step("restarted", kHz, false); // on the preset in force at the close
    EXPECT_TRUE(clickPreset(1));
    step("recalled-after-a-restart", kHz, false);
    photograph(*main_, "restart-agc-recalled-after-a-restart");
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

} // namespace
} // namespace e2e
