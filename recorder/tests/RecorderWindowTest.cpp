// The recorder panel's widgets on a stand-in main window, offscreen, driven by mouse clicks: tooltips,
// faces, the track list laid over the preset frame, and the error window whose OK ends the wait.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/files/testing/FaultyFileSystem.h"
#include "platform/profile/SettingsStore.h"
#include "platform/runtime/Hooks.h"
#include "platform/ui/Form.h"
#include "platform/ui/Twips.h"
#include "recorder/RecorderControls.h"
#include "recorder/clsWavFile.h"

namespace {

namespace fs = std::filesystem;
using namespace recorder;

// Answers both open and save requests with the preset path, so the Load button opens the file the
// test names without showing a dialog; an empty answer reads as a cancelled dialog.
struct Dialogs final : FileDialogService {
    std::optional<std::string> answer;
    std::optional<std::string> ShowOpen(const FileDialogRequest&) override { return answer; }
    std::optional<std::string> ShowSave(const FileDialogRequest&) override { return answer; }
};

// Keeps the index of the last choice switched on; it starts at 1 so that Play's move to choice 0
// can be seen.
struct Power final : PowerButton {
    int16_t selected = 1;
    void setPowerChoice(int16_t i, bool s) override {
        if (s) selected = i;
    }
};

// Packs v little-endian, low byte first, as the WAV length fields are stored: 36 gives the bytes
// 0x24, 0, 0, 0.
std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[std::size_t(i)] = char(v >> (8 * i));
    return s;
}

// Two tracks of a second at 12000 Hz, 16-bit, with their log.
void writeTwoTracks(const std::string& path) {
    // Samples in the file: two one-second tracks of 12000 each, 24000 samples or 48000 bytes at 16
    // bits.
    const uint32_t n = 12000 * 2;
    std::string log;
    // The S and E offsets bound each track's bytes: 44 to 24044 is 24000 bytes, 12000 16-bit
    // samples, one second at 12000 Hz; the second track ends at 44 + 48000. Each entry keeps its
    // closing NUL and every character is followed by a zero byte.
    for (const char* e : {"F=0070500000\4T=2007-07-01 12:34:56\4S=0000000044\4E=0000024044\4",
                          "F=0141000000\4T=2007-07-01 12:35:57\4S=0000024044\4E=0000048044\4"}) {
        for (char c : std::string(e) + '\0') {
            log += c;
            log += '\0';
        }
    }
    // A 44-byte header, the zeroed samples, then the "Nerix" marker and the log; the RIFF size, 36
    // + 48000, covers only header and samples, so the trailer lies past it.
    std::ofstream out(path, std::ios::binary);
    // The byte rate 24000 is 12000 samples a second times 2 bytes.
    out << "RIFF" << le32(36 + 2 * n) << "WAVEfmt " << le32(16) << std::string("\1\0\1\0", 4) << le32(12000)
        << le32(24000) << std::string("\2\0\x10\0", 4) << "data" << le32(2 * n) << std::string(2 * n, '\0')
        << "Nerix" << log;
}

// The main window's part, as it will compose the panel.
class RecorderWindowTest : public ::testing::Test {
protected:
    // The folder is unique per process and test so parallel runs share no files. The recorder is
    // built first because the panel takes it by reference; only then can the panel become the
    // recorder's listener, and init and startUp run once every port is wired.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("nerix-panelwin-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        form_.setClientSize(12465, 4305);
        form_.setBackColor(0x404040);
        frPresets_.Move(60, 300, 6000, 3135);
        frPresets_.setBackColor(0x404040);
        frPresets_.setForeColor(0xFFFF00);
        picRecorder_.Move(60, 3555, 12345, 630);
        picRecorder_.setBackColor(0x404040);
        // The buttons are centred in the recorder strip's height; the first test expects each at
        // Top 165.
        controls_.centreButtons(picRecorder_.ScaleHeight());

