// The writer against the committed test vectors: the generator, running the
// engine with the fixed sources, must still write every vector byte for
// byte.  A change of the package bytes shows here first; when it is meant,
// scripts/make-vectors.sh writes the vectors and their expectations anew.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/package/CSealEngine.h"
#include "engine/package/SupportedTypeQuery.h"
#include "platform/testsupport/ScratchDir.h"
#include "tools/packreader/PackageReader.h"
#include "tools/vectorgen/FormatVectors.h"

namespace {

namespace fs = std::filesystem;
using vectors::Bytes;
using vectors::Kind;
using vectors::Vector;

const std::string kVectors = CORVANE_VECTORS_DIR;

Bytes slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string firstDifference(const Bytes& made, const Bytes& committed) {
  if (made == committed) return "";
  size_t at = 0;
  while (at < made.size() && at < committed.size() && made[at] == committed[at]) ++at;
  return "sizes " + std::to_string(made.size()) + " and " + std::to_string(committed.size()) +
         ", first difference at offset " + std::to_string(at);
}

TEST(FormatVectorsTest, GeneratorWritesEveryCommittedVectorByteForByte) {
  const std::vector<Vector> made = vectors::makeFormatVectors();
  std::set<std::string> madePaths;
  for (const Vector& v : made) {
    const std::string folder = kVectors + "/" + vectors::kindFolder(v.kind) + "/";
    madePaths.insert(folder + v.file);
    ASSERT_TRUE(fs::exists(folder + v.file)) << v.file << " is not committed";
    EXPECT_EQ(firstDifference(v.bytes, slurp(folder + v.file)), "") << v.file;
    EXPECT_TRUE(fs::exists(folder + v.name() + ".json")) << v.file << " has no expectation";
    const std::string passwordFile = folder + v.name() + ".password";
    if (v.password) {
      const Bytes text = slurp(passwordFile);
      EXPECT_EQ(std::string(text.begin(), text.end()), *v.password + "\n") << v.file;
    } else {
      EXPECT_FALSE(fs::exists(passwordFile)) << v.file;
    }
  }
  // Nothing committed that the generator no longer makes.
  for (const char* kind : {"features", "failures"}) {
    for (const auto& entry : fs::directory_iterator(kVectors + "/" + kind)) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".qlx" || extension == ".exe") {
        EXPECT_EQ(madePaths.count(entry.path().string()), 1u) << entry.path() << " is not made";
      }
    }
  }
}

// The fixed sources are for the generator alone: once it is done, packages
// get a key index and an identifier of their own again.
TEST(FormatVectorsTest, EngineDrawsItsOwnSourcesAfterTheGenerator) {
  const std::vector<Vector> features = vectors::makeFeatureVectors();
  const PackageReader fixed = PackageReader::fromBytes(features.front().bytes);

  const testsupport::ScratchDir scratch("vectors-after");
  const fs::path dir = scratch.path();
  fs::create_directories(dir / "temp");  // drive C, for the engine log
  setenv("CORVANE_DRIVE_C", dir.c_str(), 1);
  std::ofstream(dir / "a.txt") << "after the vectors\n";
  const SupportedTypeQuery previous =
      setSupportedTypeQuery([] { return std::vector<SString>{SString("txt")}; });
  std::set<std::string> ids;
  for (int i = 0; i < 2; ++i) {
    const fs::path package = dir / (i == 0 ? "a0.qlx" : "a1.qlx");
    CSealEngine engine;
    engine.setInputFile((dir / "a.txt").c_str());
    engine.setPackageFile(package.c_str());
    engine.createHexaloomFile(false);
    ids.insert(PackageReader::open(package).packageGuid());
  }
  setSupportedTypeQuery(previous);
  unsetenv("CORVANE_DRIVE_C");
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids.count(fixed.packageGuid()), 0u);
}

}  // namespace
