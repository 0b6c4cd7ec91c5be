// Recording as a user does: a recording with one tuning step in it is saved under a name of the test's,
// read by an outside WAV reader with its frequency log, loaded again and played with a silent antenna; and
// Record on a full disk, which says why and leaves nothing behind.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/EndToEnd.h"
#include "e2e/Gestures.h"
#include "e2e/harness/TestBand.h"
#include "mainwindow/MainWindowDesign.h"
#include "recorder/RecorderPanelPorts.h"

namespace e2e {
namespace {

namespace design = mainwindow::design;
namespace transport = recorder::transport;
namespace fs = std::filesystem;

constexpr bool kElektorPanel = false; // model 13 has none
const std::string kPowerClickEnd = "optPwr_click : End";
constexpr int64_t kSubBandHz = 7'040'000;
constexpr int64_t kDialHz = 7'050'000; // the preset's
constexpr int64_t kAudioHz = 1000;
constexpr int64_t kStepHz = 100;
constexpr int64_t kStationHz = stationHz(kDialHz, Sideband::Usb, kAudioHz);
constexpr int64_t kSteppedAudioHz = audioHz(kDialHz + kStepHz, Sideband::Usb, kStationHz);

// How long each tone stands in the recording, at the least.
constexpr auto kStretch = 1300ms;
// The recorder's format, as its settings stand by default: 48 kHz, one channel, 16 bits.
constexpr int kRecordRate = 48000, kRecordChannels = 1, kRecordBits = 16;
// The file holds every 2048-sample block captured between Record and Stop. Up to 16 captured blocks
// (0.68 s) may wait for the program to take them: the file holds the time from Record to Stop, each taken
// between its click and the program's answer to it, to within a second.
constexpr int64_t kBlock = 2048;
constexpr double kLengthToleranceS = 1.0;

// What an outside reader, sox, says of a file.
std::string soxi(const std::string& option, const fs::path& file) {
    std::string out;
    EXPECT_EQ(runHelper({"soxi", option, file.string()}, &out), 0) << "soxi " << option << " " << file;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out;
}

// One entry of the frequency log: the tuned frequency (tenths of a hertz), when it was made (local time, to
// the second) and the byte where its track starts.
struct LogEntry {
    int64_t frequency = 0;
    std::time_t made = 0;
    int64_t start = 0;
};

// The log entries in the recorder's record form: two bytes a character, fields "F=", "T=", "S=", "E=" each
// ended by 0x04, a record ended by a NUL.
std::vector<LogEntry> loggedEntries(const std::string& bytes) {
    std::string text;
    for (size_t k = 0; k + 1 < bytes.size(); k += 2)
        text += bytes[k];
    const auto field = [&](size_t record, const char* key) -> std::optional<std::string> {
        const size_t at = text.find(key, record);
        const size_t end = at == std::string::npos ? at : text.find('\x04', at);
        if (end == std::string::npos) return std::nullopt;
        return text.substr(at + 2, end - at - 2);
    };
    std::vector<LogEntry> out;
    for (size_t at = 0; (at = text.find("F=", at)) != std::string::npos; ++at) {
        const auto f = field(at, "F="), t = field(at, "T="), s = field(at, "S=");
        if (!f || !t || !s) break;
        std::tm made{};
        std::istringstream(*t) >> std::get_time(&made, "%Y-%m-%d %H:%M:%S");
        made.tm_isdst = -1;
        out.push_back({std::stoll(*f), std::mktime(&made), std::stoll(*s)});
    }
    return out;
}

std::vector<int64_t> loggedFrequencies(const std::string& bytes) {
    std::vector<int64_t> out;
    for (const LogEntry& e : loggedEntries(bytes))
        out.push_back(e.frequency);
    return out;
}

// The journals of the frequency log the recorder keeps beside an undecided recording, wherever in the
// sandbox the recordings go.
std::vector<fs::path> journals(const fs::path& root) {
    std::vector<fs::path> found;
    std::error_code ec; // a file the program removes meanwhile ends nothing
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".frequency-log") found.push_back(it->path());
    return found;
}

// The samples of a WAV file as its header counts them (one channel, 16 bits).
int64_t wavSamples(const fs::path& file) {
    const std::string b = readFile(file);
    if (b.size() < 44) return -1;
    uint32_t bytes = 0;
    for (int i = 3; i >= 0; --i)
        bytes = (bytes << 8) | static_cast<uint8_t>(b[static_cast<size_t>(40 + i)]);
    return bytes / 2;
}

// The first `count` samples of a WAV file's bytes (one channel, 16 bits, after its 44-byte header).
std::vector<int16_t> wavSamplesOf(const std::string& bytes, int64_t count) {
    std::vector<int16_t> out;
    for (int64_t k = 0; k < count && 44 + 2 * static_cast<size_t>(k) + 1 < bytes.size(); ++k) {
        const size_t at = 44 + 2 * static_cast<size_t>(k);
        out.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                           static_cast<uint16_t>(static_cast<uint8_t>(bytes[at + 1])) << 8));
    }
    return out;
}

