// nerix_fft_wisdom FILE SIZE...: measures FFTW's real transforms of the sizes, on top of the wisdom the file
// holds, and writes the wisdom back when it changed. The program starts it once its window is up.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/FFTWisdom.h"
#include "platform/nerix/NerixDll.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"

namespace {

constexpr int kUsage = 2;

int usage() {
    std::fprintf(stderr, "usage: nerix_fft_wisdom FILE SIZE...\n");
    return kUsage;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::vector<int32_t> sizes;
    for (int i = 2; i < argc; ++i) {
        const std::string_view word = argv[i];
        int32_t size = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), size);
        if (ec != std::errc{} || end != word.data() + word.size() || size <= 0) return usage();
        sizes.push_back(size);
    }
    // Whatever the wisdom has to say goes where the program's own messages go.
    const runtime::ScopedHooks hooks(runtime::Hooks{.addLog = [](const std::string& line) {
        std::fprintf(stderr, "nerix_fft_wisdom: %s\n", line.c_str());
    }});
    try {
        nerixdll::NerixDll dll;
        Nerix::DllPlanLibrary library(dll);
        Nerix::FFTWisdom wisdom(library, argv[1]);
        wisdom.load();
        wisdom.measure(sizes);
        return wisdom.save() == Nerix::FFTWisdom::SaveStatus::NotSaved ? 1 : 0;
    } catch (const runtime::RuntimeError& e) {
        std::fprintf(stderr, "nerix_fft_wisdom: %s\n", e.what());
        return 1;
    }
}
