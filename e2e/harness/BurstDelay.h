// When sound passes a sink, and the receiver's delay from its antenna to its loudspeaker as a listener
// hears it: tone bursts played into "rx", each burst's onset taken on the monitors of "rx" and of "out"
// from the sample positions of what they carry.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace e2e {

// A sink's monitor, read in short fragments on a thread of its own from construction on: the stretches of
// sound in its left channel, each begun after a tenth of a second of silence and stamped with when it passed
// the sink. Needs the run's sound server (PULSE_SERVER); its end waits for a stopped server to go on.
class SoundOnsets {
public:
    explicit SoundOnsets(const std::string& sink);
    ~SoundOnsets();
    SoundOnsets(const SoundOnsets&) = delete;
    SoundOnsets& operator=(const SoundOnsets&) = delete;

    // The steady clock in seconds, as the onsets are stamped, and a stamp as the clock's own time.
    static double now();
    static std::chrono::steady_clock::time_point at(double stamp);
    // The first moment after t when a sound started, nullopt when none has yet.
    std::optional<double> soundAfter(double t) const;
    // The same, waiting within the bound for one.
    std::optional<double> waitForSoundAfter(double t, std::chrono::milliseconds bound) const;
    // The first moment from t on when a sound plays that lasts at least the time given from then (t itself
    // when one that began before goes on so long), nullopt when none has yet.
    std::optional<double> soundingFrom(double t, std::chrono::milliseconds lasting) const;

private:
    struct Reader;
    std::unique_ptr<Reader> reader_;
};

// Bursts of a complex tone at the offset given, each after a quiet long enough for the receiver's output to
// fall silent again. Needs the run's sound server (PULSE_SERVER).
class BurstDelay {
public:
    explicit BurstDelay(double offsetHz, std::chrono::milliseconds burst = std::chrono::milliseconds(500),
                        std::chrono::milliseconds quiet = std::chrono::milliseconds(1500));
    ~BurstDelay();
    BurstDelay(const BurstDelay&) = delete;
    BurstDelay& operator=(const BurstDelay&) = delete;

    // Plays one quiet and burst: the seconds from the burst's onset on "rx" to its onset on "out", nullopt
    // when it was not heard there within the quiet's length.
    std::optional<double> next();

private:
    struct Player;
    std::unique_ptr<SoundOnsets> rx_, out_;
    std::unique_ptr<Player> player_;
    double quietSeconds_, burstSeconds_;
    double from_;
};

} // namespace e2e