constexpr size_t kSilenceWindow = kRecordRate / 100;

// Whether the 10 ms window from sample `first` is silent (below -60 dBFS).
bool silentWindow(const std::vector<int16_t>& samples, size_t first) {
    double power = 0;
    for (size_t k = first; k < first + kSilenceWindow; ++k)
        power += static_cast<double>(samples[k]) * samples[k];
    return power / kSilenceWindow < 32.767 * 32.767;
}

// The 10 ms windows from `from` to `to` seconds into the samples, as far as they reach.
template <class EachWindow>
void forWindows(const std::vector<int16_t>& samples, double from, double to, EachWindow each) {
    const auto first = static_cast<size_t>(std::max(from, 0.0) * kRecordRate);
    const auto last = std::min(static_cast<size_t>(std::max(to, 0.0) * kRecordRate), samples.size());
    for (size_t w = first; w + kSilenceWindow <= last; w += kSilenceWindow)
        each(w);
}

// The share of the windows from `from` to `to` seconds that are silent; not a number when the samples do not
// reach that far.
double silentShare(const std::vector<int16_t>& samples, double from, double to) {
    size_t windows = 0, silent = 0;
    forWindows(samples, from, to, [&](size_t w) {
        ++windows;
        silent += silentWindow(samples, w) ? 1 : 0;
    });
    return windows ? static_cast<double>(silent) / static_cast<double>(windows) : std::nan("");
}

// Where the silence from `from` to `to` seconds lies, for a failure's message: each run's start and length.
std::string silentRuns(const std::vector<int16_t>& samples, double from, double to) {
    std::ostringstream runs;
    runs << std::fixed << std::setprecision(2);
    size_t start = 0, length = 0;
    const auto end = [&] {
        if (length > 0)
            runs << " " << double(start) / kRecordRate << " s for " << double(length) / kRecordRate << " s;";
        length = 0;
    };
    forWindows(samples, from, to, [&](size_t w) {
        if (!silentWindow(samples, w)) return end();
        if (length == 0) start = w;
        length += kSilenceWindow;
    });
    end();
    return runs.str();
}

class Record : public EndToEnd {
protected:
    void click(const ui::DesignPath& control) { clickControl(screen(), *main_, control); }
    void clickRecorder(int16_t button) { click(design::recorderButton(button, kElektorPanel)); }
    bool waitForDialog(const std::string& line) {
        return waitForLine(sandbox_.root() / "dialogs", line, kBound);
    }
    // What "out" carries from just before Play is clicked until well past the recording's length: on a
    // loaded machine the playback may start seconds after the click, and the listener as late, so Play is
    // clicked once the listener records. From here to the test's end the antenna is silent and the
    // loudspeaker listened to, as sound cards run: the harness's sinks, with no client playing into one or
    // listening to the other, would run seconds ahead of the clock, and the capture's blocks pace the
    // playback to its end.
    Sound listenToPlay(double recordedSeconds) {
        silence_.emplace(servers_->folder(), 0, 0.0);
        speaker_.emplace("out");
        Sound heard;
        std::promise<void> recording;
        std::thread listen([&] {
            heard = recordSink(servers_->folder(), "out",
                               std::chrono::milliseconds(static_cast<int64_t>(recordedSeconds * 1000)) + 10s,
                               [&] { recording.set_value(); });
        });
        const bool listening = recording.get_future().wait_for(kBound) == std::future_status::ready;
        EXPECT_TRUE(listening) << "the listener to \"out\" did not start";
        if (listening) clickRecorder(transport::kPlay);
        listen.join();
        return heard;
    }

