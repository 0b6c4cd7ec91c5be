// The sound engine on the simulated sound card: block timing, the playback ring, volume, channels,
// drift, capture in bursts, re-entry, injected failures, UI stalls, and devices lost and found again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "dsp/NerixDX8.h"
#include "dsp/frmDX8Events.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/sound/testing/SimulatedSoundSystem.h"

namespace {

using sound::testing::SimulatedSoundSystem;

constexpr int32_t kBlock = 2048;
constexpr int64_t kSecond = SimulatedSoundSystem::kTicksPerSecond;

// Channel 1 counts frames modulo 16384 from 1, so a whole block starts at 1 + a multiple of 2048 and
// rises by one per frame; channel 2 is its negative.
int16_t sourceSample(int64_t frame, int32_t channel) {
    const auto v = static_cast<int16_t>(frame % 16384 + 1);
    return channel == 0 ? v : static_cast<int16_t>(-v);
}

bool isWholeSourceBlock(std::span<const int16_t> block) {
    if ((block[0] - 1) % kBlock != 0) return false;
    for (size_t k = 0; k < block.size(); ++k)
        if (block[k] != block[0] + static_cast<int32_t>(k)) return false;
    return true;
}

bool isSilent(std::span<const int16_t> block) {
    return std::all_of(block.begin(), block.end(), [](int16_t v) { return v == 0; });
}

struct Handlers final : NerixDX8Listener {
    SimulatedSoundSystem* sim = nullptr;
    NerixDX8* engine = nullptr;
    bool passThrough = true;
    std::function<void()> inDataReady;
    std::vector<int64_t> readyTicks;
    std::vector<int64_t> outTicks;
    std::vector<int32_t> outOffsets;
    std::vector<int32_t> outBytes;
    std::vector<int16_t> firstBlock1, firstBlock2;
    std::vector<int16_t> blockStarts; // each block's first sample of channel 1
    bool allBlocksWhole = true;
    bool playingDuringHandler = false;
    int32_t depth = 0;
    int32_t maxDepth = 0;

    void DataReady(std::span<int16_t> c1, std::span<int16_t> c2, int32_t n) override {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        readyTicks.push_back(sim->ticks());
        blockStarts.push_back(c1[0]);
        if (firstBlock1.empty()) {
            firstBlock1.assign(c1.begin(), c1.begin() + n);
            firstBlock2.assign(c2.begin(), c2.begin() + n);
        }
        if (!isWholeSourceBlock(c1.first(static_cast<size_t>(n)))) allBlocksWhole = false;
        if (sim->playbackBuffer() && sim->playbackBuffer()->running()) playingDuringHandler = true;
        if (inDataReady) inDataReady();
        if (passThrough) engine->Output(c1, c1, n);
        --depth;
    }
    void DataOut(std::span<int16_t>, int32_t offset, int32_t bytes) override {
        outTicks.push_back(sim->ticks());
        outOffsets.push_back(offset);
        outBytes.push_back(bytes);
    }
    // A recording kept by the blocks: the silent blocks it was given for the blocks not delivered.
    bool recording = false;
    int64_t missed = 0;
    std::vector<int64_t> missedTicks;
    void missedBlocks(int32_t count) override {
        missed += count;
        missedTicks.push_back(sim->ticks());
    }
    bool keepsTime() const override { return recording; }
    // The blocks delivered before each time the capture went on after a loss.
    std::vector<size_t> resumedAfter;
    void captureResumed() override { resumedAfter.push_back(readyTicks.size()); }
};

class SoundEngineTest : public ::testing::Test {
protected:
    // The vector library the engine interlaces and fills with; made before the engine, gone after it.
    ReceiverState vectorState;
    nerixdll::NerixDll nerixLib{NERIX_TEST_NERIX_LIB};
    nspdll::NspDll nspLib{NERIX_TEST_NSP_LIB};
    Nerix::Wrappers vectors{vectorState, nerixLib, nspLib};

    SoundEngineTest() {
        sim.captureSource = sourceSample;
        runtime::Hooks h;
        h.msgBox = [this](const std::string& prompt, int32_t, const std::string&) {
            messages.push_back(prompt);
            // Left up while the test runs on; then answered.
            if (const auto up = std::exchange(whileBoxUp, nullptr)) up();
            return runtime::mb::kOk;
        };
        h.addLog = [this](const std::string& line) { log.push_back(line); };
        h.doEvents = [this] {
            if (pumpDelivers) sim.deliver();
        };
        hooks = std::make_unique<runtime::ScopedHooks>(std::move(h));
    }

    // The engine as the main window creates and configures it.
    void create(int32_t channelsIn = 2, int32_t channelsOut = 1) {
        engine = std::make_unique<NerixDX8>(sim, vectors);
        engine->setFSampling(48000);
        engine->setNoChannelsIn(channelsIn);
        engine->setNoChannelsOut(channelsOut);
        engine->setNoBlocksInBuffer(2);
        engine->setSamplesPerEvent(kBlock);
        engine->setBitsPerSample(16);
        engine->setInp2OutpBufferRatio(2);
        form = std::make_unique<frmDX8Events>(*engine);
        form->Load();
        handlers.sim = &sim;
        handlers.engine = engine.get();
        engine->setListener(&handlers);
    }

    void startRunning() {
        create();
        ASSERT_EQ(engine->StartSound(), 0);
    }

    // Receiving, then the server goes away for long enough to be found lost.
    void receiveThenLoseTheServer() {
        startRunning();
        sim.advance(10 * kBlock);
        sim.loseServer("Connection terminated");
        sim.advance(kSecond);
    }

