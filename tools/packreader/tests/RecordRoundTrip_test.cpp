// Round trips of the build record: packages built from a record are read
// back by the package reader, with the record's values taken exactly and
// the package identifier chosen by the record or copied back into it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/package/BuildRecord.h"
#include "platform/testsupport/ScratchDir.h"
#include "tools/packreader/PackageReader.h"

namespace {

// Each test gets a fresh scratch folder holding two small input files. The record always points
// its package at p.qlx in that folder, and the folder is removed after the test.
class RecordRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::makeScratchFolder("record");
    ASSERT_FALSE(dir_.empty());
    // The unnamed streams are closed at the end of each statement, so both files are complete
    // before any build reads them.
    std::ofstream(dir_ + "/a.txt") << "first file\n";
    std::ofstream(dir_ + "/b.txt") << "second file\n";
    record.packageFile = (dir_ + "/p.qlx").c_str();
  }
  void TearDown() override { testsupport::removeTree(dir_); }

  PackageReader build(const char* version = "2.8.7.3") {
    // The record's error text is printed if the build fails. The check does not stop the test, so
    // open() below then reports its own error.
    EXPECT_TRUE(buildFromRecord(record, BuildRecordRules{version})) << record.errorText.GetData();
    PackageReader reader = PackageReader::open(dir_ + "/p.qlx");
    // verify() throws if the built package does not check out, which fails the test that called
    // build().
    reader.verify();
    return reader;
  }

  static std::string content(const PackageReader& reader, const PackageEntry& entry) {
    std::ostringstream out;
    reader.extractContent(entry, out);
    return out.str();
  }

  std::string dir_;
  BuildRecord record;
};

// The record's limits must come back unchanged from the permission block, with no rounding of the
// instants or counts.
TEST_F(RecordRoundTripTest, LimitsAreTakenExactlyAsTheRecordGivesThem) {
  record.inputFile = (dir_ + "/a.txt").c_str();
  record.openCount = 3;
  record.readForSeconds = 90;
  record.activateInstant = 127856970000000000LL;  // 2006-03-01 14:30:00 UTC
  record.shredInstant = 127856970010000000LL;     // a second later
  record.canPrint = 1;
  record.canCutPaste = 1;
  record.encryptOnly = 0;
  record.siteURL = "http://www.example.com/";
  PackageReader reader = build();

  EXPECT_EQ(reader.formatVersion(), 2873u);
  const PermissionBlockView& p = reader.permissions();
  EXPECT_EQ(p.openCount, 3u);
  EXPECT_FALSE(p.openCountUnlimited);
  EXPECT_EQ(p.readSeconds, 90u);
  EXPECT_FALSE(p.readTimeUnlimited);
  EXPECT_EQ(p.vestInstant, 127856970000000000ull);
  EXPECT_EQ(p.shredInstant, 127856970010000000ull);
  EXPECT_FALSE(p.noVestDate);
  EXPECT_FALSE(p.noShredDate);
  EXPECT_TRUE(p.printAllowed);
  EXPECT_TRUE(p.cutPasteAllowed);
  EXPECT_FALSE(p.discBurningAllowed);
  EXPECT_EQ(p.siteUrl, "http://www.example.com/") << "kept whole";
  // With encryptOnly set to 0, only the set-up flag remains in the flag byte.
  EXPECT_EQ(reader.flagByte(), pkg::kFlagSetUp);
  std::string name = dir_ + "/a.txt";
  // The document name is stored with backslashes as separators, so the expected path is converted
  // the same way.
  for (char& ch : name) ch = ch == '/' ? '\\' : ch;
  EXPECT_EQ(p.documentName, name);

  // The defaults of a record: everything unlimited, printing and cut and
  // paste allowed, encrypt only.
  record = BuildRecord();
  record.inputFile = (dir_ + "/a.txt").c_str();
  record.packageFile = (dir_ + "/p.qlx").c_str();
  PackageReader defaults = build();
  EXPECT_TRUE(defaults.permissions().openCountUnlimited);
  EXPECT_TRUE(defaults.permissions().readTimeUnlimited);
  EXPECT_TRUE(defaults.permissions().noVestDate);
  EXPECT_TRUE(defaults.permissions().noShredDate);
  EXPECT_TRUE(defaults.permissions().printAllowed);
  EXPECT_TRUE(defaults.permissions().cutPasteAllowed);
  EXPECT_EQ(defaults.flagByte(), pkg::kFlagSetUp | pkg::kFlagEncryptOnly);
}

TEST_F(RecordRoundTripTest, SeveralFilesAreTrimmedNamesFromTheBaseDirectory) {
  // The input list is separated by semicolons, with spaces, a tab and a trailing separator. Each
  // name must be trimmed and then looked up under the base folder.
  record.inputFileBaseDir = (dir_ + "/").c_str();
  record.inputFile = "  a.txt ; b.txt\t;";
  record.inputFileList = record.inputFile;
  PackageReader reader = build();
  std::string folder = dir_ + "/";
  for (char& c : folder) c = c == '/' ? '\\' : c;
  // With several files, the document name is the base folder itself, with backslashes as
  // separators.
  EXPECT_EQ(reader.permissions().documentName, folder);
  const std::vector<const PackageEntry*> documents = reader.entriesWithTag(pkg::kTagMainDocument);
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0]->name, "a.txt");
  EXPECT_EQ(content(reader, *documents[0]), "first file\n");
  EXPECT_EQ(documents[1]->name, "b.txt");
  EXPECT_EQ(content(reader, *documents[1]), "second file\n");
}

TEST_F(RecordRoundTripTest, PackageIdentifierIsTheRecordsOrANewOneCopiedBack) {
  record.inputFile = (dir_ + "/a.txt").c_str();
  const uint8_t chosen[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe,
                              0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  std::memcpy(record.packageId, chosen, 16);
  PackageReader reader = build();
  // A record that carries an identifier gets that identifier in the package, and the record is
  // left unchanged.
  EXPECT_EQ(std::memcmp(reader.packageGuidBytes().data(), chosen, 16), 0);
  EXPECT_EQ(reader.packageGuid(), "76543210-ba98-fedc-0123-456789abcdef");
  EXPECT_EQ(std::memcmp(record.packageId, chosen, 16), 0);

  std::memset(record.packageId, 0, 16);
  // After the record's identifier is cleared, the build chooses a different identifier and writes
  // it back into the record, so the record and the package match.
  PackageReader fresh = build();
  EXPECT_NE(std::memcmp(fresh.packageGuidBytes().data(), chosen, 16), 0);
  EXPECT_EQ(std::memcmp(record.packageId, fresh.packageGuidBytes().data(), 16), 0)
      << "the new identifier is copied back";
  EXPECT_NE(fresh.packageGuid(), "00000000-0000-0000-0000-000000000000");
}

TEST_F(RecordRoundTripTest, VersionTextComesFromTheRules) {
  record.inputFile = (dir_ + "/a.txt").c_str();
  // The version text from the rules is stored in the package and read back as text, and also as
  // the packed number.
  EXPECT_EQ(build("2.6.0.0").formatVersionText(), "2.6.0.0");
  EXPECT_EQ(build("2.8.7.3").formatVersion(), 2873u);
}

}  // namespace
