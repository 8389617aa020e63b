// The keyword table of the option string.
#include "engine/package/OptionKeywords.h"

#include <string>

namespace optionstring {
namespace {
// Each helper fills exactly one of the two setter members and leaves the other null, so a
// Keyword's kind tells which member to call.
constexpr Keyword text(const char* name, void (CSealEngine::*setter)(const char*)) {
  return {name, Kind::kText, setter, nullptr};
}
constexpr Keyword number(const char* name, Kind kind, void (CSealEngine::*setter)(int)) {
  return {name, kind, nullptr, setter};
}

// Folds only the ASCII letters A..Z and does not depend on the locale; every other byte is left as
// it is.
std::string lowerCase(const char* text, size_t length) {
  std::string lower(text, length);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
}
}  // namespace

// All 34 entries are filled, matching kKeywordCount. Names such as "P2PcreateExe" keep their mixed
// case because findKeyword folds both sides. "accessIdPrintable" feeds setAccessIdSecurePrintable.
const Keyword kKeywords[kKeywordCount] = {
    text("siteurl", &CSealEngine::setSiteURL),
    text("sitebitmap", &CSealEngine::setBitmap),
    text("sitebitmap2", &CSealEngine::setBitmap2),
    text("inputfilebasedir", &CSealEngine::setInputFileBaseDir),
    text("inputfile", &CSealEngine::setInputFile),
    text("inputfilelist", &CSealEngine::setInputFileList),
    text("packagefile", &CSealEngine::setPackageFile),
    text("cpdconfigfile", &CSealEngine::setCpdConfigFile),
    text("version", &CSealEngine::setVersion),
    text("readtime", &CSealEngine::setReadTime),
    text("vestdate", &CSealEngine::setVestDate),
    text("shredafterdate", &CSealEngine::setShredAfterDate),
    text("password", &CSealEngine::setPassword),
    text("recipientid", &CSealEngine::setRecipientId),
    text("contentroot", &CSealEngine::setContentRoot),
    text("permroot", &CSealEngine::setPermRoot),
    number("skiprecipientid", Kind::kFlag, &CSealEngine::setSkipRecipientId),
    number("opencount", Kind::kCount, &CSealEngine::setOpenCount),
    number("bundlehexaloom", Kind::kFlag, &CSealEngine::setBundleHexaloom),
    number("allowcutpaste", Kind::kFlag, &CSealEngine::setAllowCutPaste),
    number("enableprint", Kind::kFlag, &CSealEngine::setEnablePrint),
    number("allowburncd", Kind::kFlag, &CSealEngine::setAllowBurnCD),
    number("encryptonly", Kind::kFlag, &CSealEngine::SetEncryptOnly),
    number("P2PcreateExe", Kind::kFlag, &CSealEngine::setCreateExe),
    text("nonsecuredfileconf", &CSealEngine::setNonSecuredFileConf),
    number("ravelinShowOpenDialog", Kind::kFlag, &CSealEngine::setRavelinShowOpenDialog),
    number("ravelinAddToSPMDialog", Kind::kFlag, &CSealEngine::setRavelinAddToSPMDialog),
    text("accessIdPassPhrase", &CSealEngine::setAccessIdPassPhrase),
    text("accessIdActivateDate", &CSealEngine::setAccessIdActivateDate),
    text("accessIdShredDate", &CSealEngine::setAccessIdShredDate),
    number("accessIdReadFor", Kind::kCheckedCount, &CSealEngine::setAccessIdReadFor),
    number("accessIdPrintable", Kind::kFlag, &CSealEngine::setAccessIdSecurePrintable),
    text("accessIdAuthor", &CSealEngine::setAccessIdAuthor),
    text("accessIdContactInfo", &CSealEngine::setAccessIdContactInfo),
};
// Linear search that lowers both names on every comparison. The match must be exact, so
// "InputFile" finds "inputfile" and not "inputfilelist".
const Keyword* findKeyword(const SString& key) {
  const std::string typed = lowerCase(key.GetData(), static_cast<size_t>(key.GetLength()));
  for (const Keyword& keyword : kKeywords) {
    if (typed == lowerCase(keyword.name, std::char_traits<char>::length(keyword.name)))
      return &keyword;
  }
  return nullptr;
}

// Only the first character counts: "yes", "True" and "10" give true, and "on" or "false" give
// false.
bool flagValue(const SString& value) {
  switch (value.GetAt(0)) {
    case 't':
    case 'T':
    case '1':
    case 'y':
    case 'Y':
      return true;
    default:
      return false;
  }
}

}  // namespace optionstring
