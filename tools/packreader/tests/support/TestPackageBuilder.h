// TestPackageBuilder: writes small packages entry by entry in the package
// format, so reader tests need no package writer, and can lay out damaged
// or out-of-order files on purpose.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/CSTime.h"

namespace testpkg {

using Bytes = std::vector<uint8_t>;

struct PermissionFields {
  std::string documentName = "report.txt";
  int32_t openCount = 0;      // 0 or less: unlimited
  uint32_t readSeconds = 0;   // 0: unlimited
  FileTime vest = 0;          // 0: no vest date
  FileTime shred = 0;         // 0: no shred date
  bool print = false;
  std::string siteUrl;
};
std::array<uint8_t, 848> makePermissionBlock(const PermissionFields& fields);

// The access-ID payload before padding.
Bytes packAccessId(const std::string& digest, FileTime activation, FileTime shred,
                   int32_t readFor, uint8_t printable, const std::string& author,
                   const std::string& contact);

struct TestFile {
  uint32_t tag;           // component, non-secured or main document
  std::string name;       // written into the name block
  bool nameBlock = true;  // main documents of single-file packages have none
  Bytes content;
};

struct TestPackage {
  uint32_t keyIndex = 7;
  uint32_t version = 3244;
  std::optional<std::string> linkIcon;
  std::optional<uint32_t> minimumVersion;
  std::optional<Bytes> bitmap;
  std::optional<Bytes> bitmap2;
  std::vector<TestFile> files;  // written in the order given
  std::array<uint8_t, 848> permissionBlock = makePermissionBlock(PermissionFields{});
  std::optional<std::string> password;
  uint8_t extraFlags = 0;  // bits 3 to 7 of the flag byte
  std::vector<std::string> recipients;
  std::array<uint8_t, 16> guid = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe,
                                  0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  std::optional<uint8_t> ravelin;
  std::optional<Bytes> accessId;  // packed payload, padded and encrypted here
};

// Where the builder put one entry.
struct BuiltEntry {
  uint32_t tag;
  size_t payloadOffset;
  size_t trailerOffset;
};

// One main document "report.txt" of 100 bytes, no options.
TestPackage minimalPackage();

Bytes build(const TestPackage& package, std::vector<BuiltEntry>* layout = nullptr);

// Low-level pieces for hand-made layouts.
class RawPackage {
 public:
  explicit RawPackage(uint32_t keyIndex = 7, uint32_t version = 3244);
  // Appends |payload| and a trailer encrypted with the package key; words
  // 3 and 5 are set from the version and |tag| unless |words| says otherwise
  // (a non-zero word 3 in |words| is kept).
  void entry(uint32_t tag, const Bytes& payload, std::array<uint32_t, 8> words);
  // Payload encrypted with the package key as one message (|payload|
  // already a multiple of 16).
  Bytes encrypt(Bytes payload) const;
  Bytes encryptWith(const std::string& keyText, Bytes payload) const;
  // Chunked content: the stored bytes and the pad of the last chunk.
  Bytes encryptContent(const Bytes& content, uint32_t* pad) const;
  // The plain key-index entry and the end marker.
  Bytes finish(uint32_t keyIndexValue) ;
  Bytes& bytes() { return bytes_; }
  const std::vector<BuiltEntry>& layout() const { return layout_; }
  uint32_t version() const { return version_; }

 private:
  uint32_t keyIndex_;
  uint32_t version_;
  Bytes bytes_;
  std::vector<BuiltEntry> layout_;
};

// Decrypts the trailer at |trailerOffset|, lets |edit| change its words and
// encrypts it again (the key-index trailer is plain: |plain| true).
void patchTrailer(Bytes& bytes, size_t trailerOffset, uint32_t keyIndex,
                  const std::function<void(uint32_t* words)>& edit, bool plain = false);
// The layout entry with |tag| (the |nth| of them).
const BuiltEntry& find(const std::vector<BuiltEntry>& layout, uint32_t tag, int nth = 0);

std::string writeTempFile(const Bytes& bytes, const std::string& name);

}  // namespace testpkg
