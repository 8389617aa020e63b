/*
 * Publishes every CvPackagerItem field under _CvPackagerItem, with each list object followed by
 * its Override flag. CvPackager's engine-1 path reads FilenameAndPath, Password, ReadForSeconds,
 * the flags and the dates by these exact names through late binding, so renaming any of them here
 * breaks that lookup.
 */
#include "common/Components/CvCore/CvPackagerItem.h"

#include "common/Components/CvCore/CvCoreLib.h"

namespace cv {

const automation::MemberTable<CvPackagerItem>& CvPackagerItem::members() {
  using I = CvPackagerItem;
  // Dispatch ids follow declaration order from 1 to 28. The odd ids 1 to 17 are the lists and the
  // even ids 2 to 18 are their Override flags. Existing ids stay stable only if new fields take 29
  // and beyond.
  static const automation::MemberTable<I> table =
      automation::MemberTable<I>(kCvCoreLib, "_CvPackagerItem",
                                 "{D4BDA9AF-9181-4B8A-9309-5F94A3885E30}")
          .field("ContentAuthenticationServers", 1, &I::ContentAuthenticationServers)
          .field("ContentAuthenticationServersOverride", 2, &I::ContentAuthenticationServersOverride)
          .field("ContentPermissionsServers", 3, &I::ContentPermissionsServers)
          .field("ContentPermissionsServersOverride", 4, &I::ContentPermissionsServersOverride)
          .field("ContentDataServers", 5, &I::ContentDataServers)
          .field("ContentDataServersOverride", 6, &I::ContentDataServersOverride)
          .field("ContentAuditServers", 7, &I::ContentAuditServers)
          .field("ContentAuditServersOverride", 8, &I::ContentAuditServersOverride)
          .field("ContentGrantLeaseServers", 9, &I::ContentGrantLeaseServers)
          .field("ContentGrantLeaseServersOverride", 10, &I::ContentGrantLeaseServersOverride)
          .field("RecipientIDS", 11, &I::RecipientIDS)
          .field("RecipientIDSOverride", 12, &I::RecipientIDSOverride)
          .field("ReceiverIDS", 13, &I::ReceiverIDS)
          .field("ReceiverIDSOverride", 14, &I::ReceiverIDSOverride)
          .field("AccessIDS", 15, &I::AccessIDS)
          .field("AccessIDSOverride", 16, &I::AccessIDSOverride)
          .field("ExtendedAttributes", 17, &I::ExtendedAttributes)
          .field("ExtendedAttributesOverride", 18, &I::ExtendedAttributesOverride)
          .field("PackagerItemID", 19, &I::PackagerItemID)
          .field("EncryptOnly", 20, &I::EncryptOnly)
          .field("Password", 21, &I::Password)
          .field("Printable", 22, &I::Printable)
          .field("AccessDate", 23, &I::AccessDate)
          .field("ShredDate", 24, &I::ShredDate)
          .field("ReadForSeconds", 25, &I::ReadForSeconds)
          .field("ExpireDate", 26, &I::ExpireDate)
          .field("CanCutPaste", 27, &I::CanCutPaste)
          .field("FilenameAndPath", 28, &I::FilenameAndPath);
  // The table is built once, on the first call, as a function-local static; every later call
  // returns that same table.
  return table;
}

}  // namespace cv
