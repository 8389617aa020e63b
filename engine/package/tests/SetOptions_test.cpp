// Tests of CSealEngine::setOptions: keywords, value kinds and the order in
// which the keywords are applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/package/EngineSettings.h"
#include "engine/package/CSealEngine.h"
#include "engine/package/PackagerSettings.h"
#include "engine/package/URLString.h"
#include "EngineTestEnvironment.h"

namespace {
// Copies an SString's text up to its first NUL, so comparisons read as std::string.
std::string text(const SString& s) { return s.GetData(); }
}  // namespace

// Keyword matching ignores case, and the first occurrence wins. A missing or empty value leaves
// "keep", and values are URL-decoded. A raw '?' makes everything before it an ignored base, so
// "siteurl=a?b" changes nothing. Only whole keywords match, so "siteurl2" and "site" are ignored.
TEST(SetOptionsTest, TextValuesTable) {
  struct Case {
    const char* options;
    const char* siteURL;  // after setSiteURL("keep") and the options
  } cases[] = {
      {"siteurl=a&siteurl=b", "a"},
      {"SITEURL=a", "a"},
      {"SiteUrl=a", "a"},
      {"siteurl=", "keep"},
      {"siteurl", "keep"},
      {"siteurl=a%20b+c", "a b c"},
      {"x?siteurl=a", "a"},
      {"siteurl=a?b", "keep"},
      {"siteurl=a=b", "a=b"},
      {"=siteurl", "keep"},
      {"a=1&&siteurl=b", "b"},
      {"siteurl=a%3Fb", "a?b"},
      {"siteurl2=a&site=b", "keep"},
      {"", "keep"},
  };
  for (const Case& c : cases) {
    // A new engine for each row means no earlier row's options carry over.
    CSealEngine engine;
    engine.setSiteURL("keep");
    engine.setOptions(c.options);
    EXPECT_EQ(text(engineSettings(engine).siteURL), c.siteURL) << c.options;
  }
  CSealEngine engine;
  engine.setSiteURL("keep");
  // A null option string leaves the settings as they were.
  engine.setOptions(nullptr);
  EXPECT_EQ(text(engineSettings(engine).siteURL), "keep");
}

// A flag value starting with t, T, y, Y or 1 gives 1, any other non-empty value gives 0, and an
// empty value changes nothing. Counts read "1-2" as 1 and "abc", "+-1" and "1.5" as 0. "-3" stays
// -3.
TEST(SetOptionsTest, FlagAndCountValuesTable) {
  struct Case {
    const char* options;
    int enablePrint;  // starts at 5
    int openCount;    // starts at 7
  } cases[] = {
      {"enableprint=yes", 1, 7},  {"enableprint=Y", 1, 7},   {"enableprint=no", 0, 7},
      {"enableprint=True", 1, 7}, {"enableprint=t", 1, 7},   {"enableprint=0", 0, 7},
      {"enableprint=1", 1, 7},    {"enableprint=x", 0, 7},   {"enableprint=false", 0, 7},
      {"enableprint=", 5, 7},     {"opencount=abc", 5, 0},   {"opencount=1-2", 5, 1},
      {"opencount=42", 5, 42},    {"opencount=-3", 5, -3},   {"opencount=+-1", 5, 0},
      {"opencount=1.5", 5, 0},    {"opencount=", 5, 7},      {"OPENCOUNT=9", 5, 9},
  };
  for (const Case& c : cases) {
    CSealEngine engine;
    // The start values 5 and 7 mark a row whose keyword left the setting alone.
    engine.setEnablePrint(5);
    engine.setOpenCount(7);
    engine.setOptions(c.options);
    EXPECT_EQ(engineSettings(engine).enablePrint, c.enablePrint) << c.options;
    EXPECT_EQ(engineSettings(engine).openCount, c.openCount) << c.options;
  }
}

// accessIdReadFor checks its value first, so a non-number never reaches the setter. accessIdData
// stays null after "abc", and a later "1.5" keeps 30.
TEST(SetOptionsTest, CheckedCountSkipsTheSetterForNonNumbers) {
  CSealEngine engine;
  engine.setOptions("accessIdReadFor=abc");
  EXPECT_EQ(engineSettings(engine).accessIdData, nullptr);  // setter never called
  engine.setOptions("accessidreadfor=30");
  ASSERT_NE(engineSettings(engine).accessIdData, nullptr);
  EXPECT_EQ(engineSettings(engine).accessIdData->readFor, 30);
  engine.setOptions("accessIdReadFor=1.5");
  EXPECT_EQ(engineSettings(engine).accessIdData->readFor, 30);
}

