// FFTW wisdom: where it is kept, when it is read and written, what is measured, and the library's measured
// plans taking over while transforms run. A binary of its own: measuring leaves wisdom in FFTW, which would
// give the other tests' later plans in the same process other rounding.
#include <atomic>
#include <chrono>
#include <complex>
#include <thread>

#include "dsp/testing/DspFixture.h"
#include "platform/profile/testing/TempFolder.h"
#include "platform/runtime/Hooks.h"

#include "dsp/FFTWisdom.h"
#include "dsp/clsFFTFilter.h"
#include "dsp/clsFFTReal.h"

namespace {

using Nerix::FFTWisdom;
using profile::testing::ScopedEnv;
using profile::testing::TempFolder;
using SaveStatus = FFTWisdom::SaveStatus;

// The check loop stops when the measuring thread reports, or after this long at most.
constexpr auto kCeiling = std::chrono::seconds(120);

// A library that records what it is asked; it cannot measure the size failing.
struct FakeLibrary final : Nerix::PlanLibrary {
    // The text exportWisdom returns. Its entry lines are reordered below to see that order alone
    // is not counted as a change.
    std::optional<std::string> wisdom = "(fftw-3.3.10 fftwf_wisdom #x1\n  (a 1)\n  (b 2)\n)\n";
    bool refuse = false;
    std::vector<int32_t> sizes{256, 4096};
    int32_t failing = 0;

    std::vector<std::string> imported;
    std::vector<int32_t> measured;

    bool importWisdom(const std::string& text) override {
        imported.push_back(text);
        return !refuse;
    }
    std::optional<std::string> exportWisdom() override { return wisdom; }
    std::vector<int32_t> plannedSizes() override { return sizes; }
    // Records every size asked for, including the one that fails.
    bool measure(int32_t points) override {
        measured.push_back(points);
        return points != failing;
    }
};

TEST(FFTWisdomFile, IsKeptInTheUserCacheFolder) {
    struct Case {
        std::optional<std::string> xdgCache, home;
        std::string want;
    };
    // A non-empty XDG_CACHE_HOME is used as given; an empty or unset one falls back to
    // HOME/.cache.
    const Case cases[] = {
        {"/x/cache", "/h", "/x/cache/NerixSDR/fftwf-wisdom"},
        {"", "/h", "/h/.cache/NerixSDR/fftwf-wisdom"},
        {std::nullopt, "/h", "/h/.cache/NerixSDR/fftwf-wisdom"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdgCache), home("HOME", c.home);
        EXPECT_EQ(FFTWisdom::defaultFile(), c.want) << c.xdgCache.value_or("(unset)");
    }
}

TEST(FFTWisdomFile, IsHandedToTheLibraryAndRewrittenOnlyWhenTheWisdomChanged) {
    TempFolder folder;
    FakeLibrary library;
    const std::string file = folder.file("cache/NerixSDR/fftwf-wisdom");
    FFTWisdom wisdom(library, file);
    // With no file yet, load fails without passing anything to the library.
    EXPECT_FALSE(wisdom.load());
    EXPECT_TRUE(library.imported.empty());

    EXPECT_EQ(wisdom.save(), SaveStatus::Written); // the folders made on the way
    EXPECT_EQ(folder.read("cache/NerixSDR/fftwf-wisdom"), *library.wisdom);
    EXPECT_EQ(wisdom.save(), SaveStatus::Unchanged);
    library.wisdom = "(fftw-3.3.10 fftwf_wisdom #x1\n  (b 2)\n  (a 1)\n)\n"; // the next run's order
    // The same entries in another order are expected to give Unchanged; the added entry below is
    // expected to give Written.
    EXPECT_EQ(wisdom.save(), SaveStatus::Unchanged);
    library.wisdom = "(fftw-3.3.10 fftwf_wisdom #x1\n  (b 2)\n  (a 1)\n  (c 3)\n)\n";
    EXPECT_EQ(wisdom.save(), SaveStatus::Written);

    FFTWisdom next(library, file);
    EXPECT_TRUE(next.load());
    // A new object hands the library exactly the last text written, once.
    EXPECT_EQ(library.imported, std::vector<std::string>{*library.wisdom});
    library.refuse = true;
    // The file is still there, but a library that refuses the text makes load fail.
    EXPECT_FALSE(next.load());
}

TEST(FFTWisdomFile, ThatCannotBeWrittenIsLeftWithATraceLine) {
    std::vector<std::string> trace;
    runtime::ScopedHooks hooks(
        runtime::Hooks{.addLog = [&](const std::string& line) { trace.push_back(line); }});
    TempFolder folder;
    // A plain file named cache blocks the folder, so the expected trace line starts with the
    // prefix and the path; the reason after them is not checked.
    folder.write("cache", "a file where the folder would be");
    FakeLibrary library;
    FFTWisdom wisdom(library, folder.file("cache/NerixSDR/fftwf-wisdom"));
    EXPECT_EQ(wisdom.save(), SaveStatus::NotSaved);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].rfind("FFTW wisdom not saved: " + wisdom.file() + ": ", 0), 0u) << trace[0];

    // With no text to export, save gives NotSaved even for a writable path.
    library.wisdom.reset(); // the library had none to give
    FFTWisdom nothing(library, folder.file("wisdom"));
    EXPECT_EQ(nothing.save(), SaveStatus::NotSaved);
}

