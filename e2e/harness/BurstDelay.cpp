// Tone bursts into "rx" and their onsets on the monitors of "rx" and "out".
#include "e2e/harness/BurstDelay.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "e2e/harness/Audio.h"
#include "e2e/harness/Servers.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// A sample this far from zero (about -30 dBFS) is sound; the burst is -12 dBFS, the receiver's output
// about -10 dBFS, and silence in is silence out.
constexpr int kSoundThreshold = 1000;
// A sound starts after a stretch of silence this long; a tone's own zero crossings are not one.
constexpr double kGapSeconds = 0.1;
// 8191 is a quarter of the 16-bit full scale of 32767, so 20·log10(0.25) puts the burst at about
// -12 dBFS.
constexpr int16_t kBurstAmplitude = 8191;

// A fragment of 0.005 s becomes 240 frames × 2 channels × 2 bytes = 960 bytes. That size is both
// the playback target length and the record fragment, so each side moves sound in 5 ms blocks;
// every -1 leaves that limit to the server. Throws HarnessError when the stream cannot be opened.
pa_simple* openStream(pa_stream_direction_t direction, const std::string& device, double fragmentSeconds) {
    constexpr int kChannels = 2;
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kSampleRate, kChannels};
    const auto bytes = static_cast<uint32_t>(fragmentSeconds * kSampleRate) * kChannels * 2;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = bytes;
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = bytes;
    int error = 0;
    pa_simple* s = pa_simple_new(nullptr, "nerix-burst-delay", direction, device.c_str(), "delay", &spec,
                                 nullptr, &attr, &error);
    if (!s) throw HarnessError("cannot open a stream on " + device + ": " + pa_strerror(error));
    return s;
}

} // namespace

// The monitor read in short fragments, each sample stamped with the moment it passed the sink: the read's
// end, less the stream's latency and the samples after it.
struct SoundOnsets::Reader {
    explicit Reader(const std::string& sink)
        : stream(openStream(PA_STREAM_RECORD, sink + ".monitor", 0.005)) {
        // The thread starts in the body, after the stream, mutex and stretches are all
        // constructed, so run() never sees an unready member.
        thread = std::thread([this] { run(); });
    }
    ~Reader() {
        // The join waits for the read under way to return, and only then is the stream freed from
        // under it.
        stop = true;
        thread.join();
        pa_simple_free(stream);
    }

    void run() {
        // 240 stereo frames is 5 ms at 48 kHz, one fragment of the stream opened above.
        std::vector<int16_t> chunk(240 * 2);
        while (!stop) {
            int error = 0;
            // A failed read ends the thread quietly; the stretches recorded so far stay, but no
            // new ones are added.
            if (pa_simple_read(stream, chunk.data(), chunk.size() * 2, &error) < 0) return;
            const double end = now();
            const pa_usec_t latency = pa_simple_get_latency(stream, &error);
            const size_t frames = chunk.size() / 2;
            const std::lock_guard lock(mutex);
            for (size_t i = 0; i < frames; ++i) {
                if (std::abs(chunk[2 * i]) < kSoundThreshold) continue;
                // Frame i lies frames - i frames before the read's end. With 240 frames and i = 0
                // that is 5 ms, and the stream's latency is taken off as well.
                const double t =
                    end - static_cast<double>(latency) / 1e6 - static_cast<double>(frames - i) / kSampleRate;
                // A loud sample more than 0.1 s after the last one opens a new stretch; otherwise
                // it extends the current one. For example, samples at 1.00 s and 1.05 s share a
                // stretch, while 1.00 s and 1.15 s do not.
                if (stretches.empty() || t - stretches.back().to > kGapSeconds) stretches.push_back({t, t});
                stretches.back().to = t;
            }
        }
    }

    pa_simple* stream = nullptr;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    struct Stretch {
        double from, to;
    };
    std::vector<Stretch> stretches;
};

SoundOnsets::SoundOnsets(const std::string& sink) : reader_(std::make_unique<Reader>(sink)) {}

SoundOnsets::~SoundOnsets() = default;

double SoundOnsets::now() {
    // Seconds since the steady clock's epoch; at() converts such a stamp back to a time_point.
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

Clock::time_point SoundOnsets::at(double stamp) {
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(stamp)));
}

