// The buffered file: the encrypted sector-file format on disk, data length
// and fill, random access against a model, plain files, and refusal of
// headers that do not fit.
#include "engine/crypto/FileIOBuffered.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/crypto/KeyTables.h"
#include "engine/crypto/tests/support/CryptTestUtil.h"
#include "platform/LastError.h"
#include "platform/testsupport/ScratchDir.h"

using crypttest::pattern;
using testsupport::readFile;
using testsupport::ScratchDir;
using testsupport::writeFile;

namespace {

// O_TRUNC makes every create start from an empty file.
constexpr int kCreate = O_RDWR | O_CREAT | O_TRUNC;
constexpr int kOpen = O_RDWR;

// Reads four bytes as a little-endian value. The loop starts at the highest byte and shifts each
// lower one in after it.
uint32_t le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}
// Reads two bytes little-endian and returns them signed, so a negative fill or key index reads
// back negative.
int16_t le16(const std::string& s, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}

// Builds a 32-byte sector-file header: fill at bytes 0 and 1, magic at 4 to 7, sector size at 8 to
// 11 and key index at 14 and 15, all little-endian. Every other byte is zero. It is used to write
// headers by hand for the refusal cases.
std::string header(int16_t fill, uint32_t magic, int32_t sectorSize, int16_t keyIndex) {
  std::string h(32, '\0');
  h[0] = static_cast<char>(fill & 0xFF);
  h[1] = static_cast<char>((fill >> 8) & 0xFF);
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>((magic >> (8 * i)) & 0xFF);
  for (int i = 0; i < 4; ++i) h[8 + i] = static_cast<char>((static_cast<uint32_t>(sectorSize) >> (8 * i)) & 0xFF);
  h[14] = static_cast<char>(keyIndex & 0xFF);
  h[15] = static_cast<char>((keyIndex >> 8) & 0xFF);
  return h;
}

class BufferedFileTest : public ::testing::Test {
 protected:
  // The last error is cleared before each test, so a message checked later comes from that test.
  void SetUp() override { plat::clearLastError(); }
  void TearDown() override { fileIOBuffered_destroy(&file); }

  // Any earlier use of the record is destroyed first.
  bool openEncrypted(const std::string& path, int flags, int sectorSize = 4096) {
    // Destroying first lets a test reopen the same record without carrying state over from its
    // earlier open.
    fileIOBuffered_destroy(&file);
    const SString key("switch-on");
    return fileIOBuffered_initializeCrypt(&file, sectorSize, &key, SString(path.c_str()), flags,
                                          0600, true);
  }

  ScratchDir dir;
  // The record is value-initialised, so destroying it before any open is allowed.
  BufferedFile file{};
};

TEST_F(BufferedFileTest, NewEncryptedFileGetsItsHeader) {
  const std::string path = dir.file("new.sec");
  // A new encrypted file holds only its 32-byte header. The data length starts at 0.
  ASSERT_TRUE(openEncrypted(path, kCreate));
  EXPECT_EQ(fileIOBuffered_getSize(&file), 0u);
  EXPECT_EQ(fileIOBuffered_close(&file), 1);
  const std::string disk = readFile(path);
  ASSERT_EQ(disk.size(), 32u);
  EXPECT_EQ(le16(disk, 0), 0);
  EXPECT_EQ(le32(disk, 4), kSectorFileMagic);
  EXPECT_EQ(le32(disk, 8), 4096u);
  // The key index is stored in the header and must fall within the 1024 table entries.
  EXPECT_GE(le16(disk, 14), 0);
  EXPECT_LT(le16(disk, 14), 1024);
  // Bytes 2 and 3, 12 and 13, and 16 to 31 are 2 + 2 + 16 = 20 bytes, and all of them must be
  // zero.
  EXPECT_EQ(disk.substr(2, 2) + disk.substr(12, 2) + disk.substr(16), std::string(20, '\0'));
}

