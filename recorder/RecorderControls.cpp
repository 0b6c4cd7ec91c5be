// The recorder panel's widgets, placed as the panel was designed (twips).
#include "recorder/RecorderControls.h"

#include "recorder/RecorderDesign.h"
#include "recorder/TransportFaces.h"

namespace recorder {

namespace {

// One left edge per transport button, so the constructor's loop can ask the design for each index
// from 0 to kButtons - 1 without running past the table.
static_assert(design::kButtonLeft.size() == transport::kButtons);
// The header's height is set both at construction and in placeTrackHeader, so the header keeps the
// same height across layouts.
constexpr double kHeaderHeight = design::kTrackHeaderHeight;

using ui::place;

} // namespace

// The header box and the log list are built on picRecorderTrackList's widget; members are
// initialised in declaration order, so the track list must be declared before those two or its
// widget does not exist yet.
RecorderControls::RecorderControls(const Hosts& hosts)
    : picWavCtlsOffFocus(hosts.recorderPanel), txtRecordFileName(hosts.recorderPanel),
      lblRecordTime(hosts.recorderPanel), lblRecordSize(hosts.recorderPanel),
      picRecorderTrackList(hosts.trackListContainer), txtRecordingLogHeaders(picRecorderTrackList.widget()),
      lstRecordingLogs(picRecorderTrackList.widget()), owner_(hosts.owner) {
    for (int16_t i = 0; i < transport::kButtons; ++i) {
        // Each button is loaded under its index into the control array, then placed from the
        // design table and given its transport face.
        ui::CommandButton& cmd = cmdWavCtls.Load(i, hosts.recorderPanel, "");
        place(cmd, design::cmdWavCtls(i));
        cmd.setPicture(transportFace(i));
    }
    // The focus sink: one pixel that takes the focus, so no button keeps it.
    picWavCtlsOffFocus.Move(0, 0, 15, 15);
    picWavCtlsOffFocus.widget()->setFocusPolicy(Qt::StrongFocus);
    place(txtRecordFileName, design::txtRecordFileName);
    lblRecordTime.Move(5400, 195, 900, 240);
    lblRecordSize.Move(6330, 195, 1140, 240);

    txtRecordingLogHeaders.setFontName("Courier New");
    txtRecordingLogHeaders.setHeight(kHeaderHeight);
    // A black back colour for the log list; placeTrackHeader later copies this colour onto the
    // header.
    lstRecordingLogs.setBackColor(0x000000);
    lstRecordingLogs.setFontName("Courier New");
    lstRecordingLogs.setFontSize(8.25);
    // Interval 0: the timers fire only once a handler has armed them.
    tmrRecorderWrite.setInterval(0);
    tmrPlaybackRead.setInterval(0);
    // The disk write is armed to run once the handler that filled a half returns, not to measure time: a
    // backlog after a stop of the program fills both halves within a timer's floor, and a write that
    // waited for it found the blocks after them dropped.
    tmrRecorderWrite.setDeferring(true);
}

RecorderControls::~RecorderControls() {
    // The bindings made by follow are undone first, while every widget they point at still exists.
    for (const auto& undo : unbind_)
        undo();
    // Disabling both timers means no Timer_ handler runs into the panel once these controls are
    // gone.
    tmrRecorderWrite.setEnabled(false);
    tmrPlaybackRead.setEnabled(false);
    // Deleting a null pointer does nothing, so this also holds when no error window was ever
    // loaded.
    delete errorWindow_.data();
}

void RecorderControls::connect(RecorderPanel& core) {
    for (int16_t i = 0; i < transport::kButtons; ++i)
        follow(core.cmdWavCtls[std::size_t(i)], cmdWavCtls[i]);
    follow(core.picWavCtlsOffFocus, picWavCtlsOffFocus);
    follow(core.txtRecordFileName, txtRecordFileName);
    follow(core.lblRecordTime, lblRecordTime);
    follow(core.lblRecordSize, lblRecordSize);
    follow(core.picRecorderTrackList, picRecorderTrackList);
    follow(core.txtRecordingLogHeaders, txtRecordingLogHeaders);
    follow(core.lstRecordingLogs, lstRecordingLogs);
    // The handlers hold a raw pointer to core, so core must stay alive as long as the file box and
    // the timers can fire.
    RecorderPanel* c = &core;
    txtRecordFileName.LostFocus = [c] { c->txtRecordFileName_LostFocus(); };
    tmrRecorderWrite.Timer_ = [c] { c->tmrRecorderWrite_Timer(); };
    tmrPlaybackRead.Timer_ = [c] { c->tmrPlaybackRead_Timer(); };
    deferred_ = std::make_unique<ui::PostQueueWatcher>(core.deferredEvents());
}

void RecorderControls::centreButtons(double panelScaleHeight) {
    // Each button sits centred in the panel's height: a panel of 600 and a button of 360 give a
    // top of (600 - 360) / 2 = 120.
    cmdWavCtls.forEach([&](ui::CommandButton& cmd) { cmd.setTop((panelScaleHeight - cmd.Height()) / 2); });
}

void RecorderControls::forEachControl(const std::function<void(ui::Control&)>& f) {
    cmdWavCtls.forEach([&](ui::CommandButton& cmd) { f(cmd); });
    // Visits the buttons first, then the other seven controls in this fixed order.
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &picWavCtlsOffFocus, &txtRecordFileName, &lblRecordTime, &lblRecordSize, &picRecorderTrackList,
             &txtRecordingLogHeaders, &lstRecordingLogs})
        f(*c);
}

