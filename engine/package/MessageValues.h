// Placeholders in the package-file name and the rules for the four message
// values (sender, recipients, body, subject) that validation normalises.
//
// The user lists hold "attribute=value" pairs; attributes are one of ruid,
// name, login, host, email and domain.  A normalised pair has a lower-case
// attribute, no blanks around either part and a single "=".  The rules
// rewrite the setting in place and answer false with a reason text when the
// value cannot be used; they never throw for bad input.
#pragma once

#include "engine/foundation/SString.h"

// The first ";"-item of an input-file list.
SString firstInputFile(const SString& inputFile);

// Replace the first "$INPUTFILEPATH" in |packageFile| by the folder of the
// first input file (empty when it has none), then the first "$INPUTFILE" by
// that file's name without extension.  A second occurrence stays as it is.
void replaceInputFilePath(SString& packageFile, const SString& inputFile);
void replaceInputFileName(SString& packageFile, const SString& inputFile);

// One "attribute=value" item: false for an item without "=", an empty
// attribute (item untouched) or an unknown attribute (item rewritten all the
// same).  |valueEmpty| tells whether the value part is empty.
bool checkValuePair(SString& item, bool* valueEmpty);

// "pair|pair|...": the pairs normalised, or the whole value emptied when no
// pair has a value.
bool checkFromUser(SString& fromUser, SString& reason);
// "user,user,..." where each user is "pair|pair|...": blank users skipped,
// users without any value dropped.
bool checkToUsers(SString& toUsers, SString& reason);

// Over-long texts are cut: a body above 4,096 bytes to 4,095, a subject
// above 256 bytes to 255.  Always pass.
bool checkBody(SString& body);
bool checkSubject(SString& subject);
