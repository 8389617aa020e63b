// Reading well-formed packages: entries, decoded fields, passwords and the
// content of every entry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "tools/packreader/tests/support/TestPackageBuilder.h"
#include "tools/packreader/PackageReader.h"

using testpkg::Bytes;

namespace {

// Fills n bytes from seed + 13·i + i/256, truncated to a byte. Because 13 is odd, 13·i alone
// repeats every 256 bytes; the i >> 8 term shifts each later 256-byte block by one more, so a
// misplaced block does not compare equal. For example, byte 0 is seed and byte 256 is seed + 1.
Bytes pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 8));
  return b;
}

// Collects the tag of every entry in the order entries() returns them, so one comparison checks
// both the set of entries and their order.
std::vector<uint32_t> tags(const PackageReader& r) {
  std::vector<uint32_t> t;
  for (const PackageEntry& e : r.entries()) t.push_back(e.tag);
  return t;
}

// Runs f and returns the message of the PackageReaderException it throws, or "(no exception)" if
// it returns normally. Exceptions of any other type are not caught and fail the test through
// gtest.
std::string message(const std::function<void()>& f) {
  try {
    f();
  } catch (const PackageReaderException& e) {
    return e.getMessage();
  }
  return "(no exception)";
}

}  // namespace

TEST(PackageReader, MinimalPackageWalksInWriterOrder) {
  const Bytes bytes = testpkg::build(testpkg::minimalPackage());
  const PackageReader r = PackageReader::fromBytes(bytes);
  // The reader must report entries in the order the writer laid them out, starting with the start
  // entry and ending with the key index.
  EXPECT_EQ(tags(r), (std::vector<uint32_t>{pkg::kTagStart, pkg::kTagVerification,
                                            pkg::kTagMainDocument, pkg::kTagPermissions,
                                            pkg::kTagRecipients, pkg::kTagKeyIndex}));
  EXPECT_EQ(r.keyIndex(), 7u);
  EXPECT_EQ(r.formatVersion(), 3244u);
  EXPECT_EQ(r.formatVersionText(), "3.2.4.4");
  // fileSize() is the length of the whole input buffer, not a sum over the entries.
  EXPECT_EQ(r.fileSize(), bytes.size());
  EXPECT_TRUE(r.recipients().empty());
  // The recipient block count is separate from the decoded recipient list: it is 2 here with no
  // recipients, and 4 with three recipients in the next test.
  EXPECT_EQ(r.recipientBlockCount(), 2u);
  EXPECT_EQ(r.packageGuid(), "76543210-ba98-fedc-0123-456789abcdef");
  EXPECT_FALSE(r.linkIcon());
  EXPECT_FALSE(r.minimumVersion());
  EXPECT_FALSE(r.ravelinByte());
  EXPECT_FALSE(r.accessId());
  EXPECT_EQ(r.flagByte(), pkg::kFlagSetUp);
  EXPECT_NO_THROW(r.verify());

  // Single-file packages name their document only in the permission block.
  const auto files = r.contentEntries();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_FALSE(files[0]->hasName);
  EXPECT_EQ(files[0]->contentSize(), 100u);
  // One chunk of 100 bytes is stored padded up to the next multiple of 16, which is 112.
  EXPECT_EQ(files[0]->storedContentSize(), 112u);
  // hasName is false, so entryName() takes the name from the permission block instead of the
  // entry.
  EXPECT_EQ(r.entryName(*files[0]), "report.txt");

  // Entries tile the file exactly: payload, trailer, next payload.
  uint64_t at = 0;
  for (const PackageEntry& e : r.entries()) {
    // Each payload starts where the previous trailer ended, beginning at offset 0.
    EXPECT_EQ(e.payloadOffset, at);
    EXPECT_EQ(e.trailerOffset, e.payloadOffset + e.payloadSize);
    // Every trailer is expected to be exactly 32 bytes long.
    at = e.trailerOffset + 32;
  }
  // Exactly 4 bytes follow the last trailer, and nothing else.
  EXPECT_EQ(at + 4, bytes.size());
}

