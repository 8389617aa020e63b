// Damaged and foreign files: every one gets its own clear one-line message,
// and no truncation, bit flip or random tail makes the reader crash or read
// outside the file (the sanitizer build runs these).
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "tools/packreader/ByteOrder.h"
#include "tools/packreader/PackageReader.h"
#include "tools/packreader/tests/support/TestPackageBuilder.h"

using testpkg::Bytes;
using testpkg::BuiltEntry;

namespace {

std::string openMessage(const Bytes& bytes, const std::optional<std::string>& password = {}) {
  try {
    PackageReader::fromBytes(bytes, password);
  } catch (const PackageReaderException& e) {
    return e.getMessage();
  }
  return "(opened)";
}

// A package with most kinds of entry, and where they lie.
Bytes richPackage(std::vector<BuiltEntry>* layout) {
  testpkg::TestPackage p = testpkg::minimalPackage();
  p.linkIcon = "icon";
  p.minimumVersion = 3000;
  p.bitmap = Bytes(40, 0x42);
  p.files.insert(p.files.begin(), {pkg::kTagComponent, "part.bin", true, Bytes(33, 9)});
  p.files.push_back({pkg::kTagMainDocument, "second.txt", true, Bytes(20, 1)});
  p.recipients = {"00112233-4455-6677-8899-aabbccddeeff"};
  p.ravelin = 1;
  p.accessId = testpkg::packAccessId(std::string(40, 'c'), 0, 0, 30, 0, "", "");
  return testpkg::build(p, layout);
}

struct DamageCase {
  const char* name;
  std::function<Bytes()> make;
  const char* expected;  // a part of the message
};

Bytes withTrailer(uint32_t tag, const std::function<void(uint32_t*)>& edit, int nth = 0) {
  std::vector<BuiltEntry> layout;
  Bytes b = richPackage(&layout);
  const BuiltEntry& e = testpkg::find(layout, tag, nth);
  testpkg::patchTrailer(b, e.trailerOffset, 7, edit, tag == pkg::kTagKeyIndex);
  return b;
}

// Entries written by hand in the given order, with fitting payloads.
Bytes handMade(const std::vector<uint32_t>& order, uint32_t keyIndexValue = 7) {
  testpkg::RawPackage raw;
  for (uint32_t tag : order) {
    switch (tag) {
      case pkg::kTagStart: raw.entry(tag, {}, {}); break;
      case pkg::kTagVerification: raw.entry(tag, Bytes(256), {0, 0, 0, 0, 256, 0, 0, 0}); break;
      case pkg::kTagMainDocument: raw.entry(tag, raw.encrypt(Bytes(16, 1)), {0, 1, 0, 0, 16, 0, 0, 0}); break;
      case pkg::kTagPermissions: {
        Bytes perms = raw.encrypt(Bytes(848));
        perms.push_back(pkg::kFlagSetUp);
        raw.entry(tag, perms, {0, 1, 1, 0, 848, 0, 0, 0});
        break;
      }
      case pkg::kTagRecipients: raw.entry(tag, raw.encrypt(Bytes(32)), {0, 1, 0, 0, 32, 0, 0, 0}); break;
      default: break;
    }
  }
  return raw.finish(keyIndexValue);
}

const std::vector<uint32_t> kSound = {pkg::kTagStart, pkg::kTagVerification, pkg::kTagMainDocument,
                                      pkg::kTagPermissions, pkg::kTagRecipients};

}  // namespace

