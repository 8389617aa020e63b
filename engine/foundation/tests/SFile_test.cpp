// Tests of SFile: opening flags, binary values, lines and attributes.
#include "engine/foundation/SFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testsupport/ScratchDir.h"

namespace {

using testsupport::ScratchDir;
using testsupport::readFile;
using testsupport::fileExists;

// Each test gets its own scratch directory for the files it writes.
class SFileTest : public ::testing::Test {
 protected:
  ScratchDir dir;
};

std::string readAll(SFile& f) {
  std::string out;
  // A 7-byte buffer means longer contents take several Read calls. The loop stops when Read
  // returns 0 or less.
  char buffer[7];
  int n;
  while ((n = f.Read(buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  return out;
}

TEST_F(SFileTest, OpenFlagsDecideAccessAndTruncation) {
  struct Case {
    int flags;
    uint32_t access, disposition;
    const char* contentAfterClose;
  } cases[] = {
      {SFile::kWrite, SFile::kGenericWrite, SFile::kOpenAlways, "hello"},
      {SFile::kCreate, SFile::kGenericWrite, SFile::kCreateAlways, ""},
      {SFile::kRead, SFile::kGenericRead, SFile::kOpenAlways, "hello"},
      {SFile::kRead | 0x10 | 0x20, SFile::kGenericRead, SFile::kOpenAlways, "hello"},
      {SFile::kWrite | 0x20, SFile::kGenericWrite, SFile::kOpenAlways, "hello"},
      {SFile::kRead | SFile::kWrite, SFile::kGenericRead | SFile::kGenericWrite, SFile::kOpenAlways, "hello"},
  };
  // Each case rewrites "hello" and opens with its flags. It checks the Windows-style access and
  // disposition derived from them, then whether closing left the content. kCreate alone means
  // write access with create-always, which empties the file. Other bits set beside kRead or kWrite
  // leave the outcome unchanged.
  for (const Case& c : cases) {
    const std::string path = dir.write("f.txt", "hello");
    SFile f;
    f.Open(path.c_str(), c.flags);
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.GetDesiredAccess(), c.access) << c.flags;
    EXPECT_EQ(f.GetCreationDisposition(), c.disposition) << c.flags;
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(readFile(path), c.contentAfterClose) << c.flags;
  }
}

TEST_F(SFileTest, ReadOnlyOpenReadsButCannotWrite) {
  const std::string path = dir.write("f.txt", "hello");
  SFile f;
  f.Open(path.c_str(), SFile::kRead);
  // Writing through a read-only open does not throw. It returns 0 and leaves a nonzero last error,
  // and the read that follows still starts at byte 0.
  EXPECT_EQ(f.Write("x", 1), 0);
  EXPECT_NE(f.GetLastError(), 0);
  EXPECT_EQ(readAll(f), "hello");
  EXPECT_TRUE(f.IsEnd());
  EXPECT_EQ(readFile(path), "hello");
}

TEST_F(SFileTest, WriteOpenCreatesButReadOpenNeedsAnExistingFile) {
  const std::string created = dir.file("new.txt");
  SFile f;
  // kWrite creates a missing file, and WriteString returns the number of bytes written.
  f.Open(created.c_str(), SFile::kWrite);
  EXPECT_EQ(f.WriteString(SString("abc")), 3);
  f.Close();
  EXPECT_EQ(readFile(created), "abc");

  // kRead on a missing file throws with the path in the message. It creates nothing and leaves the
  // SFile closed.
  const std::string missing = dir.file("missing.txt");
  try {
    f.Open(missing.c_str(), SFile::kRead);
    FAIL();
  } catch (const SFileException& e) {
    EXPECT_EQ(std::string(e.getMessage()), "SFile::Open - open failed on " + missing);
  }
  EXPECT_FALSE(fileExists(missing));
  EXPECT_FALSE(f.IsOpen());
}

// A null name and an empty name give the same message.
TEST_F(SFileTest, OpenRefusesMissingNamesAndDirectories) {
  SFile f;
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    try {
      f.Open(name, SFile::kRead);
      FAIL();
    } catch (const SFileException& e) {
      EXPECT_STREQ(e.getMessage(), "SFile::Open failed - no filename provided");
    }
  }
  // A directory is refused for reading and for writing.
  EXPECT_THROW(f.Open(dir.path().c_str(), SFile::kRead), SFileException);
  EXPECT_THROW(f.Open(dir.path().c_str(), SFile::kWrite), SFileException);
}

TEST_F(SFileTest, OpeningAFifoOrDeviceNeverWaits) {
  // A file that is only read must be a regular file: a FIFO without a writer
  // would make open() wait, /dev/zero would never end.
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  SFile f;
  struct Case {
    std::string name;
    std::string message;
  } cases[] = {
      {fifo, "SFile::Open - open failed on " + fifo + " (a FIFO, not a regular file)"},
      {"/dev/zero", "SFile::Open - open failed on /dev/zero (a character device, not a regular file)"},
  };
  // The message names the kind of file found, so the refusal comes from checking the file type.
  for (const Case& c : cases) {
    try {
      f.Open(c.name.c_str(), SFile::kRead);
      FAIL() << c.name;
    } catch (const SFileException& e) {
      EXPECT_EQ(e.getMessage(), c.message);
    }
  }
  // Written only, a FIFO without a reader is refused at once.
  EXPECT_THROW(f.Open(fifo.c_str(), SFile::kWrite), SFileException);
  // Writing a device is allowed, and the one byte is reported written.
  f.Open("/dev/null", SFile::kWrite);  // a device may still be written
  EXPECT_EQ(f.Write("x", 1), 1);
}

TEST_F(SFileTest, QuotedNameOpensTheUnquotedFile) {
  const std::string path = dir.write("q.txt", "quoted");
  SFile f;
  f.Open(("\"" + path + "\"").c_str(), SFile::kRead);
  EXPECT_EQ(readAll(f), "quoted");
  // The surrounding quotes are removed before opening, and GetFileName returns the path without
  // them.
  EXPECT_STREQ(f.GetFileName().GetData(), path.c_str());
}

TEST_F(SFileTest, WindowsFormPathIsMappedThroughTheDriveRoot) {
  dir.write("w.txt", "drive");
  setenv("CORVANE_DRIVE_Q", dir.path().c_str(), 1);
  SFile f;
  // The drive letter q is resolved through its environment variable to the scratch directory.
  f.Open("q:\\w.txt", SFile::kRead);
  EXPECT_EQ(readAll(f), "drive");
  // PathHas resolves upper-case Q to the same root, so drive letters are matched without regard to
  // case.
  EXPECT_TRUE(SFile::PathHas("Q:\\w.txt", SFile::kAttrExists));
  unsetenv("CORVANE_DRIVE_Q");
}

TEST_F(SFileTest, OperationsOnAClosedFileThrowWithCodeOne) {
  SFile f;
  SString line;
  char b;
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"SFile::Seek failed - file not open", [&] { f.Seek(0, 0); }},
      {"SFile::Seek failed - file not open", [&] { f.SeekFromStart(0); }},
      {"SFile::Seek failed - file not open", [&] { f.SeekFromEnd(0); }},
      {"SFile::GetLength failed - file not open", [&] { f.GetLength(); }},
      {"SFile::Read failed - file not open", [&] { f.Read(&b, 1); }},
      {"SFile::Write failed - file not open", [&] { f.Write(&b, 1); }},
      {"SFile::Write failed - file not open", [&] { f.WriteString(SString("x")); }},
      {"SFile::ReadByte failed - file not open", [&] { f.ReadByte(); }},
      {"SFile::WriteByte failed - file not open", [&] { f.WriteByte(1); }},
      {"SFile::ReadWord failed - file not open", [&] { f.ReadWord(); }},
      {"SFile::WriteWord failed - file not open", [&] { f.WriteWord(1); }},
      {"SFile::ReadWord failed - file not open", [&] { f.ReadDWord(); }},
      {"SFile::WriteDWord failed - file not open", [&] { f.WriteDWord(1); }},
      {"SFile::ReadLine failed - file not open", [&] { f.ReadLine(line, nullptr, -1); }},
      {"SFile::FindStringInFile failed - file not open", [&] { f.FindStringInFile("x", line); }},
  };
  // Every call on a never-opened SFile throws. The thrown message, last error code 1 and last
  // error message are all set together, so either way of reporting shows the same failure.
  for (const auto& [message, call] : cases) {
    try {
      call();
      ADD_FAILURE() << message;
    } catch (const SFileException& e) {
      EXPECT_STREQ(e.getMessage(), message);
      EXPECT_EQ(f.GetLastError(), 1);
      EXPECT_STREQ(f.GetLastErrorMessage().GetData(), message);
    }
  }
}

