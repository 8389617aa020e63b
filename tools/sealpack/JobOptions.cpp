// JobOptions: command-line job options and their engine setters.
#include "JobOptions.h"

#include <getopt.h>

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "CSealEngine.h"
#include "URLStringException.h"
#include "PasswordSource.h"
#include "tools/packreader/TextEscape.h"

namespace {
// Long-only options start at 1000 so they cannot equal the short option letters or the ':' and '?'
// that getopt_long returns.
enum OptionId {
  kInputList = 1000, kBaseDir, kPassword, kPasswordFile, kPasswordFd, kAskPassword, kPrint,
  kEncryptOnly, kExe, kReadFor, kOpensOn, kShredAfter, kRecipient, kOpenCount, kSiteUrl,
  kBitmap, kBitmap2, kUnsecured, kSupplemental, kFormatVersion, kLogLevel, kQuiet, kVerbose,
  kOptionString, kFromUser, kToUsers, kSubject, kBody
};

// Ends with the all-null entry getopt_long needs. 'i', 'o', 'q', 'v' and 'h' double as the short
// options.
const option kOptions[] = {
    {"input", required_argument, nullptr, 'i'},
    {"output", required_argument, nullptr, 'o'},
    {"input-list", required_argument, nullptr, kInputList},
    {"base-dir", required_argument, nullptr, kBaseDir},
    {"password", required_argument, nullptr, kPassword},
    {"password-file", required_argument, nullptr, kPasswordFile},
    {"password-fd", required_argument, nullptr, kPasswordFd},
    {"ask-password", no_argument, nullptr, kAskPassword},
    {"print", no_argument, nullptr, kPrint},
    {"encrypt-only", no_argument, nullptr, kEncryptOnly},
    {"exe", no_argument, nullptr, kExe},
    {"read-for", required_argument, nullptr, kReadFor},
    {"opens-on", required_argument, nullptr, kOpensOn},
    {"shred-after", required_argument, nullptr, kShredAfter},
    {"recipient", required_argument, nullptr, kRecipient},
    {"open-count", required_argument, nullptr, kOpenCount},
    {"site-url", required_argument, nullptr, kSiteUrl},
    {"bitmap", required_argument, nullptr, kBitmap},
    {"bitmap2", required_argument, nullptr, kBitmap2},
    {"unsecured-list", required_argument, nullptr, kUnsecured},
    {"supplemental-config", required_argument, nullptr, kSupplemental},
    {"format-version", required_argument, nullptr, kFormatVersion},
    {"log-level", required_argument, nullptr, kLogLevel},
    {"options", required_argument, nullptr, kOptionString},
    {"from-user", required_argument, nullptr, kFromUser},
    {"to-users", required_argument, nullptr, kToUsers},
    {"subject", required_argument, nullptr, kSubject},
    {"body", required_argument, nullptr, kBody},
    {"quiet", no_argument, nullptr, 'q'},
    {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// Accepts 0 to 2147483647. "" (end == text), "12a" and "-1" are refused.
bool parseCount(const char* text, int* value) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n < 0 || n > 0x7fffffff) return false;
  *value = static_cast<int>(n);
  return true;
}

// The engine log's levels by name (either case) or number.
bool isLogLevel(const std::string& text) {
  static const char* const kLevels[] = {"NONE",    "FATAL", "CRITICAL", "SERIOUS", "CAUTION",
                                        "WARNING", "INFO",  "VERBOSE",  "ALL"};
  // Spaces at both ends are trimmed, so " info " matches INFO. A number matches its index in
  // kLevels, 0 to 8, written as std::to_string writes it: "6" is INFO but "06" is refused.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const std::string level = text.substr(first, text.find_last_not_of(' ') - first + 1);
  for (size_t i = 0; i < sizeof kLevels / sizeof kLevels[0]; ++i) {
    if (strcasecmp(level.c_str(), kLevels[i]) == 0 || level == std::to_string(i)) return true;
  }
  return false;
}

// Appended to the engine's refusal for the two date options.
const char kDateHint[] = " (a date is mm/dd/yyyy from 1900 to 2037, or +DAYS within those years)";

// Runs |set|; a refusal of the engine leaves naming the option and value.
template <typename Setter>
void withOption(const char* option, const std::string& value, const char* hint, Setter set) {
  // The engine's message is rethrown, prefixed with the option and the quoted value and followed
  // by |hint|, so the user sees which setting was refused.
  try {
    set();
  } catch (const PackagerException& e) {
    throw PackagerException("%s %s: %s%s", option, textesc::quoted(value).c_str(), e.getMessage(),
                            hint);
  }
}

// Joins with ';' and puts none after the last item: {"a","b"} gives "a;b", and an empty list gives
// "".
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += ';';
    text += item;
  }
  return text;
}

