// The scripted-run seam reads its steps strictly: a step it does not know
// is refused with its line, before any window shows.
#include <gtest/gtest.h>

#include "desktop/UiScript.h"

namespace {

TEST(UiScriptTest, ReadsStepsAndRefusesWhatItDoesNotKnow) {
  struct Case {
    const char* script;
    const char* error;  // "" when the script is read
  } cases[] = {
      {"# a comment\n\nanswer-message No\r\nset TextFile /tmp/a b.txt\nclick CommandSecureFiles\n"
       "wait OnSecureFiles 10\nscreenshot /tmp/x.png\nclose\n",
       ""},
      {"set TextFile a\nfrobnicate\n", "UI script line 2: unknown step 'frobnicate'"},
      {"answer-message Maybe\n", "UI script line 1: no such answer 'Maybe'"},
      {"  click mnuFile\n", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    auto script = desktop::UiScript::parse(c.script, &error);
    EXPECT_EQ(error, c.error) << c.script;
    EXPECT_EQ(script != nullptr, error.empty()) << c.script;
  }
}

TEST(UiScriptTest, OffUnlessTheVariableIsSet) {
  unsetenv(desktop::kUiScriptVariable);
  std::string error;
  EXPECT_EQ(desktop::UiScript::fromEnvironment(&error), nullptr);
  EXPECT_TRUE(error.empty());
  setenv(desktop::kUiScriptVariable, "/no/such/script", 1);
  EXPECT_EQ(desktop::UiScript::fromEnvironment(&error), nullptr);
  EXPECT_EQ(error, "cannot read the UI script /no/such/script");
  unsetenv(desktop::kUiScriptVariable);
}

}  // namespace
