// Packager::Package: the object's state made into a build record and built
// by the server's engine copy.
#include <cctype>
#include <string>

#include "engine/package/BuildRecord.h"
#include "platform/DebugOutput.h"
#include "sealCOM/EngineCopy.h"
#include "sealCOM/Packager.h"

namespace sealcom {
namespace {

// Where the name part of a path begins: after its last "\" or "/" (the
// engine takes either as a separator), or at 0.
std::size_t nameStart(const std::string& path) {
  std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? 0 : separator + 1;
}

bool hasZero(const std::string& text) { return text.find('\0') != std::string::npos; }

bool hasOuterBlank(const std::string& name) {
  return !name.empty() && (std::isspace(static_cast<unsigned char>(name.front())) ||
                           std::isspace(static_cast<unsigned char>(name.back())));
}

// The record's texts are read up to their first zero byte.
SString eightBit(const std::string& text) { return SString(text.c_str()); }

// A put text that was never put or is empty leaves its setting empty.
SString givenOrEmpty(const automation::NullableString& text) {
  return text ? eightBit(*text) : SString();
}

}  // namespace

bool Packager::fillBuildRecord(BuildRecord& r) const {
  auto refuse = [&r](const char* why) {
    r.errorText = why;
    return false;
  };

  // The engine reads the input as one text of names separated by ";" and,
  // for several files, trims blanks around each: a name it would split or
  // trim, or a text it would cut at a zero byte, would package other files
  // than the ones added.
  for (const std::string& file : files_) {
    if (hasZero(file)) return refuse("a file name cannot contain a zero character");
    std::string name = files_.size() == 1 ? file : file.substr(nameStart(file));
    if (name.find(';') != std::string::npos) return refuse("a file name cannot contain ';'");
    if (files_.size() > 1 && hasOuterBlank(name)) {
      return refuse("a file name cannot begin or end with a blank when several files are packaged");
    }
  }
  for (const std::string& id : recipientIds_) {
    if (hasZero(id)) return refuse("a recipient ID cannot contain a zero character");
  }
  for (const automation::NullableString* text :
       {&outputFile_, &bitmapAbsorb_, &bitmapOpen_, &bitmapSiteURL_}) {
    if (*text && hasZero(**text)) return refuse("a file name or URL cannot contain a zero character");
  }
  if (hasZero(record_.password)) return refuse("the password cannot contain a zero character");

  // One file is taken by its full path; several are taken by their names
  // from the folder of the first.
  if (files_.size() == 1) {
    r.inputFile = eightBit(files_.front());
  } else {
    const std::string& first = files_.front();
    std::string names;
    for (const std::string& file : files_) names += file.substr(nameStart(file)) + ";";
    r.inputFileBaseDir = eightBit(first.substr(0, nameStart(first)));
    r.inputFile = eightBit(names);
    r.inputFileList = eightBit(names);
  }
  r.packageFile = givenOrEmpty(outputFile_);

  r.password = eightBit(record_.password);
  r.encryptOnly = record_.encryptOnly;
  r.readForSeconds = record_.readFor;
  r.canPrint = record_.canPrint;
  r.canCutPaste = record_.canCutPaste;
  r.activateInstant = record_.activateDate;
  r.shredInstant = record_.shredDate;

  std::string ids;
  for (const std::string& id : recipientIds_) ids += id + ";";
  r.recipientIds = eightBit(ids);

  r.siteURL = givenOrEmpty(bitmapSiteURL_);
  r.openBitmap = givenOrEmpty(bitmapOpen_);
  r.absorbBitmap = givenOrEmpty(bitmapAbsorb_);
  return true;
}

bool Packager::package() {
  status_ = PACKAGER_SUCCESS;
  if (files_.empty()) {
    status_ = PACKAGER_FAILURE;
    return false;
  }
  BuildRecord record;
  bool built = false;
  try {
    built = fillBuildRecord(record) && buildWithEngineCopy(record);
  } catch (...) {
    record.errorText = "the package could not be built";
  }
  if (!built) {
    status_ = PACKAGER_FAILURE;
    plat::debugOutputF("sealCOM.Packager: Package failed: %s", record.errorText.GetData());
  }
  return status_ == PACKAGER_SUCCESS;
}

}  // namespace sealcom
