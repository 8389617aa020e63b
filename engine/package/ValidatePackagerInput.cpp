// ValidatePackagerInput: the checks every build runs on its working copy.
#include "engine/package/ValidatePackagerInput.h"

#include <sys/stat.h>

#include <vector>

#include "engine/foundation/ListFile.h"
#include "engine/foundation/Logit.h"
#include "engine/foundation/SDate.h"
#include "engine/foundation/SFile.h"
#include "engine/foundation/SStringTokenizer.h"
#include "engine/package/AccessIdRule.h"
#include "engine/package/EngineState.h"
#include "engine/package/MessageValues.h"
#include "engine/package/OutputProbe.h"
#include "engine/package/PackageFormat.h"
#include "engine/package/PackagerException.h"
#include "engine/package/PackagerSettings.h"
#include "engine/package/RefusedExtensions.h"
#include "engine/package/ValueRules.h"
#include "platform/PlatformPath.h"
#include "platform/RegularFile.h"

namespace {
using Failure = ValidatePackagerInputException;

// The per-file limit that checkInputFiles applies to each item of inputFile; the test is "size >",
// so a file of exactly this many bytes still passes.
constexpr int64_t kMaxInputFileSize = 262144000;  // 250 MByte, per file
// Applies to packageFile and, only when no base directory is set, to inputFile; a length of 255
// passes and 256 fails.
constexpr int kMaxPathLength = 255;
// The upper bound for each of the hours, minutes and seconds parts of readTime, checked
// separately, so 999 hours and 999 minutes together still pass.
constexpr int kMaxReadTime = 999;
constexpr int kMaxSiteURLLength = pkg::perm::kNameSize - 1;

// Thrown unchanged whenever isValidPassword refuses, so the caller is not told which rule failed.
const char kPasswordMessage[] =
    "The password you have selected is invalid.\nValid passwords must:\n"
    "   -Start with a letter\n   -Contain at least one number\n"
    "   -Contain at least one symbol\n   -Contain at least one upper case letter\n"
    "   -Contain at least one lower case letter\n   -Between 8 to 10 characters in length\n"
    "   -Not contain any repeating patterns";
// Thrown by both checkInputFiles and checkInputList when more than one file is given together with
// cpdConfigFile.
const char kCompoundMessage[] = "Compound files cannot be specified when packaging multiple files";

// Tokens are returned exactly as the tokenizer yields them, with no trimming; checkInputFiles
// trims them only when a base directory is set.
std::vector<SString> split(const SString& text, char delimiter) {
  std::vector<SString> items;
  SStringTokenizer tokens(text, delimiter);
  SString item;
  while (tokens.nextToken(item)) items.push_back(item);
  return items;
}

// Either slash counts as a separator, so base folders written in either style avoid a doubled
// separator.
bool endsWithSeparator(const SString& dir) { return dir.EndsWith("/") || dir.EndsWith("\\"); }

// For example, "C:\in" becomes "C:\in/", while "C:\in\" is left as it is; the mixed result is
// later passed through normalised, which gives "C:\in\".
SString withSeparator(const SString& dir) {
  SString prefix = dir;
  if (!endsWithSeparator(prefix)) prefix.Append("/");
  return prefix;
}

// Every "/" becomes "\" and doubled "\" collapse.
SString normalised(const SString& path) {
  SString result = path;
  result.ToDosPath();
  return result;
}

// The size of an existing file; SFileException when it cannot be opened.
int64_t fileSize(const SString& path) {
  SFile file;
  file.Open(path.GetData(), SFile::kRead);
  const int64_t size = file.GetLength();
  file.Close();
  return size;
}

// What |path| is when it exists and is neither a regular file nor a folder
// (a FIFO, a device, a socket: nothing to package, and reading one could
// wait for ever); null otherwise.
const char* specialFileKind(const SString& path) {
  struct stat st;
  // A path that stat cannot reach, such as a missing file, gives null here, so the fileSize call
  // that follows reports it with its own message.
  if (::stat(plat::nativePath(path.GetData()).c_str(), &st) != 0) return nullptr;
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return nullptr;
  // plat::fileKind supplies the text that fills the "is %s" part of the failure message.
  return plat::fileKind(st.st_mode);
}

// The names a list file holds, one a line, read and trimmed exactly as the
// package writer reads and trims them (ListFile, with the writer's line
// limit); blank lines are skipped (the writer skips them too, so every name
// it will package is checked here).  |leading| is what a line loses at its
// start.  A list that cannot be opened leaves as the file error; one the
// writer could not read fails with the reader's reason.
std::vector<SString> readNames(const SString& listPath, const char* leading, size_t limit) {
  // Opening and closing the list here makes an unreadable list raise SFileException, which check()
  // reports as the file's own error, before ListFile is tried.
  SFile probe;
  probe.Open(listPath.GetData(), SFile::kRead);
  probe.Close();
  ListFile list;
  std::vector<SString> names;
  std::string line;
  // When ListFile cannot open the list, the loop is skipped, and failed() decides below whether
  // that is an error.
  if (list.open(listPath.GetData())) {
    while (list.next(&line, limit)) {
      const std::string name = trimListLine(line, leading);
      if (!name.empty()) names.push_back(SString(name.c_str()));
    }
  }
  // failed() is checked after the loop, so a read that stops partway through discards the names
  // already collected.
  if (list.failed()) throw Failure("%s", list.error().c_str());
  return names;
}

// Only the listed path fields are rewritten; every other setting, siteURL among them, keeps the
// placeholder text exactly as it was typed.
void substitute(PackagerSettings* s, const char* placeholder, const SString& root) {
  for (SString* field : {&s->configFile, &s->logFile, &s->inputFile, &s->inputFileList,
                         &s->inputFileBaseDir, &s->nonSecuredFileConf, &s->packageFile,
                         &s->cpdConfigFile, &s->reservedText2, &s->bitmap, &s->bitmap2,
                         &s->programDir, &s->linkIconTo}) {
    field->Replace(placeholder, root.GetData(), true, 0);
  }
}

// A date whose month, day and year all read -1 counts as unset; any other combination, even one
// that is only partly filled in, is checked.
bool isSet(const SDate& date) {
  int month, day, year;
  date.GetDate(month, day, year);
  return month != -1 || day != -1 || year != -1;
}
}  // namespace

