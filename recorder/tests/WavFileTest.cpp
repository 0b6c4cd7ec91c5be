// The recorder and player engine: file format checked by an independent WAV reader, faults, playback.
#include "recorder/clsWavFile.h"

#include "platform/files/testing/FaultyFileSystem.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"
#include "recorder/tests/FixedTuning.h"
#include "recorder/tests/WavBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using recorder::clsWavFile;
using recorder::RecorderFault;
using recorder::testing::le16;
using recorder::testing::le32;
using recorder::testing::soxInfo;
using recorder::testing::soxSamples;

// Samples in each block the tests hand to AddSamples or take from GetNextSamples.
constexpr int32_t kBlock = 2048;
// Recorder halves of 8192 samples, set by makeRecorder: four blocks fill one half, 16384 bytes at
// 16 bits.
constexpr int32_t kHalf = 4 * kBlock; // small halves keep the files small

// Counts each callback the recorder makes; catalogues starts at -1 so a catalogue never reported
// differs from one of zero tracks, and faults keep each fault with its error code in order.
struct Events : recorder::WavFileListener {
    int writes = 0, reads = 0, playEnds = 0, catalogues = -1, samplesPlayed = 0;
    std::vector<int32_t> diskReads;
    std::vector<std::pair<RecorderFault, int32_t>> faults;
    clsWavFile* restartOnEnd = nullptr;
    void WriteNextBlockToDisk() override { ++writes; }
    void ReadNextBlockFromDisk() override { ++reads; }
    void PlayEnd() override { ++playEnds; }
    void CatalogueLoaded(int32_t n) override { catalogues = n; }
    void DiskRead(int32_t p) override { diskReads.push_back(p); }
    void SamplesPlayed(int32_t, int32_t) override { ++samplesPlayed; }
    void RecordingFault(RecorderFault f, int32_t e) override { faults.emplace_back(f, e); }
};

using Vfo = recorder::testing::FixedTuning;

// Gives the preset answer to both open and save, keeping the last request so title, filter and
// flags can be checked; an empty answer acts as a cancelled dialog.
struct Dialogs : recorder::FileDialogService {
    std::optional<std::string> answer;
    recorder::FileDialogRequest last;
    int saves = 0;
    std::optional<std::string> ShowOpen(const recorder::FileDialogRequest& r) override {
        last = r;
        return answer;
    }
    std::optional<std::string> ShowSave(const recorder::FileDialogRequest& r) override {
        last = r;
        ++saves;
        return answer;
    }
};

// A fixed instant, so the log's T fields and the recovered file names are the same on every run.
struct Clock : recorder::RecorderClock {
    double Now() const override { return recorder::dateFromParts(2026, 12, 10, 13, 5, 9); }
};

// -2 means the recorder never chose a rate: OpenFile must leave it so, while PlayRecording sets 0.
struct RateChoice : recorder::RecordSampleRateChoice {
    int32_t index = -2;
    void SelectRecordSampleRate(int32_t i) override { index = i; }
};

// The whole file as raw bytes; an unreadable path gives an empty string.
std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class WavFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A parameterised test's name holds "/", which would make the folder a nested one and leave its
        // parent behind.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // The pid plus the test name keeps parallel runs apart; a folder left by an earlier run of
        // the same name is removed first.
        dir_ = fs::temp_directory_path() / ("nerix-rec-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        wav_ = makeRecorder();
    }
    void TearDown() override {
        wav_.reset();
        fs::remove_all(dir_);
    }

    // Every port the tests use, around the given listener; maxFileBytes keeps its default.
    recorder::WavFilePorts fullPorts(recorder::WavFileListener& listener) {
        recorder::WavFilePorts ports;
        ports.listener = &listener;
        ports.vfo = &vfo_;
        ports.dialogs = &dialogs_;
        ports.clock = &clock_;
        ports.rateChoice = &rate_;
        return ports;
    }

    std::unique_ptr<clsWavFile> makeRecorder() {
        auto w = std::make_unique<clsWavFile>(settings_, faulty_, dir_.string(), fullPorts(events_));
        w->setName("WavFile");
        // Halves of kHalf samples, whatever block size the recorder started with.
        w->setRecBlockSizeInSamples(kHalf);
        return w;
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Seeded blocks; every sample drawn is kept for comparison.
    std::vector<int16_t> draw() {
        std::vector<int16_t> block(kBlock);
        for (auto& s : block)
            s = int16_t(rng_());
        captured_.insert(captured_.end(), block.begin(), block.end());
        return block;
    }

    // Adds blocks as the write timer would see them, draining every full half after each block, so
    // feed never overruns; the loop matters when both halves are full.
    void feed(int blocks) {
        for (int b = 0; b < blocks; ++b) {
            const std::vector<int16_t> block = draw();
            ASSERT_EQ(wav_->AddSamples(block, kBlock), 0);
            while (wav_->BufferFull())
                ASSERT_EQ(wav_->WriteToDisk(), 0);
        }
    }

    // What the file should hold: every D-th captured sample, and at 8 bits only the high byte
    // scaled back by 256, so 0x1234 gives 0x1200 and -1 gives -256.
    std::vector<int16_t> expected(int32_t D, int bits = 16) const {
        std::vector<int16_t> out;
        for (std::size_t i = 0; i < captured_.size(); i += std::size_t(D))
            out.push_back(bits == 8 ? int16_t((captured_[i] >> 8) * 256) : captured_[i]);
        return out;
    }

    // Save asks the dialog for a name; the returned path is the one typed, before any ".wav" is
    // added.
    std::string saveAs(const std::string& name) {
        dialogs_.answer = path(name);
        wav_->Save();
        return path(name);
    }

    fs::path dir_;
    files::PosixFileSystem real_;
    files::testing::FaultyFileSystem faulty_{real_};
    profile::MemorySettingsStore settings_;
    Events events_;
    Vfo vfo_;
    Dialogs dialogs_;
    Clock clock_;
    RateChoice rate_;
    std::mt19937 rng_{1234};
    std::vector<int16_t> captured_;
    std::unique_ptr<clsWavFile> wav_;
};

// Two bytes a character, the character then a zero byte, as the log is stored in the trailer.
std::string wide(const std::string& text) {
    std::string s;
    for (char c : text) {
        s += c;
        s += '\0';
    }
    return s;
}

