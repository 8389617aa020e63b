// Fuzz target: the package reader over a package file's bytes, as inspect
// and verify meet them: open (walk and decode), verify, extract every
// content entry, and print the summary and the JSON document.
//
// The first input byte picks the form of the rest:
//   bit 0 clear: the package file's bytes as they are;
//   bit 0 set:   the package in plain records, which the harness encrypts
//                the way a writer does, so that the fuzzer reaches what the
//                reader decodes behind the cipher.  Each record is a 16-bit
//                little-endian payload length, the plain payload and the
//                plain 32-byte trailer; the last whole record is the key
//                index (stored plain) and the end marker is appended.
//   bit 1 set:   the reader is given the password "Qz7!rmKpw".
// Every failure must be a PackageReaderException; extraction must deliver
// exactly the entry's content size; the summary must hold no control
// character or invalid UTF-8, and the JSON document must be valid JSON.
//
// The seeds are packages the engine wrote (one file; a password,
// recipients and an access ID; an input list with a non-secured file, a
// link icon and a minimum version; supplemental components), each as it
// is and ("plain-*") in the record form, plus two foreign files.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/crypto/KeyTables.h"
#include "tools/packreader/ByteOrder.h"
#include "tools/packreader/PackageCipher.h"
#include "tools/packreader/PackageFormat.h"
#include "tools/packreader/PackageReader.h"
#include "tools/packreader/PackageSummary.h"
#include "tools/packreader/tests/support/JsonCheck.h"

namespace {

constexpr char kPassword[] = "Qz7!rmKpw";

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "package_reader: %s\n", what);
  std::abort();
}

struct Record {
  std::vector<uint8_t> payload;
  uint32_t words[pkg::kTrailerWords];
};

size_t whole(size_t n) { return n / pkg::kBlock * pkg::kBlock; }

// Encrypts what the reader decrypts, as the reader cuts it; lengths that
// are no multiple of 16 stay plain (the reader refuses them anyway).
void encryptPayload(Record& r, PackageCipher& key) {
  uint8_t* p = r.payload.data();
  const size_t n = r.payload.size();
  switch (r.words[pkg::kWordTag]) {
    case pkg::kTagComponent:
    case pkg::kTagNonSecured:
    case pkg::kTagMainDocument: {
      const size_t content = std::min<size_t>(r.words[pkg::kWordSize], n);
      for (size_t at = 0; at < content; at += pkg::kChunkSize)
        key.encrypt(p + at, static_cast<int>(whole(std::min<size_t>(pkg::kChunkSize, content - at))));
      key.encrypt(p + content, static_cast<int>(whole(n - content)));
      break;
    }
    case pkg::kTagPermissions:
      if (n > pkg::kPermissionBlockSize && (p[pkg::kPermissionBlockSize] & pkg::kFlagPassword) != 0) {
        PackageCipher(kPassword).encrypt(p, pkg::kPermissionBlockSize);
      } else {
        key.encrypt(p, static_cast<int>(whole(std::min<size_t>(n, pkg::kPermissionBlockSize))));
      }
      break;
    case pkg::kTagRecipients:
      for (size_t at = 0; at + pkg::kBlock <= n; at += pkg::kBlock) key.encrypt(p + at, pkg::kBlock);
      break;
    case pkg::kTagLinkIcon:
    case pkg::kTagAccessId:
      key.encrypt(p, static_cast<int>(whole(n)));
      break;
    default:
      break;
  }
}

std::vector<uint8_t> assemble(const uint8_t* data, size_t size) {
  std::vector<Record> records;
  size_t at = 0;
  while (size - at >= 2) {
    const size_t length = data[at] | data[at + 1] << 8;
    if (size - at - 2 < length + pkg::kTrailerSize) break;
    Record r;
    r.payload.assign(data + at + 2, data + at + 2 + length);
    for (int i = 0; i < pkg::kTrailerWords; ++i)
      r.words[i] = bytes::le32(data + at + 2 + length + 4 * i);
    records.push_back(std::move(r));
    at += 2 + length + pkg::kTrailerSize;
  }
  std::vector<uint8_t> file;
  if (records.empty()) return file;

  const Record& last = records.back();
  const uint32_t index = last.payload.size() >= 4 ? bytes::le32(last.payload.data()) : 0;
  PackageCipher key(keytable_package(static_cast<int>(index % kKeyTableEntries)));
  for (size_t i = 0; i < records.size(); ++i) {
    Record& r = records[i];
    uint8_t trailer[pkg::kTrailerSize];
    for (int w = 0; w < pkg::kTrailerWords; ++w) bytes::putLe32(trailer + 4 * w, r.words[w]);
    if (i + 1 < records.size()) {
      encryptPayload(r, key);
      key.encrypt(trailer, pkg::kTrailerSize);
    }
    file.insert(file.end(), r.payload.begin(), r.payload.end());
    file.insert(file.end(), trailer, trailer + pkg::kTrailerSize);
  }
  uint8_t marker[4];
  bytes::putLe32(marker, pkg::kEndMarker);
  file.insert(file.end(), marker, marker + 4);
  return file;
}

// Valid UTF-8 without C0 controls (but the line end), DEL or C1 controls.
bool safeForTerminal(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n') || c == 0x7F) return false;
      ++i;
      continue;
    }
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || c > 0xF4 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    if (c == 0xC2 && static_cast<uint8_t>(text[i + 1]) < 0xA0) return false;
    i += n;
  }
  return true;
}

void inspect(const PackageReader& reader) {
  try {
    reader.verify();
  } catch (const PackageReaderException&) {
  }
  for (const PackageEntry* entry : reader.contentEntries()) {
    (void)reader.entryName(*entry);
    uint64_t seen = 0;
    try {
      const uint64_t delivered = reader.extractContent(
          *entry, [&seen](const uint8_t*, size_t length) { seen += length; });
      require(delivered == seen, "extraction counted other bytes than it delivered");
      require(delivered == entry->contentSize(), "extraction delivered other than the content size");
    } catch (const PackageReaderException&) {
    }
  }
  std::ostringstream summary;
  writePackageSummary(reader, summary);
  require(safeForTerminal(summary.str()), "the summary holds a control character or invalid UTF-8");
  std::ostringstream json;
  writePackageJson(reader, json);
  require(isValidJson(json.str()), "the JSON document is not valid JSON");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 262144) return -1;
  const uint8_t form = data[0];
  std::vector<uint8_t> file =
      (form & 1) != 0 ? assemble(data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
  std::optional<std::string> password;
  if ((form & 2) != 0) password = kPassword;
  try {
    const PackageReader reader = PackageReader::fromBytes(std::move(file), password);
    inspect(reader);
  } catch (const PackageReaderException&) {
  }
  return 0;
}