// Whether a package name ends in ".exe" (in any case).
bool namesSelfRunningPackage(const std::string& name) {
  // "A.EXE" counts, and so does ".exe" alone.
  return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0;
}
}  // namespace

// Fills |job| from argv[first..argc); fields whose options are absent keep their values. Returns
// true with |helpAsked| set at the first -h, leaving later words unread.
bool parseJobOptions(int argc, char** argv, int first, JobOptions* job, bool* helpAsked,
                     std::string* error) {
  *helpAsked = false;
  // getopt keeps state between calls (a batch worker parses many jobs):
  // optind 0 starts it afresh, at the second element of what it is given.
  std::vector<char*> args{argv[0]};
  // argv[0] is put in front so getopt_long, which starts at index 1, sees argv[first] first. The
  // trailing null ends the array as argv must.
  for (int i = first; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  optind = 0;
  // opterr 0 keeps getopt_long from printing its own messages. The leading ':' in the short option
  // string makes a missing value return ':' instead of '?'.
  opterr = 0;
  int id;
  while ((id = getopt_long(argc, argv, ":i:o:qvh", kOptions, nullptr)) != -1) {
    switch (id) {
      case 'i': job->inputs.push_back(optarg); break;
      case 'o': job->output = optarg; break;
      case kInputList: job->inputList = optarg; break;
      case kBaseDir: job->baseDir = optarg; break;
      case kPassword:
        // passwordGiven keeps an empty --password "" distinct from no password at all.
        job->password = optarg;
        job->passwordGiven = true;
        break;
      case kPasswordFile: job->passwordFile = optarg; break;
      case kPasswordFd:
        if (!parseCount(optarg, &job->passwordFd)) {
          *error = "--password-fd needs a descriptor number from 0 to 2147483647, not " +
                   textesc::quoted(optarg);
          return false;
        }
        break;
      case kAskPassword: job->askPassword = true; break;
      case kPrint: job->print = true; break;
      case kEncryptOnly: job->encryptOnly = true; break;
      case kExe: job->exe = true; break;
      case kReadFor: job->readFor = optarg; break;
      case kOpensOn: job->opensOn = optarg; break;
      case kShredAfter: job->shredAfter = optarg; break;
      // Repeated --recipient values are all kept and later joined with ';'.
      case kRecipient: job->recipients.push_back(optarg); break;
      case kOpenCount:
        if (!parseCount(optarg, &job->openCount)) {
          *error = "--open-count needs a number from 0 to 2147483647, not " + textesc::quoted(optarg);
          return false;
        }
        break;
      case kSiteUrl: job->siteUrl = optarg; break;
      case kBitmap: job->bitmap = optarg; break;
      case kBitmap2: job->bitmap2 = optarg; break;
      case kUnsecured: job->unsecuredList = optarg; break;
      case kSupplemental: job->supplementalConfig = optarg; break;
      case kFormatVersion: job->formatVersion = optarg; break;
      case kLogLevel:
        if (!isLogLevel(optarg)) {
          *error = "unknown --log-level " + textesc::quoted(optarg) +
                   ": give NONE, FATAL, CRITICAL, SERIOUS, CAUTION, WARNING, INFO, VERBOSE, ALL "
                   "or a number from 0 to 8";
          return false;
        }
        // Stored as written, spaces included; the value is only checked here.
        job->logLevel = optarg;
        break;
      case kOptionString: job->options = optarg; break;
      case kFromUser: job->fromUser = optarg; break;
      case kToUsers: job->toUsers = optarg; break;
      case kSubject: job->subject = optarg; break;
      case kBody: job->body = optarg; break;
      case 'q': job->quiet = true; break;
      case 'v': job->verbose = true; break;
      case 'h': *helpAsked = true; return true;
      case ':':
        *error = "option " + textesc::quoted(argv[optind - 1]) + " needs a value";
        return false;
      default:
        *error = "unknown option " + textesc::quoted(argv[optind - 1]);
        return false;
    }
  }
  // GNU getopt_long moves operands to the end by default, so the words left from optind on are
  // inputs wherever they stood.
  for (int i = optind; i < argc; ++i) job->inputs.push_back(argv[i]);
  return true;
}

// The first password way given wins, in the order --password, --password-fd, --password-file,
// --ask-password; |source| names it for messages. With none given, |password| is untouched,
// |source| is empty and the result is true.
bool readJobPassword(const JobOptions& job, std::string* password, std::string* source,
                     std::string* error) {
  source->clear();
  if (job.passwordGiven) {
    *password = job.password;
    *source = "--password";
    return true;
  }
  if (job.passwordFd >= 0) {
    *source = "--password-fd " + std::to_string(job.passwordFd);
    return readPasswordFromFd(job.passwordFd, password, error);
  }
  if (!job.passwordFile.empty()) {
    *source = "--password-file " + textesc::excerpt(job.passwordFile);
    return readPasswordFromFile(job.passwordFile, password, error);
  }
  if (job.askPassword) {
    *source = "--ask-password";
    return promptPassword("Password for the package: ", password, error);
  }
  return true;
}

// Hands every set field to the engine; an empty string or a zero open count means the option was
// not given. Engine refusals escape as PackagerException.
void applyJob(const JobOptions& job, const char* password, CSealEngine& engine) {
  // The log level is set before any other setter.
  if (!job.logLevel.empty()) engine.setLogLevel(job.logLevel.c_str());
  // The option string first: the ordinary options given beside it win.
  if (!job.options.empty()) {
    try {
      engine.setOptions(job.options.c_str());
    } catch (const URLStringException& e) {
      // Converted so that callers catch one exception type for every refused value.
      throw PackagerException("%s", e.getMessage());
    }
  }
  if (!job.fromUser.empty()) engine.setFromUser(job.fromUser.c_str());
  if (!job.toUsers.empty()) engine.setToUsers(job.toUsers.c_str());
  if (!job.subject.empty()) engine.setSubject(job.subject.c_str());
  if (!job.body.empty()) engine.setBody(job.body.c_str());
  // All inputs go in one call, as a ';'-joined list.
  if (!job.inputs.empty()) engine.setInputFile(joined(job.inputs).c_str());
  if (!job.inputList.empty()) engine.setInputFileList(job.inputList.c_str());
  if (!job.baseDir.empty()) engine.setInputFileBaseDir(job.baseDir.c_str());
  if (!job.output.empty()) engine.setPackageFile(job.output.c_str());
  if (!job.unsecuredList.empty()) engine.setNonSecuredFileConf(job.unsecuredList.c_str());
  if (!job.supplementalConfig.empty()) engine.setCpdConfigFile(job.supplementalConfig.c_str());
  if (!job.formatVersion.empty()) engine.setVersion(job.formatVersion.c_str());
  if (!job.siteUrl.empty()) engine.setSiteURL(job.siteUrl.c_str());
  if (!job.bitmap.empty()) engine.setBitmap(job.bitmap.c_str());
  if (!job.bitmap2.empty()) engine.setBitmap2(job.bitmap2.c_str());
  if (!job.recipients.empty()) engine.setRecipientId(joined(job.recipients).c_str());
  if (!job.readFor.empty()) {
    withOption("--read-for", job.readFor, "", [&] { engine.setReadTime(job.readFor.c_str()); });
  }
  if (!job.opensOn.empty()) {
    withOption("--opens-on", job.opensOn, kDateHint, [&] { engine.setVestDate(job.opensOn.c_str()); });
  }
  if (!job.shredAfter.empty()) {
    withOption("--shred-after", job.shredAfter, kDateHint,
               [&] { engine.setShredAfterDate(job.shredAfter.c_str()); });
  }
  // 0 is the default and is not passed on.
  if (job.openCount > 0) engine.setOpenCount(job.openCount);
  if (job.print) engine.setEnablePrint(1);
  if (job.encryptOnly) engine.SetEncryptOnly(1);
  // A package named ".exe" is a self-running one: without --exe the engine
  // would write it under its ".qlx" name instead, over whatever file has
  // that name.
  if (job.exe || namesSelfRunningPackage(job.output)) engine.setCreateExe(1);

  // A null password leaves the engine's password unset; an empty string is still passed.
  if (password != nullptr) engine.setPassword(password);
}
