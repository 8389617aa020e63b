// package_a_file: secures one file into a package with the engine library,
// the smallest host program of CSealEngine.  A build asks the local
// packaging service (corvane-service) which file types it supports, so one
// must be running.
//   package_a_file INPUT PACKAGE.qlx
//   package_a_file --version        the engine's version
#include <cstdio>
#include <cstring>

#include "CSealEngine.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    CSealEngine engine;
    std::printf("%s %s\n", engine.getProduct(), engine.getVersion());
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: package_a_file INPUT PACKAGE.qlx | --version\n");
    return 2;
  }
  try {
    CSealEngine engine;
    engine.setInputFile(argv[1]);
    engine.setPackageFile(argv[2]);
    engine.setEnablePrint(1);
    engine.setOpenCount(5);
    engine.Validate();
    engine.createHexaloomFile(false);
    std::printf("Package written: %s\n", engine.writtenPackageFile().c_str());
    return 0;
  } catch (const PackagerException& e) {
    std::fprintf(stderr, "package_a_file: %s\n", e.getMessage());
    return 1;
  }
}
