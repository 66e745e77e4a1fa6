// A readable text dump of the compiler state, for tests, reviews and the host tool.
#pragma once
#include <string>

struct DescCompilerState;

std::string DumpDescCompilerState(const DescCompilerState* state);
