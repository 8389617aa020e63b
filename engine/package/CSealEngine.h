// CSealEngine: the packaging engine's interface for host programs.
//
// A host creates one object per packaging job (or reuses one), fills its
// settings through the setters, may ask for a check (Validate) and finally
// has the package written (createHexaloomFile).  Validate and
// createHexaloomFile work on a deep copy of the settings, so the caller's
// settings never change.  Every failure reaches the caller as
// PackagerException.
//
// Process-wide state (no locks; drive all objects of a process from one
// thread at a time): the count of live objects, the engine log (opened by
// the first live object, closed by the last), the log level and the program
// directory.
#pragma once

#include <string>
#include <vector>

#include "PackagerException.h"

struct PackagerSettings;

class CSealEngine {
 public:
  CSealEngine();
  ~CSealEngine();
  CSealEngine(const CSealEngine& other);             // deep copy of the settings
  CSealEngine& operator=(const CSealEngine& other);  // deep copy of the settings

  // Every setting back to its default (texts empty, dates and times not
  // set, flags -1).  Never throws.
  void setInitialDefaults();
  // The package format version of this object: the text given to
  // setVersion, or "3.2.4.4" when none is.  The pointer stays valid until
  // the next setVersion, setInitialDefaults, assignment or destruction of
  // this object.
  const char* getVersion();
  // The product name, in one buffer shared by every object of the process:
  // valid until the next getProduct call of any object.
  const char* getProduct();
  // Writes |text| (null: "") to the engine log at the current level.
  void logMessage(const char* text);
  // The engine log's level (process-wide): a number, or a level name
  // ("WARNING", ...; blanks around it and the case do not matter).  Never
  // throws; an unknown name is taken as the logger takes it.
  void setLogLevel(int level);
  void setLogLevel(const char* level);
  // The program directory (process-wide), "/" or "\" separated; a "\" is
  // added when it does not end in a separator.  Never throws.
  void setProgramPath(const char* path);

  // Text settings.  Each takes any text (null is ""), keeps it as given and
  // never throws; what a text must be is checked by Validate and
  // createHexaloomFile.  Paths may be native ("/home/ann/a.pdf") or in the
  // engine's form ("c:\home\ann\a.pdf"); setInputFile takes one file or
  // several joined by ";" (several need setInputFileBaseDir); list and
  // configuration files hold one name a line (LF or CR LF).
  // setRecipientId takes IDs of the form
  // 6f9619ff-8b86-d011-b42d-00cf4fc964ff joined by ";" (or "none"), and is
  // ignored while setSkipRecipientId is non-zero.  setVersion and
  // setMinimumVer take "d.d.d.d".
  void setInputFile(const char* text);
  void setInputFileList(const char* text);
  void setNonSecuredFileConf(const char* text);
  void setInputFileBaseDir(const char* text);
  void setPackageFile(const char* text);
  void setCpdConfigFile(const char* text);
  void setPassword(const char* text);
  void setVersion(const char* text);
  void setSiteURL(const char* text);
  void setBitmap(const char* text);
  void setBitmap2(const char* text);
  void setLinkIconTo(const char* text);
  void setMinimumVer(const char* text);
  void setContentRoot(const char* text);
  void setPermRoot(const char* text);
  void setRecipientId(const char* text);

  // Dates: "mm/dd/yyyy" with an optional " hh:mm[:ss]" (a two-digit year
  // is 20yy), or "+DAYS" from today; the date must lie in 1900 to 2037.
  // The read time: "hh:mm[:ss]", each part at most 999, at most 79
  // characters.  A text that is none of these throws PackagerException with
  // the reason (the setting is then undefined until set again).
  void setVestDate(const char* text);
  void setShredAfterDate(const char* text);
  void setReadTime(const char* text);

  // Counts and flags: any value is kept as given (flags: 0 off, non-zero
  // on, -1 the default that validation fills in).  Never throw.
  void setOpenCount(int value);
  void setBundleHexaloom(int value);
  void setAllowCutPaste(int value);
  void setEnablePrint(int value);
  void setAllowBurnCD(int value);
  void SetEncryptOnly(int value);
  void setCreateExe(int value);
  void setSkipRecipientId(int value);
  void setVerifyCD(int value);
  void setMultiAbsorb(int value);
  void setNoInstantOpen(int value);
  void setKeepAfterAbsorb(int value);

  // The Ravelin and access-ID records: the first call of any of these
  // creates the pending record; its texts are kept as given and checked by
  // validation.  They throw PackagerException only when no memory can be
  // had for the record.
  void setRavelinShowOpenDialog(int value);
  void setRavelinAddToSPMDialog(int value);
  void setAccessIdPassPhrase(const char* text);
  void setAccessIdActivateDate(const char* text);
  void setAccessIdShredDate(const char* text);
  void setAccessIdReadFor(int value);
  void setAccessIdSecurePrintable(int value);
  void setAccessIdAuthor(const char* text);
  void setAccessIdContactInfo(const char* text);

  // Message values: the sender ("attribute=value" pairs joined by "|"),
  // the recipients (such users joined by ","), the body and the subject.
  void setFromUser(const char* text);
  void setToUsers(const char* text);
  void setBody(const char* text);
  void setSubject(const char* text);

  // Many settings at once from an option string "key=value&key=value"
  // (keys without regard to case, values %-escaped).  Throws
  // URLStringException for a bad escape, PackagerException from a setter.
  void setOptions(const char* options);

  // Notes on what setOptions would pass over in |options| or read otherwise
  // than a person wrote it, one text per item, each naming its keyword:
  // unknown keywords, keywords without a value or given more than once, text
  // before a "?", flag words read as 0, counts that are not numbers, not
  // plain numbers or out of range.  setOptions itself is not changed by
  // them; hosts that take option strings from people show them as warnings.
  // Throws URLStringException for a bad escape, as setOptions does.
  static std::vector<std::string> optionStringNotes(const char* options);

  void Validate();
  void createHexaloomFile(bool dumpConfiguration);

  // The configuration dump of the current settings as one text (the lines
  // createHexaloomFile(true) writes to the engine log), for host programs
  // that show a job before building it.
  std::string configurationDump() const;

  // Progress of createHexaloomFile for hosts that show it: |callback| gets
  // the content bytes encrypted so far, after every batch of chunks (null:
  // no reports).  Process-wide, like the engine log.
  static void setProgressCallback(void (*callback)(unsigned long long bytesDone, void* context),
                                  void* context);

  // The package the last successful createHexaloomFile of this object wrote,
  // as validation completed its name (default name, placeholders, the
  // .exe/.qlx switch); "" before, and after a failed build.
  const std::string& writtenPackageFile() const { return writtenPackageFile_; }

 private:
  // The settings record, for the engine's own layers and tests
  // (EngineSettings.h).
  friend const PackagerSettings& engineSettings(const CSealEngine& engine);

  PackagerSettings* settings_;
  std::string writtenPackageFile_;
};
