// JobOptions: the command-line description of one packaging job, and how it
// is handed to a CSealEngine.
#pragma once

#include <string>
#include <vector>

class CSealEngine;

struct JobOptions {
  std::vector<std::string> inputs;  // positional files and -i/--input
  std::string inputList;
  std::string baseDir;
  std::string output;
  std::string password;             // --password (visible to other users)
  bool passwordGiven = false;
  std::string passwordFile;         // read the password from this file
  int passwordFd = -1;              // read the password from this descriptor
  bool askPassword = false;         // prompt for it on the terminal
  bool print = false;
  bool encryptOnly = false;
  bool exe = false;
  std::string readFor;
  std::string opensOn;
  std::string shredAfter;
  std::vector<std::string> recipients;
  int openCount = 0;
  std::string siteUrl;
  std::string bitmap;
  std::string bitmap2;
  std::string unsecuredList;
  std::string supplementalConfig;
  std::string formatVersion;
  std::string logLevel;
  std::string options;       // a raw option string for setOptions
  std::string fromUser;
  std::string toUsers;
  std::string subject;
  std::string body;
  bool quiet = false;
  bool verbose = false;
};

// Parses argv[first..argc) into |job|.  On a usage error returns false with
// the message in |error|.  |helpAsked| is set for -h/--help.
bool parseJobOptions(int argc, char** argv, int first, JobOptions* job, bool* helpAsked,
                     std::string* error);

// The opening password |job| names, read from where it says (the command
// line, a descriptor, a file or the terminal); |source| names that option,
// and is left empty when the job names no password.  False with the message
// in |error| when it cannot be read.
bool readJobPassword(const JobOptions& job, std::string* password, std::string* source,
                     std::string* error);

// Applies |job| and |password| (null: none) to |engine| through its
// setters (PackagerException leaves for bad dates and times and for a bad
// escape in the option string).
void applyJob(const JobOptions& job, const char* password, CSealEngine& engine);