TEST(PackageReader, DecodesEveryOptionalEntry) {
  testpkg::TestPackage p;
  p.version = 2873;
  p.linkIcon = "http://example.org/x";
  p.minimumVersion = 3100;
  p.bitmap = pattern(300, 1);
  p.bitmap2 = pattern(17, 2);
  // The file list mixes component, non-secured and main-document tags, and includes a name with a
  // drive letter, names with backslashes and an empty file. contentEntries() must return them in
  // this same order.
  p.files = {
      {pkg::kTagComponent, "lib/part.dat", true, pattern(50, 3)},
      {pkg::kTagComponent, "C:\\out\\Cfg.dgc", true, pattern(4 + 256, 4)},
      {pkg::kTagNonSecured, "readme.txt", true, pattern(10, 5)},
      {pkg::kTagMainDocument, "a.txt", true, pattern(5000, 6)},
      {pkg::kTagMainDocument, "sub\\b.doc", true, pattern(0, 7)},
  };
  testpkg::PermissionFields f;
  f.documentName = "c:\\docs\\";
  f.openCount = 5;
  f.readSeconds = 90;
  f.vest = 127856196000000000ULL;   // 2006-02-28 17:00:00 UTC
  // A shred instant of 0 is read back as noShredDate, as asserted below.
  f.shred = 0;
  f.print = true;
  f.siteUrl = "https://example.com/site";
  p.permissionBlock = testpkg::makePermissionBlock(f);
  // The extra flags are ORed into the flag byte beside the set-up flag that the builder sets, so
  // all three must decode as true and the others as false.
  p.extraFlags = pkg::kFlagVerifyDisc | pkg::kFlagEncryptOnly;
  // The first recipient is written in upper case. The reader reports it in lower case, as the
  // expectation below shows.
  p.recipients = {"00112233-4455-6677-8899-AABBCCDDEEFF", "ffffffff-0000-1111-2222-333333333333",
                  "01234567-89ab-cdef-0123-456789abcdef"};
  p.ravelin = 2;
  // The arguments are digest, activation instant, shred instant, read-for (-1), printable, author
  // and contact, in that order. They are checked field by field below.
  p.accessId = testpkg::packAccessId(std::string(40, 'a'), 127856196000000000ULL, 0, -1, 1,
                                     "Jo Author", "jo@example.org");
  const PackageReader r = PackageReader::fromBytes(testpkg::build(p));
  EXPECT_NO_THROW(r.verify());

  EXPECT_EQ(r.formatVersion(), 2873u);
  EXPECT_EQ(r.linkIcon(), std::optional<std::string>("http://example.org/x"));
  EXPECT_EQ(r.minimumVersion(), std::optional<uint32_t>(3100));
  ASSERT_EQ(r.entriesWithTag(pkg::kTagSiteBitmap).size(), 1u);
  EXPECT_EQ(r.entriesWithTag(pkg::kTagSiteBitmap)[0]->payloadSize, 300u);
  EXPECT_EQ(r.entriesWithTag(pkg::kTagSecondSiteBitmap)[0]->payloadSize, 17u);

  const PermissionBlockView& v = r.permissions();
  EXPECT_EQ(v.recordVersion, 1u);
  EXPECT_EQ(v.documentName, "c:\\docs\\");
  EXPECT_EQ(v.openCount, 5u);
  EXPECT_FALSE(v.openCountUnlimited);
  EXPECT_EQ(v.readSeconds, 90u);
  EXPECT_FALSE(v.readTimeUnlimited);
  EXPECT_EQ(v.vestInstant, 127856196000000000ULL);
  EXPECT_FALSE(v.noVestDate);
  EXPECT_TRUE(v.noShredDate);
  EXPECT_TRUE(v.printAllowed);
  EXPECT_EQ(v.siteUrl, "https://example.com/site");
  const PermissionFlags flags = r.flags();
  EXPECT_TRUE(flags.verifyDisc && flags.encryptOnly && flags.setUp);
  EXPECT_FALSE(flags.passwordSet || flags.multiAbsorb || flags.keepAfterAbsorb ||
               flags.noInstantOpen);

  EXPECT_EQ(r.recipients(), (std::vector<std::string>{"00112233-4455-6677-8899-aabbccddeeff",
                                                      "ffffffff-0000-1111-2222-333333333333",
                                                      "01234567-89ab-cdef-0123-456789abcdef"}));
  EXPECT_EQ(r.recipientBlockCount(), 4u);
  EXPECT_EQ(r.ravelinByte(), std::optional<uint8_t>(2));

  ASSERT_TRUE(r.accessId());
  EXPECT_EQ(r.accessId()->digest, std::string(40, 'a'));
  EXPECT_EQ(r.accessId()->activationInstant, 127856196000000000ULL);
  EXPECT_EQ(r.accessId()->shredInstant, 0u);
  EXPECT_EQ(r.accessId()->readFor, -1);
  EXPECT_EQ(r.accessId()->printable, 1);
  EXPECT_EQ(r.accessId()->author, "Jo Author");
  EXPECT_EQ(r.accessId()->contact, "jo@example.org");

  const auto files = r.contentEntries();
  ASSERT_EQ(files.size(), p.files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(p.files[i].name);
    EXPECT_EQ(files[i]->tag, p.files[i].tag);
    EXPECT_TRUE(files[i]->hasName);
    EXPECT_EQ(r.entryName(*files[i]), p.files[i].name);
    std::ostringstream out;
    // The stream overload returns the number of bytes written, which must equal the original
    // content size, including 0 for the empty file.
    EXPECT_EQ(r.extractContent(*files[i], out), p.files[i].content.size());
    const std::string got = out.str();
    EXPECT_EQ(Bytes(got.begin(), got.end()), p.files[i].content);
  }
}

