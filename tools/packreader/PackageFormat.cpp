// Tag names and the order of entries in a package.
#include "tools/packreader/PackageFormat.h"

#include <cstdio>

namespace pkg {
namespace {

// rank is the entry's position in a writer's order, and repeats marks tags whose entries may
// appear more than once.
struct TagInfo {
  uint32_t tag;
  const char* name;
  int rank;
  bool repeats;
};

// In the order in which a writer appends the entries.
constexpr TagInfo kTags[] = {
    {kTagStart, "start", 0, false},
    {kTagLinkIcon, "link icon", 1, false},
    {kTagMinimumVersion, "minimum version", 2, false},
    {kTagVerification, "verification block", 3, false},
    {kTagSiteBitmap, "site bitmap", 4, false},
    {kTagSecondSiteBitmap, "second site bitmap", 5, false},
    {kTagComponent, "component", 6, true},
    {kTagNonSecured, "non-secured file", 7, true},
    {kTagMainDocument, "main document", 8, true},
    {kTagPermissions, "permissions", 9, false},
    {kTagRecipients, "recipients", 10, false},
    {kTagRavelin, "Ravelin", 11, false},
    {kTagAccessId, "access ID", 12, false},
    {kTagKeyIndex, "key index", 13, false},
};

// Linear scan of the table's 14 entries; null for an unknown tag.
const TagInfo* find(uint32_t tag) {
  for (const TagInfo& info : kTags)
    if (info.tag == tag) return &info;
  return nullptr;
}

}  // namespace

bool isKnownTag(uint32_t tag) { return find(tag) != nullptr; }

const char* tagName(uint32_t tag) {
  const TagInfo* info = find(tag);
  return info != nullptr ? info->name : "unknown";
}

int tagRank(uint32_t tag) {
  const TagInfo* info = find(tag);
  return info != nullptr ? info->rank : -1;
}

bool tagRepeats(uint32_t tag) {
  const TagInfo* info = find(tag);
  // An unknown tag never repeats.
  return info != nullptr && info->repeats;
}

// Independent of the table, so it holds for content tags whatever their rank.
bool isContentTag(uint32_t tag) {
  return tag == kTagComponent || tag == kTagNonSecured || tag == kTagMainDocument;
}

void formatVersionText(uint32_t version, char* out, int size) {
  if (version <= 9999) {
    std::snprintf(out, static_cast<size_t>(size), "%u.%u.%u.%u", version / 1000,
                  version / 100 % 10, version / 10 % 10, version % 10);
  } else {
    std::snprintf(out, static_cast<size_t>(size), "%u", version);
  }
}

}  // namespace pkg
