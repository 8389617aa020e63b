// JobChecks: what sealpack refuses before a job reaches the engine: values
// the engine would take as they come although they give a weaker or broken
// package, and values it would refuse without saying why.
#pragma once

#include <string>

struct JobOptions;

// Whether the command line names anything to secure (files, an input list
// or an option string that may name them).
bool namesSomethingToPack(const JobOptions& job);

// The input names (InputNames), the recipient IDs and the package's folder.
// False with the message in |error| for the first refused value.
bool checkJob(const JobOptions& job, std::string* error);

// A recipient ID in the form a package stores:
// 8-4-4-4-12 hexadecimal digits joined by "-".
bool isRecipientId(const std::string& id);
