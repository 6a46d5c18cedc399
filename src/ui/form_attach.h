// How a form made after the front end started gets its window: the front end installs an
// attacher, and a form shown without a view of its own is handed to it first.
#pragma once
#include <functional>

namespace ui {

class Form;

// Null (the default, and headless) attaches nothing.
void SetFormAttacher(std::function<void(Form&)> attach);
// Hands a form without a view to the attacher; Form::SetVisible calls it on showing.
void AttachFormView(Form& form);

}  // namespace ui
