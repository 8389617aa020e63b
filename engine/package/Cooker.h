// The package cooker: writes a package file from a build request.
//
// The build driver creates a cooker (which registers its recipe: the package
// key drawn from the key table by a random index, the cipher keyed with it
// and a password block), hands it the request and cooks.  Cooking runs the
// fixed table of 20 steps in order; each appends zero or more entries to the
// package and the first failing step stops the cook with its message in the
// last error.
#pragma once

struct BuildRequest;
struct Cooker;

// Progress and diagnostics of the cooker as (level, text).  The engine
// installs a hook that discards every report; hosts and tests may install
// their own (null restores the discarding one).
using CookerLogHook = void (*)(int level, const char* text);
void cooker_setLogHook(CookerLogHook hook);

// Progress of content encryption: the content bytes written so far in this
// build, after every batch.  Null: no reports.
using CookerProgressHook = void (*)(unsigned long long bytesDone, void* context);
void cooker_setProgressHook(CookerProgressHook hook, void* context);

// A new cooker with its recipe, or null with the last error set
// ("register recipe fail %04d").  Memory comes from the private pool.
Cooker* cooker_create();
void cooker_setRequest(Cooker* cooker, const BuildRequest* request);
// True when every step succeeded and the package is in place.
bool cooker_cook(Cooker* cooker);
void cooker_release(Cooker* cooker);

// The key index the cooker's recipe drew (0..1023), for tests.
int cooker_keyIndex(const Cooker* cooker);

// The package identifier (16 bytes in package byte order).  One set before
// the cook that is not all zero is written instead of a new one; after the
// cook, the identifier the package holds (all zero before).
void cooker_setPackageId(Cooker* cooker, const unsigned char id[16]);
void cooker_packageId(const Cooker* cooker, unsigned char id[16]);

// Fixed sources for reproducible packages (the format's test vectors): the
// key index, the package GUID and the seed of the generator that fills the
// verification block (the engine's minimal-standard generator, seeded
// afresh for every cook).  Nothing else in a package is drawn at random.
// Process-wide; null restores the engine's own sources.  Never set by the
// engine itself.
struct CookerFixedSources {
  int keyIndex;             // 0..1023
  unsigned char guid[16];   // in package byte order; not all zero
  unsigned int verificationSeed;
};
void cooker_setFixedSources(const CookerFixedSources* sources);
