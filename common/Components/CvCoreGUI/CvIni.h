// CvIni: values of an INI file by section and key, as the settings file
// "Packager.ini" keeps the remembered folders.
//
//   CvIni ini;
//   ini.Create(SettingsFilePath());
//   std::string dir = ini.Text("Directory", "BrowseFolder");
//   ini.SetText("Directory", "BrowseFolder", "/home/ann/docs");
//
// A missing file or key reads as "" (Text) or -1 (Data); a text is cut to
// 254 bytes (the 255-byte buffer of the design, its NUL included), at a
// character boundary, and at a NUL. Every write reads the file afresh,
// changes the one value and puts the whole file in place atomically (a
// temporary file in the same folder, renamed over it), so a crash or a
// full disk leaves the old file whole. Errors are AutomationErrors: 5 for a
// section, key or value that cannot be stored (a line break, "]" in a
// section, "=" in a key), 6 for a number outside 16 bits, 75 for a file
// that cannot be read or written (the description names it and why).
#pragma once

#include <cstdint>
#include <string>

namespace cv {

class CvIni {
 public:
  static constexpr std::size_t kMaxText = 254;
  // Larger files are refused rather than read.
  static constexpr std::size_t kMaxFileSize = 1 << 20;

  // Remembers the file's path (native, or in the design's form); nothing is
  // opened.
  void Create(const std::string& file);
  const std::string& file() const { return file_; }

  // The key's value as a number: -1 when missing, 0 when it does not start
  // with one.
  std::int16_t Data(const std::string& section, const std::string& key) const;
  void SetData(const std::string& section, const std::string& key, std::int16_t value);
  std::string Text(const std::string& section, const std::string& key) const;
  void SetText(const std::string& section, const std::string& key, const std::string& value);

 private:
  // The file's text; empty when it does not exist.
  std::string readFile() const;
  void writeFile(const std::string& text) const;

  std::string file_;
};

}  // namespace cv
