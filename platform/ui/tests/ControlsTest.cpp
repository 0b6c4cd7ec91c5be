// Controls: a handler runs when a value really changes, from code as from the user, and never on clear,
// remove or a repeated value; arrays pass their index; sorted lists, typed combos, slider scrolls, tab
// tooltips, labels and fonts; the picture box as core code's picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/runtime/RuntimeError.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/PictureBox.h"

namespace {

// Each test gets a fresh form and one shared counter: count() hands out a handler that bumps runs,
// so several controls can share it and a test checks only the total.
struct Clicks : ::testing::Test {
    ui::Form form;
    int runs = 0;
    ui::Handler count() {
        return [this] { ++runs; };
    }
};

// The handler is Click for the check box, option, lists and tab strip and Change for the text box
// and slider; a setter run from code must fire it exactly as a user's change would.
TEST_F(Clicks, ValueFromCodeRunsTheHandlerOnlyOnARealChange) {
    ui::CheckBox chk(&form);
    ui::OptionButton opt(&form);
    ui::TextBox txt(&form);
    ui::Slider sld(&form);
    ui::ComboBox cbo(&form);
    ui::ListBox lst(&form);
    ui::TabStrip tabs(&form);
    for (auto* l : std::initializer_list<ui::ListControl*>{&cbo, &lst}) {
        l->AddItem("a");
        l->AddItem("b");
    }
    tabs.AddTab("General");
    tabs.AddTab("Soundcard");
    chk.Click = opt.Click = cbo.Click = lst.Click = tabs.Click = count();
    txt.Change = sld.Change = count();

    // setSame restates each control's starting state: unchecked, off, empty text, 0, no list
    // selection (-1) and the first tab, which is 1 because the strip counts its tabs from 1.
    const struct {
        const char* control;
        std::function<void()> setSame, setNew;
    } cases[] = {
        {"check box", [&] { chk.setValue(0); }, [&] { chk.setValue(1); }},
        {"option", [&] { opt.setValue(false); }, [&] { opt.setValue(true); }},
        {"text", [&] { txt.setText(""); }, [&] { txt.setText("7100"); }},
        {"slider", [&] { sld.setValue(0); }, [&] { sld.setValue(5); }},
        {"combo", [&] { cbo.setListIndex(-1); }, [&] { cbo.setListIndex(1); }},
        {"list", [&] { lst.setListIndex(-1); }, [&] { lst.setListIndex(0); }},
        {"tab strip", [&] { tabs.setSelectedItem(1); }, [&] { tabs.setSelectedItem(2); }},
    };
    // Per control: the same value runs nothing, a new one runs the handler once, and that new
    // value set again runs nothing more, so runs goes 0, 1, 1.
    for (const auto& c : cases) {
        runs = 0;
        c.setSame();
        EXPECT_EQ(runs, 0) << c.control;
        c.setNew();
        EXPECT_EQ(runs, 1) << c.control;
        c.setNew();
        EXPECT_EQ(runs, 1) << c.control << " set again";
    }
}

// The changes come through the Qt widgets themselves, as a user's would; each of the three runs
// the shared handler once, making 3.
TEST_F(Clicks, UserChangesRunTheSameHandlerOnce) {
    ui::CheckBox chk(&form);
    ui::ComboBox cbo(&form);
    ui::Slider sld(&form);
    cbo.AddItem("a");
    cbo.AddItem("b");
    chk.Click = cbo.Click = count();
    sld.Change = count();
    static_cast<QCheckBox*>(chk.widget())->click();
    EXPECT_EQ(chk.Value(), 1);
    static_cast<QComboBox*>(cbo.widget())->setCurrentIndex(1);
    EXPECT_EQ(cbo.ListIndex(), 1);
    EXPECT_EQ(cbo.Text(), "b");
    static_cast<QSlider*>(sld.widget())->setValue(3);
    EXPECT_EQ(sld.Value(), 3);
    EXPECT_EQ(runs, 3);
}

// Item data and the selection must move with their item when an earlier entry goes; no remove or
// clear may run Click.
TEST_F(Clicks, ClearAndRemoveRunNothingAndKeepTheIndexRight) {
    ui::ComboBox cbo(&form);
    ui::ListBox lst(&form);
    for (auto* l : std::initializer_list<ui::ListControl*>{&cbo, &lst}) {
        for (const char* t : {"a", "b", "c"})
            l->AddItem(t);
        l->setItemData(2, 42);
        l->setListIndex(2);
        // The handler and the counter are set only after setup, so the setListIndex(2) above is
        // not counted.
        l->Click = count();
        runs = 0;
        l->RemoveItem(0); // before the selection: the index follows the item
        EXPECT_EQ(l->ListIndex(), 1);
        EXPECT_EQ(l->ItemData(1), 42);
        l->RemoveItem(1); // the selection itself
        EXPECT_EQ(l->ListIndex(), -1);
        l->Clear();
        EXPECT_EQ(l->ListCount(), 0);
        EXPECT_EQ(runs, 0);
        // On an empty list, selecting or reading item data raises, but List past the end answers
        // an empty string.
        EXPECT_THROW(l->setListIndex(0), runtime::RuntimeError);
        EXPECT_THROW(l->ItemData(0), runtime::RuntimeError);
        EXPECT_EQ(l->List(5), "");
    }
}

// on and off share the form as their group; other sits in the frame's container. Trace:
// on.setValue(true) runs on's Click (1); off.setValue(true) runs off's (1) and clears on without
// running its handler; the user's click on on runs it again (2) and clears off silently, so off
// stays at 1.
TEST_F(Clicks, SelectingAnOptionClearsItsGroupWithoutTheirHandlers) {
    ui::OptionButton on(&form, "On"), off(&form, "Off");
    ui::Frame frame(&form);
    ui::OptionButton other(frame.container(), "elsewhere");
    int onRuns = 0, offRuns = 0;
    on.Click = [&] { ++onRuns; };
    off.Click = [&] { ++offRuns; };
    other.setValue(true);
    on.setValue(true);
    off.setValue(true);
    EXPECT_FALSE(on.Value());
    EXPECT_TRUE(off.Value());
    EXPECT_TRUE(other.Value()); // another container is another group
    static_cast<QRadioButton*>(on.widget())->click();
    EXPECT_TRUE(on.Value());
    EXPECT_FALSE(off.Value());
    EXPECT_EQ(onRuns, 2);
    EXPECT_EQ(offRuns, 1);
}

// Indices need not be contiguous: 0 to 2 and 7 are loaded, UBound is the highest, 7. The 7 clears
// the 2 in their shared group without a handler run, so only 2 and 7 are seen. An unloaded index
// or a second Load of 7 raises.
TEST_F(Clicks, ControlArrayHandlersTakeTheIndex) {
    ui::ControlArray<ui::OptionButton> optMode;
    std::vector<int16_t> seen;
    optMode.Click = [&](int16_t Index) { seen.push_back(Index); };
    for (int16_t i = 0; i < 3; ++i)
        optMode.Load(i, &form);
    optMode.Load(7, &form);
    optMode[2].setValue(true);
    optMode[7].setValue(true);
    EXPECT_EQ(seen, (std::vector<int16_t>{2, 7}));
    EXPECT_EQ(optMode[7].Index(), 7);
    EXPECT_EQ(optMode.UBound(), 7);
    EXPECT_THROW(optMode[5], runtime::RuntimeError);
    EXPECT_THROW(optMode.Load(7, &form), runtime::RuntimeError);
}

TEST_F(Clicks, HandlerErrorFromCodeReachesTheCaller) {
    ui::CheckBox chk(&form);
    // The handler raises kOverflow; setValue run from code must let that RuntimeError out to its
    // caller.
    chk.Click = [] { runtime::raise(runtime::err::kOverflow, "chk_Click"); };
    EXPECT_THROW(chk.setValue(1), runtime::RuntimeError);
    EXPECT_THROW(chk.setValue(3), runtime::RuntimeError);
}

// 1500 by 300 twips is 100 by 20 pixels. The click at pixel (4, 6) arrives as 60, 90 twips (15 per
// pixel); Button is 1 for left and 2 for right, and Shift is 1 with the shift key.
TEST_F(Clicks, LabelMouseEventsAndClickInTwips) {
    ui::Label lbl(&form, "12000");
    lbl.Move(0, 0, 1500, 300);
    lbl.Click = count();
    std::vector<std::tuple<int16_t, int16_t, float, float>> downs;
    lbl.MouseDown = [&](int16_t Button, int16_t Shift, float X, float Y) {
        downs.emplace_back(Button, Shift, X, Y);
    };
    QTest::mouseClick(lbl.widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 6));
    QTest::mouseClick(lbl.widget(), Qt::RightButton, Qt::NoModifier, QPoint(4, 6));
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0], std::make_tuple(int16_t{1}, int16_t{1}, 60.0f, 90.0f));
    EXPECT_EQ(std::get<0>(downs[1]), 2);
    EXPECT_EQ(runs, 1); // only the left button clicks
}

