// The readable summary and the JSON document of a package.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/packreader/PackageReader.h"
#include "tools/packreader/PackageSummary.h"
#include "tools/packreader/tests/support/JsonCheck.h"
#include "tools/packreader/tests/support/TestPackageBuilder.h"

using testpkg::Bytes;

namespace {

// Builds a package that fills every section the summary prints. The second file name holds a
// quote, a newline and an ANSI escape sequence so that the escaping of both outputs is exercised.
testpkg::TestPackage richPackage() {
  testpkg::TestPackage p;
  testpkg::PermissionFields f;
  f.documentName = "c:\\docs\\";
  f.openCount = 5;
  f.readSeconds = 90;
  f.vest = 127856196000000000ULL;
  f.print = true;
  f.siteUrl = "https://example.com/";
  p.permissionBlock = testpkg::makePermissionBlock(f);
  p.extraFlags = pkg::kFlagNoInstantOpen;
  p.files = {{pkg::kTagMainDocument, "a.txt", true, Bytes(1234, 1)},
             {pkg::kTagMainDocument, "evil\"\n\x1b[31m.txt", true, Bytes(1, 2)}};
  p.recipients = {"00112233-4455-6677-8899-aabbccddeeff"};
  p.ravelin = 3;
  // The arguments are activation 0, a shred instant, read-for 7 and printable 0. The summary shows
  // the shred date and read-for value of this access ID.
  p.accessId = testpkg::packAccessId(std::string(40, 'f'), 0, 127856196000000000ULL, 7, 0,
                                     "Ann", "ann@example.org");
  p.minimumVersion = 3100;
  p.linkIcon = "link";
  p.bitmap = Bytes(99, 0);
  return p;
}

std::string summary(const PackageReader& r) {
  std::ostringstream out;
  writePackageSummary(r, out);
  return out.str();
}

std::string json(const PackageReader& r) {
  std::ostringstream out;
  writePackageJson(r, out);
  return out.str();
}

void expectContains(const std::string& text, const std::string& part) {
  // On failure, the whole text is printed so the mismatching line can be seen in context.
  EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << text;
}

}  // namespace

TEST(PackageSummary, ShowsFilesPermissionsDatesAndRecipients) {
  // No password is given, and the third argument is the name shown on the "Package:" line in place
  // of a path.
  const PackageReader r = PackageReader::fromBytes(testpkg::build(richPackage()), {}, "rich.qlx");
  const std::string text = summary(r);
  // Labels are padded to a fixed column, so each expected fragment includes the exact spacing and
  // the trailing newline.
  for (const char* part : {
           "Package:              rich.qlx (",
           "Format version:       3.2.4.4 (3244)\n",
           "Key index:            7\n",
           "Package ID:           76543210-ba98-fedc-0123-456789abcdef\n",
           "Minimum version:      3100\n",
           "Link icon:            link\n",
           "  Password:           no\n",
           "  Document name:      c:\\docs\\\n",
           "  Opens:              5\n",
           "  Read time:          0:01:30 (90 seconds)\n",
           "  Accessible from:    2006-02-28 17:00:00 UTC\n",
           "  Shredded after:     never\n",
           "  Printing:           allowed\n",
           "  Cut and paste:      not allowed\n",
           "  Site URL:           https://example.com/\n",
           "  Options:            no instant open\n",
           "Recipients (1)\n  00112233-4455-6677-8899-aabbccddeeff\n",
           "Ravelin:              show open dialog yes, add to SPM dialog yes\n",
           "  Shred:              2006-02-28 17:00:00 UTC\n",
           "  Read for:           7\n",
           "  Author:             Ann\n",
           "Files (2)\n",
           "  main document             1234 bytes  a.txt\n",
           "  main document                1 bytes  evil\"\\x0a\\x1b[31m.txt\n",
           "Site bitmap:          99 bytes\n",
           "Permission checksum:  ok (0x",
           "Package ID checksum:  ok (0x",
       })
    expectContains(text, part);
  // Nothing from the package reaches the terminal as a control character.
  EXPECT_EQ(text.find('\x1b'), std::string::npos);

  const PackageReader plain = PackageReader::fromBytes(testpkg::build(testpkg::minimalPackage()));
  const std::string minimal = summary(plain);
  // Unset limits read "unlimited" or "any time", and with no recipients a single "none" line
  // replaces the list.
  for (const char* part : {"  Opens:              unlimited\n", "  Read time:          unlimited\n",
                           "  Accessible from:    any time\n", "Recipients:           none\n",
                           "  Options:            none\n", "  main document              100 bytes  report.txt\n"})
    expectContains(minimal, part);
  // Sections for absent optional parts are left out of the text summary entirely, whereas the JSON
  // writes them as null.
  EXPECT_EQ(minimal.find("Access ID"), std::string::npos);
  EXPECT_EQ(minimal.find("Ravelin"), std::string::npos);
}

TEST(PackageSummary, JsonIsValidAndComplete) {
  // The package name contains a quote, so the "package" string must come out escaped.
  const PackageReader rich = PackageReader::fromBytes(testpkg::build(richPackage()), {}, "r\"q.qlx");
  const PackageReader minimal = PackageReader::fromBytes(testpkg::build(testpkg::minimalPackage()));
  // The check itself refuses what a careless writer might produce.
  for (const char* bad : {"{\"a\": 1,}", "{\"a\" 1}", "[1 2]", "\"a\nb\"", "{} {}"})
    EXPECT_FALSE(isValidJson(bad)) << bad;
  for (const PackageReader* r : {&rich, &minimal}) {
    const std::string doc = json(*r);
    size_t where = 0;
    // where receives the offset at which validation failed, so the message can point to it.
    EXPECT_TRUE(isValidJson(doc, &where)) << "fault at " << where << ":\n" << doc;
  }
  const std::string doc = json(rich);
  for (const char* part : {
           "\"package\": \"r\\\"q.qlx\"",
           "\"formatVersion\": 3244",
           "\"keyIndex\": 7",
           "\"packageId\": \"76543210-ba98-fedc-0123-456789abcdef\"",
           "\"minimumVersion\": 3100",
           "\"openCount\": 5",
           "\"accessibleFrom\": {\n      \"fileTime\": 127856196000000000,\n      \"utc\": "
           "\"2006-02-28T17:00:00Z\"\n    }",
           "\"shreddedAfter\": null",
           "\"noInstantOpen\": true",
           "\"recipients\": [\n    \"00112233-4455-6677-8899-aabbccddeeff\"\n  ]",
           "\"name\": \"evil\\\"\\u000a\\u001b[31m.txt\"",
           "\"readFor\": 7",
           "\"ok\": true",
       })
    expectContains(doc, part);
  const std::string small = json(minimal);
  expectContains(small, "\"accessId\": null");
  expectContains(small, "\"ravelin\": null");
  // An empty recipient list is still written as an array, with its brackets on separate lines.
  expectContains(small, "\"recipients\": [\n  ]");
}
