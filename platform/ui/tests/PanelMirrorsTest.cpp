// The widgets bound to the panels' Qt-free controls, offscreen: the user's click reaches the control's
// handler once, a value set in the core shows on the widget and runs the handler once, the look follows,
// and an undone binding follows no more.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <string>
#include <vector>

#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/PanelMirrors.h"

namespace {

struct Mirrored : ::testing::Test {
    void SetUp() override {
        // The client area is sized before showing, so every control the tests Move into it, up to
        // 3060 across and 1560 down in the same units, lies inside it.
        form.setClientSize(4000, 3000);
        form.Show();
        // The simulated clicks below need an exposed window; if it never appears the test stops
        // here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // A click on a box's or button's mark.
    static void click(ui::Control& c) {
        // The point is in widget pixels: 6 in from the left edge, halfway down.
        QTest::mouseClick(c.widget(), Qt::LeftButton, Qt::NoModifier, QPoint(6, c.widget()->height() / 2));
    }

    ui::Form form;
    // Each handler appends one line, so comparing the whole vector checks both the order and the
    // number of runs.
    std::vector<std::string> handled;
};

TEST_F(Mirrored, ACheckBoxRunsItsHandlerOnceFromTheUserAndFromTheCore) {
    ui::PanelCheckBox model{"Fast", "Realtime Display"};
    model.Click = [&] { handled.push_back("Click " + std::to_string(model.Value())); };
    ui::CheckBox box(&form);
    box.Move(60, 60, 1500, 300);
    // The binding lasts until unbind is called; the caption and tooltip are copied from the core
    // at once.
    const ui::Unbind unbind = ui::mirror(model, box);
    EXPECT_EQ(box.Caption(), "Fast") << "the core's caption and tooltip";
    EXPECT_EQ(box.ToolTipText(), "Realtime Display");

    // The user's click sets the core to 1 and runs Click; the core's setValue(0) then updates the
    // box and runs Click again, giving exactly two lines.
    click(box);
    EXPECT_EQ(model.Value(), 1);
    model.setValue(0);
    EXPECT_EQ(box.Value(), 0);
    EXPECT_EQ(handled, (std::vector<std::string>{"Click 1", "Click 0"}));

    model.setForeColor(ui::kChosenColour);
    model.setVisible(false);
    EXPECT_EQ(box.ForeColor(), ui::kChosenColour);
    EXPECT_FALSE(box.Visible());

    // After this, changes in the core no longer reach the widget, so the box stays hidden and
    // unchecked.
    unbind();
    model.setVisible(true);
    model.setValue(1);
    EXPECT_FALSE(box.Visible());
    EXPECT_EQ(box.Value(), 0);
}

TEST_F(Mirrored, AnOptionGroupFollowsTheSelectionBothWays) {
    ui::PanelOptionGroup model{{"IF in", "IF Input"}, {"AF Out", "What you hear"}};
    model.Click = [&](int16_t i) { handled.push_back("Click " + std::to_string(i)); };
    // The selection is made before binding, and its handler line is cleared so that only runs
    // after binding are counted.
    model.setValue(0, true);
    handled.clear();
    ui::ControlArray<ui::OptionButton> options;
    for (int16_t i = 0; i < 2; ++i)
        options.Load(i, &form).Move(60, 60 + i * 300, 1500, 300);
    const ui::Unbind unbind = ui::mirror(model, options);
    EXPECT_TRUE(options[0].Value()) << "the core's selection at once";
    EXPECT_EQ(options[1].ToolTipText(), "What you hear");

    click(options[1]);
    EXPECT_EQ(model.Selected(), 1);
    // Selecting 0 from the core clears option 1 on screen and passes index 0 to Click.
    model.setValue(0, true);
    EXPECT_TRUE(options[0].Value());
    EXPECT_FALSE(options[1].Value());
    EXPECT_EQ(handled, (std::vector<std::string>{"Click 1", "Click 0"}));
    unbind();
}

TEST_F(Mirrored, ASliderShowsTheCoresRangeAndHandsTheUsersMoveBack) {
    ui::PanelSlider model{1000, 24000, 1000};
    model.Change = [&] { handled.push_back("Change " + std::to_string(model.Value())); };
    ui::Slider slider(&form);
    const ui::Unbind unbind = ui::mirror(model, slider);
    EXPECT_EQ(slider.Min(), 1000);
    EXPECT_EQ(slider.Max(), 24000);
    EXPECT_EQ(slider.Value(), 1000);

    // Changing only the range runs no Change; the two lines come from the two value changes.
    model.setMin(0);
    model.setValue(12000);
    EXPECT_EQ(slider.Min(), 0);
    EXPECT_EQ(slider.Value(), 12000);
    // Setting the widget's value directly takes the path a user's drag would.
    slider.setValue(500); // as the user's move arrives
    EXPECT_EQ(model.Value(), 500);
    EXPECT_EQ(handled, (std::vector<std::string>{"Change 12000", "Change 500"}));
    unbind();
}

TEST_F(Mirrored, AButtonShowsItsFaceAndTheUsersClickRunsTheModelsHandler) {
    ui::PanelCommandButton model{"", "Pause"};
    model.Click = [&] { handled.push_back("Click"); };
    ui::CommandButton button(&form);
    button.Move(60, 60, 300, 300);
    const ui::Unbind unbind = ui::mirror(model, button);
    EXPECT_EQ(button.ToolTipText(), "Pause");
    EXPECT_EQ(button.BackColor(), ui::kButtonFaceColour);

    // Only this click runs Click; the colour and enabled changes below add no line.
    QTest::mouseClick(button.widget(), Qt::LeftButton);
    model.setBackColor(0x0000FF);
    model.setEnabled(false);
    EXPECT_EQ(button.BackColor(), 0x0000FF);
    EXPECT_FALSE(button.Enabled());
    EXPECT_EQ(handled, std::vector<std::string>{"Click"});
    unbind();
    // Unbound, the button keeps the last colour it was given.
    model.setBackColor(0x00FF00);
    EXPECT_EQ(button.BackColor(), 0x0000FF);
}

TEST_F(Mirrored, ATextBoxShowsTheCoresTextAndHandsTheUsersTypingBack) {
    ui::PanelTextBox model{"nerixsdr.wav", "Filename for recording"};
    ui::TextBox box(&form);
    box.Move(60, 60, 1800, 300);
    const ui::Unbind unbind = ui::mirror(model, box);
    EXPECT_EQ(box.Text(), "nerixsdr.wav");
    EXPECT_EQ(box.ToolTipText(), "Filename for recording");

    QLineEdit* edit = qobject_cast<QLineEdit*>(box.widget());
    ASSERT_NE(edit, nullptr);
    // Selecting all first makes the typed name replace the old one instead of being inserted into
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, "take.wav");
    EXPECT_EQ(model.Text(), "take.wav");
    // An empty text from the core clears the widget too.
    model.setText("");
    EXPECT_EQ(box.Text(), "");
    unbind();
    model.setText("kept");
    EXPECT_EQ(box.Text(), "");
}

TEST_F(Mirrored, AListShowsTheCoresEntriesAndSelectionAndHandsTheUsersPickBack) {
    ui::PanelList model;
    model.Click = [&] { handled.push_back("Click " + std::to_string(model.ListIndex())); };
    ui::ListBox list(&form);
    list.Move(60, 60, 3000, 1500);
    const ui::Unbind unbind = ui::mirror(model, list);
    const auto shown = [&] {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < list.ListCount(); ++i)
            rows.push_back(list.List(i));
        return rows;
    };
    // After a b c d, removing index 1 and inserting "first" at 0 gives first a c d; only
    // setListIndex(2) runs Click here, so adding and removing run no handler.
    for (const char* e : {"a", "b", "c", "d"})
        model.AddItem(e);
    model.setListIndex(2);
    model.RemoveItem(1);
    model.AddItem("first", 0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"first", "a", "c", "d"}));
    EXPECT_EQ(list.ListIndex(), 2);

    QListWidget* widget = qobject_cast<QListWidget*>(list.widget());
    ASSERT_NE(widget, nullptr);
    // The point is the centre of row 3, "d", in viewport coordinates; this click adds the line
    // "Click 3".
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                      widget->visualItemRect(widget->item(3)).center());
    EXPECT_EQ(model.ListIndex(), 3);
    // Clearing empties the widget without running Click, which keeps the handler log at two lines.
    model.Clear();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(handled, (std::vector<std::string>{"Click 2", "Click 3"}));
    unbind();
}

TEST_F(Mirrored, AFramesCaptionAndLookFollowItsControl) {
    ui::PanelControl model{"Sweep"};
    // The design caption is replaced by the core's caption as soon as the frame is bound.
    ui::Frame frame(&form, "design caption");
    const ui::Unbind unbind = ui::mirror(model, frame);
    EXPECT_EQ(frame.Caption(), "Sweep");
    model.setCaption("Timebase");
    model.setEnabled(false);
    EXPECT_EQ(frame.Caption(), "Timebase");
    EXPECT_FALSE(frame.Enabled());
    unbind();
}

} // namespace
