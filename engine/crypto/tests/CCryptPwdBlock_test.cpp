// Password blocks: the three layouts, range errors, and refusal of blocks
// too short for their own key field (exact-size buffers, so that a read past
// the end shows under the address sanitizer).
#include "engine/crypto/CCryptPwdBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/crypto/KeyTables.h"
#include "engine/crypto/tests/support/CryptTestUtil.h"
#include "platform/LastError.h"

using crypttest::pattern;

namespace {

class PwdBlockTest : public ::testing::Test {
 protected:
  // Clears the last error so each test's error checks see only its own calls.
  void SetUp() override {
    plat::clearLastError();
    handle = new_CCryptPwdBlock();
    ASSERT_NE(handle, nullptr);
    t = CCryptPwdBlock_table();
    s = CSString_table();
  }
  // release takes the handle's address so it can reset the pointer, which is checked for another
  // handle further down.
  void TearDown() override { t->release(&handle); }

  // Key text of |block| (exactly |block.size()| bytes on the heap); "" for
  // no key.
  std::string keyOf(const std::vector<uint8_t>& block) {
    // Copies into a heap block of exactly block.size() bytes, so any read past its end is caught
    // under the address sanitizer.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[block.size()]);
    std::copy(block.begin(), block.end(), exact.get());
    return take(t->keyFromBlock(exact.get(), static_cast<int>(block.size())));
  }
  std::string take(CSString* key) {
    // A null key, which keyFromBlock gives for an unusable block, maps to the empty string.
    if (key == nullptr) return "";
    std::string text(s->data(key), static_cast<size_t>(s->length(key)));
    s->release(key);
    return text;
  }

