// CommonDialogHelper: the file-type groups of the packager's file dialog
// and its filter text. Every supported extension goes to its group
// (FileTypeGroupOf); groups keep the order of their first extension; the
// filter lists, per group, name + " (" + list + ")|" + list with list =
// "*.<ext>;" for each extension, and ends with "|All Files(*.*)|*.*".
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cv {

// "Document Files", "MS Office Files", "Media Files", "Technical Drawings"
// or "Other files", for a lowercase extension without the point.
std::string FileTypeGroupOf(const std::string& extension);

class CommonDialogHelper {
 public:
  // Adds |extension| (lowercase, without the point) to its group; an
  // extension added before is not added again.
  void AddExtenstion(const std::string& extension);
  std::string FilterText() const;

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> groups_;
};

}  // namespace cv
