// The looping buffer every backend shares: its contract on positions, ranges and volume, and whole
// blocks whatever chunks the device thread hands over; the events of the real backends' UI thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <numeric>

#include "platform/runtime/RuntimeError.h"
#include "platform/sound/HostSoundSystem.h"
#include "platform/sound/LoopingBuffer.h"

namespace {

using namespace sound;

struct FakeStream final : DeviceStream {
    explicit FakeStream(int32_t keeps = -1) : hold(keeps) {}
    int32_t hold; // blocks the device says it keeps, told as it opens; none when negative
    int32_t framesPerBlock = 0;
    bool running = false;
    void open(LoopingBuffer& buffer, int32_t frames) override {
        framesPerBlock = frames;
        if (hold >= 0) buffer.setDeviceHold(hold);
    }
    void close() noexcept override {}
    void start() override { running = true; }
    void stop() noexcept override { running = false; }
};

struct CountingWaker final : Waker {
    int wakes = 0;
    void wake() noexcept override { ++wakes; }
};

struct Sink final : EventSink {
    std::vector<int32_t> events;
    void DXCallback(int32_t eventid) override { events.push_back(eventid); }
};

BufferDesc desc(int16_t channels, int32_t bytes) {
    BufferDesc d;
    d.bufferBytes = bytes;
    d.format.channels = channels;
    d.format.samplesPerSec = 48000;
    d.format.bitsPerSample = 16;
    d.format.blockAlign = static_cast<int16_t>(channels * 2);
    d.format.avgBytesPerSec = 48000 * channels * 2;
    return d;
}

int32_t errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const runtime::RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

class LoopingBufferTest : public ::testing::Test {
protected:
    LoopingBuffer& make(Direction dir, int16_t channels, int32_t bytes, int32_t ringBlocks = 4) {
        auto s = std::make_unique<FakeStream>();
        stream = s.get();
        buffer = std::make_unique<LoopingBuffer>(dir, desc(channels, bytes), hub, std::move(s), ringBlocks);
        return *buffer;
    }
    std::vector<NotifyPosition> blockEnds(int32_t blocks, int32_t blockBytes) {
        std::vector<NotifyPosition> p;
        for (int32_t i = 0; i < blocks; ++i)
            p.push_back({(i + 1) * blockBytes - 1, hub.createEvent(sink)});
        return p;
    }

