// CvCore.CvPackager: a scriptable packaging request that is neutral about
// the engine: the caller fills in the input files (CvPackagerItem objects
// in a CvListObject), the output file, branding and identifier lists, hands
// over an engine object and calls Package. The request finds out which
// engine interface the object speaks from its type description and drives
// it; the only generation known is IPackager ("sealCOM.Packager"), which
// packages one file per call. Progress and outcome come back through the
// Status* properties and the OnStatusMessageChange event.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/Automation.h"

namespace cv {

enum CVPACKAGER_STATUS : std::int32_t {
  CVPACKAGER_STATUS_FAILURE = 0,
  CVPACKAGER_STATUS_SUCCESS = 1,
  CVPACKAGER_STATUS_FAILURE_NO_INPUT_FILES = 2,
  CVPACKAGER_STATUS_FAILURE_NO_ENGINE = 3,
  CVPACKAGER_STATUS_FAILURE_ENGINE_SUPPORTS_ONLY_SINGLE_FILE = 4,
};

class CvPackager : public automation::TypedObject<CvPackager> {
 public:
  static const automation::MemberTable<CvPackager>& members();

  // "major.minor.revision" of the CvCore library itself.
  std::string CvPackageVersion();
  void Init() {}
  // True when the package was written. Refusals set the status; errors of
  // the engine object's members reach the caller unchanged.
  bool Package();

  using ObjectRef = automation::Ref<automation::Object>;
  ObjectRef DistributionCredentials;
  ObjectRef DistributionServers;
  std::string OutputFilename;
  bool AllowForwarding = false;
  std::string BrandingOpenDialogFilename;
  std::string BrandingAbsorbDialogFilename;
  std::string BrandingAbsorbWithPasswordDialogFilename;
  std::string BrandingURL;
  ObjectRef ContentAuthenticationServers;
  ObjectRef ContentPermissionsServers;
  ObjectRef ContentDataServers;
  ObjectRef ContentAuditServers;
  ObjectRef ContentGrantLeaseServers;
  ObjectRef InputFiles;
  std::string PrimaryFile;
  std::string CompanyID;
  std::string EmployeeID;
  std::string PackageID;
  std::string PackagerID;
  std::string ComputerID;
  ObjectRef RecipientIDS;
  ObjectRef ReceiverIDS;
  ObjectRef AccessIDS;
  ObjectRef ExtendedAttributes;
  ObjectRef PackagerEngine;
  std::string StatusMessage;
  CVPACKAGER_STATUS StatusEType = CVPACKAGER_STATUS_FAILURE;
  bool StatusSuccess = false;

 private:
  static constexpr int kEngineVersionUnknown = 0;
  static constexpr int kEngineVersion1 = 1;

  void SetStatus(CVPACKAGER_STATUS code, const std::string& text, bool success);
  int DetectEngineVersion();
  bool PackageWithEngineVersion1();
  static std::int32_t BoolToLong(bool value) { return value ? 1 : 0; }
};

}  // namespace cv