    // Samples heard from a tick on, with no drift and no restart of playback.
    std::span<const int16_t> heardFrom(int64_t tick, size_t count) const {
        const auto first = static_cast<size_t>(tick - sim.firstPlayTick);
        return std::span<const int16_t>(sim.played).subspan(first, count);
    }

    // Frames from the capture of each of the last samples heard to its playing, read from the source's
    // count (mono output, capture never restarted since tick 0, less than 16384 frames of delay); -1 when
    // they differ or one is silence.
    int64_t delayNow(size_t samples = kBlock) const {
        int64_t delay = -1;
        for (size_t k = 1; k <= samples; ++k) {
            const int16_t heard = sim.played[sim.played.size() - k];
            const int64_t frame =
                ((sim.ticks() - static_cast<int64_t>(k) - (heard - 1)) % 16384 + 16384) % 16384;
            if (heard == 0 || (delay >= 0 && frame != delay)) return -1;
            delay = frame;
        }
        return delay;
    }

    SimulatedSoundSystem sim;
    std::vector<std::string> messages;
    std::function<void()> whileBoxUp;
    std::vector<std::string> log;
    bool pumpDelivers = false;
    std::unique_ptr<runtime::ScopedHooks> hooks;
    Handlers handlers;
    std::unique_ptr<NerixDX8> engine;
    std::unique_ptr<frmDX8Events> form;
};

TEST_F(SoundEngineTest, ThreeCaptureBlocksPassBeforePlaybackStartsAndTheFirstDataOutEndsItsFirstBlock) {
    startRunning();
    sim.advance(3 * kBlock);
    EXPECT_EQ(handlers.readyTicks, (std::vector<int64_t>{2048, 4096, 6144}));
    EXPECT_FALSE(handlers.playingDuringHandler) << "playback must start after the third block's handlers";
    ASSERT_NE(sim.playbackBuffer(), nullptr);
    EXPECT_TRUE(sim.playbackBuffer()->running());
    EXPECT_EQ(sim.firstPlayTick, 3 * kBlock);
    EXPECT_EQ(engine->OutDelay(), 0);

    sim.advance(kBlock - 1);
    EXPECT_TRUE(handlers.outTicks.empty());
    sim.advance(1);
    ASSERT_EQ(handlers.outTicks.size(), 1u);
    EXPECT_EQ(handlers.outTicks[0], 4 * kBlock);
    EXPECT_EQ(handlers.outOffsets[0], 0);
    EXPECT_EQ(handlers.outBytes[0], 4096);
}

TEST_F(SoundEngineTest, PassThroughBlockZeroIsHeardAtCaptureFrame14336) {
    startRunning();
    sim.advance(14336 + 2 * kBlock);
    // Nothing but the buffer's initial silence before the pinned position.
    EXPECT_TRUE(isSilent(heardFrom(sim.firstPlayTick, static_cast<size_t>(14336 - sim.firstPlayTick))));
    for (int64_t block = 0; block < 2; ++block) {
        const auto heard = heardFrom(14336 + block * kBlock, kBlock);
        for (int32_t k = 0; k < kBlock; ++k)
            ASSERT_EQ(heard[static_cast<size_t>(k)], sourceSample(block * kBlock + k, 0))
                << block << ":" << k;
    }
}

// The program stops (as SIGSTOP stops it) while its sound server's clock goes on: once it runs again, the
// sound is heard with the delay it had before. The blocks the server played as silence meanwhile count as
// played, so a stop too short to make the ring's indices cross leaves no lasting delay behind; after a
// longer one, the captured blocks that come late do not start playback again.
TEST_F(SoundEngineTest, AfterTheProgramWasStoppedTheDelayComesBackToItsDesign) {
    constexpr int64_t kDesignFrames = 14336;
    startRunning();
    sim.advance(20 * kBlock);
    ASSERT_EQ(delayNow(), kDesignFrames);
    for (const int64_t stopped : {kSecond / 4, kSecond}) {
        SCOPED_TRACE(stopped);
        sim.programStopped = true;
        sim.advance(stopped);
        sim.programStopped = false;
        // The UI thread passes as fast as it can while the server's backlog comes a block a pass.
        for (int pass = 0; pass < 40; ++pass)
            sim.advance(1);
        sim.advance(3 * kSecond);
        EXPECT_EQ(delayNow(), kDesignFrames);
    }
}

// The blocks the engine keeps ahead of the speaker go to the device as they are made, so a UI thread that
// comes late to its notifications (it ran the chain of a long block, or was not scheduled) is not heard
// while it is late by less than they last; beyond that the late blocks are silence, the delay stays the
// design's, and the playback stream is the one made at the start throughout.
TEST_F(SoundEngineTest, AUiThreadLateByLessThanTheBlocksKeptAheadIsNotHeard) {
    constexpr int64_t kDesignFrames = 14336;
    startRunning();
    sim.advance(12 * kBlock);
    ASSERT_EQ(delayNow(), kDesignFrames);
    const auto stall = [&](int64_t ticks) {
        const size_t from = sim.played.size();
        sim.uiStalled = true;
        sim.advance(ticks);
        sim.uiStalled = false;
        sim.deliver();
        sim.advance(8 * kBlock);
        const auto heard = std::span<const int16_t>(sim.played).subspan(from);
        return std::count(heard.begin(), heard.end(), int16_t{0});
    };
    // A stall of five and a half blocks, again and again: not a sample is missed.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stall(5 * kBlock + kBlock / 2), 0) << i;
        EXPECT_EQ(delayNow(), kDesignFrames) << i;
    }
    // Ten blocks: the blocks kept ahead play, and what came too late is silence, a whole block at a time.
    const int64_t silent = stall(10 * kBlock + kBlock / 2);
    EXPECT_GT(silent, 0);
    EXPECT_LE(silent, 5 * kBlock);
    EXPECT_EQ(silent % kBlock, 0);
    EXPECT_EQ(delayNow(), kDesignFrames);
    EXPECT_EQ(sim.playbackStarts, 1);
}