    using Clock = std::chrono::steady_clock;
    // Where the program took a click lies between the click and its taking: on a loaded machine that span,
    // not the click alone, is Record to Stop.
    struct Taken {
        Clock::time_point sent, taken;
    };
    // Record, and Stop, which switches the receiver off: the panel takes no click until it has.
    // The station played into "rx" and its preset clicked, until what is returned goes: null when the preset
    // does not play it.
    std::unique_ptr<ToneSource> tuneInTheStation() {
        auto station = std::make_unique<ToneSource>(servers_->folder(), toneOffsetHz(kStationHz));
        if (!clickPreset(screen(), *main_, sandbox_, design::presetButton(0, kElektorPanel))) return nullptr;
        if (!waitForTone(servers_->folder(), kAudioHz)) return nullptr;
        return station;
    }
    Taken startRecording() {
        clickRecorder(transport::kRecord);
        Taken record{Clock::now(), {}};
        EXPECT_TRUE(screen().answerTime(*main_, kBound)) << "the window does not answer after Record";
        record.taken = Clock::now();
        return record;
    }
    Taken stopRecording() {
        const size_t powerClicks = traceCount(sandbox_, kPowerClickEnd);
        clickRecorder(transport::kStop);
        Taken stop{Clock::now(), {}};
        EXPECT_TRUE(waitForTraceCount(sandbox_, kPowerClickEnd, powerClicks + 1)) << "Stop was not taken";
        stop.taken = Clock::now();
        return stop;
    }

    // The sound server goes away with the station; once the user is told (the box's record line), it comes
    // back after `gone`, the station at rfHz playing into it. False when nobody was told.
    bool restartSoundServer(std::unique_ptr<ToneSource>& station, Clock::duration gone, int64_t rfHz) {
        station.reset();
        const size_t told = sandbox_.dialogs().size();
        servers_->killSound();
        const auto goneAt = Clock::now();
        while (sandbox_.dialogs().size() == told && Clock::now() < goneAt + kBound)
            std::this_thread::sleep_for(20ms);
        if (sandbox_.dialogs().size() == told) return false;
        std::this_thread::sleep_until(goneAt + gone);
        servers_->startSound();
        station = std::make_unique<ToneSource>(servers_->folder(), toneOffsetHz(rfHz));
        return true;
    }

    // Saves the recording to `saved` and checks that it holds the time from Record to Stop to within a block
    // (the time the program missed is silence in it); the samples it holds.
    int64_t saveHoldingRecordToStop(const fs::path& saved, Taken record, Taken stop) {
        constexpr double kBlockSeconds = static_cast<double>(kBlock) / kRecordRate;
        sandbox_.answerFileDialog(saved.string());
        clickRecorder(transport::kSave);
        EXPECT_TRUE(waitForDialog("Select Filename to Save Recording\tfile save\t" + saved.string()));
        const auto bound = Clock::now() + kBound;
        while (wavSamples(saved) <= 0 && Clock::now() < bound)
            std::this_thread::sleep_for(20ms);
        const int64_t samples = wavSamples(saved);
        const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
        const double shortest = seconds(stop.sent - record.taken),
                     longest = seconds(stop.taken - record.sent);
        const double recorded = static_cast<double>(samples) / kRecordRate;
        EXPECT_GE(recorded, shortest - kBlockSeconds) << samples << " samples recorded in " << shortest
                                                      << " to " << longest << " s from Record to Stop";
        EXPECT_LE(recorded, longest + kBlockSeconds) << samples << " samples recorded in " << shortest
                                                     << " to " << longest << " s from Record to Stop";
        return samples;
    }

    // A step after the gap: its log entry's track starts where its time says, the log's times being whole
    // seconds.
    void expectStepAtItsTime(const fs::path& saved, int64_t samples) {
        constexpr double kBlockSeconds = static_cast<double>(kBlock) / kRecordRate;
        const std::string bytes = readFile(saved);
        const size_t dataEnd = 44 + static_cast<size_t>(samples) * (kRecordBits / 8);
        ASSERT_GT(bytes.size(), dataEnd + 5);
        const auto entries = loggedEntries(bytes.substr(dataEnd + 5));
        ASSERT_EQ(entries.size(), 2u);
        const double recordedToStep =
            static_cast<double>(entries[1].start - entries[0].start) / (kRecordBits / 8) / kRecordRate;
        EXPECT_NEAR(recordedToStep, static_cast<double>(entries[1].made - entries[0].made),
                    1.0 + kBlockSeconds);
    }

    // One step up on the readout's 100 Hz digit, heard.
    void stepUp() {
        const auto digit = design::readoutDigit(frontpanel::design::kDigit100Hz);
        click(digit);
        EXPECT_TRUE(wheelUntilHandled(screen(), *main_, sandbox_, digit, 1));
        EXPECT_TRUE(waitForTone(servers_->folder(), kSteppedAudioHz)) << "the step did not tune";
    }

private:
    std::optional<ToneSource> silence_;
    std::optional<SinkListener> speaker_;
};

