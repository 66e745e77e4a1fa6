/*
 * Runs a command through popen and drains its output to the end before pclose waits for the exit
 * status.
 */
#include "run_command.h"

#include <cstdio>

std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  *status = -1;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  *status = pclose(pipe);
  return out;
}
