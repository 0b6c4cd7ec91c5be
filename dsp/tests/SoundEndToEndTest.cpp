// The sound engine on each real backend, end to end through a private PulseAudio daemon: a 1 kHz I/Q
// tone goes into one null sink, the engine passes it through from that sink's monitor to a second
// sink, and the second sink's monitor must carry the tone at its level. The backends' buffers are
// also driven alone: a server that dies and comes back, and a stop that ends the notifications.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "dsp/NerixDX8.h"
#include "dsp/frmDX8Events.h"
#include "platform/process/testing/ChildProcess.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/sound/PulseSoundSystem.h"
#include "platform/sound/RtAudioSoundSystem.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

Nerix::Wrappers& vectors() {
    static ReceiverState state;
    static nerixdll::NerixDll nerix{NERIX_TEST_NERIX_LIB};
    static nspdll::NspDll nsp{NERIX_TEST_NSP_LIB};
    static Nerix::Wrappers wrappers{state, nerix, nsp};
    return wrappers;
}
using Clock = std::chrono::steady_clock;
using process::testing::onPath;

constexpr int32_t kRate = 48000;
constexpr double kToneHz = 1000.0;
constexpr double kToneAmplitude = 8000.0;

// Starts a program with its output to a file (or nowhere), in a session of its own (see main); returns its
// pid, or -1.
pid_t spawn(const std::vector<std::string>& args, const std::string& stdoutFile = "/dev/null") {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Waits up to the timeout for a child; kills it when it does not end. True when it exited with 0.
bool reap(pid_t pid, std::chrono::milliseconds timeout, int signal = 0) {
    if (pid <= 0) return false;
    if (signal) ::kill(pid, signal);
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    while (Clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
}

bool run(const std::vector<std::string>& args) {
    return reap(spawn(args), std::chrono::seconds(30));
}

// Amplitude of the tone in a window, by the Goertzel recurrence.
double goertzelAmplitude(const int16_t* x, size_t n, double hz) {
    const double w = 2.0 * std::numbers::pi * hz / kRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double s0 = x[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(n);
}

struct PassThrough final : NerixDX8Listener {
    NerixDX8* engine = nullptr;
    int blocks = 0;
    void DataReady(std::span<int16_t> c1, std::span<int16_t>, int32_t n) override {
        ++blocks;
        engine->Output(c1, c1, n);
    }
    void DataOut(std::span<int16_t>, int32_t, int32_t) override {}
};

// Runs before the private server exists; a machine with a sound card of its own skips it.
TEST(NoSoundDevice, ListsAreEmptyAndPreparingFailsWithTheEnginesMessage) {
    const std::string nowhere = "unix:/nonexistent/nerix-no-server";
    ::setenv("PULSE_SERVER", nowhere.c_str(), 1);
    auto system = sound::createRtAudioSoundSystem();
    if (!system->CaptureDevices().empty() || !system->PlaybackDevices().empty())
        GTEST_SKIP() << "this machine has sound devices of its own";
    std::vector<std::string> messages;
    runtime::ScopedHooks hooks({.msgBox = [&](const std::string& prompt, int32_t, const std::string&) {
        messages.push_back(prompt);
        return runtime::mb::kOk;
    }});
    NerixDX8 engine(*system, vectors());
    frmDX8Events form(engine);
    form.Load();
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(engine.GetPlayDeviceNames(names), -1);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(engine.GetCapDeviceNames(names), -1);
    EXPECT_NE(engine.StartSound(), 0);
    EXPECT_FALSE(engine.Prepared());
    EXPECT_FALSE(engine.InAction());
    EXPECT_EQ(messages, (std::vector<std::string>{NerixDX8::kMsgNoDevice}));
}

TEST(NoSoundDevice, ThePulseBackendRefusesSoTheProgramFallsBackToTheOthers) {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/nerix-no-server", 1);
    try {
        sound::createPulseSoundSystem();
        ADD_FAILURE() << "a PulseAudio system was made with no server to answer";
    } catch (const runtime::RuntimeError& e) {
        EXPECT_EQ(e.Number(), sound::err::kNoDriver);
    }
}

struct Backend {
    const char* name;
    std::unique_ptr<sound::SoundSystem> (*create)();
    // The backend ends its streams on the server when they stop, so a stopped buffer costs the server what
    // no client costs.
    bool endsStreamsWhenStopped;
};

void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

const Backend kPulse{"Pulse", &sound::createPulseSoundSystem, true};
const Backend kBackends[] = {{"RtAudio", &sound::createRtAudioSoundSystem, false}, kPulse};

class PrivateSoundServer : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        const bool ci = std::getenv("CI") && std::string(std::getenv("CI")) == "true";
        for (const char* tool : {"pulseaudio", "pactl", "pacat", "parec"}) {
            if (onPath(tool)) continue;
            if (ci) FAIL() << tool << " is missing; the test command installs pulseaudio under CI=true";
            GTEST_SKIP() << "PulseAudio is not installed (packages pulseaudio, pulseaudio-utils): "
                            "the end-to-end sound test needs a private PulseAudio daemon";
        }
        char pattern[] = "/tmp/nerix-sound-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const std::string socket = dir_ + "/native";
        std::ofstream(dir_ + "/default.pa")
            << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket << "\n"
            << "load-module module-null-sink sink_name=nerix_in rate=48000 channels=2 "
               "sink_properties=device.description=NerixIn\n"
            << "load-module module-null-sink sink_name=nerix_out rate=48000 channels=1 "
               "sink_properties=device.description=NerixOut\n";
        std::ofstream(dir_ + "/client.conf") << "autospawn = no\n";
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        ::setenv("HOME", dir_.c_str(), 1);
        ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        ::setenv("PULSE_CLIENTCONFIG", (dir_ + "/client.conf").c_str(), 1);
        if (!startDaemon()) {
            if (ci) FAIL() << "the private PulseAudio daemon did not start";
            GTEST_SKIP() << "the private PulseAudio daemon did not start";
        }
    }

    bool startDaemon() {
        daemon_ = spawn({"pulseaudio", "-n", "-F", dir_ + "/default.pa", "--daemonize=no",
                         "--exit-idle-time=-1", "--use-pid-file=no", "--system=false", "--disallow-exit"});
        bool up = false;
        for (const auto deadline = Clock::now() + std::chrono::seconds(30);
             daemon_ > 0 && Clock::now() < deadline;) {
            if ((up = run({"pactl", "info"}))) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return up && run({"pactl", "set-default-sink", "nerix_out"}) &&
               run({"pactl", "set-default-source", "nerix_in.monitor"});
    }

    void killDaemon() {
        reap(daemon_, std::chrono::seconds(3), SIGKILL);
        daemon_ = -1;
    }

    void TearDown() override {
        for (const pid_t pid : children_)
            reap(pid, std::chrono::seconds(2), SIGTERM);
        if (daemon_ > 0) reap(daemon_, std::chrono::seconds(3), SIGTERM);
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::string dir_;
    pid_t daemon_ = -1;
    std::vector<pid_t> children_;
};

size_t indexOf(const std::vector<std::string>& names, const std::string& part) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].find(part) != std::string::npos) return i;
    return 0; // the default device, which the test made the right one
}