TEST_F(Record, ARecordingWithOneStepSavesWithItsLogAndPlaysBothTonesBackInOrder) {
    if (!onPath("soxi")) {
        if (underCi()) FAIL() << "sox is not installed";
        GTEST_SKIP() << "sox is not installed";
    }
    auto program = startOnTestBand(kSubBandHz, kDialHz);
    ASSERT_TRUE(program);

    Clock::time_point recordSent, recordTaken, stopSent, stopTaken;
    {
        const auto station = tuneInTheStation();
        ASSERT_TRUE(station) << "the preset does not play the station";

        // Each tone's stretch is timed from the program's answer, not from the input: a loaded machine
        // takes a click or a notch a while after it was sent.
        clickRecorder(transport::kRecord);
        recordSent = Clock::now();
        ASSERT_TRUE(screen().answerTime(*main_, kBound)) << "the window does not answer after Record";
        recordTaken = Clock::now();
        std::this_thread::sleep_for(kStretch);
        // The recorder takes the blocks before the output's latency: once the new tone is heard, it is
        // being recorded.
        stepUp();
        std::this_thread::sleep_for(kStretch);
        const size_t powerClicks = traceCount(sandbox_, kPowerClickEnd);
        clickRecorder(transport::kStop);
        stopSent = Clock::now();
        // Stop switches the receiver off; the panel takes no click until it has.
        ASSERT_TRUE(waitForTraceCount(sandbox_, kPowerClickEnd, powerClicks + 1));
        stopTaken = Clock::now();
    }
    EXPECT_TRUE(waitForSilence(servers_->folder())) << "the receiver still plays after Stop";

    // Until it is saved the log is kept beside the temporary recording, entry by entry, so a crash
    // cannot lose it.
    const std::vector<int64_t> logged{kDialHz * 10, (kDialHz + kStepHz) * 10};
    const auto kept = journals(sandbox_.root());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(loggedFrequencies(readFile(kept.front())), logged);

    const fs::path saved = sandbox_.root() / "files" / "two tones.wav";
    sandbox_.answerFileDialog(saved.string());
    clickRecorder(transport::kSave);
    ASSERT_TRUE(waitForDialog("Select Filename to Save Recording\tfile save\t" + saved.string()));
    // The dialog is written down before the file is placed and the journal dropped.
    const auto saveBound = Clock::now() + kBound;
    while ((!fs::exists(saved) || !journals(sandbox_.root()).empty()) && Clock::now() < saveBound)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_TRUE(journals(sandbox_.root()).empty()) << "the saved recording's journal is left behind";

    EXPECT_EQ(soxi("-t", saved), "wav");
    EXPECT_EQ(soxi("-r", saved), std::to_string(kRecordRate));
    EXPECT_EQ(soxi("-c", saved), std::to_string(kRecordChannels));
    EXPECT_EQ(soxi("-b", saved), std::to_string(kRecordBits));
    const int64_t samples = std::stoll(soxi("-s", saved));
    const double seconds = static_cast<double>(samples) / kRecordRate;
    const auto span = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const double shortest = span(stopSent - recordTaken), longest = span(stopTaken - recordSent);
    EXPECT_GE(seconds, shortest - kLengthToleranceS)
        << shortest << " to " << longest << " s from Record to Stop";
    EXPECT_LE(seconds, longest + kLengthToleranceS)
        << shortest << " to " << longest << " s from Record to Stop";
    EXPECT_EQ(samples % kBlock, 0) << "a block was cut";

    // The log follows the samples: a marker, then the entries.
    const std::string bytes = readFile(saved);
    const size_t dataEnd = 44 + static_cast<size_t>(samples) * (kRecordBits / 8);
    ASSERT_GT(bytes.size(), dataEnd + 5);
    EXPECT_EQ(bytes.substr(dataEnd, 5), "Nerix");
    EXPECT_EQ(loggedFrequencies(bytes.substr(dataEnd + 5)), logged);

    sandbox_.answerFileDialog(saved.string());
    clickRecorder(transport::kLoad);
    ASSERT_TRUE(waitForDialog("Select Filename\tfile open\t" + saved.string()));
    photograph(*main_, "record_loaded");

    // The antenna is silent now: what "out" carries is the file.
    const Sound heard = listenToPlay(seconds);
    constexpr double kWindow = 0.25, kHop = 0.125;
    std::vector<double> first, second; // the times each tone is heard
    for (double t = 0; t + kWindow <= heard.seconds(); t += kHop) {
        const ToneReading r = measureTone(heard.slice(t, t + kWindow).left);
        if (isTone(r, kAudioHz)) first.push_back(t);
        if (isTone(r, kSteppedAudioHz)) second.push_back(t);
    }
    ASSERT_FALSE(first.empty()) << "the first tone is not played back";
    ASSERT_FALSE(second.empty()) << "the second tone is not played back";
    // Every window of the first tone comes before every window of the second. (Each tone needs only one
    // clean window: on a busy machine the output may play a block of silence now and then.)
    EXPECT_LT(first.back(), second.front()) << "the tones are played back out of order";
    EXPECT_EQ(sandbox_.dialogs().size(), 2u) << "a message was shown";
}

