// The layout arithmetic and the two routines that apply and hold it.
#include "mainwindow/WindowLayout.h"

#include "frame/ScopedFlag.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/RuntimeError.h"

namespace mainwindow {

// The border is half the width difference, one per side; for example, outer 10000 and client 9880
// give 60.
ChromeMetrics measureChrome(double outerWidth, double outerHeight, double clientWidth, double clientHeight) {
    return {runtime::CLng((outerWidth - clientWidth) / 2), runtime::CLng(outerHeight - clientHeight)};
}

WindowLayout::WindowLayout(ReceiverState& state) : state_(state) {}

LayoutPlan WindowLayout::plan(int16_t Index, std::string_view CurrentModelSection) const {
    // Checked before anything is worked out, so a bad index raises with nothing planned.
    if (Index < layout::kCompact || Index > layout::kFull)
        runtime::raise(runtime::err::kInvalidPropertyArrayIndex, "frmMain.optDisplaySize_Click");
    LayoutPlan p;
    p.Index = Index;
    p.ElektorPanel = CurrentModelSection == kElektorSection;
    p.picElektor200705 = design::picElektor200705;
    const design::StackedPanels stacked = design::stackedPanels(p.ElektorPanel);
    p.picRecorder = stacked.picRecorder;
    p.picScopeContainer = stacked.picScopeContainer;
    p.picCalib = stacked.picCalib;

    const int32_t B = Chrome.FormBorderWidth;
    const int32_t C = Chrome.FormChromeHeight;
    // Calibration panel width plus its left margin on both sides plus both borders; for example,
    // Width 12000, Left 60 and B 60 give 12240.
    p.LayoutWidth = static_cast<float>(p.picCalib.Width + 2 * p.picCalib.Left + 2 * B);
    p.LayoutHeight = static_cast<float>(design::clientHeight(Index, p.ElektorPanel) + B + C);
    p.SwitchesFollowBoxes = Index >= layout::kExtended;
    // With the title bar hidden, the top takes a border instead of the chrome height, matching
    // chromeHeight().
    if (TitleBarHidden) p.LayoutHeight = p.LayoutHeight - static_cast<float>(C) + static_cast<float>(B);
    return p;
}

void WindowLayout::optDisplaySize_Click(int16_t Index, std::string_view CurrentModelSection,
                                        LayoutWindow& window, LayoutSwitches& switches) {
    // markLayoutButton runs the button's click, which calls back in here; this guard ends that
    // nested call.
    if (layoutBusy_) return;
    const ScopedFlag busy(layoutBusy_);
    // A click refused above while this run goes on has still selected its button: the layout in force
    // is selected again on the way out, its click refused the same way.
    struct ShowLayoutInForce {
        const ReceiverState& state;
        LayoutWindow& window;
        ~ShowLayoutInForce() {
            runtime::resumeNext([&] {
                const auto shown = runtime::checkedNarrow<int16_t>(int64_t{state.DisplayMode});
                if (window.selectedLayoutButton() != shown) window.markLayoutButton(shown);
            });
        }
    } showLayoutInForce{state_, window};
    // Planned before any change, so an index that raises leaves the button, mode and window as
    // they were.
    const LayoutPlan p = plan(Index, CurrentModelSection);
    window.markLayoutButton(Index);
    state_.DisplayMode = Index;
    window.placePanels(p);
    // Stored before the size is set, because each setWindow call raises Form_Resize, which reads
    // these values.
    LayoutWidth = p.LayoutWidth;
    LayoutHeight = p.LayoutHeight;
    if (p.SwitchesFollowBoxes)
        switches.followStatisticsAndAnalyserBoxes();
    else
        switches.switchOffStatisticsAndAnalyser();
    window.setWindowHeight(runtime::CLng(LayoutHeight), chromeHeight());
    window.setWindowWidth(runtime::CLng(LayoutWidth), chromeWidth());
}

void WindowLayout::Form_Resize(LayoutWindow& window) {
    // Setting the size below raises Form_Resize again; this guard stops that nested call.
    if (resizeBusy_) return;
    const ScopedFlag busy(resizeBusy_);
    if (!window.windowStateNormal()) return;
    // Zero until the first layout is applied, so before that the window keeps whatever size it is
    // given.
    if (LayoutHeight > 0) window.setWindowHeight(runtime::CLng(LayoutHeight), chromeHeight());
    if (LayoutWidth > 0) window.setWindowWidth(runtime::CLng(LayoutWidth), chromeWidth());
}

} // namespace mainwindow
