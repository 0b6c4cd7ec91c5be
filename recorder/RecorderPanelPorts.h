// What the recorder panel's Qt-free core reaches outside itself: its own widgets' places and services (the
// view), the receiver's power button, the recording format choices and the preset frame the track list
// covers.
// The panel's widgets and the main window implement them; tests fake them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace recorder {

// The ten transport buttons, by their index in the control array.
namespace transport {
inline constexpr int16_t kRecord = 0;
inline constexpr int16_t kPlay = 1;
inline constexpr int16_t kPause = 2;
inline constexpr int16_t kStop = 3;
inline constexpr int16_t kNextTrack = 4;
inline constexpr int16_t kPreviousTrack = 5;
inline constexpr int16_t kLoop = 6;
inline constexpr int16_t kLoad = 7;
inline constexpr int16_t kSave = 8;
inline constexpr int16_t kClose = 9;
inline constexpr int16_t kButtons = 10;
} // namespace transport

// Which buttons are enabled, in index order.
using EnablePattern = std::array<bool, transport::kButtons>;

// The recorder's two one-shot timers.
enum class RecorderTimer { Write, Read }; // tmrRecorderWrite, tmrPlaybackRead

// What the panel's widgets do beyond showing the core's controls: the track list's place over the preset
// frame, the two disk timers and the error window. Lengths are twips.
class RecorderPanelView {
public:
    virtual ~RecorderPanelView() = default;

    // The track list panel picRecorderTrackList in front, with this colour, size and place.
    virtual void placeTrackPanel(int32_t backColour, double width, double height, double left,
                                 double top) = 0;
    virtual double trackPanelScaleWidth() const = 0;
    // The heading box at the panel's top left, this wide, in front and locked, in the list's font and back
    // colour.
    virtual void placeTrackHeader(double width) = 0;
    virtual double trackHeaderTop() const = 0;
    virtual double trackHeaderHeight() const = 0;
    // The list at the panel's left edge, in front.
    virtual void placeTrackList(double top, double width, double height) = 0;

    // Arms a one-shot timer (its interval set, then enabled), or disarms it (disabled, interval 0).
    virtual void armTimer(RecorderTimer timer, int32_t intervalMs) = 0;
    virtual void disarmTimer(RecorderTimer timer) = 0;

    // frmRecordFileError with this message; returns once the user has closed it, or the program ends.
    virtual void showRecordFileError(const std::string& message) = 0;
    // frmRecordFileError without a wait; a message arriving while the window shows is added below.
    virtual void reportRecordFileError(const std::string& message) = 0;
};

// The main window's power button optPwr: choice 0 "On", 1 "Off". Selecting a choice that was not
// selected runs its action; selecting the selected one, or clearing one, runs nothing.
class PowerButton {
public:
    virtual ~PowerButton() = default;
    virtual void setPowerChoice(int16_t Index, bool selected) = 0;
};

// The recording format on the recorder panel: the sample-rate and bits-per-sample choices and frames.
class RecordingChoices {
public:
    virtual ~RecordingChoices() = default;
    // The sample-rate choice of index 0 to 4 ("48K" to "3k") is selected, and its click runs; -1 none.
    virtual void SelectRecordSampleRate(int32_t index) = 0;
    // The caption colour of every choice, then of the two frames.
    virtual void setCaptionColour(int32_t colour) = 0;
};

// The preset frame frPresets, whose place the track list takes; twips in its container.
class PresetFrame {
public:
    virtual ~PresetFrame() = default;
    virtual int32_t BackColor() const = 0;
    virtual double Left() const = 0;
    virtual double Top() const = 0;
    virtual double Width() const = 0;
    virtual double Height() const = 0;
};

} // namespace recorder
