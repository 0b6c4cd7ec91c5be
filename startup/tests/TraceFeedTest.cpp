// The trace log's feed from other threads: a burst reaches the log whole and in order, a few lines a turn
// of the event loop; lines go nowhere while not tracing, and nowhere once the feed is closed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "startup/TraceFeed.h"

namespace {

struct Feed {
    runtime::PostQueue ui;
    std::vector<std::string> logged;
    bool tracing = true;
    std::shared_ptr<startup::TraceFeed> feed = std::make_shared<startup::TraceFeed>(
        ui, [this](const std::string& line) { logged.push_back(line); }, [this] { return tracing; });
};

std::vector<std::string> numbered(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i < to; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

TEST(TraceFeed, ABurstFromAnotherThreadReachesTheLogInTurnsAndInOrder) {
    Feed f;
    constexpr int kBurst = 2 * static_cast<int>(startup::TraceFeed::kLinesPerTurn) + 5;
    std::thread writer([&] {
        for (const std::string& line : numbered(0, kBurst))
            f.feed->add(line);
    });
    writer.join();
    std::vector<size_t> afterEachTurn;
    while (f.ui.drain() > 0)
        afterEachTurn.push_back(f.logged.size());
    constexpr size_t kTurn = startup::TraceFeed::kLinesPerTurn;
    EXPECT_EQ(afterEachTurn, (std::vector<size_t>{kTurn, 2 * kTurn, kBurst}));
    EXPECT_EQ(f.logged, numbered(0, kBurst));
}

TEST(TraceFeed, LinesGoNowhereWhileNotTracingNorOnceClosed) {
    Feed f;
    f.tracing = false;
    for (const std::string& line : numbered(0, 50))
        f.feed->add(line);
    while (f.ui.drain() > 0) {
    }
    EXPECT_TRUE(f.logged.empty());

    f.tracing = true;
    f.feed->add("waiting");
    f.feed->close();
    f.feed->add("after the close");
    while (f.ui.drain() > 0) {
    }
    EXPECT_TRUE(f.logged.empty());
    EXPECT_EQ(f.ui.pending(), 0u);
}

} // namespace
