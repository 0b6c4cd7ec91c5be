// The recorder panel's logic over the recorder object and the panel's view: its messages, the engine's
// reports, the disk timers and the track list.
#include "recorder/RecorderPanel.h"

#include <filesystem>
#include <initializer_list>

#include "frame/ScopedFlag.h"
#include "platform/files/FileSystem.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"
#include "recorder/TrackList.h"
#include "recorder/clsWavFile.h"

namespace recorder {

namespace {

// Begins with its own CR LF, so the hint lands on a new line after the file name, and a second CR
// LF splits its two sentences.
constexpr char kCrLf[] = "\r\n";
constexpr char kOtherApplication[] =
    "\r\n Another application may be using the file\r\nClose the file in the other application";

// The default for the currentDirectory port; an error from current_path yields an empty string
// rather than an exception.
std::string processDirectory() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::current_path(ec);
    return ec ? std::string() : p.string();
}

} // namespace

namespace messages {

std::string unableToCreate(const std::string& tempFileName, int32_t errorNumber) {
    return "Unable to Create Temporary File " + tempFileName + kOtherApplication + kCrLf +
           files::describeError(errorNumber);
}

std::string unableToClose(const std::string& recordFileName) {
    return "Unable to Close " + recordFileName + kOtherApplication;
}

std::string unableToOpen(const std::string& fileName, const std::string& reason) {
    return "Unable to open " + fileName + kCrLf + reason;
}

// Only WriteFailed appends the system's description of errorNumber; WriteFailed and
// TrailerNotWritten name the temp file.
std::string recordingFault(RecorderFault fault, int32_t errorNumber, const std::string& tempFileName) {
    switch (fault) {
    case RecorderFault::WriteFailed:
        return "Recording stopped: unable to write " + tempFileName + kCrLf +
               files::describeError(errorNumber);
    case RecorderFault::FileLimit:
        return "Recording stopped: the recording file has reached its largest size";
    case RecorderFault::SamplesDropped:
        return "Samples were lost: the disk could not keep up";
    case RecorderFault::TrailerNotWritten:
        return "The frequency log could not be written to " + tempFileName;
    }
    // A fault value outside the four cases gives an empty message.
    return {};
}

std::string recoveredRecording(const std::string& path) {
    return "An unsaved recording was kept as " + path;
}

} // namespace messages

// Delegates so the click wiring and the hidden track list are set up in one place, then attaches
// the recorder.
RecorderPanel::RecorderPanel(clsWavFile& wav, RecorderPanelView& view, Ports ports)
    : RecorderPanel(view, std::move(ports)) {
    wav_ = &wav;
}

RecorderPanel::RecorderPanel(RecorderPanelView& view, Ports ports) : view_(view), ports_(std::move(ports)) {
    // Filled in when absent, so txtRecordFileName_LostFocus can always call it.
    if (!ports_.currentDirectory) ports_.currentDirectory = processDirectory;
    // Each Click captures its own index by value, so button 3 calls cmdWavCtls_Click(3), which is
    // Stop.
    for (int16_t i = 0; i < transport::kButtons; ++i)
        cmdWavCtls[std::size_t(i)].Click = [this, i] { cmdWavCtls_Click(i); };
    lstRecordingLogs.Click = [this] { lstRecordingLogs_Click(); };
    // The track list's panel, heading and list start hidden; layTrackPanel shows them after Load.
    for (ui::PanelControl* c : std::initializer_list<ui::PanelControl*>{
             &picRecorderTrackList, &txtRecordingLogHeaders, &lstRecordingLogs})
        c->setVisible(false);
}

clsWavFile& RecorderPanel::wav() const {
    // setRecorder(nullptr) brings this raise back for every handler.
    if (!wav_) runtime::raise(runtime::err::kObjectNotSet, "WavFile");
    return *wav_;
}

void RecorderPanel::startUp() {
    // Each step runs under resumeNext, so a failure in the first still lets the recovered name be
    // reported.
    runtime::resumeNext([&] { setPattern(patterns::kStartUp); });
    runtime::resumeNext([&] { nameRecoveredRecording(); });
}

void RecorderPanel::stopTimers() {
    runtime::resumeNext([&] { view_.disarmTimer(RecorderTimer::Write); });
    runtime::resumeNext([&] { view_.disarmTimer(RecorderTimer::Read); });
}

// ---- the engine's reports ----

void RecorderPanel::PlayEnd() {
    // WavFile_PlayEnd runs a Play or Stop click, which reaches the power button and the disk, so
    // it waits in the queue for the UI to drain it.
    deferred_.post([this] { WavFile_PlayEnd(); });
}

void RecorderPanel::RecordingFault(RecorderFault fault, int32_t errorNumber) {
    deferred_.post([this, fault, errorNumber] { reportFault(fault, errorNumber); });
}

// The recording stays as the fault left it, so Save and Close still act on it.
void RecorderPanel::reportFault(RecorderFault fault, int32_t errorNumber) {
    // The temp file name is read when the queue drains, not when the fault was raised.
    view_.reportRecordFileError(messages::recordingFault(fault, errorNumber, wav().TempFileName));
}

void RecorderPanel::nameRecoveredRecording() {
    // startUp and record both call this; clearing the name before reporting means a recovered file
    // is reported once.
    if (wav().RecoveredFileName.empty()) return;
    const std::string path = wav().RecoveredFileName;
    wav().RecoveredFileName.clear();
    view_.reportRecordFileError(messages::recoveredRecording(path));
}

// ---- timers ----

void RecorderPanel::WavFile_WriteNextBlockToDisk() {
    // The write tick is 2 ms and the read tick 4 ms; each handler disarms its timer, so every
    // further block needs another request.
    view_.armTimer(RecorderTimer::Write, 2);
}

