/*
 * Creates objects of one registered class and keeps the library's shared module state in step:
 * each factory counts as one live object while it exists, and lockServer adds or removes locks, so
 * DllCanUnloadNow sees the library as busy.
 */
#include "platform/automation/ClassFactory.h"

#include "platform/automation/AutomationError.h"

namespace automation {

ClassFactory::ClassFactory(const ClassEntry& entry, ModuleState* module)
    : entry_(entry), module_(module) {
  if (module_) module_->objects.fetch_add(1);
}

ClassFactory::~ClassFactory() {
  if (module_) module_->objects.fetch_sub(1);
}

Ref<Object> ClassFactory::createInstance() {
  Ref<Object> object = entry_.create();
  // A null from the class's create function is reported as E_OUTOFMEMORY, with the ProgID as
  // detail.
  if (!object) throw AutomationError::fromHresult(E_OUTOFMEMORY, entry_.d.progId);
  return object;
}

Inner ClassFactory::createAggregated(Object& outer) {
  if (!entry_.d.aggregatable) {
    throw AutomationError::fromHresult(CLASS_E_NOAGGREGATION,
                                       std::string(entry_.d.progId) + " cannot be aggregated");
  }
  Object* inner = createInstance().detach();  // its own count stays 1, held by Inner
  // The inner object is tied to the outer's controlling object through outer_, so calls to the
  // inner go through that controller.
  inner->outer_ = outer.controllingObject();
  return Inner(inner);
}

void ClassFactory::lockServer(bool lock) {
  if (!module_) return;
  if (lock) module_->locks.fetch_add(1);
  else module_->locks.fetch_sub(1);
}

}  // namespace automation