    CountingWaker waker;
    NotificationHub hub{&waker};
    Sink sink;
    FakeStream* stream = nullptr;
    std::unique_ptr<LoopingBuffer> buffer;
};

TEST_F(LoopingBufferTest, DescriptionsOutsideSixteenBitMonoOrStereoAreRefused) {
    struct Case {
        const char* name;
        BufferDesc d;
    };
    auto eightBit = desc(1, 64);
    eightBit.format.bitsPerSample = 8;
    auto badAlign = desc(2, 64);
    badAlign.format.blockAlign = 2;
    for (const Case& c :
         {Case{"three channels", desc(3, 60)}, Case{"eight bits", eightBit}, Case{"block align", badAlign},
          Case{"part frame", desc(2, 66)}, Case{"empty", desc(1, 0)}}) {
        EXPECT_EQ(errorOf([&] { validateDesc(c.d); }), err::kInvalidParam) << c.name;
    }
    EXPECT_EQ(errorOf([&] { validateDesc(desc(2, 64)); }), 0);
}

TEST_F(LoopingBufferTest, NotificationsMustEndEqualBlocksThatFillTheBuffer) {
    auto& b = make(Direction::Capture, 1, 64);
    const std::vector<std::vector<NotifyPosition>> bad{
        {},                                   // none
        {{15, 1}, {31, 2}, {47, 3}},          // leaves the end uncovered
        {{16, 1}, {33, 2}, {50, 3}},          // uneven
        {{31, 1}, {15, 2}, {47, 3}, {63, 4}}, // out of order
        {{21, 1}, {42, 2}, {63, 3}},          // blocks of part frames? 22 bytes do not divide 64
    };
    for (const auto& positions : bad)
        EXPECT_EQ(errorOf([&] { b.SetNotificationPositions(positions); }), err::kInvalidParam);
    EXPECT_EQ(errorOf([&] { b.SetNotificationPositions(blockEnds(4, 16)); }), 0);
    EXPECT_EQ(stream->framesPerBlock, 8);
}

TEST_F(LoopingBufferTest, CopiesOutsideTheBufferOrTheCallersArrayRaiseSubscriptOutOfRange) {
    auto& b = make(Direction::Playback, 1, 64);
    std::vector<int16_t> array(8);
    struct Case {
        int32_t offset, bytes;
        size_t arraySize;
    };
    for (const Case c : {Case{-2, 4, 8}, Case{62, 4, 8}, Case{0, 18, 8}, Case{1, 4, 8}, Case{0, 3, 8}}) {
        array.resize(c.arraySize);
        EXPECT_EQ(errorOf([&] { b.ReadBuffer(c.offset, c.bytes, array); }),
                  runtime::err::kSubscriptOutOfRange)
            << c.offset << "+" << c.bytes;
        EXPECT_EQ(errorOf([&] { b.WriteBuffer(c.offset, c.bytes, array); }),
                  runtime::err::kSubscriptOutOfRange);
    }
    std::iota(array.begin(), array.end(), int16_t{1});
    b.WriteBuffer(48, 16, array);
    std::vector<int16_t> back(8);
    b.ReadBuffer(48, 16, back);
    EXPECT_EQ(back, array);
}

TEST_F(LoopingBufferTest, VolumeRunsFromSilenceToFullOnPlaybackBuffersOnly) {
    auto& play = make(Direction::Playback, 1, 64);
    EXPECT_EQ(errorOf([&] { play.SetVolume(-10001); }), err::kInvalidParam);
    EXPECT_EQ(errorOf([&] { play.SetVolume(1); }), err::kInvalidParam);
    play.SetNotificationPositions(blockEnds(2, 32));
    // Both blocks hold the level, since each stop moves the position on by the block played.
    play.WriteBuffer(0, 64, std::vector<int16_t>(32, 20000));
    struct Case {
        int32_t volume;
        int16_t heard;
    };
    for (const Case c : {Case{0, 20000}, Case{-2000, 2000}, Case{-10000, 0}}) {
        play.SetVolume(c.volume);
        play.Stop();
        play.Start(kLooping);
        std::vector<int16_t> out(16, -1);
        play.devicePlay(out.data(), 16);
        EXPECT_EQ(out[0], c.heard) << c.volume;
        EXPECT_EQ(out[15], c.heard) << c.volume;
    }
    auto& capture = make(Direction::Capture, 1, 64);
    EXPECT_EQ(errorOf([&] { capture.SetVolume(0); }), err::kInvalidCall);
}

TEST_F(LoopingBufferTest, CaptureBlocksArriveWholeWhateverChunksTheDeviceDelivers) {
    auto& b = make(Direction::Capture, 2, 64); // two blocks of 8 stereo frames
    b.SetNotificationPositions(blockEnds(2, 32));
    b.Start(kLooping);
    std::vector<int16_t> frames(2 * 24);
    std::iota(frames.begin(), frames.end(), int16_t{0});
    for (size_t at = 0; at < 24;) { // chunks of 5 frames
        const auto n = std::min<size_t>(5, 24 - at);
        b.deviceCapture(frames.data() + 2 * at, static_cast<int32_t>(n));
        at += n;
    }
    hub.deliver();
    ASSERT_EQ(sink.events.size(), 3u);
    std::vector<int16_t> block(16);
    // The third block went round to the buffer's first half.
    b.ReadBuffer(0, 32, block);
    EXPECT_EQ(block, std::vector<int16_t>(frames.begin() + 32, frames.begin() + 48));
    b.ReadBuffer(32, 32, block);
    EXPECT_EQ(block, std::vector<int16_t>(frames.begin() + 16, frames.begin() + 32));
}

// A played block ends unseen while the ring still holds two more: the capture buffer's next block wakes
// the UI thread and its delivery hands both over; a ring about to run dry wakes it at once.
TEST_F(LoopingBufferTest, APlayedBlockWakesTheUiThreadOnlyWhenTheRingRunsLow) {
    auto& playback = make(Direction::Playback, 1, 64); // four blocks of 8 frames; three handed to the device
    const auto playbackEvents = blockEnds(4, 16);
    playback.SetNotificationPositions(playbackEvents);
    playback.Start(kLooping);
    auto captureStream = std::make_unique<FakeStream>();
    LoopingBuffer capture(Direction::Capture, desc(1, 32), hub, std::move(captureStream));
    const auto captureEvents = blockEnds(2, 16);
    capture.SetNotificationPositions(captureEvents);
    capture.Start(kLooping);
    std::vector<int16_t> out(8);
    const std::vector<int16_t> in(8, 1);

    playback.devicePlay(out.data(), 8);
    EXPECT_EQ(waker.wakes, 0);
    capture.deviceCapture(in.data(), 8);
    EXPECT_EQ(waker.wakes, 1);
    hub.deliver();
    EXPECT_EQ(sink.events, (std::vector<int32_t>{playbackEvents[0].eventId, captureEvents[0].eventId}));

    // No capture comes: the next block's end leaves two blocks and does not wake, the one after leaves one.
    sink.events.clear();
    playback.devicePlay(out.data(), 8);
    EXPECT_EQ(waker.wakes, 1);
    playback.devicePlay(out.data(), 8);
    EXPECT_EQ(waker.wakes, 2);
    hub.deliver();
    EXPECT_EQ(sink.events, (std::vector<int32_t>{playbackEvents[1].eventId, playbackEvents[2].eventId}));
    EXPECT_EQ(playback.underrunBlocks(), 0);
}

// The device asks for blocks the ring cannot give (the UI thread is late): it plays silence. Live, each of
// those blocks still ends where it would have, so the position keeps the device's time and nothing later
// sounds later; otherwise (a file being played) the silence only stretches the time and every block to come
// is heard.
TEST_F(LoopingBufferTest, ABlockPlayedAsSilenceForWantOfOneEndsOnlyWhileLive) {
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live);
        sink.events.clear();
        auto& playback = make(Direction::Playback, 1, 64); // four blocks of 8 frames
        const auto events = blockEnds(4, 16);
        playback.SetNotificationPositions(events);
        playback.setLive(live);
        playback.WriteBuffer(0, 64, std::vector<int16_t>(32, 7));
        playback.Start(kLooping);
        std::vector<int16_t> out(6 * 8, -1);
        playback.devicePlay(out.data(), 6 * 8);
        EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 32), std::vector<int16_t>(32, 7));
        EXPECT_EQ(std::vector<int16_t>(out.begin() + 32, out.end()), std::vector<int16_t>(16, 0));
        EXPECT_EQ(playback.underrunBlocks(), 2);
        hub.deliver();
        std::vector<int32_t> ended{events[0].eventId, events[1].eventId, events[2].eventId,
                                   events[3].eventId};
        if (live) ended.insert(ended.end(), {events[0].eventId, events[1].eventId});
        EXPECT_EQ(sink.events, ended);
    }
}

