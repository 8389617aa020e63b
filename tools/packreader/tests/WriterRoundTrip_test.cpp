// Round trips: packages written by the engine (CSealEngine and its cooker)
// are read back by the package reader, entry by entry, and their contents
// compared with the inputs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/SString.h"
#include "engine/package/BuildPackage.h"
#include "engine/package/CSealEngine.h"
#include "engine/package/PackagerSettings.h"
#include "engine/package/SupportedTypeQuery.h"
#include "platform/testsupport/ScratchDir.h"
#include "tools/packreader/PackageReader.h"

namespace {

// These constants are shared by the tests: a password for the permission block and three recipient
// ids in the text form that is joined with ';' below.
const char kPassword[] = "Qz7!rmKpw";
const char kRecipient1[] = "6f9619ff-8b86-d011-b42d-00cf4fc964ff";
const char kRecipient2[] = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
const char kRecipient3[] = "ffffffff-0000-1111-2222-333344445555";

// Each test gets a fresh scratch folder with a temp subfolder, and CORVANE_DRIVE_C is pointed at
// it. A supported-type query returning bin, pdf and txt is installed. TearDown puts the previous
// query back and deletes the folder.
class WriterRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::makeScratchFolder("roundtrip");
    // An ASSERT in SetUp stops the test before any build can write outside a scratch folder.
    ASSERT_FALSE(dir_.empty());
    setenv("CORVANE_DRIVE_C", dir_.c_str(), 1);
    std::filesystem::create_directories(dir_ + "/temp");
    // The previous query is kept so that TearDown can restore it, even after a test such as
    // NoSupportedTypeFailsTheBuild replaces it.
    previous_ = setSupportedTypeQuery([] {
      return std::vector<SString>{SString("bin"), SString("pdf"), SString("txt")};
    });
  }
  void TearDown() override {
    setSupportedTypeQuery(previous_);
    testsupport::removeTree(dir_);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Writes deterministic content and returns it for comparison. Byte i is seed + (i*7 + i/251) %
  // 23, so bytes 0, 1 and 251 are seed, seed+7 and seed+10. The i/251 term shifts the 23-byte
  // cycle. Parent folders are created first.
  std::string makeFile(const std::string& name, size_t size, char seed = 'a') {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + (i * 7 + i / 251) % 23);
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    std::ofstream(path(name), std::ios::binary) << bytes;
    return bytes;
  }

  // Unlike makeFile, this does not create parent folders.
  void writeText(const std::string& name, const std::string& text) {
    std::ofstream(path(name), std::ios::binary) << text;
  }

  // Builds; returns "" on success or the engine's message.
  std::string build(CSealEngine& engine) {
    try {
      engine.createHexaloomFile(false);
      return "";
    } catch (const PackagerException& e) {
      return e.getMessage();
    }
  }

  // Reads an entry's content through the reader into memory, so tests can compare it with the
  // input bytes.
  static std::string contentOf(const PackageReader& reader, const PackageEntry& entry) {
    std::ostringstream out;
    reader.extractContent(entry, out);
    return out.str();
  }

  // Tags are returned in the order the reader lists the entries.
  static std::vector<uint32_t> tags(const PackageReader& reader) {
    std::vector<uint32_t> result;
    for (const PackageEntry& entry : reader.entries()) result.push_back(entry.tag);
    return result;
  }

  std::string dir_;
  SupportedTypeQuery previous_;
};

