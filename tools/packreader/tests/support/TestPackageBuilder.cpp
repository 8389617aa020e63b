// TestPackageBuilder: a minimal package writer for the reader's tests.
#include "TestPackageBuilder.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/crypto/KeyTables.h"
#include "engine/foundation/ServCrc.h"
#include "engine/foundation/ServText.h"
#include "tools/packreader/ByteOrder.h"
#include "tools/packreader/PackageCipher.h"
#include "tools/packreader/PackageFormat.h"

namespace testpkg {
namespace {

// Rounds up to a multiple of 16, so 0 stays 0, 16 stays 16 and 17 becomes 32.
size_t roundUp16(size_t n) { return (n + 15) / 16 * 16; }

void putText(uint8_t* field, const std::string& text, size_t room) {
  // At most room-1 bytes are copied, so the last byte of the zero-filled field stays a terminator.
  std::memcpy(field, text.data(), std::min(text.size(), room - 1));
}

}  // namespace

// Lays out the 848-byte permission block, zero-filled, with little-endian fields at fixed offsets.
// An open count of 0 or less is stored as 0 with its unlimited flag set. Zero read seconds, vest
// or shred set their own unlimited flags.
std::array<uint8_t, 848> makePermissionBlock(const PermissionFields& f) {
  std::array<uint8_t, 848> b{};
  bytes::putLe32(&b[0], 1);
  putText(&b[4], f.documentName, 260);
  bytes::putLe32(&b[264], f.openCount > 0 ? static_cast<uint32_t>(f.openCount) : 0);
  bytes::putLe32(&b[268], f.readSeconds);
  bytes::putLe64(&b[272], f.vest);
  bytes::putLe64(&b[280], f.shred);
  bytes::putLe32(&b[288], f.print ? 1 : 0);
  bytes::putLe32(&b[296], f.openCount <= 0 ? 1 : 0);
  bytes::putLe32(&b[300], f.readSeconds == 0 ? 1 : 0);
  bytes::putLe32(&b[304], f.vest == 0 ? 1 : 0);
  bytes::putLe32(&b[308], f.shred == 0 ? 1 : 0);
  putText(&b[320], f.siteUrl, 260);
  return b;
}

// The layout is: digest and NUL, 21 fixed bytes (two 64-bit instants, readFor, printable), author
// and NUL, contact and NUL. build pads the result to 16 before sealing it.
Bytes packAccessId(const std::string& digest, FileTime activation, FileTime shred,
                   int32_t readFor, uint8_t printable, const std::string& author,
                   const std::string& contact) {
  Bytes p(digest.begin(), digest.end());
  p.push_back(0);
  uint8_t fixed[21];
  bytes::putLe64(fixed, activation);
  bytes::putLe64(fixed + 8, shred);
  bytes::putLe32(fixed + 16, static_cast<uint32_t>(readFor));
  fixed[20] = printable;
  p.insert(p.end(), fixed, fixed + sizeof fixed);
  p.insert(p.end(), author.begin(), author.end());
  p.push_back(0);
  p.insert(p.end(), contact.begin(), contact.end());
  p.push_back(0);
  return p;
}

RawPackage::RawPackage(uint32_t keyIndex, uint32_t version) : keyIndex_(keyIndex), version_(version) {}

// The payload is taken by value, encrypted in place and returned.
Bytes RawPackage::encryptWith(const std::string& keyText, Bytes payload) const {
  PackageCipher cipher(keyText.c_str());
  cipher.encrypt(payload.data(), static_cast<int>(payload.size()));
  return payload;
}

// The key text comes from the key table at this package's key index.
Bytes RawPackage::encrypt(Bytes payload) const {
  return encryptWith(keytable_package(static_cast<int>(keyIndex_)), std::move(payload));
}

// Mirrors the engine's chunking. Each chunk of up to kChunkSize bytes is zero-padded to 16 and
// encrypted with one cipher object. pad keeps the last chunk's padding, so 4081 bytes give 4080 +
// 16 stored and a pad of 15. Empty content gives nothing and 0.
Bytes RawPackage::encryptContent(const Bytes& content, uint32_t* pad) const {
  PackageCipher cipher(keytable_package(static_cast<int>(keyIndex_)));
  Bytes stored;
  *pad = 0;
  for (size_t at = 0; at < content.size(); at += pkg::kChunkSize) {
    const size_t n = std::min<size_t>(pkg::kChunkSize, content.size() - at);
    Bytes chunk(content.begin() + static_cast<long>(at), content.begin() + static_cast<long>(at + n));
    chunk.resize(roundUp16(n), 0);
    *pad = static_cast<uint32_t>(chunk.size() - n);
    cipher.encrypt(chunk.data(), static_cast<int>(chunk.size()));
    stored.insert(stored.end(), chunk.begin(), chunk.end());
  }
  return stored;
}

// Appends the payload, then a 32-byte encrypted trailer of eight little-endian words. Words 3 and
// 5 default to the version and the tag when left at zero. The recorded end offset is where the
// trailer starts.
void RawPackage::entry(uint32_t tag, const Bytes& payload, std::array<uint32_t, 8> words) {
  if (words[3] == 0) words[3] = version_;
  if (words[5] == 0) words[5] = tag;
  BuiltEntry built{tag, bytes_.size(), bytes_.size() + payload.size()};
  bytes_.insert(bytes_.end(), payload.begin(), payload.end());
  Bytes trailer(32);
  for (int i = 0; i < 8; ++i) bytes::putLe32(&trailer[static_cast<size_t>(4 * i)], words[i]);
  trailer = encrypt(std::move(trailer));
  bytes_.insert(bytes_.end(), trailer.begin(), trailer.end());
  layout_.push_back(built);
}

// The key-index entry is written in plain: the 4-byte value, a trailer with size 4, the version
// and the tag, then the end marker. That makes 40 bytes, whose last 36 are what the round-trip
// test reads.
Bytes RawPackage::finish(uint32_t keyIndexValue) {
  BuiltEntry built{pkg::kTagKeyIndex, bytes_.size(), bytes_.size() + 4};
  uint8_t tail[4 + 32 + 4] = {};
  bytes::putLe32(tail, keyIndexValue);
  bytes::putLe32(tail + 4 + 4 * 2, 4);
  bytes::putLe32(tail + 4 + 4 * 3, version_);
  bytes::putLe32(tail + 4 + 4 * 5, pkg::kTagKeyIndex);
  bytes::putLe32(tail + 36, pkg::kEndMarker);
  bytes_.insert(bytes_.end(), tail, tail + sizeof tail);
  layout_.push_back(built);
  return bytes_;
}

// The default package holds one 100-byte main document named report.txt.
TestPackage minimalPackage() {
  TestPackage p;
  Bytes content(100);
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7 + 1);
  p.files.push_back(TestFile{pkg::kTagMainDocument, "report.txt", false, content});
  return p;
}

