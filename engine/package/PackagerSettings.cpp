// PackagerSettings: the settings record of one packaging job.
#include "engine/package/PackagerSettings.h"

#include <new>

#include "engine/package/PackagerException.h"

namespace {
// operator= uses this for both pending records. An empty source gives an empty pointer; otherwise
// the result is a new record made by the record type's copy constructor, so two settings objects
// never share a record.
template <typename T>
std::unique_ptr<T> copyRecord(const std::unique_ptr<T>& source) {
  if (!source) return nullptr;
  T* copy = new (std::nothrow) T(*source);
  // A failed allocation comes out as PackagerException rather than std::bad_alloc, and both record
  // types report it with this same text.
  if (copy == nullptr) throw PackagerException("getAccessIdData() heap error");
  return std::unique_ptr<T>(copy);
}
}  // namespace

// All members are first default-constructed, so flags get their declared defaults and the record
// pointers start empty; operator= then overwrites every one of them.
PackagerSettings::PackagerSettings(const PackagerSettings& other) { *this = other; }

PackagerSettings& PackagerSettings::operator=(const PackagerSettings& o) {
  // Skips copying onto itself, which would otherwise only rebuild both records from themselves.
  if (this == &o) return *this;
  configFile = o.configFile;
  logFile = o.logFile;
  inputFile = o.inputFile;
  inputFileList = o.inputFileList;
  inputFileBaseDir = o.inputFileBaseDir;
  nonSecuredFileConf = o.nonSecuredFileConf;
  packageFile = o.packageFile;
  cpdConfigFile = o.cpdConfigFile;
  readTime = o.readTime;
  vestDate = o.vestDate;
  shredAfterDate = o.shredAfterDate;
  password = o.password;
  recipientId = o.recipientId;
  version = o.version;
  openCount = o.openCount;
  bundleHexaloom = o.bundleHexaloom;
  allowCutPaste = o.allowCutPaste;
  enablePrint = o.enablePrint;
  verifyCD = o.verifyCD;
  multiAbsorb = o.multiAbsorb;
  keepAfterAbsorb = o.keepAfterAbsorb;
  noInstantOpen = o.noInstantOpen;
  encryptOnly = o.encryptOnly;
  reservedText1 = o.reservedText1;
  reservedText2 = o.reservedText2;
  siteURL = o.siteURL;
  bitmap = o.bitmap;
  bitmap2 = o.bitmap2;
  reserved1 = o.reserved1;
  reserved2 = o.reserved2;
  exePackage = o.exePackage;
  reserved3 = o.reserved3;
  reserved4 = o.reserved4;
  allowBurnCD = o.allowBurnCD;
  createExe = o.createExe;
  reserved5 = o.reserved5;
  reserved6 = o.reserved6;
  programDir = o.programDir;
  reserved7 = o.reserved7;
  skipRecipientId = o.skipRecipientId;
  fromUser = o.fromUser;
  toUsers = o.toUsers;
  body = o.body;
  subject = o.subject;
  linkIconTo = o.linkIconTo;
  minimumVer = o.minimumVer;
  contentRoot = o.contentRoot;
  permRoot = o.permRoot;
  // The records are copied last, after all plain fields. Each assignment frees the record this
  // object held before.
  accessIdData = copyRecord(o.accessIdData);
  ravelinData = copyRecord(o.ravelinData);
  return *this;
}

void PackagerSettings::reset() {
  // Each listed text becomes a new empty SString. Texts not listed, such as programDir, fromUser,
  // toUsers and the root texts, keep their values.
  for (SString* text : {&configFile, &logFile, &inputFile, &inputFileList, &inputFileBaseDir,
                        &nonSecuredFileConf, &packageFile, &cpdConfigFile, &version, &password,
                        &recipientId, &siteURL, &bitmap, &bitmap2, &reservedText1,
                        &reservedText2}) {
    *text = SString();
  }
  readTime = STime();
  vestDate = SDate();
  shredAfterDate = SDate();
  // Each listed flag or count becomes 0, not -1, so after a reset openCount reads as unlimited in
  // the permission block. verifyCD, multiAbsorb, keepAfterAbsorb, noInstantOpen and reserved5 to
  // reserved7 keep their values.
  for (int* flag : {&openCount, &bundleHexaloom, &allowCutPaste, &enablePrint, &encryptOnly,
                    &allowBurnCD, &createExe, &exePackage, &reserved1, &reserved2, &reserved3,
                    &reserved4, &skipRecipientId}) {
    *flag = 0;
  }
  // With both records dropped, the next getAccessIdData or getRavelinData call builds fresh ones
  // with their initial values.
  accessIdData.reset();
  ravelinData.reset();
}

// Creates the record on the first call and returns the same pointer on later calls, until reset or
// an assignment replaces it. The settings keep ownership, so the caller must not delete it, and
// settings must not be null.
CAccessIdData* getAccessIdData(PackagerSettings* settings) {
  if (!settings->accessIdData) {
    CAccessIdData* record = new (std::nothrow) CAccessIdData();
    if (record == nullptr) throw PackagerException("getAccessIdData() heap error");
    settings->accessIdData.reset(record);
  }
  return settings->accessIdData.get();
}

// Follows the same create-on-first-use pattern as getAccessIdData, for the Ravelin record and with
// its own error text.
CRavelinData* getRavelinData(PackagerSettings* settings) {
  if (!settings->ravelinData) {
    CRavelinData* record = new (std::nothrow) CRavelinData();
    if (record == nullptr) throw PackagerException("getRavelinData() heap error");
    settings->ravelinData.reset(record);
  }
  return settings->ravelinData.get();
}
