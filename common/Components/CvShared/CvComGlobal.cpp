// Interface inspection from the runtime's type description.
#include "common/Components/CvShared/CvComGlobal.h"

#include "common/Components/CvShared/CvGlobal.h"

namespace cv {

namespace {

// The object's type description, or error 91 for no object.
const automation::TypeInfo& typeOf(const automation::Ref<automation::Object>& obj) {
  // A null reference raises error 91 before any type description is read.
  if (!obj) throw automation::AutomationError(91);
  return obj->typeInfo();
}

// Any exception from fn or typeOf becomes the pending error, is reported under |where| and then
// cleared, and the caller gets "". The three public routines differ only in the value they take
// from the type description.
template <class Fn>
std::string inspect(const char* where, const automation::Ref<automation::Object>& obj, Fn fn) {
  try {
    return fn(typeOf(obj));
  } catch (...) {
    capturePendingError();
    ReportError(where);
    return std::string();
  }
}

}  // namespace

std::string ReturnInterfaceName(const automation::Ref<automation::Object>& obj) {
  return inspect("ReturnInterfaceName", obj,
                 [](const automation::TypeInfo& t) { return t.interfaceName(); });
}

std::string ReturnInterfaceGUID(const automation::Ref<automation::Object>& obj) {
  return inspect("ReturnInterfaceGUID", obj,
                 [](const automation::TypeInfo& t) { return t.iid().toString(); });
}

std::string ReturnCOMRevisionNumber(const automation::Ref<automation::Object>& obj) {
  return inspect("ReturnCOMRevisionNumber", obj,
                 [](const automation::TypeInfo& t) { return t.typeLib().version(); });
}

}  // namespace cv
