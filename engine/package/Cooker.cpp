// The package cooker: its recipe (package key, cipher, password block) and
// the cook that runs the step table.
//
// THE STEPS.  A package is a run of entries, each its payload followed by a
// 32-byte trailer of eight little-endian words (pad, flag, extra, version,
// size, tag, 0, 0), and a 4-byte end marker; a reader walks it from its end.
// The table (kCookerSteps, CookerSteps.h) writes them in this order; "K" is
// the package key (the key-table text at the drawn key index), "P" a key
// made from the password, "-" plain:
//
//   step  entry               tag         payload                 words 0/1/2/4        key
//   ----  ------------------  ----------  ----------------------  -------------------  ------
//    0    (prepare)           -           opens the output, clears the last error
//    1    start               0x80808081  none                    0/0/0/0              K trailer
//    2    link icon           0x80808096  text, zero, pad to 16   0/1/size/0           K
//    3    minimum version     0x80808097  none (word 3 = version) 0/1/0/0              K trailer
//    4    verification        0x80808082  256 random bytes, two   0/0/0/256            - payload
//                                         checksums inside
//    5    site bitmaps        0x80808088/89 the file's bytes      0/0/0/size           - payload
//    6    components          0x80808092  content, 256-byte name  pad/1/256/bytes      K
//    7    non-secured files   0x80808094  content, 256-byte name  pad/1/256/bytes      K
//    8    main documents      0x80808083  content [, name block]  pad/1/name/bytes     K
//    9    permissions         0x80808084  848-byte block, flag    0/1/1/848            P or K
//                                         byte (plain)                                 block
//   10    recipients          0x80808085  16-byte IDs, then GUID  0/1/0/(n+1)*16       K
//  11-14  (nothing)
//   15    Ravelin             0x80808105  one flag byte           0/0/0/1              - payload
//   16    access ID           0x80808106  the transfer record     (AccessIdStep.cpp)   K
//   17    key index           0x80808087  the index, 4 bytes      0/0/4/0              - all
//   18    end marker          -           0xA9B8C7D6              no trailer           -
//   19    (finish)            -           links the package into place or drops it
//
// Every trailer but the key index's is encrypted with K; word 3 holds the
// format version number (the minimum version's holds that version).  Content
// goes in chunks of at most 4,080 bytes, each zero-padded to 16 and
// encrypted as its own CBC message; word 0 is the last chunk's pad.
//
// INVARIANTS.
//   *  The first error wins: cookerFail() and the writers record a message
//      only when no last error is set, so the text the driver reports is the
//      cause, not a consequence.
//   *  Step 0 clears the last error; from then on any last error left behind
//      by any step - even one that went on and returned true - fails the
//      finish step, which then drops the staged package.  Nothing reaches the
//      package path unless every step succeeded and nothing was recorded.
//   *  Only the password key touches the permission block; the cipher is
//      keyed again with K at once, so every later entry is under K.
//   *  The key index and its trailer are the only plain words a reader needs
//      before it has a key; everything it needs afterwards is under K.
//   *  All cooker memory (context, chunk buffer, output record) comes from
//      the private pool, which wipes it when the build ends.
#include "engine/package/Cooker.h"

#include <cstring>
#include <new>

#include "engine/crypto/CCryptPwdBlock.h"
#include "engine/crypto/KeyTables.h"
#include "engine/foundation/ServRandom.h"
#include "engine/package/CookerContext.h"
#include "engine/package/PackageOutput.h"
#include "engine/package/PrivatePool.h"
#include "platform/LastError.h"

namespace {
// At least the 1,696 bytes of the design's context; this build's cipher
// context (with its key schedules) makes it larger.
constexpr size_t kContextSize = sizeof(CookerContext) > 1696 ? sizeof(CookerContext) : 1696;

void clearRecipe(Cooker* cooker) {
  CookerContext* context = cooker->context;
  if (context != nullptr) {
    if (context->output != nullptr) {
      context->output->~PackageOutput();  // removes an unfinished package
      pool_free(context->output);
    }
    crypt_release(&context->cipher);
    pool_free(context);
    cooker->context = nullptr;
  }
  if (cooker->pwdBlock != nullptr) {
    CCryptPwdBlock_table()->release(&cooker->pwdBlock);
  }
  pool_free(cooker->chunkBuffer);
  cooker->chunkBuffer = nullptr;
}

bool gFixed = false;
CookerFixedSources gFixedSources;

Cooker* failRecipe(Cooker* cooker, int code) {
  clearRecipe(cooker);
  pool_free(cooker);
  plat::setLastError(-1, "register recipe fail %04d", code);
  return nullptr;
}
}  // namespace

