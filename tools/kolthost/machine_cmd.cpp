#include <cstdio>

#include "cli.h"
#include "winsub/host.h"

int MachineInit(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].rfind("--", 0) == 0) return Fail("machine init: expected DIR");
  if (!winsub::host::InitMachine(args[0])) return Fail("machine init: cannot make a machine at " + args[0]);
  std::printf("machine ready at %s\n", args[0].c_str());
  return 0;
}

int MachineShow(const std::vector<std::string>& args) {
  std::string dir;
  for (const std::string& a : args)
    if (a.rfind("--", 0) != 0) dir = a;
  if (dir.empty()) return Fail("machine show: expected DIR");
  if (!AttachExisting(dir)) return Fail("machine show: no machine at " + dir);
  auto settings = winsub::host::ListSettings();
  if (HasFlag(args, "--json")) {
    std::printf("{");
    for (size_t i = 0; i < settings.size(); ++i)
      std::printf("%s%s: %s", i ? ", " : "", JsonString(settings[i].first).c_str(),
                  JsonString(settings[i].second).c_str());
    std::printf("}\n");
    return 0;
  }
  for (const auto& [name, value] : settings) std::printf("%-16s %s\n", name.c_str(), value.c_str());
  return 0;
}