TEST_F(BufferedFileTest, FiveThousandBytesMakeTwoSectorsWithFill) {
  const std::string path = dir.file("five.sec");
  const auto data = pattern(5000, 1);
  ASSERT_TRUE(openEncrypted(path, kCreate));
  EXPECT_EQ(fileIOBuffered_Write(&file, data.data(), 5000), 5000);
  EXPECT_EQ(fileIOBuffered_close(&file), 1);

  const std::string disk = readFile(path);
  ASSERT_EQ(disk.size(), 32u + 2 * 4096);
  // 5000 bytes fill two 4096-byte sectors, 8192 bytes in all, so the fill is 8192 - 5000 = 3192.
  EXPECT_EQ(le16(disk, 0), 3192);

  // Each sector is one CBC message under the key-table entry of the index.
  CryptContext ctx;
  crypt_init(&ctx, -1);
  // The sector is decrypted with the key-table entry named by the header's index, not with the key
  // text given at open.
  ASSERT_EQ(crypt_initMatrix(&ctx, keytable_sectorFile(le16(disk, 14)), -1), 1);
  // The second sector runs from just past the header and the first sector to the end of the file.
  std::vector<uint8_t> sector(disk.begin() + 32 + 4096, disk.end());
  crypt_decrypt(&ctx, sector.data(), 4096, -1);
  // 5000 - 4096 = 904 real data bytes are in the second sector. The rest is fill.
  EXPECT_EQ(std::memcmp(sector.data(), data.data() + 4096, 904), 0);
  crypt_release(&ctx);

  ASSERT_TRUE(openEncrypted(path, kOpen));
  EXPECT_EQ(fileIOBuffered_getSize(&file), 5000u);
  std::vector<uint8_t> back(6000);
  // A read is cut off at the data length, not at the sector end, and the position stops at 5000.
  EXPECT_EQ(fileIOBuffered_read(&file, back.data(), 6000), 5000);  // only what is there
  EXPECT_EQ(file.position, 5000u);
  back.resize(5000);
  EXPECT_EQ(back, data);
}

TEST_F(BufferedFileTest, ExactlyOneSectorHasNoFill) {
  const std::string path = dir.file("one.sec");
  const auto data = pattern(4096, 2);
  ASSERT_TRUE(openEncrypted(path, kCreate));
  EXPECT_EQ(fileIOBuffered_Write(&file, data.data(), 4096), 4096);
  fileIOBuffered_close(&file);
  const std::string disk = readFile(path);
  // 4096 bytes fill exactly one sector, so no fill sector is added and the fill stays 0.
  EXPECT_EQ(disk.size(), 32u + 4096);
  EXPECT_EQ(le16(disk, 0), 0);
  ASSERT_TRUE(openEncrypted(path, kOpen));
  EXPECT_EQ(fileIOBuffered_getSize(&file), 4096u);
}

TEST_F(BufferedFileTest, SeekFromTheEndCountsBackwards) {
  const std::string path = dir.file("seek.sec");
  const auto data = pattern(5000, 3);
  ASSERT_TRUE(openEncrypted(path, kCreate));
  fileIOBuffered_Write(&file, data.data(), 5000);
  fileIOBuffered_close(&file);
  ASSERT_TRUE(openEncrypted(path, kOpen));
  // Origin 2 counts back from the data length, so 5000 - 10 = 4990. Only 10 bytes remain to read.
  EXPECT_EQ(fileIOBuffered_seek(&file, 10, 2), 4990);
  uint8_t tail[100];
  EXPECT_EQ(fileIOBuffered_read(&file, tail, 100), 10);
  EXPECT_EQ(std::memcmp(tail, data.data() + 4990, 10), 0);
  // 4090 + 20 runs past the first sector boundary at 4096, so this read must join two sectors.
  EXPECT_EQ(fileIOBuffered_seek(&file, 4090, 0), 4090);
  uint8_t across[20];
  EXPECT_EQ(fileIOBuffered_read(&file, across, 20), 20);
  EXPECT_EQ(std::memcmp(across, data.data() + 4090, 20), 0);
  // An offset of 5001 from the end would land before the start of the file, so the seek fails with
  // -1.
  EXPECT_EQ(fileIOBuffered_seek(&file, 5001, 2), -1);
}

