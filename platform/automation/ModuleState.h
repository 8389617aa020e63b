// The live objects and server locks of one component library, which decide
// whether the library may be unloaded (DllCanUnloadNow).
//
// Each component library defines its own corvane_module_state (the
// CORVANE_COMPONENT macro of Component.h does it, with hidden visibility, so
// that every library has its own); every TypedObject constructed in that
// library counts in it. In a program or library that is no component the
// weak reference is null and nothing is counted.
#pragma once

#include <atomic>

namespace automation {

struct ModuleState {
  std::atomic<long> objects{0};  // live objects and class factories
  std::atomic<long> locks{0};    // ClassFactory::lockServer(true) calls

  bool idle() const { return objects.load() == 0 && locks.load() == 0; }
};

}  // namespace automation

extern "C" __attribute__((weak, visibility("hidden"))) automation::ModuleState corvane_module_state;
