// Usage: the help texts of sealpack and its subcommands.
#include "Usage.h"

#include <cstring>

void printMainUsage(FILE* out) {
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

void printJobUsage(FILE* out, const char* command) {
  std::fprintf(out, "Usage: sealpack %s [options] [FILE...]\n\n", command);
  if (std::strcmp(command, "pack") == 0) {
    std::fputs("Build an encrypted package from FILE... (or --input-list).\n\n", out);
  } else if (std::strcmp(command, "check") == 0) {
    std::fputs("Check a job's settings as a build would, without writing anything.\n\n", out);
  } else {
    std::fputs("Print the settings of a job as the engine sees them.\n\n", out);
  }
  std::fputs(
      "Files:\n"
      "  -i, --input FILE          a file to secure (repeatable; also positional)\n"
      "      --input-list FILE     a text file naming the files to secure, one per line\n"
      "      --base-dir DIR        folder that relative input names are taken from\n"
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
      "      --print               allow printing\n"
      "      --encrypt-only        encrypt without usage controls\n"
      "      --read-for H:MM[:SS]  how long the content may be viewed\n"
      "      --opens-on DATE       first day it opens: mm/dd/yyyy or +DAYS\n"
      "      --shred-after DATE    day after which it is shredded: mm/dd/yyyy or +DAYS\n"
      "      --recipient ID        recipient ID allowed to open it (repeatable)\n"
      "      --open-count N        how many times it may be opened (0: no limit)\n"
      "      --exe                 write a self-running package\n"
      "\n"
      "Branding:\n"
      "      --site-url URL        site link shown by the receiver\n"
      "      --bitmap FILE, --bitmap2 FILE  site bitmaps\n"
      "\n"
      "Message values (for packages sent by mail):\n"
      "      --from-user TEXT, --to-users TEXT, --subject TEXT, --body TEXT\n"
      "\n"
      "Other:\n"
      "      --options TEXT        a whole job as one option string, for example\n"
      "                            'inputfile=/docs/a.pdf&packagefile=/out/a.qlx&enableprint=1'\n"
      "                            (options given beside it take precedence)\n"
      "      --format-version V    package format version to write\n"
      "      --log-level LEVEL     engine log level (NONE..VERBOSE or 0..7)\n"
      "  -q, --quiet               print nothing but errors\n"
      "  -v, --verbose             print the job's settings before building\n"
      "  -h, --help                show this text\n",
      out);
}