TEST_F(WavFileTest, GoldenRecordingIsByteExactAndReadsInSox) {
    wav_->TempFileName = path("~NerixWAV.TMP");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    // Five blocks: the first four fill a half and are written, the fifth waits in the second half.
    feed(5);
    vfo_.f = 70501000;
    // The tuning moves 1000 Hz, which opens the second log record where the fifth block ends.
    wav_->NewLogRecord(vfo_.f);
    feed(2); // closing writes the three blocks still in the half being filled
    const std::string saved = saveAs("take1");
    EXPECT_EQ(saved + ".wav", path("take1.wav"));
    const std::string file = slurp(path("take1.wav"));
    // Seven blocks of 2048 16-bit samples: 28672 bytes.
    const uint32_t dataBytes = 7 * kBlock * 2;

    std::string header = "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + std::string("\1\0\1\0", 4) +
                         le32(48000) + le32(96000) + std::string("\2\0\x10\0", 4) + "data" + le32(dataBytes);
    ASSERT_GE(file.size(), 44u);
    EXPECT_EQ(file.substr(0, 44), header);
    // The first track runs from 44 to 44 + 5 × 4096 = 20524 bytes, the second from there to 44 +
    // 28672 = 28716; each entry ends with a NUL before widening.
    const std::string log =
        wide(std::string("F=0070500000\4T=2026-12-10 13:05:09\4S=0000000044\4E=0000020524\4") + '\0' +
             "F=0070501000\4T=2026-12-10 13:05:09\4S=0000020524\4E=0000028716\4" + '\0');
    EXPECT_EQ(file.substr(44 + dataBytes), "Nerix" + log);

    EXPECT_EQ(soxInfo(path("take1.wav"), "-r"), "48000");
    EXPECT_EQ(soxSamples(path("take1.wav")), captured_);
    // Once saved, the recording is no longer marked unsaved in the settings.
    EXPECT_EQ(wav_->StatusOfMedia(), recorder::MediaStatus::RecordingSaved);
    EXPECT_EQ(settings_.GetSetting("NerixSDR", "WavFile", recorder::kUnsavedRecordingKey, "x"), "");
}

// D is the decimator, bits the sample width, retunes the number of tuning moves and so of extra
// tracks.
struct RoundTrip {
    int32_t D;
    int bits;
    int retunes;
};

class WavFileRoundTrip : public WavFileTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(WavFileRoundTrip, SoxAndThePlayerReadBackEverySampleAndTrack) {
    const RoundTrip c = GetParam();
    wav_->setDecimator(c.D);
    wav_->setBitsPerSample(c.bits);
    wav_->TempFileName = path("~NerixWAV.TMP");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    // Each retune comes after three blocks and moves 2000 Hz, opening a new track.
    for (int r = 0; r < c.retunes; ++r) {
        feed(3);
        vfo_.f += 2000;
        wav_->NewLogRecord(vfo_.f);
    }
    feed(6);
    saveAs("rt.wav");
    // The file's rate is the 48000 capture rate divided by D, e.g. 12000 for D = 4.
    EXPECT_EQ(soxInfo(path("rt.wav"), "-r"), std::to_string(48000 / c.D));
    EXPECT_EQ(soxInfo(path("rt.wav"), "-b"), std::to_string(c.bits));
    const std::vector<int16_t> want = expected(c.D, c.bits);
    EXPECT_EQ(soxSamples(path("rt.wav")), want);

    wav_->setFileName(path("rt.wav"));
    // OpenFile returns the file's size in bytes.
    const int32_t size = wav_->OpenFile();
    EXPECT_EQ(size, int32_t(fs::file_size(path("rt.wav"))));
    // The catalogue counts retunes + 1 tracks while LogRecords holds one record more; the record
    // at index retunes ends at the last data byte. For D = 1, 16 bits and no retune, 6 blocks give
    // 12288 samples, so End is 44 + 24576.
    ASSERT_EQ(events_.catalogues, c.retunes + 1);
    const auto& log = wav_->LogRecords();
    ASSERT_EQ(log.size(), std::size_t(c.retunes + 2));
    EXPECT_EQ(log[0].Start, 44);
    EXPECT_EQ(log[std::size_t(c.retunes)].End, 44 + int32_t(want.size()) * c.bits / 8);
    EXPECT_EQ(rate_.index, -2) << "OpenFile leaves the rate buttons alone";

    ASSERT_GT(wav_->Play(), 0);
    std::vector<int16_t> played;
    std::vector<int16_t> block(kBlock);
    // Mode 2 is playing; the guard stops a player that never ends.
    for (int guard = 0; guard < 1000 && wav_->PlayerMode() == 2; ++guard) {
        wav_->GetNextSamples(block, kBlock);
        // Playback returns to the capture rate by zero-stuffing: position k carries a file sample
        // when k is a multiple of D and zero otherwise.
        for (int k = 0; k < kBlock; ++k) {
            if (k % c.D == 0)
                played.push_back(block[std::size_t(k)]);
            else
                ASSERT_EQ(block[std::size_t(k)], 0) << "zero-stuffed position " << k;
        }
        // Acts as the read timer: a read asked for during GetNextSamples is done before the next
        // block.
        if (events_.reads > 0) {
            wav_->ReadFromDisk();
            events_.reads = 0;
        }
    }
    // The end is told exactly once.
    EXPECT_EQ(events_.playEnds, 1);
    ASSERT_GE(played.size(), want.size());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), played.begin()));
    EXPECT_TRUE(std::all_of(played.begin() + std::ptrdiff_t(want.size()), played.end(), [](int16_t s) {
        return s == 0;
    })) << "the trailer is never played";
}

// Decimators 1 to 16 at 16 bits and two 8-bit cases, with zero to five retunes.
INSTANTIATE_TEST_SUITE_P(Decimators, WavFileRoundTrip,
                         ::testing::Values(RoundTrip{1, 16, 0}, RoundTrip{2, 16, 1}, RoundTrip{4, 16, 3},
                                           RoundTrip{8, 16, 2}, RoundTrip{16, 16, 5}, RoundTrip{1, 8, 2},
                                           RoundTrip{4, 8, 1}));

// Before anything is open, each call is refused with its own status.
TEST_F(WavFileTest, StatusCodesOfTheEngine) {
    std::vector<int16_t> block(kBlock);
    EXPECT_EQ(wav_->AddSamples(block, kBlock), recorder::status::kAddNotRecording);
    EXPECT_EQ(wav_->WriteToDisk(), recorder::status::kNotRecording);
    EXPECT_EQ(wav_->CloseRecording(), recorder::status::kNothingOpen);
    EXPECT_EQ(wav_->ClosePlayback(), recorder::status::kNothingOpen);
    EXPECT_EQ(wav_->GetNextSamples(block, kBlock), recorder::status::kWrongMode);
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    // Once open, a second OpenRecording is refused, and WriteToDisk has no full half to write.
    EXPECT_EQ(wav_->OpenRecording(), recorder::status::kRecordingOpen);
    EXPECT_EQ(wav_->WriteToDisk(), recorder::status::kNoFullHalf);
    // The first Pause refuses new samples and writing; the second resumes to mode 1.
    wav_->Pause();
    EXPECT_EQ(wav_->AddSamples(block, kBlock), recorder::status::kWrongMode);
    EXPECT_EQ(wav_->WriteToDisk(), recorder::status::kPaused);
    wav_->Pause();
    EXPECT_EQ(wav_->PlayerMode(), 1);
    // After StopPlayer, samples are refused again.
    wav_->StopPlayer();
    EXPECT_EQ(wav_->AddSamples(block, kBlock), recorder::status::kWrongMode);
    EXPECT_EQ(wav_->SamplesQueued(), 0) << "a refused block changes no counter";
}

