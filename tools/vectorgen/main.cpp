// corvane-vectors: writes the package format's test vectors.
//
//   corvane-vectors DIR
//
// Writes DIR/features and DIR/failures: each vector's package, and beside a
// package whose reader needs a password, NAME.password holding it.  The
// expectations (NAME.json) are what the package reader reports on them;
// scripts/make-vectors.sh writes those.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/vectorgen/FormatVectors.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "Usage: corvane-vectors DIR\n"
                         "Writes the package format's test vectors into DIR/features and "
                         "DIR/failures.\n");
    return 2;
  }
  try {
    const std::string dir = argv[1];
    for (const vectors::Vector& v : vectors::makeFormatVectors()) {
      const std::string folder = dir + "/" + vectors::kindFolder(v.kind);
      std::filesystem::create_directories(folder);
      std::ofstream(folder + "/" + v.file, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(v.bytes.data()),
                 static_cast<std::streamsize>(v.bytes.size()));
      if (v.password) {
        std::ofstream(folder + "/" + v.name() + ".password", std::ios::trunc) << *v.password << '\n';
      }
      std::printf("%s/%s\n", vectors::kindFolder(v.kind), v.file.c_str());
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvane-vectors: %s\n", e.what());
    return 1;
  }
}
