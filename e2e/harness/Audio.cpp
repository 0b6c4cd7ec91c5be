// The tones played into the run's sound server through pacat, and what the program plays recorded and
// measured with the Goertzel filter.
#include "e2e/harness/Audio.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <numbers>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace e2e {

namespace {

std::vector<std::string> pulseArguments(const char* mode, const std::string& device, int latencyMs = 20) {
    return {"pacat",
            mode,
            "--device=" + device,
            "--format=s16le",
            "--rate=48000",
            "--channels=2",
            "--raw",
            "--latency-msec=" + std::to_string(latencyMs)};
}

// Names files of their own for recordings made at once on several threads.
std::atomic<int> counter{0};

// The samples as fractions of full scale under a Hann window, whose coherent gain is one half.
std::vector<double> windowed(const std::vector<int16_t>& x) {
    std::vector<double> w(x.size());
    const double n = static_cast<double>(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        w[i] = (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (n - 1))) * x[i] /
               32768.0;
    return w;
}

// Goertzel amplitude of windowed samples, where a full-scale sine reads 1.
double amplitude(const std::vector<double>& x, double hz) {
    const size_t n = x.size();
    if (n < 2) return 0;
    const double coeff = 2.0 * std::cos(2.0 * std::numbers::pi * hz / kSampleRate);
    double s1 = 0.0, s2 = 0.0;
    for (const double v : x) {
        const double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = std::max(s1 * s1 + s2 * s2 - coeff * s1 * s2, 0.0);
    return 4.0 * std::sqrt(power) / static_cast<double>(n);
}

double db(double amplitude) {
    return amplitude > 0 ? 20.0 * std::log10(amplitude) : -200.0;
}

} // namespace

ToneSource::ToneSource(const fs::path& folder, double offsetHz, double amplitude, std::chrono::seconds length,
                       std::chrono::milliseconds latency)
    : ToneSource(
          folder, [=](double t) { return std::polar(1.0, 2.0 * std::numbers::pi * offsetHz * t); }, amplitude,
          length, latency) {}

ToneSource::ToneSource(const fs::path& folder, const FmStation& station, double amplitude,
                       std::chrono::seconds length, std::chrono::milliseconds latency)
    : ToneSource(
          folder,
          [=](double t) {
              return std::polar(1.0, 2.0 * std::numbers::pi * station.offsetHz * t +
                                         station.deviationHz / station.audioHz *
                                             std::sin(2.0 * std::numbers::pi * station.audioHz * t));
          },
          amplitude, length, latency) {}

ToneSource::ToneSource(const fs::path& folder, const std::vector<double>& offsetsHz, double amplitude,
                       std::chrono::seconds length, std::chrono::milliseconds latency)
    : ToneSource(
          folder,
          [=](double t) {
              std::complex<double> sum;
              for (const double hz : offsetsHz)
                  sum += std::polar(1.0, 2.0 * std::numbers::pi * hz * t);
              return sum;
          },
          amplitude, length, latency) {}

ToneSource::ToneSource(const fs::path& folder, const std::function<std::complex<double>(double t)>& signal,
                       double amplitude, std::chrono::seconds length, std::chrono::milliseconds latency)
    : file_(folder / ("tone-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".raw")) {
    const size_t frames = static_cast<size_t>(length.count()) * kSampleRate;
    samples_.resize(frames * 2);
    const double scale = amplitude * 32767.0;
    for (size_t i = 0; i < frames; ++i) {
        const std::complex<double> z = signal(static_cast<double>(i) / kSampleRate);
        samples_[2 * i] = static_cast<int16_t>(std::lround(scale * z.real()));
        samples_[2 * i + 1] = static_cast<int16_t>(std::lround(scale * z.imag()));
    }
    if (::mkfifo(file_.c_str(), 0600) != 0)
        throw std::runtime_error("no FIFO for the tone at " + file_.string());
    writer_ = std::thread([this] {
        // A player that went makes the write fail instead of ending the test.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        const auto* bytes = reinterpret_cast<const char*>(samples_.data());
        const size_t size = samples_.size() * sizeof(int16_t);
        for (size_t at = 0; !stopping_.load();) {
            const ssize_t n = ::write(fd, bytes + at, size - at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            at = (at + static_cast<size_t>(n)) % size;
        }
        ::close(fd);
    });
    auto argv = pulseArguments("--playback", "rx", static_cast<int>(latency.count()));
    try {
        player_ = std::make_unique<ChildProcess>(
            "pacat", argv, process::testing::Redirects{.input = file_.string(), .error = "/dev/null"});
    } catch (...) {
        endWriter();
        throw;
    }
}

ToneSource::~ToneSource() {
    if (player_) stop(*player_);
    endWriter();
}

void ToneSource::endWriter() {
    stopping_.store(true);
    // A writer still waiting for its reader is let through; with no reader left, its next write fails.
    if (const int reader = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); reader >= 0)
        ::close(reader);
    writer_.join();
    std::error_code ignored;
    fs::remove(file_, ignored);
}

SinkListener::SinkListener(const std::string& sink)
    : recorder_(std::make_unique<ChildProcess>(
          "pacat", pulseArguments("--record", sink + ".monitor"),
          process::testing::Redirects{.output = "/dev/null", .error = "/dev/null"})) {}

SinkListener::~SinkListener() {
    stop(*recorder_);
}

Sound Sound::slice(double from, double to) const {
    Sound s;
    const auto at = [&](double t) {
        return static_cast<size_t>(std::clamp(t * kSampleRate, 0.0, static_cast<double>(left.size())));
    };
    s.left.assign(left.begin() + at(from), left.begin() + at(to));
    s.right.assign(right.begin() + at(from), right.begin() + at(to));
    return s;
}

Sound recordSink(const fs::path& folder, const std::string& sink, std::chrono::milliseconds length,
                 const std::function<void()>& recording) {
    const fs::path file =
        folder / ("heard-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".raw");
    // The recorder's first moments hold the stream's start, which the measurements leave out. The stream
    // may take a while to start, so the recording lasts until it holds the frames asked for.
    constexpr auto kLead = 200ms;
    const auto wanted =
        static_cast<std::uintmax_t>(std::chrono::duration<double>(kLead + length).count() * kSampleRate) * 4;
    {
        ChildProcess recorder("pacat", pulseArguments("--record", sink + ".monitor"),
                              process::testing::Redirects{.output = file.string(), .error = "/dev/null"});
        const auto deadline = std::chrono::steady_clock::now() + kLead + length + kBound;
        const auto recorded = [&] {
            std::error_code notYet;
            const auto size = fs::file_size(file, notYet);
            return notYet ? 0 : size;
        };
        const auto lead =
            static_cast<std::uintmax_t>(std::chrono::duration<double>(kLead).count() * kSampleRate) * 4;
        bool told = !recording;
        while (recorded() < wanted && std::chrono::steady_clock::now() < deadline && !recorder.waitFor(0ms)) {
            if (!told && recorded() >= lead) {
                told = true;
                recording();
            }
            std::this_thread::sleep_for(20ms);
        }
        stop(recorder);
    }
    const std::string bytes = readFile(file);
    std::error_code ignored;
    fs::remove(file, ignored);
    Sound s;
    const size_t frames = bytes.size() / 4;
    const auto* p = reinterpret_cast<const int16_t*>(bytes.data());
    for (size_t i = 0; i < frames; ++i) {
        s.left.push_back(p[2 * i]);
        s.right.push_back(p[2 * i + 1]);
    }
    const double lead = std::chrono::duration<double>(kLead).count();
    return s.slice(std::min(lead, s.seconds()), s.seconds());
}

Sound listenUntil(const fs::path& folder, const std::string& sink,
                  const std::function<bool(const Sound&)>& heard, std::chrono::milliseconds piece,
                  std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        Sound s = recordSink(folder, sink, piece);
        if (heard(s) || std::chrono::steady_clock::now() > deadline) return s;
    }
}

double toneLevelDb(const std::vector<int16_t>& samples, double hz) {
    return db(amplitude(windowed(samples), hz));
}

double toneOverRestDb(const std::vector<int16_t>& samples, double hz) {
    const size_t n = samples.size();
    if (n < 3) return -200;
    // The frequency where the windowed amplitude peaks, narrowed tenfold at each pass: a tone fitted a
    // hundredth of a hertz off would leave a residue of its own near -40 dB over half a second.
    const std::vector<double> x = windowed(samples);
    double f = hz;
    for (double step = 0.1; step >= 0.001; step /= 10) {
        double best = 0, at = f;
        for (int k = -10; k <= 10; ++k) {
            const double a = amplitude(x, f + k * step);
            if (a > best) best = a, at = f + k * step;
        }
        f = at;
    }
    // The tone's cos and sin parts, the mean taken out: over a stretch of many periods they stand at right
    // angles to each other and to a constant to a few parts in ten thousand, far below what is measured.
    double mean = 0;
    for (const int16_t v : samples)
        mean += v;
    mean /= static_cast<double>(n);
    const double w = 2.0 * std::numbers::pi * f / kSampleRate;
    double c = 0, s = 0;
    for (size_t i = 0; i < n; ++i) {
        c += (samples[i] - mean) * std::cos(w * static_cast<double>(i));
        s += (samples[i] - mean) * std::sin(w * static_cast<double>(i));
    }
    c *= 2.0 / static_cast<double>(n);
    s *= 2.0 / static_cast<double>(n);
    double rest = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        const double e = samples[i] - mean - c * std::cos(w * t) - s * std::sin(w * t);
        rest += e * e;
    }
    const double tone = (c * c + s * s) / 2.0;
    return rest > 0 ? 10.0 * std::log10(tone / (rest / static_cast<double>(n))) : 200.0;
}

ToneReading measureTone(const std::vector<int16_t>& samples, double loHz, double hiHz) {
    ToneReading r;
    if (samples.empty()) return r;
    double sum = 0;
    for (const int16_t v : samples)
        sum += (v / 32768.0) * (v / 32768.0);
    r.rmsDb = db(std::sqrt(sum / static_cast<double>(samples.size())));
    const std::vector<double> x = windowed(samples);
    // A coarse search, then the peak to one hertz.
    double best = 0;
    for (double f = loHz; f <= hiHz; f += 5) {
        const double a = amplitude(x, f);
        if (a > best) {
            best = a;
            r.hz = f;
        }
    }
    const double coarse = r.hz;
    for (double f = coarse - 5; f <= coarse + 5; f += 1) {
        const double a = amplitude(x, f);
        if (a > best) {
            best = a;
            r.hz = f;
        }
    }
    r.levelDb = db(best);
    double other = 0;
    for (double f = r.hz - 500; f <= r.hz + 500; f += 5)
        if (std::abs(f - r.hz) >= 40 && f > 0) other = std::max(other, amplitude(x, f));
    r.neighbourDb = db(other);
    return r;
}

} // namespace e2e