TEST_F(WavFileTest, HalfFullAtAPauseAndOverrunsAreNeverLostSilently) {
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    std::vector<int16_t> block(kBlock, 7);
    // Four blocks of 2048 fill the first half exactly.
    for (int i = 0; i < 4; ++i)
        wav_->AddSamples(block, kBlock);
    EXPECT_TRUE(wav_->BufferFull());
    wav_->Pause();
    // While paused, the full half stays in memory.
    EXPECT_EQ(wav_->WriteToDisk(), recorder::status::kPaused);
    const int writesBefore = events_.writes;
    wav_->Pause();
    EXPECT_EQ(events_.writes, writesBefore + 1) << "resuming asks for the waiting half to be written";
    // Four of these five blocks fill the second half; the fifth finds both halves waiting and is
    // dropped, 2048 samples, reported once as SamplesDropped.
    for (int i = 0; i < 5; ++i) // the second half fills too, then a block finds no room
        wav_->AddSamples(block, kBlock);
    EXPECT_EQ(wav_->DroppedSamples(), kBlock);
    ASSERT_EQ(events_.faults.size(), 1u);
    EXPECT_EQ(events_.faults[0].first, RecorderFault::SamplesDropped);
    // One call writes both waiting halves.
    EXPECT_EQ(wav_->WriteToDisk(), 0);
    EXPECT_EQ(wav_->NumSamples(), 2 * kHalf) << "both waiting halves are written";
}

// A stall seen by the recorder: blocks come and go to the disk as the write timer takes them, one call
// each time the recorder asks for one; then the time the stall took comes as silence.
class WavFileStallTest : public WavFileTest {
protected:
    // Events that also note a write request, so timer() knows when to run.
    struct Asks : Events {
        bool asked = false;
        void WriteNextBlockToDisk() override {
            Events::WriteNextBlockToDisk();
            asked = true;
        }
    };
    // The recorder from the base SetUp now reports to asks_; events_ no longer sees its callbacks.
    void SetUp() override {
        WavFileTest::SetUp();
        wav_->setPorts(fullPorts(asks_));
        wav_->TempFileName = path("t.tmp");
    }
    // The timer's call, when one was asked for; what it wrote, in bytes.
    int64_t timer() {
        if (!asks_.asked) return 0;
        asks_.asked = false;
        const int64_t before = fs::file_size(path("t.tmp"));
        EXPECT_EQ(wav_->WriteToDisk(), 0);
        return int64_t(fs::file_size(path("t.tmp"))) - before;
    }
    // One drawn block; the timer runs after it only if told to.
    void block(bool timerRuns) {
        const std::vector<int16_t> b = draw();
        ASSERT_EQ(wav_->AddSamples(b, kBlock), 0);
        if (timerRuns) timer();
    }
    // The expected samples get the stall's zeros, so expected() covers silence and blocks alike.
    void stall(int blocks) {
        captured_.insert(captured_.end(), std::size_t(blocks) * kBlock, int16_t{0});
        ASSERT_EQ(wav_->AddSilence(int64_t(blocks) * kBlock), 0);
    }
    Asks asks_;
};

struct StallCase {
    const char* where;
    int blocksBefore;
    bool writerBehind; // the write timer has not run since the blocks before
    int32_t D;
    int bits;
};

class WavFileStall : public WavFileStallTest, public ::testing::WithParamInterface<StallCase> {};

// 10 s without blocks (235 of them) reach the file as silence in their place, whole, wherever the stall falls
// and whatever waits for the disk: the blocks after it find a half to fill although the timer comes only
// after them, the silence goes to the disk in steps of at most 16 halves a call, and nothing is dropped or
// reported.
TEST_P(WavFileStall, TenSecondsWithoutBlocksKeepTheirTimeAsSilence) {
    const StallCase c = GetParam();
    wav_->setDecimator(c.D);
    wav_->setBitsPerSample(c.bits);
    ASSERT_EQ(wav_->OpenRecording(), 0);
    // With writerBehind no write runs between these blocks, so full halves may wait when the stall
    // begins; 8 blocks leave both halves full.
    for (int b = 0; b < c.blocksBefore; ++b)
        block(!c.writerBehind);
    // 235 × 2048 = 481280 samples, 58.75 halves.
    stall(235);
    // kHalf / kBlock = 4 blocks, one half, added before any timer call.
    for (int b = 0; b < kHalf / kBlock; ++b)
        block(false); // a half's blocks come before the timer
    // Sixteen halves in output bytes: 16 × (8192 / D) × (bits / 8), e.g. 32768 for D = 4 at 8
    // bits.
    const int64_t mostPerCall = 16 * int64_t(kHalf / c.D) * (c.bits / 8);
    // Up to 100 timer calls, each within the 16-half limit, until no half is full.
    for (int calls = 0; calls < 100 && wav_->BufferFull(); ++calls)
        EXPECT_LE(timer(), mostPerCall);
    EXPECT_FALSE(wav_->BufferFull());
    // Three more blocks, each followed by a timer call, then the save.
    for (int b = 0; b < 3; ++b)
        block(true);
    saveAs("stall.wav");
    EXPECT_EQ(soxSamples(path("stall.wav")), expected(c.D, c.bits));
    EXPECT_EQ(wav_->DroppedSamples(), 0);
    EXPECT_TRUE(asks_.faults.empty());
}

INSTANTIATE_TEST_SUITE_P(Stalls, WavFileStall,
                         ::testing::Values(StallCase{"AtTheStartOfAHalf", 4, false, 1, 16},
                                           StallCase{"InsideAHalf", 6, false, 1, 16},
                                           StallCase{"AtTheStartOfAHalfWithOneWaiting", 4, true, 1, 16},
                                           StallCase{"InsideAHalfWithOneWaiting", 7, true, 1, 16},
                                           StallCase{"WithBothWaiting", 8, true, 1, 16},
                                           StallCase{"EightBitsAQuarterRate", 6, true, 4, 8},
                                           StallCase{"AtTheStart", 0, false, 2, 16}),
                         [](const ::testing::TestParamInfo<StallCase>& info) {
                             // The where string names each instance; each is letters only, as test
                             // names need.
                             return std::string(info.param.where);
                         });

// A disk slower than the recording is still told: while a stall's silence is written, each write takes five
// blocks' time (the blocks arrive inside it), so the blocks after the stall find both halves waiting and
// are dropped, and "the disk could not keep up" is reported once. The silence itself is never dropped: the
// file holds it whole, with every block that was not dropped after it.
TEST_F(WavFileStallTest, ADiskTooSlowForTheBlocksAfterAStallIsStillReported) {
    ASSERT_EQ(wav_->OpenRecording(), 0);
    for (int b = 0; b < 5; ++b)
        block(true);
    stall(235);
    int arriving = 0;
    // Runs inside each disk write and adds up to five blocks there, 60 in all, as if they arrived
    // while the write took place.
    faulty_.faults.duringWrite = [&] {
        for (int b = 0; b < 5 && arriving < 60; ++b, ++arriving) {
            const int64_t dropped = wav_->DroppedSamples();
            const std::vector<int16_t> incoming = draw();
            wav_->AddSamples(incoming, kBlock);
            // A block the recorder dropped is taken back out of the expected samples, so captured_
            // keeps only what belongs in the file.
            if (wav_->DroppedSamples() > dropped) captured_.resize(captured_.size() - kBlock);
        }
    };
    for (int calls = 0; calls < 100 && wav_->BufferFull(); ++calls)
        timer();
    // Cleared before the save, so the save's own writes add no blocks.
    faulty_.faults.duringWrite = nullptr;
    EXPECT_GT(wav_->DroppedSamples(), 0);
    // Many blocks are dropped, but the fault is reported once.
    ASSERT_EQ(asks_.faults.size(), 1u);
    EXPECT_EQ(asks_.faults[0].first, RecorderFault::SamplesDropped);
    saveAs("slow.wav");
    EXPECT_EQ(soxSamples(path("slow.wav")), captured_);
}