// The order matters. The roots are substituted first, so every later path check sees real folders.
// The package name is settled before applyFlagDefaults switches its extension, and the output
// folder is probed only after that, so it tests the final name.
void ValidatePackagerInput::check(PackagerSettings* s, bool apply) {
  try {
    substituteRoots(s);
    checkShredDate(s);
    checkPassword(s);
    checkRecipientIds(s);
    checkInputChoice(s);
    // This runs after substituteRoots, so a default supplied here is not itself searched for
    // placeholders.
    if (s->programDir.IsEmpty()) s->programDir = engineProgramDir();
    checkVersion(s);
    if (!s->inputFile.IsEmpty()) checkInputFiles(s);
    if (!s->inputFileList.IsEmpty()) checkInputList(s);
    if (!s->cpdConfigFile.IsEmpty()) checkSupplementalFiles(s);
    checkPackageFile(s);
    applyFlagDefaults(s);
    if (apply) testOutputFolder(s);
    deriveSiteLink(s);
    checkReadTime(s);
    // reserved2 ends up as 1 whatever value applyFlagDefaults left in it.
    s->reserved2 = 1;
    checkMessageValues(s);
  } catch (const SFileException& e) {
    // A list or configuration file (or a file it names) that cannot be
    // read: the caller of the engine only ever sees PackagerException.
    throw Failure("%s", e.getMessage());
  } catch (const SStringException& e) {
    // Messages from string and date errors are passed on unchanged, inside the single exception
    // type that callers catch.
    throw Failure("%s", e.getMessage());
  } catch (const SDateException& e) {
    throw Failure("%s", e.getMessage());
  }
}

void ValidatePackagerInput::substituteRoots(PackagerSettings* s) {
  // contentRoot is substituted before permRoot, so a content root whose text holds "$PERMROOT" is
  // expanded again by the second pass.
  if (!s->contentRoot.IsEmpty()) substitute(s, "$CONTENTROOT", s->contentRoot);
  if (!s->permRoot.IsEmpty()) substitute(s, "$PERMROOT", s->permRoot);
}

// The date is compared with today's midnight, so a date earlier today still passes and only days
// before today fail.
void ValidatePackagerInput::checkShredDate(PackagerSettings* s) {
  if (!isSet(s->shredAfterDate)) return;
  SDate today;
  today.SetDaysFromNow(0, false);  // today at 00:00:00 local time
  if (s->shredAfterDate.ToTime() < today.ToTime()) {
    throw Failure("The 'Shredded after' date provided has already expired.");
  }
}

