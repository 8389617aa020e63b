/*
 * Holds the dispatch side of a member table. Each added part registers its MemberInfo with the
 * TypeInfo and stores an invoker at the index that the TypeInfo returns. invoke later maps a
 * dispatch id back to that index, picks the part that the call kind asks for, and adds the
 * interface and member name to any AutomationError. The generated invokers use the detail helpers
 * to recognise left-out arguments and to word count and argument errors.
 */
#include "platform/automation/MemberTable.h"

namespace automation {

MemberTableBase::MemberTableBase(TypeLibInfo typeLib, std::string interfaceName, Guid iid,
                                 std::string help)
    : type_(std::move(typeLib), std::move(interfaceName), iid, std::move(help)) {}

void MemberTableBase::addPart(const MemberInfo& info, InvokeKind slot, Invoker invoker) {
  // parts_ is indexed like the TypeInfo's member list, so it is grown to reach index. A later part
  // with the same index fills another slot of the same Parts; a part for the same slot replaces
  // the earlier invoker.
  std::size_t index = type_.addMember(info);
  if (index >= parts_.size()) parts_.resize(index + 1);
  Parts& parts = parts_[index];
  switch (slot) {
    case InvokeKind::Method: parts.method = std::move(invoker); break;
    case InvokeKind::PropertyGet: parts.get = std::move(invoker); break;
    case InvokeKind::PropertyPut: parts.put = std::move(invoker); break;
    case InvokeKind::PropertyPutRef: parts.putRef = std::move(invoker); break;
  }
}

Variant MemberTableBase::invoke(void* self, DispId id, InvokeKind kind, std::span<Variant> args) const {
  std::size_t index = type_.memberIndex(id);
  if (index == TypeInfo::npos) {
    throw AutomationError::fromHresult(
        DISP_E_MEMBERNOTFOUND, type_.interfaceName() + " has no member with id " + std::to_string(id));
  }
  const Parts& parts = parts_[index];
  const Invoker* chosen = nullptr;
  // With both flags, as Object::get and Object::call pass, a method part wins over a getter. With
  // PropertyGet alone, the getter wins and a method is only a fallback.
  if (has(kind, InvokeKind::Method) || has(kind, InvokeKind::PropertyGet)) {
    // Reading "obj.Name" may be a property or a method without arguments.
    if (has(kind, InvokeKind::Method) && parts.method) chosen = &parts.method;
    else if (parts.get) chosen = &parts.get;
    else if (parts.method) chosen = &parts.method;
  } else if (has(kind, InvokeKind::PropertyPutRef)) {
    // A put by reference falls back to a plain put setter and vice versa, so either kind of
    // assignment reaches whichever setter the member has.
    chosen = parts.putRef ? &parts.putRef : parts.put ? &parts.put : nullptr;
  } else if (has(kind, InvokeKind::PropertyPut)) {
    chosen = parts.put ? &parts.put : parts.putRef ? &parts.putRef : nullptr;
  }
  const MemberInfo& member = type_.members()[index];
  if (!chosen) {
    throw AutomationError::fromHresult(
        DISP_E_MEMBERNOTFOUND, type_.interfaceName() + "." + member.name + " cannot be " +
                                   (has(kind, InvokeKind::PropertyGet) ? "read" : "written"));
  }
  try {
    Variant result = (*chosen)(self, args);
    // A setter's return value is discarded, so any put yields Empty.
    if (has(kind, InvokeKind::PropertyPut) || has(kind, InvokeKind::PropertyPutRef)) return Variant();
    return result;
  } catch (AutomationError& e) {
    std::string where = type_.interfaceName() + "." + member.name;
    std::string detail = e.detail();
    if (detail.empty()) {
      e.setDetail(where);
    } else if (detail.rfind("argument ", 0) == 0) {
      std::size_t end = detail.find(':');
      e.setDetail(detail.insert(end == std::string::npos ? detail.size() : end, " of " + where));
    }
    throw;
  }
}

namespace detail {

// Left-out arguments arrive as an Error variant holding DISP_E_PARAMNOTFOUND; any other error
// value counts as a real argument.
bool isMissing(const Variant& arg) {
  return arg.type() == VarType::Error && arg.toError() == DISP_E_PARAMNOTFOUND;
}

void throwBadParamCount(std::size_t given, std::size_t least, std::size_t most) {
  // For example, given 3 with least 1 and most 2, the message reads "3 arguments given, 1 to 2
  // expected".
  std::string expected = least == most ? std::to_string(least)
                                       : std::to_string(least) + " to " + std::to_string(most);
  throw AutomationError::fromHresult(
      DISP_E_BADPARAMCOUNT, std::to_string(given) + " arguments given, " + expected + " expected");
}

void addArgumentDetail(AutomationError& e, std::size_t index) {
  // Positions count from one in the message, so index 0 becomes "argument 1". An existing detail
  // follows after a colon, which is the form that invoke later extends with the member name.
  std::string argument = "argument " + std::to_string(index + 1);
  e.setDetail(e.detail().empty() ? argument : argument + ": " + e.detail());
}

}  // namespace detail
}  // namespace automation
