// The settings record behind a CSealEngine, for the engine's own layers,
// its tests and fuzz targets; hosts set and read settings through
// CSealEngine only.
#pragma once

#include "engine/package/CSealEngine.h"
#include "engine/package/PackagerSettings.h"

inline const PackagerSettings& engineSettings(const CSealEngine& engine) {
  return *engine.settings_;
}
