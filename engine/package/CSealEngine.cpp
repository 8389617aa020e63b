// CSealEngine: the packaging engine's interface for host programs.
#include "CSealEngine.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/foundation/Logit.h"
#include "engine/foundation/SDate.h"
#include "engine/foundation/STime.h"
#include "engine/package/BuildPackage.h"
#include "engine/package/ConfigurationDump.h"
#include "engine/package/Cooker.h"
#include "engine/package/EngineState.h"
#include "engine/package/EngineVersion.h"
#include "engine/package/PackagerSettings.h"
#include "engine/package/ValidatePackagerInput.h"

namespace {
// Every call copies the same text into it, so all engines and all calls get the same pointer.
char gProduct[64];  // getProduct answers from this one static buffer

// The longest read-time text the engine takes; longer texts are refused.
constexpr size_t kMaxTimeText = 79;

// A validator failure is rethrown as PackagerException with the same message, so callers handle a
// single exception type. apply is passed straight to check.
void runInputValidation(PackagerSettings* copy, bool apply) {
  ValidatePackagerInput validator;
  try {
    validator.check(copy, apply);
  } catch (const ValidatePackagerInputException& e) {
    throw PackagerException("%s", e.getMessage());
  }
}

// A null text passes. An 80-character text throws here before SetTime ever sees it.
void checkTimeTextLength(const char* text) {
  if (text != nullptr && std::strlen(text) > kMaxTimeText) {
    throw PackagerException("setReadTime() - time value longer than %d characters",
                            static_cast<int>(kMaxTimeText));
  }
}

// SDateException is turned into PackagerException with the same text.
void setDate(SDate* date, const char* text) {
  try {
    date->SetDate(SString(text), true);
  } catch (const SDateException& e) {
    throw PackagerException("%s", e.getMessage());
  }
}
}  // namespace

// settings_ is allocated in the initializer list. If engineObjectCreated throws, the destructor
// never runs for this partly built object, so the settings are deleted here before rethrowing.
// Only then are the log level and defaults applied.
CSealEngine::CSealEngine() : settings_(new PackagerSettings()) {
  try {
    engineObjectCreated();
  } catch (...) {
    delete settings_;
    throw;
  }
  setLogLevel("WARNING");
  setInitialDefaults();
}

// Pairs with the engineObjectCreated call made by each constructor.
CSealEngine::~CSealEngine() {
  delete settings_;
  engineObjectDestroyed();
}

// The copy owns its own deep copy of the settings and counts as a further engine object.
CSealEngine::CSealEngine(const CSealEngine& other)
    : settings_(new PackagerSettings(*other.settings_)) {
  engineObjectCreated();
}

// Copies before deleting, so if the copy throws, this engine keeps its old settings. The engine
// count is unchanged by assignment.
CSealEngine& CSealEngine::operator=(const CSealEngine& other) {
  if (this != &other) {
    PackagerSettings* copy = new PackagerSettings(*other.settings_);
    delete settings_;
    settings_ = copy;
  }
  return *this;
}

void CSealEngine::setInitialDefaults() { settings_->reset(); }

const char* CSealEngine::getVersion() {
  return settings_->version.IsEmpty() ? engine_version::kText : settings_->version.GetData();
}

const char* CSealEngine::getProduct() {
  std::strcpy(gProduct, "Rivar-od-Ovodi");
  return gProduct;
}

void CSealEngine::logMessage(const char* text) {
  engineLog().log(engineLogLevel(), "%s", text != nullptr ? text : "");
}

void CSealEngine::setLogLevel(int level) { setEngineLogLevel(level); }

// Trims and upper-cases the text. A numeric text is read in base 10; otherwise the name is looked
// up. Examples: " 3 " gives 3, and " warning " is looked up as "WARNING".
void CSealEngine::setLogLevel(const char* level) {
  SString text(level);
  text.TrimLeft();
  text.TrimRight();
  text.ToUpper();
  int value = text.IsNumber(false) ? text.GetInt(10) : Logit::levelFromName(text.GetData());
  setEngineLogLevel(value);
}

void CSealEngine::setProgramPath(const char* path) {
  SString dir(path);
  if (!dir.EndsWith("\\") && !dir.EndsWith("/")) dir.Append("\\");
  dir.ToDosPath();
  setEngineProgramDir(dir);
}

// These setters only store the text. Nothing is checked until Validate or createHexaloomFile runs.
void CSealEngine::setInputFile(const char* t) { settings_->inputFile = t; }
void CSealEngine::setInputFileList(const char* t) { settings_->inputFileList = t; }
void CSealEngine::setNonSecuredFileConf(const char* t) { settings_->nonSecuredFileConf = t; }
void CSealEngine::setInputFileBaseDir(const char* t) { settings_->inputFileBaseDir = t; }
void CSealEngine::setPackageFile(const char* t) { settings_->packageFile = t; }
void CSealEngine::setCpdConfigFile(const char* t) { settings_->cpdConfigFile = t; }
void CSealEngine::setPassword(const char* t) { settings_->password = t; }
void CSealEngine::setVersion(const char* t) { settings_->version = t; }
void CSealEngine::setSiteURL(const char* t) { settings_->siteURL = t; }
void CSealEngine::setBitmap(const char* t) { settings_->bitmap = t; }
void CSealEngine::setBitmap2(const char* t) { settings_->bitmap2 = t; }
void CSealEngine::setLinkIconTo(const char* t) { settings_->linkIconTo = t; }
void CSealEngine::setMinimumVer(const char* t) { settings_->minimumVer = t; }
void CSealEngine::setContentRoot(const char* t) { settings_->contentRoot = t; }
void CSealEngine::setPermRoot(const char* t) { settings_->permRoot = t; }

