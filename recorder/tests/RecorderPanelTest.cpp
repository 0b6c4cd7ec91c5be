// The recorder panel's logic over the real recorder on a temporary folder: the transport actions and their
// enable patterns, the track list, the disk timers, the queued end of playback and the faults the user is
// told of. The widgets are a recording fake; files are checked with sox.
#include "recorder/RecorderPanel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <unistd.h>

#include "frame/testing/ScopedGermanUser.h"
#include "platform/files/testing/FaultyFileSystem.h"
#include "platform/profile/SettingsStore.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"
#include "recorder/TrackList.h"
#include "recorder/clsWavFile.h"
#include "recorder/tests/FixedTuning.h"
#include "recorder/tests/WavBytes.h"

namespace {

namespace fs = std::filesystem;
using recorder::testing::le16;
using recorder::testing::le32;
using recorder::testing::soxInfo;
using namespace recorder;

// One sound block is kBlock samples, and four of them fill a recording or playback block of kHalf
// samples. At 16 bits, a written block adds 2 * kHalf bytes to the file, as the timer and
// disk-full tests check.
constexpr int32_t kBlock = 2048;
constexpr int32_t kHalf = 4 * kBlock;

// What the panel's widgets do beyond showing its controls: the track list's places, the timers and the
// error window.
struct FakeView final : RecorderPanelView {
    // Set by make() once the panel exists, so showRecordFileError can note whether the panel
    // counted itself busy while its error window waited.
    RecorderPanel* panel = nullptr;
    int32_t panelBack = 0;
    double panelW = 0, panelH = 0, panelL = 0, panelT = 0;
    // The header height of 285 is the base of the list's placement: the tests expect the list's
    // top at 0.7 * 285 = 199.5.
    double headerWidth = 0, headerHeight = 285, listTop = 0, listWidth = 0, listHeight = 0;
    std::map<RecorderTimer, int32_t> armed; // interval, 0 when disarmed
    // Counts every arming, including re-arming a timer that is already armed, since armTimer never
    // checks the old interval.
    int arms = 0;
    // waits holds the messages shown through showRecordFileError, the window an action stops on;
    // reports holds those passed to reportRecordFileError.
    std::vector<std::string> waits, reports;
    std::vector<bool> busyDuringWait;
    // Runs while the error window is up, so a test can make events such as the end of playback
    // arrive during the wait.
    std::function<void()> duringWait;

