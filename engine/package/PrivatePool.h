// The engine's private memory pool.
//
// Every record of a build (permission block, request, recipe, cooker
// context, chunk buffers) comes from this pool; stopping it overwrites every
// block it still holds with zeros and frees it, so no key or content bytes
// stay behind in freed memory.  Process-wide and unguarded: one build at a
// time per process.
#pragma once

#include <cstddef>

void pool_start();
// Zero-filled memory; null when none can be had.  Outside a started pool the
// block is still tracked and wiped by the next pool_stop.
void* pool_alloc(size_t size);
// Wipes and frees one block (null is ignored).
void pool_free(void* block);
// Wipes and frees every block still held.
void pool_stop();
// Blocks currently held (for tests).
size_t pool_blockCount();
// Test seam: the |n|-th pool_alloc from now (1 = the next one) returns null,
// as when no memory can be had; 0 turns it off.  Process-wide.
void pool_failAllocation(size_t n);