// A rig for the blocks handed ahead: a live playback buffer of four blocks of 8 frames that keeps three
// more ahead (a depth of seven), each block handed ahead holding its own number.
class AheadTest : public LoopingBufferTest {
protected:
    LoopingBuffer& start(int32_t deviceQueue = 0) {
        auto& playback = make(Direction::Playback, 1, 64, 16);
        events = blockEnds(4, 16);
        playback.SetNotificationPositions(events);
        playback.setAheadBlocks(3);
        playback.Start(kLooping);
        if (deviceQueue > 0) playback.setDeviceQueue(deviceQueue);
        return playback;
    }
    // Hands block n ahead, made `late` blocks late (a block is 8 frames at 48 kHz).
    void hand(int16_t n, double late = 0.0) {
        buffer->WriteAhead(std::vector<int16_t>(8, n), static_cast<int64_t>(late * 8 * 1e6 / 48000));
    }
    // The number of the next block played; 0 for silence.
    int16_t play() {
        std::vector<int16_t> out(8);
        buffer->devicePlay(out.data(), 8);
        return out[0];
    }
    std::vector<int16_t> play(int blocks) {
        std::vector<int16_t> heard;
        for (int i = 0; i < blocks; ++i)
            heard.push_back(play());
        return heard;
    }
    // The engine's start: three blocks made before playback starts, handed over once it has.
    void handFirstThree() {
        for (int16_t n = 1; n <= 3; ++n)
            hand(n, 3 - n);
        next = 4;
    }
    // Receiving: a block made, on time, as each one is played.
    void steady(int blocks) {
        for (int i = 0; i < blocks; ++i) {
            play();
            hand(next++);
        }
    }
    // Receiving from a device that takes two blocks at once, as a sound server asks for what its queue
    // lacks: two played, then the two made meanwhile, on time. What is played goes to `heard` if given.
    void steadyInPairs(int pairs, std::vector<int16_t>* heard = nullptr) {
        for (int i = 0; i < pairs; ++i) {
            const std::vector<int16_t> two = play(2);
            if (heard) heard->insert(heard->end(), two.begin(), two.end());
            hand(next++);
            hand(next++);
        }
    }
    // A server whose queue ran dry asks for that many blocks at once: the numbers of those given.
    std::vector<int16_t> playDry(int blocks) {
        std::vector<int16_t> out(static_cast<size_t>(8 * blocks));
        const int32_t given =
            buffer->devicePlay(out.data(), 8 * blocks, LoopingBuffer::Shortfall::SilenceUntilABlock);
        std::vector<int16_t> heard;
        for (int32_t i = 0; i < given; i += 8)
            heard.push_back(out[static_cast<size_t>(i)]);
        return heard;
    }
    // The blocks heard as silence after the first hole and the sound that followed it.
    static std::ptrdiff_t silentAfterTheFirstHole(const std::vector<int16_t>& heard) {
        const auto hole = std::find(heard.begin(), heard.end(), int16_t{0});
        const auto after = std::find_if(hole, heard.end(), [](int16_t n) { return n != 0; });
        return std::count(after, heard.end(), int16_t{0});
    }
    // Plays until the last block made is heard: the delay, in blocks played.
    int delay() {
        const int16_t last = static_cast<int16_t>(next - 1);
        for (int n = 1; n <= 32; ++n)
            if (play() == last) return n;
        return -1;
    }
    std::vector<NotifyPosition> events;
    int16_t next = 1;
};

