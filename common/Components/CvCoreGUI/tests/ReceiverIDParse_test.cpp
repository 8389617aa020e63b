// The recipient-ID parse.
#include <gtest/gtest.h>

#include "common/Components/CvCoreGUI/ReceiverIDParse.h"

namespace {

using Ids = std::vector<std::string>;
const std::string A = "6F9619FF-8B86-D011-B42D-00CF4FC964FF";
const std::string B = "0B48B470-4FC4-4003-A070-F699EF064735";

TEST(ReceiverIDParse, LinesThatHoldAnId) {
  struct Case {
    std::string text;
    Ids ids;
  } cases[] = {
      {A, {A}},
      {A + "\r\n" + B + "\r\n", {A, B}},
      {"   " + A + "   alice's laptop\r\n", {A}},    // spaces and a trailing comment
      {A + "\n" + B + "\n", {A}},                      // LF only: one line
      {A + "\r\n" + A, {A, A}},                        // duplicates kept
      {"ab", {}},                                      // too short
      {"6F9619FF-8B86-D011-B42D-00CF4FC964F", {}},     // 35 characters
      {"6F9619FF8-B86-D011-B42D-00CF4FC964FF", {}},    // "-" one place off
      {"6F9619FF-8B86-D011-B42D+00CF4FC964FF", {}},
      {"{6F9619FF-8B86-D011-B42D-00CF4FC964FF}", {}},  // braces shift the layout
      {"zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz", {"zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz"}},
      {"\r\n\r\n" + B + "\r\nnot an id\r\n", {B}},
  };
  for (const Case& c : cases) EXPECT_EQ(cv::ParseReceiverIDs(c.text), c.ids) << c.text;
}

}  // namespace
