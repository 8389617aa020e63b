// The configuration dump: the settings of a job as the lines that
// createHexaloomFile(true) writes to the engine log (one log call per line,
// at level INFO).
#pragma once

#include <functional>

struct PackagerSettings;

void forEachConfigurationLine(const PackagerSettings& settings,
                              const std::function<void(const char* line)>& emit);