        wav_ = std::make_unique<clsWavFile>(settings_, faulty_, dir_.string());
        wav_->setName("WavFile");
        RecorderPanel::Ports ports;
        ports.power = &power_;
        ports.presets = &presetFrame_;
        // The recordings folder the panel uses is the test folder, so the error test finds the
        // temporary file named there.
        ports.recordingsFolder = [this] { return dir_.string(); };
        panel_ = std::make_unique<RecorderPanel>(*wav_, controls_, ports);
        WavFilePorts wp;
        wp.listener = panel_.get();
        wp.dialogs = &dialogs_;
        wav_->setPorts(wp);
        controls_.connect(*panel_);
        wav_->init();
        panel_->startUp();
        form_.Show();
    }
    // Timers stop before the folder goes, so none runs against deleted files; the members then go
    // in reverse order of declaration.
    void TearDown() override {
        panel_->stopTimers();
        fs::remove_all(dir_);
    }

    // A left click at the centre of transport button i.
    void click(int16_t i) { QTest::mouseClick(controls_.cmdWavCtls[i].widget(), Qt::LeftButton); }
    // The colour at pixel (3,3) of the button as drawn, compared to tell a red face from a resting
    // one.
    QRgb faceCorner(int16_t i) { return controls_.cmdWavCtls[i].widget()->grab().toImage().pixel(3, 3); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    files::PosixFileSystem real_;
    // Wraps the real file system so a test can make a create fail on demand.
    files::testing::FaultyFileSystem faulty_{real_};
    profile::MemorySettingsStore settings_;
    Dialogs dialogs_;
    Power power_;
    // The panel outlives the recorder, whose close may still report; the widgets go first.
    std::unique_ptr<RecorderPanel> panel_;
    std::unique_ptr<clsWavFile> wav_;
    ui::Form form_;
    ui::Frame frPresets_{&form_, "Presets"};
    ui::PictureBox picRecorder_{&form_};
    // The preset frame as the panel sees it; the track list is laid over this frame's area.
    ControlPresetFrame presetFrame_{frPresets_};
    RecorderControls controls_{{picRecorder_.widget(), &form_, &form_}};
};

TEST_F(RecorderWindowTest, ButtonsShowTheirTooltipsAndStartWithRecordAndLoad) {
    const std::vector<std::string> tips = {"Record",
                                           "Play",
                                           "Pause",
                                           "Stop",
                                           "Next Track",
                                           "Previous Track",
                                           "Continuous Looping Playback",
                                           "Load Wav File",
                                           "Save Recording",
                                           "Close Recorder"};
    // Ten buttons, each 20 by 20 pixels at the same Top; only indices 0 (Record) and 7 (Load)
    // start enabled, and the streamed index names a failing button.
    for (int16_t i = 0; i < 10; ++i) {
        EXPECT_EQ(controls_.cmdWavCtls[i].ToolTipText(), tips[std::size_t(i)]);
        EXPECT_EQ(controls_.cmdWavCtls[i].widget()->size(), QSize(20, 20));
        EXPECT_EQ(controls_.cmdWavCtls[i].Enabled(), i == 0 || i == 7) << i;
        EXPECT_EQ(controls_.cmdWavCtls[i].Top(), 165);
    }
    EXPECT_EQ(controls_.txtRecordFileName.ToolTipText(), "Filename for recording");
    EXPECT_EQ(controls_.txtRecordFileName.Text(), "nerixsdr.wav");
}

TEST_F(RecorderWindowTest, LoadLaysTheTrackListOverThePresetFrameAndPauseAndLoopTurnRed) {
    writeTwoTracks(path("two.wav"));
    dialogs_.answer = path("two.wav");
    // Taken before any click, so the later second Pause can be checked to bring back this exact
    // face.
    const QRgb restingFace = faceCorner(transport::kPause);
    click(transport::kLoad);

    QWidget* panel = controls_.picRecorderTrackList.widget();
    EXPECT_TRUE(panel->isVisible());
    // The track list takes the preset frame's exact rectangle rather than a place of its own.
    EXPECT_EQ(panel->geometry(), frPresets_.widget()->geometry());
    // What a user sees at the frame's centre is the track list, not the presets.
    const QPoint centre = frPresets_.widget()->geometry().center();
    // childAt gives the topmost widget under the point, which may be a row or scroll bar inside
    // the list, so a descendant of the panel also counts.
    QWidget* seen = form_.childAt(centre);
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen == panel || panel->isAncestorOf(seen));
    // One row per track in the file's log, with the first row selected after loading.
    EXPECT_EQ(controls_.lstRecordingLogs.ListCount(), 2);
    // The second track's row; its one-second duration follows from its S and E offsets, 24000
    // bytes of 16-bit samples at 12000 Hz.
    EXPECT_EQ(controls_.lstRecordingLogs.List(1), " 14100 2007-07-01 12:35:57 00:00:01");
    EXPECT_EQ(controls_.lstRecordingLogs.ListIndex(), 0);
    EXPECT_EQ(controls_.txtRecordingLogHeaders.Text(), " F(KHz)   Date      Time   Duration");
    // The box shows the loaded file's short name, not its full path.
    EXPECT_EQ(controls_.txtRecordFileName.Text(), "two.wav");
    // Pictures go to the working folder for a person to look at; nothing checks them.
    form_.grab().save("recorder-panel-loaded.png");
    const QRect row =
        controls_.cmdWavCtls[0].widget()->geometry().united(controls_.cmdWavCtls[9].widget()->geometry());
    // The row of buttons from the first to the last, cut from the strip and enlarged four times.
    picRecorder_.widget()->grab(row).toImage().scaled(row.size() * 4).save("recorder-faces.png");

    click(transport::kPlay);
    // Starting playback switches the power choice to index 0.
    EXPECT_EQ(power_.selected, 0);
    click(transport::kPause);
    // A pressed Pause and an active Loop paint their faces red; the second Pause brings its face
    // back to the resting colour.
    EXPECT_EQ(faceCorner(transport::kPause), qRgb(255, 0, 0));
    click(transport::kLoop);
    EXPECT_EQ(faceCorner(transport::kLoop), qRgb(255, 0, 0));
    click(transport::kPause);
    EXPECT_EQ(faceCorner(transport::kPause), restingFace);
    form_.grab().save("recorder-panel-playing.png");

    // A row the user clicks is the track picked.
    QListWidget* list = qobject_cast<QListWidget*>(controls_.lstRecordingLogs.widget());
    ASSERT_NE(list, nullptr);
    // Item rectangles are in viewport coordinates, so the click goes to the viewport at the centre
    // of row 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    // The panel's own list reports the row the mouse picked.
    EXPECT_EQ(panel_->lstRecordingLogs.ListIndex(), 1);

    click(transport::kClose);
    // Closing hides the track list and returns to the starting buttons: Record enabled, Play not.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(controls_.cmdWavCtls[transport::kRecord].Enabled());
    EXPECT_FALSE(controls_.cmdWavCtls[transport::kPlay].Enabled());
}

