// PasswordSource: reading an opening password without putting it on the
// command line (where other users could see it): from a descriptor, from a
// file or from a prompt with echo off.  The first line is the password; its
// line end is dropped.
#pragma once

#include <string>

bool readPasswordFromFd(int fd, std::string* password, std::string* error);
bool readPasswordFromFile(const std::string& path, std::string* password, std::string* error);
bool promptPassword(const char* prompt, std::string* password, std::string* error);