// A stall longer than the file may hold stops the recording as the file's largest size does, the file
// cut at its last whole write.
TEST_F(WavFileStallTest, AStallLongerThanTheFileMayHoldStopsAtItsLargestSize) {
    recorder::WavFilePorts ports = fullPorts(asks_);
    // Room for the trailer, the header, three 16-bit halves and 10 bytes: three halves fit, a
    // fourth does not.
    ports.maxFileBytes = recorder::kMaxTrailerBytes + 44 + kHalf * 2 * 3 + 10;
    wav_->setPorts(ports);
    ASSERT_EQ(wav_->OpenRecording(), 0);
    block(true);
    // 2^31 samples of silence, far past the limit.
    ASSERT_EQ(wav_->AddSilence(int64_t(1) << 31), 0); // half a day
    for (int calls = 0; calls < 10 && wav_->BufferFull(); ++calls)
        timer();
    EXPECT_FALSE(wav_->IsRecording());
    ASSERT_EQ(asks_.faults.size(), 1u);
    EXPECT_EQ(asks_.faults[0].first, RecorderFault::FileLimit);
    // The one block and the silence after it fill exactly the three halves that fit.
    EXPECT_EQ(wav_->NumSamples(), 3 * kHalf);
}

TEST_F(WavFileTest, DiskFullStopsTheRecordingAndKeepsAValidFile) {
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    feed(4);
    // The first half is on disk, ending at 44 + 16384 = 16428; the write of the second stops 1000
    // bytes into it, at 17428.
    faulty_.faults.failWritesAtByte = 44 + kHalf * 2 + 1000; // the second half lands only in part
    // Blocks of ones, not drawn, so captured_ keeps only the first half.
    std::vector<int16_t> block(kBlock, 1);
    for (int i = 0; i < 4; ++i)
        wav_->AddSamples(block, kBlock);
    EXPECT_EQ(wav_->WriteToDisk(), files::err::kDiskFull);
    EXPECT_FALSE(wav_->IsRecording());
    // The player drops to mode 4 and the recording is left unsaved, ready for Save.
    EXPECT_EQ(wav_->PlayerMode(), 4);
    EXPECT_EQ(wav_->StatusOfMedia(), recorder::MediaStatus::RecordingUnsaved);
    ASSERT_EQ(events_.faults.size(), 1u);
    // One fault, carrying the disk-full code.
    EXPECT_EQ(events_.faults[0], std::make_pair(RecorderFault::WriteFailed, files::err::kDiskFull));
    EXPECT_EQ(wav_->AddSamples(block, kBlock), recorder::status::kAddNotRecording);
    // Asking to record after the stop leaves the recording stopped.
    wav_->setIsRecording(true);
    EXPECT_FALSE(wav_->IsRecording()) << "Record does not resume into a stopped file";
    EXPECT_EQ(fs::file_size(path("t.tmp")), std::uintmax_t(44 + kHalf * 2))
        << "cut back to the last whole half";
    EXPECT_EQ(soxSamples(path("t.tmp")), captured_);

    // With writes allowed again, the stopped file still saves with the samples it kept.
    faulty_.faults.failWritesAtByte = INT64_MAX;
    saveAs("full.wav");
    EXPECT_EQ(soxSamples(path("full.wav")), captured_);
    EXPECT_EQ(wav_->StatusOfMedia(), recorder::MediaStatus::RecordingSaved);
}

// A disk with no room for the header, or for only part of it: the recording does not start, and nothing
// is left that a later Record or start-up would take for an unsaved recording.
TEST_F(WavFileTest, ARecordingThatCannotStartLeavesNoFileBehind) {
    wav_->TempFileName = path("t.tmp");
    // At 0 nothing of the header lands; at 20 the write stops inside the 44-byte header. Each time
    // the folder must stay empty, and the message names what was left.
    for (const int64_t landed : {0, 20}) {
        faulty_.faults.failWritesAtByte = landed;
        EXPECT_EQ(wav_->OpenRecording(), files::err::kDiskFull) << landed;
        EXPECT_FALSE(wav_->IsRecording()) << landed;
        EXPECT_TRUE(fs::is_empty(dir_)) << landed << ": " << fs::directory_iterator(dir_)->path();
    }
    // With writes allowed, the next Record creates t.tmp.
    faulty_.faults.failWritesAtByte = INT64_MAX;
    EXPECT_EQ(wav_->OpenRecording(), 0);
    EXPECT_TRUE(fs::exists(path("t.tmp")));
}

TEST_F(WavFileTest, FailedTrailerIsReportedAndSaveStillPlacesTheFile) {
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    // Two blocks do not fill a half, so they are written when Save closes the file.
    feed(2);
    // 44 + 8192 = 8236 bytes of header and data land; the trailer stops 3 bytes in.
    faulty_.faults.failWritesAtByte = 44 + 2 * kBlock * 2 + 3;
    saveAs("t.wav");
    ASSERT_FALSE(events_.faults.empty());
    EXPECT_EQ(events_.faults.back().first, RecorderFault::TrailerNotWritten);
    EXPECT_EQ(soxSamples(path("t.wav")), captured_);
    // The partial trailer is cut away, leaving exactly the header and data.
    EXPECT_EQ(fs::file_size(path("t.wav")), std::uintmax_t(44 + 2 * kBlock * 2)) << "no half-written trailer";
}

TEST_F(WavFileTest, CloseFailureIsShownAndTheNextSaveGoesStraightToTheName) {
    std::vector<std::string> messages;
    // Records each prompt and answers 1 without showing a box.
    runtime::ScopedHooks hooks({.msgBox = [&](const std::string& p, int32_t, const std::string&) {
        messages.push_back(p);
        return 1;
    }});
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    feed(1);
    // Closing the temporary file fails with code 57.
    faulty_.faults.closeError = 57;
    saveAs("a.wav");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Unable to close temporary file " + path("t.tmp") +
                               "\n Please report this problem to Nerix\n Error Code=57");
    EXPECT_EQ(wav_->StatusOfMedia(), recorder::MediaStatus::RecordingUnsaved);
    faulty_.faults.closeError = 0;
    // A second Save, cancelled in the dialog, makes no second close attempt.
    dialogs_.answer.reset(); // cancelled
    wav_->Save();
    EXPECT_EQ(messages.size(), 1u) << "a closed recording is not closed again";
    EXPECT_EQ(wav_->StatusOfMedia(), recorder::MediaStatus::RecordingUnsaved);
    wav_->setIsRecording(true);
    EXPECT_FALSE(wav_->IsRecording()) << "Record never resumes into a closed file";
    // The next named Save goes straight to placing the already closed file and keeps every sample.
    saveAs("b.wav");
    EXPECT_EQ(wav_->StatusOfMedia(), recorder::MediaStatus::RecordingSaved);
    EXPECT_EQ(soxSamples(path("b.wav")), captured_);
}

