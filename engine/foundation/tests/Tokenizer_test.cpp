// SStringTokenizer and serv_tokenize: the engine's two ways of splitting
// lists, with their different rules for empty and trailing items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/SStringTokenizer.h"
#include "engine/foundation/ServVector.h"
#include "platform/LastError.h"

namespace {

// Collects every token, then checks that nextToken keeps returning false once the tokens are used
// up.
std::vector<std::string> tokens(const char* text, char delimiter) {
  SStringTokenizer tokenizer(text, delimiter);
  std::vector<std::string> out;
  SString token;
  while (tokenizer.nextToken(token)) out.emplace_back(token.GetData(), token.GetLength());
  EXPECT_FALSE(tokenizer.nextToken(token));  // stays exhausted
  return out;
}

using Tokens = std::vector<std::string>;

// Empty items at the start and in the middle are kept, but trailing empties are dropped: "x;;"
// gives only "x", and ";" gives nothing.
TEST(SStringTokenizer, SplittingRules) {
  struct Case {
    const char* text;
    char delimiter;
    Tokens expected;
  } cases[] = {
      {"a;b;c", ';', {"a", "b", "c"}},
      {";", ';', {}},
      {"", ';', {}},
      {"abc", ';', {"abc"}},
      {"a,,b", ',', {"a", "", "b"}},
      {"a,", ',', {"a"}},
      {",a", ',', {"", "a"}},
      {"a&&b=2&", '&', {"a", "", "b=2"}},  // the option string appends a "&"
      {"x;;", ';', {"x"}},
      {"3.2.4.4", '.', {"3", "2", "4", "4"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.text, c.delimiter), c.expected) << c.text;
}

// tokenize swaps in new text and starts again from its first token, returning whether there is any
// token to read.
TEST(SStringTokenizer, RetokenizeReplacesAndRestarts) {
  SStringTokenizer t("a;b", ';');
  SString token;
  ASSERT_TRUE(t.nextToken(token));
  EXPECT_TRUE(t.tokenize("x|y|z", '|'));
  EXPECT_EQ(t.countTokens(), 3);
  ASSERT_TRUE(t.nextToken(token));
  EXPECT_STREQ(token.GetData(), "x");
  // ";" yields no tokens, so tokenize returns false, and a failed nextToken leaves the last token
  // in place.
  EXPECT_FALSE(t.tokenize(";", ';'));
  EXPECT_FALSE(t.nextToken(token));
  EXPECT_STREQ(token.GetData(), "x");  // untouched when nothing is left
}

class ServTokenize : public ::testing::Test {
 protected:
  // Each test starts with no last error and a fresh texts vector (first capacity 2, growth 2).
  void SetUp() override {
    plat::clearLastError();
    ASSERT_EQ(serv_vectorInit(&vector_, kServVectorTexts, 0, 2, 2), 0);
  }
  void TearDown() override { serv_vectorFree(vector_); }
  // Returns the vector's texts in order; serv_tokenize returns 1 on success.
  Tokens split(const char* text, char delimiter, int expectedResult = 1) {
    EXPECT_EQ(serv_tokenize(vector_, text, delimiter), expectedResult) << text;
    Tokens out;
    for (int i = 0; i < serv_vectorCount(vector_); ++i) {
      out.emplace_back(static_cast<const char*>(serv_vectorGet(vector_, i)));
    }
    return out;
  }
  ServVector* vector_ = nullptr;
};

// Unlike SStringTokenizer, a newline also splits items, and a lone "," gives one empty item
// instead of none; a single trailing comma is still dropped.
TEST_F(ServTokenize, SplittingRules) {
  struct Case {
    const char* text;
    Tokens expected;
  } cases[] = {
      {"one,two", {"one", "two"}},
      {"one,two,", {"one", "two"}},
      {",one", {"", "one"}},
      {"a,,b", {"a", "", "b"}},
      {"a\nb,c", {"a", "b", "c"}},
      {",", {""}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(serv_vectorInit(&vector_, kServVectorTexts, 0, 2, 2), 0);  // reuses the record
    EXPECT_EQ(split(c.text, ','), c.expected) << c.text;
  }
}

// Empty or null text returns -1 and adds nothing.
TEST_F(ServTokenize, EmptyTextFails) {
  EXPECT_TRUE(split("", ',', -1).empty());
  EXPECT_EQ(serv_tokenize(vector_, nullptr, ','), -1);
}

// With no vector to add to, serv_tokenize returns -1 and leaves error code -1 with an "add error"
// text.
TEST_F(ServTokenize, AddFailureIsReported) {
  EXPECT_EQ(serv_tokenize(nullptr, "a,b", ','), -1);
  EXPECT_EQ(plat::lastErrorCode(), -1);
  EXPECT_STREQ(plat::lastErrorText(), "serv_tokenize::add error");
}

}  // namespace