    void placeTrackPanel(int32_t b, double w, double h, double l, double t) override {
        panelBack = b, panelW = w, panelH = h, panelL = l, panelT = t;
    }
    // With the preset frame's width of 5200, the scale width is 5170, which the tests expect for
    // both the header and the list.
    double trackPanelScaleWidth() const override { return panelW - 30; }
    void placeTrackHeader(double w) override { headerWidth = w; }
    double trackHeaderTop() const override { return 0; }
    double trackHeaderHeight() const override { return headerHeight; }
    void placeTrackList(double t, double w, double h) override { listTop = t, listWidth = w, listHeight = h; }
    // Only the latest interval per timer is kept; a test reads armed[t] > 0 as "would fire on the
    // next loop".
    void armTimer(RecorderTimer t, int32_t ms) override {
        armed[t] = ms;
        ++arms;
    }
    void disarmTimer(RecorderTimer t) override { armed[t] = 0; }
    void showRecordFileError(const std::string& m) override {
        waits.push_back(m);
        // The busy flag is read before duringWait runs, so it shows the panel's state as the
        // window opened.
        busyDuringWait.push_back(panel->WavCtlsBusy());
        if (duringWait) duringWait();
    }
    void reportRecordFileError(const std::string& m) override { reports.push_back(m); }
};

struct FakePower final : PowerButton {
    std::vector<std::pair<int16_t, bool>> calls;
    std::function<void()> during; // the messages the power's actions pump
    // Each call is recorded before during runs, so a click made in during sees the call already
    // counted.
    void setPowerChoice(int16_t i, bool s) override {
        calls.emplace_back(i, s);
        if (during) during();
    }
};

struct FakeChoices final : RecordingChoices {
    // The rate starts at -2, so a selection of -1 (no matching choice) can be told from a
    // selection that never happened; colour 0 means untouched.
    int32_t rate = -2, colour = 0;
    void SelectRecordSampleRate(int32_t i) override { rate = i; }
    void setCaptionColour(int32_t c) override { colour = c; }
};

// The panel places its track list over exactly these numbers, and the tests compare against them.
struct FakePresets final : PresetFrame {
    int32_t BackColor() const override { return 0x404040; }
    double Left() const override { return 7000; }
    double Top() const override { return 600; }
    double Width() const override { return 5200; }
    double Height() const override { return 2400; }
};

// Answers the file dialogs from a queue, one answer per Open or Save; an empty queue answers
// nullopt, as a cancelled dialog would.
struct Dialogs final : FileDialogService {
    std::deque<std::optional<std::string>> answers;
    std::function<void()> during;
    int opens = 0, saves = 0;
    std::optional<std::string> next() {
        // during runs before the answer is taken, standing for the messages pumped while a dialog
        // is open; clicks made there meet a panel in the middle of an action.
        if (during) during();
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> ShowOpen(const FileDialogRequest&) override {
        ++opens;
        return next();
    }
    std::optional<std::string> ShowSave(const FileDialogRequest&) override {
        ++saves;
        return next();
    }
};

using Vfo = recorder::testing::FixedTuning;

// A fixed clock makes the dates in the logs and the name of a recovered recording the same on
// every run.
struct Clock final : RecorderClock {
    double Now() const override { return dateFromParts(2007, 7, 1, 12, 34, 56); }
};

// A WAV file written here from the format, with a frequency log of (kHz x 10000, seconds) tracks; the
// samples count their own position, so a seek shows where it landed.
struct Track {
    int32_t tenthsHz;
    double seconds;
};
// The log's start and end bytes count from 44, the size of the header written below. With 48000
// Hz, 16 bits and 1 s, a track is 48000 * 2 = 96000 bytes and its entry spans 44 to 96044. The
// next track starts where it ends. Each entry ends in a zero byte, and the log follows the data
// chunk.
void writeWav(const std::string& path, int32_t rate, int bits, const std::vector<Track>& tracks) {
    const int bytes = bits / 8;
    std::string log, data;
    int64_t offset = 44;
    for (const Track& t : tracks) {
        // Rounds to whole samples: at 3000 Hz, 0.4 s gives 1200 samples (2400 bytes) and 0.5 s
        // gives 1500.
        const int64_t n = int64_t(t.seconds * rate + 0.5) * bytes;
        char entry[128];
        std::snprintf(entry, sizeof entry, "F=%010d\4T=2007-07-01 12:34:56\4S=%010lld\4E=%010lld\4",
                      t.tenthsHz, (long long)offset, (long long)(offset + n));
        log += std::string(entry) + '\0';
        offset += n;
    }
    // One sample for every logged byte pair. A 16-bit sample holds its own index modulo 32768. An
    // 8-bit file gets the constant 0x80 throughout.
    for (int64_t i = 0; i < (offset - 44) / bytes; ++i)
        data += bytes == 2 ? le16(uint16_t(i & 0x7FFF)) : std::string(1, char(0x80));
    std::string wide;
    // Each log character is followed by a zero byte, widening the ASCII log to two bytes per
    // character.
    for (char c : log) {
        wide += c;
        wide += '\0';
    }
    std::ofstream out(path, std::ios::binary);
    // A PCM, one-channel fmt chunk of 16 bytes. The RIFF size is 36 plus the data, so the trailing
    // log lies outside the sizes the header declares.
    out << "RIFF" << le32(uint32_t(36 + data.size())) << "WAVEfmt " << le32(16) << le16(1) << le16(1)
        << le32(uint32_t(rate)) << le32(uint32_t(rate * bytes)) << le16(uint16_t(bytes))
        << le16(uint16_t(bits)) << "data" << le32(uint32_t(data.size())) << data << "Nerix" << wide;
}

class RecorderPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder, named by process and test, and the folder is emptied
        // first so leftovers from an earlier run can't change results.
        dir_ = fs::temp_directory_path() / ("nerix-panel-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        make();
    }
    void TearDown() override {
        wav_.reset(); // its close may still report to the panel
        panel_.reset();
        fs::remove_all(dir_);
    }

