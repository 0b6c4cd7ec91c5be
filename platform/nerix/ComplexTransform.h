// The forward complex transform of split real and imaginary arrays on FFTW, one plan per size made once
// and kept: the one plan cache of our two DSP libraries, which each link it into themselves.
#pragma once

#include <cstdint>

namespace fftwplans {

// X[k] = sum x[n] e^(-2 pi i k n / points) into reOut and imOut (which may be the inputs). The first call of
// a size plans it, estimated: FFTW_MEASURE would stall that call, and imported wisdom still has its say.
void forwardComplex(const float* reIn, const float* imIn, float* reOut, float* imOut, int32_t points);

} // namespace fftwplans