// Blocks handed ahead reach the device without a notification: the UI thread may come late to its
// notifications (it ran the chain of a block, or was not scheduled) by as many blocks as it keeps ahead,
// and nothing is heard of it.
TEST_F(AheadTest, BlocksHandedAheadPlayAfterTheBuffersOwnWithoutWaitingForANotification) {
    start();
    handFirstThree();
    steady(10);
    const std::vector<int16_t> heard = play(7);
    EXPECT_EQ(heard, (std::vector<int16_t>{7, 8, 9, 10, 11, 12, 13}));
    hub.deliver();
    EXPECT_EQ(sink.events.size(), 17u) << "every block played ends, with nobody handling a notification";
    EXPECT_EQ(buffer->underrunBlocks(), 0);
}

// Live, a place played as silence for want of its block is owed: the block that comes late for it is let go,
// and so the blocks after a stall sound with the delay they had before it, however long it was.
TEST_F(AheadTest, AfterAStallTheBlocksThatCameTooLateAreLetGoAndTheDelayIsAsBefore) {
    for (const int stalled : {2, 5, 12}) {
        SCOPED_TRACE(stalled);
        start();
        handFirstThree();
        steady(6);
        // The UI thread stalls while the device plays on; then it makes the blocks it missed at once.
        const std::vector<int16_t> during = play(stalled);
        for (int i = stalled; i > 0; --i)
            hand(next++, i - 1);
        const std::vector<int16_t> after = play(8);
        const int silent = static_cast<int>(std::count(during.begin(), during.end(), int16_t{0}));
        EXPECT_EQ(silent, std::max(stalled - 7, 0)) << "the blocks kept ahead cover the stall";
        // The last block made sounds seven blocks after it was made, as before the stall.
        EXPECT_EQ(after[6], next - 1);
        EXPECT_EQ(buffer->aheadDropped(), silent);
    }
}

// The capture's clock and the device's drift apart: running faster, the capture's blocks find the buffer at
// its depth and are let go; running slower, the buffer runs low and silence brings it back to its depth
// before the cushion is gone.
TEST_F(AheadTest, DriftIsTakenUpAtTheDepthsEdges) {
    // Two blocks made for every one played: the buffer holds no more than its depth and the one block
    // phase may add.
    auto& faster = start();
    handFirstThree();
    steady(4);
    for (int i = 0; i < 6; ++i) {
        play();
        hand(next++);
        hand(next++);
    }
    EXPECT_GT(faster.aheadDropped(), 0);
    const auto waiting = play(12);
    EXPECT_EQ(std::count(waiting.begin(), waiting.end(), int16_t{0}), 4);

    // One block more played for every eight made: silence is put in before the buffer runs dry.
    auto& slower = start();
    handFirstThree();
    steady(4);
    for (int i = 0; i < 12; ++i) {
        play();
        steady(8);
    }
    EXPECT_GT(slower.aheadFilled(), 0);
    EXPECT_EQ(slower.underrunBlocks(), 0) << "the device never waited on an empty buffer";
}

// A device that takes several blocks at once leaves the buffer short for a moment, as a block the UI thread
// makes late within its half does: no silence is put in for it, however often it comes.
TEST_F(AheadTest, AMomentsShortfallIsNotFilledWithSilence) {
    for (const int burst : {3, 4}) {
        SCOPED_TRACE(burst);
        auto& playback = start();
        handFirstThree();
        steady(4);
        std::vector<int16_t> heard;
        for (int i = 0; i < 40; ++i) {
            for (const int16_t n : play(burst))
                heard.push_back(n);
            for (int k = 0; k < burst; ++k)
                hand(next++, k == 0 ? 0.45 : 0.0);
        }
        EXPECT_EQ(playback.aheadFilled(), 0);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), int16_t{0}), 0);
    }
}

// A stall beyond the cushion may cost the buffer blocks that nothing owes it back: a server whose position
// ran on through it lets go of what was written for the time it played silence. Within two seconds of the
// program's blocks (47) on time the buffer holds what it held before, so the next stall meets the whole
// cushion, and the delay comes back to its design, never above it.
TEST_F(AheadTest, AfterAStallBeyondTheCushionTheDepthComesBackWithinTwoSeconds) {
    start();
    handFirstThree();
    steadyInPairs(30);
    const int design = delay();
    struct Case {
        int beyond;    // blocks of the stall beyond the cushion
        int letGo = 0; // blocks the device took after it and never played
    };
    for (const Case c : {Case{2, 1}, Case{5, 2}}) {
        SCOPED_TRACE(c.beyond);
        start();
        handFirstThree();
        steadyInPairs(30);
        const int stalled = design + c.beyond;
        play(stalled);
        for (int i = stalled; i > 0; --i)
            hand(next++, i - 1);
        play(c.letGo);
        steadyInPairs(24);
        EXPECT_EQ(delay(), design);
        EXPECT_LE(buffer->aheadFilled(), c.letGo) << "filled above what it held";
    }
}

