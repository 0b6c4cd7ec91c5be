// A process table and a window server for tests: they hold what the test puts in and record what is done.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/process/ProcessSystem.h"

namespace process::testing {

class FakeProcessTable final : public ProcessTable {
public:
    struct Process {
        ProcessNames names;
        uint64_t startTime = 0;
    };

    std::vector<Process> processes;
    bool listAvailable = true;
    std::vector<ProcessIdentity> terminated; // every identity that got SIGTERM
    struct Grace {
        ProcessIdentity target;
        std::chrono::milliseconds grace;
        bool operator==(const Grace&) const = default;
    };
    std::vector<Grace> graces; // every SIGTERM put off until a grace has passed

    std::optional<std::vector<ProcessNames>> list() const override {
        if (!listAvailable) return std::nullopt;
        std::vector<ProcessNames> names;
        for (const Process& p : processes)
            names.push_back(p.names);
        return names;
    }
    std::optional<ProcessIdentity> identify(Pid pid) const override {
        for (const Process& p : processes) {
            if (p.names.pid == pid) return ProcessIdentity{pid, p.startTime};
        }
        return std::nullopt;
    }
    bool terminate(const ProcessIdentity& target) override {
        if (identify(target.pid) != target) return false;
        terminated.push_back(target);
        return true;
    }
    void terminateAfter(const ProcessIdentity& target, std::chrono::milliseconds grace) override {
        if (identify(target.pid) == target) graces.push_back({target, grace});
    }
};

class FakeWindowSystem final : public WindowSystem {
public:
    std::vector<TopLevelWindow> windows;
    bool serverPresent = true;
    std::vector<WindowId> closeRequests; // in the order they were made
    std::vector<WindowId> iconified, withdrawn;
    int sessionsOpen = 0, sessionsMade = 0;
    // The connection fails under every open session: listing throws, as the real one does.
    bool connectionBroken = false;

    std::unique_ptr<WindowSession> open() override {
        if (!serverPresent) return nullptr;
        ++sessionsMade;
        return std::make_unique<Session>(*this);
    }

private:
    class Session final : public WindowSession {
    public:
        explicit Session(FakeWindowSystem& system) : system_(system) { ++system_.sessionsOpen; }
        ~Session() override { --system_.sessionsOpen; }
        std::vector<TopLevelWindow> topLevelWindows() override {
            if (system_.connectionBroken) throw std::runtime_error("connection broken");
            return system_.windows;
        }
        void requestClose(WindowId window) override { system_.closeRequests.push_back(window); }
        void iconify(WindowId window) override { system_.iconified.push_back(window); }
        void withdraw(WindowId window) override { system_.withdrawn.push_back(window); }

    private:
        FakeWindowSystem& system_;
    };
};

} // namespace process::testing
