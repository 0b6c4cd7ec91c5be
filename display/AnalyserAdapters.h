// The front panel's ports over the analyser: the filter set-up's curve, the display knobs and the notch
// switches. The analyser itself depends on no front panel; the display panel, which builds on it, joins
// them here.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "display/clsSpectrumAnalyser.h"
#include "frontpanel/FilterSetup.h"
#include "frontpanel/PanelPorts.h"

namespace display {

// The analyser may be made after its adapters: they ask for it at each call.
class AnalyserAccess {
public:
    using Accessor = std::function<clsSpectrumAnalyser&()>;
    explicit AnalyserAccess(Accessor analyser) : a_(std::move(analyser)) {}
    explicit AnalyserAccess(clsSpectrumAnalyser& analyser)
        : a_([&analyser]() -> clsSpectrumAnalyser& { return analyser; }) {}

protected:
    clsSpectrumAnalyser& a() const { return a_(); }

private:
    Accessor a_;
};

// The filter set-up hands the IF filter's taps to the analyser's filter curve.
class AnalyserFilterCurve final : public frontpanel::FilterCurveSink, AnalyserAccess {
public:
    using AnalyserAccess::AnalyserAccess;
    void LoadFilterCoeffs_T_S(const float* coeffs, int32_t n) override {
        a().LoadFilterCoeffs_T_S(std::span<const float>(coeffs, n > 0 ? static_cast<std::size_t>(n) : 0));
    }
};

// The display knobs' apply routines set the analyser's members through this.
class AnalyserKnobSettings final : public frontpanel::AnalyserKnobs, AnalyserAccess {
public:
    using AnalyserAccess::AnalyserAccess;
    void setChn1Gain(float value) override { a().setChn1Gain(value); }
    void setChn1Shift(float value) override { a().setChn1Shift(value); }
    void setChn2Gain(float value) override { a().setChn2Gain(value); }
    void setChn2Shift(float value) override { a().setChn2Shift(value); }
    int32_t SpectrumSmooth() const override { return a().SpectrumSmooth(); }
    void setSpectrumSmooth(int32_t frames) override { a().setSpectrumSmooth(frames); }
    int32_t DefaultSmoothCount() const override { return a().DefaultSmoothCount; }
    void SetChannelBrightness(int16_t channel, int16_t brightness) override {
        a().SetChannelBrightness(channel, brightness);
    }
    int32_t FrameRate() const override { return a().FrameRate(); }
    void setFrameRate(int32_t value) override { a().setFrameRate(value); }
    int32_t mode() const override { return a().mode(); }
    bool IQMode() const override { return a().IQMode(); }
    int32_t StartBin() const override { return a().StartBin; }
    void setStartBin(int32_t value) override { a().StartBin = value; }
    int32_t StopBin() const override { return a().StopBin; }
    void setStopBin(int32_t value) override { a().StopBin = value; }
    void setScreenWidth(int32_t value) override { a().ScreenWidth = value; }
    float HzPerBin() const override { return a().HzPerBin(); }
    int32_t FOffset() const override { return a().FOffset; }
    int32_t ControlColourNormal() const override { return a().ControlColourNormal; }
    int32_t ControlColourFocused() const override { return a().ControlColourFocused; }
};

// The notch switches show and hide the analyser's notch marker.
class AnalyserNotchOverlay final : public frontpanel::NotchOverlay, AnalyserAccess {
public:
    using AnalyserAccess::AnalyserAccess;
    void setShowNotch(bool show) override { a().setShowNotch(show); }
};

} // namespace display