Cooker* cooker_create() {
  Cooker* cooker = static_cast<Cooker*>(pool_alloc(sizeof(Cooker)));
  if (cooker == nullptr) {
    plat::setLastError(-1, "register recipe fail %04d", 50);
    return nullptr;
  }
  new (cooker) Cooker();
  cooker->steps = kCookerSteps;
  cooker->stepCount = kCookerStepCount;

  // The package key: a key-table entry chosen by a fresh random index.
  CookerContext* context = static_cast<CookerContext*>(pool_alloc(kContextSize));
  if (context == nullptr) return failRecipe(cooker, 50);
  cooker->context = context;
  const CookerFixedSources* fixed = cookerFixedSources();
  context->keyIndex = fixed != nullptr ? fixed->keyIndex & 0x3FF
                                       : static_cast<int32_t>(serv_random() & 0x3FF);
  const char* key = keytable_package(context->keyIndex);
  if (key == nullptr || crypt_init(&context->cipher, 16) < 0 ||
      crypt_initMatrix(&context->cipher, key, -1) < 0) {
    return failRecipe(cooker, 50);
  }
  std::strncpy(context->keyText, key, sizeof context->keyText - 1);
  context->setUp = 1;

  cooker->pwdBlock = new_CCryptPwdBlock();
  if (cooker->pwdBlock == nullptr) return failRecipe(cooker, 65);
  CSString* keyText = CCryptPwdBlock_table()->createDefault(cooker->pwdBlock);
  if (keyText == nullptr) return failRecipe(cooker, 72);
  CSString_table()->release(keyText);  // the block itself is what the recipe keeps
  plat::clearLastError();
  return cooker;
}

void cooker_setRequest(Cooker* cooker, const BuildRequest* request) {
  if (cooker != nullptr && request != nullptr) cooker->request = *request;
}

bool cooker_cook(Cooker* cooker) {
  cookerReport(7, "entering packager cooker");
  if (cooker == nullptr || cooker->context == nullptr || cooker->request.permissionBlock == nullptr) {
    cookerReport(7, "bailing on check 1");
    if (!plat::hasLastError()) plat::setLastError(-1, "bailing on check 1");
    return false;
  }
  if (cooker->steps == nullptr) {
    cookerReport(7, "bailing on check 2");
    if (!plat::hasLastError()) plat::setLastError(-1, "bailing on check 2");
    return false;
  }
  cookerResetProgress();
  bool ok = true;
  for (int i = 0; i < cooker->stepCount && ok; ++i) {
    cookerReport(7, "entering step %d", i);
    ok = cooker->steps[i](*cooker);
  }
  if (!ok && !plat::hasLastError()) plat::setLastError(-1, "the package could not be written");
  cookerReport(7, "exit %s", ok ? "success" : "failed");
  return ok;
}

void cooker_release(Cooker* cooker) {
  if (cooker == nullptr) return;
  clearRecipe(cooker);
  cooker->~Cooker();
  pool_free(cooker);
}

void cooker_setFixedSources(const CookerFixedSources* sources) {
  gFixed = sources != nullptr;
  if (gFixed) gFixedSources = *sources;
}

const CookerFixedSources* cookerFixedSources() { return gFixed ? &gFixedSources : nullptr; }

void cooker_setPackageId(Cooker* cooker, const unsigned char id[16]) {
  if (cooker != nullptr && cooker->context != nullptr) {
    std::memcpy(cooker->context->guid, id, sizeof cooker->context->guid);
  }
}

void cooker_packageId(const Cooker* cooker, unsigned char id[16]) {
  if (cooker != nullptr && cooker->context != nullptr) {
    std::memcpy(id, cooker->context->guid, sizeof cooker->context->guid);
  } else {
    std::memset(id, 0, 16);
  }
}