namespace {
// Every keyword once, each with a value its setter accepts. The notes test expects this string to
// produce no notes.
const char kEveryKeyword[] =
    "siteurl=su&sitebitmap=b1&sitebitmap2=b2&inputfilebasedir=bd&inputfile=in"
    "&inputfilelist=il&packagefile=pf&cpdconfigfile=cc&version=2.8.7.3&readtime=1:2:3"
    "&vestdate=3/4/2020&shredafterdate=5/6/2030&password=pw&recipientid=rid"
    "&contentroot=cr&permroot=pr&opencount=4&bundlehexaloom=y&allowcutpaste=y"
    "&enableprint=y&allowburncd=y&encryptonly=y&P2PcreateExe=y&nonsecuredfileconf=ns"
    "&ravelinShowOpenDialog=y&ravelinAddToSPMDialog=y&accessIdPassPhrase=pp"
    "&accessIdActivateDate=ad&accessIdShredDate=sd&accessIdReadFor=9&accessIdPrintable=y"
    "&accessIdAuthor=au&accessIdContactInfo=ci&skiprecipientid=1";
}  // namespace

// Times and dates are packed into one number each (hhmmss, yyyymmdd), so "1:2:3" must give 1*10000
// + 2*100 + 3 = 10203.
TEST(SetOptionsTest, EveryKeywordReachesItsSetter) {
  CSealEngine engine;
  engine.setOptions(kEveryKeyword);
  const PackagerSettings& s = engineSettings(engine);
  EXPECT_EQ(text(s.siteURL), "su");
  EXPECT_EQ(text(s.bitmap), "b1");
  EXPECT_EQ(text(s.bitmap2), "b2");
  EXPECT_EQ(text(s.inputFileBaseDir), "bd");
  EXPECT_EQ(text(s.inputFile), "in");
  EXPECT_EQ(text(s.inputFileList), "il");
  EXPECT_EQ(text(s.packageFile), "pf");
  EXPECT_EQ(text(s.cpdConfigFile), "cc");
  EXPECT_EQ(text(s.version), "2.8.7.3");
  int h, m, sec;
  s.readTime.Get(h, m, sec);
  EXPECT_EQ(h * 10000 + m * 100 + sec, 10203);
  int mo, d, y;
  s.vestDate.GetDate(mo, d, y);
  EXPECT_EQ(y * 10000 + mo * 100 + d, 20200304);
  s.shredAfterDate.GetDate(mo, d, y);
  EXPECT_EQ(y * 10000 + mo * 100 + d, 20300506);
  EXPECT_EQ(text(s.password), "pw");
  EXPECT_EQ(text(s.recipientId), "rid");
  EXPECT_EQ(text(s.contentRoot), "cr");
  EXPECT_EQ(text(s.permRoot), "pr");
  EXPECT_EQ(s.skipRecipientId, 1);
  EXPECT_EQ(s.openCount, 4);
  EXPECT_EQ(s.bundleHexaloom, 1);
  EXPECT_EQ(s.allowCutPaste, 1);
  EXPECT_EQ(s.enablePrint, 1);
  EXPECT_EQ(s.allowBurnCD, 1);
  EXPECT_EQ(s.encryptOnly, 1);
  EXPECT_EQ(s.createExe, 1);
  EXPECT_EQ(text(s.nonSecuredFileConf), "ns");
  ASSERT_NE(s.ravelinData, nullptr);
  EXPECT_EQ(s.ravelinData->showOpenDialog, 1);
  EXPECT_EQ(s.ravelinData->addToSPMDialog, 1);
  ASSERT_NE(s.accessIdData, nullptr);
  EXPECT_EQ(text(s.accessIdData->passPhrase), "pp");
  EXPECT_EQ(text(s.accessIdData->activateDate), "ad");
  EXPECT_EQ(text(s.accessIdData->shredDate), "sd");
  EXPECT_EQ(s.accessIdData->readFor, 9);
  EXPECT_EQ(s.accessIdData->securePrintable, 1);
  EXPECT_EQ(text(s.accessIdData->author), "au");
  EXPECT_EQ(text(s.accessIdData->contactInfo), "ci");
}

// Keywords run in a fixed order, not the written one: recipientid runs before skiprecipientid. So
// "skiprecipientid=no&recipientid=Z" keeps X, because the switch is still on when recipientid
// runs. Only the next call takes Z.
TEST(SetOptionsTest, RecipientIdIsAppliedBeforeTheSkipSwitch) {
  CSealEngine engine;
  engine.setOptions("skiprecipientid=yes&recipientid=X");
  EXPECT_EQ(text(engineSettings(engine).recipientId), "X");
  EXPECT_EQ(engineSettings(engine).skipRecipientId, 1);
  engine.setOptions("recipientid=Y");
  EXPECT_EQ(text(engineSettings(engine).recipientId), "X");
  engine.setOptions("skiprecipientid=no&recipientid=Z");  // still on while recipientid runs
  EXPECT_EQ(text(engineSettings(engine).recipientId), "X");
  engine.setOptions("recipientid=Z");
  EXPECT_EQ(text(engineSettings(engine).recipientId), "Z");
}