// A file played from its start is heard from its first block although the UI thread takes that block late
// (a loaded machine, or a busy moment as playback starts): while receiving, such a block is not played, so
// that playback does not start late for good; a file's block, once the player gave it, has to be.
TEST_F(SoundEngineTest, APlayedFileIsHeardFromItsFirstBlockWhenTheUiThreadTakesItLate) {
    create();
    handlers.passThrough = false;
    int16_t fileBlock = 0; // block k of the file holds k + 1 in every sample
    std::vector<int16_t> block(kBlock);
    handlers.inDataReady = [&] {
        engine->setEveryBlockHeard(true);
        std::fill(block.begin(), block.end(), ++fileBlock);
        engine->Output(block, block, kBlock);
    };
    ASSERT_EQ(engine->StartSound(), 0);
    sim.uiStalled = true;
    sim.advance(kBlock + kBlock / 2);
    sim.uiStalled = false;
    sim.deliver();
    sim.advance(16 * kBlock);
    std::vector<int16_t> heard; // the blocks heard, in order
    for (const int16_t v : sim.played)
        if (v != 0 && (heard.empty() || heard.back() != v)) heard.push_back(v);
    ASSERT_GE(heard.size(), 4u);
    EXPECT_EQ(std::vector<int16_t>(heard.begin(), heard.begin() + 4), (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST_F(SoundEngineTest, OutputFillsTheRingSlotBySlotAndWrapsAfterEightBlocks) {
    create();
    std::vector<int16_t> a(kBlock + 1);
    for (int32_t k = 1; k <= 10; ++k) {
        std::fill(a.begin(), a.end(), static_cast<int16_t>(k));
        const int32_t at = engine->OutBufferWritePtr();
        EXPECT_EQ(at, ((k - 1) % 8) * 4096) << k;
        engine->Output(a, a, 1234); // the count is ignored
        EXPECT_EQ(engine->Ring()[static_cast<size_t>(at)], k);
        EXPECT_EQ(engine->Ring()[static_cast<size_t>(at + kBlock - 1)], k);
        EXPECT_EQ(engine->Ring()[static_cast<size_t>(at + kBlock)], 0)
            << "only the first half of a slot is written";
        EXPECT_EQ(engine->OutBufferWritePtrWrap(), k == 8) << k;
    }
}

TEST_F(SoundEngineTest, PlaybackReadsSlotsInTurnZeroesThemAndFlagsTheWrap) {
    startRunning();
    bool readWrapAfterEighth = false;
    sim.advance(6 * kBlock);
    while (handlers.outTicks.size() < 12) {
        sim.advance(kBlock);
        if (handlers.outTicks.size() == 8) readWrapAfterEighth = engine->OutBufferReadPtrWrap();
        ASSERT_LT(sim.ticks(), 40 * kBlock);
    }
    for (size_t i = 0; i < handlers.outOffsets.size(); ++i)
        EXPECT_EQ(handlers.outOffsets[i], int32_t(i % 8) * 4096);
    EXPECT_TRUE(readWrapAfterEighth);
    EXPECT_FALSE(engine->OutBufferReadPtrWrap());
    // The slot played last is zero again.
    const auto last = static_cast<size_t>(handlers.outOffsets.back());
    EXPECT_TRUE(isSilent(engine->Ring().subspan(last, kBlock)));
    EXPECT_EQ(engine->RingResets(), 0);
}

TEST_F(SoundEngineTest, AttenuationIsClampedAndSetsThePlaybackLevel) {
    struct Case {
        int32_t set;
        int32_t stored;
        double gain;
    };
    for (const Case c :
         {Case{-40000, -10000, 0.0}, Case{5000, 5000, 1.0}, Case{0, 0, 1.0}, Case{-2000, -2000, 0.1}}) {
        SCOPED_TRACE(c.set);
        sim.played.clear();
        sim.firstPlayTick = -1;
        create();
        engine->setOutputAttenuation(c.set);
        EXPECT_EQ(engine->OutputAttenuation(), c.stored);
        ASSERT_EQ(engine->StartSound(), 0);
        sim.advance(14336 + kBlock - sim.ticks() % kBlock);
        const int64_t at = sim.firstPlayTick + 4 * kBlock; // the first refilled block
        const auto heard = heardFrom(at, kBlock);
        for (int32_t k = 0; k < kBlock; k += 97) {
            const double expected = sourceSample(k, 0) * c.gain;
            ASSERT_NEAR(heard[static_cast<size_t>(k)], expected, 0.5 + std::abs(expected) * 1e-4) << k;
        }
        engine.reset();
    }
}

TEST_F(SoundEngineTest, CaptureSplitsStereoFramesAndCopiesMonoIntoBothChannels) {
    struct Case {
        int32_t channels;
        std::vector<int16_t> channel1, channel2;
    };
    // Stereo frames (1, -1), (2, -2) ...; a mono block is the first channel's samples.
    for (const Case& c : {Case{2, {1, 2, 3}, {-1, -2, -3}}, Case{1, {1, 2, 3}, {1, 2, 3}}}) {
        SCOPED_TRACE(c.channels);
        handlers.firstBlock1.clear();
        create(c.channels, 1);
        ASSERT_EQ(engine->StartSound(), 0);
        sim.advance(kBlock);
        ASSERT_EQ(handlers.firstBlock1.size(), size_t(kBlock));
        // Mono capture reads the stream's single channel; the source's frame counter runs on.
        const int16_t base = static_cast<int16_t>(handlers.firstBlock1[0] - 1);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(handlers.firstBlock1[k], c.channel1[k] + base);
            EXPECT_EQ(handlers.firstBlock2[k], c.channels == 2 ? c.channel2[k] - base : c.channel2[k] + base);
        }
        engine.reset();
    }
}

TEST_F(SoundEngineTest, StereoOutputInterlacesTheChannels) {
    create(2, 2);
    std::vector<int16_t> left{1, 3, 5}, right{2, 4, 6};
    left.resize(kBlock + 1);
    right.resize(kBlock + 1);
    engine->Output(left, right, kBlock);
    EXPECT_EQ((std::vector<int16_t>(engine->Ring().begin(), engine->Ring().begin() + 6)),
              (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(engine->OutBufferWritePtr(), 8192);
}

TEST_F(SoundEngineTest, StartWhileRunningAndStopWhileStoppedDoNothingAndReleaseStopsFirst) {
    startRunning();
    sim.advance(2 * kBlock);
    const int32_t written = engine->OutBufferWritePtr();
    EXPECT_EQ(engine->StartSound(), 0);
    EXPECT_EQ(engine->OutBufferWritePtr(), written) << "a second start must not reset the ring";
    EXPECT_EQ(engine->OutDelay(), 1);

    ASSERT_EQ(engine->StopSound(), 0);
    EXPECT_FALSE(engine->InAction());
    EXPECT_FALSE(sim.captureBuffer()->running());
    const int64_t before = sim.ticks();
    EXPECT_EQ(engine->StopSound(), 0);
    EXPECT_EQ(sim.ticks(), before);
    EXPECT_EQ(engine->OutBufferWritePtr(), written) << "stopping leaves the ring alone";

    ASSERT_EQ(engine->StartSound(), 0);
    sim.advance(5 * kBlock);
    ASSERT_TRUE(engine->InAction());
    EXPECT_EQ(engine->ReleaseDevices(), 0);
    EXPECT_FALSE(engine->InAction());
    EXPECT_FALSE(engine->Prepared());
    EXPECT_EQ(sim.captureBuffer(), nullptr);
    EXPECT_EQ(sim.playbackBuffer(), nullptr);
    const size_t blocks = handlers.readyTicks.size();
    sim.advance(4 * kBlock);
    EXPECT_EQ(handlers.readyTicks.size(), blocks);
    // Released devices can be prepared again.
    EXPECT_EQ(engine->StartSound(), 0);
    EXPECT_TRUE(engine->Prepared());
}

// The playback buffer keeps what it played last while stopped; after Off and On it must not play it a
// second time.
TEST_F(SoundEngineTest, BlocksPlayedBeforeAStopAreNotHeardAgainAfterTheNextStart) {
    startRunning();
    sim.advance(12 * kBlock);
    ASSERT_FALSE(isSilent(std::span<const int16_t>(sim.played).last(kBlock)));
    ASSERT_EQ(engine->StopSound(), 0);
    const size_t before = sim.played.size();

    // From now on the antenna is silent: anything but silence is an old block heard again.
    sim.captureSource = [](int64_t, int32_t) { return int16_t{0}; };
    ASSERT_EQ(engine->StartSound(), 0);
    sim.advance(12 * kBlock);
    ASSERT_GT(sim.played.size(), before);
    EXPECT_TRUE(isSilent(std::span<const int16_t>(sim.played).subspan(before)));
}

class SoundEngineDriftTest : public SoundEngineTest, public ::testing::WithParamInterface<double> {};

TEST_P(SoundEngineDriftTest, ClockDriftMakesTheRingCrossAndAudioGoesOn) {
    sim.captureDriftPpm = GetParam();
    startRunning();
    // Long enough for either direction to gain the slack of the ring.
    sim.advance(int64_t{120} * 48000);
    EXPECT_GE(engine->RingResets(), 1);
    EXPECT_EQ(sim.playbackStarts, 1) << "the ring starting over leaves the playback stream alone";
    // Still playing after the last reset: blocks keep coming out, and they are captured blocks.
    const size_t outs = handlers.outTicks.size();
    sim.advance(10 * kBlock);
    EXPECT_GE(handlers.outTicks.size(), outs + 8);
    EXPECT_TRUE(handlers.allBlocksWhole);
    // The source is never zero, so the last block heard holds no silence.
    const auto tail = std::span<const int16_t>(sim.played).last(kBlock);
    EXPECT_TRUE(std::none_of(tail.begin(), tail.end(), [](int16_t v) { return v == 0; }));
}

INSTANTIATE_TEST_SUITE_P(CaptureFasterAndSlower, SoundEngineDriftTest, ::testing::Values(2000.0, -2000.0));

TEST_F(SoundEngineTest, APumpInsideDataReadyLetsTheNextNotificationIntoTheEngine) {
    startRunning();
    pumpDelivers = true;
    handlers.inDataReady = [] { runtime::DoEvents(); };
    sim.uiStalled = true;
    sim.advance(2 * kBlock);
    EXPECT_TRUE(handlers.readyTicks.empty());
    sim.deliver();
    EXPECT_EQ(handlers.readyTicks.size(), 2u);
    EXPECT_EQ(handlers.maxDepth, 2) << "the second block arrives inside the first block's handler";
}

TEST_F(SoundEngineTest, AStalledUiThreadDropsWholeBlocksOnly) {
    sim.ringBlocks = 4;
    startRunning();
    sim.advance(10 * kBlock);
    sim.uiStalled = true;
    sim.advance(12 * kBlock);
    sim.uiStalled = false;
    sim.deliver();
    sim.advance(20 * kBlock);
    EXPECT_GT(sim.captureBuffer()->droppedBlocks(), 0);
    EXPECT_GT(sim.playbackBuffer()->underrunBlocks(), 0);
    const int64_t lost = sim.captureBuffer()->droppedBlocks() + sim.playbackBuffer()->underrunBlocks();
    EXPECT_EQ(engine->LostBlocks(), lost);
    EXPECT_TRUE(handlers.allBlocksWhole);
    for (size_t at = 0; at + kBlock <= sim.played.size(); at += kBlock) {
        const auto block = std::span<const int16_t>(sim.played).subspan(at, kBlock);
        EXPECT_TRUE(isSilent(block) || isWholeSourceBlock(block)) << at;
    }
    engine->StopSound();
    EXPECT_EQ(log, (std::vector<std::string>{"NerixDX8.StopSound: " + std::to_string(lost) +
                                             " sound blocks lost"}));
}

TEST_F(SoundEngineTest, DeviceListsStartAtIndexOneAndMayBeEmpty) {
    sim.playbackNames = {"Out A", "Out B", "Out C"};
    sim.captureNames = {};
    create();
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(engine->GetPlayDeviceNames(names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"Out A", "Out B", "Out C"}));
    EXPECT_EQ(engine->GetCapDeviceNames(names), -1);
    EXPECT_TRUE(names.empty());

    engine->setCurrentPlaybackDevice(3);
    EXPECT_EQ(engine->PrepareDevices(), runtime::err::kSubscriptOutOfRange);
    EXPECT_EQ(messages, (std::vector<std::string>{NerixDX8::kMsgNoDevice}));
    EXPECT_EQ(sim.createdPlaybackIds, (std::vector<std::string>{"out2"}));
    EXPECT_FALSE(engine->Prepared());
}

TEST_F(SoundEngineTest, PreparationFailuresLeaveTheEngineUnpreparedWithTheirOwnError) {
    using FB = SimulatedSoundSystem::FailingBuffer;
    struct Case {
        const char* name;
        std::function<void(SimulatedSoundSystem&, bool)> inject;
        int32_t error;
        bool message;
    };
    const std::vector<Case> cases{
        {"playback device", [](auto& s, bool on) { s.failCreatePlaybackDevice = on; }, sound::err::kNoDriver,
         true},
        {"capture device", [](auto& s, bool on) { s.failCreateCaptureDevice = on; }, sound::err::kNoDriver,
         true},
        {"cooperative level", [](auto& s, bool on) { s.failCooperativeLevel = on; },
         sound::err::kInvalidParam, false},
        {"primary buffer", [](auto& s, bool on) { s.failBuffer = on ? FB::Primary : FB::None; },
         sound::err::kAllocated, false},
        {"playback buffer", [](auto& s, bool on) { s.failBuffer = on ? FB::Playback : FB::None; },
         sound::err::kAllocated, false},
        {"capture buffer", [](auto& s, bool on) { s.failBuffer = on ? FB::Capture : FB::None; },
         sound::err::kAllocated, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        create();
        c.inject(sim, true);
        EXPECT_EQ(engine->PrepareDevices(), c.error);
        EXPECT_FALSE(engine->Prepared());
        EXPECT_EQ(engine->LastErr(), c.message ? c.error : 0);
        EXPECT_EQ(messages.size(), c.message ? 1u : 0u);
        EXPECT_EQ(engine->StartSound(), c.error);
        EXPECT_FALSE(engine->InAction());
        EXPECT_EQ(sim.captureBuffer(), nullptr);
        EXPECT_EQ(sim.playbackBuffer(), nullptr);
        c.inject(sim, false);
        EXPECT_EQ(engine->StartSound(), 0);
        EXPECT_TRUE(engine->InAction());
        engine.reset();
    }
}

TEST_F(SoundEngineTest, StopGivesUpOnAStuckStatusAfterAboutOneSecond) {
    startRunning();
    sim.advance(4 * kBlock);
    sim.stuckStatus = true;
    const int64_t before = sim.nowMicroseconds();
    EXPECT_EQ(engine->StopSound(), 0);
    const int64_t waited = sim.nowMicroseconds() - before;
    EXPECT_GE(waited, 1'000'000);
    EXPECT_LT(waited, 1'100'000);
    EXPECT_FALSE(engine->InAction());
}

TEST_F(SoundEngineTest, ChannelCountsOtherThanOneOrTwoAreRefused) {
    create();
    for (const int32_t bad : {0, 3, -1}) {
        messages.clear();
        engine->setNoChannelsIn(bad);
        engine->setNoChannelsOut(bad);
        EXPECT_EQ(engine->NoChannelsIn(), 2);
        EXPECT_EQ(engine->NoChannelsOut(), 1);
        EXPECT_EQ(engine->LastErr(), NerixDX8::kErrChannels);
        EXPECT_EQ(messages, (std::vector<std::string>(2, NerixDX8::kMsgChannels)));
    }
}

TEST_F(SoundEngineTest, TheEventFormsArraysFollowTheBlockLength) {
    engine = std::make_unique<NerixDX8>(sim, vectors);
    engine->setFSampling(48000);
    engine->setNoChannelsOut(1);
    engine->setSamplesPerEvent(4096);
    form = std::make_unique<frmDX8Events>(*engine);
    form->Load();
    EXPECT_EQ(form->Channel1.size(), 4097u);
    EXPECT_EQ(form->Channel2.size(), 4097u);
    handlers.sim = &sim;
    handlers.engine = engine.get();
    engine->setListener(&handlers);
    ASSERT_EQ(engine->StartSound(), 0);
    sim.advance(4096);
    ASSERT_EQ(handlers.readyTicks.size(), 1u);
    EXPECT_EQ(handlers.firstBlock1.size(), 4096u);
    EXPECT_EQ(handlers.firstBlock1[4095], sourceSample(4095, 0));
    EXPECT_THROW(engine->setSamplesPerEvent(0), runtime::RuntimeError);
}

class SoundEngineBurstTest : public SoundEngineTest, public ::testing::WithParamInterface<int32_t> {};

// A sound server hands a capture fragment's blocks over together; as long as a fragment is no longer
// than the capture buffer's blocks, the writer never catches the reader and the sound has no gap.
TEST_P(SoundEngineBurstTest, CaptureInBurstsOfTheBuffersBlocksKeepsTheRingAndTheSoundWhole) {
    sim.captureFragmentBlocks = GetParam();
    startRunning();
    constexpr int64_t kBlocks = 60 * 48000 / kBlock;
    sim.advance(kBlocks * kBlock);
    EXPECT_EQ(engine->RingResets(), 0);
    EXPECT_EQ(static_cast<int64_t>(handlers.readyTicks.size()), kBlocks) << "one DataReady per block";
    EXPECT_TRUE(handlers.allBlocksWhole);
    // From the first block heard on, every block played is a captured one: nothing fell silent.
    const auto played = std::span<const int16_t>(sim.played);
    const auto first = std::find_if(played.begin(), played.end(), [](int16_t v) { return v != 0; });
    ASSERT_NE(first, played.end());
    for (auto at = static_cast<size_t>(first - played.begin()); at + kBlock <= played.size(); at += kBlock)
        ASSERT_TRUE(isWholeSourceBlock(played.subspan(at, kBlock))) << at;
}

INSTANTIATE_TEST_SUITE_P(FragmentBlocks, SoundEngineBurstTest, ::testing::Values(1, 2));

const std::string kLostMessage =
    std::string(NerixDX8::kMsgDeviceLost) + "Connection terminated" + NerixDX8::kMsgDeviceLostEnd;

TEST_F(SoundEngineTest, ALostServerIsToldOnceRetriedAtRestAndUsedAgainOnceItIsBack) {
    startRunning();
    sim.advance(20 * kBlock);
    sim.loseServer("Connection terminated");
    sim.advance(kSecond);
    EXPECT_TRUE(engine->DeviceLost());
    EXPECT_TRUE(engine->InAction()) << "the receiver is still on";
    EXPECT_FALSE(engine->Prepared());
    EXPECT_EQ(sim.captureBuffer(), nullptr) << "the lost streams are closed";
    EXPECT_EQ(sim.playbackBuffer(), nullptr);
    EXPECT_EQ(messages, (std::vector<std::string>{kLostMessage}));

    // Gone for half a minute: the engine opens the devices every second and does nothing else.
    const size_t blocks = handlers.readyTicks.size();
    const int32_t refreshesBefore = sim.deviceRefreshes;
    const int64_t signalsBefore = sim.timerSignals;
    sim.advance(30 * kSecond);
    const int32_t retries = sim.deviceRefreshes - refreshesBefore;
    EXPECT_GE(retries, 30 * 1'000'000 / NerixDX8::kRetryMicroseconds - 1);
    EXPECT_LE(retries, 30 * 1'000'000 / NerixDX8::kRetryMicroseconds + 1);
    EXPECT_LE(sim.timerSignals - signalsBefore, 30 * 1'000'000 / NerixDX8::kWatchMicroseconds + 1);
    EXPECT_EQ(handlers.readyTicks.size(), blocks);
    EXPECT_EQ(messages.size(), 1u) << "the retries tell nothing";

    sim.restoreServer();
    sim.advance(NerixDX8::kRetryMicroseconds * kSecond / 1'000'000 + 4 * kBlock);
    EXPECT_FALSE(engine->DeviceLost());
    EXPECT_TRUE(engine->Prepared());
    ASSERT_GT(handlers.readyTicks.size(), blocks);
    // Played again, from captured blocks only (nothing from before the loss).
    sim.advance(10 * kBlock);
    EXPECT_TRUE(isWholeSourceBlock(std::span<const int16_t>(sim.played).last(kBlock)));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) {
                                return l.rfind("NerixDX8: sound device lost: Connection terminated;", 0) == 0;
                            }),
              1);
    EXPECT_NE(std::find(log.begin(), log.end(), "NerixDX8: sound devices opened again"), log.end());
}

// A server that did not answer may only have been late, as a loaded machine's is: the loss is told once a
// retry has failed too, and not at all when the retry finds the server and blocks come again.
TEST_F(SoundEngineTest, AServerThatDidNotAnswerIsToldOnlyWhenTheRetryFailsToo) {
    const int64_t retry = NerixDX8::kRetryMicroseconds * kSecond / 1'000'000;
    for (const bool backForTheRetry : {true, false}) {
        SCOPED_TRACE(backForTheRetry ? "back for the retry" : "still silent at the retry");
        messages.clear();
        startRunning();
        sim.advance(10 * kBlock);
        sim.loseServer(sound::kNoAnswerReason);
        sim.advance(kBlock * 12); // half a second: the watch finds the loss
        ASSERT_TRUE(engine->DeviceLost());
        EXPECT_TRUE(messages.empty()) << "told before a retry failed";
        if (backForTheRetry) sim.restoreServer();
        sim.advance(retry + 8 * kBlock);
        if (backForTheRetry) {
            EXPECT_FALSE(engine->DeviceLost());
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(sound::kNoAnswerReason), std::string::npos) << messages[0];
            sim.advance(3 * retry);
            EXPECT_EQ(messages.size(), 1u) << "told once";
            sim.restoreServer();
        }
    }
}