// Where a tone sounds in what "out" carried, in steps of 5 ms: from its first step to its last, how long
// it sounds in all, and its longest silence in between.
struct Heard {
    double start = -1, end = -1, sounding = 0, longestGap = 0, gapAt = -1;
};
Heard whereTheToneSounds(const Sound& s) {
    constexpr double kStep = 0.005;
    constexpr double kSoundsDb = -40; // the played tone stands near -10 dBFS
    Heard h;
    double silentFrom = -1;
    for (double t = 0; t + kStep <= s.seconds(); t += kStep) {
        if (measureTone(s.slice(t, t + kStep).left).rmsDb > kSoundsDb) {
            if (h.start < 0) h.start = t;
            if (silentFrom >= 0 && t - silentFrom > h.longestGap) {
                h.longestGap = t - silentFrom;
                h.gapAt = silentFrom;
            }
            silentFrom = -1;
            h.end = t + kStep;
            h.sounding += kStep;
        } else if (h.start >= 0 && silentFrom < 0) {
            silentFrom = t;
        }
    }
    return h;
}

TEST_F(Record, APlayedRecordingIsHeardWhole) {
    auto program = startOnTestBand(kSubBandHz, kDialHz);
    ASSERT_TRUE(program);
    {
        const auto station = tuneInTheStation();
        ASSERT_TRUE(station) << "the preset does not play the station";
        clickRecorder(transport::kRecord);
        std::this_thread::sleep_for(4s);
        const size_t powerClicks = traceCount(sandbox_, kPowerClickEnd);
        clickRecorder(transport::kStop);
        ASSERT_TRUE(waitForTraceCount(sandbox_, kPowerClickEnd, powerClicks + 1));
    }
    const fs::path saved = sandbox_.root() / "files" / "tone.wav";
    sandbox_.answerFileDialog(saved.string());
    clickRecorder(transport::kSave);
    ASSERT_TRUE(waitForDialog("Select Filename to Save Recording\tfile save\t" + saved.string()));
    const auto bound = std::chrono::steady_clock::now() + kBound;
    while (wavSamples(saved) <= 0 && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(20ms);
    const double recorded = static_cast<double>(wavSamples(saved)) / kRecordRate;
    ASSERT_GT(recorded, 3.0);
    sandbox_.answerFileDialog(saved.string());
    clickRecorder(transport::kLoad);
    ASSERT_TRUE(waitForDialog("Select Filename\tfile open\t" + saved.string()));

    const size_t powerClicks = traceCount(sandbox_, kPowerClickEnd);
    const Sound heard = listenToPlay(recorded);
    // The end of the file switches the receiver off through Stop.
    EXPECT_TRUE(waitForTraceCount(sandbox_, kPowerClickEnd, powerClicks + 2)) << "the playback never ended";

    // Every sample recorded is heard, once. (A moment the machine's load stalls the program may leave the
    // output a block of silence between two, which loses nothing.)
    const Heard h = whereTheToneSounds(heard);
    ASSERT_GE(h.start, 0) << "the recording is not heard";
    EXPECT_NEAR(h.sounding, recorded, 0.05)
        << "heard for " << h.sounding << " s from " << h.start << " s to " << h.end << " s of a " << recorded
        << " s recording; its longest silence " << h.longestGap << " s at " << h.gapAt << " s";
    EXPECT_LT(h.end + 0.5, heard.seconds()) << "the tone was still sounding when listening ended";
    std::printf("played %.3f s of a %.3f s recording, from %.3f s to %.3f s; longest silence %.3f s\n",
                h.sounding, recorded, h.start, h.end, h.longestGap);
}

// The sound server goes away in the middle of a recording and a new one takes its place, once or three times
// over: the receiver records on through each gap, so the file keeps the time between Record and Stop to
// within a block and the log's times match its samples, and the user is told that the recording has a gap.
class RecordAcrossRestarts : public Record, public ::testing::WithParamInterface<int> {};

TEST_P(RecordAcrossRestarts, ARecordingAcrossSoundServerRestartsKeepsItsTimeAndTheUserIsToldOfTheGap) {
    constexpr auto kGone = 3s;
    auto program = startOnTestBand(kSubBandHz, kDialHz);
    ASSERT_TRUE(program);

    auto station = tuneInTheStation();
    ASSERT_TRUE(station) << "the preset does not play the station";
    const Taken record = startRecording();
    std::this_thread::sleep_for(kStretch);

    for (int restart = 1; restart <= GetParam(); ++restart) {
        SCOPED_TRACE(restart);
        ASSERT_TRUE(restartSoundServer(station, kGone, kStationHz))
            << "the user was not told the sound card stopped";
        ASSERT_TRUE(waitForTone(servers_->folder(), kAudioHz)) << "the station is not heard again";
        std::this_thread::sleep_for(kStretch);
    }

    stepUp();
    std::this_thread::sleep_for(kStretch);
    const Taken stop = stopRecording();
    station.reset();

    const fs::path saved = sandbox_.root() / "files" / "gap.wav";
    expectStepAtItsTime(saved, saveHoldingRecordToStop(saved, record, stop));
    const auto dialogs = sandbox_.dialogs();
    ASSERT_EQ(dialogs.size(), static_cast<size_t>(GetParam()) + 1) << "one message for each gap, and Save's";
    for (int k = 0; k < GetParam(); ++k)
        EXPECT_NE(
            dialogs[static_cast<size_t>(k)].find("The recording holds silence for the time it is gone."),
            std::string::npos)
            << dialogs[static_cast<size_t>(k)];
}

INSTANTIATE_TEST_SUITE_P(Restarts, RecordAcrossRestarts, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("Once") : std::string("ThreeTimes");
                         });