TEST_F(Clicks, ASortedListPlacesEachItemByTextAndTellsWhere) {
    ui::ComboBox cbo(&form);
    ui::ListBox lst(&form);
    for (auto* l : std::initializer_list<ui::ListControl*>{&cbo, &lst}) {
        // Sorting ignores case: "icom" lands at 1, before "Yaesu", though a lowercase i sorts
        // after Y by character code. "Icom", equal to it apart from case, goes after it at 2. The
        // final order is AOR, Hamlib, icom, Icom, Yaesu, zz.
        l->setSorted(true);
        const struct {
            const char* text;
            int32_t where;
        } adds[] = {{"Yaesu:FT-847", 0}, {"Hamlib:Dummy", 0}, {"icom:IC-706", 1},
                    {"Icom:IC-706", 2},  {"AOR:AR8200", 0},   {"zz", 5}};
        for (const auto& a : adds) {
            l->AddItem(a.text);
            EXPECT_EQ(l->NewIndex(), a.where) << a.text;
            // Each item's data is where + 100, so ItemData(5) == 105 proves data follows its item
            // as later adds shift it.
            l->setItemData(l->NewIndex(), a.where + 100);
        }
        EXPECT_EQ(l->List(0), "AOR:AR8200");
        EXPECT_EQ(l->List(3), "Icom:IC-706"); // after the equal text that came first
        EXPECT_EQ(l->List(5), "zz");
        EXPECT_EQ(l->ItemData(5), 105);
        l->AddItem("first", 0); // a given place is kept, sorted or not
        EXPECT_EQ(l->NewIndex(), 0);
        EXPECT_EQ(l->List(0), "first");
    }
}