// A server that comes back slowly (it was stopped, or the machine is loaded) may answer the retry's open
// but not the start: the devices fail again before a block comes. That is still the loss told of; one
// after blocks came again is a new loss, and is told.
TEST_F(SoundEngineTest, DevicesThatFailAgainBeforeTheirFirstBlockTellNothingMore) {
    receiveThenLoseTheServer();
    ASSERT_EQ(messages.size(), 1u);

    sim.restoreServer();
    sim.startsToFail = 1;
    sim.advance(NerixDX8::kRetryMicroseconds * kSecond / 1'000'000 + kSecond);
    EXPECT_EQ(sim.startsToFail, 0) << "the retry did not start the devices";
    sim.advance(NerixDX8::kRetryMicroseconds * kSecond / 1'000'000 + 4 * kBlock);
    EXPECT_FALSE(engine->DeviceLost()) << "the next retry opens them";
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& l) { return l.rfind("NerixDX8: sound device lost: ", 0) == 0; }),
        2);

    sim.advance(4 * kBlock);
    sim.loseServer("Connection terminated");
    sim.advance(kSecond);
    EXPECT_EQ(messages, (std::vector<std::string>{kLostMessage, kLostMessage}));
}

// Off ends the retries (and so does the release that hands the sound card to another program); the
// next On opens the devices at once.
TEST_F(SoundEngineTest, StopOrReleaseWhileLostEndsTheRetriesAndTheNextStartOpensAnew) {
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "ReleaseDevices" : "StopSound");
        sim.restoreServer();
        receiveThenLoseTheServer();
        ASSERT_TRUE(engine->DeviceLost());
        EXPECT_EQ(release ? engine->ReleaseDevices() : engine->StopSound(), 0);
        EXPECT_FALSE(engine->InAction());
        EXPECT_FALSE(engine->DeviceLost());
        const int32_t refreshes = sim.deviceRefreshes;
        const int64_t signals = sim.timerSignals;
        sim.advance(20 * kSecond);
        EXPECT_EQ(sim.deviceRefreshes, refreshes);
        EXPECT_EQ(sim.timerSignals, signals) << "the watch rests while off";

        sim.restoreServer();
        ASSERT_EQ(engine->StartSound(), 0);
        EXPECT_TRUE(engine->Prepared());
        const size_t blocks = handlers.readyTicks.size();
        sim.advance(2 * kBlock);
        EXPECT_EQ(handlers.readyTicks.size(), blocks + 2);
        engine.reset();
    }
}