TEST(PackageDamage, EachDamageHasItsOwnMessage) {
  const std::vector<DamageCase> cases = {
      {"empty file", [] { return Bytes(); }, "not a package: the file is too short (0 bytes)"},
      {"text file", [] { return Bytes{'h', 'e', 'l', 'l', 'o', '\n'}; }, "not a package: no end marker"},
      {"only the end marker", [] { return Bytes{0xD6, 0xC7, 0xB8, 0xA9}; },
       "damaged package: the file is too short (4 bytes)"},
      {"byte after the end marker",
       [] {
         Bytes b = testpkg::build(testpkg::minimalPackage());
         b.push_back(0);
         return b;
       },
       "not a package: no end marker"},
      {"key index out of range", [] { return handMade(kSound, 1024); },
       "damaged package: key index 1024 is out of range (0 to 1023)"},
      {"other key index", [] { return handMade(kSound, 8); }, "has an unknown tag"},
      {"key-index trailer with another tag",
       [] { return withTrailer(pkg::kTagKeyIndex, [](uint32_t* w) { w[5] = pkg::kTagStart; }); },
       "damaged package: the last entry is not the key index (tag 0x80808081)"},
      {"key-index trailer with a wrong size",
       [] { return withTrailer(pkg::kTagKeyIndex, [](uint32_t* w) { w[2] = 5; }); },
       "key index trailer at offset"},
      {"unknown tag",
       [] { return withTrailer(pkg::kTagMainDocument, [](uint32_t* w) { w[5] = 0x80808099; }); },
       "has an unknown tag 0x80808099"},
      {"non-zero reserved word",
       [] { return withTrailer(pkg::kTagRecipients, [](uint32_t* w) { w[7] = 1; }); },
       "recipients trailer at offset"},
      {"content larger than the file",
       [] { return withTrailer(pkg::kTagMainDocument, [](uint32_t* w) { w[4] = 0xFFFFFFF0u; }); },
       "more than the"},
      {"wrong version word",
       [] { return withTrailer(pkg::kTagPermissions, [](uint32_t* w) { w[3] = 3245; }); },
       "has version 3245, the key index has 3244"},
      {"content pad of 16",
       [] { return withTrailer(pkg::kTagMainDocument, [](uint32_t* w) { w[0] = 16; }); },
       "has pad 16"},
      {"content size not a multiple of 16",
       [] { return withTrailer(pkg::kTagMainDocument, [](uint32_t* w) { w[4] = 8; }); },
       "has size 8, not a multiple of 16"},
      {"recipients without the package ID block",
       [] { return withTrailer(pkg::kTagRecipients, [](uint32_t* w) { w[4] = 16; }); },
       "has size 16, outside 32 to"},
      {"permission entry with a wrong flag word",
       [] { return withTrailer(pkg::kTagPermissions, [](uint32_t* w) { w[1] = 0; }); },
       "has flag 0, expected 1"},
      {"entries out of order",
       [] {
         return handMade({pkg::kTagStart, pkg::kTagVerification, pkg::kTagPermissions,
                          pkg::kTagMainDocument, pkg::kTagRecipients});
       },
       "entries out of order: the permissions entry at offset"},
      {"two verification blocks",
       [] {
         return handMade({pkg::kTagStart, pkg::kTagVerification, pkg::kTagVerification,
                          pkg::kTagMainDocument, pkg::kTagPermissions, pkg::kTagRecipients});
       },
       "lies before the verification block entry"},
      {"no start entry",
       [] {
         return handMade({pkg::kTagVerification, pkg::kTagMainDocument, pkg::kTagPermissions,
                          pkg::kTagRecipients});
       },
       "the first entry is the verification block entry, not the start"},
      {"no permissions entry",
       [] {
         return handMade({pkg::kTagStart, pkg::kTagVerification, pkg::kTagMainDocument,
                          pkg::kTagRecipients});
       },
       "damaged package: there is no permissions entry"},
      {"bytes in front of the first entry",
       [] {
         Bytes b = handMade(kSound);
         b.insert(b.begin(), 16, 0xEE);
         return b;
       },
       "damaged package: the first 16 bytes of the file do not form an entry"},
      {"flag byte without the set-up bit",
       [] {
         std::vector<BuiltEntry> layout;
         Bytes b = richPackage(&layout);
         b[testpkg::find(layout, pkg::kTagPermissions).trailerOffset - 1] = 0x00;
         return b;
       },
       "damaged package: the permission flag byte 0x00 is not valid"},
      {"flag byte with bit 1",
       [] {
         std::vector<BuiltEntry> layout;
         Bytes b = richPackage(&layout);
         b[testpkg::find(layout, pkg::kTagPermissions).trailerOffset - 1] = 0x06;
         return b;
       },
       "damaged package: the permission flag byte 0x06 is not valid"},
      {"Ravelin byte with unknown bits",
       [] {
         std::vector<BuiltEntry> layout;
         Bytes b = richPackage(&layout);
         b[testpkg::find(layout, pkg::kTagRavelin).payloadOffset] = 0x04;
         return b;
       },
       "damaged package: the Ravelin byte 0x04 has unknown bits"},
      {"access-ID payload with a wrong pad",
       [] {
         testpkg::TestPackage p = testpkg::minimalPackage();
         // 67 bytes: pad 13; a pad of 10 leaves three zero bytes after the fields.
         p.accessId = testpkg::packAccessId(std::string(40, 'c'), 0, 0, 30, 0, "abc", "");
         std::vector<BuiltEntry> layout;
         Bytes b = testpkg::build(p, &layout);
         testpkg::patchTrailer(b, testpkg::find(layout, pkg::kTagAccessId).trailerOffset, 7,
                               [](uint32_t* w) { w[0] = 10; });
         return b;
       },
       "damaged package: the access-ID entry holds 3 bytes after its fields"},
      {"access-ID payload cut short",
       [] {
         testpkg::TestPackage p = testpkg::minimalPackage();
         p.accessId = Bytes(40, 'd');
         p.accessId->push_back(0);
         return testpkg::build(p);
       },
       "damaged package: the access-ID entry is cut short"},
      {"name block without an end",
       [] {
         testpkg::TestPackage p = testpkg::minimalPackage();
         p.files[0] = {pkg::kTagNonSecured, std::string(300, 'n'), true, Bytes(3, 3)};
         return testpkg::build(p);
       },
       "name block of the non-secured file entry at offset"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = openMessage(c.make());
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

TEST(PackageDamage, VerifyComparesBothChecksums) {
  for (int offset : {pkg::kPermissionChecksumOffset, pkg::kGuidChecksumOffset}) {
    std::vector<BuiltEntry> layout;
    Bytes b = richPackage(&layout);
    b[testpkg::find(layout, pkg::kTagVerification).payloadOffset + static_cast<size_t>(offset) + 2] ^= 0x10;
    const PackageReader r = PackageReader::fromBytes(b);
    try {
      r.verify();
      ADD_FAILURE() << "verify passed";
    } catch (const PackageReaderException& e) {
      const char* part = offset == pkg::kPermissionChecksumOffset ? "the permission block gives"
                                                                  : "the package ID gives";
      EXPECT_NE(std::string(e.getMessage()).find(part), std::string::npos) << e.getMessage();
    }
  }
  // The checksum cannot tell 0xFF from 0x01, so neither can verify().
  testpkg::TestPackage p = testpkg::minimalPackage();
  p.permissionBlock[600] = 0x01;
  Bytes b = testpkg::build(p);
  std::vector<BuiltEntry> layout;
  testpkg::build(p, &layout);
  const size_t at = testpkg::find(layout, pkg::kTagPermissions).payloadOffset;
  p.permissionBlock[600] = 0xFF;
  const Bytes other = testpkg::build(p);
  std::copy(other.begin() + static_cast<long>(at), other.begin() + static_cast<long>(at + 848),
            b.begin() + static_cast<long>(at));
  EXPECT_NO_THROW(PackageReader::fromBytes(b).verify());
}

TEST(PackageDamage, ContentWithDamagedPaddingIsRefusedOnExtraction) {
  std::vector<BuiltEntry> layout;
  testpkg::TestPackage p = testpkg::minimalPackage();  // 100 bytes: pad 12
  Bytes b = testpkg::build(p, &layout);
  const BuiltEntry& doc = testpkg::find(layout, pkg::kTagMainDocument);
  b[doc.trailerOffset - 1] ^= 0x01;  // last cipher block of the last chunk
  const PackageReader r = PackageReader::fromBytes(b);
  std::ostringstream out;
  try {
    r.extractContent(*r.contentEntries()[0], out);
    ADD_FAILURE() << "extraction passed";
  } catch (const PackageReaderException& e) {
    EXPECT_STREQ(e.getMessage(),
                 "damaged package: the padding of the main document entry at offset 320 is not "
                 "zero");
  }
}

// Opens, verifies and extracts whatever opens; only PackageReaderException
// may come out.
void exercise(const Bytes& bytes) {
  try {
    const PackageReader r = PackageReader::fromBytes(bytes, std::string("pw"));
    try {
      r.verify();
    } catch (const PackageReaderException&) {
    }
    for (const PackageEntry* e : r.contentEntries()) {
      try {
        r.extractContent(*e, [](const uint8_t*, size_t) {});
      } catch (const PackageReaderException&) {
      }
    }
  } catch (const PackageReaderException&) {
  }
}

TEST(PackageDamage, EveryTruncationIsRefused) {
  std::vector<BuiltEntry> layout;
  const Bytes whole = richPackage(&layout);
  for (size_t n = 0; n < whole.size(); ++n) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
    const std::string message = openMessage(cut);
    ASSERT_EQ(message.rfind("not a package", 0) == 0 || message.rfind("damaged package", 0) == 0,
              true)
        << n << ": " << message;
  }
  // Cut from the front instead: the walk runs out of bytes at the start.
  for (size_t n = 1; n < whole.size(); n += 7) {
    const Bytes cut(whole.begin() + static_cast<long>(n), whole.end());
    EXPECT_NE(openMessage(cut), "(opened)") << n;
  }
}

TEST(PackageDamage, BitFlipsNeverCrash) {
  testpkg::TestPackage p = testpkg::minimalPackage();
  p.password = "pw";
  p.files.push_back({pkg::kTagMainDocument, "x.txt", true, Bytes(4100, 0x5A)});
  p.accessId = testpkg::packAccessId(std::string(40, 'e'), 1, 2, 3, 1, "a", "b");
  p.linkIcon = std::string(20, 'l');
  const Bytes whole = testpkg::build(p);
  for (size_t i = 0; i < whole.size(); ++i) {
    Bytes b = whole;
    b[i] ^= static_cast<uint8_t>(1u << (i % 8));
    exercise(b);
  }
}

TEST(PackageDamage, RandomTailsNeverCrash) {
  std::mt19937 random(20240611);
  const Bytes sound = testpkg::build(testpkg::minimalPackage());
  for (int round = 0; round < 400; ++round) {
    Bytes b(static_cast<size_t>(random() % 600));
    for (uint8_t& c : b) c = static_cast<uint8_t>(random());
    if (round % 2 == 0) {
      // A real package's tail in front of random bytes: the walk gets far.
      const size_t keep = random() % sound.size();
      b.insert(b.end(), sound.end() - static_cast<long>(keep), sound.end());
    }
    if (b.size() >= 4) bytes::putLe32(&b[b.size() - 4], pkg::kEndMarker);
    exercise(b);
  }
}