    // Can be called again within a test to stand for a restart. settings_, the folder and the
    // fakes survive it, and only the recorder and panel are rebuilt.
    void make() {
        wav_.reset();
        panel_.reset();
        // The recorder writes through faulty_, so tests can make creates, closes and writes fail
        // at chosen points.
        wav_ = std::make_unique<clsWavFile>(settings_, faulty_, dir_.string());
        wav_->setName("WavFile");
        // Both block sizes are four sound blocks, so feed(4) fills exactly one block.
        wav_->setRecBlockSizeInSamples(kHalf);
        wav_->setPlayBlockSizeInSamples(kHalf);
        RecorderPanel::Ports ports;
        ports.power = &power_;
        ports.choices = &choices_;
        ports.presets = &presets_;
        ports.recordingsFolder = [this] { return dir_.string(); };
        ports.currentDirectory = [] { return std::string("/home/op"); };
        // Fixes the grouping to commas, so sizes read "61,440" whatever the machine's locale.
        ports.separators = {".", ","};
        panel_ = std::make_unique<RecorderPanel>(*wav_, view_, ports);
        view_.panel = panel_.get();
        // Where the focus went, as the focus sink's and the buttons' widgets would be told.
        panel_->picWavCtlsOffFocus.Mirror = [this](ui::Aspect a) {
            if (a == ui::Aspect::Focus) ++focusMoves_;
        };
        for (int16_t i = 0; i < transport::kButtons; ++i)
            panel_->cmdWavCtls[std::size_t(i)].Mirror = [this, i](ui::Aspect a) {
                if (a == ui::Aspect::Focus) focusedButtons_.push_back(i);
            };
        // The panel is the recorder's listener, so these ports can only be set once the panel
        // exists; recorder events then reach the panel's handlers.
        WavFilePorts wp;
        wp.listener = panel_.get();
        wp.vfo = &vfo_;
        wp.dialogs = &dialogs_;
        wp.clock = &clock_;
        wav_->setPorts(wp);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void click(int16_t i) { panel_->cmdWavCtls_Click(i); }

    // The buttons' enabled pattern as they show it.
    EnablePattern enabled() const {
        EnablePattern p{};
        for (std::size_t i = 0; i < p.size(); ++i)
            p[i] = panel_->cmdWavCtls[i].Enabled();
        return p;
    }
    // The track list's rows, each with the log entry it plays.
    std::vector<std::pair<std::string, int32_t>> rows() const {
        std::vector<std::pair<std::string, int32_t>> r;
        // entryOfRow can differ from the row index when a track too short for a row is left out of
        // the list.
        for (int32_t i = 0; i < panel_->lstRecordingLogs.ListCount(); ++i)
            r.emplace_back(panel_->lstRecordingLogs.List(i), panel_->entryOfRow(i));
        return r;
    }
    int32_t selection() const { return panel_->lstRecordingLogs.ListIndex(); }
    int32_t face(int16_t i) const { return panel_->cmdWavCtls[std::size_t(i)].BackColor(); }

    // Sound blocks as the block drivers hand them over, the write timer firing between them.
    void feed(int blocks) {
        std::vector<int16_t> b(kBlock);
        for (int n = 0; n < blocks; ++n) {
            for (auto& s : b)
                s = int16_t(rng_());
            wav_->AddSamples(b, kBlock);
            if (view_.armed[RecorderTimer::Write] > 0) panel_->tmrRecorderWrite_Timer();
        }
    }

    // One sound block played; the read timer fires after it, the queued events when the loop runs.
    std::vector<int16_t> playBlock() {
        std::vector<int16_t> out(kBlock);
        wav_->GetNextSamples(out, int16_t(kBlock));
        // The read timer fires only if the block just played armed it; queued events stay queued
        // until a test drains them.
        if (view_.armed[RecorderTimer::Read] > 0) panel_->tmrPlaybackRead_Timer();
        return out;
    }

    fs::path dir_;
    files::PosixFileSystem real_;
    files::testing::FaultyFileSystem faulty_{real_};
    // An in-memory store that make() does not replace, so whatever the recorder stores for
    // recovery outlives a simulated restart.
    profile::MemorySettingsStore settings_;
    FakeView view_;
    FakePower power_;
    FakeChoices choices_;
    FakePresets presets_;
    Dialogs dialogs_;
    Vfo vfo_;
    Clock clock_;
    std::mt19937 rng_{7};
    std::unique_ptr<clsWavFile> wav_;
    std::unique_ptr<RecorderPanel> panel_;
    int focusMoves_ = 0;
    std::vector<int16_t> focusedButtons_;
};

using namespace patterns;

TEST_F(RecorderPanelTest, TheTransportActionsSetTheirPatternsThroughARecordingAndItsPlayback) {
    runtime::ScopedHooks hooks({});
    panel_->startUp();
    EXPECT_EQ(enabled(), kStartUp);

    click(transport::kRecord);
    EXPECT_EQ(enabled(), kRecording);
    EXPECT_EQ(wav_->TempFileName, path("~NerixWAV.TMP"));
    EXPECT_EQ(panel_->txtRecordFileName.Text(), "");
    EXPECT_EQ(choices_.colour, 0xC0C000);
    feed(15);
    vfo_.f = 70600000; // a retune makes the second track
    wav_->NewLogRecord(vfo_.f);
    feed(15);
    // 15 + 15 blocks of 2048 samples make 61440 samples, grouped by the comma separator.
    EXPECT_EQ(panel_->lblRecordSize.Caption(), "61,440");

    click(transport::kStop);
    EXPECT_EQ(enabled(), kStoppedRecording);
    // Stop sets power choice 0 off and then choice 1 on, in that order.
    EXPECT_EQ(power_.calls, (std::vector<std::pair<int16_t, bool>>{{0, false}, {1, true}}));
    // A stop leaves the temporary recording open, which is why the next Record resumes it.
    EXPECT_TRUE(wav_->IsRecording());

    click(transport::kRecord); // resumes the same recording
    EXPECT_EQ(enabled(), kRecording);
    EXPECT_EQ(wav_->PlayerMode(), 1);
    feed(4);

    click(transport::kPlay); // plays the open recording back
    EXPECT_EQ(enabled(), kRecording);
    EXPECT_EQ(wav_->PlayerMode(), 5);
    EXPECT_EQ(power_.calls.back(), (std::pair<int16_t, bool>{0, true}));

    click(transport::kPause);
    EXPECT_EQ(face(transport::kPause), kToggleActiveFace);
    EXPECT_EQ(enabled(), kRecording);

    // The answer has no extension, and the saved file is take1.wav.
    dialogs_.answers = {path("take1")};
    click(transport::kSave);
    EXPECT_EQ(enabled(), kLoaded);
    EXPECT_EQ(panel_->txtRecordFileName.Text(), "");
    EXPECT_EQ(panel_->lblRecordTime.Caption(), "");
    EXPECT_EQ(panel_->lblRecordSize.Caption(), "");
    // The saved file holds all 34 blocks: the 30 before the stop and the 4 after the resume.
    EXPECT_EQ(soxInfo(path("take1.wav"), "-s"), std::to_string(34 * kBlock));

    dialogs_.answers = {path("take1.wav")};
    click(transport::kLoad);
    EXPECT_EQ(enabled(), kLoaded);
    EXPECT_EQ(panel_->txtRecordFileName.Text(), "take1.wav");
    EXPECT_EQ(choices_.rate, 0);
    EXPECT_EQ(panel_->txtRecordingLogHeaders.Text(), kTrackHeader);
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[0].first.substr(0, 6), "  7050");
    EXPECT_EQ(rows()[1].first.substr(0, 6), "  7060");
    EXPECT_EQ(selection(), 0);
    // The track list covers the preset frame, its heading at the top and the list below it.
    EXPECT_TRUE(panel_->picRecorderTrackList.Visible());
    EXPECT_EQ(view_.panelBack, 0x404040);
    EXPECT_EQ(std::tuple(view_.panelL, view_.panelT, view_.panelW, view_.panelH),
              std::tuple(7000.0, 600.0, 5200.0, 2400.0));
    // 5200 less 30, from the view's scale width.
    EXPECT_EQ(view_.headerWidth, 5170);
    EXPECT_EQ(panel_->txtRecordingLogHeaders.ForeColor(), 0x00FFFF);
    // 0.7 * 285 = 199.5 for the top, and 2400 - 199.5 = 2200.5 for the height.
    EXPECT_DOUBLE_EQ(view_.listTop, 0.7 * 285);
    EXPECT_DOUBLE_EQ(view_.listHeight, 2400 - 0.7 * 285);
    EXPECT_EQ(view_.listWidth, 5170);

