// Character-level text helpers of the cooker and the build driver, and the
// reading of identifier text into the 16-byte in-memory identifier layout
// (32-bit and two 16-bit fields little-endian, then eight bytes in order).
#pragma once

// Reads the 8-4-4-4-12 text at its fixed digit positions (the separators are
// not examined; either case is accepted).  0, or 255 when a pair is not
// hexadecimal or the text is shorter than 36 characters; |guid| is written
// only on success.
int serv_parseGuid(const char* text, unsigned char guid[16]);
// 0 when all 16 bytes are zero, -1 otherwise.
int serv_guidIsNull(const unsigned char guid[16]);

// A new NUL-terminated copy of |length| bytes (negative: up to the NUL), to
// be released with free(); null for a null text or no memory.
char* serv_strdup(const char* text, int length);

// Replaces |from| by |to| at positions first (0 if negative) up to, not
// including, last (negative or past the end: the text's length).  Returns the
// number of characters replaced.
int serv_replaceChar(char* text, char from, char to, int first, int last);

void serv_toDosPath(char* text);   // every '/' becomes '\'
void serv_toUnixPath(char* text);  // every '\' becomes '/'

// Last position <= from (negative or past the end: the end of the text)
// holding |c|, or -1.
int serv_lastIndexOf(const char* text, char c, int from);
