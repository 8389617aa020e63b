// InputNames: the checks sealpack makes on the names of the files a job
// secures before the engine sees them.  The engine takes these names as
// they come: a ";" splits one name into two, a "\" is its folder
// separator, a line break cannot be stored, and names with ".." parts, an
// absolute name under a base folder or two files of one name give a
// package that cannot be extracted.  Each refusal names the reason and the
// way out.
#pragma once

#include <string>
#include <vector>

struct JobOptions;

// The names an input list holds, as the engine reads them: one a line,
// blanks and tabs trimmed at both ends, blank lines skipped.  False when
// the list cannot be read (the engine then reports it).
bool readInputListNames(const std::string& listPath, std::vector<std::string>* names);

// Checks the inputs of |job| (FILE..., -i and the names of --input-list).
// False with the message in |error| for the first refused name.
bool checkInputNames(const JobOptions& job, std::string* error);
