// A user whose locale writes numbers the German way (a decimal comma, a point between thousands), for one
// scope of a test: LC_ALL set to it as the toolkit sets the environment's locale, then the number locale
// taken as the program's start takes it (or when the test says). Every way out of the test puts "C" back
// and takes it again, so later tests find the separators of "C".
#pragma once

#include <clocale>

#include "frame/NumberFormat.h"

namespace NumberFormat::testing {

class ScopedGermanUser {
public:
    enum class Start { Now, Later };

    explicit ScopedGermanUser(Start start = Start::Now) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                active_ = true;
                break;
            }
        }
        if (active_ && start == Start::Now) takeNumberLocale();
    }
    ~ScopedGermanUser() {
        if (!active_) return;
        std::setlocale(LC_ALL, "C");
        takeNumberLocale();
    }
    ScopedGermanUser(const ScopedGermanUser&) = delete;
    ScopedGermanUser& operator=(const ScopedGermanUser&) = delete;

    // False when the machine has no German locale.
    bool active() const noexcept { return active_; }
    // The program's start, for a test that set Start::Later.
    void start() const {
        if (active_) takeNumberLocale();
    }

private:
    bool active_ = false;
};

} // namespace NumberFormat::testing
