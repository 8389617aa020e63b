// Packager (ProgID "sealCOM.Packager"): the automation object that turns
// properties into one package build.  A caller sets the permission
// properties (the CR... properties), adds files and recipient IDs, names
// the output file, optionally gives custom bitmaps and a site URL, and
// calls Package, which builds synchronously with the server's own engine
// copy and answers True or False; Status keeps the outcome.
//
// Every text is kept as 8-bit text as it comes (UTF-8 is the system code
// page).  Flags are kept as 0 or 1, dates as Windows file times.  The file
// and recipient-ID lists only grow: a second Package builds with everything
// added so far.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/automation/Automation.h"
#include "sealCOM/FileTimeDate.h"

struct BuildRecord;

namespace sealcom {

enum PACKAGER_STATUS : std::int32_t { PACKAGER_SUCCESS = 0, PACKAGER_FAILURE = 1 };

// The values of the eighteen CR properties, with their initial values.
struct ComponentRecord {
  std::string originator;
  std::string lable;
  std::string description;
  std::int16_t qlxType = 1;
  std::string filepath;
  std::int64_t deleteDate = 0;  // file times; 0 is no date
  std::uint8_t worldAccess = 0;
  std::uint8_t encryptOnly = 1;
  std::string password;
  std::uint8_t canPrint = 0;
  std::uint8_t canCutPaste = 0;
  std::int32_t readFor = -1;
  std::int64_t activateDate = 0;
  std::int64_t shredDate = 0;
  std::uint8_t forceSyncOnOpen = 1;
  std::string pkgrOptions;
  std::uint8_t enabled = 0;
  std::int64_t createdOn = 0;
};

class Packager : public automation::TypedObject<Packager> {
 public:
  static const automation::MemberTable<Packager>& members();

  // The CR properties, by kind.
  template <std::string ComponentRecord::*F>
  std::string text() const { return record_.*F; }
  template <std::string ComponentRecord::*F>
  void setText(const std::string& value) { record_.*F = value; }
  // A flag reads 0 or 1 whatever was put (-1, the automation True, reads 1).
  template <std::uint8_t ComponentRecord::*F>
  std::int32_t flag() const { return record_.*F; }
  template <std::uint8_t ComponentRecord::*F>
  void setFlag(std::int32_t value) { record_.*F = value != 0 ? 1 : 0; }
  // A date keeps whole seconds; 0.0 is no date.
  template <std::int64_t ComponentRecord::*F>
  automation::Date date() const { return dateFromFileTime(record_.*F); }
  template <std::int64_t ComponentRecord::*F>
  void setDate(automation::Date value) { record_.*F = fileTimeFromDate(value); }
  std::int16_t qlxType() const { return record_.qlxType; }
  void setQlxType(std::int16_t value) { record_.qlxType = value; }
  std::int32_t readFor() const { return record_.readFor; }
  void setReadFor(std::int32_t value) { record_.readFor = value; }

  // Builds one package from everything set and added so far.
  bool package();
  // Appends to the lists, unchecked; always True.
  bool addFileToPackage(const std::string& file);
  bool addRecipientIDToPackage(const std::string& id);

  // Exactly the text last put; null when never put.
  automation::NullableString outputFile() const { return outputFile_; }
  void setOutputFile(automation::NullableString file) { outputFile_ = std::move(file); }
  PACKAGER_STATUS status() const { return status_; }
  void setCustomBitmapAbsorb(automation::NullableString file) { bitmapAbsorb_ = std::move(file); }
  void setCustomBitmapOpen(automation::NullableString file) { bitmapOpen_ = std::move(file); }
  void setCustomBitmapSiteURL(automation::NullableString url) { bitmapSiteURL_ = std::move(url); }

 private:
  // Fills |record| as Package hands it to the engine copy; false (with the
  // reason in the record) when the object's state cannot make a package.
  bool fillBuildRecord(BuildRecord& record) const;

  PACKAGER_STATUS status_ = PACKAGER_FAILURE;
  ComponentRecord record_;
  std::vector<std::string> files_;
  std::vector<std::string> recipientIds_;
  automation::NullableString outputFile_;
  automation::NullableString bitmapAbsorb_;
  automation::NullableString bitmapOpen_;
  automation::NullableString bitmapSiteURL_;
};

}  // namespace sealcom