// A close that fails leaves the recording running without its file; its next half is a failed write.
TEST_F(WavFileTest, AFailedCloseStopsTheRecordingAtItsNextHalfInsteadOfWritingNowhere) {
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    feed(1);
    faulty_.faults.closeError = 57;
    // The close reports 57, yet the recording flag stays set.
    EXPECT_EQ(wav_->CloseFile(), 57);
    faulty_.faults.closeError = 0;
    ASSERT_TRUE(wav_->IsRecording());
    const std::vector<int16_t> block(kBlock, 1);
    // One half's worth of blocks, 4 × 2048.
    for (int i = 0; i < kHalf / kBlock; ++i)
        ASSERT_EQ(wav_->AddSamples(block, kBlock), 0);
    ASSERT_TRUE(wav_->BufferFull());
    // The half has no open file to go to: the write fails with kBadFileName and stops the
    // recording.
    EXPECT_EQ(wav_->WriteToDisk(), runtime::err::kBadFileName);
    EXPECT_FALSE(wav_->IsRecording());
    EXPECT_EQ(wav_->PlayerMode(), 4);
    ASSERT_EQ(events_.faults.size(), 1u);
    EXPECT_EQ(events_.faults[0], std::make_pair(RecorderFault::WriteFailed, runtime::err::kBadFileName));
    EXPECT_EQ(wav_->AddSamples(block, kBlock), recorder::status::kAddNotRecording);
}

TEST_F(WavFileTest, SavingOverAnExistingFileReplacesIt) {
    // A small text file under the name Save will use.
    std::ofstream(path("old.wav")) << "old";
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    feed(1);
    saveAs("old.wav");
    EXPECT_EQ(soxSamples(path("old.wav")), captured_);
    // The temporary file is moved into place, so it no longer exists.
    EXPECT_FALSE(fs::exists(path("t.tmp")));
    // The save's folder is kept for the next dialog.
    EXPECT_EQ(wav_->LastDirectory, dir_.string());
    EXPECT_EQ(dialogs_.last.DialogTitle, "Select Filename to Save Recording");
}

TEST_F(WavFileTest, SaveNamesGetTheExtensionCaseSensitively) {
    // ".wav" is added unless the name ends in lowercase ".wav", so "TAKE3.WAV" becomes
    // "TAKE3.WAV.wav".
    for (const auto& [typed, stored] : std::vector<std::pair<std::string, std::string>>{
             {"take1", "take1.wav"}, {"take2.wav", "take2.wav"}, {"TAKE3.WAV", "TAKE3.WAV.wav"}}) {
        // Each pass opens a new recording, since the save closed the last one.
        wav_->TempFileName = path("t.tmp");
        ASSERT_EQ(wav_->OpenRecording(), 0);
        saveAs(typed);
        EXPECT_TRUE(fs::exists(path(stored))) << typed;
    }
}

TEST_F(WavFileTest, PlayingBackTheOpenRecordingKeepsEverySampleForTheSave) {
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    // Eight blocks: both halves, 16384 samples, on disk.
    feed(8);
    ASSERT_GT(wav_->RecordPlayback(), 0);
    wav_->PlayRecording();
    // Playing the open recording selects rate choice 0.
    EXPECT_EQ(rate_.index, 0);
    std::vector<int16_t> block(kBlock);
    std::vector<int16_t> played;
    // Mode 5 while the open recording plays; at most 6 blocks are taken.
    for (int i = 0; i < 6 && wav_->PlayerMode() == 5; ++i) {
        wav_->GetNextSamples(block, kBlock);
        played.insert(played.end(), block.begin(), block.end());
    }
    // The first four blocks played are the recorded samples.
    EXPECT_TRUE(std::equal(played.begin(), played.begin() + 4 * kBlock, captured_.begin()));
    // Resume as the Record button does, then save.
    wav_->setIsRecording(true);
    wav_->setPlayerMode(1);
    // The count is still the recording's eight blocks; playback did not change it.
    EXPECT_EQ(wav_->NumSamples(), 8 * kBlock) << "the recording's own count";
    vfo_.f += 5000;
    wav_->NewLogRecord(vfo_.f);
    feed(3);
    saveAs("pb.wav");
    EXPECT_EQ(soxSamples(path("pb.wav")), captured_);
    wav_->setFileName(path("pb.wav"));
    wav_->OpenFile();
    ASSERT_EQ(wav_->NumberOfTracks(), 2);
    // The second track starts after eight blocks, 44 + 32768 = 32812, and ends after eleven, 44 +
    // 45056 = 45100.
    EXPECT_EQ(wav_->LogRecords()[1].Start, 44 + 8 * kBlock * 2);
    EXPECT_EQ(wav_->LogRecords()[1].End, 44 + 11 * kBlock * 2);
}

// Every sample is played before the end is told, and a half of silence after it, which carries the last
// samples through the output before the receiver may stop: whether the data ends at a half's end or
// within one, whichever half is read ahead, and when the reads come late.
TEST_F(WavFileTest, APlaybackPlaysEverySampleAndAHalfOfSilenceBeforeItEnds) {
    struct Case {
        const char* name;
        bool openRecording; // played back while still open, two halves read at the start
        int blocks;         // recorded
        int readLate;       // blocks between a half switch and the read it asks for
    };
    const Case cases[] = {
        {"a file ending at a half's end", false, 8, 0},
        {"a file ending within a half", false, 6, 0},
        {"a file whose reads come three blocks late", false, 10, 3},
        {"the open recording", true, 8, 0},
    };
    // Play halves of four blocks, 8192 samples, the silence that must follow the data.
    constexpr int kPlayHalfBlocks = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown and SetUp give each case a new folder and recorder; captured_ and events_ are
        // members SetUp leaves alone, so they are cleared here.
        TearDown();
        SetUp();
        captured_.clear();
        events_ = Events{};
        wav_->setPlayBlockSizeInSamples(kPlayHalfBlocks * kBlock);
        wav_->TempFileName = path("t.tmp");
        ASSERT_EQ(wav_->OpenRecording(), 0);
        feed(c.blocks);
        if (c.openRecording) {
            ASSERT_GT(wav_->RecordPlayback(), 0);
            wav_->PlayRecording();
        } else {
            saveAs("p.wav");
            wav_->setFileName(path("p.wav"));
            ASSERT_GT(wav_->OpenFile(), 0);
            ASSERT_GT(wav_->Play(), 0);
        }
        std::vector<int16_t> played, block(kBlock);
        // The block at which the pending read is done; -1 means none is due.
        int readDue = -1;
        for (int b = 0; b < 200 && events_.playEnds == 0; ++b) {
            // A read is done readLate blocks after the block that asked for it, before the next
            // GetNextSamples.
            if (b == readDue) wav_->ReadFromDisk();
            events_.reads = 0;
            wav_->GetNextSamples(block, kBlock);
            played.insert(played.end(), block.begin(), block.end());
            if (events_.reads > 0) readDue = b + 1 + c.readLate;
        }
        EXPECT_EQ(events_.playEnds, 1);
        // At least the data plus one play half of silence, 8192 samples, came out before PlayEnd.
        EXPECT_GE(played.size(), captured_.size() + std::size_t(kPlayHalfBlocks * kBlock))
            << "the end is told before the last samples and the silence after them are played";
        // Padding with zeros keeps std::equal inside played when fewer samples came out than were
        // captured.
        played.resize(std::max(played.size(), captured_.size()), 0);
        EXPECT_TRUE(std::equal(captured_.begin(), captured_.end(), played.begin())) << "a sample was lost";
        EXPECT_TRUE(std::all_of(played.begin() + std::ptrdiff_t(captured_.size()), played.end(),
                                [](int16_t v) { return v == 0; }));
    }
}

