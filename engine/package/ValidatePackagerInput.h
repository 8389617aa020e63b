// ValidatePackagerInput: the checks every build runs on its working copy.
//
// check() throws ValidatePackagerInputException with the first failing
// check's message.  With |apply| set it also fills in what validation
// resolves (defaults, forced flags, the program directory).
#pragma once

struct PackagerSettings;

class ValidatePackagerInput {
 public:
  void check(PackagerSettings* settings, bool apply);
};
