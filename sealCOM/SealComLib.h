// The type library of the server, SEALCOMLib, and the identifiers of its
// class and interface.  Registered with the class and served as the
// Packager object's type description.
#pragma once

#include "platform/automation/Guid.h"
#include "platform/automation/TypeInfo.h"

namespace sealcom {

inline constexpr automation::Guid kPackagerClsid = "{CF509497-C116-430B-B9B5-EFFC67F84469}";
inline constexpr automation::Guid kIPackagerIid = "{3940A6D6-F897-41B5-9387-A9864A5ED952}";
inline constexpr automation::Guid kSealComLibid = "{0F9FFDD1-581E-40E7-ABD6-FECC2288848B}";

const automation::TypeLibInfo& sealComLib();

}  // namespace sealcom