// Expected events: setListIndex from code runs Click ("click 2"); typing runs Change alone and
// clears the selection; choosing an item by key runs Click but no Change.
TEST_F(Clicks, TypingInADropDownComboLeavesNoItemChosen) {
    ui::ComboBox cbo(&form, ui::ComboBox::kDropdownCombo);
    for (const char* t : {"1", "2", "4", "8"})
        cbo.AddItem(t);
    std::vector<std::string> events;
    cbo.Click = [&] { events.push_back("click " + std::to_string(cbo.ListIndex())); };
    cbo.Change = [&] { events.push_back("change " + cbo.Text()); };
    cbo.setListIndex(2);
    EXPECT_EQ(cbo.Text(), "4");

    auto* box = static_cast<QComboBox*>(cbo.widget());
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "3");
    EXPECT_EQ(cbo.Text(), "3");
    EXPECT_EQ(cbo.ListIndex(), -1);
    // The combo still has the four items it was loaded with.
    EXPECT_EQ(box->count(), 4); // typed text never becomes an item

    // Choosing the item Qt still holds as current is a choice all the same.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(cbo.ListIndex(), 3);
    EXPECT_EQ(cbo.Text(), "8");
    EXPECT_EQ(events, (std::vector<std::string>{"click 2", "change 3", "click 3"}));

    // Without a style argument a combo is a drop-down list, whose Qt box is not editable.
    ui::ComboBox list(&form); // a drop-down list takes no typing
    EXPECT_EQ(list.ComboStyle(), ui::ComboBox::kDropdownList);
    EXPECT_FALSE(static_cast<QComboBox*>(list.widget())->isEditable());
}