// Random writes and reads of odd sizes against an in-memory model, across
// close and reopen, for both forms.
TEST_F(BufferedFileTest, RandomAccessMatchesAModel) {
  // The same random sequence runs on an encrypted file with 1024-byte sectors and on a plain file
  // with a 1000-byte buffer.
  for (bool encrypted : {true, false}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    const std::string path = dir.file(encrypted ? "model.sec" : "model.bin");
    auto open = [&](int flags) {
      fileIOBuffered_destroy(&file);
      return encrypted ? openEncrypted(path, flags, 1024)
                       : fileIOBuffered_initialize(&file, 1000, SString(path.c_str()), flags, 0600);
    };
    std::vector<uint8_t> model;
    ASSERT_TRUE(open(kCreate));
    uint32_t x = 12345;
    // A linear congruential step. The comma operator stores the new x and then returns its upper
    // 24 bits.
    auto next = [&] { return x = x * 1103515245u + 12345u, (x >> 8); };
    for (int step = 0; step < 60; ++step) {
      // The offset can be up to model.size() inclusive, so a write either overlaps existing data
      // or appends at the end. It never leaves a gap.
      const size_t at = model.empty() ? 0 : next() % (model.size() + 1);
      // Chunks of 1 to 2500 bytes can span up to three 1024-byte sectors.
      const auto chunk = pattern(1 + next() % 2500, step);
      ASSERT_EQ(fileIOBuffered_Write(&file, chunk.data(), static_cast<int>(chunk.size()),
                                     static_cast<int64_t>(at)),
                static_cast<int>(chunk.size()));
      if (model.size() < at + chunk.size()) model.resize(at + chunk.size());
      std::copy(chunk.begin(), chunk.end(), model.begin() + static_cast<long>(at));
      if (step % 10 == 9) {
        // Every tenth step the file is closed and reopened with fileIOBuffered_open on the same
        // record. Later reads must still match what was written before the close.
        fileIOBuffered_close(&file);
        ASSERT_TRUE(fileIOBuffered_open(&file, SString(path.c_str()), kOpen, 0600));
      }
      // The model is never empty here, because the first write is at least one byte.
      const size_t from = next() % model.size();
      std::vector<uint8_t> got(1 + next() % 3000);
      const int n = fileIOBuffered_read(&file, got.data(), static_cast<int>(got.size()),
                                        static_cast<int64_t>(from));
      // A read that reaches past the model must return only the bytes up to its end.
      ASSERT_EQ(n, static_cast<int>(std::min(got.size(), model.size() - from)));
      ASSERT_EQ(std::memcmp(got.data(), model.data() + from, static_cast<size_t>(n)), 0);
    }
    EXPECT_EQ(fileIOBuffered_getSize(&file), model.size());
    fileIOBuffered_destroy(&file);
    const std::string disk = readFile(path);
    if (encrypted) {
      // An encrypted file is the header plus whole sectors, and the data length is that size minus
      // the fill.
      EXPECT_EQ((disk.size() - 32) % 1024, 0u);
      EXPECT_EQ(disk.size() - 32 - static_cast<size_t>(le16(disk, 0)), model.size());
    } else {
      // A plain file holds exactly the written bytes, with no header.
      EXPECT_EQ(disk, std::string(model.begin(), model.end()));
    }
  }
}

TEST_F(BufferedFileTest, PlainFileWithoutKeyAndSmallWrites) {
  const std::string path = dir.file("plain.bin");
  // A null key gives a plain file even through initializeCrypt.
  ASSERT_TRUE(fileIOBuffered_initializeCrypt(&file, 5, nullptr, SString(path.c_str()), kCreate,
                                             0600, true));
  // A requested buffer size of 5 is raised to 10.
  EXPECT_EQ(file.bufferSize, 10);  // clamped
  EXPECT_EQ(fileIOBuffered_putByte(&file, 0x41), 1);
  // putLong stores the low byte first, so 0x01020304 lands on disk as 04 03 02 01.
  EXPECT_EQ(fileIOBuffered_putLong(&file, 0x01020304), 4);
  // 13 bytes is more than the 10-byte buffer, so this write must go past the buffer.
  EXPECT_EQ(fileIOBuffered_Write(&file, "0123456789xyz", 13), 13);
  fileIOBuffered_close(&file);
  EXPECT_EQ(readFile(path), std::string("A\x04\x03\x02\x01" "0123456789xyz", 18));
}

TEST_F(BufferedFileTest, BadMagicIsAReadHeaderException) {
  const std::string path = dir.file("bad.sec");
  std::string bytes(100, 'x');
  writeFile(path, bytes);
  // The bytes cannot pass as a header, so the open fails, the handle stays -1 and the file is not
  // rewritten.
  EXPECT_FALSE(openEncrypted(path, kOpen));
  EXPECT_STREQ(plat::lastErrorText(), "read header exception");
  EXPECT_EQ(file.handle, -1);
  EXPECT_EQ(readFile(path), bytes);  // untouched
}

