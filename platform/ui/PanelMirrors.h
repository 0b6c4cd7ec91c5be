// The widgets that show the panels' Qt-free controls: each widget follows its core control, aspect by
// aspect, and hands the user's change back to it. A change that comes back from the widget finds the
// core control at that value already, so the handler runs once. Each binding returns what undoes it,
// for a widget that goes before its control.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PanelControls.h"
#include "platform/ui/PictureBox.h"

namespace ui {

using Unbind = std::function<void()>;

Unbind mirror(PanelCheckBox& model, CheckBox& widget);
Unbind mirror(PanelOptionGroup& model, ControlArray<OptionButton>& widgets);
Unbind mirror(PanelSlider& model, Slider& widget);
// A push button's look and face; its click runs the model's.
Unbind mirror(PanelCommandButton& model, CommandButton& widget);
// A text box's text and look; the user's typing goes to the model.
Unbind mirror(PanelTextBox& model, TextBox& widget);
// A label's or a frame's look and caption, a picture's look.
Unbind mirror(PanelControl& model, Label& widget);
Unbind mirror(PanelControl& model, Frame& widget);
Unbind mirror(PanelControl& model, PictureBox& widget);
// A list's entries, selection and look, on a list box or drop-down list.
Unbind mirror(PanelList& model, ListControl& widget);
// Whether a knob's label is shown and enabled; its caption and colours are the knob table's.
Unbind mirrorShown(PanelControl& model, Label& widget);

// The parts every binding is made of, for the widgets of other layers (the dial).
namespace mirrors {

using Caption = std::function<void(const std::string&)>;

// The aspects every control shares; caption is how this kind of widget shows a caption.
void applyLook(const PanelControl& model, Control& widget, Aspect aspect, const Caption& caption);

inline constexpr Aspect kLook[] = {Aspect::ForeColor, Aspect::Visible, Aspect::Enabled, Aspect::ToolTip,
                                   Aspect::Caption};

// A control with a value. `own` shows the value and the aspects of its kind (the first of them before the
// look) and says whether it took the aspect; the rest is the look. The widget's event hands the user's value
// back; then the widget shows the model's value.
template <class Model, class Widget, class Own>
Unbind bindValued(Model& model, Widget& widget, Handler Widget::*event, std::initializer_list<Aspect> first,
                  Own own, const Caption& caption, Handler handBack) {
    model.Mirror = [&model, &widget, own, caption](Aspect a) {
        if (!own(a)) applyLook(model, widget, a, caption);
    };
    for (const Aspect a : first)
        model.Mirror(a);
    for (const Aspect a : kLook)
        model.Mirror(a);
    widget.*event = std::move(handBack);
    model.Mirror(Aspect::Value);
    return [&model, &widget, event] {
        model.Mirror = {};
        widget.*event = {};
    };
}

} // namespace mirrors

} // namespace ui
