// CvCore.CvPackagerItem: one input file of a CvPackager request with its
// permissions (password, printable, encrypt only, dates, read-for seconds)
// and the lists that may override the request's own. Plain fields; the
// lists are objects set by reference and start as Nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/Automation.h"

namespace cv {

class CvPackagerItem : public automation::TypedObject<CvPackagerItem> {
 public:
  static const automation::MemberTable<CvPackagerItem>& members();

  using ObjectRef = automation::Ref<automation::Object>;
  ObjectRef ContentAuthenticationServers;
  bool ContentAuthenticationServersOverride = false;
  ObjectRef ContentPermissionsServers;
  bool ContentPermissionsServersOverride = false;
  ObjectRef ContentDataServers;
  bool ContentDataServersOverride = false;
  ObjectRef ContentAuditServers;
  bool ContentAuditServersOverride = false;
  ObjectRef ContentGrantLeaseServers;
  bool ContentGrantLeaseServersOverride = false;
  ObjectRef RecipientIDS;
  bool RecipientIDSOverride = false;
  ObjectRef ReceiverIDS;
  bool ReceiverIDSOverride = false;
  ObjectRef AccessIDS;
  bool AccessIDSOverride = false;
  ObjectRef ExtendedAttributes;
  bool ExtendedAttributesOverride = false;
  std::string PackagerItemID;
  bool EncryptOnly = false;
  std::string Password;
  bool Printable = false;
  automation::Date AccessDate;
  automation::Date ShredDate;
  std::int32_t ReadForSeconds = 0;
  automation::Date ExpireDate;
  bool CanCutPaste = false;
  std::string FilenameAndPath;
};

}  // namespace cv
