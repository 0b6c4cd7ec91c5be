// libnsp.so: copies, fills, products, maxima, polar conversion and the complex FFT on FFTW.
#include <cmath>
#include <cstring>

#include "platform/nerix/ComplexTransform.h"
#include "platform/nsp/NspApi.h"

extern "C" {

// Plain C-linkage routines on float and int16 arrays: copies, zero fills, element-wise products
// and sums, extremes, a conversion to magnitude and phase, and a complex FFT handed to
// fftwplans::forwardComplex. Each takes an element count, and a count of zero or below leaves
// memory untouched. No state is shared between calls.
void nspsbCopy(const float* src, float* dst, int32_t n) {
    // memmove keeps the copy correct when src and dst overlap.
    if (n > 0) std::memmove(dst, src, static_cast<size_t>(n) * sizeof(float));
}
void nspwbCopy(const int16_t* src, int16_t* dst, int32_t n) {
    if (n > 0) std::memmove(dst, src, static_cast<size_t>(n) * sizeof(int16_t));
}
void nspwbZero(int16_t* v, int32_t n) {
    if (n > 0) std::memset(v, 0, static_cast<size_t>(n) * sizeof(int16_t));
}
void nspsbZero(float* v, int32_t n) {
    for (int32_t k = 0; k < n; ++k)
        v[k] = 0.0f;
}
void nspsbrCartToPolar(const float* re, const float* im, float* mag, float* ph, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        const float r = re[k], i = im[k];
        // hypot avoids the overflow of squaring each part, and atan2 takes the quadrant from both
        // signs, giving radians from -pi to pi.
        mag[k] = std::hypot(r, i);
        ph[k] = std::atan2(i, r);
    }
}
void nspsbMpy1(float c, float* v, int32_t n) {
    for (int32_t k = 0; k < n; ++k)
        v[k] *= c;
}
void nspsbMpy2(const float* a, float* v, int32_t n) {
    for (int32_t k = 0; k < n; ++k)
        v[k] *= a[k];
}
void nspsbMpy3(const float* a, const float* b, float* dst, int32_t n) {
    for (int32_t k = 0; k < n; ++k)
        dst[k] = a[k] * b[k];
}
void nspsbAdd2(const float* src, float* dst, int32_t n) {
    for (int32_t k = 0; k < n; ++k)
        dst[k] += src[k];
}
float nspsMax(const float* v, int32_t n) {
    // An empty count gives 0, which looks the same as a true maximum of 0.
    if (n <= 0) return 0.0f;
    float m = v[0];
    for (int32_t k = 1; k < n; ++k)
        m = v[k] > m ? v[k] : m;
    return m;
}
float nspsMin(const float* v, int32_t n) {
    if (n <= 0) return 0.0f;
    float m = v[0];
    for (int32_t k = 1; k < n; ++k)
        m = v[k] < m ? v[k] : m;
    return m;
}

void nspcrFftNip(const float* reIn, const float* imIn, float* reOut, float* imOut, int32_t order,
                 int32_t flags) {
    // Other flags or orders leave the outputs unwritten. The cap of 30 keeps the shift below the
    // sign bit, and order 10 gives n = 1024.
    if (flags != 1 || order < 0 || order > 30) return;
    const int32_t n = int32_t{1} << order;
    fftwplans::forwardComplex(reIn, imIn, reOut, imOut, n);
}

} // extern "C"
