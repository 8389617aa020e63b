// CSealEngine::setOptions: many settings at once from one option string.
//
// The keywords are applied in a fixed order, each at most once (the first
// pair of a repeated key wins).  An empty value leaves the setting alone, so
// no text setting can be cleared through the option string.  Exceptions of
// the parser and of the setters are not caught: a bad escape changes
// nothing, a setter failure leaves the keywords before it applied.

#include "engine/package/CSealEngine.h"
#include "engine/package/URLString.h"

namespace {
enum class Kind { kText, kFlag, kCount, kCheckedCount };

struct Keyword {
  const char* name;
  Kind kind;
  void (CSealEngine::*text)(const char*);
  void (CSealEngine::*number)(int);
};

constexpr Keyword text(const char* name, void (CSealEngine::*setter)(const char*)) {
  return {name, Kind::kText, setter, nullptr};
}
constexpr Keyword number(const char* name, Kind kind, void (CSealEngine::*setter)(int)) {
  return {name, kind, nullptr, setter};
}

const Keyword kKeywords[] = {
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
}  // namespace

void CSealEngine::setOptions(const char* options) {
  const URLString parsed(SString(options != nullptr ? options : ""));
  for (const Keyword& keyword : kKeywords) {
    const SString value = parsed.getValue(keyword.name, false);
    if (value.IsEmpty()) continue;
    switch (keyword.kind) {
      case Kind::kText:
        (this->*keyword.text)(value.GetData());
        break;
      case Kind::kFlag:
        (this->*keyword.number)(flagValue(value) ? 1 : 0);
        break;
      case Kind::kCount:
        // Not numeric: the setter still gets 0.
        (this->*keyword.number)(value.IsNumber(false) ? value.GetInt(10) : 0);
        break;
      case Kind::kCheckedCount:
        if (value.IsNumber(false)) (this->*keyword.number)(value.GetInt(10));
        break;
    }
  }
}
