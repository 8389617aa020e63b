// ServiceStarter: starts the local packaging service (corvane-service) when
// a build finds none running.  The service program is looked up beside
// sealpack, in the build tree's tools/packservice folder, then on PATH.
#pragma once

#include <string>

// True when the service was started (it has registered on the channels);
// otherwise false with the reason in |error|.
bool startPackagingService(std::string* started, std::string* error);
