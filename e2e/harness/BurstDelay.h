// The receiver's delay from its antenna to its loudspeaker, as a listener hears it: tone bursts played into
// "rx", each burst's onset taken on the monitors of "rx" and of "out" from the sample positions of what
// they carry.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace e2e {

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
    class Monitor;
    struct Player;
    std::unique_ptr<Monitor> rx_, out_;
    std::unique_ptr<Player> player_;
    double quietSeconds_, burstSeconds_;
    double from_;
};

} // namespace e2e
