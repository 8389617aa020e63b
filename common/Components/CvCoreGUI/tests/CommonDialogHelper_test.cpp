// The packager's file-dialog groups and filter text.
#include <gtest/gtest.h>

#include "common/Components/CvCoreGUI/CommonDialogHelper.h"

namespace {

// A group takes its place when its first extension is added. Later extensions join that group's
// list, and a repeated "pdf" is not listed twice. Each group lists its patterns twice, each ending
// in a semicolon, and "All Files" always comes last.
TEST(CommonDialogHelper, GroupsKeepTheOrderOfTheirFirstExtension) {
  cv::CommonDialogHelper helper;
  for (const char* ext : {"doc", "pdf", "odt", "xls", "txt", "dwg", "jpg", "pdf"})
    helper.AddExtenstion(ext);
  EXPECT_EQ(helper.FilterText(),
            "MS Office Files (*.doc;*.xls;)|*.doc;*.xls;"
            "|Document Files (*.pdf;*.txt;)|*.pdf;*.txt;"
            "|Other files (*.odt;)|*.odt;"
            "|Technical Drawings (*.dwg;)|*.dwg;"
            "|Media Files (*.jpg;)|*.jpg;"
            "|All Files(*.*)|*.*");
  // With no extensions, only the leading bar and "All Files" remain.
  EXPECT_EQ(cv::CommonDialogHelper().FilterText(), "|All Files(*.*)|*.*");
}

TEST(CommonDialogHelper, EveryExtensionHasItsGroup) {
  EXPECT_EQ(cv::FileTypeGroupOf("html"), "Document Files");
  EXPECT_EQ(cv::FileTypeGroupOf("mpp"), "MS Office Files");
  EXPECT_EQ(cv::FileTypeGroupOf("wm"), "Media Files");
  EXPECT_EQ(cv::FileTypeGroupOf("edw"), "Technical Drawings");
  // "docx" falls in "Other files", not in the MS Office group.
  EXPECT_EQ(cv::FileTypeGroupOf("docx"), "Other files");
}

}  // namespace
