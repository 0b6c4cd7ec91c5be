// The panels' Qt-free controls: a value set from code runs the control's handler only when it really
// changes, as the user's click would; what a control cannot hold is refused with the run-time error or
// held at the nearer end without a handler; the widget is told each aspect that changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/testing/ErrorNumber.h"
#include "platform/ui/PanelControls.h"

namespace {

using ui::Aspect;

using runtime::testing::errorOf;

TEST(PanelControls, ACheckBoxRunsItsClickForEachChangeAndRefusesAValueItCannotShow) {
    ui::PanelCheckBox box{"On", "Switch"};
    std::vector<int16_t> clicks;
    std::vector<Aspect> shown;
    // Click records the value it sees, so the list shows the value each click ran for.
    box.Click = [&] { clicks.push_back(box.Value()); };
    box.Mirror = [&](Aspect a) { shown.push_back(a); };
    // Of 1, 1, 2, 0, 0 the repeats change nothing, so Click and the Value mirror each run three
    // times; 2 is a value the box holds.
    for (const int16_t v : {1, 1, 2, 0, 0})
        box.setValue(v);
    EXPECT_EQ(clicks, (std::vector<int16_t>{1, 2, 0}));
    EXPECT_EQ(shown, (std::vector<Aspect>{Aspect::Value, Aspect::Value, Aspect::Value}));
    // 3 is refused with kInvalidPropertyValue and the value stays 0.
    EXPECT_EQ(errorOf([&] { box.setValue(3); }), runtime::err::kInvalidPropertyValue);
    EXPECT_EQ(box.Value(), 0);
    EXPECT_EQ(box.Caption(), "On");
    EXPECT_EQ(box.ToolTipText(), "Switch");
}

TEST(PanelControls, AnOptionGroupRunsTheNewlySelectedButtonsClickAlone) {
    // Each button is given a caption and a tool tip; the nullptr tip reads back as an empty
    // string.
    ui::PanelOptionGroup group{{"a", "A"}, {"b", nullptr}, {"c", ""}};
    std::vector<int16_t> clicks;
    std::vector<std::pair<int16_t, int16_t>> followed;
    group.Click = [&](int16_t i) { clicks.push_back(i); };
    group.MirrorSelection = [&](int16_t was, int16_t now) { followed.emplace_back(was, now); };
    group.setValue(1, true);
    group.setValue(1, true);  // the selected one again
    group.setValue(2, false); // not selected: nothing
    group.setValue(0, true);
    group.setValue(0, false); // cleared: shown, no click
    // Trace: selecting 1 clicks 1 and mirrors -1 to 1; 1 again and clearing the unselected 2 do
    // nothing; selecting 0 clicks 0 and mirrors 1 to 0; clearing 0 mirrors 0 to -1 with no click.
    EXPECT_EQ(clicks, (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(followed, (std::vector<std::pair<int16_t, int16_t>>{{-1, 1}, {1, 0}, {0, -1}}));
    EXPECT_EQ(group.Selected(), -1);
    EXPECT_EQ(group[1].ToolTipText(), "");
    EXPECT_EQ(errorOf([&] { group.setValue(3, true); }), runtime::err::kInvalidPropertyArrayIndex);
    EXPECT_EQ(errorOf([&] { (void)group[-1]; }), runtime::err::kInvalidPropertyArrayIndex);

    // recolour(2) gives button 2 the chosen colour and every other button the other colour.
    group.recolour(2);
    EXPECT_EQ(group[0].ForeColor(), ui::kOtherColour);
    EXPECT_EQ(group[1].ForeColor(), ui::kOtherColour);
    EXPECT_EQ(group[2].ForeColor(), ui::kChosenColour);
}

TEST(PanelControls, ASliderHoldsItsPositionInItsRange) {
    const struct {
        const char* what;
        std::function<void(ui::PanelSlider&)> act;
        int32_t value;
        int changes;
    } cases[] = {
        {"a position in the range", [](ui::PanelSlider& s) { s.setValue(7); }, 7, 1},
        {"the same position", [](ui::PanelSlider& s) { s.setValue(4); }, 4, 0},
        {"beyond the top shows the top, no handler", [](ui::PanelSlider& s) { s.setValue(99); }, 8, 0},
        {"below the bottom shows the bottom", [](ui::PanelSlider& s) { s.setValue(-5); }, 0, 0},
        {"a range that leaves it out moves it", [](ui::PanelSlider& s) { s.setMax(2); }, 2, 1},
        {"a range that still holds it keeps it", [](ui::PanelSlider& s) { s.setMin(1); }, 4, 0},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh slider over 0 to 8 at 4.
        ui::PanelSlider slider{0, 8, 4};
        int changes = 0;
        slider.Change = [&] { ++changes; };
        c.act(slider);
        EXPECT_EQ(slider.Value(), c.value) << c.what;
        // A value set beyond the range is held at the nearer end with no Change, but a new range
        // that leaves the value out moves it and runs Change once.
        EXPECT_EQ(changes, c.changes) << c.what;
    }
    // Made with 5 below its minimum of 1000, the slider starts at 1000.
    EXPECT_EQ((ui::PanelSlider{1000, 24000, 5}).Value(), 1000) << "made within its range";
    EXPECT_EQ((ui::PanelSlider{-4000, 4000}).inverted(1000), -1000);
}

TEST(PanelControls, ADialRunsChangeForAValueWithinItsLimitsOnly) {
    ui::PanelDial dial;
    int changes = 0;
    dial.Change = [&] { ++changes; };
    // Limits given high first are stored in order, so the lower limit is -100.
    dial.setLimits(100, -100); // either order
    EXPECT_EQ(dial.LowerLimit(), -100);
    dial.setValue(40);
    dial.setValue(400);
    EXPECT_EQ(dial.Value(), 100);
    // 40 runs Change; 400 is held at the upper limit, 100, without it.
    EXPECT_EQ(changes, 1);
    // Unlike the slider's new range, new limits move the dial's value to 10 without running
    // Change.
    dial.setLimits(-10, 10); // the value is held, silently
    EXPECT_EQ(dial.Value(), 10);
    EXPECT_EQ(changes, 1);
}

TEST(PanelControls, ATextBoxShowsOnlyARealChangeAndAButtonEachNewFace) {
    ui::PanelTextBox box{"nerixsdr.wav"};
    ui::PanelCommandButton button;
    std::vector<Aspect> shown;
    box.Mirror = [&](Aspect a) { shown.push_back(a); };
    button.Mirror = [&](Aspect a) { shown.push_back(a); };
    box.setText("nerixsdr.wav");
    box.setText("");
    EXPECT_EQ(button.BackColor(), ui::kButtonFaceColour);
    button.setBackColor(0x0000FF);
    // Restating the text mirrors nothing; clearing it mirrors Value, and the new back colour
    // mirrors BackColor, in that order in the shared list.
    EXPECT_EQ(shown, (std::vector<Aspect>{Aspect::Value, Aspect::BackColor}));
    EXPECT_EQ(box.Text(), "");
    EXPECT_EQ(button.BackColor(), 0x0000FF);
}

TEST(PanelControls, AListKeepsItsSelectionOnTheEntryAsEntriesComeAndGo) {
    ui::PanelList list;
    int clicks = 0;
    list.Click = [&] { ++clicks; };
    for (const char* e : {"a", "b", "c"})
        list.AddItem(e);
    // Selecting "b" is the one Click of the test.
    list.setListIndex(1);
    list.AddItem("first", 0); // before the selection: it moves down with its entry
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(list.List(2), "b");
    list.RemoveItem(0);
    EXPECT_EQ(list.ListIndex(), 1);
    list.RemoveItem(1); // the selected entry
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(clicks, 1) << "adding and removing run nothing";
    // Inserting at 5 in a four-entry list is kInvalidCall; selecting 2 of two remaining entries is
    // kInvalidPropertyValue.
    EXPECT_EQ(errorOf([&] { list.AddItem("x", 5); }), runtime::err::kInvalidCall);
    EXPECT_EQ(errorOf([&] { list.setListIndex(2); }), runtime::err::kInvalidPropertyValue);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
}

} // namespace
