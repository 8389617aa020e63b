// PackageEntry: one entry of a package as the reader found it: its tag, the
// decrypted trailer words and where its payload lies in the file.
#pragma once

#include <cstdint>
#include <string>

#include "tools/packreader/PackageFormat.h"

struct PackageEntry {
  uint32_t tag = 0;
  uint32_t words[pkg::kTrailerWords] = {};
  uint64_t payloadOffset = 0;  // first payload byte in the file
  uint64_t payloadSize = 0;    // bytes between the previous trailer and this one
  uint64_t trailerOffset = 0;
  // Content entries with a name block: the decrypted name (up to its zero).
  bool hasName = false;
  std::string name;

  const char* tagName() const { return pkg::tagName(tag); }
  bool isContent() const { return pkg::isContentTag(tag); }
  // Content entries: the encrypted chunks (padding included), the bytes they
  // decrypt to, and the size of the name block after them.
  uint64_t storedContentSize() const { return words[pkg::kWordSize]; }
  uint64_t contentSize() const { return words[pkg::kWordSize] - words[pkg::kWordPad]; }
  uint32_t nameBlockSize() const { return words[pkg::kWordExtra]; }
};