// A recording keeps its time over the loss: for every block the devices did not capture between the last
// block before and the first after, counted on the clock, a silent block is given, most of them while the
// devices are gone, so the recording's halves go to the disk in time. The user is told of the gap. Off ends
// the counting: nothing is kept while the receiver is off.
TEST_F(SoundEngineTest, ARecordingIsGivenASilentBlockForEveryBlockTheLostDevicesMissed) {
    handlers.recording = true;
    startRunning();
    sim.advance(20 * kBlock + 300);
    sim.loseServer("Connection terminated");
    sim.advance(5 * kSecond);
    EXPECT_GE(handlers.missed, 5 * kSecond / kBlock - 12) << "given while the devices are gone";
    EXPECT_EQ(messages, (std::vector<std::string>{kLostMessage + NerixDX8::kMsgRecordingGap}));
    sim.restoreServer();
    sim.advance(NerixDX8::kRetryMicroseconds * kSecond / 1'000'000 + 10 * kBlock);
    ASSERT_FALSE(engine->DeviceLost());

    const auto& ready = handlers.readyTicks;
    const auto gap = std::adjacent_find(ready.begin(), ready.end(),
                                        [](int64_t a, int64_t b) { return b - a > 3 * kBlock / 2; });
    ASSERT_NE(gap, ready.end());
    const int64_t gone = *(gap + 1) - *gap;
    EXPECT_EQ(handlers.missed, (gone + kBlock / 2) / kBlock - 1) << gone << " ticks without a block";
    EXPECT_LE(handlers.missedTicks.back(), *(gap + 1));

    // Lost again, then Off: the blocks up to the Off are given, none after it.
    const int64_t beforeSecondLoss = handlers.missed;
    sim.loseServer("Connection terminated");
    sim.advance(3 * kSecond);
    ASSERT_EQ(engine->StopSound(), 0);
    const int64_t atOff = handlers.missed;
    EXPECT_GE(atOff - beforeSecondLoss, 3 * kSecond / kBlock - 2);
    sim.advance(5 * kSecond);
    EXPECT_EQ(handlers.missed, atOff);
}

