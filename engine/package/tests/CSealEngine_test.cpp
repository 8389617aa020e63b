// Tests of the engine interface: settings, working copy, log life cycle,
// configuration dump and assignment.
#include "engine/package/EngineSettings.h"
#include "engine/package/CSealEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/package/EngineState.h"
#include "engine/package/PackagerSettings.h"
#include "EngineTestEnvironment.h"

namespace {

// Counts every start of |what| in |text|, overlapping ones too, because the search resumes one
// past the last hit: "aa" occurs twice in "aaa". The log persists across tests, so callers compare
// counts taken before and after rather than expect a fixed number.
int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(CSealEngineTest, VersionAndProductTexts) {
  CSealEngine engine;
  EXPECT_STREQ(engine.getVersion(), "3.2.4.4");
  engine.setVersion("2.8.7.3");
  EXPECT_STREQ(engine.getVersion(), "2.8.7.3");
  EXPECT_STREQ(engine.getProduct(), "Rivar-od-Ovodi");
}

TEST(CSealEngineTest, NewObjectHasTheInitialSettings) {
  CSealEngine engine;
  // engineSettings gives read access to the object's settings, so tests can check fields that have
  // no getter.
  const PackagerSettings& s = engineSettings(engine);
  EXPECT_TRUE(s.inputFile.IsEmpty());
  EXPECT_EQ(s.openCount, 0);
  EXPECT_EQ(s.verifyCD, -1);
  EXPECT_EQ(s.multiAbsorb, -1);
  EXPECT_EQ(s.keepAfterAbsorb, -1);
  EXPECT_EQ(s.noInstantOpen, -1);
  EXPECT_EQ(s.reserved5, -1);
  EXPECT_EQ(s.reserved6, -1);
  EXPECT_EQ(s.reserved7, -1);
  int m, d, y;
  // A date never set reports -1 as its month; the configuration dump prints such a date as
  // -1/-1/-1.
  s.vestDate.GetDate(m, d, y);
  EXPECT_EQ(m, -1);
  EXPECT_EQ(s.accessIdData, nullptr);
  EXPECT_EQ(s.ravelinData, nullptr);
}

TEST(CSealEngineTest, ResetLeavesTheReceiverSwitchesAndRootsAlone) {
  CSealEngine engine;
  engine.setInputFile("a.pdf");
  engine.setPassword("secret");
  engine.setEnablePrint(1);
  engine.setCreateExe(1);
  engine.setVerifyCD(1);
  engine.setContentRoot("c:\\content");
  engine.setLinkIconTo("icon");
  engine.setAccessIdAuthor("ann");
  engine.setRavelinShowOpenDialog(1);
  engine.setVestDate("12/31/2026");
  // setInitialDefaults clears the job's fields: input, password, print and exe switches, the
  // accessId and Ravelin records and the vest date. verifyCD, contentRoot and linkIconTo keep what
  // was set before it.
  engine.setInitialDefaults();
  const PackagerSettings& s = engineSettings(engine);
  EXPECT_TRUE(s.inputFile.IsEmpty());
  EXPECT_TRUE(s.password.IsEmpty());
  EXPECT_EQ(s.enablePrint, 0);
  EXPECT_EQ(s.createExe, 0);
  EXPECT_EQ(s.accessIdData, nullptr);
  EXPECT_EQ(s.ravelinData, nullptr);
  int m, d, y;
  s.vestDate.GetDate(m, d, y);
  EXPECT_EQ(m, -1);
  EXPECT_EQ(s.verifyCD, 1);
  EXPECT_STREQ(s.contentRoot.GetData(), "c:\\content");
  EXPECT_STREQ(s.linkIconTo.GetData(), "icon");
}

TEST(CSealEngineTest, RecipientIdIgnoredWhileSkipping) {
  CSealEngine engine;
  // While skip is 1, setRecipientId is ignored, so "second" is dropped and "first" stays. Once
  // skip returns to 0, the setter works again.
  engine.setRecipientId("first");
  engine.setSkipRecipientId(1);
  engine.setRecipientId("second");
  EXPECT_STREQ(engineSettings(engine).recipientId.GetData(), "first");
  engine.setSkipRecipientId(0);
  engine.setRecipientId("third");
  EXPECT_STREQ(engineSettings(engine).recipientId.GetData(), "third");
}

TEST(CSealEngineTest, DateAndTimeSettersThrowPackagerExceptionWithTheParserText) {
  CSealEngine engine;
  try {
    // The date and time parsers' own messages come through unchanged, including the time parser's
    // trailing newline.
    engine.setVestDate("12-31-2005");
    FAIL() << "no exception";
  } catch (const PackagerException& e) {
    EXPECT_STREQ(e.getMessage(), "SDate::SetDate() - expected mm/dd/yyyy - unexpected character -");
  }
  try {
    engine.setReadTime("90");
    FAIL() << "no exception";
  } catch (const PackagerException& e) {
    EXPECT_STREQ(e.getMessage(), "STime::SetTime() - no colon in value provided\n");
  }
  // An 80-digit value without a colon throws the same exception type.
  EXPECT_THROW(engine.setReadTime(std::string(80, '1').c_str()), PackagerException);
  // A two-digit year is widened: 05 is stored as 2005.
  engine.setShredAfterDate("12/31/05");
  int m, d, y;
  engineSettings(engine).shredAfterDate.GetDate(m, d, y);
  EXPECT_EQ(y, 2005);
  // Hours are not capped at 23, and a missing seconds part reads as 0, so "100:30" gives 100, 30
  // and 0.
  engine.setReadTime("100:30");
  int h, mi, sec;
  engineSettings(engine).readTime.Get(h, mi, sec);
  EXPECT_EQ(h, 100);
  EXPECT_EQ(mi, 30);
  EXPECT_EQ(sec, 0);
}

TEST(CSealEngineTest, ValidateLeavesTheSettingsAsTheyWere) {
  CSealEngine engine;
  engine.setAllowCutPaste(1);
  engine.setAllowBurnCD(1);
  engine.setCreateExe(1);
  engine.setAccessIdAuthor("ann");
  try {
    // Validate may pass or throw for this job. Either way it must leave the settings as set:
    // createExe leaves exePackage at 0, reserved2 and programDir stay empty, and the accessId
    // record keeps its author.
    engine.Validate();
  } catch (const PackagerException&) {
    // Whatever validation says, the settings must stay untouched.
  }
  const PackagerSettings& s = engineSettings(engine);
  EXPECT_EQ(s.allowCutPaste, 1);
  EXPECT_EQ(s.allowBurnCD, 1);
  EXPECT_EQ(s.exePackage, 0);
  EXPECT_EQ(s.reserved2, 0);
  EXPECT_TRUE(s.programDir.IsEmpty());
  ASSERT_NE(s.accessIdData, nullptr);
  EXPECT_STREQ(s.accessIdData->author.GetData(), "ann");
}

TEST(CSealEngineTest, ConfigurationDumpMasksThePasswordAndListsTheFields) {
  CSealEngine engine;
  engine.setPassword("abcdefghijkl");
  engine.setInputFile("c:\\docs\\a.pdf");
  engine.setReadTime("2:30");
  engine.setVestDate("3/1/2006");
  std::string dump = engine.configurationDump();
  // The mask has one asterisk per password character, twelve here, and each label is padded to the
  // same column before "= ".
  EXPECT_NE(dump.find("Password          = ************\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("abcdefghijkl"), std::string::npos);
  EXPECT_NE(dump.find("Input File        = c:\\docs\\a.pdf\n"), std::string::npos);
  EXPECT_NE(dump.find("Read Time         = 2:30\n"), std::string::npos);
  EXPECT_NE(dump.find("Vest Date         = 3/1/2006\n"), std::string::npos);
  EXPECT_NE(dump.find("Shred After       = -1/-1/-1\n"), std::string::npos);
  // The Ravelin lines appear only once a Ravelin setter has created that record. Both switches are
  // then listed, with the unset open-dialog switch shown as no.
  EXPECT_EQ(dump.find("cdOpenDialog"), std::string::npos);
  engine.setRavelinAddToSPMDialog(1);
  dump = engine.configurationDump();
  EXPECT_NE(dump.find("cdOpenDialog      = no\ncdAddToSMPDialog  = yes\n"), std::string::npos);
}

TEST(CSealEngineTest, ConfigurationDumpShowsTheListInsteadOfTheFiles) {
  CSealEngine engine;
  engine.setInputFile("a.pdf");
  engine.setInputFileList("list.txt");
  std::string dump = engine.configurationDump();
  // With a list set, the single-file line is left out and the list's line takes its place.
  EXPECT_EQ(dump.find("Input File        ="), std::string::npos);
  EXPECT_NE(dump.find("Input File List   = list.txt\n"), std::string::npos);
  engine.setInputFileList("");
  // An 8192-character input with no list also produces no input line at all.
  engine.setInputFile(std::string(8192, 'x').c_str());
  dump = engine.configurationDump();
  EXPECT_EQ(dump.find("Input File"), std::string::npos);
}

TEST(CSealEngineTest, TheLastOfTwoObjectsClosesTheLog) {
  // No other engine may be alive, so the count reflects only this test's two objects.
  ASSERT_EQ(engineInstanceCount(), 0);
  auto* first = new CSealEngine;
  auto* second = new CSealEngine;
  first->setLogLevel("INFO");
  const std::string closing = "Last instance finished, closing log file";
  // Counted before the deletes because earlier tests leave their own closing lines in the same
  // log.
  int before = countOf(readNativeFile(engineLogPath()), closing);
  // Deleting the first of two leaves the log open: the count drops to 1 and no closing line is
  // added.
  delete first;
  EXPECT_EQ(engineInstanceCount(), 1);
  EXPECT_EQ(countOf(readNativeFile(engineLogPath()), closing), before);
  second->logMessage("still open");
  delete second;
  EXPECT_EQ(engineInstanceCount(), 0);
  std::string log = readNativeFile(engineLogPath());
  EXPECT_EQ(countOf(log, closing), before + 1);
  // The message logged by the surviving object comes before the closing line that its own deletion
  // writes.
  EXPECT_LT(log.rfind("still open"), log.rfind(closing));
}

TEST(CSealEngineTest, CreateHexaloomFileDumpsTheCallersSettingsAtInfoLevel) {
  // The dump follows a passing validation, so the job needs a real input
  // file and a writable destination folder; the build's outcome is not
  // what this test is about.
  std::filesystem::create_directories(testDriveRoot() + "/out");
  std::ofstream(testDriveRoot() + "/out/dump-input.txt") << "dump";
  CSealEngine engine;
  // Level 6 is the number that "info" maps to in SetLogLevelTakesNumbersAndNames.
  engine.setLogLevel(6);
  // Drive C is the test root, so these paths name the file created above and the folder that holds
  // it.
  engine.setInputFile("c:\\out\\dump-input.txt");
  engine.setPackageFile("c:\\out\\dump-marker.qlx");
  try {
    engine.createHexaloomFile(true);
  } catch (const PackagerException&) {
  }
  std::string log = readNativeFile(engineLogPath());
  // The dump names the package file the caller gave, using the same label layout as
  // configurationDump.
  EXPECT_NE(log.find("Packaged File     = c:\\out\\dump-marker.qlx"), std::string::npos);
  EXPECT_NE(log.find("++++++++++++++++++++++++"), std::string::npos);
}

TEST(CSealEngineTest, SetLogLevelTakesNumbersAndNames) {
  CSealEngine engine;
  struct Case {
    const char* text;
    int level;
  } cases[] = {{" verbose ", 7}, {"info", 6}, {"3", 3}, {"NONE", 0}, {"bogus", -1}};
  for (const Case& c : cases) {
    engine.setLogLevel(c.text);
    EXPECT_EQ(engineLogLevel(), c.level) << c.text;
  }
}

TEST(CSealEngineTest, SetProgramPathEndsInOneBackslash) {
  CSealEngine engine;
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"c:/program files/corvane", "c:\\program files\\corvane\\"},
               {"c:\\apps\\", "c:\\apps\\"},
               {"/opt/corvane/", "\\opt\\corvane\\"},
               {"d:\\\\x//y", "d:\\x\\y\\"}};
  // The program directory is shared by every engine, so the value from before the test is put back
  // at the end.
  SString saved = engineProgramDir();
  for (const Case& c : cases) {
    engine.setProgramPath(c.in);
    EXPECT_STREQ(engineProgramDir().GetData(), c.out) << c.in;
  }
  setEngineProgramDir(saved);
}

TEST(CSealEngineTest, ProgramDirectoryDefaultsToTheCurrentDirectory) {
  // Only the form is checked, a non-empty path ending in a backslash, because the current
  // directory differs from run to run.
  EXPECT_TRUE(engineProgramDir().EndsWith("\\"));
  EXPECT_FALSE(engineProgramDir().IsEmpty());
}

TEST(CSealEngineTest, AssignmentAndCopyAreDeep) {
  auto* source = new CSealEngine;
  source->setPassword("one");
  source->setAccessIdPassPhrase("phrase");
  CSealEngine target;
  // Both assignment and copy construction take the same source before that source changes.
  target = *source;
  CSealEngine copy(*source);
  source->setPassword("two");
  source->setAccessIdPassPhrase("changed");
  EXPECT_STREQ(engineSettings(target).password.GetData(), "one");
  EXPECT_STREQ(engineSettings(target).accessIdData->passPhrase.GetData(), "phrase");
  // The target holds its own accessId record rather than the source's pointer.
  EXPECT_NE(engineSettings(target).accessIdData.get(), engineSettings(*source).accessIdData.get());
  delete source;  // the others must not refer to anything it owned
  EXPECT_STREQ(engineSettings(target).accessIdData->passPhrase.GetData(), "phrase");
  EXPECT_STREQ(engineSettings(copy).accessIdData->passPhrase.GetData(), "phrase");
  // Self-assignment must leave the values in place.
  target = target;
  EXPECT_STREQ(engineSettings(target).password.GetData(), "one");
}

TEST(CSealEngineTest, AccessIdAndRavelinSettersCreateTheirRecords) {
  CSealEngine engine;
  // Any accessId setter creates the record with defaults: the switch's 5 is stored as 1 and the
  // unset readFor stays -1. A Ravelin setter likewise creates its own record.
  engine.setAccessIdSecurePrintable(5);
  engine.setRavelinShowOpenDialog(0);
  ASSERT_NE(engineSettings(engine).accessIdData, nullptr);
  EXPECT_EQ(engineSettings(engine).accessIdData->securePrintable, 1);
  EXPECT_EQ(engineSettings(engine).accessIdData->readFor, -1);
  ASSERT_NE(engineSettings(engine).ravelinData, nullptr);
  EXPECT_EQ(engineSettings(engine).ravelinData->showOpenDialog, 0);
}

}  // namespace
