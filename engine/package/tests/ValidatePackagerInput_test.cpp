// Tests of input validation: the checks in order, their messages, and what
// validation completes in the working copy.
#include "engine/package/EngineSettings.h"
#include "engine/package/ValidatePackagerInput.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/package/CSealEngine.h"
#include "engine/package/EngineState.h"
#include "engine/package/PackagerException.h"
#include "engine/package/PackagerSettings.h"
#include "EngineTestEnvironment.h"
#include "FolderWatch.h"

namespace fs = std::filesystem;

namespace {
// Each expected text is compared whole against the validator's message, so these constants must
// match it character for character, including the embedded newlines, the doubled spaces and any
// trailing newline.
const char kNoFile[] = "To create an Hexaloomed package, you must first select a file.";
const char kMultipleFiles[] =
    "To create an Hexaloomed package with multiple files, you must specify a base directory.";
const char kFileTypes[] =
    "See the \"Hexaloom Desktop User Guide\" for a list of supported file types.";
// The 250 MByte in this text is tested in SizeLimitIs250MBytePerFile as 262144000 bytes, that is
// 250 × 1024 × 1024.
const char kTooBig[] =
    "The size of the file(s) that you have tried to secure has exceeded the 250 MByte package "
    "file limit and cannot be created";
const char kCannotOpen[] =
    "The file you selected for packaging does not exist or cannot be opened.\nCheck the value "
    "you entered for the path.";
// ReadTime shows which read times produce this text: 0:0:0 and any field of 1000 fail, while
// 0:0:1, 999:999:999 and all fields at -1 pass.
const char kReadFor[] =
    "The 'File may be read for' field is incorrect.\nYou must enter a number between 1 and "
    "999.\nPlease try again.\n";
const char kExtension[] =
    "The packaged file must be saved with either an .exe or .qlx\nfile extension.  Please check "
    "the file name and try again.\n";
const char kCompound[] = "Compound files cannot be specified when packaging multiple files";
const char kPassword[] =
    "The password you have selected is invalid.\nValid passwords must:\n   -Start with a "
    "letter\n   -Contain at least one number\n   -Contain at least one symbol\n   -Contain at "
    "least one upper case letter\n   -Contain at least one lower case letter\n   -Between 8 to "
    "10 characters in length\n   -Not contain any repeating patterns";

// Each test works in its own folder c:\<test name>.
class ValidateTest : public ::testing::Test {
 protected:
  // Runs before each test and names the folder after the gtest test name, so every test writes
  // into a folder of its own; create_directories also succeeds when the folder already exists.
  void SetUp() override {
    name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(native(""));
  }

