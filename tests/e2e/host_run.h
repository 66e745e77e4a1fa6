// One run of the host tool as an outside acceptance test makes it: its exit code, what it
// printed, its stderr, and the printed JSON (invalid when the output is not one document).
#pragma once
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "json_value.h"
#include "run_command.h"

struct HostResult {
  int exit = -1;
  std::string out, err;
  JsonValue json;
};

// Runs kolthost with the arguments, its stderr kept in errFile.
inline HostResult RunKolthost(const std::string& arguments, const std::string& errFile) {
  HostResult r;
  int status = -1;
  r.out = RunCommand(std::string(KOLTHOST_PATH) + " " + arguments + " 2>" + errFile, &status);
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::stringstream text;
  text << std::ifstream(errFile).rdbuf();
  r.err = text.str();
  r.json = JsonReader(r.out).Read();
  return r;
}

// Runs kolthost with its stderr in out, each line where it fell among the printed ones, for a
// test that reads the two together as a terminal shows them; err stays empty.
inline HostResult RunKolthostMerged(const std::string& arguments) {
  HostResult r;
  int status = -1;
  r.out = RunCommand(std::string(KOLTHOST_PATH) + " " + arguments + " 2>&1", &status);
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.json = JsonReader(r.out).Read();
  return r;
}