TEST_F(SFileTest, WordsAndDoubleWordsAreLittleEndian) {
  const std::string path = dir.file("bin");
  SFile f;
  f.Open(path.c_str(), SFile::kCreate);
  EXPECT_EQ(f.WriteByte(0x7F), 1);
  EXPECT_EQ(f.WriteWord(0x1234), 2);
  EXPECT_EQ(f.WriteDWord(0xA1B2C3D4u), 4);
  f.Close();
  // Values are written low byte first: 0x1234 becomes 34 12 and 0xA1B2C3D4 becomes D4 C3 B2 A1,
  // seven bytes after the single 7F.
  EXPECT_EQ(readFile(path), std::string("\x7F\x34\x12\xD4\xC3\xB2\xA1", 7));

  f.Open(path.c_str(), SFile::kRead);
  EXPECT_EQ(f.ReadByte(), 0x7F);
  EXPECT_EQ(f.ReadWord(), 0x1234);
  EXPECT_EQ(f.ReadDWord(), 0xA1B2C3D4u);
  EXPECT_FALSE(f.IsEnd());
  // Reading the last byte does not set IsEnd. Only a read that finds nothing does, and that
  // ReadWord returns 0.
  EXPECT_EQ(f.ReadWord(), 0);  // nothing left
  EXPECT_TRUE(f.IsEnd());
}

