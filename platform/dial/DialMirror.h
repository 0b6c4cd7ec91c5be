// The dial as the widget of a panel's Qt-free dial: it follows the core dial's limits, value and look, and
// hands the user's turns back to it.
#pragma once

#include "platform/dial/Dial.h"
#include "platform/ui/PanelMirrors.h"

namespace dial {

ui::Unbind mirror(ui::PanelDial& model, Dial& widget);

} // namespace dial
