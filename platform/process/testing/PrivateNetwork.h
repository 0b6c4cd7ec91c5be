// A network of the calling thread's own, holding only loopback, for tests whose servers need a fixed port:
// another program on the machine listening there cannot take it from them.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace process::testing {

// The thread that makes it, and every process it starts from then on, see only the new network; the
// thread goes back to the machine's when the object goes. Making one needs the right to make namespaces
// (root, as CI runs); without it entered() is false and why() says what was refused.
class PrivateNetwork {
public:
    PrivateNetwork() {
        machine_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (machine_ < 0) {
            why_ = failure("open /proc/thread-self/ns/net");
            return;
        }
        if (::unshare(CLONE_NEWNET) != 0) {
            why_ = failure("unshare(CLONE_NEWNET)");
            return;
        }
        entered_ = true;
        // A new network's loopback is down: 127.0.0.1 answers only once it is up.
        if (!loopbackUp()) {
            why_ = failure("bringing up loopback");
            leave();
        }
    }
    ~PrivateNetwork() { leave(); }
    PrivateNetwork(const PrivateNetwork&) = delete;
    PrivateNetwork& operator=(const PrivateNetwork&) = delete;

    bool entered() const { return entered_; }
    const std::string& why() const { return why_; }

private:
    static std::string failure(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

    static bool loopbackUp() {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (s < 0) return false;
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        bool up = ::ioctl(s, SIOCGIFFLAGS, &request) == 0;
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        up = up && ::ioctl(s, SIOCSIFFLAGS, &request) == 0;
        const int saved = errno;
        ::close(s);
        errno = saved;
        return up;
    }

    void leave() {
        if (entered_) ::setns(machine_, CLONE_NEWNET);
        entered_ = false;
        if (machine_ >= 0) ::close(machine_);
        machine_ = -1;
    }

    int machine_ = -1;
    bool entered_ = false;
    std::string why_;
};

} // namespace process::testing
