// Runs a shell command as a second process of the test and collects its standard output.
#pragma once
#include <string>

// The command's whole output; *status gets pclose's status (-1 when it could not start).
std::string RunCommand(const std::string& command, int* status);