TEST(PackageReader, ContentRoundTripsAtChunkBoundaries) {
  // Chunks are 4,080 bytes; only the last one is padded.
  // 32 chunks are decrypted per read: cross that boundary too.
  for (size_t size : {0, 1, 15, 16, 17, 4079, 4080, 4081, 8160, 3 * 4080 + 5, 32 * 4080,
                      32 * 4080 + 1, 70 * 4080 + 17}) {
    SCOPED_TRACE(size);
    testpkg::TestPackage p = testpkg::minimalPackage();
    p.files[0].content = pattern(size, static_cast<uint8_t>(size));
    const PackageReader r = PackageReader::fromBytes(testpkg::build(p));
    const PackageEntry& e = *r.contentEntries()[0];
    // lastChunk is the length of the final 4,080-byte chunk. For example, 4081 gives 1, 4080 gives
    // 4080 and 0 gives 0.
    const size_t lastChunk = size % 4080 == 0 ? (size == 0 ? 0 : 4080) : size % 4080;
    // Only the tail chunk is rounded up to 16 bytes. For example, 4081 gives 4080 + 16 = 4096 and
    // 17 gives 32.
    const size_t stored = size / 4080 * 4080 + (size % 4080 + 15) / 16 * 16;
    EXPECT_EQ(e.storedContentSize(), stored);
    // The pad word is the padding added to the last chunk. For example, 4081 has a last chunk of 1
    // and a pad of 15, while 4080 has a last chunk of 4080 and a pad of 0, because 4080 is a
    // multiple of 16.
    EXPECT_EQ(e.words[pkg::kWordPad], lastChunk == 0 ? 0 : (16 - lastChunk % 16) % 16);

    Bytes got;
    size_t pieces = 0;
    // The callback overload delivers the content one chunk at a time, each piece at most 4,080
    // bytes, with the padding removed.
    r.extractContent(e, [&](const uint8_t* data, size_t n) {
      EXPECT_LE(n, 4080u);
      got.insert(got.end(), data, data + n);
      ++pieces;
    });
    EXPECT_EQ(got, p.files[0].content);
    // There is one piece per started chunk. For example, 4081 gives 2 pieces and 0 gives none.
    EXPECT_EQ(pieces, (size + 4079) / 4080);
  }
}

TEST(PackageReader, LinkIconOfSixteenCharactersHasNoZero) {
  // The lengths 15, 16 and 33 fall below, exactly on and above a 16-byte boundary.
  for (const std::string& text : {std::string(15, 'x'), std::string(16, 'y'), std::string(33, 'z')}) {
    testpkg::TestPackage p = testpkg::minimalPackage();
    p.linkIcon = text;
    const PackageReader r = PackageReader::fromBytes(testpkg::build(p));
    EXPECT_EQ(r.linkIcon(), std::optional<std::string>(text));
    // The payload is the text rounded up to 16 bytes: 16, 16 and 48 here. A 16-character icon
    // therefore fills its payload with no terminating zero, yet the reader must still return it
    // whole.
    EXPECT_EQ(r.entriesWithTag(pkg::kTagLinkIcon)[0]->payloadSize, (text.size() + 15) / 16 * 16);
  }
}

