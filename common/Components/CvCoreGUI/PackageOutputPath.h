// Where the packager control puts a package: the output name (the package
// file name without folder, ".qlx" added), the folder from the save-in box,
// the sticky save-in folder or the chosen files' folder, in that order.
// Paths are in the design's form or native ones ("\" and "/" both
// separate folders).
#pragma once

#include <functional>
#include <string>

namespace cv {

struct OutputPathInputs {
  std::string outputName;    // without folder; ".qlx" is added when missing
  std::string saveInText;    // what the save-in box holds
  std::string stickySaveIn;  // the remembered package folder ("" when none)
  std::string chosenFolder;  // folder of the chosen file(s), with trailing separator
};

using IsFolderFn = std::function<bool(const std::string&)>;

// |name| with ".qlx" appended unless it already ends with ".qlx".
std::string WithPackageExtension(const std::string& name);
// The folder that a save-in text stands for: itself (with a trailing
// separator) when it is an existing folder, else its folder part.
std::string FolderOfSaveIn(const std::string& saveInText, const IsFolderFn& isFolder);
// The new text of the save-in box.
std::string ComputeOutputPath(const OutputPathInputs& in, const IsFolderFn& isFolder);
// For a path typed into the file box: the file name to derive the package
// name from when the text is a full path - "X:\..." as the design has it, or
// an absolute native path "/..." - and names a file with an extension;
// else "".
std::string TypedFileOutputName(const std::string& typed);

}  // namespace cv