void RecorderControls::placeTrackPanel(int32_t backColour, double width, double height, double left,
                                       double top) {
    picRecorderTrackList.setBackColor(backColour);
    picRecorderTrackList.Move(left, top, width, height);
    // In front of the preset frame it covers.
    picRecorderTrackList.ZOrder(0);
}

double RecorderControls::trackPanelScaleWidth() const {
    return picRecorderTrackList.ScaleWidth();
}

void RecorderControls::placeTrackHeader(double width) {
    txtRecordingLogHeaders.Move(0, 0, width, kHeaderHeight);
    txtRecordingLogHeaders.ZOrder(0);
    // The header is locked against typing and takes the list's font and back colour, so its
    // columns line up with the list rows.
    txtRecordingLogHeaders.setLocked(true);
    txtRecordingLogHeaders.setFontName(lstRecordingLogs.FontName());
    txtRecordingLogHeaders.setBackColor(lstRecordingLogs.BackColor());
}

double RecorderControls::trackHeaderTop() const {
    return txtRecordingLogHeaders.Top();
}

double RecorderControls::trackHeaderHeight() const {
    return txtRecordingLogHeaders.Height();
}

void RecorderControls::placeTrackList(double top, double width, double height) {
    lstRecordingLogs.Move(0, top, width, height);
    lstRecordingLogs.ZOrder(0);
}

void RecorderControls::armTimer(RecorderTimer t, int32_t intervalMs) {
    // The interval is set before the timer is enabled, so it never runs with a stale interval.
    timer(t).setInterval(intervalMs);
    timer(t).setEnabled(true);
}

void RecorderControls::disarmTimer(RecorderTimer t) {
    // Disabling before zeroing the interval leaves the timer as the constructor made it: off until
    // armTimer runs again.
    timer(t).setEnabled(false);
    timer(t).setInterval(0);
}

frmRecordFileError& RecorderControls::loadErrorWindow() {
    // The window is created on first use and reused afterwards; showRecordFileError waits on it,
    // while reportRecordFileError only reports.
    if (!errorWindow_) errorWindow_ = new frmRecordFileError(owner_);
    return *errorWindow_;
}

void RecorderControls::showRecordFileError(const std::string& message) {
    loadErrorWindow().reportAndWait(message);
}

void RecorderControls::reportRecordFileError(const std::string& message) {
    loadErrorWindow().report(message);
}

} // namespace recorder