// The box that tells of the loss is left up, as a person leaves it, while the sound server restarts: the
// receiver does not wait for its answer. The station is heard again and recorded with the box still up; the
// file holds the time from Record to Stop, silence only about where the server was gone, and after the gap
// the station that plays then, nothing of the one before. (The station after the gap is another, so that
// sound from before the loss is told apart.)
TEST_F(Record, ARecordingGoesOnWhileTheBoxOfALossIsLeftUp) {
    constexpr auto kGone = 2s;
    constexpr auto kHeardUnderTheBox = 3s;
    constexpr int64_t kNewAudioHz = 1500;
    constexpr int64_t kNewStationHz = stationHz(kDialHz, Sideband::Usb, kNewAudioHz);
    auto program = startOnTestBand(kSubBandHz, kDialHz);
    ASSERT_TRUE(program);

    auto station = tuneInTheStation();
    ASSERT_TRUE(station) << "the preset does not play the station";
    const Taken record = startRecording();
    std::this_thread::sleep_for(kStretch);

    sandbox_.leaveNextBoxUp();
    const auto goneAt = Clock::now();
    ASSERT_TRUE(restartSoundServer(station, kGone, kNewStationHz))
        << "the user was not told the sound card stopped";
    ASSERT_TRUE(waitForTone(servers_->folder(), kNewAudioHz)) << "the station is not heard with the box up";
    const auto heardAt = Clock::now();
    std::this_thread::sleep_for(kHeardUnderTheBox);
    const auto answeredAt = Clock::now();
    sandbox_.answerBoxLeftUp();
    std::this_thread::sleep_for(kStretch);
    const Taken stop = stopRecording();
    station.reset();

    const fs::path saved = sandbox_.root() / "files" / "box left up.wav";
    const int64_t samples = saveHoldingRecordToStop(saved, record, stop);
    const auto dialogs = sandbox_.dialogs();
    ASSERT_EQ(dialogs.size(), 2u) << "the loss's box, and Save's";
    EXPECT_EQ(dialogs[0],
              "NerixSDR\t0\tThe sound card stopped working (Connection terminated). Receiving goes on "
              "as soon as it is back. The recording holds silence for the time it is gone.");

    // Where the file stands at a moment: between its times from Record's taking and from its click.
    const auto fileSeconds = [&](Clock::time_point at, bool earliest) {
        return std::chrono::duration<double>(at - (earliest ? record.taken : record.sent)).count();
    };
    const std::vector<int16_t> recorded = wavSamplesOf(readFile(saved), samples);
    // The station heard under the box is in the file, whole; "out" is heard a while after the recorder took
    // the same blocks.
    const double underFrom = fileSeconds(heardAt, false), underTo = fileSeconds(answeredAt, true);
    // (A loaded machine may cost a block of it.)
    EXPECT_LE(silentShare(recorded, underFrom, underTo), 0.05)
        << "silence in the file from " << underFrom << " s to " << underTo << " s, with the box up";
    constexpr double kWindow = 0.1;
    size_t newWindows = 0;
    std::vector<double> oldAt; // the windows the station before the loss stands out in
    // From a second after the loss: the blocks captured before it may come that late.
    for (double t = fileSeconds(goneAt, false) + 1.0;
         t + kWindow <= static_cast<double>(samples) / kRecordRate; t += kWindow) {
        const auto from = recorded.begin() + static_cast<std::ptrdiff_t>(t * kRecordRate);
        const std::vector<int16_t> w(from, from + static_cast<std::ptrdiff_t>(kWindow * kRecordRate));
        const ToneReading r = measureTone(w);
        if (t >= underFrom && t + kWindow <= underTo && isTone(r, kNewAudioHz)) ++newWindows;
        if (std::abs(r.hz - kAudioHz) <= kToneToleranceHz && r.levelDb > kSilenceDb + 20) oldAt.push_back(t);
    }
    EXPECT_GE(static_cast<double>(newWindows) * kWindow, (underTo - underFrom) * 0.9)
        << "the station under the box is not in the file";
    EXPECT_EQ(oldAt.size(), 0u) << "the station from before the loss is in the file after it, first at "
                                << (oldAt.empty() ? -1.0 : oldAt.front()) << " s";
}

