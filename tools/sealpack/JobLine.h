// JobLine: one line of a batch's job file, read into the arguments of a
// pack job.
//
// A line holds either the arguments `sealpack pack` takes, split as a shell
// splits words (blanks separate them; '...' keeps everything literally;
// "..." keeps everything but \" \\ \$ and \` literally; a backslash outside
// quotes keeps the next character; a word beginning with # starts a
// comment), or one option string such as
// inputfile=/docs/a.pdf&packagefile=/out/a.qlx&enableprint=1 (a single word
// that begins with a keyword of the option string and "=").  Nothing is
// expanded: no variables, no ~, no wildcards.
#pragma once

#include <string>
#include <vector>

namespace job_line {

// Whether the line holds no job (blank, or only a comment).
bool isBlank(const std::string& line);

// The words of |line|; false with the reason in |error| for an unclosed
// quote or a backslash at the end.
bool split(const std::string& line, std::vector<std::string>* words, std::string* error);

// Whether |word| is an option string rather than a file name.
bool isOptionString(const std::string& word);

// The pack arguments of |line| (an option string becomes --options TEXT).
bool arguments(const std::string& line, std::vector<std::string>* args, std::string* error);

}  // namespace job_line
