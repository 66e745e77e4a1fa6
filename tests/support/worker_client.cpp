/*
 * Runs the worker program as a child process whose standard output comes back through a pipe.
 * StartWorker keeps the read end, ReadWorkerLine cuts the bytes into lines and leaves what follows
 * a line in pending for the next call. WaitWorker comes last, because it closes the pipe that
 * reading needs.
 */
#include "worker_client.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

WorkerProcess StartWorker(const std::string& verb, const std::string& root,
                          const std::vector<std::string>& args, unsigned watchdogSeconds) {
  WorkerProcess worker;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return worker;
  std::vector<std::string> all = {KOLT_WORKER_PATH, "--watchdog", std::to_string(watchdogSeconds), verb,
                                  root};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of all, so that vector must neither grow nor go away
  // before the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = -1;
  if (posix_spawn(&pid, KOLT_WORKER_PATH, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up its copy of the write end; while it stayed open, reading would never reach
  // the end of the output after the worker ended.
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return worker;
  }
  worker.pid = pid;
  worker.output = pipeFds[0];
  return worker;
}

std::string ReadWorkerLine(WorkerProcess& worker, int timeoutMs) {
  for (;;) {
    size_t end = worker.pending.find('\n');
    if (end != std::string::npos) {
      std::string line = worker.pending.substr(0, end);
      worker.pending.erase(0, end + 1);
      return line;
    }
    // Buffered lines are served before this point, so a line already received needs no wait. The
    // timeout holds for each poll, not for the whole call: bytes without a line end start it anew.
    pollfd p{worker.output, POLLIN, 0};
    if (worker.output < 0) return std::string();
    int ready = poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::string();
    char buffer[256];
    ssize_t n = read(worker.output, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    // Text left in pending without a line end is not returned as a line.
    if (n <= 0) {
      worker.ended = true;
      return std::string();
    }
    worker.pending.append(buffer, static_cast<size_t>(n));
  }
}

int WaitWorker(WorkerProcess& worker) {
  int status = 0;
  if (worker.pid > 0) {
    while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (worker.output >= 0) close(worker.output);
  worker.output = -1;
  worker.pid = -1;
  // A worker ended by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string RunWorker(const std::string& verb, const std::string& root,
                      const std::vector<std::string>& args) {
  WorkerProcess worker = StartWorker(verb, root, args);
  // No clock of its own: a loaded machine may take long to start it, and its watchdog ends it.
  std::string line = ReadWorkerLine(worker, -1);
  WaitWorker(worker);
  return line;
}
