// kolthost relay-serve and the command line of a kolthost started inside a machine.
#pragma once
#include <string>
#include <vector>

int RelayServeCommand(const std::vector<std::string>& args);
// The words of the command line a starting process gave (winsub's CreateProcessW), without the
// program; empty when none was given.
std::vector<std::string> StartedCommandWords();
