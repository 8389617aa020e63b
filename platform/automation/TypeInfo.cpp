/*
 * Builds and queries an object's type description. Each member or event is stored once in a vector
 * and indexed twice, by its case-folded name and by its dispatch id, and both maps give the vector
 * position. Lookups fold the name the same way as insertion does, so the two always meet.
 * addMember merges a property's separate get and put declarations. addEvent needs
 * setEventInterface to have been called first.
 */
#include "platform/automation/TypeInfo.h"

#include <stdexcept>

namespace automation {

// Only ASCII A-Z are lowered and every other byte, including UTF-8 sequences, passes through, so
// "GetValue" and "GETVALUE" both fold to "getvalue".
std::string foldMemberName(std::string_view name) {
  std::string fold(name);
  for (char& c : fold) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return fold;
}

bool MemberInfo::hasByRefParams() const {
  for (const ParamInfo& p : params) {
    if (p.byRef) return true;
  }
  return false;
}

// Counts the parameters a caller must pass: params {required, optional, optional} gives 1.
std::size_t MemberInfo::requiredParams() const {
  std::size_t n = 0;
  for (const ParamInfo& p : params) {
    if (!p.optional) ++n;
  }
  return n;
}

TypeInfo::TypeInfo(TypeLibInfo typeLib, std::string interfaceName, Guid iid, std::string help)
    : typeLib_(std::move(typeLib)),
      interfaceName_(std::move(interfaceName)),
      iid_(iid),
      help_(std::move(help)) {}

const MemberInfo* TypeInfo::findMember(std::string_view name) const {
  auto it = memberIndex_.byName.find(foldMemberName(name));
  // The returned pointer goes into members_, so a later addMember that grows the vector can
  // invalidate it.
  return it == memberIndex_.byName.end() ? nullptr : &members_[it->second];
}

const MemberInfo* TypeInfo::findMember(DispId id) const {
  std::size_t i = memberIndex(id);
  return i == npos ? nullptr : &members_[i];
}

std::size_t TypeInfo::memberIndex(DispId id) const {
  auto it = memberIndex_.byId.find(id);
  return it == memberIndex_.byId.end() ? npos : it->second;
}

const MemberInfo* TypeInfo::findEvent(std::string_view name) const {
  auto it = eventIndex_.byName.find(foldMemberName(name));
  return it == eventIndex_.byName.end() ? nullptr : &events_[it->second];
}

const MemberInfo* TypeInfo::findEvent(DispId id) const {
  auto it = eventIndex_.byId.find(id);
  return it == eventIndex_.byId.end() ? nullptr : &events_[it->second];
}

std::size_t TypeInfo::addMember(const MemberInfo& member) {
  std::string fold = foldMemberName(member.name);
  auto byName = memberIndex_.byName.find(fold);
  auto byId = memberIndex_.byId.find(member.id);
  // A clash is accepted only when the name and the id both hit the same stored entry and both that
  // entry and the new declaration are properties. A name matching one member and an id matching
  // another, or only one of them matching, throws.
  if (byName != memberIndex_.byName.end() || byId != memberIndex_.byId.end()) {
    bool sameMember = byName != memberIndex_.byName.end() && byId != memberIndex_.byId.end() &&
                      byName->second == byId->second;
    MemberInfo* existing = sameMember ? &members_[byName->second] : nullptr;
    if (!existing || existing->kind != MemberKind::Property || member.kind != MemberKind::Property) {
      throw std::logic_error(interfaceName_ + ": member " + member.name + " (id " +
                             std::to_string(member.id) + ") is declared twice");
    }
    existing->canGet |= member.canGet;
    existing->canPut |= member.canPut;
    existing->canPutRef |= member.canPutRef;
    // The get part decides the type and index parameters. A put part for "Name" (id 5) arriving
    // after its get part adds canPut but keeps the type, while a put part arriving first sets the
    // type only while it is still Empty.
    if (member.canGet || existing->type == VarType::Empty) existing->type = member.type;
    if (member.canGet) existing->params = member.params;
    // The first non-empty help text wins.
    if (existing->help.empty()) existing->help = member.help;
    return byName->second;
  }
  members_.push_back(member);
  memberIndex_.byName.emplace(std::move(fold), members_.size() - 1);
  memberIndex_.byId.emplace(member.id, members_.size() - 1);
  return members_.size() - 1;
}

void TypeInfo::setEventInterface(std::string name, Guid iid) {
  eventInterfaceName_ = std::move(name);
  eventIid_ = iid;
}

void TypeInfo::addEvent(const MemberInfo& event) {
  // hasEvents is true only once setEventInterface has given a non-empty name.
  if (!hasEvents()) throw std::logic_error(interfaceName_ + ": events need an event interface");
  std::string fold = foldMemberName(event.name);
  if (eventIndex_.byName.count(fold) || eventIndex_.byId.count(event.id)) {
    throw std::logic_error(eventInterfaceName_ + ": event " + event.name + " is declared twice");
  }
  events_.push_back(event);
  // Forced to Event whatever the caller set. Events never merge, so any repeated name or id
  // throws.
  events_.back().kind = MemberKind::Event;
  eventIndex_.byName.emplace(std::move(fold), events_.size() - 1);
  eventIndex_.byId.emplace(event.id, events_.size() - 1);
}

}  // namespace automation
