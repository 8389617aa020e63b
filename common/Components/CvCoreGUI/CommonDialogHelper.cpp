// The file dialog's type groups and filter (see CommonDialogHelper.h).
#include "common/Components/CvCoreGUI/CommonDialogHelper.h"

#include <algorithm>

namespace cv {
namespace {

// One fixed group: a name that is a string literal, so the pointer outlives every caller, and the
// extensions that belong to it.
struct Group {
  const char* name;
  std::vector<std::string> extensions;
};

// The table is built once, on the first call. Extensions are compared exactly, so "PDF" matches no
// group and falls to "Other files".
const std::vector<Group>& groups() {
  static const std::vector<Group> table = {
      {"Document Files", {"txt", "rtf", "xml", "wri", "wpd", "htm", "html", "pdf"}},
      {"MS Office Files", {"doc", "xls", "ppt", "csv", "pps", "mpp"}},
      {"Media Files", {"tif", "jpg", "mpeg", "mpg", "avi", "mp3", "wm", "wmv", "cdr", "cda", "wav",
                       "smil", "rm", "ram", "swf", "wma"}},
      {"Technical Drawings", {"dwg", "vsd", "vss", "vst", "vsw", "dxf", "dwf", "dgn", "eprt", "easm",
                              "edrw", "edw"}},
  };
  return table;
}

}  // namespace

// Groups are scanned in table order and the first one listing the extension wins: "pdf" gives
// "Document Files", and "zip" gives "Other files".
std::string FileTypeGroupOf(const std::string& extension) {
  for (const Group& group : groups()) {
    if (std::find(group.extensions.begin(), group.extensions.end(), extension) !=
        group.extensions.end())
      return group.name;
  }
  return "Other files";
}

void CommonDialogHelper::AddExtenstion(const std::string& extension) {
  if (extension.empty()) return;
  std::string name = FileTypeGroupOf(extension);
  auto group = std::find_if(groups_.begin(), groups_.end(),
                            [&](const auto& g) { return g.first == name; });
  // A group is created the first time one of its extensions arrives. Adding "txt", "doc", "rtf"
  // gives Document Files [txt, rtf] followed by MS Office Files [doc].
  if (group == groups_.end()) {
    groups_.push_back({name, {}});
    group = groups_.end() - 1;
  }
  if (std::find(group->second.begin(), group->second.end(), extension) == group->second.end())
    group->second.push_back(extension);
}

// Document Files [txt, rtf] gives "Document Files (*.txt;*.rtf;)|*.txt;*.rtf;|All Files(*.*)|*.*",
// keeping the trailing semicolons. With no groups, the result starts with the bar before "All
// Files".
std::string CommonDialogHelper::FilterText() const {
  std::string filter;
  for (const auto& [name, extensions] : groups_) {
    std::string list;
    for (const std::string& extension : extensions) list += "*." + extension + ";";
    if (!filter.empty()) filter += "|";
    filter += name + " (" + list + ")|" + list;
  }
  return filter + "|All Files(*.*)|*.*";
}

}  // namespace cv
