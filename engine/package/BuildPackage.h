// The package build driver's entry point and its exception.
#pragma once

struct PackagerSettings;

class BuildPackageException {
 public:
  static constexpr int kSize = 2048;
  explicit BuildPackageException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

// Builds the package described by the validated working copy |settings|.
// Fails by throwing BuildPackageException whose text begins "BuildPackage: ".
void BuildPackage(PackagerSettings* settings);
