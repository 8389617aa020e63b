// ServVector: the plain growable array and serv_tokenize.
#include "engine/foundation/ServVector.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/LastError.h"

namespace {

constexpr int kDefaultGrowth = 10;

// Kind 2 keeps text pointers, so its slots are pointer-sized.
size_t slotSize(const ServVector* v) {
  switch (v->kind) {
    case kServVectorValues:
      return sizeof(uint32_t);
    case kServVectorTexts:
      return sizeof(char*);
    default:
      return static_cast<size_t>(v->elementSize);
  }
}

char** textSlot(const ServVector* v, int index) {
  return reinterpret_cast<char**>(v->storage + static_cast<size_t>(index) * sizeof(char*));
}

// For kind 2, each slot owns a malloc'd text, so those are freed before the storage; count drops
// to 0, but capacity is left for the caller to reset.
void releaseContents(ServVector* v) {
  if (v->kind == kServVectorTexts && v->storage != nullptr) {
    for (int i = 0; i < v->count; ++i) std::free(*textSlot(v, i));
  }
  std::free(v->storage);
  v->storage = nullptr;
  v->count = 0;
}

bool grow(ServVector* v) {
  // Growth that would push the capacity past INT_MAX is refused; otherwise the capacity rises by
  // one growth step, for example from 10 to 20.
  if (v->capacity > INT_MAX - v->growth) return false;
  int capacity = v->capacity + v->growth;
  size_t slot = slotSize(v);
  // calloc keeps the unused slots zero, and only count slots are copied across.
  unsigned char* larger = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(capacity), slot));
  if (larger == nullptr) return false;
  std::memcpy(larger, v->storage, static_cast<size_t>(v->count) * slot);
  std::free(v->storage);
  v->storage = larger;
  v->capacity = capacity;
  return true;
}

}  // namespace

int serv_vectorInit(ServVector** vector, int kind, int elementSize, int capacity, int growth) {
  if (vector == nullptr) return -1;
  if (kind != kServVectorValues && kind != kServVectorTexts && kind != kServVectorElements) return -1;
  if (kind == kServVectorElements && elementSize < 1) return -1;
  // With the defaults, growth 0 becomes 10, and then capacity 0 becomes that same 10.
  if (growth < 1) growth = kDefaultGrowth;
  if (capacity < 1) capacity = growth;

  ServVector* v = *vector;
  bool made = false;
  if (v == nullptr) {
    v = static_cast<ServVector*>(std::calloc(1, sizeof(ServVector)));
    if (v == nullptr) return -1;
    made = true;
  } else {
    // A reused record is emptied first, with its texts freed, before the new kind and sizes are
    // set.
    releaseContents(v);
  }
  v->kind = kind;
  v->count = 0;
  v->capacity = capacity;
  v->growth = growth;
  // Kinds 1 and 2 have fixed slot sizes, so elementSize is cleared for them and slotSize ignores
  // it.
  v->elementSize = kind == kServVectorElements ? elementSize : 0;
  v->storage = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(capacity), slotSize(v)));
  // On failure, a record made here is freed and *vector is left alone; a reused one keeps null
  // storage and capacity 0, and serv_vectorAdd refuses it until it is initialised again.
  if (v->storage == nullptr) {
    v->capacity = 0;
    if (made) std::free(v);
    return -1;
  }
  *vector = v;
  return 0;
}

int serv_vectorCount(const ServVector* vector) { return vector == nullptr ? -1 : vector->count; }

int serv_vectorAdd(ServVector* vector, const void* data, int length, bool /*copy*/) {
  if (vector == nullptr || vector->storage == nullptr || data == nullptr) return -1;
  // The vector grows only when it is full; a failed growth leaves it as it was.
  if (vector->count == vector->capacity && !grow(vector)) return -1;

  unsigned char* slot = vector->storage + static_cast<size_t>(vector->count) * slotSize(vector);
  switch (vector->kind) {
    case kServVectorValues:
      std::memcpy(slot, data, sizeof(uint32_t));
      break;
    case kServVectorElements:
      std::memcpy(slot, data, static_cast<size_t>(vector->elementSize));
      break;
    case kServVectorTexts: {
      // A negative length measures up to and including the NUL: "ab" gives n = 3 and a 5-byte copy
      // holding a, b, 0, 0, 0.
      size_t n = length < 0 ? std::strlen(static_cast<const char*>(data)) + 1 : static_cast<size_t>(length);
      char* text = static_cast<char*>(std::malloc(n + 2));
      if (text == nullptr) return -1;
      std::memcpy(text, data, n);
      text[n] = '\0';
      text[n + 1] = '\0';
      // The slot holds the text pointer itself, copied bytewise into the plain byte storage.
      std::memcpy(slot, &text, sizeof text);
      break;
    }
    default:
      return -1;
  }
  ++vector->count;
  return 0;
}

void* serv_vectorGet(const ServVector* vector, int index) {
  if (vector == nullptr || index < 0 || index >= vector->count) return nullptr;
  // For texts, the pointer stored in the slot is returned rather than the slot's address.
  if (vector->kind == kServVectorTexts) return *textSlot(vector, index);
  return vector->storage + static_cast<size_t>(index) * slotSize(vector);
}

void serv_vectorFree(ServVector* vector) {
  if (vector == nullptr) return;
  releaseContents(vector);
  std::free(vector);
}

int serv_tokenize(ServVector* vector, const char* text, char delimiter) {
  if (text == nullptr || *text == '\0') return -1;
  const char* tokenStart = text;
  const char* p = text;
  for (; *p != '\0'; ++p) {
    // A line feed splits just as the delimiter does, so each line is read as a token.
    if (*p != delimiter && *p != '\n') continue;
    // The token length is passed explicitly, so the delimiter is left out, and an empty piece
    // between two delimiters is still added.
    if (serv_vectorAdd(vector, tokenStart, static_cast<int>(p - tokenStart), true) != 0) {
      // The error return is whatever the last-error call gives.
      return plat::setLastError(1, "serv_tokenize::add error");
    }
    tokenStart = p + 1;
  }
  // The tail is added only when it is non-empty: "a," gives just "a", while ",a" gives "" and then
  // "a".
  if (p > tokenStart && serv_vectorAdd(vector, tokenStart, static_cast<int>(p - tokenStart), true) != 0) {
    return plat::setLastError(1, "serv_tokenize::add error");
  }
  return 1;
}