// Scroll runs only for moves made on the widget, and after Change: setValue(150) from code gives
// only "change 150", while the widget's setValue(160) and the Right key's one-step move to 161
// each give a change then a scroll.
TEST_F(Clicks, ASliderScrollsOnlyForTheUsersMoves) {
    ui::Slider sld(&form);
    sld.setMin(-3000);
    sld.setMax(3000);
    sld.setTickFrequency(100);
    std::vector<std::string> events;
    sld.Change = [&] { events.push_back("change " + std::to_string(sld.Value())); };
    sld.Scroll = [&] { events.push_back("scroll " + std::to_string(sld.Value())); };
    sld.setValue(150);
    static_cast<QSlider*>(sld.widget())->setValue(160); // as a drag moves it
    QTest::keyClick(sld.widget(), Qt::Key_Right);
    EXPECT_EQ(events, (std::vector<std::string>{"change 150", "change 160", "scroll 160", "change 161",
                                                "scroll 161"}));
    // TickFrequency maps onto the QSlider's tick interval.
    EXPECT_EQ(static_cast<QSlider*>(sld.widget())->tickInterval(), 100);
}

// Tool tips are indexed from 1; a tab added without one answers an empty string and an index past
// the last tab raises.
TEST_F(Clicks, TabsCarryTheirOwnToolTips) {
    ui::TabStrip tabs(&form);
    tabs.AddTab("General", "Configure the SDR");
    tabs.AddTab("About");
    EXPECT_EQ(tabs.TabToolTipText(1), "Configure the SDR");
    EXPECT_EQ(tabs.TabToolTipText(2), "");
    EXPECT_THROW(tabs.TabToolTipText(3), runtime::RuntimeError);
}

// The form is 640 by 100 pixels. Focus starts on the other button so the test shows the click on
// Qt's tab 0, which is tab 1 here, moves it to the bar; each Right arrow then selects the next
// tab, 2 and then 3.
TEST_F(Clicks, ATabClickedTakesTheFocusAndTheArrowKeysGoFromTabToTab) {
    ui::CommandButton other(&form, "Other");
    ui::TabStrip tabs(&form);
    form.setClientSize(9600, 1500);
    other.Move(0, 600, 1200, 375);
    tabs.Move(0, 0, 9000, 375);
    for (const char* caption : {"General", "Soundcard", "VFO"})
        tabs.AddTab(caption);
    form.Show();
    QApplication::setActiveWindow(&form);
    // Focus checks need the window active, so the test waits for that before going on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    other.SetFocus();
    auto* bar = static_cast<QTabBar*>(tabs.widget());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    EXPECT_TRUE(bar->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(tabs.SelectedItem(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(tabs.SelectedItem(), 3);
}

// 9000 twips is the 600 pixels asserted below; all ten tabs must end inside them and none may be
// narrower than its own caption.
TEST_F(Clicks, TabsShareTheStripsWidthRatherThanScrolling) {
    ui::TabStrip tabs(&form);
    form.setClientSize(9600, 1500);
    tabs.Move(0, 0, 9000, 375);
    for (const char* caption : {"General", "Soundcard", "VFO", "DDS", "Serial I/F", "Parallel I/F", "DREAM",
                                "Spectrum Display", "Controls", "About"})
        tabs.AddTab(caption);
    form.Show();
    auto* bar = static_cast<QTabBar*>(tabs.widget());
    ASSERT_EQ(bar->width(), 600);
    for (int i = 0; i < bar->count(); ++i) {
        EXPECT_LE(bar->tabRect(i).right(), bar->width() - 1) << i;
        EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i))) << i;
    }
    // A strip wide enough keeps the style's own spacing.
    const int squeezed = bar->tabRect(0).width();
    // 30000 twips is 2000 pixels, room enough that the first tab widens past its squeezed width.
    tabs.setWidth(30000);
    EXPECT_GT(bar->tabRect(0).width(), squeezed);
}