TEST_F(WavFileTest, SeekPlaysTheTrackAndCountsItsOffsetInSamples) {
    // With D = 4, each track of 8 blocks is 8 × 2048 / 4 = 4096 file samples.
    wav_->setDecimator(4);
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    feed(8);
    vfo_.f += 5000;
    wav_->NewLogRecord(vfo_.f);
    feed(8);
    saveAs("s.wav");
    wav_->setFileName(path("s.wav"));
    ASSERT_GT(wav_->OpenFile(), 0) << events_.catalogues;
    wav_->Play();
    ASSERT_EQ(wav_->NumberOfTracks(), 2)
        << events_.catalogues << " " << wav_->TrailerPosition() << " " << wav_->LogRecords().size();
    ASSERT_EQ(wav_->PlayerMode(), 2);
    // Indices 99 and -1 name no track; only the state after PlayFrom(1) is checked.
    wav_->PlayFrom(99);
    wav_->PlayFrom(-1);
    wav_->PlayFrom(1);
    // The offset of track 1 counts file samples, 4096, not bytes or capture samples.
    EXPECT_EQ(wav_->NumSamples(), 8 * kBlock / 4);
    std::vector<int16_t> block(kBlock);
    wav_->GetNextSamples(block, kBlock);
    const std::vector<int16_t> want = expected(4);
    // Position 4k of the block holds file sample 4096 + k, from the second track.
    for (int k = 0; k < kBlock / 4; ++k)
        ASSERT_EQ(block[std::size_t(k) * 4], want[std::size_t(8 * kBlock / 4 + k)]);
}

// A header of our own layout with chosen fields, then `payload`.
std::string makeFile(int32_t rate, int32_t bits, int32_t dataSize, const std::string& payload) {
    std::string h = "RIFF" + le32(36) + "WAVEfmt " + le32(16) + std::string("\1\0\1\0", 4) +
                    le32(uint32_t(rate)) + le32(uint32_t(rate * 2)) + std::string("\2\0", 2) +
                    std::string(1, char(bits)) + std::string(1, '\0') + "data" + le32(uint32_t(dataSize));
    return h + payload;
}

struct Hostile {
    const char* name;
    std::string contents;
    int32_t error; // 0: opens
    int32_t tracks;
    const char* says = ""; // what the refusal's description tells the user
};

TEST_F(WavFileTest, HostileFilesGiveAClearErrorOrASafeReading) {
    // 4000 bytes of 0x11, so each data sample is 0x1111 and anything else played would come from
    // outside the data.
    const std::string samples(4000, '\x11');
    const std::string goodLog =
        wide(std::string("F=0070500000\4T=2026-12-10 13:05:09\4S=0000000044\4E=0000004044\4") + '\0');
    // The last case's 200000 zero bytes hold far more empty records than 32767, so the count stops
    // at that cap.
    const std::vector<Hostile> cases = {
        {"rate zero", makeFile(0, 16, 2000, samples), 11, 0,
         "The file's sample rate of 0 Hz cannot be played"},
        {"rate above capture", makeFile(96000, 16, 2000, samples), 11, 0,
         "The file's sample rate of 96000 Hz cannot be played"},
        {"rate with a factor of three", makeFile(16000, 16, 2000, samples), 321, 0, "Invalid file format"},
        {"short header", std::string(10, 'x'), 11, 0,
         "The file is too short to hold a WAV header (10 bytes)"},
        {"empty", "", 11, 0, "The file is empty"},
        {"text, no header", std::string(100, 'x'), 11, 0, "The file has no WAV header"},
        {"44100 plays at factor one", makeFile(44100, 16, 2000, samples), 0, 0},
        {"negative data size", makeFile(48000, 16, -5, samples), 0, 0},
        {"huge data size", makeFile(48000, 16, 0x7fffffff, samples), 0, 0},
        {"data size zero, marker absent", makeFile(48000, 16, 0, samples), 0, 0},
        {"good trailer", makeFile(48000, 16, 4000, samples + "Nerix" + goodLog), 0, 1},
        {"marker only", makeFile(48000, 16, 4000, samples + "Nerix"), 0, 0},
        {"garbage values",
         makeFile(48000, 16, 4000,
                  samples + "Nerix" + wide(std::string("F=zz\4S=-99999999999\4E=\4T=bad\4") + '\0')),
         0, 1},
        {"offsets beyond the data",
         makeFile(48000, 16, 4000, samples + "Nerix" + wide(std::string("S=2000000000\4E=-5\4") + '\0')), 0,
         1},
        {"original 8-bit header over 16-bit samples", makeFile(48000, 8, 2000, samples + "Nerix" + goodLog),
         0, 1},
        {"many empty records are capped",
         makeFile(48000, 16, 4000, samples + "Nerix" + std::string(200000, '\0')), 0, 32767},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the file whole.
        std::ofstream(path("h.wav"), std::ios::binary | std::ios::trunc) << c.contents;
        wav_->setFileName(path("h.wav"));
        int32_t error = 0;
        // A refusal comes as a RuntimeError with a number and a text for the user.
        try {
            wav_->OpenFile();
        } catch (const runtime::RuntimeError& e) {
            error = e.Number();
            EXPECT_EQ(e.Description(), c.says);
        }
        EXPECT_EQ(error, c.error);
        if (error != 0) {
            EXPECT_EQ(wav_->PlayerMode(), 0) << "a refused file leaves the recorder closed";
            EXPECT_TRUE(wav_->IsClosed());
            continue;
        }
        EXPECT_EQ(wav_->NumberOfTracks(), c.tracks);
        // Every record of a file that opens lies inside the file, whatever its offsets said.
        for (const auto& r : wav_->LogRecords()) {
            EXPECT_GE(r.Start, 0);
            EXPECT_LE(r.End, int32_t(c.contents.size()));
        }
        wav_->Play();
        std::vector<int16_t> block(kBlock);
        // Up to 40 blocks, each followed by a read, in which only zeros or data samples may be
        // played.
        for (int i = 0; i < 40 && wav_->PlayerMode() == 2; ++i) {
            wav_->GetNextSamples(block, kBlock);
            wav_->ReadFromDisk();
            for (int16_t s : block)
                ASSERT_TRUE(s == 0 || s == 0x1111) << "only sample bytes are played";
        }
        // Playback has ended within those 40 blocks.
        EXPECT_NE(wav_->PlayerMode(), 2) << "playback ends";
    }
}

// A file past the 32-bit positions of the format (sparse here) is refused before anything is read.
TEST_F(WavFileTest, AFileOver2GiBIsRefusedSayingSo) {
    { std::ofstream(path("big.wav"), std::ios::binary) << makeFile(48000, 16, 2000, ""); }
    // 2^31 bytes, one past INT32_MAX; past the header the file holds no data.
    fs::resize_file(path("big.wav"), std::uintmax_t(INT32_MAX) + 1);
    wav_->setFileName(path("big.wav"));
    try {
        wav_->OpenFile();
        FAIL() << "opened";
    } catch (const runtime::RuntimeError& e) {
        EXPECT_EQ(e.Number(), recorder::kInvalidFileFormat);
        EXPECT_EQ(e.Description(), "The file is larger than 2 GiB, the largest size a recording can have");
    }
    EXPECT_TRUE(wav_->IsClosed());
    EXPECT_EQ(wav_->PlayerMode(), 0);
}