// The program stops (SIGSTOP) in the middle of a recording for 1 s up to a minute, and goes on: the recording
// keeps its time, the file holding Record to Stop to within a block. What the sound server kept of the
// capture meanwhile is in the file, the station over the whole stop it kept, and what it let go is silence in
// its place; a step after the stop stands in the log where its time says; and no window says anything.
class RecordOverAStop : public Record, public ::testing::WithParamInterface<int> {};

TEST_P(RecordOverAStop, ARecordingOverAStopOfTheProgramKeepsItsTimeAndBlamesNoDisk) {
    const auto stopped = std::chrono::seconds(GetParam());
    auto program = startOnTestBand(kSubBandHz, kDialHz);
    ASSERT_TRUE(program);

    Taken record, stop;
    Clock::time_point stoppedAt, wentOnAt;
    {
        const auto station = tuneInTheStation();
        ASSERT_TRUE(station) << "the preset does not play the station";
        record = startRecording();
        std::this_thread::sleep_for(kStretch);
        {
            const ProcessStop programStop(program->pid());
            stoppedAt = Clock::now();
            std::this_thread::sleep_for(stopped);
            wentOnAt = Clock::now();
        }
        ASSERT_TRUE(waitForTone(servers_->folder(), kAudioHz)) << "the station is not heard after the stop";
        stepUp();
        std::this_thread::sleep_for(kStretch);
        stop = stopRecording();
    }

    const fs::path saved = sandbox_.root() / "files" / "stopped.wav";
    const int64_t samples = saveHoldingRecordToStop(saved, record, stop);
    expectStepAtItsTime(saved, samples);
    // Where the file stood when the program stopped and went on, by the clock from Record. The server kept
    // about 21.8 s from the stop, which come as blocks; what it let go after them is silence up to the moment
    // the program went on, and the station follows. A second is left out at either end of the silence
    // checked, for what the stop's edges blur.
    constexpr double kServerKeeps = 21.8;
    const auto at = [&](Clock::time_point t) {
        return std::chrono::duration<double>(t - record.taken).count();
    };
    const std::vector<int16_t> recorded = wavSamplesOf(readFile(saved), samples);
    const double letGo = at(stoppedAt) + kServerKeeps;
    const double keptSilent = silentShare(recorded, at(stoppedAt), std::min(at(wentOnAt), letGo - 1.0));
    EXPECT_LE(keptSilent, 0.05) << "what the server kept of the stop is not the station: from "
                                << at(stoppedAt) << " s, silent"
                                << silentRuns(recorded, at(stoppedAt) - 2.0, at(wentOnAt) + 3.0);
    std::printf("stopped %.2f s: %.1f %% of what the server kept silent; %.3f s recorded\n",
                at(wentOnAt) - at(stoppedAt), 100 * keptSilent, static_cast<double>(samples) / kRecordRate);
    if (at(wentOnAt) - letGo > 3.0) {
        EXPECT_GE(silentShare(recorded, letGo + 1.0, at(wentOnAt) - 1.0), 0.95)
            << "what the server let go is not silence in its place";
    }
    EXPECT_LE(silentShare(recorded, at(wentOnAt) + 1.0, at(wentOnAt) + 2.0), 0.05)
        << "the station is not recorded after the stop";
    // The window answers once it has shown what the stop left it to show.
    ASSERT_TRUE(screen().answerTime(*main_, kBound));
    EXPECT_FALSE(screen().find("Recording File Error")) << "a recording-file error was shown";
    EXPECT_EQ(sandbox_.dialogs().size(), 1u) << "a message was shown";
}

