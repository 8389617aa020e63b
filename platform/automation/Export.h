// Marks the runtime's classes and functions as exported from
// libcorvane_automation.so. Component libraries are built with hidden
// symbols, so every runtime type they use must say so here, to keep one
// identity (type information, vtables) for each type across libraries.
#pragma once

#define AUTOMATION_API __attribute__((visibility("default")))
