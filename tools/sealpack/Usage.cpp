// Usage: the help texts of sealpack and its subcommands.
#include "Usage.h"

#include <cstring>

// main prints this on standard output when asked for help, and on standard error (with exit status
// 2) when no command is given.
void printMainUsage(FILE* out) {
  // The exit statuses listed here match ExitCode in JobRun.h (kOk 0, kBuildFailed 1, kUsage 2,
  // kRefused 3); change this text together with those values.
  std::fputs(
      "Usage: sealpack <command> [options] [FILE...]\n"
      "\n"
      "Secure files into one encrypted package for a recipient.\n"
      "\n"
      "Commands:\n"
      "  pack     build a package from files (see 'sealpack pack --help')\n"
      "  check    check a job without building it\n"
      "  show     print the settings of a job (the configuration dump)\n"
      "  inspect  check a package and show what it holds (see 'sealpack inspect --help')\n"
      "  batch    build the packages of a job file on several processes\n"
      "           (see 'sealpack batch --help')\n"
      "  help     show this text, or the help of a command\n"
      "\n"
      "Options:\n"
      "  -h, --help     show this text\n"
      "  --version      print the engine's version and product\n"
      "\n"
      "Exit status: 0 success, 1 the build failed (inspect: the package is damaged\n"
      "or unreadable), 2 usage error, 3 the job's settings were refused.\n",
      out);
}

// One help text serves pack, check and show; |command| goes into the usage line, for example
// "Usage: sealpack check [options] [FILE...]".
void printJobUsage(FILE* out, const char* command) {
  std::fprintf(out, "Usage: sealpack %s [options] [FILE...]\n\n", command);
  // Only the one-line description depends on the command; the option list below is the same for
  // all three.
  if (std::strcmp(command, "pack") == 0) {
    std::fputs("Build an encrypted package from FILE... (or --input-list).\n\n", out);
  } else if (std::strcmp(command, "check") == 0) {
    std::fputs("Check a job's settings as a build would, without writing anything.\n\n", out);
  } else {
    // Any command other than pack or check gets show's description; main passes only "pack",
    // "check" or "show" here.
    std::fputs("Print the settings of a job as the engine sees them.\n\n", out);
  }
  // The options listed here are those JobOptions holds and parseJobOptions reads, so an option
  // added there needs a line here. Some claims in this text are checked in runJob: a password
  // option that yields an empty password is refused with exit status 3, and a job that names no
  // files is a usage error for pack and check but not for show. The --options example shows the
  // keyword=value&... form that CSealEngine::optionStringNotes is given to warn about.
  std::fputs(
      "Files:\n"
      "  -i, --input FILE          a file to secure (repeatable; also positional)\n"
      "      --input-list FILE     a text file naming the files to secure, one per line\n"
      "      --base-dir DIR        folder that relative input names are taken from\n"
      "                            (needed for several files; names inside it, no '..')\n"
      "  -o, --output PACKAGE      the package to write: NAME.qlx, or NAME.exe for a\n"
      "                            self-running one (--exe turns NAME.qlx into NAME.exe)\n"
      "      --unsecured-list FILE files to add without securing them\n"
      "      --supplemental-config FILE  configuration naming supplemental files\n"
      "\n"
      "Permissions:\n"
      "      --password TEXT       opening password (visible to other users: prefer\n"
      "                            --password-fd, --password-file or --ask-password)\n"
      "      --password-fd N       read the password from descriptor N (first line)\n"
      "      --password-file FILE  read the password from FILE (first line)\n"
      "      --ask-password        prompt for the password on the terminal\n"
      "                            (an empty password is refused: for a package without\n"
      "                            one, give no password option)\n"
      "      --print               allow printing\n"
      "      --encrypt-only        encrypt without usage controls\n"
      "      --read-for H:MM[:SS]  how long the content may be viewed\n"
      "      --opens-on DATE       first day it opens: mm/dd/yyyy or +DAYS\n"
      "      --shred-after DATE    day after which it is shredded: mm/dd/yyyy or +DAYS\n"
      "                            (dates run from 1900 to 2037)\n"
      "      --recipient ID        recipient ID allowed to open it (repeatable), as\n"
      "                            6f9619ff-8b86-d011-b42d-00cf4fc964ff (no braces)\n"
      "      --open-count N        how many times it may be opened (0: no limit)\n"
      "      --exe                 write a self-running package\n"
      "\n"
      "Branding:\n"
      "      --site-url URL        site link shown by the receiver (at most 259 characters)\n"
      "      --bitmap FILE, --bitmap2 FILE  site bitmaps\n"
      "\n"
      "Message values (for packages sent by mail):\n"
      "      --from-user TEXT, --to-users TEXT, --subject TEXT, --body TEXT\n"
      "\n"
      "Other:\n"
      "      --options TEXT        a whole job as one option string, for example\n"
      "                            'inputfile=/docs/a.pdf&packagefile=/out/a.qlx&enableprint=1'\n"
      "                            (options given beside it take precedence; unknown\n"
      "                            keywords and values read as 0 are warned about)\n"
      "      --format-version V    package format version to write\n"
      "      --log-level LEVEL     engine log level: NONE, FATAL, CRITICAL, SERIOUS,\n"
      "                            CAUTION, WARNING, INFO, VERBOSE, ALL or 0..8\n"
      "  -q, --quiet               print nothing but errors and warnings\n"
      "  -v, --verbose             print the job's settings before building\n"
      "  -h, --help                show this text\n"
      "\n"
      "File types: every type can be secured except exe, bat, com, snp, dll, class,\n"
      "asp, dbf, db, mdb, mda, mde, mdw, aps, pab, pat, qlx, zip, rar, lha, gz, tar\n"
      "and lhz; --encrypt-only secures those too (FILE... and --input only), without\n"
      "usage controls.\n",
      out);
}
