// BatchCommand: `sealpack batch`, which builds the packages of a job file
// (one pack job a line: pack arguments or an option string, JobLine) on
// several worker processes (BatchWorker) that share one packaging service.
//
// Jobs are handed out as workers become free and their results printed as
// they end, one line each (or one JSON object each); a job that fails never
// stops the others.  The job file is read as it goes, so a batch of any
// length takes the same memory.  SIGINT, SIGTERM and SIGHUP stop it: no
// further job starts, the workers are ended and reaped (a package being
// built is staged without a name, so nothing partial is left), and the
// batch exits with 128 + the signal's number.
#pragma once

#include <cstdio>

// Exit status: 0 every job succeeded, 1 a job failed (or the job file could
// not be read to its end), 2 usage error.
int runBatch(int argc, char** argv, int first);
void printBatchUsage(FILE* out);