// After a stall beyond the cushion the blocks of one window may each come just after the device took one,
// where before they came just ahead of it: the buffer holds a block less at its fullest, though nothing was
// lost, and silence put in for it is a hole heard.
TEST_F(AheadTest, AfterAStallAWindowShortByItsPhaseAloneIsNoLoss) {
    start();
    handFirstThree();
    for (int i = 0; i < 60; ++i) {
        hand(next++);
        play();
    }
    const int stalled = 12;
    std::vector<int16_t> heard = play(stalled);
    for (int i = stalled; i > 0; --i)
        hand(next++, i - 1);
    for (int i = 0; i < 20; ++i) {
        heard.push_back(play());
        hand(next++);
    }
    for (int i = 0; i < 40; ++i) {
        hand(next++);
        heard.push_back(play());
    }
    EXPECT_EQ(silentAfterTheFirstHole(heard), 0) << "a hole after the stall's";
    EXPECT_EQ(buffer->aheadFilled(), 0);
}

// A fullness reached only now and then (a block made just before the device takes its share, where the others
// come just after) is not the measure of a stall: windows after it that do not reach it lost nothing.
TEST_F(AheadTest, AfterAStallAFullnessReachedNowAndThenIsNoLoss) {
    start();
    handFirstThree();
    for (int window = 0; window < 6; ++window) {
        steadyInPairs(4);
        if (window % 2 == 1) {
            hand(next++);
            play(2);
            hand(next++);
        } else {
            steadyInPairs(1);
        }
        steadyInPairs(5);
    }
    const int stalled = 12;
    std::vector<int16_t> heard = play(stalled);
    for (int i = stalled; i > 0; --i)
        hand(next++, i - 1);
    steadyInPairs(30, &heard);
    EXPECT_EQ(silentAfterTheFirstHole(heard), 0) << "a hole after the stall's";
    EXPECT_EQ(buffer->aheadFilled(), 0);
}