    click(transport::kPlay);
    EXPECT_EQ(enabled(), kPlayingFile);
    EXPECT_EQ(wav_->PlayerMode(), 2);

    // Next from the last row wraps to row 0, and Previous from row 0 wraps to the last row.
    click(transport::kNextTrack);
    EXPECT_EQ(selection(), 1);
    click(transport::kNextTrack);
    EXPECT_EQ(selection(), 0);
    click(transport::kPreviousTrack);
    EXPECT_EQ(selection(), 1);
    EXPECT_EQ(enabled(), kPlayingFile);

    click(transport::kLoop);
    EXPECT_TRUE(wav_->Looping);
    EXPECT_EQ(face(transport::kLoop), kToggleActiveFace);
    click(transport::kLoop);
    EXPECT_EQ(face(transport::kLoop), kButtonFace);

    click(transport::kClose);
    EXPECT_EQ(enabled(), kClosed);
    EXPECT_FALSE(panel_->picRecorderTrackList.Visible());
    EXPECT_EQ(choices_.colour, 0xFFFF00);
    EXPECT_EQ(panel_->txtRecordFileName.Text(), "");
    EXPECT_EQ(wav_->PlayerMode(), 0);

    // Every click moved the focus first.
    EXPECT_EQ(focusMoves_, 14);
    // No action is left marked busy after the last click.
    EXPECT_FALSE(panel_->WavCtlsBusy());
}

TEST_F(RecorderPanelTest, AFailedRecordOrCloseKeepsThePatternAndWaitsOnItsMessage) {
    runtime::ScopedHooks hooks({});
    panel_->startUp();
    faulty_.faults.createError = runtime::err::kPermissionDenied;
    click(transport::kRecord);
    // A record that fails to create its file leaves the start-up pattern unchanged.
    EXPECT_EQ(enabled(), kStartUp);
    ASSERT_EQ(view_.waits.size(), 1u);
    EXPECT_EQ(view_.waits[0], "Unable to Create Temporary File " + path("~NerixWAV.TMP") +
                                  "\r\n Another application may be using the file\r\n"
                                  "Close the file in the other application\r\nPermission denied");
    // The action was still busy while its error window waited, so clicks meanwhile are refused.
    EXPECT_EQ(view_.busyDuringWait, std::vector<bool>{true});
    EXPECT_FALSE(panel_->WavCtlsBusy());
    EXPECT_EQ(choices_.colour, 0); // untouched

    faulty_.faults.createError = 0;
    writeWav(path("a.wav"), 48000, 16, {{70500000, 1.0}});
    dialogs_.answers = {path("a.wav")};
    click(transport::kLoad);
    // The message names the recorder's file name, so it is set to a known path before the close
    // fails.
    wav_->setRecordFileName("/rec/a.wav");
    faulty_.faults.closeError = runtime::err::kDeviceIo;
    click(transport::kClose);
    ASSERT_EQ(view_.waits.size(), 2u);
    EXPECT_EQ(view_.waits[1], "Unable to Close /rec/a.wav\r\n Another application may be using the file\r\n"
                              "Close the file in the other application");
    EXPECT_EQ(enabled(), kLoaded);
    // The failed close moved the focus onto the Pause button, and that is the only button focus of
    // the test.
    EXPECT_EQ(focusedButtons_, std::vector<int16_t>{transport::kPause});
    EXPECT_FALSE(panel_->picRecorderTrackList.Visible()); // hidden before the close was tried
    EXPECT_EQ(panel_->txtRecordFileName.Text(), "a.wav");
}

TEST_F(RecorderPanelTest, AClickWhileADialogOrTheErrorWindowWaitsOnlyMovesTheFocus) {
    runtime::ScopedHooks hooks({});
    panel_->startUp();
    int focusBefore = 0;
    // Inside the Load dialog, five clicks arrive, two with indices outside the buttons; each moves
    // the focus and nothing else.
    dialogs_.during = [&] {
        focusBefore = focusMoves_;
        for (int16_t i : {transport::kRecord, transport::kPlay, transport::kStop, int16_t(10), int16_t(-1)})
            click(i);
    };
    click(transport::kLoad);
    EXPECT_EQ(focusMoves_, focusBefore + 5);
    EXPECT_FALSE(wav_->IsRecording());
    EXPECT_TRUE(power_.calls.empty());
    EXPECT_EQ(enabled(), kLoaded);

    // The end of a playback that arrives meanwhile is refused too, and stays refused.
    dialogs_.during = nullptr;
    faulty_.faults.createError = runtime::err::kPermissionDenied;
    // The end of playback is delivered while the failed record's error window waits; the power
    // choice is never touched.
    view_.duringWait = [&] { panel_->WavFile_PlayEnd(); };
    click(transport::kRecord);
    EXPECT_TRUE(power_.calls.empty());
    // Outside any action every index but 0 to 9 runs nothing.
    view_.duringWait = nullptr;
    click(10);
    click(-1);
    EXPECT_FALSE(panel_->WavCtlsBusy());
    EXPECT_EQ(enabled(), kLoaded);
}

// While an action pumps messages (the power's Off and On, the file dialogs) every button shows disabled,
// so a click then meets a disabled button rather than an enabled one that ignores it; the action's
// pattern shows once it has ended.
TEST_F(RecorderPanelTest, TheButtonsShowDisabledWhileAnActionRunsAndItsPatternAfter) {
    runtime::ScopedHooks hooks({});
    panel_->startUp();
    click(transport::kRecord);
    feed(4);
    std::vector<EnablePattern> meanwhile;
    // Records the pattern shown while the action pumps messages, then tries a Save that must be
    // refused.
    const auto clickSaveMeanwhile = [&] {
        meanwhile.push_back(enabled());
        click(transport::kSave);
    };
    power_.during = clickSaveMeanwhile;
    dialogs_.during = clickSaveMeanwhile;
    // The cases run in order, each from the state the last one left: the Load reads take.wav, the
    // file the Save case wrote.
    const struct Case {
        int16_t button;
        EnablePattern after;
    } cases[] = {{transport::kStop, kStoppedRecording},
                 {transport::kSave, kLoaded},
                 {transport::kLoad, kLoaded},
                 {transport::kPlay, kPlayingFile},
                 {transport::kStop, kStopped}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        meanwhile.clear();
        const int saves = dialogs_.saves;
        dialogs_.answers = {path("take")};
        if (c.button == transport::kLoad) dialogs_.answers = {path("take.wav")};
        click(c.button);
        // At least one pump must have happened, or the kNone check below would pass on nothing.
        ASSERT_FALSE(meanwhile.empty());
        for (const EnablePattern& shown : meanwhile)
            EXPECT_EQ(shown, kNone);
        EXPECT_EQ(enabled(), c.after);
        // Only the Save case's own dialog may count; a Save clicked meanwhile would add another.
        EXPECT_EQ(dialogs_.saves, saves + (c.button == transport::kSave)) << "a click meanwhile ran";
    }
}

TEST_F(RecorderPanelTest, CloseOfAnUnsavedRecordingAsksAndSavesOrDiscardsAsAnswered) {
    struct Case {
        int32_t answer;
        bool saved;
    };
    // Yes saves through the Save dialog to kept.wav; No discards the recording without opening the
    // dialog.
    for (const Case c : {Case{runtime::mb::kYes, true}, Case{runtime::mb::kNo, false}}) {
        std::vector<std::tuple<std::string, int32_t, std::string>> asked;
        // The message box hook records prompt, buttons and title, and answers with the case's
        // choice.
        runtime::ScopedHooks hooks({.msgBox = [&](const std::string& p, int32_t b, const std::string& t) {
            asked.emplace_back(p, b, t);
            return c.answer;
        }});
        click(transport::kRecord);
        feed(9);
        dialogs_.answers = {path("kept.wav")};
        click(transport::kClose);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0],
                  std::make_tuple(std::string("Current Recording Not Saved\r\nDo you want to Save it ?"),
                                  runtime::mb::kYesNo, std::string("NerixSDR")));
        EXPECT_EQ(fs::exists(path("kept.wav")), c.saved);
        EXPECT_EQ(dialogs_.saves, c.saved ? 1 : 0);
        // Either way the recording is decided: nothing marks it for recovery.
        EXPECT_EQ(settings_.GetSetting("NerixSDR", "WavFile", kUnsavedRecordingKey, "x"), "");
        EXPECT_EQ(enabled(), kClosed);
        // Removes the file and resets the dialog count so the next case starts from the same
        // state.
        fs::remove(path("kept.wav"));
        dialogs_.saves = 0;
    }
}