std::optional<double> SoundOnsets::soundAfter(double t) const {
    const std::lock_guard lock(reader_->mutex);
    // Only a stretch begun strictly after t counts, so a sound already playing at t is never
    // returned.
    for (const Reader::Stretch& s : reader_->stretches)
        if (s.from > t) return s.from;
    return std::nullopt;
}

std::optional<double> SoundOnsets::waitForSoundAfter(double t, std::chrono::milliseconds bound) const {
    std::optional<double> heard = soundAfter(t);
    // Polls every 10 ms until a stretch appears or the bound passes.
    for (const auto until = Clock::now() + bound; !heard && Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(10)))
        heard = soundAfter(t);
    return heard;
}

std::optional<double> SoundOnsets::soundingFrom(double t, std::chrono::milliseconds lasting) const {
    const double seconds = std::chrono::duration<double>(lasting).count();
    const std::lock_guard lock(reader_->mutex);
    for (const Reader::Stretch& s : reader_->stretches) {
        // Example: a stretch from 1.0 s to 2.0 s, t = 1.5 s and lasting 300 ms give from = 1.5,
        // and 0.5 ≥ 0.3, so 1.5 is returned.
        const double from = std::max(s.from, t);
        if (s.to - from >= seconds) return from;
    }
    return std::nullopt;
}

struct BurstDelay::Player {
    pa_simple* stream = nullptr;
    std::vector<int16_t> cycle; // the quiet, then the burst
    ~Player() {
        if (!stream) return;
        int error = 0;
        // Drains first, so the last burst is played out before the stream is freed.
        pa_simple_drain(stream, &error);
        pa_simple_free(stream);
    }
};

BurstDelay::BurstDelay(double offsetHz, std::chrono::milliseconds burst, std::chrono::milliseconds quiet)
    : rx_(std::make_unique<SoundOnsets>("rx")), out_(std::make_unique<SoundOnsets>("out")),
      player_(std::make_unique<Player>()), quietSeconds_(std::chrono::duration<double>(quiet).count()),
      burstSeconds_(std::chrono::duration<double>(burst).count()), from_(SoundOnsets::now()) {
    player_->stream = openStream(PA_STREAM_PLAYBACK, "rx", 0.005);
    const auto quietFrames = static_cast<size_t>(quietSeconds_ * kSampleRate);
    const auto burstFrames = static_cast<size_t>(burstSeconds_ * kSampleRate);
    // Interleaved stereo with the quiet as zeros first. The defaults give 72000 + 24000 frames,
    // 192000 samples.
    player_->cycle.assign(2 * (quietFrames + burstFrames), 0);
    for (size_t i = 0; i < burstFrames; ++i) {
        // The phase restarts from zero in each burst, with cos on the left (I) and sin on the
        // right (Q).
        const double phase = 2.0 * std::numbers::pi * offsetHz * static_cast<double>(i) / kSampleRate;
        player_->cycle[2 * (quietFrames + i)] =
            static_cast<int16_t>(std::lround(kBurstAmplitude * std::cos(phase)));
        player_->cycle[2 * (quietFrames + i) + 1] =
            static_cast<int16_t>(std::lround(kBurstAmplitude * std::sin(phase)));
    }
}

BurstDelay::~BurstDelay() = default;

std::optional<double> BurstDelay::next() {
    int error = 0;
    if (pa_simple_write(player_->stream, player_->cycle.data(), player_->cycle.size() * 2, &error) < 0)
        throw HarnessError(std::string("cannot play into rx: ") + pa_strerror(error));
    // The burst has passed "rx" once the next write returns; its onset there, then on "out".
    const auto sent = rx_->soundAfter(from_);
    if (!sent) return std::nullopt;
    // Moves past this burst so the next call looks for the following onset on "rx".
    from_ = *sent + burstSeconds_;
    const std::optional<double> heard = out_->waitForSoundAfter(*sent, std::chrono::seconds(1));
    // A delay not shorter than the quiet is reported as unheard.
    if (!heard || *heard - *sent >= quietSeconds_) return std::nullopt;
    return *heard - *sent;
}

} // namespace e2e
