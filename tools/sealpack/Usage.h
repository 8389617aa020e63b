// Usage: the help texts of sealpack and its subcommands.
#pragma once

#include <cstdio>

void printMainUsage(FILE* out);
void printJobUsage(FILE* out, const char* command);
