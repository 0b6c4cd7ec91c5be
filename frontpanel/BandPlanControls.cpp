// The band plan's widgets.
#include "frontpanel/BandPlanControls.h"

#include <QApplication>

#include "frontpanel/FrontPanelDesign.h"
#include "platform/runtime/Hooks.h"
#include "platform/ui/PanelMirrors.h"

namespace frontpanel {

namespace {

// The frame's design: the selectors' row under the caption, two rows of sub-band buttons, the presets.
// The frame fits under the spectrum, beside the display's controls.
using design::kPresetWidth, design::kSubBandWidth, design::kSubBandsTop, design::kPresetsTop;
// imgBandSelect is sized from this width: it starts at 4500 and is kFrameWidth - 4620 wide, so its
// right edge sits at kFrameWidth - 120, the same 120 margin that cboBandSelect keeps on the left.
constexpr int32_t kFrameWidth = design::kPresetFrameWidth;
// The loops below index both the control arrays and the design's tables with the same counts. If
// either count changes alone, the build fails here instead of a button reading a missing place.
static_assert(design::kPresetButtonCount == kPresetButtons && design::kSubBandButtonCount == kSubBandButtons);

using ui::place;

// Buttons of one width in the panel's font, and the popup's place for each: a button's height below it,
// from the origin given.
template <size_t N>
void layOutButtons(ui::ControlArray<ui::OptionButton>& buttons, int32_t width, std::array<DescPos, N>& places,
                   double originLeft, double originTop) {
    // Fills all N places, one per button. The index is int16_t because the control arrays are
    // indexed that way.
    for (int16_t i = 0; i < static_cast<int16_t>(N); ++i)
        runtime::resumeNext([&] {
            ui::OptionButton& b = buttons[i];
            b.setWidth(width);
            b.setFontSize(8);
            // With Top 60, Height 300 and originTop 1000, the popup's top is 2 * 300 + 60 + 1000 =
            // 1660. That is the button's bottom (360), one more height (300), and the origin.
            places[static_cast<size_t>(i)] = {static_cast<float>(b.Left() + originLeft),
                                              static_cast<float>(2 * b.Height() + b.Top() + originTop)};
        });
}

} // namespace

// Every child is built inside frPresets.container(), so this relies on frPresets being declared
// before the other controls, since members are initialised in declaration order.
BandPlanControls::BandPlanControls(QWidget* parent, int32_t left, int32_t top)
    : frPresets(parent), imgBandSelect(frPresets.container()), cboBandSelect(frPresets.container()),
      lblSubBand(frPresets.container()), cboSubBandSelect(frPresets.container()),
      lstSubBandSelect(frPresets.container()), picSubBands(frPresets.container()),
      picPresets(frPresets.container()), parent_(parent) {
    place(frPresets, design::frPresets(left, top));
    // The selectors share one row at the frame's top: the band combo spans 120 to 2720, the
    // sub-band combo 2900 to 4400, and the image starts at 4500. The combos and the list start
    // hidden and are shown by the panel's hover handlers.
    cboBandSelect.Move(120, 0, 2600, 315);
    cboBandSelect.setVisible(false);
    imgBandSelect.Move(4500, 60, kFrameWidth - 4620, 255);
    cboSubBandSelect.Move(2900, 0, 1500, 315);
    cboSubBandSelect.setVisible(false);
    lstSubBandSelect.setVisible(false);
    picSubBands.setBorderStyle(0);
    place(picSubBands, design::picSubBands);
    // Captions are one-based ("S1", "S2", …) while the indexes are zero-based. fillPresetButton
    // uses the same "P" + (j + 1) scheme for unused presets.
    for (int16_t i = 0; i < kSubBandButtons; ++i)
        place(optSubBand.Load(i, picSubBands.container(), "S" + std::to_string(i + 1)),
              design::optSubBand(i));
    picPresets.setBorderStyle(0);
    place(picPresets, design::picPresets);
    for (int16_t j = 0; j < kPresetButtons; ++j)
        place(optPreset.Load(j, picPresets.container(), "P" + std::to_string(j + 1)), design::optPreset(j));
    // A move over a button or selector is its own: a button ignores moves while not pressed, and the
    // frame's hover, which hides the popup, would hear them too. The wheel still passes, to the knobs'
    // filter, since it is taken at the application before any widget.
    forEachControl([this](ui::Control& c) {
        // The frame itself is left out, so moves over its bare area still reach
        // frPresets.MouseMove.
        if (&c != &frPresets) c.widget()->setAttribute(Qt::WA_NoMousePropagation);
    });
}

// Runs the undo steps that connect recorded. They clear the panel's frame mirror, which captures
// this, so the panel never calls into controls that are gone.
BandPlanControls::~BandPlanControls() {
    for (auto& u : unbind_)
        u();
}

// Visits the eight single controls first, then every sub-band button, then every preset button.
void BandPlanControls::forEachControl(const std::function<void(ui::Control&)>& f) {
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{&frPresets, &imgBandSelect, &cboBandSelect, &lblSubBand,
                                             &cboSubBandSelect, &lstSubBandSelect, &picSubBands, &picPresets})
        f(*c);
    optSubBand.forEach([&](ui::OptionButton& b) { f(b); });
    optPreset.forEach([&](ui::OptionButton& b) { f(b); });
}

