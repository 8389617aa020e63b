// The type description of an object: its default interface (name, GUID,
// members with dispatch ids, kinds, parameter kinds and help texts), its
// event interface, and the type library they belong to. Names are matched
// without regard to case. MemberTable<T> builds one per class; clients read
// it to find members and their parameters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/automation/Export.h"
#include "platform/automation/Guid.h"
#include "platform/automation/VarType.h"

namespace automation {

using DispId = std::int32_t;
inline constexpr DispId DISPID_VALUE = 0;     // the default member
inline constexpr DispId DISPID_UNKNOWN = -1;
inline constexpr DispId DISPID_NEWENUM = -4;

// How a member is invoked; a client may combine Method and PropertyGet
// (reading "obj.Name" may mean either).
enum class InvokeKind : std::uint16_t {
  Method = 1,
  PropertyGet = 2,
  PropertyPut = 4,
  PropertyPutRef = 8,
};
constexpr InvokeKind operator|(InvokeKind a, InvokeKind b) {
  return static_cast<InvokeKind>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}
constexpr bool has(InvokeKind set, InvokeKind kind) {
  return (static_cast<std::uint16_t>(set) & static_cast<std::uint16_t>(kind)) != 0;
}

enum class MemberKind { Method, Property, Event };

struct ParamInfo {
  VarType type = VarType::Variant;
  bool byRef = false;     // an in/out parameter: the caller's variable is written
  bool optional = false;  // may be left out (only at the end)
};

struct MemberInfo {
  std::string name;
  DispId id = 0;
  MemberKind kind = MemberKind::Method;
  bool canGet = false, canPut = false, canPutRef = false;  // properties
  VarType type = VarType::Empty;   // result or property kind; Empty: no result
  std::vector<ParamInfo> params;   // arguments (for properties: the index arguments)
  std::string help;

  bool hasByRefParams() const;
  std::size_t requiredParams() const;
};

struct TypeLibInfo {
  std::string name;         // "SEALCOMLib"
  Guid libid;
  std::uint16_t major = 1;
  std::uint16_t minor = 0;
  std::uint32_t lcid = 0;
  std::string help;         // "sealCOM 1.0 Type Library"

  std::string version() const { return std::to_string(major) + "." + std::to_string(minor); }
};

class AUTOMATION_API TypeInfo {
 public:
  TypeInfo(TypeLibInfo typeLib, std::string interfaceName, Guid iid, std::string help = {});

  const TypeLibInfo& typeLib() const { return typeLib_; }
  const std::string& interfaceName() const { return interfaceName_; }
  const Guid& iid() const { return iid_; }
  const std::string& help() const { return help_; }

  const std::vector<MemberInfo>& members() const { return members_; }
  const MemberInfo* findMember(std::string_view name) const;
  const MemberInfo* findMember(DispId id) const;
  std::size_t memberIndex(DispId id) const;  // npos when absent

  bool hasEvents() const { return !eventInterfaceName_.empty(); }
  const std::string& eventInterfaceName() const { return eventInterfaceName_; }
  const Guid& eventIid() const { return eventIid_; }
  const std::vector<MemberInfo>& events() const { return events_; }
  const MemberInfo* findEvent(std::string_view name) const;
  const MemberInfo* findEvent(DispId id) const;

  // Building. A property's get and put parts may come in separate calls
  // (same name and id); any other repeated name or id is refused with
  // std::logic_error. Answers the index of the member.
  std::size_t addMember(const MemberInfo& member);
  void setEventInterface(std::string name, Guid iid);
  void addEvent(const MemberInfo& event);

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  struct Index {
    std::unordered_map<std::string, std::size_t> byName;  // folded names
    std::unordered_map<DispId, std::size_t> byId;
  };

  TypeLibInfo typeLib_;
  std::string interfaceName_;
  Guid iid_;
  std::string help_;
  std::vector<MemberInfo> members_;
  Index memberIndex_;
  std::string eventInterfaceName_;
  Guid eventIid_;
  std::vector<MemberInfo> events_;
  Index eventIndex_;
};

// Member names are matched with A-Z folded to a-z.
AUTOMATION_API std::string foldMemberName(std::string_view name);

}  // namespace automation