  // Native path of |relative| inside the test's folder.
  std::string native(const std::string& relative) const {
    // Joins with '/'; an empty relative gives the folder itself with no trailing separator, so
    // name_ InputList with "base/a.txt" gives <root>/InputList/base/a.txt.
    return testDriveRoot() + "/" + name_ + (relative.empty() ? "" : "/" + relative);
  }
  // The engine's (Windows-form) path of |relative| inside the test's folder.
  std::string path(const std::string& relative) const {
    // The engine's form of the same place: "c:\" plus the test name, with every '/' in relative
    // turned into '\', so "docs/a.txt" becomes c:\<test>\docs\a.txt; the test environment points
    // CORVANE_DRIVE_C at the same root that native uses.
    std::string p = "c:\\" + name_ + (relative.empty() ? "" : "\\" + relative);
    for (char& c : p) {
      if (c == '/') c = '\\';
    }
    return p;
  }
  // Parent folders are created first so nested names such as "in/sub/empty.txt" work; binary mode
  // keeps "\r\n" and lone "\r" bytes exactly as written, which the input-list cases depend on.
  void write(const std::string& relative, const std::string& content) const {
    fs::create_directories(fs::path(native(relative)).parent_path());
    std::ofstream(native(relative), std::ios::binary) << content;
  }
  // A sparse file of |size| bytes.
  void sized(const std::string& relative, off_t size) const {
    // ftruncate extends the empty file to size without writing data, so the 250 MByte cases cost
    // almost no disk space; O_TRUNC resets a file left by an earlier call.
    const int fd = ::open(native(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
  }

  // Settings with one existing input file and a package in the test folder.
  PackagerSettings job() {
    // The input is non-empty and ends in .txt, so it passes the emptiness and file-type checks;
    // tests then change one field at a time and expect only that field's failure.
    write("in/report.txt", "content");
    PackagerSettings s;
    s.inputFile = path("in/report.txt").c_str();
    s.packageFile = path("out.qlx").c_str();
    return s;
  }

  // The message of the first failing check, "" when all pass.
  static std::string failure(PackagerSettings& s, bool apply = false) {
    // check receives s by pointer and rewrites it in place (default package name, substituted
    // roots, normalized flags), so tests read those results from s after the call; apply is passed
    // through and, when true, also makes check test the package file for writing.
    try {
      ValidatePackagerInput().check(&s, apply);
      return "";
    } catch (const ValidatePackagerInputException& e) {
      return e.getMessage();
    }
  }

  // The gtest test name, set in SetUp and used by both native and path so that the two forms name
  // the same folder.
  std::string name_;
};

// Copies the SString's characters into a std::string so EXPECT_EQ compares contents rather than
// pointers.
std::string text(const SString& s) { return s.GetData(); }
}  // namespace

TEST_F(ValidateTest, ExactlyOneKindOfInput) {
  PackagerSettings s;
  EXPECT_EQ(failure(s), kNoFile);
  s.inputFile = "a.txt";
  s.inputFileList = "list.txt";
  EXPECT_EQ(failure(s), "The inputFile and inputFileList could not be specified at same time");

  // Through the engine the same text arrives inside PackagerException.
  CSealEngine engine;
  // A default-constructed engine has no input file, so Validate must throw; the catch checks that
  // PackagerException carries the validator's text unchanged.
  try {
    engine.Validate();
    ADD_FAILURE() << "validated without input";
  } catch (const PackagerException& e) {
    EXPECT_STREQ(e.getMessage(), kNoFile);
  }
}

// Today's date passes; yesterday is moved to its last second, 23:59:59, so the failure shows that
// even the latest moment before today counts as expired.
TEST_F(ValidateTest, ShredDateOfTodayPassesYesterdayFails) {
  PackagerSettings s = job();
  s.shredAfterDate.SetDaysFromNow(0, false);
  EXPECT_EQ(failure(s), "");
  s.shredAfterDate.SetDaysFromNow(-1, false);
  s.shredAfterDate.SetTime(23, 59, 59, false);
  EXPECT_EQ(failure(s), "The 'Shredded after' date provided has already expired.");
}

TEST_F(ValidateTest, ReadTime) {
  // The cases trace the read-time range: all zero fails and one second is enough; each field may
  // reach 999, but 1000 in hours or minutes fails; all fields at -1 pass.
  struct Case {
    int h, m, sec;
    bool passes;
  } cases[] = {{0, 0, 0, false}, {0, 0, 1, true}, {999, 999, 999, true},
               {1000, 0, 0, false}, {0, 1000, 0, false}, {-1, -1, -1, true}};
  for (const Case& c : cases) {
    PackagerSettings s = job();
    s.readTime.Set(c.h, c.m, c.sec, false);
    EXPECT_EQ(failure(s), c.passes ? "" : kReadFor) << c.h << ":" << c.m << ":" << c.sec;
  }
  // The setter refuses 1000 hours already.
  CSealEngine engine;
  EXPECT_THROW(engine.setReadTime("1000:00"), PackagerException);
}

// A ';' in inputFile means several files, which need inputFileBaseDir; the names are then looked
// up in that folder, here docs, which holds both.
TEST_F(ValidateTest, MultipleFilesNeedABaseDirectory) {
  write("docs/a.txt", "a");
  write("docs/b.txt", "b");
  PackagerSettings s = job();
  s.inputFile = "a.txt;b.txt";
  EXPECT_EQ(failure(s), kMultipleFiles);
  s.inputFileBaseDir = path("docs").c_str();
  EXPECT_EQ(failure(s), "");
  s.inputFile = " a.txt ; b.txt";  // items are trimmed with a base directory
  EXPECT_EQ(failure(s), "");
  // A trailing '\' on the base directory is accepted, so the failure that follows comes only from
  // missing.txt not opening.
  s.inputFileBaseDir = (path("docs") + "\\").c_str();
  s.inputFile = "a.txt;missing.txt";
  EXPECT_EQ(failure(s), kCannotOpen);
  s.inputFile = "a.txt;b.txt";
  // cpd.txt is never written, yet kCompound is reported: the rule against compound files with
  // multiple inputs is checked before the config file is opened.
  s.cpdConfigFile = path("cpd.txt").c_str();
  EXPECT_EQ(failure(s), kCompound);
}

TEST_F(ValidateTest, DirectInputFileChecks) {
  write("in/report.ZIP", "zip");
  write("in/report", "plain");
  write("in/empty.zip", "");
  PackagerSettings s = job();
  // The uppercase .ZIP ending is refused as a type, so the type check ignores case; with
  // encryptOnly set the same file passes, and a name without any extension passes too.
  s.inputFile = path("in/report.ZIP").c_str();
  EXPECT_EQ(failure(s), kFileTypes);
  s.encryptOnly = 1;
  EXPECT_EQ(failure(s), "");
  s.encryptOnly = 0;
  s.inputFile = path("in/report").c_str();
  EXPECT_EQ(failure(s), "");
  s.inputFile = path("in/empty.zip").c_str();  // emptiness is checked first
  EXPECT_EQ(failure(s), "The file you selected for packaging is empty.");
  s.inputFile = path("in/none.txt").c_str();
  EXPECT_EQ(failure(s), kCannotOpen);
  s.inputFile = path("in").c_str();  // a folder is no file
  EXPECT_EQ(failure(s), kCannotOpen);
  // Nor is a FIFO (opening it would wait for a writer) or a device: refused
  // before they are opened, by name.
  ASSERT_EQ(mkfifo(native("in/pipe.txt").c_str(), 0600), 0);
  s.inputFile = path("in/pipe.txt").c_str();
  EXPECT_EQ(failure(s), "The file you selected for packaging is not a regular file: " +
                            path("in/pipe.txt") + " is a FIFO.");
  s.inputFile = "/dev/zero";
  EXPECT_EQ(failure(s),
            "The file you selected for packaging is not a regular file: /dev/zero is a character "
            "device.");
}

// 262144000 is 250 × 1024 × 1024; the file of exactly that size passes and one byte more fails, so
// the limit is inclusive.
TEST_F(ValidateTest, SizeLimitIs250MBytePerFile) {
  sized("limit.txt", 262144000);
  sized("over.txt", 262144001);
  PackagerSettings s = job();
  s.inputFile = path("limit.txt").c_str();
  EXPECT_EQ(failure(s), "");
  s.inputFile = path("over.txt").c_str();
  EXPECT_EQ(failure(s), kTooBig);
}

TEST_F(ValidateTest, DefaultPackageNames) {
  write("docs/report.txt", "r");
  write("docs.old/report", "r");
  struct Case {
    std::string input;
    std::string package;
  } cases[] = {
      {path("docs/report.txt"), path("docs/report.qlx")},
      {path("docs.old/report"), path("docs.old/report.qlx")},
      {path("docs/report.txt") + ";" + path("docs.old/report"), path("docs/report.qlx")},
  };
  for (const Case& c : cases) {
    PackagerSettings s = job();
    s.inputFile = c.input.c_str();
    if (c.input.find(';') != std::string::npos) s.inputFileBaseDir = "c:\\";
    s.packageFile = "";
    ValidatePackagerInput().setPackageFileDefault(&s);
    EXPECT_EQ(text(s.packageFile), c.package) << c.input;
  }
  // Validation supplies it when the package file is empty.
  PackagerSettings s = job();
  s.inputFile = path("docs.old/report").c_str();
  s.packageFile = "";
  EXPECT_EQ(failure(s), "");
  EXPECT_EQ(text(s.packageFile), path("docs.old/report.qlx"));
}

TEST_F(ValidateTest, PackageFileExtensionFollowsCreateExe) {
  struct Case {
    std::string package;
    int createExe;
    std::string result;  // or the message
    bool passes;
  } cases[] = {
      {path("out.qlx"), 1, path("out.exe"), true},
      {path("out.exe"), 0, path("out.qlx"), true},
      {path("out.exe"), 1, path("out.exe"), true},
      {path("out.qlx"), 0, path("out.qlx"), true},
      // Only an ending written exactly ".qlx" or ".exe" switches: the user's
      // own "out.QLX" is another file than "out.qlx".
      {path("out.QLX"), 1, path("out.QLX"), true},
      {path("out.QLX"), 0, path("out.QLX"), true},
      {path("out.Exe"), 0, path("out.Exe"), true},
      {path("dir.qlx/out.qlx"), 1, path("dir.qlx/out.exe"), true},  // folders keep their name
      {path("out.doc"), 0, kExtension, false},
      {path("out.qlx.doc"), 1, kExtension, false},
  };
  // A passing case must leave exePackage equal to createExe; "out.qlx.doc" fails with kExtension
  // because only the final extension is judged, not an earlier .qlx.
  for (const Case& c : cases) {
    PackagerSettings s = job();
    s.packageFile = c.package.c_str();
    s.createExe = c.createExe;
    const std::string message = failure(s);
    if (c.passes) {
      EXPECT_EQ(message, "") << c.package;
      EXPECT_EQ(text(s.packageFile), c.result) << c.package;
      EXPECT_EQ(s.exePackage, c.createExe) << c.package;
    } else {
      EXPECT_EQ(message, c.result) << c.package;
    }
  }
}

TEST_F(ValidateTest, PackageFilePlaceholdersAndLengths) {
  PackagerSettings s = job();
  // $INPUTFILEPATH becomes the input's folder and $INPUTFILE its name without extension, so
  // c:\<test>\in\report.txt gives c:\<test>\in\report.qlx.
  s.packageFile = "$INPUTFILEPATH\\$INPUTFILE.qlx";
  EXPECT_EQ(failure(s), "");
  EXPECT_EQ(text(s.packageFile), path("in/report.qlx"));

  s = job();
  s.packageFile = ("c:\\" + std::string(248, 'p') + ".qlx").c_str();  // 255 characters
  EXPECT_EQ(failure(s), "");
  // One more 'p' makes 256 characters (3 + 249 + 4), the first length refused.
  s.packageFile = ("c:\\" + std::string(249, 'p') + ".qlx").c_str();
  EXPECT_EQ(failure(s),
            "The 'Package will be saved as' file name cannot exceed \n255 characters.  Please "
            "rename the file and try again.\n");

  // A long input path is checked by opening it first; the length check
  // follows for a file that does exist.
  const std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e') + "/f.txt";
  write(deep, "x");
  s = job();
  s.inputFile = path(deep).c_str();
  ASSERT_GT(s.inputFile.GetLength(), 255);
  EXPECT_EQ(failure(s),
            "The 'Select file for packaging' file name cannot exceed 255 characters.\nPlease "
            "rename the file and try again.\n");
  // The same file given as the 247-character relative deep under a base directory passes, so the
  // limit applies to the inputFile text as given, not to the joined path.
  s.inputFile = deep.c_str();
  s.inputFileBaseDir = path("").c_str();
  EXPECT_EQ(failure(s), "");
}

TEST_F(ValidateTest, PasswordRecipientIdAndVersion) {
  PackagerSettings s = job();
  s.password = "Abcd1!x";  // seven characters
  EXPECT_EQ(failure(s), kPassword);
  s.password = "Abcdefghi1!";  // eleven pass although the message says ten
  EXPECT_EQ(failure(s), "");

  // NONE is accepted in place of an ID; a ';' list is checked item by item, upper and lower case
  // both pass, and one bad item fails the whole field.
  s.recipientId = "NONE";
  EXPECT_EQ(failure(s), "");
  s.recipientId = "0f8fad5b-d9cb-469f-a165-70867728950e;0F8FAD5B-D9CB-469F-A165-70867728950F";
  EXPECT_EQ(failure(s), "");
  s.recipientId = "0f8fad5b-d9cb-469f-a165-70867728950e;bogus";
  EXPECT_EQ(failure(s), "The Hexaloom ID provided is invalid.");
  s.recipientId = "";

  s.version = "2.5.9.9";
  EXPECT_EQ(failure(s), "Version cannot be less than 2.6.0.0\" or greater than current version.\n");
  s.version = "2.8.7.3";
  EXPECT_EQ(failure(s), "");
}

TEST_F(ValidateTest, ChecksRunInOrder) {
  // Each step repairs the field that failed so that the next check shows: shred date, then
  // password, then recipient ID, and only then the missing input.
  PackagerSettings s;  // no input either
  s.password = "short";
  s.shredAfterDate.SetDaysFromNow(-2, false);
  EXPECT_EQ(failure(s), "The 'Shredded after' date provided has already expired.");
  // A default SDate counts as no date set, since the shred check then passes.
  s.shredAfterDate = SDate();
  EXPECT_EQ(failure(s), kPassword);
  s.password = "";
  s.recipientId = "bogus";
  EXPECT_EQ(failure(s), "The Hexaloom ID provided is invalid.");
  s.recipientId = "";
  EXPECT_EQ(failure(s), kNoFile);
}

TEST_F(ValidateTest, SiteLink) {
  struct Case {
    const char* siteURL;
    const char* bitmap;
    const char* bitmap2;
    const char* result;
  } cases[] = {
      {"HTTP://www.example.com", "", "", "www.example.com"},
      {"http://", "", "", ""},
      {"https://x", "", "", "https://x"},
      {"", "c:\\art\\logo.bmp", "", "\\logo.bmp"},
      {"", "c:/art\\x/logo two.bmp  ", "", "/logo two.bmp"},
      {"", "", "c:\\art\\second.bmp", "\\second.bmp"},
      {"", "logo.bmp", "c:\\art\\second.bmp", "Unknown"},
      {"", "", "", ""},
      {"site", "c:\\art\\logo.bmp", "", "site"},
  };
  for (const Case& c : cases) {
    PackagerSettings s = job();
    s.siteURL = c.siteURL;
    s.bitmap = c.bitmap;
    s.bitmap2 = c.bitmap2;
    EXPECT_EQ(failure(s), "");
    EXPECT_EQ(text(s.siteURL), c.result) << c.siteURL << " / " << c.bitmap;
  }

  // The package holds 259 characters of the link; a longer one is refused
  // rather than cut.
  const std::string longest(259, 'u');
  for (const std::string& url : {longest, "http://" + longest}) {
    PackagerSettings s = job();
    s.siteURL = url.c_str();
    EXPECT_EQ(failure(s), "") << url.size();
  }
  // 260 characters is the first length refused; the message reports the full length, even 100000.
  for (const std::string& url : {longest + "u", std::string(100000, 'u')}) {
    PackagerSettings s = job();
    s.siteURL = url.c_str();
    EXPECT_EQ(failure(s), "The site URL cannot exceed 259 characters (it has " +
                              std::to_string(url.size()) + ").  Please shorten it and try again.");
  }
  PackagerSettings s = job();
  // A link derived from a bitmap obeys the same limit: "\" plus 259 characters plus ".bmp" makes
  // 264, so this fails too.
  s.bitmap = ("c:\\art\\" + longest + ".bmp").c_str();
  EXPECT_NE(failure(s), "");
}

TEST_F(ValidateTest, RootsProgramDirAndFlagDefaults) {
  write("content/in.txt", "x");
  PackagerSettings s;
  s.contentRoot = path("content").c_str();
  s.permRoot = "P";
  // $CONTENTROOT and $PERMROOT are replaced in inputFile, packageFile, bitmap and linkIconTo;
  // permRoot "P" is used as it stands, so the bitmap stays relative as "P\P.bmp".
  s.inputFile = "$CONTENTROOT\\in.txt";
  s.packageFile = "$CONTENTROOT\\$PERMROOT.qlx";
  s.bitmap = "$PERMROOT\\$PERMROOT.bmp";
  s.linkIconTo = "$CONTENTROOT";
  s.reservedText1 = "$CONTENTROOT";  // not one of the substituted fields
  // These flags are normalized: the -1 and 1 values set here come back 0, as do verifyCD and the
  // other untouched flags checked below, while reserved2 set to 0 comes back 1.
  s.bundleHexaloom = s.enablePrint = s.encryptOnly = -1;
  s.allowCutPaste = s.allowBurnCD = 1;
  s.reserved2 = 0;
  ASSERT_EQ(failure(s), "");
  EXPECT_EQ(text(s.inputFile), path("content/in.txt"));
  EXPECT_EQ(text(s.packageFile), path("content/P.qlx"));
  EXPECT_EQ(text(s.bitmap), "P\\P.bmp");
  EXPECT_EQ(text(s.linkIconTo), path("content"));
  EXPECT_EQ(text(s.reservedText1), "$CONTENTROOT");
  // An empty programDir is filled with engineProgramDir(); one already set is kept, as the second
  // run with "c:\mine\" shows.
  EXPECT_EQ(text(s.programDir), text(engineProgramDir()));
  EXPECT_EQ(s.bundleHexaloom, 0);
  EXPECT_EQ(s.enablePrint, 0);
  EXPECT_EQ(s.encryptOnly, 0);
  EXPECT_EQ(s.verifyCD, 0);
  EXPECT_EQ(s.multiAbsorb, 0);
  EXPECT_EQ(s.keepAfterAbsorb, 0);
  EXPECT_EQ(s.noInstantOpen, 0);
  EXPECT_EQ(s.allowCutPaste, 0);
  EXPECT_EQ(s.allowBurnCD, 0);
  EXPECT_EQ(s.reserved2, 1);
  EXPECT_EQ(s.exePackage, 0);

  s.programDir = "c:\\mine\\";
  ASSERT_EQ(failure(s), "");
  EXPECT_EQ(text(s.programDir), "c:\\mine\\");
}

TEST_F(ValidateTest, InputList) {
  write("base/a.txt", "a");
  write("base/b.txt", "b");
  write("base/empty.txt", "");
  PackagerSettings s;
  s.packageFile = path("out.qlx").c_str();
  s.inputFileList = path("list.txt").c_str();
  // list.txt has not been written yet, so the base-directory rule is checked before the list is
  // read.
  EXPECT_EQ(failure(s),
            "To create an Hexaloomed package with a list of input files, you must specify a base "
            "directory.");
  s.inputFileBaseDir = path("base").c_str();

  // Each case rewrites list.txt and validates the same settings again; lines are trimmed and blank
  // ones skipped, and every named file must exist in base, be non-empty and have a supported type.
  struct Case {
    std::string list;
    std::string message;
  } cases[] = {
      {"a.txt\r\nb.txt\r\n", ""},
      {"a.txt\nprogram.EXE\n", "Unsupported input file has been selected: program.EXE"},
      {"a.txt\nempty.txt\n", "input file " + path("base/empty.txt") + " is empty\n"},
      // Blank lines do not hide the names after them: the writer packages those too.
      {"a.txt\n\n  \nsetup.bat\n", "Unsupported input file has been selected: setup.bat"},
      {"  a.txt  \n", ""},
      // The list is read as the package writer reads it: a lone CR is no line end.
      {"a.txt\rb.txt\n", "a line of " + path("list.txt") +
                              " holds a carriage return that does not end it (lines end in LF or "
                              "CR LF)"},
      {"a.txt\nmissing.txt\n",
       "SFile::Open - open failed on " + path("base/missing.txt")},
      // A list without a name would give a package without a file.
      {"", "The input file list " + path("list.txt") + " names no file to package."},
      {"\n  \r\n\t\n", "The input file list " + path("list.txt") + " names no file to package."},
  };
  for (const Case& c : cases) {
    write("list.txt", c.list);
    EXPECT_EQ(failure(s), c.message) << c.list;
  }

  // Two listed files plus a compound config fail; a single listed file with a config naming b.txt
  // passes.
  write("list.txt", "a.txt\nb.txt\n");
  s.cpdConfigFile = path("cpd.txt").c_str();
  EXPECT_EQ(failure(s), kCompound);
  write("list.txt", "a.txt\n");
  write("cpd.txt", "b.txt\n");
  EXPECT_EQ(failure(s), "");

  // A list file that cannot be read reaches the engine's caller as
  // PackagerException with the file error's text.
  CSealEngine engine;
  engine.setInputFileList(path("nolist.txt").c_str());
  engine.setInputFileBaseDir(path("base").c_str());
  engine.setPackageFile(path("out.qlx").c_str());
  try {
    engine.Validate();
    ADD_FAILURE() << "validated a missing list";
  } catch (const PackagerException& e) {
    EXPECT_EQ(std::string(e.getMessage()), "SFile::Open - open failed on " + path("nolist.txt"));
  }
}

TEST_F(ValidateTest, SupplementalFiles) {
  write("in/part.txt", "p");
  write("in/sub/empty.txt", "");
  write("base/part.txt", "p");
  // Supplemental names resolve against the input file's folder, here in, or against
  // inputFileBaseDir when one is set, as the base/part.txt case shows; an empty file or an
  // unsupported type is reported in the supplemental wording.
  struct Case {
    std::string config;
    bool baseDir;
    std::string message;
  } cases[] = {
      {"part.txt\n", false, ""},
      {"\\part.txt\n", false, ""},  // leading separators are dropped, as the writer does
      {"part.txt\n", true, ""},
      {"sub/empty.txt\n", false, "Supplemental file " + path("in/sub/empty.txt") + " is empty\n"},
      {"part.txt\n\nlib.DLL\n", false, "Unsupported supplemental file has been selected: lib.DLL"},
  };
  for (const Case& c : cases) {
    write("cpd.txt", c.config);
    PackagerSettings s = job();
    s.cpdConfigFile = path("cpd.txt").c_str();
    if (c.baseDir) {
      s.inputFileBaseDir = path("base").c_str();
      s.inputFile = "part.txt";
    }
    EXPECT_EQ(failure(s), c.message) << c.config;
  }
}

TEST_F(ValidateTest, MessageValuesAndRecords) {
  PackagerSettings s = job();
  // Sender keys are lowercased and the spaces around keys, values and '|' are dropped; in toUsers
  // an empty entry between commas is removed, while host with an empty value stays.
  s.fromUser = " Name = Ann | EMAIL=ann ";
  s.toUsers = "name=A, ,login=b|host=";
  // A 4097-character body is cut to 4095 and a 257-character subject to 255, without any failure.
  s.body = std::string(4097, 'b').c_str();
  s.subject = std::string(257, 's').c_str();
  ASSERT_EQ(failure(s), "");
  EXPECT_EQ(text(s.fromUser), "name=Ann|email=ann");
  EXPECT_EQ(text(s.toUsers), "name=A,login=b|host=");
  EXPECT_EQ(s.body.GetLength(), 4095);
  EXPECT_EQ(s.subject.GetLength(), 255);

  s.fromUser = "phone=123";
  EXPECT_EQ(failure(s),
            "'from user' validation failed - phone=123 is not a value pair for the 'From User' "
            "value");
  s.fromUser = "";
  s.toUsers = "fax=1";
  EXPECT_EQ(failure(s),
            "'to users' validation failed - fax=1 is not a value pair for the 'To Users' value");
  s.toUsers = "";

  // getAccessIdData(&s) gives s an access-ID record; setting readFor without a passPhrase makes
  // validation fail on that record.
  getAccessIdData(&s)->readFor = 30;
  EXPECT_EQ(failure(s), "'Access ID data' validation failed - AccessID - 'passPhrase' is empty");
  s.accessIdData->passPhrase = "phrase";
  // A two-digit year is widened and a zero time is appended: "3/5/06" becomes "3/5/2006 0:0:0".
  s.accessIdData->activateDate = "3/5/06";
  getRavelinData(&s);
  ASSERT_EQ(failure(s), "");
  EXPECT_EQ(text(s.accessIdData->activateDate), "3/5/2006 0:0:0");
}

TEST_F(ValidateTest, EngineMessageValueSettersFeedValidation) {
  write("in/report.txt", "content");
  CSealEngine engine;
  engine.setInputFile(path("in/report.txt").c_str());
  engine.setPackageFile(path("out.qlx").c_str());
  engine.setToUsers("name=A");
  engine.setBody("body");
  engine.setSubject("subject");
  // The setters store each value as given, the bad sender included; only Validate rejects
  // "phone=1".
  engine.setFromUser("phone=1");
  EXPECT_STREQ(engineSettings(engine).toUsers.GetData(), "name=A");
  EXPECT_STREQ(engineSettings(engine).body.GetData(), "body");
  EXPECT_STREQ(engineSettings(engine).subject.GetData(), "subject");
  try {
    engine.Validate();
    ADD_FAILURE() << "validated a bad sender";
  } catch (const PackagerException& e) {
    EXPECT_STREQ(e.getMessage(),
                 "'from user' validation failed - phone=1 is not a value pair for the 'From "
                 "User' value");
  }
  EXPECT_STREQ(engineSettings(engine).fromUser.GetData(), "phone=1");  // the copy was checked
}

TEST_F(ValidateTest, OutputTestLeavesAnExistingPackageAlone) {
  write("out.qlx", "an older package");
  PackagerSettings s = job();
  // Entries in the test folder are counted before the output test so that the later count shows it
  // leaves no file behind.
  const auto before = std::distance(fs::directory_iterator(native("")), fs::directory_iterator());
  s.readTime.Set(0, 0, 0, false);  // fails after the output test
  // The read-time failure comes after the output test has run, and the existing out.qlx still
  // holds its old contents.
  EXPECT_EQ(failure(s, true), kReadFor);
  EXPECT_EQ(readNativeFile(native("out.qlx")), "an older package");

  s = job();
  EXPECT_EQ(failure(s, true), "");
  EXPECT_EQ(readNativeFile(native("out.qlx")), "an older package");
  EXPECT_EQ(std::distance(fs::directory_iterator(native("")), fs::directory_iterator()), before);

  s = job();
  // A package in a folder that does not exist passes without apply; with apply, the output test
  // fails and its message names the package.
  s.packageFile = path("no/such/folder/out.qlx").c_str();
  EXPECT_EQ(failure(s, false), "");  // Validate does not test the folder
  const std::string message = failure(s, true);
  EXPECT_EQ(message.rfind("The packager is unable to open the 'saved' file for writing.\n", 0), 0u)
      << message;
  EXPECT_NE(message.find("out.qlx"), std::string::npos) << message;

  fs::create_directories(native("dir.qlx"));
  s = job();
  // A folder at the package path cannot be opened for writing, so the output test refuses it.
  s.packageFile = path("dir.qlx").c_str();
  EXPECT_NE(failure(s, true), "");
}

TEST_F(ValidateTest, OutputTestCreatesNoNameAndChecksWhatThePackageWillReplace) {
  const std::string kSaved = "The packager is unable to open the 'saved' file for writing.\n";
  {
    PackagerSettings s = job();
    // FolderWatch records the names that appear in the folder during the call; the empty list
    // shows that the output test creates no temporary file.
    FolderWatch watch(native(""));
    EXPECT_EQ(failure(s, true), "");
    EXPECT_EQ(watch.names(), std::vector<std::string>{});  // not even for a moment
  }

  // A link at the package path: the file it names is what gets written.
  write("real.qlx", "old");
  // The link's target real.qlx exists and is writable, so the output test passes.
  fs::create_symlink("real.qlx", native("link.qlx"));
  PackagerSettings s = job();
  s.packageFile = path("link.qlx").c_str();
  EXPECT_EQ(failure(s, true), "");

  ASSERT_EQ(mkfifo(native("fifo.qlx").c_str(), 0600), 0);
  s = job();
  s.packageFile = path("fifo.qlx").c_str();
  // A FIFO at the package path is refused with its kind in the message, after the 'saved' text and
  // the SFile::Open wording.
  std::string message = failure(s, true);
  EXPECT_EQ(message, kSaved + "SFile::Open - open failed on " + path("fifo.qlx") +
                         " (a FIFO, not a regular file)");

  // An existing package the user may not write is refused, although the
  // folder would let a new file take its name.
  write("readonly.qlx", "keep");
  chmod(native("readonly.qlx").c_str(), 0444);
  // These modes let an unprivileged user reach the input and create files in the test folder, so
  // the refusal comes from the 0444 mode of readonly.qlx alone; asUnprivilegedUser is used because
  // root would bypass the file mode.
  chmod(testDriveRoot().c_str(), 0755);
  chmod(native("").c_str(), 0777);
  chmod(native("in").c_str(), 0755);
  const std::string expected =
      kSaved + "SFile::Open - open failed on " + path("readonly.qlx") + " (Permission denied)";
  s = job();
  s.packageFile = path("readonly.qlx").c_str();
  EXPECT_TRUE(asUnprivilegedUser([&] { return failure(s, true) == expected; })) << expected;
  // The refused output test left the read-only package unchanged.
  EXPECT_EQ(readNativeFile(native("readonly.qlx")), "keep");
}

TEST_F(ValidateTest, SecondRunSeesTheFirstRunsChanges) {
  PackagerSettings s = job();
  s.packageFile = "";
  s.createExe = 1;
  ASSERT_EQ(failure(s, true), "");
  EXPECT_EQ(text(s.packageFile), path("in/report.exe"));  // default name, then switched
  // The second run sees an exact ".exe" ending with createExe 1, so the name is kept as it is.
  ASSERT_EQ(failure(s, true), "");
  EXPECT_EQ(text(s.packageFile), path("in/report.exe"));
}