void ValidatePackagerInput::checkPassword(PackagerSettings* s) {
  // The rule takes 8 to 12 characters although the message says 10.
  if (!s->password.IsEmpty() && !isValidPassword(s->password)) throw Failure("%s", kPasswordMessage);
}

void ValidatePackagerInput::checkRecipientIds(PackagerSettings* s) {
  // "none", in any letter case, means no recipients; otherwise the IDs are separated by ';' and
  // the first one that fails to parse fails the whole setting.
  if (s->recipientId.IsEmpty() || s->recipientId.Equals("none", -1, false)) return;
  for (const SString& id : split(s->recipientId, ';')) {
    if (!isValidRecipientId(id)) throw Failure("The Hexaloom ID provided is invalid.");
  }
}

// Exactly one of inputFile and inputFileList must be set.
void ValidatePackagerInput::checkInputChoice(PackagerSettings* s) {
  const bool files = !s->inputFile.IsEmpty();
  const bool list = !s->inputFileList.IsEmpty();
  if (!files && !list) throw Failure("To create an Hexaloomed package, you must first select a file.");
  if (files && list) {
    throw Failure("The inputFile and inputFileList could not be specified at same time");
  }
}

// An empty version is not checked.
void ValidatePackagerInput::checkVersion(PackagerSettings* s) {
  if (!s->version.IsEmpty() && !isValidVersion(s->version)) {
    throw Failure("Version cannot be less than 2.6.0.0\" or greater than current version.\n");
  }
}

void ValidatePackagerInput::checkInputFiles(PackagerSettings* s) {
  const std::vector<SString> items = split(s->inputFile, ';');
  const bool baseDir = !s->inputFileBaseDir.IsEmpty();
  if (items.size() > 1 && !s->cpdConfigFile.IsEmpty()) throw Failure("%s", kCompoundMessage);
  if (items.size() > 1 && !baseDir) {
    throw Failure(
        "To create an Hexaloomed package with multiple files, you must specify a base directory.");
  }
  // Each item is taken by value because trimming changes it; without a base directory the path is
  // used exactly as typed, untrimmed.
  for (SString item : items) {
    SString path = item;
    if (baseDir) {
      item.TrimLeft();
      item.TrimRight();
      // For example, the base "C:/in" and the item " a.txt " give "C:\in\a.txt".
      path = normalised(withSeparator(s->inputFileBaseDir) + item);
    }
    const char* kind = specialFileKind(path);
    if (kind != nullptr) {
      throw Failure("The file you selected for packaging is not a regular file: %s is %s.",
                    path.GetData(), kind);
    }
    int64_t size = 0;
    try {
      size = fileSize(path);
    } catch (const SFileException& e) {
      // The low-level reason goes only to the log at level 2; the caller gets the generic message
      // below.
      engineLog().log(2, "%s", e.getMessage());
      throw Failure(
          "The file you selected for packaging does not exist or cannot be opened.\n"
          "Check the value you entered for the path.");
    }
    if (size == 0) throw Failure("The file you selected for packaging is empty.");
    if (size > kMaxInputFileSize) {
      throw Failure(
          "The size of the file(s) that you have tried to secure has exceeded the 250 MByte "
          "package file limit and cannot be created");
    }
    // The refused-extension check runs only when encryptOnly is exactly 0.
    if (s->encryptOnly == 0 && hasRefusedExtension(path)) {
      throw Failure(
          "See the \"Hexaloom Desktop User Guide\" for a list of supported file types.");
    }
  }
}

// Names read from the list are always checked for refused extensions, whatever encryptOnly holds,
// but their size is checked only for zero.
void ValidatePackagerInput::checkInputList(PackagerSettings* s) {
  if (s->inputFileBaseDir.IsEmpty()) {
    throw Failure(
        "To create an Hexaloomed package with a list of input files, you must specify a base "
        "directory.");
  }
  const SString prefix = withSeparator(s->inputFileBaseDir);
  // Blanks and tabs are stripped from the start of each line, with the writer's input-list line
  // limit.
  const std::vector<SString> names = readNames(s->inputFileList, " \t", ListFile::kInputListLine);
  // A list that names nothing would give a package without a single file.
  if (names.empty()) {
    throw Failure("The input file list %s names no file to package.", s->inputFileList.GetData());
  }
  for (const SString& name : names) {
    if (hasRefusedExtension(name)) {
      throw Failure("Unsupported input file has been selected: %s", name.GetData());
    }
    const SString path = normalised(prefix + name);
    // A missing file makes fileSize throw SFileException, which check() reports with that file
    // error's message.
    if (fileSize(path) == 0) throw Failure("input file %s is empty\n", path.GetData());
  }
  // This test comes after the loop, so a bad name in the list is reported before the compound
  // conflict.
  if (names.size() > 1 && !s->cpdConfigFile.IsEmpty()) throw Failure("%s", kCompoundMessage);
}