// The caption reads back exactly as set, \r\n included; the QLabel shows it as plain text with
// only \n, and AutoSize keeps the label at its size hint.
TEST_F(Clicks, LabelsKeepTheirCaptionAndShowItsLineBreaks) {
    ui::Label lbl(&form);
    lbl.setAutoSize(true);
    lbl.setCaption("NerixSDR Ver 0.1.0\r\n<b>notice</b>");
    EXPECT_EQ(lbl.Caption(), "NerixSDR Ver 0.1.0\r\n<b>notice</b>");
    auto* shown = static_cast<QLabel*>(lbl.widget());
    EXPECT_EQ(shown->text(), "NerixSDR Ver 0.1.0\n<b>notice</b>"); // plain text, markup shown as typed
    EXPECT_EQ(shown->size(), shown->sizeHint());
    // Two lines, the second a line's spacing below the first.
    const QFontMetrics fm(shown->font());
    EXPECT_GE(shown->height(), fm.height() + fm.lineSpacing());
    lbl.setBorderStyle(1);
    // BorderStyle 1 draws a Qt box frame; any value other than 0 or 1 raises.
    EXPECT_EQ(shown->frameShape(), QFrame::Box);
    EXPECT_THROW(lbl.setBorderStyle(2), runtime::RuntimeError);
}

TEST_F(Clicks, CourierNewIsTheSystemsFixedPitchFace) {
    ui::TextBox txt(&form, "PC(DB25)", true);
    txt.setFontName("Courier New");
    // A Courier New request resolves to a fixed-pitch face.
    EXPECT_TRUE(QFontInfo(txt.widget()->font()).fixedPitch()) << txt.FontName();
}

// The windows' twips were laid out for Tahoma and Courier New: the program's faces are theirs or have
// their metrics, so a caption takes the room it took there.
TEST_F(Clicks, TheFacesTheWindowsWereLaidOutForAreThereWithTheirMetrics) {
    // The application font must be Tahoma at 8.25 points, and a picture box's drawing surface must
    // resolve Tahoma as well.
    const QFont control = QApplication::font();
    EXPECT_EQ(QFontInfo(control).family(), "Tahoma");
    EXPECT_EQ(control.pointSizeF(), 8.25);
    ui::PictureBox picture(&form);
    picture.setFontName("Tahoma");
    EXPECT_EQ(QFontInfo(picture.surface().Font()).family(), "Tahoma");

    ui::Label lbl(&form, "7 043.0");
    lbl.setFontName("Courier New");
    QFont fixed = lbl.widget()->font();
    // Courier New resolves to Liberation Mono. At a pixel size of 2048 the advance reads directly
    // in font units, so each glyph should advance 1229 to within 1.
    EXPECT_EQ(QFontInfo(fixed).family(), "Liberation Mono");
    // Every Courier New glyph advances 1229/2048 of the em.
    fixed.setPixelSize(2048);
    EXPECT_NEAR(QFontMetricsF(fixed).horizontalAdvance("W"), 1229, 1);
    EXPECT_NEAR(QFontMetricsF(fixed).horizontalAdvance("i"), 1229, 1);
}

} // namespace