// A bad escape anywhere throws before any setter runs, so even inputfile, written before it, stays
// empty.
TEST(SetOptionsTest, ABadEscapeChangesNothing) {
  for (const char* options : {"inputfile=a.txt&siteurl=50%", "inputfile=a.txt&siteurl=%G1",
                              "siteurl=x&zzz=%4"}) {
    CSealEngine engine;
    engine.setSiteURL("keep");
    EXPECT_THROW(engine.setOptions(options), URLStringException) << options;
    EXPECT_EQ(text(engineSettings(engine).siteURL), "keep") << options;
    EXPECT_TRUE(engineSettings(engine).inputFile.IsEmpty()) << options;
  }
}

// Setters run in table order. sitebitmap is set before vestdate throws, and password, later in the
// table, is never reached.
TEST(SetOptionsTest, ASetterFailureKeepsTheKeywordsAppliedBeforeIt) {
  CSealEngine engine;
  // Table order: sitebitmap (2), vestdate (11), password (13).
  EXPECT_THROW(engine.setOptions("password=pw&vestdate=bad&sitebitmap=b.bmp"), PackagerException);
  EXPECT_EQ(text(engineSettings(engine).bitmap), "b.bmp");
  EXPECT_TRUE(engineSettings(engine).password.IsEmpty());
}

// optionStringNotes reports only what is passed over or read differently, so a clean string gives
// an empty list. Near misses add a suggestion, such as "pasword" to "password". Long texts are cut
// to 40 characters plus "...".
TEST(SetOptionsTest, NotesNameWhatIsPassedOverOrReadOtherwise) {
  using Notes = std::vector<std::string>;
  struct Case {
    std::string options;
    Notes notes;
  } cases[] = {
      {kEveryKeyword, {}},
      {"", {}},
      {"a=1&&siteurl=b", {"unknown keyword 'a' is ignored"}},
      {"inputfile=a.pdf&pasword=Xx1!xxxx",
       {"unknown keyword 'pasword' is ignored (did you mean 'password'?)"}},
      {"INPUTFILES=a.pdf", {"unknown keyword 'INPUTFILES' is ignored (did you mean 'inputfile'?)"}},
      {"=x", {"unknown keyword '=x' is ignored"}},
      {"password=", {"'password' has no value and is ignored"}},
      {"siteurl=a&SiteUrl=b", {"'SiteUrl' is given more than once; only its first value is used"}},
      {"x?siteurl=a", {"the text before the first '?' ('x') is ignored; write a '?' inside a "
                       "value as %3F"}},
      // Counts: what the engine reads where it differs from what was written.
      {"opencount=3&accessIdReadFor=30&opencount=0", {"'opencount' is given more than once; only "
                                                      "its first value is used"}},
      {"opencount=abc", {"'opencount=abc' is not a number and is read as 0 (no limit on opens)"}},
      {"opencount=1-2", {"'opencount=1-2' is not a plain number and is read as 1"}},
      {"opencount=-", {"'opencount=-' is not a plain number and is read as 0 (no limit on opens)"}},
      {"opencount=-3", {"'opencount=-3' is below 0 and means no limit on opens"}},
      {"opencount=99999999999",
       {"'opencount=99999999999' is out of range and is read as 2147483647"}},
      {"accessIdReadFor=abc", {"'accessIdReadFor=abc' is not a number and is ignored"}},
      {"accessIdReadFor=-99999999999",
       {"'accessIdReadFor=-99999999999' is out of range and is read as -2147483648"}},
      // Flags: plain yes and no words pass, anything else is read as off.
      {"enableprint=yes&encryptonly=no&allowburncd=False&P2PcreateExe=1&bundlehexaloom=0", {}},
      {"enableprint=on", {"'enableprint=on' is read as 0 (off): only a value starting with t, T, "
                          "y, Y or 1 switches it on"}},
      // Long texts are cut in the notes.
      {"x" + std::string(100000, 'y'),
       {"unknown keyword 'x" + std::string(39, 'y') + "...' is ignored"}},
  };
  for (const Case& c : cases) {
    // Only the first 80 characters are streamed, so the 100000-character row stays readable.
    EXPECT_EQ(CSealEngine::optionStringNotes(c.options.c_str()), c.notes) << c.options.substr(0, 80);
  }
  // The notes use the same decoding, so a bad escape throws here just as in setOptions.
  EXPECT_THROW(CSealEngine::optionStringNotes("siteurl=50%"), URLStringException);
}