TEST(PackageReader, PermissionBlockUnderPassword) {
  testpkg::TestPackage p = testpkg::minimalPackage();
  testpkg::PermissionFields f;
  f.documentName = "secret.pdf";
  f.openCount = 3;
  p.permissionBlock = testpkg::makePermissionBlock(f);
  // The password is 64 characters plus a tail. The tail must have no effect on the key.
  const std::string password = std::string(64, 'p') + "-ignored-tail";
  p.password = password;
  const Bytes bytes = testpkg::build(p);

  // The password is needed already in fromBytes, because the permission block is decoded while the
  // reader is constructed.
  const PackageReader r = PackageReader::fromBytes(bytes, password);
  EXPECT_TRUE(r.flags().passwordSet);
  EXPECT_EQ(r.permissions().documentName, "secret.pdf");
  EXPECT_EQ(r.permissions().openCount, 3u);
  EXPECT_NO_THROW(r.verify());
  // Only the first 64 characters make the key.
  EXPECT_NO_THROW(PackageReader::fromBytes(bytes, std::string(64, 'p')));

  // With no password at all, the reader refuses with the same message it gives for an empty string
  // below, so an empty password counts as none.
  EXPECT_EQ(message([&] { PackageReader::fromBytes(bytes); }),
            "password required: the permissions of this package are protected by a password");
  EXPECT_EQ(message([&] { PackageReader::fromBytes(bytes, std::string("")); }),
            "password required: the permissions of this package are protected by a password");
  // A wrong password is detected by the permission block checksum failing, not by a separate check
  // of the password itself.
  EXPECT_EQ(message([&] { PackageReader::fromBytes(bytes, std::string("guess")); }),
            "wrong password: the permission block does not match its checksum under this "
            "password");

  // A password given for a package without one is not used.
  const Bytes plain = testpkg::build(testpkg::minimalPackage());
  EXPECT_NO_THROW(PackageReader::fromBytes(plain, std::string("anything")).verify());
}

TEST(PackageReader, OpensFilesFromDisk) {
  const std::string path = testpkg::writeTempFile(testpkg::build(testpkg::minimalPackage()), "disk.qlx");
  const PackageReader r = PackageReader::open(path);
  EXPECT_EQ(r.path(), path);
  std::ostringstream out;
  // The same content read from disk gives the 100 bytes of the minimal package.
  EXPECT_EQ(r.extractContent(*r.contentEntries()[0], out), 100u);
  ::unlink(path.c_str());
  // Once the file is removed, opening it reports the system error text after a fixed prefix.
  EXPECT_EQ(message([&] { PackageReader::open(path); }),
            "cannot open the file: No such file or directory");
  // A directory is refused by its file type, with a message that names the type.
  EXPECT_EQ(message([&] { PackageReader::open("/tmp"); }),
            "not a package: a directory, not a regular file");
  // A FIFO is refused before it is opened: opening it would wait for a writer.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // The FIFO reuses the path of the removed package file and is removed again afterwards.
  EXPECT_EQ(message([&] { PackageReader::open(path); }), "not a package: a FIFO, not a regular file");
  ::unlink(path.c_str());
}

TEST(PackageReader, ExtractRefusesForeignEntriesAndFailingStreams) {
  const PackageReader r = PackageReader::fromBytes(testpkg::build(testpkg::minimalPackage()));
  std::ostringstream out;
  // Entries without content, such as the start entry, are refused by tag, and the message names
  // the entry and its offset.
  EXPECT_EQ(message([&] { r.extractContent(r.entries()[0], out); }),
            "the start entry at offset 0 holds no content");
  // The copy is changed in its size word only. extractContent must still see that it matches no
  // entry of this reader.
  PackageEntry forged = *r.contentEntries()[0];
  forged.words[pkg::kWordSize] = 1u << 30;
  EXPECT_EQ(message([&] { r.extractContent(forged, out); }),
            "the entry does not belong to this package");
  std::ostringstream closed;
  // With badbit set, every write fails. Only the start of the message is checked.
  closed.setstate(std::ios::badbit);
  EXPECT_NE(message([&] { r.extractContent(*r.contentEntries()[0], closed); })
                .find("cannot write the content"),
            std::string::npos);
}
