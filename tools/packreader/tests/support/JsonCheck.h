// JsonCheck: a strict syntax check of one JSON document, for tests of the
// JSON output (no values are built).
#pragma once

#include <string>

// True when |text| is exactly one JSON value with optional white space
// around it; otherwise false with the byte offset of the fault in |where|.
bool isValidJson(const std::string& text, size_t* where = nullptr);
