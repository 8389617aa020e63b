// The failure vectors: feature vectors damaged in exactly one way that a
// reader must catch.  Entries are located with the package reader; trailers
// are changed by decrypting, editing and encrypting them again with the
// package key, so each damage is the one named and no other.
#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/crypto/CryptContext.h"
#include "engine/crypto/KeyTables.h"
#include "tools/packreader/ByteOrder.h"
#include "tools/packreader/PackageReader.h"
#include "tools/vectorgen/FormatVectors.h"

namespace vectors {
namespace {

const Vector& feature(const std::vector<Vector>& features, const std::string& file) {
  for (const Vector& v : features)
    if (v.file == file) return v;
  throw std::runtime_error("no feature vector " + file);
}

const PackageEntry& entry(const PackageReader& reader, uint32_t tag) {
  const std::vector<const PackageEntry*> found = reader.entriesWithTag(tag);
  if (found.empty()) throw std::runtime_error("no entry to damage");
  return *found.front();
}

// Decrypts the trailer at |offset| with the package key of |keyIndex|, lets
// |edit| change its eight words and encrypts it again.
void editTrailer(Bytes& bytes, uint64_t offset, uint32_t keyIndex,
                 const std::function<void(uint32_t* words)>& edit) {
  CryptContext cipher;
  crypt_init(&cipher, 16);
  crypt_initMatrix(&cipher, keytable_package(static_cast<int>(keyIndex)), -1);
  uint8_t* trailer = bytes.data() + offset;
  crypt_decrypt(&cipher, trailer, 32, -1);
  uint32_t words[8];
  for (int i = 0; i < 8; ++i) words[i] = bytes::le32(trailer + 4 * i);
  edit(words);
  for (int i = 0; i < 8; ++i) bytes::putLe32(trailer + 4 * i, words[i]);
  crypt_encrypt(&cipher, trailer, 32, -1);
  crypt_release(&cipher);
}

void putWord(Bytes& bytes, size_t at, uint32_t value) {
  if (at > bytes.size() || bytes.size() - at < 4) throw std::runtime_error("no word to change");
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

Vector damaged(const Vector& from, const std::string& name, Bytes bytes) {
  return Vector{Kind::kFailure, name + ".qlx", std::move(bytes), from.password};
}

}  // namespace

std::vector<Vector> makeFailureVectors(const std::vector<Vector>& features) {
  const Vector& single = feature(features, "single-file.qlx");
  const Vector& withPassword = feature(features, "password.qlx");
  // The smallest package: a start entry, the key index and the end marker.
  const size_t kMinimum = pkg::kTrailerSize + 4 + pkg::kTrailerSize + 4;
  if (single.bytes.size() < kMinimum) throw std::runtime_error("the single-file vector is too short");
  const PackageReader reader = PackageReader::fromBytes(single.bytes);
  const uint32_t key = reader.keyIndex();
  const PackageEntry& document = entry(reader, pkg::kTagMainDocument);
  const PackageEntry& permissions = entry(reader, pkg::kTagPermissions);
  const PackageEntry& recipients = entry(reader, pkg::kTagRecipients);
  const PackageEntry& verification = entry(reader, pkg::kTagVerification);
  std::vector<Vector> out;

  {  // The file ends right after the recipients trailer: no key index, no end marker.
    Bytes b(single.bytes.begin(),
            single.bytes.begin() + static_cast<long>(recipients.trailerOffset + pkg::kTrailerSize));
    out.push_back(damaged(single, "truncated-at-trailer", b));
  }
  {  // The first 32 bytes (the start entry) are missing.
    Bytes b(single.bytes.begin() + pkg::kTrailerSize, single.bytes.end());
    out.push_back(damaged(single, "missing-start", b));
  }
  {  // The main document claims 4,096 more content bytes than lie in front of it.
    Bytes b = single.bytes;
    editTrailer(b, document.trailerOffset, key, [](uint32_t* w) { w[pkg::kWordSize] += 4096; });
    out.push_back(damaged(single, "trailer-past-start", b));
  }
  {  // The permission entry stands before the main document.
    Bytes b = single.bytes;
    const auto begin = single.bytes.begin();
    const long docStart = static_cast<long>(document.payloadOffset);
    const long docEnd = static_cast<long>(document.trailerOffset + pkg::kTrailerSize);
    const long permEnd = static_cast<long>(permissions.trailerOffset + pkg::kTrailerSize);
    std::copy(begin + docEnd, begin + permEnd, b.begin() + docStart);
    std::copy(begin + docStart, begin + docEnd, b.begin() + docStart + (permEnd - docEnd));
    out.push_back(damaged(single, "entries-out-of-order", b));
  }
  {  // The stored checksum of the permission block is one off.
    Bytes b = single.bytes;
    b[verification.payloadOffset + pkg::kPermissionChecksumOffset] ^= 0x01;
    out.push_back(damaged(single, "bad-permission-checksum", b));
  }
  {  // The stored checksum of the package ID is one off.
    Bytes b = single.bytes;
    b[verification.payloadOffset + pkg::kGuidChecksumOffset] ^= 0x01;
    out.push_back(damaged(single, "bad-package-id-checksum", b));
  }
  {  // A sound package opened with the wrong password.
    Vector v{Kind::kFailure, "wrong-password.qlx", withPassword.bytes, std::string("Wrong#Pass9")};
    out.push_back(v);
  }
  {  // A sound package whose permissions need a password, opened without one.
    out.push_back(Vector{Kind::kFailure, "password-not-given.qlx", withPassword.bytes, std::nullopt});
  }
  {  // The last byte of the end marker is changed.
    Bytes b = single.bytes;
    b[b.size() - 1] ^= 0x01;
    out.push_back(damaged(single, "wrong-end-marker", b));
  }
  {  // The plain key index is 1024, one past the table.
    Bytes b = single.bytes;
    const size_t at = b.size() - 4 - pkg::kTrailerSize - 4;
    putWord(b, at, 1024);
    out.push_back(damaged(single, "key-index-outside-table", b));
  }
  {  // The main document's size word is one less than the 16-byte blocks it holds.
    Bytes b = single.bytes;
    editTrailer(b, document.trailerOffset, key, [](uint32_t* w) { w[pkg::kWordSize] -= 1; });
    out.push_back(damaged(single, "size-not-multiple-of-16", b));
  }
  return out;
}

}  // namespace vectors
