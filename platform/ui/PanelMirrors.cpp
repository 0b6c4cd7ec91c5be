// The widgets that show the panels' Qt-free controls.
#include "platform/ui/PanelMirrors.h"

#include <algorithm>
#include <functional>

namespace ui {

namespace mirrors {

// Sets one shared aspect on the widget from the model. Value, Range, Items and BackColor reach the
// default and do nothing, so the binding's own handler must take them. Caption is applied only
// when a caption function is given.
void applyLook(const PanelControl& model, Control& widget, Aspect aspect, const Caption& caption) {
    switch (aspect) {
    case Aspect::ForeColor:
        widget.setForeColor(model.ForeColor());
        break;
    case Aspect::Visible:
        widget.setVisible(model.Visible());
        break;
    case Aspect::Enabled:
        widget.setEnabled(model.Enabled());
        break;
    case Aspect::ToolTip:
        widget.setToolTipText(model.ToolTipText());
        break;
    case Aspect::Caption:
        if (caption) caption(model.Caption());
        break;
    case Aspect::Focus:
        // A control not on show cannot take the focus; the pointer over it is all the same.
        runtime::resumeNext([&] { widget.SetFocus(); });
        break;
    default:
        break;
    }
}

} // namespace mirrors

namespace {

using mirrors::applyLook;
using mirrors::bindValued;
using mirrors::Caption;
using mirrors::kLook;

// A control that shows its look alone.
Unbind bindLook(PanelControl& model, Control& widget, const Caption& caption) {
    // The handler holds references to both model and widget, so both must outlive the binding
    // unless the returned Unbind is called first. The caption function is copied in.
    model.Mirror = [&model, &widget, caption](Aspect a) { applyLook(model, widget, a, caption); };
    // Each look aspect is applied once, so the new widget starts out matching the model.
    for (const Aspect a : kLook)
        model.Mirror(a);
    // Only the model's handler is cleared: a look-only binding sets no widget event.
    return [&model] { model.Mirror = {}; };
}

} // namespace

Unbind mirror(PanelCheckBox& model, CheckBox& widget) {
    // Only Value is taken here. Caption and every other shared aspect go on to applyLook.
    const auto own = [&model, &widget](Aspect a) {
        if (a != Aspect::Value) return false;
        widget.setValue(model.Value());
        return true;
    };
    return bindValued(
        model, widget, &CheckBox::Click, {}, own, [&widget](const std::string& c) { widget.setCaption(c); },
        [&model, &widget] { model.setValue(widget.Value()); });
}

Unbind mirror(PanelOptionGroup& model, ControlArray<OptionButton>& widgets) {
    // The widgets are indexed like the options, so the array must hold at least Count() buttons.
    for (int16_t i = 0; i < model.Count(); ++i) {
        OptionButton& widget = widgets[i];
        // Each option binds only its look. Its checked state comes through MirrorSelection below.
        bindLook(model[i], widget, [&widget](const std::string& c) { widget.setCaption(c); });
    }
    // A new selection only sets the chosen button. The previous one is cleared only when nothing
    // is selected now: (2, 3) sets button 3, and (2, -1) clears button 2.
    model.MirrorSelection = [&widgets](int16_t previous, int16_t now) {
        if (now >= 0)
            widgets[now].setValue(true);
        else if (previous >= 0)
            widgets[previous].setValue(false);
    };
    // A click on button i selects option i in the model, which calls MirrorSelection back.
    widgets.Click = [&model](int16_t i) { model.setValue(i, true); };
    // A negative selection leaves every button as it is.
    if (model.Selected() >= 0) widgets[model.Selected()].setValue(true);
    return [&model, &widgets] {
        for (int16_t i = 0; i < model.Count(); ++i)
            model[i].Mirror = {};
        model.MirrorSelection = {};
        widgets.Click = {};
    };
}

Unbind mirror(PanelSlider& model, Slider& widget) {
    const auto own = [&model, &widget](Aspect a) {
        if (a == Aspect::Range) {
            // The model holds its position within the new range already; the widget's own holding
            // hands the same position back.
            widget.setMin(std::min(model.Min(), widget.Max()));
            widget.setMax(model.Max());
            widget.setMin(model.Min());
            widget.setSmallChange(model.SmallChange());
            widget.setLargeChange(model.LargeChange());
            widget.setTickFrequency(model.TickFrequency());
        } else if (a == Aspect::Value) {
            widget.setValue(model.Value());
        } else {
            return false;
        }
        return true;
    };
    // Range goes before the look and the value, so the value is set within the new bounds.
    return bindValued(model, widget, &Slider::Change, {Aspect::Range}, own, {},
                      [&model, &widget] { model.setValue(widget.Value()); });
}

Unbind mirror(PanelCommandButton& model, CommandButton& widget) {
    const auto own = [&model, &widget](Aspect a) {
        // Value is taken without doing anything, because a button has no value. Binding's final
        // Mirror(Value) then never reaches applyLook.
        if (a == Aspect::BackColor)
            widget.setBackColor(model.BackColor());
        else if (a != Aspect::Value)
            return false;
        return true;
    };
    return bindValued(
        model, widget, &CommandButton::Click, {Aspect::BackColor}, own,
        [&widget](const std::string& c) { widget.setCaption(c); },
        [&model] {
            // A click does nothing when the model has no Click handler.
            if (model.Click) model.Click();
        });
}

Unbind mirror(PanelTextBox& model, TextBox& widget) {
    const auto own = [&model, &widget](Aspect a) {
        if (a != Aspect::Value) return false;
        widget.setText(model.Text());
        return true;
    };
    return bindValued(model, widget, &TextBox::Change, {}, own, {},
                      [&model, &widget] { model.setText(widget.Text()); });
}

Unbind mirror(PanelControl& model, Label& widget) {
    return bindLook(model, widget, [&widget](const std::string& c) { widget.setCaption(c); });
}

Unbind mirror(PanelControl& model, Frame& widget) {
    return bindLook(model, widget, [&widget](const std::string& c) { widget.setCaption(c); });
}

Unbind mirror(PanelControl& model, PictureBox& widget) {
    // With no caption function, the Caption aspect changes nothing on a picture.
    return bindLook(model, widget, {});
}

Unbind mirror(PanelList& model, ListControl& widget) {
    const auto own = [&model, &widget](Aspect a) {
        if (a == Aspect::Items) {
            // Only the entries past those the widget already shows alike are shown again, so a list filled
            // an entry at a time is not built again at each.
            int32_t kept = 0;
            // This counts the leading entries that already match. Widget [a, b, c] against model
            // [a, b, x, y] gives kept 2: c is removed, then x and y are added.
            while (kept < model.ListCount() && kept < widget.ListCount() &&
                   widget.List(kept) == model.List(kept))
                ++kept;
            // Entries are removed from the end, so each index stays valid while the list shrinks.
            while (widget.ListCount() > kept)
                widget.RemoveItem(widget.ListCount() - 1);
            for (int32_t i = kept; i < model.ListCount(); ++i)
                widget.AddItem(model.List(i));
            // The widget's own Click hands the index back, where the model finds it already.
            widget.setListIndex(model.ListIndex());
        } else if (a == Aspect::Value) {
            widget.setListIndex(model.ListIndex());
        } else {
            return false;
        }
        return true;
    };
    // Items goes first so the entries exist before the index is set.
    return bindValued(model, widget, &ListControl::Click, {Aspect::Items}, own, {},
                      [&model, &widget] { model.setListIndex(widget.ListIndex()); });
}

Unbind mirrorShown(PanelControl& model, Label& widget) {
    // Only Visible and Enabled are applied; every other aspect is ignored. There is no widget
    // event, so the Unbind clears only the model's handler.
    model.Mirror = [&model, &widget](Aspect a) {
        if (a == Aspect::Visible || a == Aspect::Enabled) applyLook(model, widget, a, {});
    };
    model.Mirror(Aspect::Visible);
    model.Mirror(Aspect::Enabled);
    return [&model] { model.Mirror = {}; };
}

} // namespace ui
