// The configuration dump written by createHexaloomFile(true).
#include "engine/package/ConfigurationDump.h"

#include <string>

#include <cstdarg>
#include <cstdio>
#include "engine/package/PackagerSettings.h"

namespace {
// An input-file text this long or longer is left out of the dump. The line buffer is this size
// plus 64 bytes for the label and newline; vsnprintf cuts anything longer.
constexpr int kLongInputFile = 8192;

class LineWriter {
 public:
  explicit LineWriter(const std::function<void(const char*)>& emit) : emit_(emit) {}
  // The level argument is ignored. The format attribute uses positions 3 and 4 because the
  // implicit this counts as the first argument; it lets the compiler check each call's arguments.
  void log(int, const char* format, ...) __attribute__((format(printf, 3, 4))) {
    char line[kLongInputFile + 64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    emit_(line);
  }

 private:
  // emit_ is a reference, so a LineWriter must not outlive the function it was given. Here it
  // lives only inside forEachConfigurationLine.
  const std::function<void(const char*)>& emit_;
};
constexpr int kDumpLevel = 6;
}  // namespace

void forEachConfigurationLine(const PackagerSettings& s,
                              const std::function<void(const char* line)>& emit) {
  LineWriter log(emit);
  // a, b and c are reused for the read time and both dates.
  int a = 0, b = 0, c = 0;
  log.log(kDumpLevel, "++++++++++++++++++++++++\n\n");
  log.log(kDumpLevel, "Config File       = %s\n", s.configFile.GetData());
  log.log(kDumpLevel, "Log File          = %s\n\n", s.logFile.GetData());
  // With a list file, only the list is shown. Otherwise the input text is shown only when shorter
  // than 8192 bytes, and a longer one gets no line at all.
  if (s.inputFileList.IsEmpty()) {
    if (s.inputFile.GetLength() < kLongInputFile) {
      log.log(kDumpLevel, "Input File        = %s\n", s.inputFile.GetData());
    }
  } else {
    log.log(kDumpLevel, "Input File List   = %s\n", s.inputFileList.GetData());
  }
  log.log(kDumpLevel, "Packaged File     = %s\n", s.packageFile.GetData());
  log.log(kDumpLevel, "Cpd Config File   = %s\n", s.cpdConfigFile.GetData());
  log.log(kDumpLevel, "Unsecured List    = %s\n\n", s.nonSecuredFileConf.GetData());
  log.log(kDumpLevel, "Version           = %s\n\n", s.version.GetData());
  log.log(kDumpLevel, "Site URL          = %s\n", s.siteURL.GetData());
  log.log(kDumpLevel, "Site Bitmap       = %s  &  %s\n\n", s.bitmap.GetData(), s.bitmap2.GetData());
  // The dump holds one '*' per password byte, so it shows the length but not the text.
  std::string stars(static_cast<size_t>(s.password.GetLength()), '*');
  log.log(kDumpLevel, "Password          = %s\n", stars.c_str());
  log.log(kDumpLevel, "Recipent ID       = %s\n", s.recipientId.GetData());
  s.readTime.Get(a, b, c);
  // The seconds are read into c but never printed.
  log.log(kDumpLevel, "Read Time         = %i:%i\n", a, b);
  s.vestDate.GetDate(a, b, c);
  log.log(kDumpLevel, "Vest Date         = %i/%i/%i\n", a, b, c);
  s.shredAfterDate.GetDate(a, b, c);
  log.log(kDumpLevel, "Shred After       = %i/%i/%i\n", a, b, c);
  log.log(kDumpLevel, "Open Count        = %i\n", s.openCount);
  log.log(kDumpLevel, "Allow Cut-paste   = %i\n", s.allowCutPaste);
  log.log(kDumpLevel, "Enable Print      = %i\n\n", s.enablePrint);
  log.log(kDumpLevel, "Allow CD Burn     = %i\n", s.allowBurnCD);
  log.log(kDumpLevel, "Bundle Hexaloom   = %i\n\n", s.bundleHexaloom);
  log.log(kDumpLevel, "Encrypt Only      = %i\n\n", s.encryptOnly);
  log.log(kDumpLevel, "P2PcreateExe      = %i\n\n", s.createExe);
  // The Ravelin lines appear only once a Ravelin setter has created the record.
  if (s.ravelinData) {
    log.log(kDumpLevel, "cdOpenDialog      = %s\n", s.ravelinData->showOpenDialog ? "yes" : "no");
    log.log(kDumpLevel, "cdAddToSMPDialog  = %s\n", s.ravelinData->addToSPMDialog ? "yes" : "no");
  }
}
