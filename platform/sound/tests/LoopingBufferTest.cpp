// The looping buffer every backend shares: its contract on positions, ranges and volume, and whole
// blocks whatever chunks the device thread hands over.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/runtime/RuntimeError.h"
#include "platform/sound/LoopingBuffer.h"

namespace {

using namespace sound;

struct FakeStream final : DeviceStream {
    int32_t framesPerBlock = 0;
    bool running = false;
    void open(LoopingBuffer&, int32_t frames) override { framesPerBlock = frames; }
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
        auto& playback = make(Direction::Playback, 1, 64); // four blocks of 8 frames; three handed over
        const auto events = blockEnds(4, 16);
        playback.SetNotificationPositions(events);
        playback.setLive(live);
        playback.WriteBuffer(0, 64, std::vector<int16_t>(32, 7));
        playback.Start(kLooping);
        std::vector<int16_t> out(5 * 8, -1);
        playback.devicePlay(out.data(), 5 * 8);
        EXPECT_EQ(std::vector<int16_t>(out.begin() + 24, out.end()), std::vector<int16_t>(16, 0));
        EXPECT_EQ(playback.underrunBlocks(), 2);
        hub.deliver();
        std::vector<int32_t> ended{events[0].eventId, events[1].eventId, events[2].eventId};
        if (live) ended.insert(ended.end(), {events[3].eventId, events[0].eventId});
        EXPECT_EQ(sink.events, ended);
    }
}

// A sound server queues what it is given ahead of what it plays. Those blocks are part of the buffer: the
// blocks that fill the queue end nothing, a block ends as the server takes one more (it has played one),
// and after a stall the blocks handed over while the server plays on are let go, so no more than the
// buffer's blocks not being refilled ever wait to be played.
TEST_F(LoopingBufferTest, ADeviceQueueIsPartOfTheBufferAndEndsBlocksAsItPlaysThem) {
    auto& playback = make(Direction::Playback, 1, 64);
    const auto events = blockEnds(4, 16);
    playback.SetNotificationPositions(events);
    for (int16_t block = 0; block < 4; ++block)
        playback.WriteBuffer(16 * block, 16, std::vector<int16_t>(8, static_cast<int16_t>(block + 1)));
    playback.Start(kLooping);
    playback.setDeviceQueue(2);
    std::vector<int16_t> out(8);
    const auto take = [&] {
        playback.devicePlay(out.data(), 8);
        return out[0];
    };

    EXPECT_EQ(take(), 1);
    EXPECT_EQ(take(), 2);
    hub.deliver();
    EXPECT_TRUE(sink.events.empty()) << "the blocks in the server's queue have not been played";
    EXPECT_EQ(take(), 3);
    hub.deliver();
    EXPECT_EQ(sink.events, std::vector<int32_t>{events[0].eventId});

    // The UI thread stalls while the server plays five blocks; it then hands over a block for each, but
    // only one finds room beside the two the server holds.
    for (int i = 0; i < 5; ++i)
        take();
    sink.events.clear();
    hub.deliver();
    EXPECT_EQ(sink.events.size(), 5u);
    EXPECT_NE(take(), 0);
    EXPECT_EQ(take(), 0) << "more than the buffer's blocks were kept";

    // The server's queue runs dry: the two blocks it held have been played, and the next two it takes
    // fill it again.
    hub.deliver();
    sink.events.clear();
    playback.deviceQueueRanDry();
    hub.deliver();
    EXPECT_EQ(sink.events.size(), 2u);
    sink.events.clear();
    EXPECT_NE(take(), 0);
    EXPECT_NE(take(), 0);
    hub.deliver();
    EXPECT_TRUE(sink.events.empty());
}

} // namespace