// While skipRecipientId is nonzero, calls are ignored. Setting skip after an ID therefore keeps
// the earlier ID.
void CSealEngine::setRecipientId(const char* t) {
  if (settings_->skipRecipientId == 0) settings_->recipientId = t;
}

void CSealEngine::setVestDate(const char* t) { setDate(&settings_->vestDate, t); }

void CSealEngine::setShredAfterDate(const char* t) {
  setDate(&settings_->shredAfterDate, t);
}

void CSealEngine::setReadTime(const char* t) {
  checkTimeTextLength(t);
  try {
    settings_->readTime.SetTime(SString(t), true);
  } catch (const STimeException& e) {
    throw PackagerException("%s", e.getMessage());
  }
}

void CSealEngine::setOpenCount(int v) { settings_->openCount = v; }
void CSealEngine::setBundleHexaloom(int v) { settings_->bundleHexaloom = v; }
void CSealEngine::setAllowCutPaste(int v) { settings_->allowCutPaste = v; }
void CSealEngine::setEnablePrint(int v) { settings_->enablePrint = v; }
void CSealEngine::setAllowBurnCD(int v) { settings_->allowBurnCD = v; }
void CSealEngine::SetEncryptOnly(int v) { settings_->encryptOnly = v; }
void CSealEngine::setCreateExe(int v) { settings_->createExe = v; }
void CSealEngine::setSkipRecipientId(int v) { settings_->skipRecipientId = v; }
void CSealEngine::setVerifyCD(int v) { settings_->verifyCD = v; }
void CSealEngine::setMultiAbsorb(int v) { settings_->multiAbsorb = v; }
void CSealEngine::setNoInstantOpen(int v) { settings_->noInstantOpen = v; }
void CSealEngine::setKeepAfterAbsorb(int v) { settings_->keepAfterAbsorb = v; }

// getRavelinData creates the record on first use. Any nonzero value is stored as 1.
void CSealEngine::setRavelinShowOpenDialog(int v) {
  getRavelinData(settings_)->showOpenDialog = v != 0 ? 1 : 0;
}
void CSealEngine::setRavelinAddToSPMDialog(int v) {
  getRavelinData(settings_)->addToSPMDialog = v != 0 ? 1 : 0;
}
// Each access-ID setter likewise creates the record on first use. The phrase is stored as given;
// checkAccessIdData checks it later, and BuildPackage sends only its digest.
void CSealEngine::setAccessIdPassPhrase(const char* t) { getAccessIdData(settings_)->passPhrase = t; }
void CSealEngine::setAccessIdActivateDate(const char* t) {
  getAccessIdData(settings_)->activateDate = t;
}
void CSealEngine::setAccessIdShredDate(const char* t) { getAccessIdData(settings_)->shredDate = t; }
void CSealEngine::setAccessIdReadFor(int v) { getAccessIdData(settings_)->readFor = v; }
void CSealEngine::setAccessIdSecurePrintable(int v) {
  getAccessIdData(settings_)->securePrintable = v != 0 ? 1 : 0;
}
void CSealEngine::setAccessIdAuthor(const char* t) { getAccessIdData(settings_)->author = t; }
void CSealEngine::setAccessIdContactInfo(const char* t) {
  getAccessIdData(settings_)->contactInfo = t;
}

// The hook goes to the cooker module, not into settings_, so settings copies do not carry it.
void CSealEngine::setProgressCallback(void (*callback)(unsigned long long, void*), void* context) {
  cooker_setProgressHook(callback, context);
}

std::string CSealEngine::configurationDump() const {
  std::string text;
  forEachConfigurationLine(*settings_, [&text](const char* line) { text += line; });
  return text;
}

// Runs with apply false on a throwaway copy, so the engine's settings never change. A failure
// throws PackagerException.
void CSealEngine::Validate() {
  PackagerSettings copy(*settings_);
  runInputValidation(&copy, false);
}

// Cleared first and set only after BuildPackage returns, so after any failure it is empty.
void CSealEngine::createHexaloomFile(bool dumpConfiguration) {
  writtenPackageFile_.clear();
  PackagerSettings copy(*settings_);
  // Twice on the same copy: the second run sees what the first resolved.  A
  // failure of either leaves with its text and no build starts.
  runInputValidation(&copy, true);
  runInputValidation(&copy, true);
  // Dumps the engine's own settings, not the resolved copy, at log level 6.
  if (dumpConfiguration) {
    Logit& log = engineLog();
    forEachConfigurationLine(*settings_, [&log](const char* line) { log.log(6, "%s", line); });
  }

  // The failure text is copied out and thrown after the catch blocks. An empty message, or any
  // exception of another type, becomes "General packaging error".
  char failure[PackagerException::kSize] = "";
  try {
    BuildPackage(&copy);
  } catch (const BuildPackageException& e) {
    std::snprintf(failure, sizeof failure, "%s", e.getMessage());
    if (failure[0] == '\0') std::snprintf(failure, sizeof failure, "General packaging error");
  } catch (...) {
    std::snprintf(failure, sizeof failure, "General packaging error");
  }
  if (failure[0] != '\0') throw PackagerException("%s", failure);
  // Records the output path as the copy holds it after validation.
  writtenPackageFile_ = copy.packageFile.GetData();
}