TEST_P(PrivateSoundServer, APassThroughHandlerCarriesAToneFromOneSinkToTheOther) {
    // Eight seconds of a 1 kHz I/Q tone: I the cosine, Q the sine.
    {
        std::ofstream tone(dir_ + "/tone.raw", std::ios::binary);
        for (int32_t m = 0; m < 8 * kRate; ++m) {
            const double phase = 2.0 * std::numbers::pi * kToneHz * m / kRate;
            const int16_t iq[2] = {static_cast<int16_t>(std::lround(kToneAmplitude * std::cos(phase))),
                                   static_cast<int16_t>(std::lround(kToneAmplitude * std::sin(phase)))};
            tone.write(reinterpret_cast<const char*>(iq), sizeof iq);
        }
    }
    // A null sink renders its first two seconds at once; both sinks must be past that, with a
    // short latency asked for, before the engine's blocks can flow at their pace.
    const std::string recording = dir_ + "/out.raw";
    const std::string warmup = dir_ + "/in.raw";
    children_.push_back(spawn({"parec", "--device=nerix_out.monitor", "--format=s16le", "--rate=48000",
                               "--channels=1", "--raw", "--latency-msec=20"},
                              recording));
    children_.push_back(spawn({"parec", "--device=nerix_in.monitor", "--format=s16le", "--rate=48000",
                               "--channels=2", "--raw", "--latency-msec=20"},
                              warmup));
    // The tone's player is not under test: the server holds seconds of it, so a player that waits for a
    // core never leaves the capture a gap of silence.
    children_.push_back(spawn({"pacat", "--playback", "--device=nerix_in", "--format=s16le", "--rate=48000",
                               "--channels=2", "--raw", "--latency-msec=4000", dir_ + "/tone.raw"}));
    const auto flowing = [&] {
        std::error_code ec;
        return fs::file_size(recording, ec) > 0 && fs::file_size(warmup, ec) > 0;
    };
    for (const auto deadline = Clock::now() + std::chrono::seconds(30);
         !flowing() && Clock::now() < deadline;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(flowing()) << "the null sinks' monitors never delivered";
    const auto recordedBefore = fs::file_size(recording);

    auto system = GetParam().create();
    NerixDX8 engine(*system, vectors());
    engine.setFSampling(kRate);
    engine.setNoChannelsIn(2);
    engine.setNoChannelsOut(1);
    engine.setNoBlocksInBuffer(2);
    engine.setSamplesPerEvent(2048);
    engine.setBitsPerSample(16);
    engine.setInp2OutpBufferRatio(2);
    frmDX8Events form(engine);
    form.Load();
    PassThrough handler;
    handler.engine = &engine;
    engine.setListener(&handler);

    std::vector<std::string> names;
    ASSERT_GE(engine.GetCapDeviceNames(names), 0) << "the private server lists no capture device";
    engine.setCurrentCaptureDevice(static_cast<int32_t>(indexOf(names, "NerixIn")) + 1);
    ASSERT_GE(engine.GetPlayDeviceNames(names), 0) << "the private server lists no playback device";
    engine.setCurrentPlaybackDevice(static_cast<int32_t>(indexOf(names, "NerixOut")) + 1);

    ASSERT_EQ(engine.StartSound(), 0);
    // 50 blocks, 2.1 s of sound, however late a loaded machine delivers them.
    for (const auto deadline = Clock::now() + std::chrono::seconds(60);
         handler.blocks < 50 && Clock::now() < deadline;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(engine.StopSound(), 0);
    EXPECT_EQ(engine.ReleaseDevices(), 0);
    EXPECT_GE(handler.blocks, 50);

    reap(children_.front(), std::chrono::seconds(2), SIGINT);
    children_.erase(children_.begin());
    std::ifstream in(recording, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(recordedBefore & ~uintmax_t{1}));
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> heard(bytes.size() / 2);
    std::memcpy(heard.data(), bytes.data(), heard.size() * 2);

    // The steady part: 50 ms windows where the tone is on, past its start and before its end.
    constexpr size_t kWindow = kRate / 20;
    std::vector<double> levels;
    for (size_t at = 0; at + kWindow <= heard.size(); at += kWindow)
        levels.push_back(goertzelAmplitude(heard.data() + at, kWindow, kToneHz));
    std::vector<double> on;
    for (double a : levels)
        if (a > kToneAmplitude / 4) on.push_back(a);
    ASSERT_GE(on.size(), 10u) << "the tone must be heard for at least half a second";
    std::sort(on.begin(), on.end());
    const double median = on[on.size() / 2];
    EXPECT_NEAR(20.0 * std::log10(median / kToneAmplitude), 0.0, 1.0) << "median tone amplitude " << median;
}

struct CountingSink final : sound::EventSink {
    int notifications = 0;
    CountingSink* also = nullptr;
    std::function<void()> then;
    void DXCallback(int32_t id) override {
        ++notifications;
        if (also) also->DXCallback(id);
        if (then) then();
    }
};

// A capture buffer (stereo) and a playback buffer (mono) of two 2048-frame blocks on the system's
// default devices, both started and notifying one sink; the playback's notifications are counted apart too.
struct Streams {
    CountingSink sink;
    CountingSink playbackSink;
    std::unique_ptr<sound::CaptureDevice> captureDevice;
    std::unique_ptr<sound::PlaybackDevice> playbackDevice;
    std::unique_ptr<sound::SoundBuffer> capture;
    std::unique_ptr<sound::SoundBuffer> playback;

    int64_t lostBlocks() const { return capture->lostBlocks() + playback->lostBlocks(); }
};

constexpr int32_t kBlockFrames = 2048;

sound::BufferDesc bufferDesc(int16_t channels) {
    sound::BufferDesc desc;
    desc.format.channels = channels;
    desc.format.samplesPerSec = kRate;
    desc.format.bitsPerSample = 16;
    desc.format.blockAlign = static_cast<int16_t>(channels * 2);
    desc.format.avgBytesPerSec = kRate * desc.format.blockAlign;
    desc.bufferBytes = 2 * kBlockFrames * desc.format.blockAlign;
    return desc;
}

void openStreams(sound::SoundSystem& system, Streams& s) {
    const auto captures = system.CaptureDevices();
    const auto playbacks = system.PlaybackDevices();
    ASSERT_FALSE(captures.empty());
    ASSERT_FALSE(playbacks.empty());
    s.captureDevice = system.CreateCaptureDevice(captures.front().id);
    s.playbackDevice = system.CreatePlaybackDevice(playbacks.front().id);
    s.capture = s.captureDevice->CreateCaptureBuffer(bufferDesc(2));
    s.playback = s.playbackDevice->CreateSoundBuffer(bufferDesc(1));
    s.playbackSink.also = &s.sink;
    for (sound::SoundBuffer* buffer : {s.capture.get(), s.playback.get()}) {
        const bool capture = buffer == s.capture.get();
        const int32_t event = system.CreateEvent(capture ? s.sink : s.playbackSink);
        const int32_t block = (capture ? 4 : 2) * kBlockFrames;
        const std::vector<sound::NotifyPosition> positions{{block - 1, event}, {2 * block - 1, event}};
        buffer->SetNotificationPositions(positions);
        buffer->Start(sound::kLooping);
    }
}

// Runs the UI thread's event loop until the condition holds or the (generous) time is up.
template <class Condition> bool pumpUntil(Condition done, std::chrono::milliseconds limit) {
    for (const auto deadline = Clock::now() + limit; !done();) {
        if (Clock::now() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// What the server says of its clients' streams.
std::string serverStreams(const std::string& dir) {
    const std::string file = dir + "/streams.txt";
    std::string text;
    for (const char* kind : {"source-outputs", "sink-inputs"}) {
        if (!reap(spawn({"pactl", "list", kind}, file), std::chrono::seconds(30))) return "pactl failed";
        std::ifstream in(file);
        text += std::string((std::istreambuf_iterator<char>(in)), {});
    }
    return text;
}

TEST_P(PrivateSoundServer, AServerThatDiesLosesTheBuffersWithAReasonAndOneThatComesBackIsUsedAfterARefresh) {
    auto system = GetParam().create();
    {
        Streams s;
        ASSERT_NO_FATAL_FAILURE(openStreams(*system, s));
        ASSERT_TRUE(pumpUntil([&] { return s.sink.notifications >= 8; }, std::chrono::seconds(60)));
        killDaemon();
        const auto lost = [&] {
            return s.capture->GetStatus() == sound::kStatusLost &&
                   s.playback->GetStatus() == sound::kStatusLost;
        };
        ASSERT_TRUE(pumpUntil(lost, std::chrono::seconds(60))) << "the buffers never read as lost";
        EXPECT_FALSE(s.capture->lossReason().empty());
        EXPECT_FALSE(s.playback->lossReason().empty());
        // The lost buffers are released while the server is still gone.
    }
    ASSERT_TRUE(startDaemon());
    system->RefreshDevices();
    Streams again;
    ASSERT_NO_FATAL_FAILURE(openStreams(*system, again));
    EXPECT_TRUE(pumpUntil([&] { return again.sink.notifications >= 8; }, std::chrono::seconds(60)))
        << "the server that came back was not used";
}

TEST_P(PrivateSoundServer, AStoppedBufferIsNotifiedNoMoreAndStartsAgain) {
    auto system = GetParam().create();
    Streams s;
    ASSERT_NO_FATAL_FAILURE(openStreams(*system, s));
    ASSERT_TRUE(pumpUntil([&] { return s.sink.notifications >= 8; }, std::chrono::seconds(60)));
    const bool endsStreams = GetParam().endsStreamsWhenStopped;
    if (endsStreams) {
        EXPECT_NE(serverStreams(dir_).find("NerixSDR"), std::string::npos);
    }
    s.capture->Stop();
    s.playback->Stop();
    const int notified = s.sink.notifications;
    const int64_t lostBlocks = s.lostBlocks();
    // Several block times, in which a stream still fed would notify or count blocks lost.
    pumpUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_EQ(s.sink.notifications, notified);
    EXPECT_EQ(s.lostBlocks(), lostBlocks);
    EXPECT_NE(s.capture->GetStatus(), sound::kStatusRunning);
    if (endsStreams) {
        const std::string streams = serverStreams(dir_);
        EXPECT_EQ(streams.find("NerixSDR"), std::string::npos) << streams;
    }
    for (sound::SoundBuffer* buffer : {s.capture.get(), s.playback.get()})
        buffer->Start(sound::kLooping);
    EXPECT_TRUE(pumpUntil([&] { return s.sink.notifications >= notified + 8; }, std::chrono::seconds(60)));
}

// A playback that keeps every block (a file being played) while the UI thread hands over the next blocks only
// after the server has played all it held, time and again: the server is not left waiting for blocks it
// no longer asks for, and the playback goes on as they come.
TEST_P(PrivateSoundServer, APlaybackThatKeepsEveryBlockGoesOnAfterTheServerRanDry) {
    auto system = GetParam().create();
    Streams s;
    ASSERT_NO_FATAL_FAILURE(openStreams(*system, s));
    s.playback->setLive(false);
    // As the engine does, a block is handed over for each one played.
    const std::vector<int16_t> block(kBlockFrames, 1000);
    s.playbackSink.then = [&] { s.playback->WriteAhead(block, 0); };
    ASSERT_TRUE(pumpUntil([&] { return s.playbackSink.notifications >= 8; }, std::chrono::seconds(60)));
    // Each longer than the server's queue and the buffer's blocks last, ending at another point of its play.
    for (const int stall : {200, 350, 500, 650, 800}) {
        SCOPED_TRACE(stall);
        std::this_thread::sleep_for(std::chrono::milliseconds(stall));
        const int played = s.playbackSink.notifications;
        ASSERT_TRUE(
            pumpUntil([&] { return s.playbackSink.notifications >= played + 8; }, std::chrono::seconds(60)))
            << "the playback stopped for good after the server had played all it held";
    }
}

// The program's streams on the server, by the client name its backend gives them.
int streamsOnServer(const std::string& dir) {
    const std::string text = serverStreams(dir);
    int count = 0;
    for (size_t at = text.find("application.name = \"NerixSDR\""); at != std::string::npos;
         at = text.find("application.name = \"NerixSDR\"", at + 1))
        ++count;
    return count;
}

// Starts and stops while the server does not answer (a stopped server, or one on a machine too busy to run
// it): the streams asked for meanwhile are made by the server once it goes on, and each one is ended then.
// A backend that ends its streams when stopped (the others keep them until released).
class StreamEndingServer : public PrivateSoundServer {};

TEST_P(StreamEndingServer, StreamsAskedForWhileTheServerDidNotAnswerAreEndedOnceItDoes) {
    auto system = GetParam().create();
    Streams s;
    ASSERT_NO_FATAL_FAILURE(openStreams(*system, s));
    ASSERT_TRUE(pumpUntil([&] { return s.sink.notifications >= 8; }, std::chrono::seconds(60)));
    ::kill(daemon_, SIGSTOP);
    for (int round = 0; round < 3; ++round) {
        for (sound::SoundBuffer* buffer : {s.capture.get(), s.playback.get()}) {
            buffer->Stop();
            buffer->Start(sound::kLooping);
        }
    }
    for (sound::SoundBuffer* buffer : {s.capture.get(), s.playback.get()})
        buffer->Stop();
    ::kill(daemon_, SIGCONT);
    int left = -1;
    for (const auto deadline = Clock::now() + std::chrono::seconds(60); Clock::now() < deadline;) {
        if ((left = streamsOnServer(dir_)) == 0) break;
        pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    }
    EXPECT_EQ(left, 0) << serverStreams(dir_);

    // The server answers again: a start makes one stream in each direction, and they run.
    const auto started = [&] {
        for (sound::SoundBuffer* buffer : {s.capture.get(), s.playback.get()}) {
            buffer->Stop();
            buffer->Start(sound::kLooping);
        }
        const int notified = s.sink.notifications;
        return pumpUntil([&] { return s.sink.notifications >= notified + 8; }, std::chrono::seconds(5));
    };
    bool running = false;
    for (const auto deadline = Clock::now() + std::chrono::seconds(60); !running && Clock::now() < deadline;)
        running = started();
    EXPECT_TRUE(running);
    EXPECT_EQ(streamsOnServer(dir_), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, PrivateSoundServer, ::testing::ValuesIn(kBackends),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Backends, StreamEndingServer, ::testing::Values(kPulse),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// The sound server's client library keeps a few allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpulse.so\n";
}

int main(int argc, char** argv) {
    // The engine's threads, the private server and its players and recorders must run in real time. A
    // session is a scheduling group of its own, weighed as one beside the others, its weight shared out over
    // the cores by the weights of its threads on each. So the test makes a session of its own, as does
    // each program it starts: at nice 19 beside busy processes of the suite's session, or beside a server
    // that raised its own priority (root's does) in the test's, each thread would otherwise wait hundreds of
    // milliseconds for a core, longer than the backends wait for the server. (A process group leader, as a
    // shell makes a program it starts, keeps its session.)
    ::setsid();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