// Blocks that never come after a stall (the capture lost them, or the engine made none for them) leave the
// buffer short. The silence that brings it back is put in while the device still plays the stall's own, so
// the stall is heard as one hole, not as a second one a window later. A server's client thread may also come
// to the backlog after the UI thread did: the first blocks made up are then handed to a server whose position
// ran past them, which lets them go, and the server plays on dry.
TEST_F(AheadTest, AStallsShortfallIsFilledInsideItsOwnHole) {
    start();
    handFirstThree();
    steadyInPairs(30);
    const int design = delay();
    const int stalled = design + 5;
    struct Case {
        int lost;
        int early = 0;        // made up before the device asked again
        bool midPair = false; // the first block after the hole comes second of a pair
    };
    for (const Case c : {Case{1}, Case{3}, Case{stalled}, Case{stalled, 2}, Case{stalled, 2, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "lost " << c.lost << ", early " << c.early << ", mid-pair " << c.midPair);
        start();
        handFirstThree();
        steadyInPairs(30);
        std::vector<int16_t> heard = play(design);
        next = static_cast<int16_t>(next + c.lost);
        int toMake = stalled - c.lost;
        for (int i = 0; i < c.early; ++i)
            hand(next++, stalled - 1 - i);
        playDry(stalled - design); // gives the early blocks only, and the server lets them go
        for (const int16_t n : playDry(stalled - design - c.early))
            heard.push_back(n);
        for (toMake -= c.early; toMake > 0; --toMake)
            hand(next++, toMake - 1);
        if (c.midPair) {
            heard.push_back(play());
            hand(next++);
        }
        steadyInPairs(48, &heard);
        EXPECT_EQ(silentAfterTheFirstHole(heard), 0) << "a second hole after the stall's";
        EXPECT_GE(delay(), design - 1) << "the cushion came back";
    }
}

// After a stop of the program the server, run dry, asks for all it lacks at once, while the UI thread makes
// up the blocks it missed a moment apart: it is given the first that came and no silence behind it, which
// would hold back those on their way (let go as late) and be heard as a second hole after the stop's own.
TEST_F(AheadTest, AServerThatRanDryIsGivenNoSilenceBehindABlockThatCame) {
    start();
    handFirstThree();
    steady(10);
    play(7);
    EXPECT_EQ(playDry(5), std::vector<int16_t>(5, 0)) << "nothing came: the server plays on without us";
    // Twelve blocks missed: five for the places played as silence, let go, then one before the server asks.
    const auto first = static_cast<int16_t>(next + 5);
    for (int late = 11; late >= 6; --late)
        hand(next++, late);
    EXPECT_EQ(playDry(4), std::vector<int16_t>{first});
    for (int late = 5; late >= 0; --late)
        hand(next++, late);
    const std::vector<int16_t> after = play(6);
    std::vector<int16_t> following(6);
    std::iota(following.begin(), following.end(), static_cast<int16_t>(first + 1));
    EXPECT_EQ(after, following);
    EXPECT_EQ(buffer->aheadDropped(), 5);
}

// A stall the cushion covers costs nothing: when each block is then made just after the device took one,
// where before it came just ahead of it, the buffer holds one less at its fullest, and silence put in for
// that is a gap heard.
TEST_F(AheadTest, AfterAStallWithinTheCushionNoSilenceIsPutIn) {
    start();
    handFirstThree();
    steadyInPairs(30);
    const int within = delay() - 2;
    start();
    handFirstThree();
    for (int i = 0; i < 60; ++i) {
        hand(next++);
        play();
    }
    play(within);
    for (int i = within; i > 0; --i)
        hand(next++, i - 1);
    steady(60);
    EXPECT_EQ(buffer->underrunBlocks(), 0);
    EXPECT_EQ(buffer->aheadFilled(), 0);
}

// A file being played is not live: every block handed ahead is kept, however late, and the device waits for
// one that has not come.
TEST_F(AheadTest, NotLiveEveryBlockIsHeardHoweverLate) {
    auto& playback = start();
    playback.setLive(false);
    play(4);
    EXPECT_EQ(play(), 0) << "nothing handed yet";
    for (int16_t n = 1; n <= 5; ++n)
        hand(n, 10);
    EXPECT_EQ(play(5), (std::vector<int16_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(playback.aheadDropped(), 0);
}

// A sound server queues what it is given ahead of what it plays. Those blocks are part of the depth: the
// blocks that fill the queue end nothing, a block ends as the server takes one more (it has played one), and
// the blocks it holds count beside those in the ring.
TEST_F(AheadTest, ADeviceQueueIsPartOfTheDepthAndEndsBlocksAsItPlaysThem) {
    auto& playback = start(2);
    handFirstThree();
    EXPECT_EQ(play(2), std::vector<int16_t>(2, 0));
    hub.deliver();
    EXPECT_TRUE(sink.events.empty()) << "the blocks in the server's queue have not been played";
    play();
    hub.deliver();
    EXPECT_EQ(sink.events, std::vector<int32_t>{events[0].eventId});
    // Six blocks wait, two of them in the server: two more may come (the phase of making and playing decides
    // whether a block finds one less), a third is let go.
    hand(4);
    hand(5);
    EXPECT_EQ(playback.aheadDropped(), 0);
    hand(6);
    EXPECT_EQ(playback.aheadDropped(), 1);

    // The server's queue runs dry: the two blocks it held have been played, and the next two it takes fill
    // it again.
    sink.events.clear();
    playback.deviceQueueRanDry();
    hub.deliver();
    EXPECT_EQ(sink.events.size(), 2u);
    sink.events.clear();
    play(2);
    hub.deliver();
    EXPECT_TRUE(sink.events.empty());
}

// A server grants what its sink can do, not what was asked: the depth counts what it says it holds in place
// of its queue's count. Nothing is played here, so the ring keeps its four blocks from the start.
TEST_F(AheadTest, WhatADeviceSaysItHoldsCountsInPlaceOfItsQueue) {
    struct Case {
        int32_t held;
        int taken; // blocks handed ahead before one is let go: depth 7 less the ring's 4 and the held
    };
    for (const Case c : {Case{0, 4}, Case{2, 2}, Case{4, 0}}) {
        SCOPED_TRACE(c.held);
        auto& playback = start(2);
        playback.setDeviceHeld(c.held);
        for (int16_t n = 1; n <= c.taken; ++n)
            hand(n);
        EXPECT_EQ(playback.aheadDropped(), 0);
        hand(9);
        EXPECT_EQ(playback.aheadDropped(), 1);
    }
}

// Buffers of 2048-frame blocks on a clock the test moves, as the program's: a block is 42.67 ms.
class ClockedBuffers : public ::testing::Test {
protected:
    static constexpr int32_t kFrames = 2048;
    static constexpr int64_t kBlockUs = kFrames * 1'000'000LL / 48000;

    std::unique_ptr<LoopingBuffer> make(Direction dir, int32_t blocks, int32_t ringBlocks = 16,
                                        int32_t deviceKeeps = -1) {
        auto b = std::make_unique<LoopingBuffer>(dir, desc(1, blocks * kFrames * 2), hub,
                                                 std::make_unique<FakeStream>(deviceKeeps), ringBlocks);
        positions.clear();
        for (int32_t i = 0; i < blocks; ++i)
            positions.push_back({(i + 1) * kFrames * 2 - 1, hub.createEvent(sink)});
        b->SetNotificationPositions(positions);
        b->Start(kLooping);
        return b;
    }
    // Block ends told in one pass of the UI thread.
    size_t pass() {
        sink.events.clear();
        hub.deliver();
        return sink.events.size();
    }

    std::vector<NotifyPosition> positions; // of the buffer made last
    int64_t now = 1'000'000;
    CountingWaker waker;
    NotificationHub hub{&waker, [this] { return now; }};
    Sink sink;
    std::vector<int16_t> block = std::vector<int16_t>(kFrames, 1);
};

// A sound server takes the blocks it lacks of its queue in bursts, while the UI thread passes once a block
// (at each captured block). The played blocks end one a pass, as they are heard, so each pass arms one
// display frame and bursts do not merge them; a UI thread that comes back after a stall is told the
// backlog at once.
TEST_F(ClockedBuffers, PlayedBlocksEndOneAPassWhateverBurstsTheDeviceTakesThemIn) {
    for (const int burst : {1, 2, 3}) {
        for (const int64_t phase : {int64_t{0}, kBlockUs / 3, kBlockUs * 9 / 10}) {
            SCOPED_TRACE(testing::Message() << "burst " << burst << ", phase " << phase);
            auto playback = make(Direction::Playback, 4);
            std::vector<int16_t> out(static_cast<size_t>(burst) * kFrames);
            std::vector<size_t> told;
            const int64_t start = now;
            for (int k = 1; k <= 60; ++k) {
                const int64_t blockEnd = start + k * kBlockUs;
                if (k % burst == 0) {
                    now = blockEnd;
                    playback->devicePlay(out.data(), burst * kFrames);
                }
                now = blockEnd + phase;
                told.push_back(pass());
            }
            const auto most = *std::max_element(told.begin() + 4, told.end());
            EXPECT_EQ(most, 1u) << "two block ends in one pass";
            EXPECT_GE(std::accumulate(told.begin(), told.end(), size_t{0}), size_t(60 - burst - 1));
        }
    }
    // The UI thread does not pass for six blocks: the next pass tells what was played meanwhile.
    auto playback = make(Direction::Playback, 4);
    std::vector<int16_t> out(kFrames);
    for (int k = 0; k < 6; ++k) {
        now += kBlockUs;
        playback->devicePlay(out.data(), kFrames);
    }
    EXPECT_GE(pass(), 5u);
}

// The program stops for longer than its sound server holds what it captures: once it goes on, the server
// hands over what it kept (at once, or a block for each pass of the UI thread), and the blocks after it come
// late for good. Every block of the time is then either taken or counted lost (what the ring had no room for,
// and what the server let go), to within one, so a recording keeps its time; a stop the server held whole
// loses nothing on the way. A server that tells what it keeps has what it let go counted in its place: with
// the first block after the kept ones.
TEST_F(ClockedBuffers, OverAStopEveryBlockOfTheTimeIsTakenOrCountedLost) {
    struct Case {
        int stopped; // blocks of time the program did not run
        int held;    // of them, what the server kept
        bool told;   // the server told what it keeps, and hands it over a block a pass
    };
    for (const Case c : {Case{234, 234, false}, Case{703, 511, false}, Case{1406, 511, false},
                         Case{703, 511, true}, Case{1406, 511, true}}) {
        SCOPED_TRACE(testing::Message() << c.stopped << (c.told ? ", told" : ""));
        auto capture = make(Direction::Capture, 2);
        if (c.told) capture->setDeviceHold(c.held);
        int64_t taken = 0;
        const auto paced = [&](int blocks) {
            for (int i = 0; i < blocks; ++i) {
                now += kBlockUs;
                capture->deviceCapture(block.data(), kFrames);
                taken += static_cast<int64_t>(pass());
            }
        };
        paced(50);
        now += c.stopped * kBlockUs;
        for (int i = 0; i < c.held; ++i) {
            capture->deviceCapture(block.data(), kFrames);
            if (c.told) taken += static_cast<int64_t>(pass());
        }
        if (c.told) {
            EXPECT_EQ(capture->lostBeforeTaken(), 0) << "counted before the kept blocks were";
            paced(1);
            EXPECT_EQ(capture->lostBeforeTaken(), c.stopped - c.held);
        }
        paced(20);
        EXPECT_NEAR(double(taken + capture->lostBlocks()), double(50 + c.stopped + 20 + (c.told ? 1 : 0)),
                    1.0);
    }
}

// The program goes on after a stop: its sound server hands over at once all it kept (21.8 s, 511 blocks),
// and the UI thread takes two blocks a pass. Every block that came is taken, in order: a ring with room for
// its own depth alone lost all but the first, and a recording held silence where the server had the sound.
TEST_F(ClockedBuffers, ABacklogTheServerHandsOverAtOnceIsTakenWhole) {
    constexpr int32_t kKept = 511;
    auto capture = make(Direction::Capture, 2, 16, kKept);
    const auto give = [&](int16_t mark) {
        std::fill(block.begin(), block.end(), mark);
        capture->deviceCapture(block.data(), kFrames);
    };
    for (int16_t k = 0; k < 50; ++k) {
        now += kBlockUs;
        give(k);
        ASSERT_EQ(pass(), 1u);
    }
    now += kKept * kBlockUs;
    for (int16_t k = 50; k < 50 + kKept; ++k)
        give(k);
    std::vector<int16_t> marks;
    std::vector<int16_t> slot(kFrames);
    for (int turn = 0; turn < kKept && marks.size() < size_t{kKept}; ++turn) {
        sink.events.clear();
        hub.deliver(2);
        ASSERT_LE(sink.events.size(), 2u);
        for (const int32_t event : sink.events) {
            const auto at = std::find_if(positions.begin(), positions.end(),
                                         [&](const NotifyPosition& p) { return p.eventId == event; });
            ASSERT_NE(at, positions.end());
            capture->ReadBuffer(at->offset + 1 - kFrames * 2, kFrames * 2, slot);
            marks.push_back(slot.front());
        }
    }
    std::vector<int16_t> expected(kKept);
    std::iota(expected.begin(), expected.end(), int16_t{50});
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(capture->lostBlocks(), 0);
    EXPECT_EQ(capture->lostBeforeTaken(), 0);
}

// What a real backend does with the wake-ups of the device threads, without a device.
class WakeUpsOnly final : public HostSoundSystem {
public:
    std::vector<DeviceEntry> PlaybackDevices() override { return {}; }
    std::vector<DeviceEntry> CaptureDevices() override { return {}; }
    std::unique_ptr<PlaybackDevice> CreatePlaybackDevice(const std::string&) override { return nullptr; }
    std::unique_ptr<CaptureDevice> CreateCaptureDevice(const std::string&) override { return nullptr; }
    NotificationHub& notifications() { return hub(); }
};

// The UI thread comes to a backlog of captured blocks (the program went on after a stop): it works it off a
// pass at a time, the event loop running between, so a timer the blocks arm (the recording's disk writes)
// runs meanwhile; handed over in one pass, the whole backlog went by first and a recording's buffers ran
// over.
TEST(HostWakeUps, ABacklogOfBlocksLetsTheEventLoopRunBetweenPasses) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    WakeUpsOnly host;
    struct Arming final : EventSink {
        std::vector<int32_t> events;
        size_t takenWhenTimerRan = 0;
        bool armed = false;
        void DXCallback(int32_t eventid) override {
            events.push_back(eventid);
            if (armed) return;
            armed = true;
            QTimer::singleShot(0, [this] { takenWhenTimerRan = events.size(); });
        }
    } sink;
    LoopingBuffer capture(Direction::Capture, desc(1, 32), host.notifications(),
                          std::make_unique<FakeStream>(), 64);
    capture.SetNotificationPositions(
        std::vector<NotifyPosition>{{15, host.CreateEvent(sink)}, {31, host.CreateEvent(sink)}});
    capture.Start(kLooping);
    const std::vector<int16_t> block(8, 1);
    for (int i = 0; i < 40; ++i)
        capture.deviceCapture(block.data(), 8);
    for (int turn = 0; turn < 1000 && sink.events.size() < 40; ++turn)
        app.processEvents();
    ASSERT_EQ(sink.events.size(), 40u);
    EXPECT_GT(sink.takenWhenTimerRan, 0u);
    EXPECT_LT(sink.takenWhenTimerRan, 10u) << "the timer waited for the backlog";
}

// A box runs a message loop of its own. Shown from a timer's handler it holds that timer (Qt signals no timer
// again while its handler runs), so whatever the timer watches waits for the answer; shown from a posted
// event it leaves the timer running.
TEST(HostEvents, ATimerGoesOnUnderABoxShownFromAPostedEventButNotUnderOneShownFromItsOwnHandler) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    WakeUpsOnly host;
    struct Boxes final : EventSink {
        WakeUpsOnly* host = nullptr;
        int32_t timer = 0, posted = 0;
        bool fromTimer = false;
        int ticks = 0;
        int ticksUnderBox = -1;
        void DXCallback(int32_t eventid) override {
            if (eventid == posted) box();
            if (eventid != timer || ++ticks != 1) return;
            if (fromTimer)
                box();
            else
                host->PostEvent(posted);
        }
        void box() {
            const int before = ticks;
            QEventLoop loop;
            QTimer::singleShot(300, &loop, &QEventLoop::quit);
            loop.exec();
            ticksUnderBox = ticks - before;
        }
    };
    for (const bool fromTimer : {true, false}) {
        SCOPED_TRACE(fromTimer ? "shown from the timer" : "shown from a posted event");
        Boxes sink;
        sink.host = &host;
        sink.fromTimer = fromTimer;
        sink.timer = host.CreateEvent(sink);
        sink.posted = host.CreateEvent(sink);
        host.SetEventTimer(sink.timer, 10'000);
        QEventLoop wait;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (sink.ticksUnderBox >= 0) wait.quit();
        });
        poll.start(10);
        QTimer::singleShot(30'000, &wait, &QEventLoop::quit);
        wait.exec();
        host.DestroyEvent(sink.timer);
        host.DestroyEvent(sink.posted);
        ASSERT_GE(sink.ticksUnderBox, 0) << "the box never came";
        if (fromTimer)
            EXPECT_EQ(sink.ticksUnderBox, 0);
        else
            EXPECT_GE(sink.ticksUnderBox, 3);
    }
}

} // namespace