// The box's text is the core's: what the user types is the name the recording takes once the focus
// moves on.
TEST_F(RecorderWindowTest, TheNameTypedInTheFileNameBoxNamesTheRecordingWhenTheFocusLeavesIt) {
    // Focus only moves, and focus-out only comes, in an active window, so the test waits for
    // activation before typing.
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    // The folder /rec is kept; only the file part is replaced by the typed name, giving
    // /rec/take2.wav.
    wav_->setRecordFileName("/rec/old.wav");
    QLineEdit* box = qobject_cast<QLineEdit*>(controls_.txtRecordFileName.widget());
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // Selecting all makes the typed text replace the current name instead of adding to it.
    box->selectAll();
    QTest::keyClicks(box, "take2.wav");
    EXPECT_EQ(panel_->txtRecordFileName.Text(), "take2.wav");
    // Moving focus to the off-focus picture box is what hands the typed name to the recorder.
    controls_.picWavCtlsOffFocus.SetFocus();
    EXPECT_EQ(wav_->RecordFileName(), "/rec/take2.wav");

    // Text set through the panel reaches the widget directly.
    panel_->txtRecordFileName.setText("");
    EXPECT_EQ(box->text(), "");
}

TEST_F(RecorderWindowTest, TheErrorWindowWaitsUntilItsOkIsClicked) {
    runtime::ScopedHooks hooks({});
    // Creating the temporary file fails with permission denied, so pressing Record opens the error
    // window.
    faulty_.faults.createError = runtime::err::kPermissionDenied;
    bool busyWhileShown = false;
    // The click below returns only after the window's OK is pressed, so this zero-delay timer runs
    // inside that wait, checks the window and presses OK itself; a failed ASSERT here leaves only
    // the lambda.
    QTimer::singleShot(0, &form_, [&] {
        frmRecordFileError* w = controls_.errorWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Caption(), "Recording File Error");
        EXPECT_EQ(std::pair(w->ScaleWidth(), w->ScaleHeight()), std::pair(6030, 1950));
        // Kept for after the click: the controls must be busy while the window waits and free once
        // it is gone.
        busyWhileShown = panel_->WavCtlsBusy();
        w->grab().save("recorder-file-error.png");
        QTest::mouseClick(w->OKButton.widget(), Qt::LeftButton);
    });
    click(transport::kRecord);
    // OK hides the window but keeps it, so its message can still be read.
    ASSERT_NE(controls_.errorWindow(), nullptr);
    EXPECT_FALSE(controls_.errorWindow()->isVisible());
    EXPECT_TRUE(busyWhileShown);
    EXPECT_FALSE(panel_->WavCtlsBusy());
    // The message names the temporary file in the recordings folder, gives advice, then the
    // system's text for the error.
    EXPECT_EQ(
        controls_.errorWindow()->txtMessage.Text(),
        "Unable to Create Temporary File " + path("~NerixWAV.TMP") +
            "\r\n Another application may be using the file\r\nClose the file in the other application\r\n"
            "Permission denied");
    // Record is enabled again for another try.
    EXPECT_TRUE(controls_.cmdWavCtls[transport::kRecord].Enabled());

    // Reports that do not wait go below what the window already shows.
    controls_.reportRecordFileError("first");
    controls_.reportRecordFileError("second");
    // Each report that does not wait adds a line, joined with CR LF.
    EXPECT_EQ(controls_.errorWindow()->txtMessage.Text(), "first\r\nsecond");
    // Unloaded so the window does not outlive the test's form.
    controls_.errorWindow()->Unload();
}

} // namespace
