// PackageJson: the summary of a package as one JSON document.
#include <cstdio>
#include <ostream>
#include <string>

#include "tools/packreader/FileTimeText.h"
#include "tools/packreader/PackageReader.h"
#include "tools/packreader/PackageSummary.h"
#include "tools/packreader/TextEscape.h"

namespace {

// Writes members with their commas and indentation.
class JsonOut {
 public:
  explicit JsonOut(std::ostream& out) : out_(out) {}

  void open(const char* key, char bracket) {
    member(key);
    out_ << bracket;
    ++depth_;
    first_ = true;
  }
  void close(char bracket) {
    --depth_;
    out_ << '\n' << std::string(static_cast<size_t>(2 * depth_), ' ') << bracket;
    first_ = false;
  }
  void raw(const char* key, const std::string& value) {
    member(key);
    out_ << value;
  }
  void text(const char* key, const std::string& value) { raw(key, textesc::jsonString(value)); }
  void number(const char* key, unsigned long long value) { raw(key, std::to_string(value)); }
  void signedNumber(const char* key, long long value) { raw(key, std::to_string(value)); }
  void boolean(const char* key, bool value) { raw(key, value ? "true" : "false"); }
  void null(const char* key) { raw(key, "null"); }

 private:
  // A null key writes an array element.
  void member(const char* key) {
    if (depth_ > 0) {
      out_ << (first_ ? "\n" : ",\n") << std::string(static_cast<size_t>(2 * depth_), ' ');
    }
    if (key != nullptr) out_ << textesc::jsonString(key) << ": ";
    first_ = false;
  }

  std::ostream& out_;
  int depth_ = 0;
  bool first_ = true;
};

void instant(JsonOut& j, const char* key, FileTime value, bool unset) {
  if (unset || value == 0) {
    j.null(key);
    return;
  }
  j.open(key, '{');
  j.number("fileTime", value);
  const std::string iso = filetimetext::iso8601(value);
  if (iso.empty())
    j.null("utc");
  else
    j.text("utc", iso);
  j.close('}');
}

std::string hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return text;
}

void checksum(JsonOut& j, const char* key, uint32_t stored, uint32_t computed) {
  j.open(key, '{');
  j.text("stored", hex32(stored));
  j.text("computed", hex32(computed));
  j.boolean("ok", stored == computed);
  j.close('}');
}

}  // namespace

void writePackageJson(const PackageReader& r, std::ostream& out) {
  JsonOut j(out);
  j.open(nullptr, '{');
  j.text("package", r.path());
  j.number("size", r.fileSize());
  j.number("formatVersion", r.formatVersion());
  j.text("formatVersionText", r.formatVersionText());
  j.number("keyIndex", r.keyIndex());
  j.text("packageId", r.packageGuid());
  if (r.minimumVersion())
    j.number("minimumVersion", *r.minimumVersion());
  else
    j.null("minimumVersion");
  if (r.linkIcon())
    j.text("linkIcon", *r.linkIcon());
  else
    j.null("linkIcon");

  const PermissionBlockView& p = r.permissions();
  const PermissionFlags f = r.flags();
  j.open("permissions", '{');
  j.number("recordVersion", p.recordVersion);
  j.boolean("passwordProtected", f.passwordSet);
  j.text("documentName", p.documentName);
  j.number("openCount", p.openCount);
  j.boolean("openCountUnlimited", p.openCountUnlimited);
  j.number("readSeconds", p.readSeconds);
  j.boolean("readTimeUnlimited", p.readTimeUnlimited);
  instant(j, "accessibleFrom", p.vestInstant, p.noVestDate);
  instant(j, "shreddedAfter", p.shredInstant, p.noShredDate);
  j.boolean("printAllowed", p.printAllowed);
  j.boolean("cutPasteAllowed", p.cutPasteAllowed);
  j.boolean("discBurningAllowed", p.discBurningAllowed);
  j.text("siteUrl", p.siteUrl);
  j.number("flagByte", r.flagByte());
  j.boolean("verifyDisc", f.verifyDisc);
  j.boolean("multiAbsorb", f.multiAbsorb);
  j.boolean("keepAfterAbsorb", f.keepAfterAbsorb);
  j.boolean("noInstantOpen", f.noInstantOpen);
  j.boolean("encryptOnly", f.encryptOnly);
  j.close('}');

  j.open("recipients", '[');
  for (const std::string& id : r.recipients()) j.text(nullptr, id);
  j.close(']');

  if (r.ravelinByte()) {
    j.open("ravelin", '{');
    j.boolean("showOpenDialog", (*r.ravelinByte() & pkg::kRavelinShowOpenDialog) != 0);
    j.boolean("addToSpmDialog", (*r.ravelinByte() & pkg::kRavelinAddToSpmDialog) != 0);
    j.close('}');
  } else {
    j.null("ravelin");
  }

  if (r.accessId()) {
    const AccessIdView& a = *r.accessId();
    j.open("accessId", '{');
    j.text("digest", a.digest);
    instant(j, "activation", a.activationInstant, false);
    instant(j, "shred", a.shredInstant, false);
    j.signedNumber("readFor", a.readFor);
    j.boolean("printable", a.printable != 0);
    j.text("author", a.author);
    j.text("contact", a.contact);
    j.close('}');
  } else {
    j.null("accessId");
  }

  j.open("files", '[');
  for (const PackageEntry* e : r.contentEntries()) {
    j.open(nullptr, '{');
    j.text("kind", e->tagName());
    j.text("name", r.entryName(*e));
    j.number("size", e->contentSize());
    j.number("storedSize", e->storedContentSize());
    j.number("offset", e->payloadOffset);
    j.close('}');
  }
  j.close(']');

  j.open("entries", '[');
  for (const PackageEntry& e : r.entries()) {
    j.open(nullptr, '{');
    j.text("tag", hex32(e.tag));
    j.text("kind", e.tagName());
    j.number("offset", e.payloadOffset);
    j.number("payloadSize", e.payloadSize);
    std::string words = "[";
    for (uint32_t w : e.words) words += (words.size() > 1 ? ", " : "") + std::to_string(w);
    j.raw("trailer", words + "]");
    j.close('}');
  }
  j.close(']');

  j.open("checks", '{');
  checksum(j, "permissionChecksum", r.storedPermissionChecksum(), r.computedPermissionChecksum());
  checksum(j, "packageIdChecksum", r.storedGuidChecksum(), r.computedGuidChecksum());
  j.close('}');
  j.close('}');
  out << '\n';
}