// With one input, no recipients and no password, exactly six entries appear in this order. The
// single main document has no name block. The two recipient blocks read back as an empty recipient
// list.
TEST_F(WriterRoundTripTest, OneSmallFileHoldsTheMinimalEntriesInOrder) {
  std::string content = makeFile("report.txt", 190);
  CSealEngine engine;
  engine.setInputFile(path("report.txt").c_str());
  engine.setPackageFile(path("report.qlx").c_str());
  ASSERT_EQ(build(engine), "");

  PackageReader reader = PackageReader::open(path("report.qlx"));
  reader.verify();
  EXPECT_EQ(tags(reader), (std::vector<uint32_t>{pkg::kTagStart, pkg::kTagVerification,
                                                 pkg::kTagMainDocument, pkg::kTagPermissions,
                                                 pkg::kTagRecipients, pkg::kTagKeyIndex}));
  EXPECT_EQ(reader.formatVersion(), 3244u);
  const PackageEntry* document = reader.contentEntries().at(0);
  EXPECT_EQ(document->nameBlockSize(), 0u);
  EXPECT_EQ(contentOf(reader, *document), content);
  EXPECT_EQ(reader.recipientBlockCount(), 2u);
  EXPECT_TRUE(reader.recipients().empty());
  // 0x04 is set in every build in these tests; 0x01 appears only with a password.
  EXPECT_EQ(reader.flagByte(), 0x04);

  // The last 36 bytes: the plain key-index trailer and the end marker.
  std::ifstream in(path("report.qlx"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 36u);
  const unsigned char* tail = reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size() - 36;
  auto word = [&](int i) {
    const unsigned char* w = tail + 4 * i;
    // w[3] is widened before the shift so that a high top byte does not shift into the sign bit of
    // int.
    return w[0] | (w[1] << 8) | (w[2] << 16) | (static_cast<uint32_t>(w[3]) << 24);
  };
  EXPECT_EQ(word(3), 3244u);
  EXPECT_EQ(word(5), 0x80808087u);
  EXPECT_EQ(word(2), 4u);
  EXPECT_EQ(word(8), 0xA9B8C7D6u);
  // The key index is the 4-byte payload just before the trailer. Its low two bytes are compared.
  EXPECT_EQ(reader.keyIndex(), static_cast<uint32_t>(tail[-4] | (tail[-3] << 8)));
  struct stat st;
  ASSERT_EQ(stat(path("report.qlx").c_str(), &st), 0);
  // The written package must be readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Content is stored in 4080-byte chunks, each zero-padded to a multiple of 16. words[4] is the
// stored size and words[0] is the last chunk's padding. Example: 3*4080+7 leaves a 7-byte chunk,
// padded to 16, so 9 bytes of padding. Example: 200000 % 4080 = 80, already a multiple of 16, so
// stored is 200000 and padding is 0.
TEST_F(WriterRoundTripTest, ContentIsChunkedIn4080ByteMessages) {
  struct Case {
    size_t size;
    uint32_t stored;
    uint32_t pad;
  } cases[] = {{1, 16, 15},       {4080, 4080, 0},       {4081, 4096, 15},
               {8160, 8160, 0},   {3 * 4080 + 7, 3 * 4080 + 16, 9},
               {200000, 200000 - 200000 % 4080 + 16 * ((200000 % 4080 + 15) / 16),
                static_cast<uint32_t>(16 * ((200000 % 4080 + 15) / 16) - 200000 % 4080)}};
  for (const Case& c : cases) {
    // Each case overwrites the same input and package files.
    std::string content = makeFile("chunk.bin", c.size);
    CSealEngine engine;
    engine.setInputFile(path("chunk.bin").c_str());
    engine.setPackageFile(path("chunk.qlx").c_str());
    ASSERT_EQ(build(engine), "") << c.size;
    PackageReader reader = PackageReader::open(path("chunk.qlx"));
    const PackageEntry* document = reader.contentEntries().at(0);
    EXPECT_EQ(document->words[4], c.stored) << c.size;
    EXPECT_EQ(document->words[0], c.pad) << c.size;
    EXPECT_EQ(contentOf(reader, *document), content) << c.size;
  }
}

// Three ids give four 16-byte blocks, 64 bytes in all: one per id plus the package id. Two builds
// from the same input must get different package ids.
TEST_F(WriterRoundTripTest, RecipientBlocksAndThePackageId) {
  makeFile("a.txt", 10);
  CSealEngine engine;
  engine.setInputFile(path("a.txt").c_str());
  engine.setPackageFile(path("a.qlx").c_str());
  engine.setRecipientId((std::string(kRecipient1) + ";" + kRecipient2 + ";" + kRecipient3).c_str());
  ASSERT_EQ(build(engine), "");
  PackageReader reader = PackageReader::open(path("a.qlx"));
  reader.verify();
  EXPECT_EQ(reader.recipientBlockCount(), 4u);
  EXPECT_EQ(reader.entriesWithTag(pkg::kTagRecipients).at(0)->words[4], 64u);
  EXPECT_EQ(reader.recipients(),
            (std::vector<std::string>{kRecipient1, kRecipient2, kRecipient3}));
  EXPECT_EQ(reader.packageGuid().size(), 36u);

  PackageReader again = PackageReader::open(path("a.qlx"));
  CSealEngine second;
  second.setInputFile(path("a.txt").c_str());
  second.setPackageFile(path("b.qlx").c_str());
  ASSERT_EQ(build(second), "");
  EXPECT_NE(PackageReader::open(path("b.qlx")).packageGuid(), again.packageGuid());
}

// The text "None" gives the same two blocks and empty recipient list as setting no recipient at
// all.
TEST_F(WriterRoundTripTest, RecipientNoneMeansNoRecipientId) {
  makeFile("a.txt", 10);
  CSealEngine engine;
  engine.setInputFile(path("a.txt").c_str());
  engine.setPackageFile(path("a.qlx").c_str());
  engine.setRecipientId("None");
  ASSERT_EQ(build(engine), "");
  PackageReader reader = PackageReader::open(path("a.qlx"));
  EXPECT_EQ(reader.recipientBlockCount(), 2u);
  EXPECT_TRUE(reader.recipients().empty());
}

// Each permission must read back with and without a password. With one, opening without it or with
// a wrong one throws. "0:1:30" is read as 0*3600 + 1*60 + 30 = 90 seconds.
TEST_F(WriterRoundTripTest, PasswordProtectsThePermissionBlock) {
  makeFile("a.txt", 10);
  for (bool withPassword : {true, false}) {
    CSealEngine engine;
    engine.setInputFile(path("a.txt").c_str());
    engine.setPackageFile(path("a.qlx").c_str());
    engine.setEnablePrint(1);
    engine.setOpenCount(5);
    engine.setReadTime("0:1:30");
    if (withPassword) engine.setPassword(kPassword);
    ASSERT_EQ(build(engine), "");
    if (withPassword) {
      EXPECT_THROW(PackageReader::open(path("a.qlx")), PackageReaderException);
      EXPECT_THROW(PackageReader::open(path("a.qlx"), std::string("Wrong!pw1")),
                   PackageReaderException);
    }
    PackageReader reader = PackageReader::open(
        path("a.qlx"), withPassword ? std::optional<std::string>(kPassword) : std::nullopt);
    reader.verify();
    EXPECT_EQ(reader.flagByte() & 0x01, withPassword ? 0x01 : 0x00);
    EXPECT_EQ(reader.flagByte() & 0x04, 0x04);
    EXPECT_TRUE(reader.permissions().printAllowed);
    EXPECT_EQ(reader.permissions().openCount, 5u);
    EXPECT_FALSE(reader.permissions().openCountUnlimited);
    EXPECT_EQ(reader.permissions().readSeconds, 90u);
    EXPECT_FALSE(reader.permissions().readTimeUnlimited);
  }
}

// The link-icon payload is the text length rounded up to a multiple of 16, with nothing added to
// exact multiples: 15 and 16 give 16, 17 gives 32, 200 gives 208. The reader must still return the
// text exactly.
TEST_F(WriterRoundTripTest, LinkIconPayloadIsSizedFromTheTextLength) {
  makeFile("a.txt", 10);
  struct Case {
    size_t length;
    uint32_t payload;
  } cases[] = {{15, 16}, {16, 16}, {17, 32}, {127, 128}, {128, 128}, {200, 208}};
  for (const Case& c : cases) {
    std::string icon(c.length, 'i');
    CSealEngine engine;
    engine.setInputFile(path("a.txt").c_str());
    engine.setPackageFile(path("a.qlx").c_str());
    engine.setLinkIconTo(icon.c_str());
    ASSERT_EQ(build(engine), "") << c.length;
    PackageReader reader = PackageReader::open(path("a.qlx"));
    const PackageEntry* entry = reader.entriesWithTag(pkg::kTagLinkIcon).at(0);
    EXPECT_EQ(entry->words[2], c.payload) << c.length;
    ASSERT_TRUE(reader.linkIcon().has_value());
    EXPECT_EQ(*reader.linkIcon(), icon);
  }
}

// Names in the ';' list are trimmed and resolved against the base folder, and are stored relative
// to it with forward slashes. "one.txt" plus its NUL is 8 bytes, rounded up to a 16-byte name
// block.
TEST_F(WriterRoundTripTest, SeveralFilesCarryTheirRelativeNames) {
  std::string one = makeFile("docs/one.txt", 5000, 'a');
  std::string two = makeFile("docs/sub/two.pdf", 3, 'k');
  CSealEngine engine;
  engine.setInputFile(" one.txt ; sub/two.pdf ");
  engine.setInputFileBaseDir(path("docs").c_str());
  engine.setPackageFile(path("multi.qlx").c_str());
  ASSERT_EQ(build(engine), "");
  PackageReader reader = PackageReader::open(path("multi.qlx"));
  reader.verify();
  std::vector<const PackageEntry*> files = reader.contentEntries();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(reader.entryName(*files[0]), "one.txt");
  EXPECT_EQ(reader.entryName(*files[1]), "sub/two.pdf");
  EXPECT_EQ(files[0]->nameBlockSize(), 16u);
  EXPECT_EQ(contentOf(reader, *files[0]), one);
  EXPECT_EQ(contentOf(reader, *files[1]), two);
  // The permission block's document name is the base folder with '/' turned into '\' and a
  // trailing '\'.
  std::string baseDir = path("docs");
  for (char& ch : baseDir) {
    if (ch == '/') ch = '\\';
  }
  EXPECT_EQ(reader.permissions().documentName, baseDir + "\\");
}

// In the list file, CR, blank lines and surrounding spaces are dropped. The files keep their
// listed order.
TEST_F(WriterRoundTripTest, InputListNamesTheFiles) {
  std::string one = makeFile("docs/one.txt", 100);
  std::string two = makeFile("docs/two.txt", 200);
  writeText("list.txt", "one.txt\r\n\n  two.txt  \n");
  CSealEngine engine;
  engine.setInputFileList(path("list.txt").c_str());
  engine.setInputFileBaseDir(path("docs").c_str());
  engine.setPackageFile(path("list.qlx").c_str());
  ASSERT_EQ(build(engine), "");
  PackageReader reader = PackageReader::open(path("list.qlx"));
  std::vector<const PackageEntry*> files = reader.contentEntries();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(reader.entryName(*files[1]), "two.txt");
  EXPECT_EQ(contentOf(reader, *files[0]), one);
  EXPECT_EQ(contentOf(reader, *files[1]), two);
}

// The missing second bitmap makes the build fail. The earlier package must keep its bytes, and no
// file whose name contains ".partial" may remain in the folder.
TEST_F(WriterRoundTripTest, AFailedBuildLeavesTheExistingPackageAlone) {
  makeFile("a.txt", 10);
  writeText("a.qlx", "an earlier package");
  CSealEngine engine;
  engine.setInputFile(path("a.txt").c_str());
  engine.setPackageFile(path("a.qlx").c_str());
  engine.setBitmap2(path("missing.bmp").c_str());
  std::string message = build(engine);
  EXPECT_NE(message, "");
  std::ifstream in(path("a.qlx"));
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "an earlier package");
  for (const auto& item : std::filesystem::directory_iterator(dir_)) {
    EXPECT_EQ(item.path().filename().string().find(".partial"), std::string::npos)
        << "temporary file left behind: " << item.path();
  }
}

// The link target is relative, so it resolves inside the scratch folder. The build must keep the
// link and write a verifiable package to the file it names. writtenPackageFile reports the path as
// given.
TEST_F(WriterRoundTripTest, ALinkAtThePackagePathStaysAndTheFileItNamesGetsThePackage) {
  makeFile("a.txt", 10);
  std::filesystem::create_directories(path("out"));
  writeText("out/real.qlx", "an earlier package");
  std::filesystem::create_symlink("out/real.qlx", path("a.qlx"));
  CSealEngine engine;
  engine.setInputFile(path("a.txt").c_str());
  engine.setPackageFile(path("a.qlx").c_str());
  ASSERT_EQ(build(engine), "");
  EXPECT_EQ(engine.writtenPackageFile(), path("a.qlx"));
  EXPECT_TRUE(std::filesystem::is_symlink(path("a.qlx")));
  PackageReader::open(path("out/real.qlx")).verify();
}

TEST_F(WriterRoundTripTest, AFifoOrDeviceAmongTheFilesFailsTheBuildByName) {
  makeFile("a.txt", 10);
  ASSERT_EQ(mkfifo(path("logo.bmp").c_str(), 0600), 0);  // opening it would wait for a writer
  CSealEngine engine;
  engine.setInputFile(path("a.txt").c_str());
  engine.setPackageFile(path("a.qlx").c_str());
  engine.setBitmap(path("logo.bmp").c_str());
  EXPECT_EQ(build(engine),
            "BuildPackage: can't open file " + path("logo.bmp") + ": a FIFO, not a regular file");
  // Clearing the bitmap makes the second failure come from the non-secured list alone.
  engine.setBitmap("");
  engine.setNonSecuredFileConf("/dev/zero");  // a list that never ends
  EXPECT_EQ(build(engine),
            "BuildPackage: can't open file /dev/zero: a character device, not a regular file");
  EXPECT_FALSE(std::filesystem::exists(path("a.qlx")));
}

// The bitmap is stored unencrypted, so its 5000 bytes appear unchanged at the entry's payload
// offset in the file.
TEST_F(WriterRoundTripTest, BitmapsAreCopiedInPlain) {
  makeFile("a.txt", 10);
  std::string logo = makeFile("logo.bmp", 5000, 'B');
  CSealEngine engine;
  engine.setInputFile(path("a.txt").c_str());
  engine.setPackageFile(path("a.qlx").c_str());
  engine.setBitmap(path("logo.bmp").c_str());
  ASSERT_EQ(build(engine), "");
  PackageReader reader = PackageReader::open(path("a.qlx"));
  const PackageEntry* entry = reader.entriesWithTag(pkg::kTagSiteBitmap).at(0);
  EXPECT_EQ(entry->words[4], 5000u);
  std::ifstream in(path("a.qlx"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(entry->payloadOffset, 5000), logo);
}

// Validation refuses a supplemental configuration naming missing or empty
// files, so the cooker's own handling of them is reached by building a
// validated record directly.
std::string buildValidated(PackagerSettings* s) {
  // These five settings are fixed before each call, so every direct build sees the same values.
  s->verifyCD = s->multiAbsorb = s->keepAfterAbsorb = s->noInstantOpen = 0;
  s->reserved2 = 1;
  try {
    BuildPackage(s);
    return "";
  } catch (const BuildPackageException& e) {
    return e.getMessage();
  }
}

// Leading spaces and the backslash are stripped from "  \part.txt". The missing and empty files
// are skipped. The part comes first, then a list entry whose name contains "Cfg.dgc". The list has
// a 4-byte header, whose first byte is 1 here, then a 256-byte slot that starts with the
// NUL-terminated name.
TEST_F(WriterRoundTripTest, ComponentsSkipWhatCannotBeReadAndListTheRest) {
  std::string main = makeFile("docs/main.txt", 50);
  std::string part = makeFile("docs/part.txt", 70);
  makeFile("docs/empty.txt", 0);
  writeText("components.cfg", "  \\part.txt\nmissing.txt\nempty.txt\n\n");
  PackagerSettings settings;
  settings.inputFile = path("docs/main.txt").c_str();
  settings.cpdConfigFile = path("components.cfg").c_str();
  settings.packageFile = path("cpd.qlx").c_str();
  ASSERT_EQ(buildValidated(&settings), "");
  PackageReader reader = PackageReader::open(path("cpd.qlx"));
  std::vector<const PackageEntry*> components = reader.entriesWithTag(pkg::kTagComponent);
  ASSERT_EQ(components.size(), 2u);
  EXPECT_EQ(reader.entryName(*components[0]), "part.txt");
  EXPECT_EQ(contentOf(reader, *components[0]), part);
  std::string list = contentOf(reader, *components[1]);
  ASSERT_EQ(list.size(), 4u + 256u);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list.substr(4, 9), std::string("part.txt\0", 9));
  EXPECT_NE(reader.entryName(*components[1]).find("Cfg.dgc"), std::string::npos);

  // The same settings are reused, and cpd.qlx is overwritten. With nothing readable, only the list
  // entry remains and its header is all zero.
  writeText("none.cfg", "missing.txt\nempty.txt\n");
  settings.cpdConfigFile = path("none.cfg").c_str();
  ASSERT_EQ(buildValidated(&settings), "");
  PackageReader none = PackageReader::open(path("cpd.qlx"));
  components = none.entriesWithTag(pkg::kTagComponent);
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(contentOf(none, *components[0]).substr(0, 4), std::string(4, '\0'));
  EXPECT_EQ(contentOf(none, *none.contentEntries().back()), main);
}

// The listed name is trimmed and looked up in the main input's folder, docs, not in the folder of
// the list file.
TEST_F(WriterRoundTripTest, NonSecuredFilesComeFromTheInputsFolder) {
  makeFile("docs/main.txt", 50);
  std::string extra = makeFile("docs/readme.txt", 33);
  writeText("unsecured.lst", " readme.txt \n");
  CSealEngine engine;
  engine.setInputFile(path("docs/main.txt").c_str());
  engine.setNonSecuredFileConf(path("unsecured.lst").c_str());
  engine.setPackageFile(path("ns.qlx").c_str());
  ASSERT_EQ(build(engine), "");
  PackageReader reader = PackageReader::open(path("ns.qlx"));
  const PackageEntry* entry = reader.entriesWithTag(pkg::kTagNonSecured).at(0);
  EXPECT_EQ(reader.entryName(*entry), "readme.txt");
  EXPECT_EQ(contentOf(reader, *entry), extra);
}

// The access-id payload is stored as 64 bytes with no padding, and its digest is the SHA-1 text of
// the pass phrase. A printable value of 5 reads back as 1, and add-to-dialog 1 gives a ravelin
// byte of 2.
TEST_F(WriterRoundTripTest, AccessIdAndRavelinEntries) {
  makeFile("a.txt", 10);
  CSealEngine engine;
  engine.setInputFile(path("a.txt").c_str());
  engine.setPackageFile(path("a.qlx").c_str());
  engine.setAccessIdPassPhrase("open sesame");
  engine.setAccessIdSecurePrintable(5);
  engine.setRavelinAddToSPMDialog(1);
  engine.setMinimumVer("3100");
  ASSERT_EQ(build(engine), "");
  PackageReader reader = PackageReader::open(path("a.qlx"));
  reader.verify();
  const PackageEntry* entry = reader.entriesWithTag(pkg::kTagAccessId).at(0);
  EXPECT_EQ(entry->words[4], 64u);
  EXPECT_EQ(entry->words[0], 0u);
  ASSERT_TRUE(reader.accessId().has_value());
  EXPECT_EQ(reader.accessId()->digest, SStringSha1Text(SString("open sesame")).GetData());
  EXPECT_EQ(reader.accessId()->printable, 1);
  EXPECT_EQ(reader.accessId()->readFor, -1);
  EXPECT_EQ(reader.accessId()->activationInstant, 0u);
  EXPECT_EQ(reader.ravelinByte(), std::optional<uint8_t>(2));
  EXPECT_EQ(reader.minimumVersion(), std::optional<uint32_t>(3100));
}

// An empty supported-type list fails with this exact engine message, and no package file is
// created.
TEST_F(WriterRoundTripTest, NoSupportedTypeFailsTheBuild) {
  makeFile("a.txt", 10);
  setSupportedTypeQuery([] { return std::vector<SString>(); });
  CSealEngine engine;
  engine.setInputFile(path("a.txt").c_str());
  engine.setPackageFile(path("a.qlx").c_str());
  EXPECT_EQ(build(engine), "no supported file types retreived");
  EXPECT_FALSE(std::filesystem::exists(path("a.qlx")));
}

}  // namespace

namespace {

// Calling BuildPackage directly bypasses validation. The driver must still refuse two inputs
// without a base folder, and a missing package file. An empty package name leaves packageFile
// unset.
TEST_F(WriterRoundTripTest, DriverRefusesWhatValidationWouldHaveCaught) {
  makeFile("a.txt", 10);
  makeFile("b.txt", 10);
  struct Case {
    const char* inputs;
    const char* package;
    const char* message;
  } cases[] = {
      {"a.txt;b.txt", "x.qlx", "Package Creation Error - base dir is required"},
      {"a.txt", "", "the output file is required"},
  };
  for (const Case& c : cases) {
    PackagerSettings settings;
    settings.inputFile = c.inputs;
    if (*c.package != '\0') settings.packageFile = path(c.package).c_str();
    EXPECT_EQ(buildValidated(&settings), c.message) << c.inputs;
  }
}

}  // namespace