// Entries are written in a fixed order: start, link icon, minimum version, verification, bitmaps,
// files, permissions, recipients, ravelin, access id, key index. Each optional entry is written
// only when set.
Bytes build(const TestPackage& p, std::vector<BuiltEntry>* layout) {
  RawPackage raw(p.keyIndex, p.version);
  raw.entry(pkg::kTagStart, {}, {});
  if (p.linkIcon) {
    Bytes text(p.linkIcon->begin(), p.linkIcon->end());
    // Sized from the text length alone: a multiple of 16 keeps no zero.
    text.resize(roundUp16(p.linkIcon->size()), 0);
    raw.entry(pkg::kTagLinkIcon, raw.encrypt(text),
              {0, 1, static_cast<uint32_t>(text.size()), 0, 0, 0, 0, 0});
  }
  // The minimum version has no payload and travels in trailer word 3, in place of the version
  // default.
  if (p.minimumVersion) raw.entry(pkg::kTagMinimumVersion, {}, {0, 1, 0, *p.minimumVersion, 0, 0, 0, 0});

  Bytes verification(256);
  for (size_t i = 0; i < verification.size(); ++i) verification[i] = static_cast<uint8_t>(i * 31 + 5);
  // CRCs of the permission block and the package id are placed at offsets 47 and 129. A change to
  // either block must be matched by its CRC.
  bytes::putLe32(&verification[47], serv_crc32(0, p.permissionBlock.data(), 848));
  bytes::putLe32(&verification[129], serv_crc32(0, p.guid.data(), 16));
  raw.entry(pkg::kTagVerification, verification, {0, 0, 0, 0, 256, 0, 0, 0});

  if (p.bitmap)
    raw.entry(pkg::kTagSiteBitmap, *p.bitmap, {0, 0, 0, 0, static_cast<uint32_t>(p.bitmap->size()), 0, 0, 0});
  if (p.bitmap2)
    raw.entry(pkg::kTagSecondSiteBitmap, *p.bitmap2,
              {0, 0, 0, 0, static_cast<uint32_t>(p.bitmap2->size()), 0, 0, 0});

  for (const TestFile& f : p.files) {
    uint32_t pad = 0;
    Bytes payload = raw.encryptContent(f.content, &pad);
    const uint32_t stored = static_cast<uint32_t>(payload.size());
    uint32_t nameSize = 0;
    if (f.nameBlock) {
      Bytes name(f.name.begin(), f.name.end());
      name.push_back(0);
      // A main document's name is rounded up to 16 bytes; other tags get a 256-byte slot. The name
      // is sealed separately after the content, and its size goes in words[2].
      name.resize(f.tag == pkg::kTagMainDocument ? roundUp16(name.size()) : 256, 0);
      nameSize = static_cast<uint32_t>(name.size());
      const Bytes sealed = raw.encrypt(name);
      payload.insert(payload.end(), sealed.begin(), sealed.end());
    }
    raw.entry(f.tag, payload, {pad, 1, nameSize, 0, stored, 0, 0, 0});
  }

  Bytes perms(p.permissionBlock.begin(), p.permissionBlock.end());
  // With a password, the block is sealed with the password text instead of the table key. The flag
  // byte follows it unencrypted, and extraFlags may add only bits above the low three.
  perms = p.password ? raw.encryptWith(*p.password, perms) : raw.encrypt(perms);
  perms.push_back(static_cast<uint8_t>(pkg::kFlagSetUp | (p.password ? pkg::kFlagPassword : 0) |
                                       (p.extraFlags & 0xF8)));
  raw.entry(pkg::kTagPermissions, perms, {0, 1, 1, 0, 848, 0, 0, 0});

  Bytes recipients;
  const auto addBlock = [&](const uint8_t* block) {
    const Bytes sealed = raw.encrypt(Bytes(block, block + 16));
    recipients.insert(recipients.end(), sealed.begin(), sealed.end());
  };
  const uint8_t zero[16] = {};
  // Each 16-byte block is sealed on its own. A zero block stands in when there are no recipients,
  // and the package id always comes last.
  if (p.recipients.empty()) addBlock(zero);
  for (const std::string& id : p.recipients) {
    uint8_t block[16] = {};
    serv_parseGuid(id.c_str(), block);
    addBlock(block);
  }
  addBlock(p.guid.data());
  raw.entry(pkg::kTagRecipients, recipients,
            {0, 1, 0, 0, static_cast<uint32_t>(recipients.size()), 0, 0, 0});

  // The ravelin value is a single plain byte.
  if (p.ravelin) raw.entry(pkg::kTagRavelin, {*p.ravelin}, {0, 0, 0, 0, 1, 0, 0, 0});
  if (p.accessId) {
    Bytes payload = *p.accessId;
    const uint32_t pad = static_cast<uint32_t>(roundUp16(payload.size()) - payload.size());
    payload.resize(roundUp16(payload.size()), 0);
    raw.entry(pkg::kTagAccessId, raw.encrypt(payload),
              {pad, 1, 0, 0, static_cast<uint32_t>(payload.size()), 0, 0, 0});
  }
  Bytes out = raw.finish(p.keyIndex);
  if (layout != nullptr) *layout = raw.layout();
  return out;
}

