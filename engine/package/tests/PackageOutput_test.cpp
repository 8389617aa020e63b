// Tests of the package output: bytes arrive in order through the writer
// thread, the package appears only on commit, and failures leave nothing.
#include "engine/package/PackageOutput.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineTestEnvironment.h"
#include "platform/LastError.h"

namespace {

// Gives each test a fresh, empty folder that is deleted afterwards, so entry counts can show that
// no partial file stays behind.
class PackageOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testDriveRoot() + "/output-test";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Counts every entry directly inside dir_, files and folders alike, without descending.
  size_t entriesInFolder() const {
    size_t n = 0;
    for (const auto& item : std::filesystem::directory_iterator(dir_)) {
      (void)item;
      ++n;
    }
    return n;
  }

  std::string dir_;
};

// Each round mixes a small copy, a copy longer than kBufferSize that grows by 4099 bytes per
// round, and a reserve/advance pair whose room shrinks by 16 per round. The bytes must come out in
// exactly that order.
TEST_F(PackageOutputTest, BytesArriveInOrderAcrossManyBuffers) {
  std::string expected;
  {
    PackageOutput output;
    ASSERT_TRUE(output.open((dir_ + "/p.qlx").c_str()));
    // Small writes, writes larger than a buffer and in-place room, mixed,
    // past several buffer changes.
    for (int round = 0; round < 12; ++round) {
      std::string small(37 + round, static_cast<char>('a' + round));
      ASSERT_TRUE(output.write(small.data(), small.size()));
      expected += small;
      std::string large(PackageOutput::kBufferSize + 4099 * round, static_cast<char>('A' + round));
      ASSERT_TRUE(output.write(large.data(), large.size()));
      expected += large;
      // The reserved bytes are filled in place, copied into expected from that same memory, and
      // only then counted by advance.
      size_t room = 1044480 - 16 * round;
      uint8_t* at = output.reserve(room);
      ASSERT_NE(at, nullptr);
      for (size_t i = 0; i < room; ++i) at[i] = static_cast<uint8_t>(i * 31 + round);
      expected.append(reinterpret_cast<char*>(at), room);
      ASSERT_TRUE(output.advance(room));
    }
    EXPECT_EQ(output.bytesWritten(), expected.size());
    // The destination name must not exist before commit.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/p.qlx"));
    // The scope closes after commit, so the output is destroyed before the file is read back.
    ASSERT_TRUE(output.commit()) << plat::lastErrorText();
  }
  std::ifstream in(dir_ + "/p.qlx", std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
  EXPECT_EQ(entriesInFolder(), 1u);
}

// Three buffers' worth of writes without a commit must keep the old contents and add no other
// file.
TEST_F(PackageOutputTest, AnUncommittedOutputLeavesNothingAndKeepsTheOldFile) {
  std::ofstream(dir_ + "/p.qlx") << "old";
  {
    PackageOutput output;
    ASSERT_TRUE(output.open((dir_ + "/p.qlx").c_str()));
    std::string bytes(3 * PackageOutput::kBufferSize, 'x');
    ASSERT_TRUE(output.write(bytes.data(), bytes.size()));
  }
  std::ifstream in(dir_ + "/p.qlx");
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "old");
  EXPECT_EQ(entriesInFolder(), 1u);
}

// A 1 MiB file-size limit makes writes past it fail. SIGXFSZ is ignored so the process gets an
// error instead of being killed. Both settings are restored before the checks.
TEST_F(PackageOutputTest, AWriteErrorFailsTheCommitAndRemovesTheFile) {
  // A file-size limit makes the system refuse the writer thread's writes.
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  limit.rlim_cur = 1 << 20;
  setrlimit(RLIMIT_FSIZE, &limit);

  bool committed = true;
  {
    PackageOutput output;
    ASSERT_TRUE(output.open((dir_ + "/p.qlx").c_str()));
    std::string bytes(4 * PackageOutput::kBufferSize, 'x');
    // The failure can surface here or only at commit, so the write result is not checked and the
    // error text is cleared first.
    output.write(bytes.data(), bytes.size());  // may already see the failure
    plat::clearLastError();
    committed = output.commit();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(committed);
  EXPECT_NE(std::string(plat::lastErrorText()).find("cannot write the package"), std::string::npos)
      << plat::lastErrorText();
  // A failed commit leaves no file at all, not even a partial one.
  EXPECT_EQ(entriesInFolder(), 0u);
}

// A missing folder fails open itself and sets the last error text.
TEST_F(PackageOutputTest, AMissingFolderIsReported) {
  PackageOutput output;
  EXPECT_FALSE(output.open((dir_ + "/no/such/folder/p.qlx").c_str()));
  EXPECT_NE(std::string(plat::lastErrorText()).find("cannot create the package"), std::string::npos);
}

}  // namespace
