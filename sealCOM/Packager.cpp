// The Packager's interface IPackager: members in the order of the
// interface, with their dispatch ids and help texts.
#include "sealCOM/Packager.h"

#include "sealCOM/SealComLib.h"

namespace sealcom {

using automation::MemberTable;
using R = ComponentRecord;
using P = Packager;

const MemberTable<Packager>& Packager::members() {
  // Built once as a function-local static. Ids run consecutively from 0x0D to 0x26 in interface
  // order. Each CR property binds the template getter and setter for its kind to one
  // ComponentRecord field. Status can only be read. The three CustomBitmap properties can only be
  // put.
  static const MemberTable<Packager> table =
      MemberTable<Packager>(sealComLib(), "IPackager", kIPackagerIid, "IPackager Interface")
          .property("CROriginator", 0x0D, &P::text<&R::originator>, &P::setText<&R::originator>,
                    "property CROriginator")
          .property("CRLable", 0x0E, &P::text<&R::lable>, &P::setText<&R::lable>,
                    "property CRLable")
          .property("CRdescription", 0x0F, &P::text<&R::description>,
                    &P::setText<&R::description>, "property CRdescription")
          .property("CRqlxType", 0x10, &P::qlxType, &P::setQlxType, "property CRqlxType")
          .property("CRfilepath", 0x11, &P::text<&R::filepath>, &P::setText<&R::filepath>,
                    "property CRfilepath")
          .property("CRdeleteDate", 0x12, &P::date<&R::deleteDate>, &P::setDate<&R::deleteDate>,
                    "property CRdeleteDate")
          .property("CRworldAccess", 0x13, &P::flag<&R::worldAccess>,
                    &P::setFlag<&R::worldAccess>, "property CRworldAccess")
          .property("CRencryptOnly", 0x14, &P::flag<&R::encryptOnly>,
                    &P::setFlag<&R::encryptOnly>, "property CRencryptOnly")
          .property("CRpassword", 0x15, &P::text<&R::password>, &P::setText<&R::password>,
                    "property CRpassword")
          .property("CRcanPrint", 0x16, &P::flag<&R::canPrint>, &P::setFlag<&R::canPrint>,
                    "property CRcanPrint")
          .property("CRcanCutPaste", 0x17, &P::flag<&R::canCutPaste>,
                    &P::setFlag<&R::canCutPaste>, "property CRcanCutPaste")
          .property("CRreadFor", 0x18, &P::readFor, &P::setReadFor, "property CRreadFor")
          .property("CRactivateDate", 0x19, &P::date<&R::activateDate>,
                    &P::setDate<&R::activateDate>, "property CRactivateDate")
          .property("CRshredDate", 0x1A, &P::date<&R::shredDate>, &P::setDate<&R::shredDate>,
                    "property CRshredDate")
          .property("CRforeceSyncOnOpen", 0x1B, &P::flag<&R::forceSyncOnOpen>,
                    &P::setFlag<&R::forceSyncOnOpen>, "property CRforeceSyncOnOpen")
          .property("CRpkgrOptions", 0x1C, &P::text<&R::pkgrOptions>,
                    &P::setText<&R::pkgrOptions>, "property CRpkgrOptions")
          .property("CRenabled", 0x1D, &P::flag<&R::enabled>, &P::setFlag<&R::enabled>,
                    "property CRenabled")
          .property("CRcreatedOn", 0x1E, &P::date<&R::createdOn>, &P::setDate<&R::createdOn>,
                    "property CRcreatedOn")
          .method("Package", 0x1F, &P::package, "method Package")
          .method("AddFileToPackage", 0x20, &P::addFileToPackage, "method AddFileToPackage")
          .property("OutputFile", 0x21, &P::outputFile, &P::setOutputFile, "property OutputFile")
          .propertyGet("Status", 0x22, &P::status, "property Status")
          .propertyPut("CustomBitmapAbsorb", 0x23, &P::setCustomBitmapAbsorb,
                       "property CustomBitmapAbsorb")
          .propertyPut("CustomBitmapOpen", 0x24, &P::setCustomBitmapOpen,
                       "property CustomBitmapOpen")
          .propertyPut("CustomBitmapSiteURL", 0x25, &P::setCustomBitmapSiteURL,
                       "property CustomBitmapSiteURL")
          .method("AddRecipientIDToPackage", 0x26, &P::addRecipientIDToPackage,
                  "method AddRecipientIDToPackage");
  // Every Packager shares this one table.
  return table;
}

bool Packager::addFileToPackage(const std::string& file) {
  // No check is made: duplicates and missing files are kept, and nothing removes entries.
  files_.push_back(file);
  return true;
}

bool Packager::addRecipientIDToPackage(const std::string& id) {
  // Like the file list, this appends whatever is given, duplicates included, and answers true.
  recipientIds_.push_back(id);
  return true;
}

}  // namespace sealcom