TEST(FormatHms, HoursMinutesAndWholeSecondsPastNinetyNineHours) {
    // Seconds are truncated, so 59.99 shows 59. The hours field widens past two digits: 360000 s
    // is 100 hours.
    const std::vector<std::pair<float, std::string>> cases = {
        {0, "00:00:00"},      {59.99f, "00:00:59"},  {164, "00:02:44"},
        {5400, "01:30:00"},   {36000, "10:00:00"},   {129600, "36:00:00"},
        {359999, "99:59:59"}, {360000, "100:00:00"}, {3600.0f * 1000, "1000:00:00"},
    };
    for (const auto& [s, text] : cases)
        EXPECT_EQ(FormatHms(s), text) << s;
}

TEST_F(RecorderPanelTest, TrackRowsShowTheLogWithDurationsInTheFilesOwnSampleWidth) {
    // 3000 Hz keeps the 164 s track small; the 0.4 s track gets no row, the 0.5 s one rounds up.
    writeWav(path("log.wav"), 3000, 16, {{70500000, 164}, {70510000, 0.4}, {-70520000, 0.5}});
    dialogs_.answers = {path("log.wav")};
    click(transport::kLoad);
    EXPECT_EQ(panel_->txtRecordingLogHeaders.Text(), " F(KHz)   Date      Time   Duration");
    ASSERT_EQ(rows().size(), 2u);
    // 164 s shows as 00:02:44.
    EXPECT_EQ(rows()[0], std::make_pair(std::string("  7050 2007-07-01 12:34:56 00:02:44"), 0));
    // The second row plays entry 2, because the 0.4 s entry has no row. The negative frequency
    // shows without its sign, and 0.5 s rounds up to one second.
    EXPECT_EQ(rows()[1], std::make_pair(std::string("  7052 2007-07-01 12:34:56 00:00:01"), 2));
    EXPECT_EQ(choices_.rate, 4);

    // An 8-bit file's three seconds are three seconds, not one and a half.
    writeWav(path("eight.wav"), 48000, 8, {{70500000, 3}});
    dialogs_.answers = {path("eight.wav")};
    click(transport::kLoad);
    ASSERT_EQ(rows().size(), 1u);
    // The duration column starts at character 27 of a row, after the frequency, date and time.
    EXPECT_EQ(rows()[0].first.substr(27), "00:00:03");

    // A rate no choice has selects none; a file without a log says so.
    writeWav(path("none.wav"), 44100, 16, {});
    dialogs_.answers = {path("none.wav")};
    click(transport::kLoad);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(panel_->txtRecordingLogHeaders.Text(), "No Track Information Found");
    EXPECT_EQ(choices_.rate, -1);
}