// Each gap is given as whole blocks of silence for a time that is not whole blocks. Losses a fixed time
// apart fall at the same place in a block, so rounding each gap alone takes the recording further from its
// time at every loss; what one gap's blocks gave over or short of its time is carried into the next. A
// server that ends may hand over the rest of the block in progress at once: that block comes early, and the
// gap runs from where it ends at the stream's pace.
TEST_F(SoundEngineTest, ARecordingOverManyLossesKeepsItsTimeWithinHalfABlock) {
    for (const bool handsOver : {false, true}) {
        SCOPED_TRACE(handsOver ? "the server hands over the block in progress" : "nothing handed over");
        handlers.readyTicks.clear();
        handlers.missed = 0;
        handlers.recording = true;
        startRunning();
        for (int loss = 1; loss <= 4; ++loss) {
            SCOPED_TRACE(loss);
            auto& ready = handlers.readyTicks;
            sim.advance(kSecond / 2 - 1000);
            if (handsOver) sim.advance(ready.back() + kBlock + kBlock / 4 - sim.ticks());
            sim.loseServer("Connection terminated", handsOver ? kBlock * 3 / 4 : 0);
            sim.advance(kSecond);
            sim.restoreServer();
            sim.advance(NerixDX8::kRetryMicroseconds * kSecond / 1'000'000 + 10 * kBlock);
            ASSERT_FALSE(engine->DeviceLost());
            const auto held = static_cast<double>(ready.size() + static_cast<size_t>(handlers.missed));
            const double time = static_cast<double>(ready.back() - ready.front()) / kBlock + 1;
            EXPECT_NEAR(held, time, 0.5)
                << "blocks held against the blocks of time from the first to the last";
        }
        engine.reset();
    }
}

