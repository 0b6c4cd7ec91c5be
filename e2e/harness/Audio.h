// The receiver's antenna and loudspeaker on the run's sound server: an I/Q tone played into the null
// sink "rx", and what the program plays to "out", recorded from that sink's monitor and measured.
#pragma once

#include <atomic>
#include <chrono>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness/Servers.h"

namespace e2e {

inline constexpr int kSampleRate = 48000;

// A station frequency-modulated by a sine: its carrier at offsetHz, swung by deviationHz at audioHz.
struct FmStation {
    double offsetHz, deviationHz, audioHz;
};

// Plays a complex tone into "rx" until destroyed: left I = cos, right Q = sin, so a positive offset lies
// above the centre in the sense the left channel leads. The tone repeats after length, which whole-hertz
// tones do without a seam; a test that runs long on a loaded machine keeps its station. The player asks
// the sound server for the latency given (a long one costs the server less).
class ToneSource {
public:
    ToneSource(const std::filesystem::path& folder, double offsetHz, double amplitude = 0.25,
               std::chrono::seconds length = 60s, std::chrono::milliseconds latency = 20ms);
    // The same for a frequency-modulated station.
    ToneSource(const std::filesystem::path& folder, const FmStation& station, double amplitude = 0.25,
               std::chrono::seconds length = 60s, std::chrono::milliseconds latency = 20ms);
    // Stations at each of the offsets, each of the amplitude given (their sum within full scale), in one
    // feed: receivers that each tune their own hear them from the same stream.
    ToneSource(const std::filesystem::path& folder, const std::vector<double>& offsetsHz,
               double amplitude = 0.25, std::chrono::seconds length = 60s,
               std::chrono::milliseconds latency = 20ms);
    ~ToneSource();
    ToneSource(const ToneSource&) = delete;
    ToneSource& operator=(const ToneSource&) = delete;

private:
    // The feed's complex value at t seconds, a single station's of magnitude 1.
    ToneSource(const std::filesystem::path& folder,
               const std::function<std::complex<double>(double t)>& signal, double amplitude,
               std::chrono::seconds length, std::chrono::milliseconds latency);

    void endWriter();

    std::filesystem::path file_; // a FIFO the writer fills over and over
    std::vector<int16_t> samples_;
    std::atomic<bool> stopping_{false};
    std::thread writer_;
    std::unique_ptr<ChildProcess> player_;
};

// Listens to a sink (records its monitor, keeping nothing) until destroyed, as a sound card plays what it
// is given: a null sink nobody listens to renders up to 2 s ahead, so a player's writes would wait that
// long where a device takes a block at a time.
class SinkListener {
public:
    explicit SinkListener(const std::string& sink);
    ~SinkListener();
    SinkListener(const SinkListener&) = delete;
    SinkListener& operator=(const SinkListener&) = delete;

private:
    std::unique_ptr<ChildProcess> recorder_;
};

// Stereo 16-bit frames taken from a sink's monitor.
struct Sound {
    std::vector<int16_t> left, right;
    double seconds() const { return static_cast<double>(left.size()) / kSampleRate; }
    // The part from..to seconds.
    Sound slice(double from, double to) const;
};

// Records the monitor of the sink for the time given (plus the recorder's own start, which is dropped);
// `recording` is called once what follows is recorded (a recorder starts late on a loaded machine).
Sound recordSink(const std::filesystem::path& folder, const std::string& sink,
                 std::chrono::milliseconds length, const std::function<void()>& recording = {});

// Records the sink in pieces of the length given until a piece satisfies the check or the bound has
// passed; the last piece.
Sound listenUntil(const std::filesystem::path& folder, const std::string& sink,
                  const std::function<bool(const Sound&)>& heard, std::chrono::milliseconds piece,
                  std::chrono::milliseconds bound);

struct ToneReading {
    double hz = 0;             // the strongest component in the band searched
    double levelDb = -200;     // its amplitude, dB relative to full scale
    double neighbourDb = -200; // the strongest other component within ±500 Hz, at least 40 Hz away
    double rmsDb = -200;       // the whole signal's RMS, dB relative to full scale
};

// The strongest tone between lo and hi Hz in one channel, by the Goertzel recurrence on a Hann window.
ToneReading measureTone(const std::vector<int16_t>& samples, double loHz = 100, double hiHz = 4000);
// The amplitude of one frequency, dB relative to full scale (Hann window).
double toneLevelDb(const std::vector<int16_t>& samples, double hz);
// The power of the tone near hz (found to a thousandth of a hertz) over that of everything else in the
// samples but their mean, dB: the tone's signal to noise and distortion.
double toneOverRestDb(const std::vector<int16_t>& samples, double hz);

} // namespace e2e
