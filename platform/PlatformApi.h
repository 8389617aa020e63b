// Marks what libcorvane_platform_shared.so exports: the process-wide
// services (debug output, UI services). The library is built with hidden
// symbols, and component libraries are too, so each exported type and
// function says so here, to keep one identity per type across libraries.
#pragma once

#define PLATFORM_API __attribute__((visibility("default")))
