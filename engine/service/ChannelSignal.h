// ChannelSignal: wakes a process waiting on a channel the moment a message
// for it is written, instead of leaving it to find the message at its next
// poll.
//
// The signal lives in the channel header's 32-bit word at offset 4, whose
// low byte is the server-available flag and whose three upper bytes the
// layout leaves unused.  Those three bytes count the messages written by
// writers that signal (modulo 2^24): after storing a message, such a writer
// adds one to the count and wakes the waiters of the word (a futex in the
// shared mapping) whose bit - the reader's process id modulo 32 - is the
// addressee's.  A reader takes a snapshot of the word before it looks for a
// message and, when there is none, waits for the word to change, at most
// its poll interval: a writer that does not signal (one that only follows
// the layout) is still found by that poll, and one that signals is seen at
// once.  The flag byte is written with byte-wide atomic stores, so neither
// kind of store ever loses the other.
#pragma once

#include <cstdint>

namespace channel_signal {

enum class Wake {
  kSignalled,    // the count changed: a signalling writer wrote a message
  kTimedOut,     // the whole interval passed without a signal
  kInterrupted,  // a signal handler ran, or the word changed otherwise
};

// The word at |word| (4-byte aligned, in a shared mapping).
uint32_t snapshot(const unsigned char* word);
// Counts one written message; the caller then wakes its addressee.
void post(unsigned char* word);
// Wakes the processes waiting on |word| for |addressee|.
void wake(unsigned char* word, uint32_t addressee);
// Waits until the count in |word| differs from that of |seen|, at most
// |timeoutMs| milliseconds.  |reader| is the waiting process's id.
Wake wait(unsigned char* word, uint32_t seen, uint32_t reader, int timeoutMs);

// The available flag in the low byte of |word|.
unsigned char flag(const unsigned char* word);
void setFlag(unsigned char* word, unsigned char value);

}  // namespace channel_signal