// The picture box is the picture core code draws on: placement, visibility and stacking are the
// control's, and a hidden box is drawn at its new size at once.
TEST(PictureBox, ServesAsThePictureOfCoreCode) {
    // The container is 200 by 100 pixels. Move(150, 300, 1500, 600) places the box at 10, 20 and
    // sizes it 100 by 40 pixels; the container's scale height is 100 × 15 = 1500 twips.
    QWidget container;
    container.resize(200, 100);
    ui::PictureBox first(&container), second(&container);
    ui::Picture& pic = first;
    pic.Move(150, 300, 1500, 600);
    EXPECT_EQ(pic.Left(), 150);
    EXPECT_EQ(pic.Height(), 600);
    EXPECT_EQ(pic.PixelWidth(), 100);
    EXPECT_EQ(pic.PixelHeight(), 40);
    EXPECT_EQ(pic.ContainerScaleHeight(), 1500);
    pic.setHeight(900);
    // The container is never shown, yet setHeight(900) resizes the surface at once to 60 pixels.
    EXPECT_EQ(first.surface().image().height(), 60);
    EXPECT_THROW(pic.Move(0, 0, -15, 15), runtime::RuntimeError);
    pic.setFontName("Tahoma");
    pic.setFontSize(7);
    EXPECT_EQ(pic.FontName(), "Tahoma");
    EXPECT_EQ(pic.FontSize(), 7);
    pic.setVisible(false);
    EXPECT_FALSE(pic.Visible());
    pic.setBackColor(0x0000FF);
    pic.Cls();
    // BackColor is BGR, so 0x0000FF paints red, 0xFF0000 once the alpha is masked off; Cls fills
    // the surface even while the box is hidden.
    EXPECT_EQ(first.surface().image().pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    // ZOrder with no argument brings the box's widget to the front, making it the container's last
    // child.
    pic.ZOrder();
    EXPECT_EQ(container.children().last(), first.widget());
    second.ZOrder();
    EXPECT_EQ(container.children().last(), second.widget());
}

// A picture can be seen while its window is shown and not minimised and no container's edge cuts all of
// it off, as a window layout that ends above the display does; both pages of a box answer for the box.
TEST(PictureBox, TellsWhetherAnyOfItCanBeSeen) {
    // The panel covers window rows 150 to 269 and the picture sits 20 to 99 rows into it, so the
    // picture's top is window row 170: a 171-pixel-high window takes in that row, a 169-pixel one
    // stops short of it.
    QWidget window;
    window.resize(300, 100);
    QWidget panel(&window); // the display's panel, below a short layout's end
    panel.setGeometry(10, 150, 280, 120);
    ui::PictureBox picture(&panel), page(&panel);
    // Once added as a page, page answers OnScreen just as picture does.
    picture.addPage(page);
    picture.Move(15 * 10, 15 * 20, 15 * 200, 15 * 80);
    EXPECT_FALSE(picture.OnScreen()) << "not shown yet";
    window.show();
    EXPECT_FALSE(picture.OnScreen()) << "the window ends above its panel";
    EXPECT_FALSE(page.OnScreen());
    const struct {
        int windowHeight;
        bool seen;
    } heights[] = {{169, false}, {171, true}, {400, true}, {100, false}};
    for (const auto& h : heights) {
        window.resize(300, h.windowHeight);
        EXPECT_EQ(picture.OnScreen(), h.seen) << h.windowHeight;
        EXPECT_EQ(page.OnScreen(), h.seen) << h.windowHeight;
    }
    window.resize(300, 400);
    picture.setVisible(false);
    page.setVisible(false);
    EXPECT_FALSE(picture.OnScreen()) << "neither page shown";
    page.setVisible(true);
    EXPECT_TRUE(picture.OnScreen());
    // At x 400 the panel starts past the 300-pixel window's right edge.
    panel.move(400, 150); // beside the window's right edge
    EXPECT_FALSE(picture.OnScreen());
    panel.move(10, 150);
    window.showMinimized();
    // The check runs only where the platform really minimised the window.
    if (window.isMinimized()) {
        EXPECT_FALSE(picture.OnScreen());
    }
}

namespace {

// Counts the shows and hides a widget goes through.
struct ShowHideCounter final : QObject {
    // Show and Hide both count; the filter lets every event through.
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) ++count;
        return false;
    }
};

} // namespace

