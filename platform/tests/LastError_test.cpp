// Tests of the process-wide last error and the debug-output sink.
#include "platform/LastError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DebugOutput.h"

namespace {

// A positive code is stored and returned negated, so 1 comes back as -1, while -100 stays -100;
// after clearLastError the code reads 0 and the text is empty.
TEST(LastErrorTest, StoresNegativeCodesAndFormattedText) {
  plat::clearLastError();
  EXPECT_FALSE(plat::hasLastError());
  EXPECT_EQ(plat::setLastError(-100, "invalid arg %d", 2), -100);
  EXPECT_STREQ(plat::lastErrorText(), "invalid arg 2");
  EXPECT_EQ(plat::setLastError(1, "new_CSString::heap error"), -1);
  EXPECT_EQ(plat::lastErrorCode(), -1);
  plat::clearLastError();
  EXPECT_EQ(plat::lastErrorCode(), 0);
  EXPECT_STREQ(plat::lastErrorText(), "");
}

TEST(LastErrorTest, LongTextsAreCutToTheBuffer) {
  std::string longText(3000, 'x');
  plat::setLastError(-1, "%s", longText.c_str());
  // The 3000-character text is cut to kLastErrorSize - 1 characters, which leaves one byte of the
  // buffer for the terminating null.
  EXPECT_EQ(std::string(plat::lastErrorText()).size(), plat::kLastErrorSize - 1u);
  plat::clearLastError();
}

TEST(DebugOutputTest, HookCapturesLines) {
  std::vector<std::string> lines;
  plat::DebugHook previous =
      plat::setDebugHook([&lines](const std::string& line) { lines.push_back(line); });
  plat::debugOutput("one");
  plat::debugOutputF("two %d", 2);
  // A null line is dropped, not passed to the hook, so only "one" and "two 2" arrive.
  plat::debugOutput(nullptr);
  // The hook is restored before checking, because the lambda refers to the local vector and must
  // not outlive this test.
  plat::setDebugHook(previous);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two 2"}));
}

}  // namespace