TEST_F(SFileTest, SeekAndLength) {
  const std::string path = dir.write("s.txt", "0123456789");
  SFile f;
  f.Open(path.c_str(), SFile::kRead);
  // SeekFromStart returns the new offset, and GetLength leaves the position where it was.
  EXPECT_EQ(f.SeekFromStart(3), 3);
  EXPECT_EQ(f.GetLength(), 10);
  EXPECT_EQ(f.ReadByte(), '3');  // position kept
  EXPECT_FALSE(f.IsEnd());
  // On 10 bytes, -2 from the end is offset 8. A move relative to the end sets IsEnd even though
  // bytes remain.
  EXPECT_EQ(f.SeekFromEnd(-2), 8);
  EXPECT_TRUE(f.IsEnd());  // a move from the end marks the end
  EXPECT_EQ(f.ReadByte(), '8');
  // ReadByte moved to 9, so -1 from the current position returns 8. A relative move clears IsEnd.
  EXPECT_EQ(f.Seek(-1, 1), 8);
  EXPECT_FALSE(f.IsEnd());
  // A seek before the start returns -1 instead of throwing.
  EXPECT_EQ(f.Seek(-100, 0), -1);  // refused by the system
}

TEST_F(SFileTest, LengthOfAnUnseekableFileIsASoftFailure) {
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  SFile f;
  // A FIFO opened for both reading and writing is its own peer, so the open returns at once. The
  // FIFO cannot report a length.
  f.Open(fifo.c_str(), SFile::kRead | SFile::kWrite);  // read/write: does not wait for a peer
  EXPECT_TRUE(f.GetThrow());
  try {
    f.GetLength();
    FAIL();
  } catch (const SFileException& e) {
    EXPECT_STREQ(e.getMessage(), "SFile::GetLength failed");
  }
  f.SetThrow(false);
  // With SetThrow(false) the same failures come back as -1, both from GetLength and from
  // FindStringInFile.
  EXPECT_EQ(f.GetLength(), -1);
  SString line;
  EXPECT_EQ(f.FindStringInFile("x", line), -1);
}

using Lines = std::vector<std::pair<int, std::string>>;

Lines readLines(const std::string& path, const char* terminator, int limit) {
  SFile f;
  f.Open(path.c_str(), SFile::kRead);
  Lines lines;
  SString line;
  // At most 20 reads, so a ReadLine that never reports the end cannot hang the test.
  for (int guard = 0; guard < 20; ++guard) {
    const int n = f.ReadLine(line, terminator, limit);
    lines.emplace_back(n, std::string(line.GetData(), static_cast<size_t>(line.GetLength())));
    // A negative count marks the end of the file, and IsEnd must already be set by then.
    if (n < 0) {
      EXPECT_TRUE(f.IsEnd());
      break;
    }
  }
  return lines;
}

TEST_F(SFileTest, ReadLineEndsLinesAtAnyLineEnd) {
  struct Case {
    std::string bytes;
    Lines expected;
  } cases[] = {
      {"ab\r\nc", {{2, "ab"}, {1, "c"}, {-1, ""}}},
      {"ab\r\n", {{2, "ab"}, {-1, ""}}},
      {"ab\ncd\n", {{2, "ab"}, {2, "cd"}, {-1, ""}}},
      {"a\n\rb\n\r", {{1, "a"}, {1, "b"}, {-1, ""}}},
      {"a\rb", {{1, "a"}, {1, "b"}, {-1, ""}}},     // a lone CR gives the next byte back
      {"a\n\n\nb", {{1, "a"}, {1, "b"}, {-1, ""}}}, // empty lines are skipped
      {std::string("x\fy\0z", 5), {{1, "x"}, {1, "y"}, {1, "z"}, {-1, ""}}},
      {"\r\n\r\n", {{-1, ""}}},
      {"", {{-1, ""}}},
  };
  // Without a terminator, CR, LF, form feed and NUL each end a line. Runs of them give no empty
  // lines, and a file of only line ends yields no line at all.
  for (const Case& c : cases) {
    const std::string path = dir.write("lines.txt", c.bytes);
    EXPECT_EQ(readLines(path, nullptr, -1), c.expected) << testing::PrintToString(c.bytes);
  }
}