// Each hand-made header is followed by 64 bytes of data. The open uses the default 4096-byte
// buffer, so a sector of 16384 does not fit. Key indexes must lie in 0 to 1023, a sector size must
// be a nonzero multiple of 16, and the fill must lie within the data.
TEST_F(BufferedFileTest, HeadersThatDoNotFitAreRefused) {
  struct Case {
    const char* name;
    std::string head;
    const char* message;
  } cases[] = {
      {"sector larger than the buffer", header(0, kSectorFileMagic, 16384, 5),
       "fileIOBuffered_readHeader() - sector size 16384 is larger than the buffer of 4096 bytes"},
      {"key index past the table", header(0, kSectorFileMagic, 4096, 2000),
       "fileIOBuffered_readHeader() - key index 2000 is outside 0 to 1023"},
      {"negative key index", header(0, kSectorFileMagic, 4096, -3),
       "fileIOBuffered_readHeader() - key index -3 is outside 0 to 1023"},
      {"sector not a multiple of 16", header(0, kSectorFileMagic, 100, 5),
       "fileIOBuffered_readHeader() - mod size error"},
      {"zero sector", header(0, kSectorFileMagic, 0, 5),
       "fileIOBuffered_readHeader() - mod size error"},
      {"fill past the data", header(4000, kSectorFileMagic, 4096, 5),
       "fileIOBuffered_readHeader() - invalid fill 4000"},
      {"negative fill", header(-1, kSectorFileMagic, 4096, 5),
       "fileIOBuffered_readHeader() - invalid fill -1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("hdr.sec");
    writeFile(path, c.head + std::string(64, '\x55'));
    // Cleared for each case, so the message checked belongs to that case.
    plat::clearLastError();
    EXPECT_FALSE(openEncrypted(path, kOpen));
    EXPECT_STREQ(plat::lastErrorText(), c.message);
    EXPECT_EQ(file.handle, -1);
    // Destroyed between cases, because the next case writes over the same path.
    fileIOBuffered_destroy(&file);
  }
}

TEST_F(BufferedFileTest, ShortExistingFileIsNotTakenForEncrypted) {
  const std::string path = dir.file("short.sec");
  // 4 bytes are fewer than the 32-byte header.
  writeFile(path, "tiny");
  EXPECT_FALSE(openEncrypted(path, kOpen));
  EXPECT_STREQ(plat::lastErrorText(), "this file does not appear to be encrypted");
  EXPECT_EQ(readFile(path), "tiny");
}

TEST_F(BufferedFileTest, EncryptedOpenChecksItsSectorSize) {
  const SString key("k");
  // 100 is not a multiple of 16, so this open is refused.
  EXPECT_FALSE(fileIOBuffered_initializeCrypt(&file, 100, &key, SString(dir.file("x").c_str()),
                                              kCreate, 0600, true));
  EXPECT_STREQ(plat::lastErrorText(), "fileIOBuffered_initializeCrypt() - mod size error");
}

TEST_F(BufferedFileTest, ClosedAndNullRecords) {
  const std::string path = dir.file("closed.bin");
  ASSERT_TRUE(fileIOBuffered_initialize(&file, 64, SString(path.c_str()), kCreate, 0600));
  fileIOBuffered_close(&file);
  uint8_t b[4];
  // After close, reads and writes return -1 and each names the function that refused it.
  EXPECT_EQ(fileIOBuffered_read(&file, b, 4), -1);
  EXPECT_STREQ(plat::lastErrorText(), "fileIOBuffered_readFromBuffer() - file not open");
  EXPECT_EQ(fileIOBuffered_Write(&file, b, 4), -1);
  EXPECT_STREQ(plat::lastErrorText(), "fileIOBuffered_writeToBuffer() - file not open");
  // A null record is refused with "bad file handle", and every entry point checked here returns
  // -1.
  EXPECT_EQ(fileIOBuffered_close(nullptr), -1);
  EXPECT_STREQ(plat::lastErrorText(), "bad file handle");
  EXPECT_EQ(fileIOBuffered_seek(nullptr, 0, 0), -1);
  EXPECT_EQ(fileIOBuffered_readSector(nullptr, 0), -1);
  EXPECT_EQ(fileIOBuffered_writeSector(nullptr), -1);
  fileIOBuffered_destroy(&file);
  // An empty path fails to initialize.
  EXPECT_FALSE(fileIOBuffered_initialize(&file, 64, SString(""), kCreate, 0600));
  fileIOBuffered_destroy(&file);
  // Opening a path in a folder that does not exist fails. The message starts with the fixed text,
  // and the system's error text follows.
  EXPECT_FALSE(fileIOBuffered_initialize(&file, 64, SString(dir.file("no/such/dir").c_str()),
                                         O_RDONLY, 0));
  EXPECT_NE(std::string(plat::lastErrorText()).find("fileIOBuffered_initialize() - fileIO_Open() failed - "),
            std::string::npos);
  EXPECT_EQ(file.handle, -1);
}

}  // namespace
