// BatchWorker: a worker process of `sealpack batch`.  The engine keeps
// process-wide state, so a process builds one package at a time; a worker
// runs the jobs the batch sends it one after another, each exactly as
// `sealpack pack` would run its command line, and answers each with its
// result.
#pragma once

#include <sys/types.h>

#include <string>

#include "BatchMessage.h"

// The result of the job line |job| (its pack arguments or option string),
// run in this process.
BatchResult runBatchJob(const BatchJob& job);

// Serves jobs on |fd| until the batch closes it, then ends the process.
// Started in a fresh fork: it ignores SIGINT (the batch stops its workers
// itself, with SIGTERM, whose default action leaves no staged package) and
// ends when the batch's process does.
[[noreturn]] void runBatchWorker(int fd, pid_t batch);
