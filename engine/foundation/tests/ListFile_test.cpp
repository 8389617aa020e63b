// Tests of ListFile: the line ends and limits every list reader shares.
#include "engine/foundation/ListFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/testsupport/ScratchDir.h"
#include "platform/LastError.h"

namespace {

using testsupport::ScratchDir;

// Collects what one pass over a list yields: the lines accepted and the final error text.
struct Read {
  std::vector<std::string> lines;
  std::string error;
};

Read readList(const ScratchDir& dir, const std::string& bytes, size_t limit) {
  const std::string path = dir.file("list.txt");
  // Binary mode makes the exact CR and LF bytes reach the file.
  std::ofstream(path, std::ios::binary) << bytes;
  ListFile list;
  Read read;
  EXPECT_TRUE(list.open(path.c_str()));
  std::string line;
  while (list.next(&line, limit)) read.lines.push_back(line);
  read.error = list.error();
  // Whenever failed() is true, error() must equal the platform's last-error text.
  if (list.failed()) {
    EXPECT_EQ(read.error, plat::lastErrorText());
  }
  return read;
}

TEST(ListFileTest, LineEndsBlankLinesAndLimit) {
  ScratchDir dir;
  const std::string path = dir.file("list.txt");
  // Both expected messages name the file by its full path.
  const std::string cr = "a line of " + path +
                         " holds a carriage return that does not end it (lines end in LF or CR LF)";
  const std::string tooLong = "a line of " + path + " is longer than 4 characters";
  // A final line without LF still counts. A CR before LF, or at the very end of the file, is
  // dropped. Blank lines and spaces are kept as lines. A limit of 4 allows exactly four
  // characters, not counting the CR LF.
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    std::string error;
  } cases[] = {
      {"a\r\nb\nc", {"a", "b", "c"}, ""},
      {"a\r\n\r\n\n  \nb\r", {"a", "", "", "  ", "b"}, ""},
      // A lone CR would give one name to validation and another to the cooker.
      {"ab\rcd\n", {}, cr},
      {"abcd\nabcde\n", {"abcd"}, tooLong},
      {"abcd\r\n", {"abcd"}, ""},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    const Read read = readList(dir, c.bytes, 4);
    EXPECT_EQ(read.lines, c.lines) << c.bytes;
    EXPECT_EQ(read.error, c.error) << c.bytes;
  }
}

TEST(ListFileTest, MissingFileSaysSo) {
  ScratchDir dir;
  ListFile list;
  EXPECT_FALSE(list.open(dir.file("none.txt").c_str()));
  // rfind at position 0 checks that the message starts with this prefix; the system's reason
  // follows it.
  EXPECT_EQ(list.error().rfind("can't open file " + dir.file("none.txt") + ": ", 0), 0u);
  std::string line;
  // After a failed open, next returns false at once.
  EXPECT_FALSE(list.next(&line, 10));
}

}  // namespace
