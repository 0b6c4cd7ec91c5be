// Standard error caught for a scope, for tests of what a call writes there, a library's own writes
// included.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace runtime::testing {

// From construction, descriptor 2 writes to a file of its own; text() reads what reached it, and the
// descriptor goes back to where it wrote before when the object goes.
class StandardErrorCapture {
public:
    StandardErrorCapture() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO)) {
        if (!file_ || saved_ < 0) throw std::runtime_error("cannot catch standard error");
        std::fflush(stderr);
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StandardErrorCapture() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::fclose(file_);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    std::string text() const {
        std::fflush(stderr);
        std::string out;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(::fileno(file_), buffer, sizeof buffer, at);
            if (n <= 0) return out;
            out.append(buffer, static_cast<size_t>(n));
            at += n;
        }
    }

private:
    std::FILE* file_;
    int saved_;
};

} // namespace runtime::testing