// Records the panel, mirrors each panel-side control onto its widget, and routes the widgets'
// events to the panel's handlers. Each call appends more undo steps to unbind_.
void BandPlanControls::connect(BandPlanPanel& panel) {
    panel_ = &panel;
    BandPlanPanel* p = &panel;
    unbind_.push_back(ui::mirror(panel.cboBandSelect, cboBandSelect));
    unbind_.push_back(ui::mirror(panel.cboSubBandSelect, cboSubBandSelect));
    unbind_.push_back(ui::mirror(panel.lstSubBandSelect, lstSubBandSelect));
    unbind_.push_back(ui::mirror(panel.lblSubBand, lblSubBand));
    unbind_.push_back(ui::mirror(panel.optSubBand, optSubBand));
    unbind_.push_back(ui::mirror(panel.optPreset, optPreset));
    panel.frPresets.Mirror = [this, p](ui::Aspect a) {
        if (a == ui::Aspect::Caption) frPresets.setCaption(p->frPresets.Caption());
        if (a == ui::Aspect::ForeColor) frPresets.setForeColor(p->frPresets.ForeColor());
    };
    unbind_.push_back([p] { p->frPresets.Mirror = {}; });

    // These handlers report a run-time error at the Qt boundary (trace log and message box).
    const auto reported = [](const char* source, std::function<void()> f) { ui::runGuarded(f, source); };
    // KeyCode is passed by reference, so a change the handler makes to it is seen by the caller.
    cboBandSelect.KeyDown = [p, reported](int16_t& KeyCode, int16_t Shift) {
        reported("cboBandSelect_KeyDown", [&] { p->cboBandSelect_KeyDown(KeyCode, Shift); });
    };
    cboBandSelect.LostFocus = [p] { p->cboBandSelect_LostFocus(); };
    cboSubBandSelect.LostFocus = [p] { p->cboSubBandSelect_LostFocus(); };
    lblSubBand.MouseMove = [p](int16_t, int16_t, float, float) { p->lblSubBand_MouseMove(); };
    // Converts from the list's own coordinates to the frame's by adding the list's Left and Top.
    // For example, X 100 with Left 2900 becomes 3000, the space in which subBandListPlace is
    // recorded.
    lstSubBandSelect.MouseMove = [this, p](int16_t, int16_t, float X, float Y) {
        p->lstSubBandSelect_MouseMove(static_cast<float>(X + lstSubBandSelect.Left()),
                                      static_cast<float>(Y + lstSubBandSelect.Top()));
    };
    imgBandSelect.MouseMove = [p](int16_t, int16_t, float, float) { p->imgBandSelect_MouseMove(); };
    picSubBands.MouseMove = [p](int16_t, int16_t, float, float) { p->picSubBands_MouseMove(); };
    // The frame passes its own coordinates unchanged; frPresets_MouseMove compares them with the
    // places recorded by placeSelectors.
    frPresets.MouseMove = [p](int16_t Button, int16_t Shift, float X, float Y) {
        p->frPresets_MouseMove(Button, Shift, X, Y);
    };
    // Each lambda captures i by value, so each button reports its own index to the shared handler.
    for (int16_t i = 0; i < kSubBandButtons; ++i) {
        ui::OptionButton& b = optSubBand[i];
        b.MouseDown = [p, reported, i](int16_t Button, int16_t Shift, float X, float Y) {
            reported("optSubBand_MouseDown", [&] { p->optSubBand_MouseDown(i, Button, Shift, X, Y); });
        };
        b.MouseMove = [p, reported, i](int16_t Button, int16_t Shift, float X, float Y) {
            reported("optSubBand_MouseMove", [&] { p->optSubBand_MouseMove(i, Button, Shift, X, Y); });
        };
    }
    for (int16_t j = 0; j < kPresetButtons; ++j) {
        ui::OptionButton& b = optPreset[j];
        b.MouseDown = [p, reported, j](int16_t Button, int16_t Shift, float X, float Y) {
            reported("optPreset_MouseDown", [&] { p->optPreset_MouseDown(j, Button, Shift, X, Y); });
        };
        b.MouseUp = [p, reported, j](int16_t Button, int16_t Shift, float X, float Y) {
            reported("optPreset_MouseUp", [&] { p->optPreset_MouseUp(j, Button, Shift, X, Y); });
        };
        b.MouseMove = [p, reported, j](int16_t Button, int16_t Shift, float X, float Y) {
            reported("optPreset_MouseMove", [&] { p->optPreset_MouseMove(j, Button, Shift, X, Y); });
        };
        // Unlike the mouse handlers, the preset key handler is not wrapped in reported.
        b.KeyDown = [p, j](int16_t& KeyCode, int16_t Shift) { p->optPreset_KeyDown(j, KeyCode, Shift); };
    }
    tmrSubBands.Timer_ = [p] { p->tmrSubBands_Timer(); };
    // Gives the panel the selectors' places before any hover can compare against them.
    placeSelectors(panel);
}

