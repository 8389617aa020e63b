// What a component library registers for each of its classes (ClassEntry),
// and the class factory that DllGetClassObject hands out for it.
//
// A factory creates objects of its class, alone or aggregated into an
// outer object (when the class allows it), and can lock its library in
// memory (lockServer) so that it stays loaded with no object alive. A
// factory itself also keeps its library loaded while it is referenced.
#pragma once

#include "platform/automation/Export.h"
#include "platform/automation/Guid.h"
#include "platform/automation/ModuleState.h"
#include "platform/automation/Object.h"

namespace automation {

// How the registry describes a class's threading ("ThreadingModel").
enum class ThreadingModel { Main, Apartment, Free, Both, Neutral };

// One class of a component, as the component writes it (designated
// initializers read best):
//   {.progId = "sealCOM.Packager", .versionedProgId = "sealCOM.Packager.1",
//    .clsid = "{CF509497-C116-430B-B9B5-EFFC67F84469}", .description = "Packager Class",
//    .aggregatable = true}
struct ClassDescription {
  const char* progId = "";           // version-independent ProgID
  const char* versionedProgId = "";  // "" when the class has no versioned ProgID
  Guid clsid;
  const char* description = "";      // default value of the ProgID and CLSID keys
  ThreadingModel threading = ThreadingModel::Apartment;
  bool aggregatable = false;
  bool control = false;              // registers the "Control" key
  bool versionKey = true;            // registers the "Version" key (the type library's version)
};

struct ClassEntry {
  ClassDescription d;
  const TypeInfo& (*type)();  // the class's TypeInfo (its type library, interfaces)
  Ref<Object> (*create)();

  template <class T>
  static ClassEntry of(const ClassDescription& d) {
    return ClassEntry{d, [] () -> const TypeInfo& { return T::members().typeInfo(); },
                      []() -> Ref<Object> { return make<T>(); }};
  }
};

class AUTOMATION_API ClassFactory : public RefCounted {
 public:
  ClassFactory(const ClassEntry& entry, ModuleState* module);
  ~ClassFactory() override;

  const ClassEntry& entry() const { return entry_; }

  // Throws AutomationError (whatever the class's constructor raises).
  Ref<Object> createInstance();
  // An object whose reference count is |outer|'s; CLASS_E_NOAGGREGATION
  // (429) when the class does not allow it.
  Inner createAggregated(Object& outer);
  void lockServer(bool lock);

 private:
  ClassEntry entry_;
  ModuleState* module_;
};

}  // namespace automation