// Names are resolved against the base directory if there is one, otherwise against the folder of
// inputFile. For example, "C:\docs\a.txt" becomes "C:/docs/a.txt" and the prefix is "C:/docs/". A
// bare name gives an empty prefix.
void ValidatePackagerInput::checkSupplementalFiles(PackagerSettings* s) {
  SString prefix;
  if (!s->inputFileBaseDir.IsEmpty()) {
    prefix = withSeparator(s->inputFileBaseDir);
  } else {
    // The folder of the input file; a bare name has none.
    SString input = s->inputFile;
    input.ToUnixPath();
    const int slash = input.LastIndexOf('/');
    if (slash >= 0) prefix = input.subString(0, slash + 1);
  }
  // Leading slashes of both kinds are also stripped, so every name is taken relative to the
  // prefix.
  for (const SString& name : readNames(s->cpdConfigFile, " \t\\/", ListFile::kListLine)) {
    if (hasRefusedExtension(name)) {
      throw Failure("Unsupported supplemental file has been selected: %s", name.GetData());
    }
    const SString path = normalised(prefix + name);
    if (fileSize(path) == 0) throw Failure("Supplemental file %s is empty\n", path.GetData());
  }
}

void ValidatePackagerInput::checkPackageFile(PackagerSettings* s) {
  if (s->packageFile.IsEmpty()) {
    setPackageFileDefault(s);
    return;
  }
  // Both replacements run before the length test, so it measures the final name.
  replaceInputFilePath(s->packageFile, s->inputFile);
  replaceInputFileName(s->packageFile, s->inputFile);
  if (s->packageFile.GetLength() > kMaxPathLength) {
    throw Failure(
        "The 'Package will be saved as' file name cannot exceed \n255 characters.  Please rename "
        "the file and try again.\n");
  }
  // With a base directory set, inputFile holds names relative to it, and this length test is
  // skipped.
  if (s->inputFileBaseDir.IsEmpty() && s->inputFile.GetLength() > kMaxPathLength) {
    throw Failure(
        "The 'Select file for packaging' file name cannot exceed 255 characters.\nPlease rename "
        "the file and try again.\n");
  }
  // The extension test ignores letter case, unlike the switch made later in applyFlagDefaults.
  if (!s->packageFile.EndsWith(".exe", false) && !s->packageFile.EndsWith(".qlx", false)) {
    throw Failure(
        "The packaged file must be saved with either an .exe or .qlx\nfile extension.  Please "
        "check the file name and try again.\n");
  }
}

// The scan stops at the last '.', '/' or '\' and cuts only at a dot, so a dot inside a folder name
// is kept. For example, "C:\in\a.txt" gives "C:\in\a.qlx", and "C:\in.d\report" gives
// "C:\in.d\report.qlx".
void ValidatePackagerInput::setPackageFileDefault(PackagerSettings* s) {
  const SString item = firstInputFile(s->inputFile);
  int mark = -1;
  for (int i = item.GetLength() - 1; i >= 0; --i) {
    const char c = item.GetAt(i);
    if (c == '.' || c == '/' || c == '\\') {
      mark = i;
      break;
    }
  }
  SString name = mark >= 0 && item.GetAt(mark) == '.' ? item.subString(0, mark) : item;
  name.Append(".qlx");
  s->packageFile = name;
}

