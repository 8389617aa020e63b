// The rules validation applies to three settings that callers type in: the
// open password, the recipient IDs and the package format version.  Each
// answers whether the text passes; none throws.
#pragma once

#include "engine/foundation/SString.h"

// 8 to 12 bytes, starting with a letter, with at least one digit, one
// printable symbol, one upper-case and one lower-case letter, and not made
// of one group repeated (periods 2 .. length/2 that divide the length).
bool isValidPassword(const SString& password);

// One recipient ID: the text form of a global identifier (either case).
bool isValidRecipientId(const SString& recipientId);

// Four "."-separated parts whose digits, written one after the other, give
// a number from 2600 (2.6.0.0) up to the engine's own version
// (engine_version::kNumber, 3244 for 3.2.4.4).
bool isValidVersion(const SString& version);
