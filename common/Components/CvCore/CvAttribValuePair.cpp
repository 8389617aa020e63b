/*
 * Publishes CvAttribValuePair's two text fields, Attrib and Val, to automation clients as members
 * 1 and 2 of the _CvAttribValuePair interface in the CvCore type library.
 */
#include "common/Components/CvCore/CvAttribValuePair.h"

#include "common/Components/CvCore/CvCoreLib.h"

namespace cv {

const automation::MemberTable<CvAttribValuePair>& CvAttribValuePair::members() {
  using P = CvAttribValuePair;
  static const automation::MemberTable<P> table =
      automation::MemberTable<P>(kCvCoreLib, "_CvAttribValuePair",
                                 "{D6D0A9D6-DCDF-49F8-ACB8-E22EEA889E51}")
          .field("Attrib", 1, &P::Attrib)
          .field("Val", 2, &P::Val);
  return table;
}

}  // namespace cv
