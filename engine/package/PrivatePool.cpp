// The engine's private memory pool.
#include "engine/package/PrivatePool.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {
// Made at the first allocation and gone again when the pool stops, so that
// nothing of it outlives a build (nor a library carrying the engine that is
// unloaded between builds); never a static object, which exit() could
// destroy under a build still running on another thread.
std::unordered_map<void*, size_t>* gHeld = nullptr;

std::unordered_map<void*, size_t>& blocks() {
  if (gHeld == nullptr) gHeld = new std::unordered_map<void*, size_t>();
  return *gHeld;
}

void wipe(void* block, size_t size) {
  // explicit_bzero cannot be optimised away like a memset before free.
  explicit_bzero(block, size);
}
}  // namespace

void pool_start() {}

void* pool_alloc(size_t size) {
  if (size == 0) size = 1;
  void* block = std::calloc(1, size);
  if (block == nullptr) return nullptr;
  blocks()[block] = size;
  return block;
}

void pool_free(void* block) {
  if (block == nullptr || gHeld == nullptr) return;
  auto it = blocks().find(block);
  if (it == blocks().end()) return;
  wipe(block, it->second);
  std::free(block);
  blocks().erase(it);
}

void pool_stop() {
  if (gHeld == nullptr) return;
  for (auto& [block, size] : *gHeld) {
    wipe(block, size);
    std::free(block);
  }
  delete gHeld;
  gHeld = nullptr;
}

size_t pool_blockCount() { return gHeld == nullptr ? 0 : gHeld->size(); }