TEST_F(SFileTest, ReadLineWithTerminatorAndLimit) {
  std::string path = dir.write("t.txt", "key=1;;rest");
  // The whole two-byte ";;" ends a line, and its bytes are not part of either line.
  EXPECT_EQ(readLines(path, ";;", -1), (Lines{{5, "key=1"}, {4, "rest"}, {-1, ""}}));
  path = dir.write("t.txt", "a\r\n\nb");
  // With "\n" only LF ends a line: the CR stays in "a\r", and the empty line between two LFs comes
  // back with count 0.
  EXPECT_EQ(readLines(path, "\n", -1), (Lines{{2, "a\r"}, {0, ""}, {1, "b"}, {-1, ""}}));
  path = dir.write("t.txt", "abcdefg\nh");
  // A limit of 4 leaves room for 3 bytes, so "abcdefg" splits into abc, def and g before the LF
  // ends the line.
  EXPECT_EQ(readLines(path, nullptr, 4), (Lines{{3, "abc"}, {3, "def"}, {1, "g"}, {1, "h"}, {-1, ""}}));

  // A 5000-byte line comes back whole, so without a limit ReadLine is not bound by a fixed line
  // size.
  const std::string longLine(5000, 'x');
  path = dir.write("t.txt", longLine + "\n");
  Lines lines = readLines(path, nullptr, -1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].second, longLine);
}

TEST_F(SFileTest, FindStringInFileKeepsThePosition) {
  const std::string path = dir.write("find.txt", "alpha\nbeta gamma\r\ndelta\n");
  SFile f;
  f.Open(path.c_str(), SFile::kRead);
  f.SeekFromStart(3);
  SString line;
  // Returns 1 when found. The line handed back ends with the CR but not the LF, so the search
  // splits lines on LF only.
  EXPECT_EQ(f.FindStringInFile("gamma", line), 1);
  EXPECT_STREQ(line.GetData(), "beta gamma\r");
  // The position set before the search, 3, is restored afterward.
  EXPECT_EQ(f.Seek(0, 1), 3);
  EXPECT_FALSE(f.IsEnd());
  EXPECT_EQ(f.FindStringInFile("GAMMA", line), 0);  // case matters
  EXPECT_EQ(f.FindStringInFile("omega", line), 0);
  // Offset 3 of "alpha" is 'h', which confirms the earlier searches left the position unchanged.
  EXPECT_EQ(f.ReadByte(), 'h');
}

// The read-only case needs the 0444 mode set here, since PathHas reads the native file's
// permissions.
TEST_F(SFileTest, PathHasAnswersFromTheNativeFile) {
  const std::string file = dir.write("plain.txt", "x");
  const std::string hidden = dir.write(".hidden", "x");
  const std::string readOnly = dir.write("ro.txt", "x");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  const std::string missing = dir.file("missing");
  struct Case {
    std::string path;
    int mask;
    bool expected;
  } cases[] = {
      {file, SFile::kAttrExists, true},
      {file, 0, true},
      {missing, SFile::kAttrExists, false},
      {missing, SFile::kAttrHidden, false},  // every mask includes "exists"
      {dir.path(), SFile::kAttrDirectory, true},
      {dir.path() + "/", SFile::kAttrDirectory, true},
      {file, SFile::kAttrDirectory, false},
      {hidden, SFile::kAttrHidden, true},
      {file, SFile::kAttrHidden, false},
      {readOnly, SFile::kAttrReadOnly, true},
      {readOnly, SFile::kAttrReadOnly | SFile::kAttrHidden, false},
      {file, SFile::kAttrReadOnly, false},
      {file, SFile::kAttrArchive, false},  // not a Linux attribute
      {file, SFile::kAttrCompressed, false},
      {file, SFile::kAttrEncrypted, false},
      {"", SFile::kAttrExists, false},
  };
  // Every mask also requires existence, and mask 0 checks existence alone. A combined mask needs
  // all its bits. Hidden means the name starts with a dot, and archive, compressed and encrypted
  // are never reported for a plain file.
  for (const Case& c : cases) EXPECT_EQ(SFile::PathHas(c.path.c_str(), c.mask), c.expected) << c.path << " " << c.mask;
  EXPECT_FALSE(SFile::PathHas(nullptr, 0));
}

TEST_F(SFileTest, OpenFailureMessageIsCutTo512Bytes) {
  const std::string name = dir.path() + "/missing/" + std::string(600, 'n');
  SFile f;
  try {
    f.Open(name.c_str(), SFile::kRead);
    FAIL();
  } catch (const SFileException& e) {
    // The message is cut to 511 characters, a 512-byte buffer with its terminator. The failed open
    // still leaves a nonzero last error.
    EXPECT_EQ(std::string(e.getMessage()), ("SFile::Open - open failed on " + name).substr(0, 511));
  }
  EXPECT_NE(f.GetLastError(), 0);
}

}  // namespace