  CCryptPwdBlock* handle = nullptr;
  const CCryptPwdBlockTable* t = nullptr;
  const CSStringTable* s = nullptr;
};

TEST_F(PwdBlockTest, CreateChecksTheRange) {
  // 79 and 2049 lie one outside each end of [80, 2048]; 0 and -5 cover zero and negative sizes.
  for (int size : {79, 2049, 0, -5}) {
    plat::clearLastError();
    EXPECT_EQ(t->create(handle, size), nullptr) << size;
    EXPECT_STREQ(plat::lastErrorText(), "new_CCryptPwdBlock::range error on 'blockSize' [80 - 2048]");
    EXPECT_EQ(plat::lastErrorCode(), -1);
  }
  for (int size : {80, 2048}) {
    const std::string key = take(t->create(handle, size));
    EXPECT_EQ(key.size(), 64u) << size;
    EXPECT_EQ(s->length(handle->block), size);
  }
}

TEST_F(PwdBlockTest, NewBlocksAlwaysHoldTheirKeyAndGiveItBack) {
  int types[2] = {0, 0};
  for (int i = 0; i < 300; ++i) {
    // Sizes run from 80 to 279, stepping by 37 modulo 200.
    const int size = 80 + (i * 37) % 200;  // many under 193 bytes
    const std::string key = take(t->create(handle, size));
    ASSERT_EQ(key.size(), 64u) << "size " << size;
    const auto* bytes = reinterpret_cast<const uint8_t*>(s->data(handle->block));
    ASSERT_TRUE(bytes[0] == 0x88 || bytes[0] == 0x89);
    ++types[bytes[0] - 0x88];
    EXPECT_EQ(take(t->getKey(handle)), key);
  }
  // Over 300 blocks, both type bytes 0x88 and 0x89 must have been chosen at least once.
  EXPECT_GT(types[0], 0);
  EXPECT_GT(types[1], 0);
  EXPECT_EQ(take(t->createDefault(handle)).size(), 64u);
  EXPECT_EQ(s->length(handle->block), 256);
}

TEST_F(PwdBlockTest, OffsetLayoutIgnoresTheHighBitOfByteOne) {
  auto block = pattern(256, 1);
  block[0] = 0x88;
  block[1] = 0x85;  // offset 1 + 5
  block[6] = 'K';   // non-zero first character
  // With offset 6, the key is the 64 bytes at 6..69, unchanged.
  EXPECT_EQ(keyOf(block), std::string(block.begin() + 6, block.begin() + 70));
}

TEST_F(PwdBlockTest, ZeroFirstCharacterBecomesOneOthersStay) {
  auto block = pattern(256, 2);
  block[0] = 0x88;
  block[1] = 0x09;  // offset 10
  // block[10] is the first key byte. block[29] is key byte 19, a zero inside the key that must
  // stay zero.
  block[10] = 0;
  block[29] = 0;
  const std::string key = keyOf(block);
  ASSERT_EQ(key.size(), 64u);
  EXPECT_EQ(key[0], '\x01');
  EXPECT_EQ(key[19], '\0');
  EXPECT_EQ(key.substr(1), std::string(block.begin() + 11, block.begin() + 74));
}

TEST_F(PwdBlockTest, SampledLayoutStepsAndWraps) {
  struct Case {
    uint8_t byte1;
    int step;
    int size;
  } cases[] = {{0x04, 4, 256}, {0x00, 4, 100}, {0x01, 2, 100}, {0x02, 3, 80}, {0x83, 4, 81}};
  for (const auto& c : cases) {
    auto block = pattern(static_cast<size_t>(c.size), c.byte1 + 10);
    block[0] = 0x89;
    block[1] = c.byte1;
    block[2] = 'S';
    std::string expected;
    // The expected key starts at byte 2, advances by step, and returns to byte 2 once the offset
    // reaches the block size.
    int offset = 2;
    for (int i = 0; i < 64; ++i) {
      expected += static_cast<char>(block[static_cast<size_t>(offset)]);
      offset += c.step;
      if (offset >= c.size) offset = 2;
    }
    EXPECT_EQ(keyOf(block), expected) << int(c.byte1) << "/" << c.size;
  }
}

TEST_F(PwdBlockTest, IndexLayoutTakesTheKeyTableEntry) {
  struct Case {
    int32_t value;
    int index;
  } cases[] = {{5, 5}, {1025, 1}, {-1, 1023}, {-1024, 0}, {2147483647, 1023}};
  for (const auto& c : cases) {
    auto block = pattern(128, 3);
    block[0] = 0x91;
    block[1] = 0x90;  // offset 1 + 0x10
    const auto v = static_cast<uint32_t>(c.value);
    // The number is stored little-endian at bytes 17..20.
    for (int k = 0; k < 4; ++k) block[17 + k] = static_cast<uint8_t>(v >> (8 * k));
    EXPECT_EQ(keyOf(block), keytable_pwdBlock(c.index)) << c.value;
    // keyFromIndex must reach the same table entry without a block.
    EXPECT_EQ(take(t->keyFromIndex(c.value)), keytable_pwdBlock(c.index));
  }
}

TEST_F(PwdBlockTest, BlocksTooShortForTheirKeyFieldGiveNoKey) {
  auto offsetBlock = pattern(100, 4);
  offsetBlock[0] = 0x88;
  offsetBlock[1] = 0x7F;  // field 128..191, past a 100-byte block
  // The key field lies wholly outside the 100-byte block, so no key is given.
  EXPECT_EQ(keyOf(offsetBlock), "");
  offsetBlock[1] = 35;  // field 36..99: ends exactly at the end
  EXPECT_EQ(keyOf(offsetBlock).size(), 64u);
  offsetBlock[1] = 36;  // one byte past
  EXPECT_EQ(keyOf(offsetBlock), "");

  auto indexBlock = pattern(100, 5);
  indexBlock[0] = 0x91;
  indexBlock[1] = 96;  // number at 97..100: one byte past
  EXPECT_EQ(keyOf(indexBlock), "");
  indexBlock[1] = 95;  // number at 96..99
  EXPECT_EQ(keyOf(indexBlock).size(), 64u);

  plat::clearLastError();
  auto unknown = pattern(100, 6);
  unknown[0] = 0x90;
  // An unknown type byte yields no key and leaves no last error behind.
  EXPECT_EQ(keyOf(unknown), "");
  EXPECT_FALSE(plat::hasLastError());
  EXPECT_EQ(t->keyFromBlock(nullptr, 100), nullptr);
}

TEST_F(PwdBlockTest, StoredBlocksGiveTheSameKeyEveryTime) {
  auto block = pattern(300, 7);
  block[0] = 0x88;
  block[1] = 0x20;
  ASSERT_TRUE(t->set(handle, block.data(), 300));
  const std::string first = take(t->getKey(handle));
  EXPECT_EQ(first.size(), 64u);
  // Reading the key twice from a stored block gives the same 64 bytes.
  EXPECT_EQ(take(t->getKey(handle)), first);

  CSString* copy = new_CSString(reinterpret_cast<const char*>(block.data()), 300);
  CCryptPwdBlock* other = new_CCryptPwdBlock();
  // A block given as a string yields the same key as the same bytes given directly.
  ASSERT_TRUE(t->setFromString(other, copy));
  EXPECT_EQ(take(t->getKey(other)), first);
  s->release(copy);
  t->release(&other);
  EXPECT_EQ(other, nullptr);

  // A range error keeps the block held before.
  EXPECT_FALSE(t->set(handle, block.data(), 79));
  EXPECT_STREQ(plat::lastErrorText(), "new_CCryptPwdBlock::range error on 'blockLen' [80 - 2048]");
  EXPECT_FALSE(t->set(handle, block.data(), 2049));
  // Both 79 and 2049 are refused, and the key read afterwards is still the one from the 300-byte
  // block.
  EXPECT_EQ(take(t->getKey(handle)), first);
}

}  // namespace