void RecorderPanel::WavFile_ReadNextBlockFromDisk() {
    view_.armTimer(RecorderTimer::Read, 4);
}

void RecorderPanel::tmrRecorderWrite_Timer() {
    // The flag set for this call refuses a tick that arrives while a write is still running.
    if (writeTimerBusy_) return;
    const ScopedFlag busy(writeTimerBusy_);
    view_.disarmTimer(RecorderTimer::Write);
    // A failed write stops the recording, and the recorder reports it itself.
    if (wav().BufferFull() && !wav().IsPaused()) wav().WriteToDisk();
}

void RecorderPanel::tmrPlaybackRead_Timer() {
    if (readTimerBusy_) return;
    const ScopedFlag busy(readTimerBusy_);
    view_.disarmTimer(RecorderTimer::Read);
    wav().ReadFromDisk();
}

// ---- track list ----

int32_t RecorderPanel::entryOfRow(int32_t row) const {
    // Negative or past-end rows, such as -1 for no selection, give -1.
    if (row < 0 || std::size_t(row) >= rowEntries_.size()) return -1;
    return rowEntries_[std::size_t(row)];
}

int32_t RecorderPanel::rowOfEntry(int32_t entry) const {
    // Linear search for the first row showing this entry; -1 when the track got no row.
    for (std::size_t r = 0; r < rowEntries_.size(); ++r)
        if (rowEntries_[r] == entry) return int32_t(r);
    return -1;
}

void RecorderPanel::clearTrackList() {
    rowEntries_.clear();
    lstRecordingLogs.Clear();
}

void RecorderPanel::WavFile_CatalogueLoaded(int32_t NumberOfTracks) {
    // The old rows and their entry map go first, so a count of zero or less leaves an empty list
    // headed kNoTracks.
    runtime::resumeNext([&] { clearTrackList(); });
    runtime::resumeNext([&] { txtRecordingLogHeaders.setText(kNoTracks); });
    if (NumberOfTracks <= 0) return;
    runtime::resumeNext([&] { txtRecordingLogHeaders.setText(kTrackHeader); });
    const std::vector<LogRecord>& log = wav().LogRecords();
    // Runs to NumberOfTracks inclusive, so a count of 3 tries entries 0 to 3; an index past the
    // log makes at throw inside resumeNext.
    for (int32_t i = 0; i <= NumberOfTracks; ++i) {
        runtime::resumeNext([&] {
            const LogRecord& entry = log.at(std::size_t(i));
            const float d = TrackDuration(entry, wav().WavSamplingRate(), wav().BytesPerSample());
            // A track without positive duration gets no row, so rows and entries can diverge: with
            // entry 1 empty, rowEntries_ holds 0, 2, 3.
            if (d <= 0) return;
            lstRecordingLogs.AddItem(TrackRow(entry, d));
            rowEntries_.push_back(i);
        });
    }
    runtime::resumeNext([&] { lstRecordingLogs.setListIndex(0); });
}

void RecorderPanel::WavFile_DiskRead(int32_t RecordingOffsetInBytes) {
    const std::vector<LogRecord>& log = wav().LogRecords();
    // Skips the last entry; the first whose inclusive Start..End holds the offset wins, e.g.
    // offset 5000 in an entry spanning 4000..8000.
    for (std::size_t i = 0; i + 1 < log.size(); ++i) {
        if (log[i].Start <= RecordingOffsetInBytes && RecordingOffsetInBytes <= log[i].End) {
            const int32_t row = rowOfEntry(int32_t(i));
            if (row >= 0) {
                // Keeps lstRecordingLogs_Click from treating this selection as a user pick and
                // restarting playback.
                const ScopedFlag lock(TrackSelectLock_);
                runtime::resumeNext([&] { lstRecordingLogs.setListIndex(row); });
            }
            // Stops at the first matching entry even when it has no row.
            return;
        }
    }
}

// Rows carry their log entry, so a track left out of the list never shifts a seek.
void RecorderPanel::lstRecordingLogs_Click() {
    if (TrackSelectLock_) return;
    // The sample count resets even when the row maps to no entry.
    wav().setNumSamples(0);
    const int32_t entry = entryOfRow(lstRecordingLogs.ListIndex());
    if (entry >= 0) wav().PlayFrom(entry);
}

void RecorderPanel::WavFile_SamplesPlayed(int32_t /*CurrentTrack*/, int32_t NumSamples) {
    runtime::resumeNext(
        [&] { lblRecordSize.setCaption(NumberFormat::Format(NumSamples, "#,##0", ports_.separators)); });
    runtime::resumeNext([&] {
        const int32_t rate = wav().WavSamplingRate();
        // Raised inside resumeNext, so the size label already set stays and the time label keeps
        // its old caption.
        if (rate == 0) runtime::raise(runtime::err::kDivisionByZero, "WavFile_SamplesPlayed");
        // For example, 96000 samples at 48000 Hz give 2 seconds.
        lblRecordTime.setCaption(FormatHms(float(NumSamples) / float(rate)));
    });
}

void RecorderPanel::txtRecordFileName_LostFocus() {
    const std::string& current = wav().RecordFileName();
    const std::string& text = txtRecordFileName.Text();
    if (!current.empty()) {
        // Keeps the current name's directory through its last '/', so "/rec/a.wav" with text
        // "b.wav" becomes "/rec/b.wav"; a name without '/' becomes just the text.
        const auto slash = current.find_last_of('/');
        wav().setRecordFileName((slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) +
                                text);
    } else {
        // With no name yet, the text goes into the current directory, or becomes "/" plus the text
        // if that directory came back empty.
        wav().setRecordFileName(ports_.currentDirectory() + "/" + text);
    }
}

} // namespace recorder