// The box that tells of a loss stays up as long as the user leaves it. Meanwhile the watch goes on: the
// devices are opened again as soon as the server is back, and the station is received, heard and recorded
// with the box still up. The recording holds silence only for the time the server was gone (to the retry
// that finds it), and nothing captured before the loss is delivered or heard after it.
TEST_F(SoundEngineTest, ABoxLeftUpHoldsUpNothingOnceTheServerIsBack) {
    constexpr int64_t kRetry = NerixDX8::kRetryMicroseconds * kSecond / 1'000'000;
    // Every sample says whether it was captured before the loss (1) or after it (2).
    int16_t era = 1;
    sim.captureSource = [&era](int64_t, int32_t) { return era; };
    handlers.recording = true;
    startRunning();
    sim.advance(20 * kBlock + 300);
    const size_t heardBefore = sim.played.size();
    const size_t blocksBefore = handlers.readyTicks.size();
    int64_t backAt = 0;
    size_t blocksWhileUp = 0;
    int64_t missedWhileUp = 0;
    bool lostWhileUp = true;
    bool heardWhileUp = false;
    whileBoxUp = [&] {
        const size_t blocksAtBox = handlers.readyTicks.size();
        sim.advance(2 * kSecond);
        sim.restoreServer();
        era = 2;
        backAt = sim.ticks();
        sim.advance(kRetry + 3 * kSecond);
        lostWhileUp = engine->DeviceLost();
        blocksWhileUp = handlers.readyTicks.size() - blocksAtBox;
        missedWhileUp = handlers.missed;
        const auto heard = std::span<const int16_t>(sim.played).subspan(heardBefore);
        heardWhileUp = std::count(heard.begin(), heard.end(), int16_t{2}) >= 2 * kBlock;
    };
    sim.loseServer("Connection terminated");
    sim.advance(kSecond);
    ASSERT_EQ(messages, (std::vector<std::string>{kLostMessage + NerixDX8::kMsgRecordingGap}));
    ASSERT_FALSE(static_cast<bool>(whileBoxUp)) << "the box was not shown";

    EXPECT_FALSE(lostWhileUp) << "the devices were not opened again while the box was up";
    EXPECT_GE(blocksWhileUp, static_cast<size_t>(2 * kSecond / kBlock)) << "received while the box was up";
    EXPECT_TRUE(heardWhileUp) << "heard while the box was up";
    EXPECT_EQ(handlers.missed, missedWhileUp) << "the gap was recorded while the box was up";
    const auto& ready = handlers.readyTicks;
    ASSERT_GT(ready.size(), blocksBefore);
    const int64_t lastBefore = ready[blocksBefore - 1], firstAfter = ready[blocksBefore];
    EXPECT_LE(firstAfter, backAt + kRetry + 2 * kBlock) << "received again long after the server was back";
    EXPECT_EQ(handlers.missed, (firstAfter - lastBefore + kBlock / 2) / kBlock - 1)
        << "silence for the time gone, " << firstAfter - lastBefore << " ticks";
    // Nothing from before the loss after it: not a block received, nor a sample heard; and what keeps
    // anything of the blocks before is told, before the first block after it.
    EXPECT_EQ(handlers.resumedAfter, std::vector<size_t>{blocksBefore});
    EXPECT_TRUE(std::all_of(handlers.blockStarts.begin() + static_cast<std::ptrdiff_t>(blocksBefore),
                            handlers.blockStarts.end(), [](int16_t v) { return v == 2; }));
    const auto heard = std::span<const int16_t>(sim.played).subspan(heardBefore);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), int16_t{1}), 0);
    EXPECT_EQ(messages.size(), 1u);
}

