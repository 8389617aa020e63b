// The package build driver: turns the validated working copy into the
// permission block and the build request, asks the service for the supported
// types, and runs the cooker.
#include "engine/package/BuildPackage.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/FormatMessage.h"
#include "engine/foundation/Logit.h"
#include "engine/foundation/SStringTokenizer.h"
#include "engine/foundation/ServRandom.h"
#include "engine/package/BuildRequest.h"
#include "engine/package/Cooker.h"
#include "engine/package/EngineState.h"
#include "engine/package/PackagerSettings.h"
#include "engine/package/PermissionBlock.h"
#include "engine/package/PrivatePool.h"
#include "engine/package/SupportedTypeQuery.h"
#include "platform/LastError.h"

// The message is formatted into a buffer held inside the exception object, so throwing needs no
// heap. formatMessage receives the buffer's full size, kSize bytes.
BuildPackageException::BuildPackageException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

namespace {
// Each build seeds the service generator with the value the previous build left here, then stores
// a new value below 1000. The first build in a process seeds with 0.
uint32_t gRememberedRandom = 0;  // survives between builds

// An empty setting becomes null, so the cooker sees "not given" rather than an empty text. A
// non-empty text is a pointer into the SString and stays valid only while that SString lives
// unchanged.
const char* textOrNull(const SString& text) { return text.IsEmpty() ? nullptr : text.GetData(); }

// Splits the input setting on ';'. Items are not trimmed here. Only their count is used to choose
// the mode, and the multi-file branch trims them.
std::vector<SString> inputItems(const SString& inputFile) {
  std::vector<SString> items;
  SStringTokenizer tokens(inputFile, ';');
  SString item;
  while (tokens.nextToken(item)) items.push_back(item);
  return items;
}

// Keeps the pool's blocks wiped whatever way the build leaves.
struct PoolSession {
  PoolSession() { pool_start(); }
  ~PoolSession() { pool_stop(); }
};
}  // namespace

