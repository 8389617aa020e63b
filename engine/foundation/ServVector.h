// ServVector: the growable array record of the cooker's plain-function code,
// and serv_tokenize, which splits a text into one.
//
// Kinds: 1 = 32-bit values stored in place, 2 = owned text copies, 3 =
// fixed-size elements stored in place.  Failures answer -1 (or null).
#pragma once

#include <cstdint>

enum ServVectorKind {
  kServVectorValues = 1,
  kServVectorTexts = 2,
  kServVectorElements = 3,
};

struct ServVector {
  int kind;
  int count;
  int capacity;
  int growth;
  int elementSize;         // kind 3 only
  unsigned char* storage;  // zero-filled when allocated
};

// Makes the record when *vector holds none (an existing record is emptied
// and reused), then allocates zeroed room for |capacity| elements.  A growth
// step below 1 is replaced by 10, a capacity below 1 by the growth step.
// Returns 0, or -1 for a bad kind or size or when memory runs out (a record
// made here is then freed again and *vector left as it was).
int serv_vectorInit(ServVector** vector, int kind, int elementSize, int capacity, int growth);
int serv_vectorCount(const ServVector* vector);
// Kind 1 stores the 32-bit value read at |data|; kind 3 copies elementSize
// bytes; kind 2 stores a new copy of |length| bytes (negative: up to the
// NUL, the NUL included) followed by two zero bytes.  |copy| is accepted for
// callers' sake; kind 2 always copies.  Returns 0, or -1.
int serv_vectorAdd(ServVector* vector, const void* data, int length, bool copy);
// Kinds 1 and 3: the element's address; kind 2: the text.  Null outside
// 0..count - 1.
void* serv_vectorGet(const ServVector* vector, int index);
void serv_vectorFree(ServVector* vector);

// Splits |text| at |delimiter| and at line feeds into kind-2 texts added to
// |vector|: "a,,b" gives a, (empty), b; a trailing delimiter adds nothing; a
// leading one gives an empty first token.  Returns 1, or -1 for an empty
// text or when adding fails ("serv_tokenize::add error" in the last error).
int serv_tokenize(ServVector* vector, const char* text, char delimiter);