// After a loss the user was told of, Off and On look for the devices as the retries do: nothing more is
// told, the receiver stays on while they are missing, and it is heard again once they are back.
TEST_F(SoundEngineTest, OnAfterALossThatWasToldLooksForTheDevicesQuietlyAndStaysOn) {
    receiveThenLoseTheServer();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(engine->StopSound(), 0);
    EXPECT_TRUE(engine->Outage());

    EXPECT_EQ(engine->StartSound(), 0);
    EXPECT_TRUE(engine->InAction());
    EXPECT_TRUE(engine->DeviceLost());
    const int32_t refreshes = sim.deviceRefreshes;
    sim.advance(10 * kSecond);
    EXPECT_GT(sim.deviceRefreshes, refreshes);
    EXPECT_EQ(messages.size(), 1u);

    sim.restoreServer();
    const size_t blocks = handlers.readyTicks.size();
    sim.advance(NerixDX8::kRetryMicroseconds * kSecond / 1'000'000 + 4 * kBlock);
    EXPECT_FALSE(engine->DeviceLost());
    EXPECT_FALSE(engine->Outage());
    EXPECT_GT(handlers.readyTicks.size(), blocks);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(SoundEngineTest, StartWhileLostOpensTheDevicesAtOnce) {
    startRunning();
    sim.advance(10 * kBlock);
    sim.loseServer("Connection terminated");
    sim.advance(kSecond / 2);
    ASSERT_TRUE(engine->DeviceLost());
    sim.restoreServer();
    EXPECT_EQ(engine->StartSound(), 0);
    EXPECT_FALSE(engine->DeviceLost());
    EXPECT_TRUE(engine->Prepared());
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace
