/*
 * Exposes the single string field sString to automation callers as member 1 of a table built once
 * on first use.
 */
#include "common/Components/CvCore/objString.h"

#include "common/Components/CvCore/CvCoreLib.h"

namespace cv {

const automation::MemberTable<objString>& objString::members() {
  static const automation::MemberTable<objString> table =
      automation::MemberTable<objString>(kCvCoreLib, "_objString",
                                         "{248BE093-D24F-4C9C-81D2-692A451ED7F4}")
          .field("sString", 1, &objString::sString);
  return table;
}

}  // namespace cv
