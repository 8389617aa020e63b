// PackService: the replies the service sends, decoded as the engine does.
#include "tools/packservice/PackService.h"

#include <gtest/gtest.h>

#include "engine/foundation/DataInputStream.h"

namespace {

// Checks the replies of PackService as the engine decodes them: the byte layout of the
// supported-type list, the size limit of one message, and a failure reply with status -1 and a
// text for each request it does not know.
std::string text(const SString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

TEST(PackService, EncodesTheTypeListAsTheEngineReadsIt) {
  SString reply;
  std::string error;
  ASSERT_TRUE(PackService::encodeSupportedTypes({"pdf", "doc"}, reply, error));
  // A four-byte zero, then a two-byte count of the bytes after it, 12 here (2 + 3 for "pdf", 2 + 3
  // for "doc", 2 for the closing zero length); each type is a two-byte length followed by its
  // characters.
  EXPECT_EQ(text(reply), std::string("\x00\x00\x00\x00\x00\x0C\x00\x03pdf\x00\x03" "doc\x00\x00", 18));

  ASSERT_TRUE(PackService::encodeSupportedTypes({}, reply, error));
  // With no types only the closing zero length remains, so the count is 2.
  EXPECT_EQ(text(reply), std::string("\x00\x00\x00\x00\x00\x02\x00\x00", 8));
}

TEST(PackService, RefusesAListThatDoesNotFitOneMessage) {
  // 6 + 2 + n * (2 + 4) bytes: 169 entries fit 1,022, 170 do not.
  for (auto [count, fits] : {std::pair{169, true}, std::pair{170, false}}) {
    std::vector<std::string> types(static_cast<size_t>(count), "abcd");
    SString reply;
    std::string error;
    EXPECT_EQ(PackService::encodeSupportedTypes(types, reply, error), fits) << count;
    if (fits) {
      EXPECT_EQ(reply.GetLength(), 1022);
    } else {
      // The refusal names the 1,022-byte limit; 170 four-letter entries would need 6 + 2 + 170 * 6
      // = 1,028.
      EXPECT_NE(error.find("1022"), std::string::npos) << error;
    }
  }
}

TEST(PackService, AnswersOtherRequestsWithAFailureStatus) {
  PackService service({"pdf"});
  struct Case {
    std::string request;
    std::string text;
  };
  const Case cases[] = {{"", "empty request"}, {"\x16", "unknown request 22"}, {"\x15\x15", "unknown request 21"}};
  for (const Case& c : cases) {
    DataInputStream in(service.answer(SString(c.request.data(), static_cast<int>(c.request.size()), -1)));
    EXPECT_EQ(in.readInt(), -1);
    SString message;
    in.readUTF(message);
    EXPECT_EQ(text(message), c.text);
  }
}

}  // namespace
