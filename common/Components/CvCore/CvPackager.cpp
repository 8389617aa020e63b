/*
 * Implements the CvPackager request. Package checks the inputs, identifies the engine by both its
 * interface name and its IID, and hands off to PackageWithEngineVersion1. That method copies the
 * single item's settings, the branding and the output file onto the engine, then runs it.
 * SetStatus updates all three Status fields and then raises OnStatusMessageChange. The build must
 * define the CVCORE_VERSION macros that CvPackageVersion reads.
 */
#include "common/Components/CvCore/CvPackager.h"

#include "common/Components/CvCore/CvCoreLib.h"
#include "common/Components/CvShared/CvComGlobal.h"
#include "common/Components/CvShared/CvGlobal.h"

#ifndef CVCORE_VERSION_MAJOR
#error "CvCore's version comes from its CMakeLists"
#endif

namespace cv {

using automation::Object;
using automation::Ref;
using automation::Variant;

namespace {

// The one engine interface generation known: the COM packager object.
constexpr const char* kEngine1Interface = "IPackager";
// DetectEngineVersion needs both the name and this IID to match. An object whose type description
// gives any other pair counts as unknown.
constexpr const char* kEngine1Iid = "{3940A6D6-F897-41B5-9387-A9864A5ED952}";

}  // namespace

const automation::MemberTable<CvPackager>& CvPackager::members() {
  using P = CvPackager;
  // Dispatch ids 1 to 28 are the plain fields, 29 is the version, and 30 and 31 are the methods.
  // The event interface has its own ids, where OnStatusMessageChange is 1 and carries the status
  // text.
  static const automation::MemberTable<P> table =
      automation::MemberTable<P>(kCvCoreLib, "_CvPackager", "{FF47C00D-EE30-4507-BA4C-E4B546491AFE}")
          .field("DistributionCredentials", 1, &P::DistributionCredentials)
          .field("DistributionServers", 2, &P::DistributionServers)
          .field("OutputFilename", 3, &P::OutputFilename)
          .field("AllowForwarding", 4, &P::AllowForwarding)
          .field("BrandingOpenDialogFilename", 5, &P::BrandingOpenDialogFilename)
          .field("BrandingAbsorbDialogFilename", 6, &P::BrandingAbsorbDialogFilename)
          .field("BrandingAbsorbWithPasswordDialogFilename", 7,
                 &P::BrandingAbsorbWithPasswordDialogFilename)
          .field("BrandingURL", 8, &P::BrandingURL)
          .field("ContentAuthenticationServers", 9, &P::ContentAuthenticationServers)
          .field("ContentPermissionsServers", 10, &P::ContentPermissionsServers)
          .field("ContentDataServers", 11, &P::ContentDataServers)
          .field("ContentAuditServers", 12, &P::ContentAuditServers)
          .field("ContentGrantLeaseServers", 13, &P::ContentGrantLeaseServers)
          .field("InputFiles", 14, &P::InputFiles)
          .field("PrimaryFile", 15, &P::PrimaryFile)
          .field("CompanyID", 16, &P::CompanyID)
          .field("EmployeeID", 17, &P::EmployeeID)
          .field("PackageID", 18, &P::PackageID)
          .field("PackagerID", 19, &P::PackagerID)
          .field("ComputerID", 20, &P::ComputerID)
          .field("RecipientIDS", 21, &P::RecipientIDS)
          .field("ReceiverIDS", 22, &P::ReceiverIDS)
          .field("AccessIDS", 23, &P::AccessIDS)
          .field("ExtendedAttributes", 24, &P::ExtendedAttributes)
          .field("PackagerEngine", 25, &P::PackagerEngine)
          .field("StatusMessage", 26, &P::StatusMessage)
          .field("StatusEType", 27, &P::StatusEType)
          .field("StatusSuccess", 28, &P::StatusSuccess)
          .propertyGet("CvPackageVersion", 29, &P::CvPackageVersion)
          .method("Init", 30, &P::Init)
          .method("Package", 31, &P::Package)
          .events("__CvPackager", "{9A9630D1-4A6A-471E-B1BB-4A25A0FA9D07}")
          .event<std::string>("OnStatusMessageChange", 1);
  return table;
}

std::string CvPackager::CvPackageVersion() {
  WriteLog("Getting Package Version");
  // For example, macro values 3, 1 and 7 give "3.1.7".
  return std::to_string(CVCORE_VERSION_MAJOR) + "." + std::to_string(CVCORE_VERSION_MINOR) + "." +
         std::to_string(CVCORE_VERSION_REVISION);
}

void CvPackager::SetStatus(CVPACKAGER_STATUS code, const std::string& text, bool success) {
  StatusEType = code;
  StatusMessage = text;
  StatusSuccess = success;
  // The fields are set before the event fires, so a handler that reads StatusMessage or
  // StatusEType already sees the new values.
  raise("OnStatusMessageChange", text);
}

int CvPackager::DetectEngineVersion() {
  if (ReturnInterfaceName(PackagerEngine) == kEngine1Interface &&
      ReturnInterfaceGUID(PackagerEngine) == kEngine1Iid) {
    return kEngineVersion1;
  }
  return kEngineVersionUnknown;
}

bool CvPackager::Package() {
  WriteLog("Package() - Start");
  // Raised directly rather than through SetStatus, so the Status fields keep their previous values
  // until an outcome is set.
  raise("OnStatusMessageChange", std::string("Start Packaging"));
  // InputFiles is checked before the engine and before its Count is read, so a missing list is
  // reported as no input files rather than being dereferenced.
  if (!InputFiles) {
    SetStatus(CVPACKAGER_STATUS_FAILURE_NO_INPUT_FILES, "No Input Files", false);
    WriteLog("Package() - InputFiles not set.");
    return false;
  }
  if (!PackagerEngine) {
    SetStatus(CVPACKAGER_STATUS_FAILURE_NO_ENGINE, "Engine not set.", false);
    WriteLog("Package() - No Engine Specified");
    return false;
  }
  // Count is read late-bound from whatever object was set. An empty list gets the same status as a
  // missing one.
  if (InputFiles->get("Count").toInt32() == 0) {
    SetStatus(CVPACKAGER_STATUS_FAILURE_NO_INPUT_FILES, "No Input Files", false);
    WriteLog("Package() - No Files to package");
    return false;
  }
  switch (DetectEngineVersion()) {
    case kEngineVersion1:
      return PackageWithEngineVersion1();
    // An unknown engine returns False without calling SetStatus, so the Status fields and the
    // event still show the earlier state.
    default:
      WriteLog("CallPackagerEngine() - PACKAGER_ENGINE_VERSION_UNKNOWN");
      return false;
  }
}

bool CvPackager::PackageWithEngineVersion1() {
  WriteLog("PackageWithEngineVersion1() - Start");
  WriteLog("Supporting only single file.");
  // Counts above 1 are refused here. A count of zero never reaches this point, because Package
  // rejects it first.
  if (InputFiles->get("Count").toInt32() != 1) {
    WriteLog("Package() - Engine version1 does no support multiple files");
    SetStatus(CVPACKAGER_STATUS_FAILURE_ENGINE_SUPPORTS_ONLY_SINGLE_FILE,
              "Packaging Error - Cannot package more than one file at a time.", false);
    return false;
  }
  // GetAt(1) is the first item of the 1-based list. A result that is not an object raises
  // AutomationError(91).
  Ref<Object> item = InputFiles->call("GetAt", 1).toObject();
  if (!item) throw automation::AutomationError(91);
  Object& engine = *PackagerEngine;
  // The file is added before the CR* properties are put, and everything is set before Package is
  // called. Dates go over as dates and flags as 1 or 0 through BoolToLong; for example, Printable
  // True becomes CRcanPrint 1.
  engine.call("AddFileToPackage", item->get("FilenameAndPath").toString());
  engine.put("CRactivateDate", item->get("AccessDate").toDate());
  engine.put("CRcanCutPaste", BoolToLong(item->get("CanCutPaste").toBool()));
  engine.put("CRcanPrint", BoolToLong(item->get("Printable").toBool()));
  engine.put("CRencryptOnly", BoolToLong(item->get("EncryptOnly").toBool()));
  engine.put("CRpassword", item->get("Password").toString());
  engine.put("CRreadFor", item->get("ReadForSeconds").toInt32());
  engine.put("CRshredDate", item->get("ShredDate").toDate());
  engine.put("CustomBitmapAbsorb", BrandingAbsorbDialogFilename);
  engine.put("CustomBitmapOpen", BrandingOpenDialogFilename);
  engine.put("CustomBitmapSiteURL", BrandingURL);
  engine.put("OutputFile", OutputFilename);

  // Exceptions from the engine propagate from here and skip both SetStatus and the closing log
  // line.
  bool ok = engine.call("Package").toBool();
  if (ok) {
    SetStatus(CVPACKAGER_STATUS_SUCCESS, "Packaging completed successfully.", true);
  } else if (engine.get("Status").toInt32() == 1) {
    SetStatus(CVPACKAGER_STATUS_FAILURE, "Packaging failure - unknown", false);
  }
  WriteLog("PackageWithEngineVersion1() - End");
  return ok;
}

}  // namespace cv