TEST(FFTWisdomMeasuring, MeasuresThePlannedSizesOrThoseGivenAndCountsWhatTheLibraryMeasured) {
    FakeLibrary library;
    FFTWisdom wisdom(library, "unused");
    // Without arguments it measures the library's planned sizes, 256 and 4096, and both succeed.
    EXPECT_EQ(wisdom.measure(), 2);
    EXPECT_EQ(library.measured, library.sizes);
    library.measured.clear();
    EXPECT_EQ(wisdom.measure({512, 8192, 64}), 3);
    EXPECT_EQ(library.measured, (std::vector<int32_t>{512, 8192, 64}));
    library.measured.clear();
    library.failing = 8192;
    // 8192 fails, so only 512 is counted; an empty list measures nothing.
    EXPECT_EQ(wisdom.measure({512, 8192}), 1);
    EXPECT_EQ(wisdom.measure(std::vector<int32_t>{}), 0);
}

// The library's own measuring, while this thread keeps transforming and filtering with the plans of that
// size: the results stay right throughout and after the measured plans take over.
TEST(MeasuredPlans, TakeOverFromTheEstimatedOnesWhileTransformsRun) {
    constexpr int32_t kN = 256;
    DspLibraries libs;
    clsFFTReal fft(libs.wrappers);
    fft.FFTInit(kN);
    clsFFTFilter filter(libs.wrappers);
    // The segment must be twice the block that init is given.
    filter.SegmentSize = kN;
    filter.FSampling = 48000;
    filter.init(kN / 2);
    filter.FLow = 300;
    filter.FHigh = 3000;
    filter.MakeFilter();

    std::vector<int32_t> sizes(32);
    // Fills up to 32 sizes and returns the count, to which the vector is cut; FFTInit(256) is
    // expected to have planned 256.
    sizes.resize(size_t(libs.nerix.PlannedRealFFTSizes_S(sizes.data(), int32_t(sizes.size()))));
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), kN), sizes.end());

    const auto x = randomFloats(kN, 41);
    std::vector<std::complex<double>> want(kN);
    for (int32_t k = 0; k < kN; ++k)
        for (int32_t t = 0; t < kN; ++t)
            want[size_t(k)] += double(x[size_t(t)]) * std::polar(1.0, -2 * M_PI * double((k * t) % kN) / kN);
    std::vector<float> block(kN), reference(kN);
    std::copy_n(x.begin(), kN / 2, reference.begin());
    // init makes the tail anew and cleared, so the reference and every block checked start from
    // the same state.
    filter.init(kN / 2); // the same filter from a clear tail for every block
    filter.MakeFilter();
    filter.Filter_FFT_S_1(reference);

    std::vector<float> re(kN), im(kN);
    const auto check = [&](const char* when) {
        fft.FFT_Real_S_2(x, re, im);
        for (int32_t k = 0; k < kN; ++k) {
            ASSERT_NEAR(re[size_t(k)], want[size_t(k)].real(), 1e-4) << when << " " << k;
            ASSERT_NEAR(im[size_t(k)], want[size_t(k)].imag(), 1e-4) << when << " " << k;
        }
        // Re-initialising makes new transforms on every pass, so plans are created while the
        // library measures as well as used.
        filter.init(kN / 2);
        filter.MakeFilter();
        std::copy_n(x.begin(), kN / 2, block.begin());
        filter.Filter_FFT_S_1(block);
        for (int32_t k = 0; k < kN; ++k)
            ASSERT_NEAR(block[size_t(k)], reference[size_t(k)], 1e-5) << when << " " << k;
    };

    libs.nerix.MeasureRealFFT_S.get(); // bound here, so the measuring thread only calls it
    std::atomic<int32_t> measured{-1};
    // measured stays -1 until the thread stores its result, and the do-while runs the check at
    // least once.
    std::thread measuring([&] { measured = libs.nerix.MeasureRealFFT_S(kN); });
    const auto start = std::chrono::steady_clock::now();
    do
        check("while measuring");
    while (measured < 0 && std::chrono::steady_clock::now() - start < kCeiling);
    measuring.join();
    // A power-of-two size is expected to report 1, and 3000 below to report 0.
    EXPECT_EQ(measured, 1);
    // Once more after the join, when the measured plans are in use.
    check("measured");
    EXPECT_EQ(libs.nerix.MeasureRealFFT_S(3000), 0); // no power of two
}

TEST(MeasuredPlans, LeaveWisdomThatTheNextStartTakesAndRubbishIsRefused) {
    DspLibraries libs;
    clsFFTReal fft(libs.wrappers);
    fft.FFTInit(512);
    Nerix::DllPlanLibrary library(libs.nerix);
    TempFolder folder;
    const std::string file = folder.file("NerixSDR/fftwf-wisdom");
    FFTWisdom wisdom(library, file);
    EXPECT_FALSE(wisdom.load());
    // FFTInit(512) planned at least one size for the library to measure.
    EXPECT_GE(wisdom.measure(), 1);
    EXPECT_EQ(wisdom.save(), SaveStatus::Written);
    EXPECT_EQ(folder.read("NerixSDR/fftwf-wisdom").rfind("(fftw-3", 0), 0u);
    EXPECT_EQ(wisdom.save(), SaveStatus::Unchanged);
    // A fresh object takes the file just written.
    EXPECT_TRUE(FFTWisdom(library, file).load());

    std::vector<std::string> trace;
    runtime::ScopedHooks hooks(
        runtime::Hooks{.addLog = [&](const std::string& line) { trace.push_back(line); }});
    // Text that is not wisdom is refused, and exactly one trace line names the file.
    EXPECT_FALSE(FFTWisdom(library, folder.write("rubbish", "no wisdom here")).load());
    EXPECT_EQ(trace, std::vector<std::string>{"FFTW wisdom refused: " + folder.file("rubbish")});
}

} // namespace