TEST_F(RecorderPanelTest, AShortMiddleTrackKeepsPicksAndPlaybackOnTheirOwnEntries) {
    writeWav(path("three.wav"), 48000, 16, {{70500000, 1}, {70600000, 0.2}, {70700000, 1}});
    dialogs_.answers = {path("three.wav")};
    click(transport::kLoad);
    // Three entries give two rows, because the 0.2 s middle entry is left out.
    ASSERT_EQ(panel_->lstRecordingLogs.ListCount(), 2);
    EXPECT_EQ(panel_->entryOfRow(1), 2);
    click(transport::kPlay);
    // One block plays before the pick, so the pick below must seek rather than just continue.
    playBlock();

    // The pick of the second row seeks to the third entry's first sample.
    const int32_t thirdStart = wav_->LogRecords()[2].Start;
    panel_->lstRecordingLogs.setListIndex(1); // the user's pick
    const std::vector<int16_t> played = playBlock();
    // Samples count their own position: entry 2's first byte, less the 44-byte header, halved for
    // 16 bits and masked, is the first sample played.
    EXPECT_EQ(played[0], int16_t(((thirdStart - 44) / 2) & 0x7FFF));

    // Following playback: a position inside the third entry selects its row; on the boundary shared by
    // the first two entries the earlier one's row is chosen, and no seek follows a selection so made.
    panel_->WavFile_DiskRead(wav_->LogRecords()[0].End);
    EXPECT_EQ(selection(), 0);
    panel_->WavFile_DiskRead(thirdStart + 100);
    EXPECT_EQ(selection(), 1);
    // A selection made by following playback leaves no lock behind, and the next block continues
    // where the last one ended.
    EXPECT_FALSE(panel_->TrackSelectLock());
    const std::vector<int16_t> next = playBlock();
    EXPECT_EQ(next[0], int16_t(played[0] + kBlock));
}

TEST_F(RecorderPanelTest, NextAndPreviousGoRoundAndDoNothingOnAnEmptyList) {
    click(transport::kNextTrack);
    click(transport::kPreviousTrack);
    // With no rows, Next and Previous leave the list with no selection.
    EXPECT_EQ(selection(), -1);
    writeWav(path("three.wav"), 48000, 16, {{70500000, 1}, {70600000, 1}, {70700000, 1}});
    dialogs_.answers = {path("three.wav")};
    click(transport::kLoad);
    // Starting on the last of three rows, Next wraps to 0 and Previous wraps back to 2.
    panel_->lstRecordingLogs.setListIndex(2);
    click(transport::kNextTrack);
    EXPECT_EQ(selection(), 0);
    click(transport::kPreviousTrack);
    EXPECT_EQ(selection(), 2);
}

