// The analyser as the configuration dialog reaches it. The display and the dialog do not know each other,
// so the main window joins the dialog's settings to the analyser here; the front panel's ports over the
// analyser are the display panel's (display/AnalyserAdapters.h).
#pragma once

#include "config/ConfigPorts.h"
#include "display/AnalyserAdapters.h"

namespace mainwindow {

// The configuration dialog reads and sets the analyser's colours, trace brightness, tooltip and smoothing
// count.
class ConfigAnalyser final : public config::AnalyserSettings, display::AnalyserAccess {
public:
    using AnalyserAccess::AnalyserAccess;
    int32_t ScopeBackColour() const override { return a().ScopeBackColour(); }
    void setScopeBackColour(int32_t c) override { a().setScopeBackColour(c); }
    int32_t GraticuleColour() const override { return a().GraticuleColour(); }
    void setGraticuleColour(int32_t c) override { a().setGraticuleColour(c); }
    int32_t Y1BaseColour() const override { return a().Y1BaseColour(); }
    void setY1BaseColour(int32_t c) override { a().setY1BaseColour(c); }
    int32_t Y2BaseColour() const override { return a().Y2BaseColour(); }
    void setY2BaseColour(int32_t c) override { a().setY2BaseColour(c); }
    int32_t FilterCurveColour() const override { return a().FilterCurveColour(); }
    void setFilterCurveColour(int32_t c) override { a().setFilterCurveColour(c); }
    int32_t NotchFilterColour() const override { return a().NotchFilterColour(); }
    void setNotchFilterColour(int32_t c) override { a().setNotchFilterColour(c); }
    int32_t XTextColour() const override { return a().XTextColour(); }
    void setXTextColour(int32_t c) override { a().setXTextColour(c); }
    int32_t YTextColour() const override { return a().YTextColour(); }
    void setYTextColour(int32_t c) override { a().setYTextColour(c); }
    int32_t ControlColourFocused() const override { return a().ControlColourFocused; }
    void setControlColourFocused(int32_t c) override { a().ControlColourFocused = c; }
    int32_t ControlColourNormal() const override { return a().ControlColourNormal; }
    void setControlColourNormal(int32_t c) override { a().ControlColourNormal = c; }
    int32_t Y1Colour() const override { return a().Y1Colour; }
    void setY1Colour(int32_t c) override { a().Y1Colour = c; }
    int32_t Y2Colour() const override { return a().Y2Colour; }
    void setY2Colour(int32_t c) override { a().Y2Colour = c; }
    void SetChannelBrightness(int16_t channel, int16_t level) override {
        a().SetChannelBrightness(channel, level);
    }
    bool HideFreqToolTip() const override { return a().HideFreqToolTip(); }
    void setHideFreqToolTip(bool hide) override { a().setHideFreqToolTip(hide); }
    int32_t DefaultSmoothCount() const override { return a().DefaultSmoothCount; }
    void setDefaultSmoothCount(int32_t count) override { a().DefaultSmoothCount = count; }
};

} // namespace mainwindow
