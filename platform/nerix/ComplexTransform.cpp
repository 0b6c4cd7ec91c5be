// The complex transform's plans, one per size.
#include "platform/nerix/ComplexTransform.h"

#include <fftw3.h>

#include <map>

namespace fftwplans {

namespace {

// The transform runs in place on an interleaved buffer of its own: FFTW's split execution would need the
// callers' arrays to keep the planning distance between real and imaginary parts, and planning overwrites
// its arrays.
struct ComplexPlan {
    fftwf_plan plan = nullptr;
    fftwf_complex* buffer = nullptr;
    ~ComplexPlan() {
        if (plan) fftwf_destroy_plan(plan);
        if (buffer) fftwf_free(buffer);
    }
};

ComplexPlan& complexPlan(int32_t n) {
    static std::map<int32_t, ComplexPlan> plans;
    ComplexPlan& p = plans[n];
    if (!p.plan) {
        p.buffer = fftwf_alloc_complex(static_cast<size_t>(n));
        p.plan = fftwf_plan_dft_1d(n, p.buffer, p.buffer, FFTW_FORWARD, FFTW_ESTIMATE);
    }
    return p;
}

} // namespace

void forwardComplex(const float* reIn, const float* imIn, float* reOut, float* imOut, int32_t points) {
    ComplexPlan& p = complexPlan(points);
    float* b = reinterpret_cast<float*>(p.buffer);
    for (int32_t k = 0; k < points; ++k) {
        b[2 * k] = reIn[k];
        b[2 * k + 1] = imIn[k];
    }
    fftwf_execute(p.plan);
    for (int32_t k = 0; k < points; ++k) {
        reOut[k] = b[2 * k];
        imOut[k] = b[2 * k + 1];
    }
}

} // namespace fftwplans