// A panel made after the start took the number locale groups by the user's separators.
TEST_F(RecorderPanelTest, SizeLabelGroupsThousandsByTheUsersLocale) {
    struct Case {
        bool german;
        const char* size;
    };
    for (const Case c : {Case{false, "64,800,000"}, Case{true, "64.800.000"}}) {
        std::optional<NumberFormat::testing::ScopedGermanUser> user;
        // The case is skipped where the machine has no German locale to switch to.
        if (c.german && !user.emplace().active()) GTEST_SKIP() << "no German locale on this machine";
        RecorderPanel panel(*wav_, view_, {});
        wav_->setWavSamplingRate(12000);
        // 64,800,000 samples at 12000 Hz are 5400 s, which shows as 01:30:00.
        panel.WavFile_SamplesPlayed(0, 64800000);
        EXPECT_EQ(panel.lblRecordSize.Caption(), c.size);
        EXPECT_EQ(panel.lblRecordTime.Caption(), "01:30:00");
    }
}

TEST_F(RecorderPanelTest, EachDiskTimerRunsOnceAnArmingAndNeverNested) {
    click(transport::kRecord);
    std::vector<int16_t> b(kBlock, 1);
    // Four blocks fill one kHalf block, which arms the write timer at 2 ms.
    for (int i = 0; i < 4; ++i)
        wav_->AddSamples(b, kBlock);
    EXPECT_EQ(view_.armed[RecorderTimer::Write], 2);
    // Paused: the timer fires and disarms, nothing is written.
    click(transport::kPause);
    const auto sizeBefore = fs::file_size(path("~NerixWAV.TMP"));
    // While paused, the tick disarms the timer and writes nothing, so the file keeps its size.
    panel_->tmrRecorderWrite_Timer();
    EXPECT_EQ(view_.armed[RecorderTimer::Write], 0);
    EXPECT_EQ(fs::file_size(path("~NerixWAV.TMP")), sizeBefore);
    // The resume arms it again for the waiting half; a tick inside the write is refused.
    click(transport::kPause);
    EXPECT_EQ(view_.armed[RecorderTimer::Write], 2);
    int nested = 0;
    // Re-arms the timer and ticks it from inside the write; that nested tick must neither write
    // nor disarm.
    faulty_.faults.duringWrite = [&] {
        ++nested;
        view_.armed[RecorderTimer::Write] = 2;
        panel_->tmrRecorderWrite_Timer();
    };
    panel_->tmrRecorderWrite_Timer();
    EXPECT_GE(nested, 1);
    EXPECT_EQ(view_.armed[RecorderTimer::Write], 2); // the nested tick did not disarm it
    // One block written: kHalf 16-bit samples are 2 * kHalf bytes.
    EXPECT_EQ(fs::file_size(path("~NerixWAV.TMP")), sizeBefore + 2 * kHalf);
    faulty_.faults.duringWrite = nullptr;

    // A request for the next block from disk arms the read timer at 4 ms, and one tick disarms it.
    panel_->WavFile_ReadNextBlockFromDisk();
    EXPECT_EQ(view_.armed[RecorderTimer::Read], 4);
    panel_->tmrPlaybackRead_Timer();
    EXPECT_EQ(view_.armed[RecorderTimer::Read], 0);
    panel_->stopTimers();
}

TEST_F(RecorderPanelTest, TheEndOfPlaybackRunsAfterTheSoundBlockAndStopsOrLoops) {
    writeWav(path("short.wav"), 48000, 16, {{70500000, 0.5}});
    dialogs_.answers = {path("short.wav")};
    click(transport::kLoad);
    click(transport::kPlay);
    power_.calls.clear();
    int blocks = 0;
    // 0.5 s at 48000 Hz is 24000 samples, about twelve blocks; the cap of 100 only stops a
    // run-away loop.
    while (!wav_->PlayEnd && blocks < 100) {
        playBlock();
        ++blocks;
    }
    ASSERT_TRUE(wav_->PlayEnd);
    // Raised inside the block; nothing ran there.
    EXPECT_TRUE(power_.calls.empty());
    EXPECT_EQ(enabled(), kPlayingFile);
    // The end of playback was queued as a single event, and draining it runs the stop: power off
    // and on, the stopped pattern, no samples left.
    EXPECT_EQ(panel_->deferredEvents().drain(), 1u);
    EXPECT_EQ(power_.calls, (std::vector<std::pair<int16_t, bool>>{{0, false}, {1, true}}));
    EXPECT_EQ(enabled(), kStopped);
    EXPECT_EQ(wav_->NumSamples(), 0);

    // Looping: the next pass plays the file again from its first sample.
    click(transport::kLoop);
    click(transport::kPlay);
    while (!wav_->PlayEnd)
        playBlock();
    panel_->deferredEvents().drain();
    EXPECT_EQ(wav_->PlayerMode(), 2);
    EXPECT_EQ(selection(), 0);
    // The loop restarts at the file's first sample (value 0), and the next block follows at
    // kBlock.
    EXPECT_EQ(playBlock()[0], 0);
    EXPECT_EQ(playBlock()[0], kBlock);
}