TEST_F(WavFileTest, SettingsAreValidatedKeyByKey) {
    // Only BitsPerSample 8 and LastDirectory are accepted here; each rejected key falls back on
    // its own without undoing the others.
    const std::vector<std::pair<const char*, const char*>> stored = {{"RecBlockSizeInSamples", "1000"},
                                                                     {"SamplingRate", "44100"},
                                                                     {"BitsPerSample", "8"},
                                                                     {"NumChannels", "2"},
                                                                     {"Decimator", "3"},
                                                                     {"LastDirectory", "/rec"}};
    for (const auto& [key, value] : stored)
        settings_.SaveSetting("NerixSDR", "WavFile", key, value);
    wav_->init();
    // The block size stays kHalf, set in makeRecorder, rather than 1000.
    EXPECT_EQ(wav_->RecBlockSizeInSamples(), kHalf);
    EXPECT_EQ(wav_->SamplingRate(), 48000);
    EXPECT_EQ(wav_->BitsPerSample(), 8);
    EXPECT_EQ(wav_->NumChannels(), 1);
    EXPECT_EQ(wav_->Decimator(), 1);
    // The file rate is 48000 / Decimator: 48000 at 1, 6000 at 8.
    EXPECT_EQ(wav_->WavSamplingRate(), 48000);
    EXPECT_EQ(wav_->LastDirectory, "/rec");
    settings_.SaveSetting("NerixSDR", "WavFile", "Decimator", "8");
    wav_->init();
    EXPECT_EQ(wav_->WavSamplingRate(), 6000);
    // Destroying the recorder stores the derived rate and commits the store.
    wav_.reset();
    EXPECT_EQ(settings_.GetSetting("NerixSDR", "WavFile", "WavSamplingRate"), "6000");
    EXPECT_GE(settings_.commits(), 1);
}

TEST_F(WavFileTest, LogEntriesFollowTheTunedFrequency) {
    wav_->setDecimator(4);
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    // Two blocks at D = 4: 4096 capture samples, 1024 file samples, 2048 bytes.
    feed(2);
    // Each move is taken from LastTunedFrequency as it stands at that call; of the three, only one
    // opens a record.
    for (int32_t move : {999, -999, 1000}) {
        int32_t f = wav_->LastTunedFrequency + move;
        wav_->NewLogRecord(f);
    }
    EXPECT_EQ(wav_->LogCount(), 2);
    // The new record starts after the two blocks, at 44 + 2048 = 2092, where the first one ends.
    EXPECT_EQ(wav_->LogRecords()[1].Start, 44 + 2 * kBlock / 4 * 2);
    EXPECT_EQ(wav_->LogRecords()[0].End, wav_->LogRecords()[1].Start);
}

// A child process records; the parent sees what it leaves behind.
TEST_F(WavFileTest, KilledRecordingLeavesAReadableFileThatTheNextRecordRecovers) {
    wav_->TempFileName = path("t.tmp");
    // The child writes one byte once its blocks are in, so the kill comes after them.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // Nine blocks: eight fill both halves and are written, the ninth stays in memory.
        if (wav_->OpenRecording() != 0) ::_exit(1);
        feed(9);
        char ok = 'k';
        (void)!::write(pipeFds[1], &ok, 1);
        // Waits for the kill; SIGKILL runs no destructor, so nothing is finalised.
        for (;;)
            ::pause();
    }
    ::close(pipeFds[1]);
    char ok = 0;
    ASSERT_EQ(::read(pipeFds[0], &ok, 1), 1);
    ::close(pipeFds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The parent's rng_ has not moved, so nine draws repeat the child's samples.
    for (int b = 0; b < 9; ++b)
        draw(); // the same seeded samples the child recorded
    const std::vector<int16_t> halves(captured_.begin(), captured_.begin() + 2 * kHalf);
    EXPECT_EQ(soxSamples(path("t.tmp")), halves) << "every half written is counted by the header";

    // The child's settings store died with it; the marker is durable on disk in real use.
    settings_.SaveSetting("NerixSDR", "WavFile", recorder::kUnsavedRecordingKey, path("t.tmp"));
    // With the marker set, a new Record first moves the old file aside under RecoveredFileName.
    ASSERT_EQ(wav_->OpenRecording(), 0);
    ASSERT_FALSE(wav_->RecoveredFileName.empty());
    EXPECT_EQ(soxSamples(wav_->RecoveredFileName), halves);
}

TEST_F(WavFileTest, FileSizeLimitStopsForRealWithAShortWriteThenEfbig) {
    wav_->TempFileName = path("t.tmp");
    // A forked child, so the file size limit applies only there.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // SIGXFSZ is ignored, so a write past the limit returns EFBIG instead of ending the process.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            // 44 + 16384 + 700 bytes: the first half fits, the second lands only in part.
            44 + kHalf * 2 + 700, 44 + kHalf * 2 + 700
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (wav_->OpenRecording() != 0) ::_exit(2);
        std::vector<int16_t> block(kBlock);
        int32_t rc = 0;
        // Writes as soon as a half fills, and stops once the recording does.
        for (int b = 0; b < 16 && wav_->IsRecording(); ++b) {
            for (auto& s : block)
                s = int16_t(rng_());
            wav_->AddSamples(block, kBlock);
            if (wav_->BufferFull()) rc = wav_->WriteToDisk();
        }
        // The child exits 0 only if the recording stopped on disk-full and is left unsaved.
        const bool stopped = !wav_->IsRecording() && rc == files::err::kDiskFull &&
                             wav_->StatusOfMedia() == recorder::MediaStatus::RecordingUnsaved;
        wav_->TempFileName.clear();
        ::_exit(stopped ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The first half's four blocks, the same seeded samples the child drew first.
    for (int b = 0; b < 4; ++b)
        draw();
    EXPECT_EQ(soxSamples(path("t.tmp")), captured_) << "every sample up to the cut";
}

TEST_F(WavFileTest, FileLimitStopsCleanlyBeforeThe32BitRange) {
    recorder::WavFilePorts ports;
    ports.listener = &events_;
    // Room for the trailer, the header, one half and 10 bytes.
    ports.maxFileBytes = recorder::kMaxTrailerBytes + 44 + kHalf * 2 + 10;
    wav_->setPorts(ports);
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    std::vector<int16_t> block(kBlock, 3);
    // Eight blocks fill both halves; the single WriteToDisk writes the first and stops before the
    // second would pass the limit.
    for (int i = 0; i < 8; ++i)
        wav_->AddSamples(block, kBlock);
    wav_->WriteToDisk();
    EXPECT_FALSE(wav_->IsRecording());
    ASSERT_EQ(events_.faults.size(), 1u);
    EXPECT_EQ(events_.faults[0].first, RecorderFault::FileLimit);
    EXPECT_EQ(wav_->NumSamples(), kHalf);
}

} // namespace