// Decrypts one trailer in place, lets edit change its words, then encrypts it again. plain skips
// the cipher for the key-index trailer, which finish writes unencrypted. trailerOffset is a layout
// entry's end offset.
void patchTrailer(Bytes& bytes, size_t trailerOffset, uint32_t keyIndex,
                  const std::function<void(uint32_t* words)>& edit, bool plain) {
  PackageCipher cipher(keytable_package(static_cast<int>(keyIndex)));
  uint8_t* t = bytes.data() + trailerOffset;
  if (!plain) cipher.decrypt(t, 32);
  uint32_t words[8];
  for (int i = 0; i < 8; ++i) words[i] = bytes::le32(t + 4 * i);
  edit(words);
  for (int i = 0; i < 8; ++i) bytes::putLe32(t + 4 * i, words[i]);
  if (!plain) cipher.encrypt(t, 32);
}

// nth counts from 0 among entries with this tag only, since nth-- runs just on matching tags. It
// throws when there are too few.
const BuiltEntry& find(const std::vector<BuiltEntry>& layout, uint32_t tag, int nth) {
  for (const BuiltEntry& e : layout)
    if (e.tag == tag && nth-- == 0) return e;
  throw std::runtime_error("no such entry in the test layout");
}

std::string writeTempFile(const Bytes& bytes, const std::string& name) {
  // The process id in the name keeps test processes running at the same time from sharing a file.
  // trunc replaces any earlier content.
  const std::string path = "/tmp/packreader_test_" + std::to_string(::getpid()) + "_" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace testpkg
