// Where a package goes (see PackageOutputPath.h).
#include "common/Components/CvCoreGUI/PackageOutputPath.h"

#include "common/Components/CvShared/CvGlobal.h"

namespace cv {
namespace {

// The match is case-sensitive: "a.QLX" does not match, so it becomes "a.QLX.qlx".
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string WithPackageExtension(const std::string& name) {
  return endsWith(name, ".qlx") ? name : name + ".qlx";
}

// When the text is not an existing folder, it is taken as a package path and its folder part is
// used. An empty text gives "" without calling isFolder.
std::string FolderOfSaveIn(const std::string& saveInText, const IsFolderFn& isFolder) {
  if (saveInText.empty()) return std::string();
  if (isFolder(saveInText)) return AddBackslash(saveInText);
  return GetPathFromFilenameAndPath(saveInText);
}

// The save-in box wins over the sticky folder, and both win over the chosen files' folder.
// chosenFolder is used as it is, so it must already end with a separator.
std::string ComputeOutputPath(const OutputPathInputs& in, const IsFolderFn& isFolder) {
  const std::string name = WithPackageExtension(in.outputName);
  if (!in.saveInText.empty()) return FolderOfSaveIn(in.saveInText, isFolder) + name;
  if (!in.stickySaveIn.empty()) return AddBackslash(in.stickySaveIn) + name;
  return in.chosenFolder + name;
}

std::string TypedFileOutputName(const std::string& typed) {
  // The design form checks only for ":\\" at index 1, as in "C:\a.txt". Relative paths give "".
  const bool designForm = typed.size() >= 3 && typed.compare(1, 2, ":\\") == 0;
  const bool native = !typed.empty() && typed[0] == '/';
  if (!designForm && !native) return std::string();
  return GetValidFileNameFromInput(typed);
}

}  // namespace cv