void BuildPackage(PackagerSettings* s) {
  Logit& log = engineLog();
  log.log("Starting the BuildPackage process");
  plat::clearLastError();
  // Started before the first pool_alloc, so the permission block below comes from a running pool.
  // The pool stops only when this function returns or throws.
  PoolSession pool;

  // The permission block lives in the pool rather than on the ordinary heap, so its bytes are
  // covered by the wipe. makePermissionBlock fills it from the validated settings.
  PermissionBlock* block = static_cast<PermissionBlock*>(pool_alloc(sizeof(PermissionBlock)));
  if (block == nullptr) throw BuildPackageException("BuildPackage: %s", "heap error");
  makePermissionBlock(*s, block);

  // An empty answer stops the build before any request is made or any cooker exists.
  std::vector<SString> types = querySupportedTypes();
  if (types.empty()) throw BuildPackageException("no supported file types retreived");

  std::vector<SString> items = inputItems(s->inputFile);
  SString baseDir = s->inputFileBaseDir;
  // Turns every '/' into '\' and adds a trailing backslash, so "C:/docs" becomes "C:\docs\". An
  // empty base dir stays empty, so textOrNull passes null for it.
  if (!baseDir.IsEmpty()) {
    baseDir.Replace("/", "\\", true);
    if (!baseDir.EndsWith("\\")) baseDir.Append("\\");
  }
  // Starts empty; each of the three input modes below then sets it again.
  setPermissionDocumentName(block, "");

  BuildRequest request;
  request.permissionBlock = block;
  SString joined;
  // Modes are tried in order. A list file wins over anything in inputFile. Otherwise more than one
  // ';' item means multi-file mode, which needs a base dir. Otherwise it is single-file mode, the
  // only mode that passes the supplemental config.
  if (!s->inputFileList.IsEmpty()) {
    request.inputListFile = s->inputFileList.GetData();
    request.baseDir = textOrNull(baseDir);
    // In list mode the document name is the normalised base dir, which may be empty.
    setPermissionDocumentName(block, baseDir.GetData());
  } else if (items.size() > 1) {
    if (baseDir.IsEmpty()) throw BuildPackageException("Package Creation Error - base dir is required");
    setPermissionDocumentName(block, baseDir.GetData());
    // Trims each item and rejoins them with ';', so "a.doc ; b.doc" becomes "a.doc;b.doc". joined
    // is declared at function scope because request.inputText points into it during the cook.
    for (SString& item : items) {
      item.TrimLeft();
      item.TrimRight();
      if (!joined.IsEmpty()) joined.Append(";");
      joined.Append(item);
    }
    request.inputText = joined.GetData();
    request.baseDir = baseDir.GetData();
  } else {
    request.inputText = s->inputFile.GetData();
    setPermissionDocumentName(block, s->inputFile.GetData());
    request.supplementalConfig = textOrNull(s->cpdConfigFile);
  }
  // Checked after the mode choice, so a multi-file request lacking both a base dir and an output
  // file reports the base dir first.
  if (s->packageFile.IsEmpty()) throw BuildPackageException("the output file is required");

  request.packageFile = s->packageFile.GetData();
  request.nonSecuredList = textOrNull(s->nonSecuredFileConf);
  request.password = textOrNull(s->password);
  request.recipientIds = textOrNull(s->recipientId);
  // The static_cast to uint8_t keeps only the low eight bits of each integer setting; for example,
  // 256 becomes 0.
  request.bundleRuntime = static_cast<uint8_t>(s->bundleHexaloom);
  request.exePackage = static_cast<uint8_t>(s->exePackage);
  request.createExe = static_cast<uint8_t>(s->createExe);
  request.siteBitmap = textOrNull(s->bitmap);
  request.siteBitmap2 = textOrNull(s->bitmap2);
  request.programDir = textOrNull(engineProgramDir());
  request.formatVersion = textOrNull(s->version);
  request.verifyCD = static_cast<uint8_t>(s->verifyCD);
  request.multiAbsorb = static_cast<uint8_t>(s->multiAbsorb);
  request.keepAfterAbsorb = static_cast<uint8_t>(s->keepAfterAbsorb);
  request.noInstantOpen = static_cast<uint8_t>(s->noInstantOpen);
  request.encryptOnly = static_cast<uint8_t>(s->encryptOnly);
  request.linkIcon = textOrNull(s->linkIconTo);
  request.minimumVersion = textOrNull(s->minimumVer);
  request.fromUser = textOrNull(s->fromUser);
  request.toUsers = textOrNull(s->toUsers);
  request.body = textOrNull(s->body);
  request.subject = textOrNull(s->subject);
  request.supportedTypes = &types;

  AccessIdTransfer accessId;
  SString digest;
  // The cooker gets the digest text from SStringSha1Text and never the phrase itself. The dates go
  // through as raw texts for stepAccessId to parse. digest and accessId stay in scope until after
  // the cook, because the request points at both.
  if (s->accessIdData) {
    const CAccessIdData& record = *s->accessIdData;
    digest = SStringSha1Text(record.passPhrase);
    accessId.passPhraseDigest = digest.GetData();
    accessId.activateDate = record.activateDate.GetData();
    accessId.shredDate = record.shredDate.GetData();
    accessId.readFor = record.readFor;
    accessId.printable = record.securePrintable != 0 ? 1 : 0;
    accessId.author = record.author.GetData();
    accessId.contactInfo = record.contactInfo.GetData();
    request.accessId = &accessId;
  }
  // Two bytes in the order showOpenDialog, then addToSPMDialog, each 0 or 1. Without a record,
  // request.ravelin stays null.
  uint8_t ravelin[2];
  if (s->ravelinData) {
    ravelin[0] = s->ravelinData->showOpenDialog ? 1 : 0;
    ravelin[1] = s->ravelinData->addToSPMDialog ? 1 : 0;
    request.ravelin = ravelin;
  }

  // Example: a remembered 0 seeds with 0. If serv_random then returns 12345, the next build seeds
  // with 345.
  serv_seedRandom(gRememberedRandom);
  gRememberedRandom = serv_random() % 1000;

  Cooker* cooker = cooker_create();
  if (cooker == nullptr) throw BuildPackageException("BuildPackage: %s", plat::lastErrorText());
  cooker_setRequest(cooker, &request);
  bool cooked = false;
  // If cooker_cook returns false without throwing, the last error the cooker set becomes the
  // exception text, prefixed "BuildPackage: ".
  try {
    cooked = cooker_cook(cooker);
  } catch (...) {
    cooker_release(cooker);  // stops its output before the pool is wiped
    throw;
  }
  cooker_release(cooker);
  if (!cooked) throw BuildPackageException("BuildPackage: %s", plat::lastErrorText());
  log.log("Finished creating package\n");
}
