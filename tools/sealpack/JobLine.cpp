// JobLine: the words of a job line (see the header).
#include "JobLine.h"

#include <cctype>

#include "CSealEngine.h"
#include "URLStringException.h"

namespace job_line {
namespace {

// '\n' is absent because lines arrive without it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool isBlank(const std::string& line) {
  for (char c : line) {
    if (isSpace(c)) continue;
    // The first non-blank character decides: '#' makes the line a comment. An empty or all-blank
    // line is blank too.
    return c == '#';
  }
  return true;
}

bool split(const std::string& line, std::vector<std::string>* words, std::string* error) {
  words->clear();
  std::string word;
  bool inWord = false;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (isSpace(c)) {
      if (inWord) words->push_back(word);
      word.clear();
      inWord = false;
      ++i;
    } else if (c == '#' && !inWord) {
      break;  // a comment to the end of the line
    } else if (c == '\'') {
      const size_t close = line.find('\'', i + 1);
      if (close == std::string::npos) {
        *error = "a ' quote is not closed";
        return false;
      }
      // Quoted parts join the word around them: a'b c'd gives "ab cd", and '' alone gives an empty
      // word.
      word.append(line, i + 1, close - i - 1);
      inWord = true;
      i = close + 1;
    } else if (c == '"') {
      inWord = true;
      ++i;
      while (true) {
        if (i >= line.size()) {
          *error = "a \" quote is not closed";
          return false;
        }
        const char d = line[i];
        if (d == '"') {
          ++i;
          break;
        }
        if (d == '\\' && i + 1 < line.size() &&
            (line[i + 1] == '"' || line[i + 1] == '\\' || line[i + 1] == '$' || line[i + 1] == '`')) {
          word += line[i + 1];
          i += 2;
        } else {
          word += d;
          ++i;
        }
      }
    } else if (c == '\\') {
      if (i + 1 >= line.size()) {
        *error = "the line ends in a backslash";
        return false;
      }
      word += line[i + 1];
      inWord = true;
      i += 2;
    } else {
      word += c;
      inWord = true;
      ++i;
    }
  }
  if (inWord) words->push_back(word);
  return true;
}

bool isOptionString(const std::string& word) {
  size_t letters = 0;
  while (letters < word.size() && std::isalpha(static_cast<unsigned char>(word[letters]))) ++letters;
  if (letters == 0 || letters >= word.size() || word[letters] != '=') return false;
  // "notes=v2.txt" is a file: only the engine's own keywords make an option
  // string.
  try {
    // The keyword is tried with the value "1" and the engine's notes are read. A note beginning
    // "unknown keyword" makes the word a file name; a URLStringException still leaves it an option
    // string.
    for (const std::string& note : CSealEngine::optionStringNotes((word.substr(0, letters) + "=1").c_str())) {
      if (note.rfind("unknown keyword", 0) == 0) return false;
    }
  } catch (const URLStringException&) {
  }
  return true;
}

bool arguments(const std::string& line, std::vector<std::string>* args, std::string* error) {
  if (!split(line, args, error)) return false;
  // Only a line of one word can be an option string.
  if (args->size() == 1 && isOptionString(args->front())) args->insert(args->begin(), "--options");
  return true;
}

}  // namespace job_line
