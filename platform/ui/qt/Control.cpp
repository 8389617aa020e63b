// The control facet's out-of-line parts (the key function keeps Control's
// type information in this library, one identity for every component).
#include "platform/ui/qt/Control.h"

namespace plat::ui {

Control::~Control() = default;

Control* controlOf(automation::Object* object) {
  if (!object) return nullptr;
  if (auto* control = dynamic_cast<Control*>(object)) return control;
  return dynamic_cast<Control*>(object->controllingObject());
}

ControlWidgetHolder::~ControlWidgetHolder() { delete widget_.data(); }

}  // namespace plat::ui