// Two pictures flipped in one place every frame: one widget paints the page made visible last and hands
// it the mouse, so a flip shows and hides no widget; the widget hides only when neither page is visible,
// and either page may go first.
TEST(PictureBox, ShowsASecondPageInItsPlaceWithoutShowingOrHidingAWidget) {
    QWidget container;
    container.resize(200, 100);
    auto first = std::make_unique<ui::PictureBox>(&container);
    auto second = std::make_unique<ui::PictureBox>(&container);
    // second becomes a page of first; adding first to second the other way is refused.
    first->addPage(*second);
    EXPECT_THROW(second->addPage(*first), runtime::RuntimeError);
    std::vector<std::string> heard;
    for (const auto& [page, name] : {std::pair{first.get(), "first"}, std::pair{second.get(), "second"}}) {
        page->Move(0, 0, 1500, 750);
        // Each page is 1500 by 750 twips, 100 by 50 pixels, scaled to 100 by 50 units, so
        // MouseMove reports pixel coordinates as they are.
        page->Scale(0, 0, 100, 50);
        // BGR colours: first is red and second green.
        page->setBackColor(page == first.get() ? 0x0000FF : 0x00FF00);
        page->Cls();
        page->MouseMove = [&heard, name = std::string(name)](int16_t, int16_t, float x, float y) {
            heard.push_back(name + " " + std::to_string(static_cast<int>(x)) + "," +
                            std::to_string(static_cast<int>(y)));
        };
    }
    container.show();
    ShowHideCounter counter;
    first->widget()->installEventFilter(&counter);
    // Sampled at the middle of first's widget, the one widget that paints whichever page was made
    // visible last.
    const auto shownColour = [&] { return first->widget()->grab().toImage().pixel(50, 25) & 0xFFFFFF; };

    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        // Even frames draw first and odd frames second; the drawn page is shown before the other
        // is hidden, and a mouse move over first's widget must reach the drawn page's handler at
        // the moved-to point.
        ui::PictureBox& drawn = frame % 2 ? *second : *first;
        ui::PictureBox& other = frame % 2 ? *first : *second;
        drawn.setVisible(true);
        other.setVisible(false);
        EXPECT_TRUE(drawn.Visible());
        EXPECT_FALSE(other.Visible());
        EXPECT_EQ(shownColour(), frame % 2 ? 0x00FF00u : 0xFF0000u);
        QTest::mouseMove(first->widget(), QPoint(50 + 10 * frame, 25));
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(),
                  std::string(frame % 2 ? "second " : "first ") + std::to_string(50 + 10 * frame) + ",25");
    }
    // Through all the flips first's widget was never shown or hidden, and second's own widget was
    // never shown.
    EXPECT_EQ(counter.count, 0);
    EXPECT_TRUE(first->widget()->isVisible());
    EXPECT_FALSE(second->widget()->isVisible());

    // With both pages hidden, in this order, the shared widget hides; showing second alone brings
    // it back painting green.
    second->setVisible(false);
    first->setVisible(false);
    EXPECT_FALSE(first->widget()->isVisible());
    second->setVisible(true);
    EXPECT_TRUE(first->widget()->isVisible());
    EXPECT_EQ(shownColour(), 0x00FF00u);

    // The shown page goes: the first shows itself and hears its mouse again.
    second.reset();
    first->setVisible(true);
    EXPECT_EQ(shownColour(), 0xFF0000u);
    // With second destroyed, the mouse over first's widget reaches first's own handler.
    QTest::mouseMove(first->widget(), QPoint(10, 10));
    EXPECT_EQ(heard.back(), "first 10,10");
}
