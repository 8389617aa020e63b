// PackageSummary: what inspect prints about a package opened by a
// PackageReader: files, sizes, permissions, dates, recipients and the
// checks, as readable text or as one JSON document.
#pragma once

#include <iosfwd>

class PackageReader;

void writePackageSummary(const PackageReader& reader, std::ostream& out);
void writePackageJson(const PackageReader& reader, std::ostream& out);
