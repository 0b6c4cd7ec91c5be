// The main of a bench that drives the program: its options parsed and its run made, a failure of either
// told on standard error under the bench's name.
#pragma once

#include <cstdio>
#include <exception>

namespace bench {

template <class Parse, class Run>
int programBenchMain(const char* name, int argc, char** argv, Parse parse, Run run) {
    try {
        return run(parse(argc, argv));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 2;
    }
}

} // namespace bench