// Copies each selector's Left, Top, Width and Height, truncated to int32_t, into the panel's hover
// rectangles.
void BandPlanControls::placeSelectors(BandPlanPanel& panel) {
    const auto place = [](const ui::Control& c) {
        return TwipsRect{static_cast<int32_t>(c.Left()), static_cast<int32_t>(c.Top()),
                         static_cast<int32_t>(c.Width()), static_cast<int32_t>(c.Height())};
    };
    panel.bandSelectPlace = place(cboBandSelect);
    panel.subBandSelectPlace = place(cboSubBandSelect);
    panel.subBandListPlace = place(lstSubBandSelect);
}

// Runs the selectors first, then the sub-band buttons, then the preset buttons.
void BandPlanControls::LayOut(BandPlanPanel& panel, int32_t frFreqCtlLeft, int32_t frFreqCtlTop) {
    LayOutSelectors(panel);
    LayOutSubBandButtons(panel, frFreqCtlLeft, frFreqCtlTop);
    LayOutPresetButtons(panel, frFreqCtlLeft, frFreqCtlTop);
}

void BandPlanControls::LayOutSelectors(BandPlanPanel& panel) {
    using runtime::resumeNext;
    // Puts the sub-band combo on the band combo's row.
    resumeNext([&] { cboSubBandSelect.setTop(cboBandSelect.Top()); });
    resumeNext([&] {
        // The list takes the combo's exact rectangle and colours, so swapping one for the other
        // does not shift anything.
        lstSubBandSelect.Move(cboSubBandSelect.Left(), cboBandSelect.Top(), cboSubBandSelect.Width(),
                              cboSubBandSelect.Height());
        lstSubBandSelect.setForeColor(cboSubBandSelect.ForeColor());
        lstSubBandSelect.setBackColor(cboSubBandSelect.BackColor());
    });
    resumeNext([&] {
        // The label covers the same rectangle. AutoSize is set only after the Move.
        lblSubBand.Move(cboSubBandSelect.Left(), cboSubBandSelect.Top(), cboSubBandSelect.Width(),
                        cboSubBandSelect.Height());
        lblSubBand.setForeColor(cboSubBandSelect.ForeColor());
        lblSubBand.setBackColor(cboSubBandSelect.BackColor());
        lblSubBand.setAutoSize(true);
    });
    // The moves above changed the rectangles recorded at connect, so they are recorded again.
    placeSelectors(panel);
}

void BandPlanControls::LayOutSubBandButtons(BandPlanPanel& panel, int32_t frFreqCtlLeft,
                                            int32_t frFreqCtlTop) {
    // Top is set before the origin below reads picSubBands.Top().
    runtime::resumeNext([&] { picSubBands.setTop(kSubBandsTop); });
    // The origin is the picture's position within the frame, plus the frequency control's offset,
    // plus the frame's top.
    layOutButtons(optSubBand, kSubBandWidth, panel.SubBandDescPos, picSubBands.Left() + frFreqCtlLeft,
                  picSubBands.Top() + frFreqCtlTop + frPresets.Top());
}

void BandPlanControls::LayOutPresetButtons(BandPlanPanel& panel, int32_t frFreqCtlLeft,
                                           int32_t frFreqCtlTop) {
    runtime::resumeNext([&] { picPresets.setTop(kPresetsTop); });
    // The popups' left is measured from the frame's, not the buttons' container's.
    layOutButtons(optPreset, kPresetWidth, panel.PresetDescPos, frPresets.Left() + frFreqCtlLeft,
                  picPresets.Top() + frFreqCtlTop + frPresets.Top());
}

// The timer's handler is set in connect, so ticks reach the panel only once connect has run.
void BandPlanControls::StartTracking() {
    // It runs whether the receiver is on or off, and shares its wake-ups with the main window's panel ticks.
    tmrSubBands.setCoalescing(true);
    tmrSubBands.setInterval(300);
    tmrSubBands.setEnabled(true);
}

// Used by SelectBand around a band's first load. The splash gets its caption, is shown and raised,
// and DoEvents runs before the load starts.
void BandSplash::ShowSplash(const std::string& bandName) {
    splash_.lblBandPlan.setCaption(bandName);
    splash_.Show();
    splash_.raise();
    runtime::DoEvents();
}

void BandSplash::HideSplash() {
    splash_.Hide();
}

} // namespace frontpanel