INSTANTIATE_TEST_SUITE_P(Stops, RecordOverAStop, ::testing::Values(1, 5, 10, 20, 30, 60),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Seconds";
                         });

// A folder on a file system of a few kilobytes, filled to the last byte, in a mount namespace of the test's
// own, so the machine never sees it; the program started from this thread sees it too. Only root may
// mount: elsewhere ready() is false and why() says so.
class FullFolder {
public:
    explicit FullFolder(const fs::path& folder) : folder_(folder) {
        fs::create_directories(folder);
        machine_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        if (machine_ < 0 || ::unshare(CLONE_NEWNS) != 0) {
            why_ = std::string("no mount namespace of the test's own: ") + std::strerror(errno);
            return;
        }
        entered_ = true;
        // Nothing mounted here reaches the machine's namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k") != 0) {
            why_ = std::string("cannot mount a small file system: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        std::ofstream filler(folder / "filler", std::ios::binary);
        const std::string block(1024, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    ~FullFolder() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
        if (entered_) ::setns(machine_, CLONE_NEWNS);
        if (machine_ >= 0) ::close(machine_);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool ready() const { return mounted_; }
    const std::string& why() const { return why_; }
    // The file names in the folder.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

private:
    fs::path folder_;
    int machine_ = -1;
    bool entered_ = false, mounted_ = false;
    std::string why_;
};

// The recording-file error window's text box and OK button, as its design places them (twips).
constexpr ui::PixelRect kErrorText{ui::designPixels(120), ui::designPixels(120), ui::designPixels(5775),
                                   ui::designPixels(1095)};
constexpr ui::PixelRect kErrorOk{ui::designPixels(2400), ui::designPixels(1440), ui::designPixels(1215),
                                 ui::designPixels(375)};

TEST_F(Record, OnAFullDiskRecordSaysWhyAndLeavesNoTemporaryRecording) {
    const fs::path folder = sandbox_.root() / "recordings";
    const FullFolder full(folder);
    if (!full.ready()) GTEST_SKIP() << "no full disk to record on: " << full.why();
    sandbox_.writeSettings(softRockSettings(true, "SaveRecordingsPath=" + folder.string() + "\r\n"));
    auto program = start();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));

    clickRecorder(transport::kRecord);
    const auto error = screen().waitFor("Recording File Error", kBound);
    ASSERT_TRUE(error) << "no recording-file error window";
    photograph(*error, "record-full-disk");
    // The window's text, copied as a user copies it.
    screen().click(*error, kErrorText.centreX(), kErrorText.centreY());
    screen().keyDown(keysym::kControlL);
    screen().key('a');
    screen().key('c');
    screen().keyUp(keysym::kControlL);
    // Once the program has answered after the keys, it has put the text on the clipboard.
    ASSERT_TRUE(screen().answerTime(*error, kBound)) << "the program did not take the keys";
    auto text = screen().clipboardText(kBound);
    ASSERT_TRUE(text) << "the error window's text could not be copied";
    std::erase(*text, '\r');
    const std::string path = (folder / "~NerixWAV.TMP").string();
    EXPECT_EQ(*text,
              "Unable to Create Temporary File " + path +
                  "\n Another application may be using the file\nClose the file in the other application"
                  "\nDisk full");
    EXPECT_EQ(full.files(), std::vector<std::string>{"filler"}) << "a temporary recording was left behind";

    screen().click(*error, kErrorOk.centreX(), kErrorOk.centreY());
    EXPECT_TRUE(screen().waitGone("Recording File Error", kBound));
    std::string why;
    const auto status = offAndClose(screen(), *main_, sandbox_, *program, &why);
    ASSERT_TRUE(status) << "the program did not end after \"&Close\": " << why;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(full.files(), std::vector<std::string>{"filler"});
}

} // namespace
} // namespace e2e