namespace {

TEST_F(WavFileTest, StartUpMovesAnUnsavedRecordingAside) {
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    feed(2);
    wav_.reset(); // exit without asking: finalised, still unsaved
    // Destroying the recorder finalises the file but leaves the unsaved marker naming it.
    EXPECT_EQ(settings_.GetSetting("NerixSDR", "WavFile", recorder::kUnsavedRecordingKey), path("t.tmp"));
    wav_ = makeRecorder();
    // init moves the file aside under a name from the fixed clock and clears the marker.
    wav_->init();
    EXPECT_EQ(wav_->RecoveredFileName, path("recovered_2026-12-10_13-05-09.wav"));
    EXPECT_EQ(soxSamples(wav_->RecoveredFileName), captured_);
    EXPECT_FALSE(fs::exists(path("t.tmp")));
    EXPECT_EQ(settings_.GetSetting("NerixSDR", "WavFile", recorder::kUnsavedRecordingKey), "");

    // A recording that cannot be moved aside stops the next Record instead of being deleted.
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    // Closing without saving leaves t.tmp unsaved, for the next Record to move aside.
    wav_->CloseFile();
    // The move aside fails with 70.
    faulty_.faults.renameError = 70;
    EXPECT_EQ(wav_->OpenRecording(), 70);
    EXPECT_FALSE(wav_->IsRecording());
    EXPECT_TRUE(fs::exists(path("t.tmp")));
    faulty_.faults.renameError = 0;
    ASSERT_EQ(wav_->OpenRecording(), 0);
    // The first recovered name is taken, so "_2" is added.
    EXPECT_TRUE(fs::exists(path("recovered_2026-12-10_13-05-09_2.wav")));

    // An explicit No lets the next Record replace the file.
    wav_->DiscardRecording();
    wav_->CloseFile();
    ASSERT_EQ(wav_->OpenRecording(), 0);
    EXPECT_FALSE(fs::exists(path("recovered_2026-12-10_13-05-09_3.wav"))) << "nothing new recovered";
}

TEST_F(WavFileTest, LoadMediaSetsTheNamesOnlyWhenAFileIsChosen) {
    wav_->setFileName("/keep.wav");
    // A cancelled dialog leaves the name, and the status stays Empty.
    dialogs_.answer.reset();
    EXPECT_EQ(wav_->LoadMedia(), "");
    EXPECT_EQ(wav_->FileName(), "/keep.wav");
    EXPECT_EQ(wav_->StatusOfMedia(), recorder::MediaStatus::Empty);
    EXPECT_EQ(dialogs_.last.Filter, "Sound Files (*.wav)|*.wav");
    EXPECT_EQ(dialogs_.last.ExistFlags, 2048);
    dialogs_.answer = "/music/a b.wav";
    EXPECT_EQ(wav_->LoadMedia(), "/music/a b.wav");
    // The short name is the part after the last "/", spaces kept.
    EXPECT_EQ(wav_->FileShortName(), "a b.wav");
    EXPECT_EQ(wav_->StatusOfMedia(), recorder::MediaStatus::FileLoaded);
    EXPECT_EQ(wav_->PlayerMode(), 4);
}

TEST_F(WavFileTest, AFailedReadOfTheOpenRecordingEndsOnlyThePlayback) {
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    feed(4);
    // Reading the temporary file fails past byte 100, inside the first half played back.
    faulty_.faults.failReadsAtByte = 100;
    wav_->RecordPlayback();
    EXPECT_EQ(wav_->PlayerMode(), 4);
    // The failed read ends playback in mode 4 with PlayEnd set, while the recording stays on.
    EXPECT_TRUE(wav_->PlayEnd);
    faulty_.faults.failReadsAtByte = INT64_MAX;
    EXPECT_TRUE(wav_->IsRecording());
    // Back to recording mode before adding more blocks.
    wav_->setPlayerMode(1);
    feed(4);
    saveAs("r.wav");
    EXPECT_EQ(soxSamples(path("r.wav")), captured_);
}

// The block drivers keep asking for samples while the player mode says playing; a closed playback has
// no buffers left to read them from.
TEST_F(WavFileTest, SamplesAskedForAfterClosingThePlaybackAreSilence) {
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    feed(8);
    saveAs("c.wav");
    wav_->setFileName(path("c.wav"));
    ASSERT_GT(wav_->OpenPlayback(), 0);
    wav_->Play();
    ASSERT_EQ(wav_->PlayerMode(), 2);
    // Blocks are filled with ones before each call, so any zero seen was written by
    // GetNextSamples.
    std::vector<int16_t> block(kBlock, 1);
    wav_->GetNextSamples(block, kBlock);
    ASSERT_EQ(wav_->ClosePlayback(), 0);
    std::fill(block.begin(), block.end(), int16_t(1));
    wav_->GetNextSamples(block, kBlock);
    // After ClosePlayback every sample comes back zero, and a read has nothing to do.
    EXPECT_EQ(std::count(block.begin(), block.end(), int16_t(0)), kBlock);
    EXPECT_EQ(wav_->ReadFromDisk(), 0);
}

TEST_F(WavFileTest, TheLogStopsAt32767EntriesWhileTheRecordingGoesOn) {
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    for (int i = 0; i < 40000; ++i) {
        // Frequencies alternate 5000 Hz apart, so each call would open a record; 40000 calls pass
        // the 32767 cap.
        const int32_t f = 1000000 + (i % 2) * 5000;
        wav_->NewLogRecord(f);
    }
    EXPECT_EQ(wav_->LogCount(), 32767);
    feed(1);
    saveAs("many.wav");
    wav_->setFileName(path("many.wav"));
    wav_->OpenFile();
    // The saved file reopens with exactly the capped number of tracks.
    EXPECT_EQ(wav_->NumberOfTracks(), 32767);
    EXPECT_EQ(soxSamples(path("many.wav")), captured_);
}

TEST_F(WavFileTest, ReentryThroughTheMessageLoopIsRefused) {
    wav_->TempFileName = path("t.tmp");
    ASSERT_EQ(wav_->OpenRecording(), 0);
    std::vector<int32_t> inner;
    // Calls WriteToDisk again from inside a write, as a message loop run during the write could.
    faulty_.faults.duringWrite = [&] { inner.push_back(wav_->WriteToDisk()); };
    feed(4);
    faulty_.faults.duringWrite = nullptr;
    ASSERT_FALSE(inner.empty());
    // The inner call returns kWriteBusy instead of entering the write.
    EXPECT_EQ(inner[0], recorder::status::kWriteBusy);

    saveAs("a.wav");
    wav_->setFileName(path("a.wav"));
    wav_->OpenFile();
    wav_->Play();
    // A listener that asks for samples from inside SamplesPlayed, while GetNextSamples is still
    // running.
    struct Reenter : Events {
        clsWavFile* wav = nullptr;
        int32_t innerResult = 99;
        std::vector<int16_t> probe = std::vector<int16_t>(kBlock, 5);
        void SamplesPlayed(int32_t, int32_t) override { innerResult = wav->GetNextSamples(probe, kBlock); }
    } reenter;
    reenter.wav = wav_.get();
    recorder::WavFilePorts ports;
    ports.listener = &reenter;
    // Only the re-entering listener is set from here on.
    wav_->setPorts(ports);
    std::vector<int16_t> block(kBlock);
    wav_->GetNextSamples(block, kBlock);
    // The inner call returns 0 without reading, and the outer block still holds the first recorded
    // samples.
    EXPECT_EQ(reenter.innerResult, 0);
    EXPECT_EQ(reenter.probe, std::vector<int16_t>(kBlock, 5))
        << "a refused re-entry leaves the block as given";
    EXPECT_TRUE(std::equal(block.begin(), block.end(), captured_.begin()));
}

} // namespace
