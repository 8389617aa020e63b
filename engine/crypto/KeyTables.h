// The three key tables: 1,024 key texts each (64 hexadecimal digits in mixed
// case, NUL-terminated), chosen by index.  They are the contract with the
// receiver, which holds the same tables; the data lives only in
// engine/crypto/keytables/*.keys and is embedded at build time.
#pragma once

constexpr int kKeyTableEntries = 1024;
constexpr int kKeyTableTextLength = 64;

// Each answers the entry of |index|, or null for an index outside 0..1023.
const char* keytable_pwdBlock(int index);   // password blocks
const char* keytable_sectorFile(int index); // encrypted sector files
const char* keytable_package(int index);    // package keys of the cooker
