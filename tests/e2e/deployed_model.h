// The install arguments of a printer of the fuller model whose driver files carry the sample
// deployment's default settings file and quality file.
#pragma once

#include <string>

#include "machine_fixture.h"

inline std::string DeployedModelArguments() {
  std::string arguments =
      " --model " + SourcePath("samples/KOLTFULL.RPD") + " --ini " + SourcePath("samples/QV48L855.ini");
  for (const char* file : {"deploy/KOLTDEF.rsb", "deploy/KOLTQ01.rsd"})
    arguments += " --ini " + SourcePath(std::string("samples/") + file);
  return arguments;
}
