// The dial's binding to its core dial.
#include "platform/dial/DialMirror.h"

namespace dial {

ui::Unbind mirror(ui::PanelDial& model, Dial& widget) {
    using ui::Aspect;
    // Copies one aspect of the model onto the widget: Range sets both limits, Value sets the
    // value, and any other aspect returns false as not handled here.
    const auto own = [&model, &widget](Aspect a) {
        if (a == Aspect::Range) {
            widget.setLowerLimit(model.LowerLimit());
            widget.setUpperLimit(model.UpperLimit());
        } else if (a == Aspect::Value) {
            widget.setValue(model.Value());
        } else {
            return false;
        }
        return true;
    };
    // The last lambda writes the widget's value back into the model; both lambdas hold model and
    // widget by reference, so both must outlive any call of them.
    return ui::mirrors::bindValued(model, widget, &Dial::Changing, {Aspect::Range}, own, {},
                                   [&model, &widget] { model.setValue(widget.Value()); });
}

} // namespace dial
