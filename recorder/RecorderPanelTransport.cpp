// The recorder panel's transport buttons: Record, Play, Pause, Stop, the track steps, Loop, Load, Save and
// Close, with the enable patterns they leave, and the end of a played file.
#include "recorder/RecorderPanel.h"

#include "frame/ScopedFlag.h"
#include "platform/files/FileSystem.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/NestedLoops.h"
#include "platform/runtime/RuntimeError.h"
#include "recorder/RecorderDesign.h"
#include "recorder/TrackList.h"
#include "recorder/clsWavFile.h"

namespace recorder {

void RecorderPanel::setPattern(const EnablePattern& pattern) {
    pattern_ = pattern;
    // Within an action the buttons stay disabled; its end shows the pattern.
    if (!WavCtlsBusy_) showEnabled(pattern);
}

void RecorderPanel::showEnabled(const EnablePattern& pattern) {
    for (std::size_t i = 0; i < cmdWavCtls.size(); ++i)
        cmdWavCtls[i].setEnabled(pattern[i]);
}

void RecorderPanel::setChoicesColour(int32_t colour) {
    if (ports_.choices) ports_.choices->setCaptionColour(colour);
}

void RecorderPanel::emptyFileNameAndLabels() {
    runtime::resumeNext([&] { txtRecordFileName.setText(""); });
    runtime::resumeNext([&] { lblRecordTime.setCaption(""); });
    runtime::resumeNext([&] { lblRecordSize.setCaption(""); });
}

void RecorderPanel::cmdWavCtls_Click(int16_t Index) {
    // The focus leaves the buttons even when the click is refused.
    picWavCtlsOffFocus.SetFocus();
    if (WavCtlsBusy_) return;
    const ScopedFlag busy(WavCtlsBusy_);
    // An action may pump messages (the power button's Off, a dialog, the error window), and a click then
    // is refused: the buttons show disabled meanwhile rather than enabled and deaf, and show the
    // pattern in force again on every way out.
    runtime::resumeNext([&] { showEnabled(patterns::kNone); });
    struct ShowPattern {
        RecorderPanel& panel;
        ~ShowPattern() {
            runtime::resumeNext([&] { panel.showEnabled(panel.pattern_); });
        }
    } showPattern{*this};
    switch (Index) {
    case transport::kRecord:
        record();
        break;
    case transport::kPlay:
        play();
        break;
    case transport::kPause:
        pause();
        break;
    case transport::kStop:
        stop();
        break;
    case transport::kNextTrack:
        nextTrack(1);
        break;
    case transport::kPreviousTrack:
        nextTrack(-1);
        break;
    case transport::kLoop:
        loop();
        break;
    case transport::kLoad:
        load();
        break;
    case transport::kSave:
        save();
        break;
    case transport::kClose:
        close();
        break;
    default:
        break;
    }
}

void RecorderPanel::record() {
    // Only a recording whose file is still open resumes; otherwise (a cancelled Save, Pause on a loaded
    // file) a new one starts, and OpenRecording moves an unsaved one aside.
    if ((wav().IsPaused() || wav().IsRecording()) && wav().RecordingResumable()) {
        runtime::resumeNext([&] { wav().setIsPaused(false); });
        runtime::resumeNext([&] { wav().setPlayerMode(PlayerMode::Recording); });
        runtime::resumeNext([&] { wav().setIsRecording(true); });
    } else {
        runtime::resumeNext([&] {
            const std::string folder = ports_.recordingsFolder ? ports_.recordingsFolder() : std::string();
            wav().TempFileName = folder + "/~NerixWAV.TMP";
        });
        int32_t status = 0;
        if (!runtime::resumeNext([&] { status = wav().OpenRecording(); }) && status == 0)
            status = runtime::err::kInvalidCall;
        runtime::resumeNext([&] { nameRecoveredRecording(); });
        if (status != 0) {
            runtime::resumeNext(
                [&] { view_.showRecordFileError(messages::unableToCreate(wav().TempFileName, status)); });
            return;
        }
        runtime::resumeNext([&] { txtRecordFileName.setText(""); });
    }
    runtime::resumeNext([&] { setChoicesColour(kChoicesRecording); });
    runtime::resumeNext([&] { setPattern(patterns::kRecording); });
}

void RecorderPanel::play() {
    if (wav().IsRecording()) {
        runtime::resumeNext([&] { wav().RecordPlayback(); });
        runtime::resumeNext([&] { wav().PlayRecording(); });
        runtime::resumeNext([&] { setPattern(patterns::kRecording); });
    } else {
        runtime::resumeNext([&] { setPattern(patterns::kPlayingFile); });
        runtime::resumeNext([&] { wav().Play(); });
    }
    // The player advances only while sound runs.
    runtime::resumeNext([&] {
        if (ports_.power) ports_.power->setPowerChoice(0, true);
    });
}

void RecorderPanel::pause() {
    runtime::resumeNext([&] { wav().Pause(); });
    runtime::resumeNext([&] {
        cmdWavCtls[transport::kPause].setBackColor(wav().IsPaused() ? kToggleActiveFace : kButtonFace);
    });
}

void RecorderPanel::stop() {
    runtime::resumeNext([&] {
        if (ports_.power) ports_.power->setPowerChoice(0, false);
    });
    runtime::resumeNext([&] {
        if (ports_.power) ports_.power->setPowerChoice(1, true);
    });
    runtime::resumeNext(
        [&] { setPattern(wav().IsRecording() ? patterns::kStoppedRecording : patterns::kStopped); });
    runtime::resumeNext([&] { wav().StopPlayer(); });
    runtime::resumeNext([&] { cmdWavCtls[transport::kPause].setBackColor(kButtonFace); });
}

// Next goes round to the first row, Previous to the last; on an empty list neither does anything.
void RecorderPanel::nextTrack(int16_t step) {
    const int32_t count = lstRecordingLogs.ListCount();
    if (count == 0) return;
    auto i = int16_t(lstRecordingLogs.ListIndex() + step);
    if (i > count - 1) i = 0;
    if (i < 0) i = int16_t(count - 1);
    runtime::resumeNext([&] { lstRecordingLogs.setListIndex(i); });
    runtime::resumeNext([&] {
        if (const int32_t entry = entryOfRow(i); entry >= 0) wav().PlayFrom(entry);
    });
}

void RecorderPanel::loop() {
    wav().Looping = !wav().Looping;
    runtime::resumeNext(
        [&] { cmdWavCtls[transport::kLoop].setBackColor(wav().Looping ? kToggleActiveFace : kButtonFace); });
}

void RecorderPanel::load() {
    runtime::resumeNext([&] { wav().LoadMedia(); });
    if (!wav().FileName().empty()) {
        runtime::resumeNext([&] { txtRecordFileName.setText(wav().FileShortName()); });
        std::string reason;
        try {
            const int32_t result = wav().OpenFile();
            if (!wav().IsFileOpen()) reason = files::describeError(result);
        } catch (const runtime::RuntimeError& e) {
            reason = e.Description();
        } catch (const std::exception& e) {
            reason = e.what();
        }
        if (!wav().IsFileOpen()) {
            // The list would otherwise go on showing the tracks of another file.
            runtime::resumeNext([&] { clearTrackList(); });
            runtime::resumeNext([&] { txtRecordingLogHeaders.setText(kNoTracks); });
            runtime::resumeNext(
                [&] { view_.reportRecordFileError(messages::unableToOpen(wav().FileName(), reason)); });
        }
        runtime::resumeNext([&] {
            int32_t index = -1;
            for (int32_t i = 0; i < 5; ++i)
                if (wav().WavSamplingRate() == (48000 >> i)) index = i;
            if (ports_.choices) ports_.choices->SelectRecordSampleRate(index);
        });
    }
    layTrackPanel();
    runtime::resumeNext([&] { setPattern(patterns::kLoaded); });
}

// The track list takes the preset frame's place, its heading above the list.
void RecorderPanel::layTrackPanel() {
    const PresetFrame* presets = ports_.presets;
    if (!presets) return;
    runtime::resumeNext([&] {
        view_.placeTrackPanel(presets->BackColor(), presets->Width(), presets->Height(), presets->Left(),
                              presets->Top());
        picRecorderTrackList.setVisible(true);
    });
    runtime::resumeNext([&] {
        view_.placeTrackHeader(view_.trackPanelScaleWidth());
        txtRecordingLogHeaders.setForeColor(kTrackHeaderText);
        txtRecordingLogHeaders.setVisible(true);
    });
    runtime::resumeNext([&] {
        const double top = view_.trackHeaderTop() + design::kTrackListTopShare * view_.trackHeaderHeight();
        view_.placeTrackList(top, view_.trackPanelScaleWidth(), presets->Height() - top);
        lstRecordingLogs.setVisible(true);
    });
}

void RecorderPanel::save() {
    const int32_t mode = wav().PlayerMode();
    if (mode == PlayerMode::Recording || mode == PlayerMode::Paused || mode == PlayerMode::Stopped)
        runtime::resumeNext([&] { wav().Save(); });
    emptyFileNameAndLabels();
    runtime::resumeNext([&] { setPattern(patterns::kLoaded); });
}

void RecorderPanel::close() {
    if (wav().StatusOfMedia() == MediaStatus::RecordingUnsaved) {
        runtime::resumeNext([&] {
            if (runtime::MsgBox(messages::kCloseUnsaved, runtime::mb::kYesNo) == runtime::mb::kYes)
                wav().Save();
            // The No the session's end gave is nobody's decision: the recording stays for the next
            // start's recovery.
            else if (!runtime::sessionEnding())
                wav().DiscardRecording();
        });
    }
    runtime::resumeNext([&] { picRecorderTrackList.setVisible(false); });
    int32_t status = 0;
    if (!runtime::resumeNext([&] { status = wav().CloseFile(); }) && status == 0)
        status = runtime::err::kInvalidCall;
    if (status != 0) {
        runtime::resumeNext(
            [&] { view_.showRecordFileError(messages::unableToClose(wav().RecordFileName())); });
        runtime::resumeNext([&] { cmdWavCtls[transport::kPause].SetFocus(); });
        return;
    }
    emptyFileNameAndLabels();
    runtime::resumeNext([&] { wav().setIsPaused(false); });
    runtime::resumeNext([&] { setChoicesColour(kChoicesClosed); });
    runtime::resumeNext([&] { setPattern(patterns::kClosed); });
}

void RecorderPanel::WavFile_PlayEnd() {
    if (wav().Looping) {
        runtime::resumeNext([&] { lstRecordingLogs.setListIndex(0); });
        cmdWavCtls_Click(transport::kPlay);
    } else {
        cmdWavCtls_Click(transport::kStop);
    }
    wav().setNumSamples(0);
}

} // namespace recorder
