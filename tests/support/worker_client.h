// Starting the worker program (tests/support/worker) as a second process of a test's machine.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct WorkerProcess {
  pid_t pid = -1;
  int output = -1;  // read end of the worker's standard output
  std::string pending;
  bool ended = false;  // its output reached its end: no more lines will come
};

// Seconds after which a worker ends itself unless its test says otherwise.
constexpr unsigned kWorkerWatchdogSeconds = 60;

// Starts `worker --watchdog SECONDS VERB ROOT ARGS...`; pid -1 when it cannot be started. A
// watchdog of 0 lets the worker run until its verb ends.
WorkerProcess StartWorker(const std::string& verb, const std::string& root,
                          const std::vector<std::string>& args,
                          unsigned watchdogSeconds = kWorkerWatchdogSeconds);
// The next line the worker prints, without its line end; empty at its end (then `ended`) or
// after timeoutMs (-1: no limit). By default it waits as long as a worker's watchdog lets it
// live: a sanitized worker on a busy machine can take more than 20 s to start.
std::string ReadWorkerLine(WorkerProcess& worker, int timeoutMs = kWorkerWatchdogSeconds * 1000);
// Waits for the worker to end: its exit code, or 128 + the signal that ended it.
int WaitWorker(WorkerProcess& worker);
// Runs a worker to its end and answers its first line (waiting as long as its watchdog allows).
std::string RunWorker(const std::string& verb, const std::string& root, const std::vector<std::string>& args);