void ValidatePackagerInput::applyFlagDefaults(PackagerSettings* s) {
  for (int* flag : {&s->bundleHexaloom, &s->allowCutPaste, &s->enablePrint, &s->allowBurnCD,
                    &s->verifyCD, &s->noInstantOpen, &s->multiAbsorb, &s->keepAfterAbsorb,
                    &s->encryptOnly}) {
    // -1 marks a flag the caller left unset; each listed one becomes 0.
    if (*flag == -1) *flag = 0;
  }
  if (s->reserved2 == -1) s->reserved2 = 1;
  if (s->exePackage == -1) s->exePackage = 1;
  // These two are forced off whatever the caller asked for, and exePackage is then set from
  // createExe, which overrides the default applied just above.
  s->allowCutPaste = 0;
  s->allowBurnCD = 0;
  s->exePackage = s->createExe != 0 ? 1 : 0;
  // Only the name's own extension switches, and only as written: a ".qlx"
  // or ".exe" inside a folder name is part of the destination, and
  // "report.QLX" is the user's own name, which another file "report.qlx"
  // may stand beside.
  const char* from = s->createExe != 0 ? ".qlx" : ".exe";
  const SString& file = s->packageFile;
  if (file.EndsWith(from, true)) {
    // The last four characters are the matched extension. For example, with createExe set,
    // "out.qlx" becomes "out.exe".
    s->packageFile = file.subString(0, file.GetLength() - 4) +
                     SString(s->createExe != 0 ? ".exe" : ".qlx");
  }
}

void ValidatePackagerInput::testOutputFolder(PackagerSettings* s) {
  SString error;
  // The probe's own reason is appended to the message.
  if (!probeOutputFolder(s->packageFile, error)) {
    throw Failure("The packager is unable to open the 'saved' file for writing.\n%s",
                  error.GetData());
  }
}

void ValidatePackagerInput::deriveSiteLink(PackagerSettings* s) {
  if (s->siteURL.IsEmpty() && (!s->bitmap.IsEmpty() || !s->bitmap2.IsEmpty())) {
    // bitmap takes precedence over bitmap2.
    const SString& source = !s->bitmap.IsEmpty() ? s->bitmap : s->bitmap2;
    int separator = source.LastIndexOf('/');
    if (separator < 0) separator = source.LastIndexOf('\\');
    SString link;
    if (separator >= 0) {
      // subString(separator) keeps the separator itself. For example, "C:\img\logo.bmp" has no
      // '/', its '\' is at 6, and the link becomes "\logo.bmp".
      link = source.subString(separator);
      link.TrimLeft();
      link.TrimRight();
    }
    s->siteURL = link.IsEmpty() ? SString("Unknown") : link;
  }
  if (s->siteURL.GetLength() >= 7 && s->siteURL.Find("http://", 0, false) == s->siteURL.GetData()) {
    s->siteURL = s->siteURL.subString(7);
  }
  // The package's field holds so many characters and its terminating zero;
  // a longer link would reach the receiver cut.
  if (s->siteURL.GetLength() > kMaxSiteURLLength) {
    throw Failure("The site URL cannot exceed %d characters (it has %d).  Please shorten it and try "
                  "again.",
                  kMaxSiteURLLength, s->siteURL.GetLength());
  }
}

void ValidatePackagerInput::checkReadTime(PackagerSettings* s) {
  int hours, minutes, seconds;
  s->readTime.Get(hours, minutes, seconds);
  // All three parts at -1 means no read time was set.
  if (hours == -1 && minutes == -1 && seconds == -1) return;
  if (hours > kMaxReadTime || minutes > kMaxReadTime || seconds > kMaxReadTime ||
      (hours == 0 && minutes == 0 && seconds == 0)) {
    throw Failure(
        "The 'File may be read for' field is incorrect.\nYou must enter a number between 1 and "
        "999.\nPlease try again.\n");
  }
}

void ValidatePackagerInput::checkMessageValues(PackagerSettings* s) {
  SString reason;
  // The single reason buffer is reused by each check, which are run in order so that the first
  // failure is the one reported.
  if (!checkFromUser(s->fromUser, reason)) {
    throw Failure("'from user' validation failed - %s", reason.GetData());
  }
  if (!checkToUsers(s->toUsers, reason)) {
    throw Failure("'to users' validation failed - %s", reason.GetData());
  }
  if (!checkBody(s->body)) throw Failure("'body' validation failed - %s", reason.GetData());
  if (!checkSubject(s->subject)) throw Failure("'subject' validation failed - %s", reason.GetData());
  if (!checkAccessIdData(s->accessIdData.get(), reason)) {
    throw Failure("'Access ID data' validation failed - %s", reason.GetData());
  }
  if (!checkRavelinData(s->ravelinData.get(), reason)) {
    throw Failure("'Ravelin data' validation failed - %s", reason.GetData());
  }
}
