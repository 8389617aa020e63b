// Fuzz target: the option string of CSealEngine::setOptions ("key=value&..."
// with %-escapes) and the setters it reaches, the date and time setters
// among them (which also get the whole text as their value).  The settings that result then go through the text rules that
// validation applies (password, recipient IDs, version, access-ID record,
// and the message values, which the harness takes from the "fromuser" and
// "tousers" items) and the configuration dump.  Nothing touches a file but
// the engine log, inside the scratch folder.
//
// A bad escape must throw URLStringException and change nothing; a bad
// value must throw PackagerException.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/foundation/SStringTokenizer.h"
#include "engine/package/EngineSettings.h"
#include "engine/package/AccessIdRule.h"
#include "engine/package/CSealEngine.h"
#include "engine/package/MessageValues.h"
#include "engine/package/PackagerSettings.h"
#include "engine/package/URLString.h"
#include "engine/package/ValueRules.h"
#include "platform/fuzz/FuzzScratch.h"

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "option_string: %s\n", what);
  std::abort();
}

// The parser on its own, over the whole input (NUL bytes included).
void parseAlone(const uint8_t* data, size_t size) {
  const int length = static_cast<int>(size);
  try {
    const URLString parsed(SString(reinterpret_cast<const char*>(data), length, length));
    for (int i = 0; i < parsed.count(); ++i) {
      (void)parsed.getValue(parsed.keyAt(i).GetData(), i % 2 == 0);
      (void)parsed.valueAt(i).GetLength();
    }
    (void)parsed.getBase().GetLength();
  } catch (const URLStringException&) {
  }
}

// The text rules of validation over a copy of the settings.
void applyRules(const PackagerSettings& settings) {
  PackagerSettings s(settings);
  SString reason;
  (void)isValidPassword(s.password);
  SStringTokenizer ids(s.recipientId, ';');
  SString id;
  while (ids.nextToken(id)) (void)isValidRecipientId(id);
  (void)isValidVersion(s.version);
  (void)checkFromUser(s.fromUser, reason);
  (void)checkToUsers(s.toUsers, reason);
  (void)checkAccessIdData(s.accessIdData.get(), reason);
  replaceInputFilePath(s.packageFile, s.inputFile);
  replaceInputFileName(s.packageFile, s.inputFile);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::mapDriveCToScratch();
  // Keeps the engine log open for the whole run instead of once per input.
  static CSealEngine* const keeper = new CSealEngine();
  keeper->setLogLevel(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return -1;
  parseAlone(data, size);

  // Hosts hand the option string over as a C string.
  const std::string options(reinterpret_cast<const char*>(data), size);
  CSealEngine engine;
  engine.setLogLevel(0);
  const std::string before = engine.configurationDump();
  try {
    engine.setOptions(options.c_str());
  } catch (const URLStringException&) {
    require(engine.configurationDump() == before, "a bad escape changed the settings");
    return 0;
  } catch (const PackagerException&) {
  }
  try {
    const URLString parsed{SString(options.c_str())};
    engine.setFromUser(parsed.getValue("fromuser", false).GetData());
    engine.setToUsers(parsed.getValue("tousers", false).GetData());
  } catch (const URLStringException&) {
    std::abort();  // setOptions took the same text
  }
  applyRules(engineSettings(engine));
  (void)engine.configurationDump();

  // The date and time setters also take the whole text as their value.
  using Setter = void (CSealEngine::*)(const char*);
  for (const Setter setter : {&CSealEngine::setVestDate, &CSealEngine::setShredAfterDate,
                              &CSealEngine::setReadTime}) {
    try {
      (engine.*setter)(options.c_str());
    } catch (const PackagerException&) {
    }
  }
  (void)engine.configurationDump();
  return 0;
}