TEST_F(RecorderPanelTest, ADiskFullRecordingIsReportedOnceAndStillSavesAValidFile) {
    runtime::ScopedHooks hooks({});
    click(transport::kRecord);
    // Writes fail 100 bytes into the third block: past the 44-byte header and two full blocks of 2
    // * kHalf bytes each.
    faulty_.faults.failWritesAtByte = 44 + 2 * 2 * kHalf + 100;
    feed(30);
    // The fault is queued rather than reported from within feed.
    EXPECT_TRUE(view_.reports.empty()); // not from inside the sound path
    panel_->deferredEvents().drain();
    feed(5);
    panel_->deferredEvents().drain();
    // Five more blocks after the first drain add no second report.
    ASSERT_EQ(view_.reports.size(), 1u);
    EXPECT_EQ(view_.reports[0], "Recording stopped: unable to write " + path("~NerixWAV.TMP") + "\r\n" +
                                    files::describeError(files::err::kDiskFull));
    EXPECT_EQ(enabled(), kRecording); // Save and Close still act on it
    faulty_.faults.failWritesAtByte = std::numeric_limits<int64_t>::max();
    dialogs_.answers = {path("full.wav")};
    click(transport::kSave);
    // The saved file holds the two blocks written before the failure.
    EXPECT_EQ(soxInfo(path("full.wav"), "-s"), std::to_string(2 * kHalf));
}

TEST(RecorderFaultMessages, EachFaultHasItsText) {
    EXPECT_EQ(messages::recordingFault(RecorderFault::FileLimit, 0, "/t"),
              "Recording stopped: the recording file has reached its largest size");
    EXPECT_EQ(messages::recordingFault(RecorderFault::SamplesDropped, 0, "/t"),
              "Samples were lost: the disk could not keep up");
    EXPECT_EQ(messages::recordingFault(RecorderFault::TrailerNotWritten, 61, "/t/~NerixWAV.TMP"),
              "The frequency log could not be written to /t/~NerixWAV.TMP");
}

TEST_F(RecorderPanelTest, ARecordingLeftUnsavedIsNamedOnceAtTheNextStartUp) {
    click(transport::kRecord);
    feed(9);
    // Rebuilds recorder and panel over the same folder and settings, leaving the recording
    // undecided.
    make(); // the program ends with the recording undecided and starts again
    wav_->init();
    panel_->startUp();
    ASSERT_EQ(view_.reports.size(), 1u);
    const std::string prefix = "An unsaved recording was kept as " + path("recovered_2007-07-01_12-34-56");
    EXPECT_EQ(view_.reports[0].substr(0, prefix.size()), prefix);
    // The 33 characters of "An unsaved recording was kept as " come first, so the path starts at
    // index 33.
    EXPECT_TRUE(fs::exists(view_.reports[0].substr(33)));
    EXPECT_TRUE(wav_->RecoveredFileName.empty());
    // A second start-up finds nothing left to name.
    panel_->startUp();
    EXPECT_EQ(view_.reports.size(), 1u);
}

TEST_F(RecorderPanelTest, ALoadThatCannotOpenClearsTheListAndSaysWhy) {
    runtime::ScopedHooks hooks({});
    writeWav(path("good.wav"), 48000, 16, {{70500000, 1}});
    dialogs_.answers = {path("good.wav")};
    click(transport::kLoad);
    ASSERT_EQ(rows().size(), 1u);

    // A file long enough to be read as a header but holding no sound format.
    std::ofstream(path("text.wav")) << "not a sound file at all, and longer than a header would be......";
    struct Case {
        std::string file;
        std::string reason;
    };
    // Each failed load must report a reason after the file's name; the missing file's reason must
    // match describeError's text for its code.
    for (const Case& c : {Case{path("text.wav"), ""}, Case{path("missing.wav"), files::describeError(53)}}) {
        view_.reports.clear();
        dialogs_.answers = {c.file};
        click(transport::kLoad);
        EXPECT_TRUE(rows().empty());
        EXPECT_EQ(panel_->txtRecordingLogHeaders.Text(), "No Track Information Found");
        ASSERT_EQ(view_.reports.size(), 1u);
        const std::string start = "Unable to open " + c.file + "\r\n";
        EXPECT_EQ(view_.reports[0].substr(0, start.size()), start);
        EXPECT_GT(view_.reports[0].size(), start.size());
        if (!c.reason.empty()) {
            EXPECT_EQ(view_.reports[0], start + c.reason);
        }
        // Even a failed load shows the loaded pattern and the list, with the file's name in the
        // box.
        EXPECT_EQ(enabled(), kLoaded);
        EXPECT_TRUE(panel_->picRecorderTrackList.Visible());
        EXPECT_EQ(panel_->txtRecordFileName.Text(), fs::path(c.file).filename().string());
    }
}

TEST_F(RecorderPanelTest, TheFileNameBoxJoinsItsTextToTheLastFolder) {
    struct Case {
        std::string recordFileName, text, joined;
    };
    // Typed text joins the folder of the last file name. With no name, it joins the current
    // directory from the ports. A name with no folder leaves the text as typed.
    for (const Case& c : {Case{"/rec/old.wav", "new.wav", "/rec/new.wav"},
                          Case{"", "new.wav", "/home/op/new.wav"}, Case{"old.wav", "new.wav", "new.wav"}}) {
        wav_->setRecordFileName(c.recordFileName);
        panel_->txtRecordFileName.setText(c.text); // as the user typed it
        panel_->txtRecordFileName_LostFocus();
        EXPECT_EQ(wav_->RecordFileName(), c.joined);
    }
}

} // namespace
