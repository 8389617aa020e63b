// The package cooker: its recipe (package key, cipher, password block) and
// the cook that runs the step table.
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

// Every pointer is checked before it is freed, so a partly built recipe can be cleared at any
// stage of cooker_create. The output is destroyed before the cipher is released, and context is
// nulled so a second call does nothing.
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

// Shared by the whole process without a lock, like the rest of the engine's process-wide state.
bool gFixed = false;
CookerFixedSources gFixedSources;

// The cooker itself is freed here, so callers must return this null and never touch the cooker
// again. The codes used are 50 (no memory, key or cipher), 65 (no password block) and 72 (no
// default key text).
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
  // Pool memory is raw, so the Cooker is constructed in place. cooker_release undoes this with an
  // explicit destructor call before pool_free.
  new (cooker) Cooker();
  cooker->steps = kCookerSteps;
  cooker->stepCount = kCookerStepCount;

  // The package key: a key-table entry chosen by a fresh random index.
  CookerContext* context = static_cast<CookerContext*>(pool_alloc(kContextSize));
  if (context == nullptr) return failRecipe(cooker, 50);
  cooker->context = context;
  const CookerFixedSources* fixed = cookerFixedSources();
  // The mask keeps the index in 0..1023, and a fixed index is masked too, so 1030 becomes 6.
  context->keyIndex = fixed != nullptr ? fixed->keyIndex & 0x3FF
                                       : static_cast<int32_t>(serv_random() & 0x3FF);
  const char* key = keytable_package(context->keyIndex);
  if (key == nullptr || crypt_init(&context->cipher, 16) < 0 ||
      crypt_initMatrix(&context->cipher, key, -1) < 0) {
    return failRecipe(cooker, 50);
  }
  // At most sizeof keyText - 1 bytes are copied, so a longer key text is cut.
  std::strncpy(context->keyText, key, sizeof context->keyText - 1);
  context->setUp = 1;

  cooker->pwdBlock = new_CCryptPwdBlock();
  if (cooker->pwdBlock == nullptr) return failRecipe(cooker, 65);
  CSString* keyText = CCryptPwdBlock_table()->createDefault(cooker->pwdBlock);
  if (keyText == nullptr) return failRecipe(cooker, 72);
  CSString_table()->release(keyText);  // the block itself is what the recipe keeps
  // A successful create clears the last error, so a stale error from an earlier job cannot be
  // mistaken for a failure.
  plat::clearLastError();
  return cooker;
}

void cooker_setRequest(Cooker* cooker, const BuildRequest* request) {
  if (cooker != nullptr && request != nullptr) cooker->request = *request;
}

bool cooker_cook(Cooker* cooker) {
  cookerReport(7, "entering packager cooker");
  // An error a caller already set is kept, and the check's own text is used only when none is set.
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
  // Steps run strictly in table order, and the loop stops at the first step that returns false;
  // later steps never run.
  for (int i = 0; i < cooker->stepCount && ok; ++i) {
    cookerReport(7, "entering step %d", i);
    ok = cooker->steps[i](*cooker);
  }
  // The generic message is used only when the failing step left no error of its own.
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

// -1 stands for a missing cooker or a recipe already cleared.
int cooker_keyIndex(const Cooker* cooker) {
  return cooker != nullptr && cooker->context != nullptr ? cooker->context->keyIndex : -1;
}

void cooker_setPackageId(Cooker* cooker, const unsigned char id[16]) {
  if (cooker != nullptr && cooker->context != nullptr) {
    std::memcpy(cooker->context->guid, id, sizeof cooker->context->guid);
  }
}

void cooker_packageId(const Cooker* cooker, unsigned char id[16]) {
  if (cooker != nullptr && cooker->context != nullptr) {
    std::memcpy(id, cooker->context->guid, sizeof cooker->context->guid);
  } else {
    // With no cooker or context, the caller still gets 16 defined bytes, all zero.
    std::memset(id, 0, 16);
  }
}
