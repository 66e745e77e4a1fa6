/*
 * Makes a machine directory, lists the settings of one and stores new settings in it. Listing and
 * storing first attach to an existing directory, because the host calls that follow take no
 * directory and work on the attached machine. For storing, words of the command line and lines of
 * files run through one list of assignments, which is split into names and values before the
 * machine is attached.
 */
#include <cstdio>
#include <fstream>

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
  if (!AttachExisting(dir)) return Fail("machine show: " + NoMachine(dir));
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

namespace {
// One NAME=VALUE assignment: false when it has no name.
bool SplitAssignment(const std::string& word, std::string* name, std::string* value) {
  // The first "=" divides the word, so "A=b=c" gives the name "A" and the value "b=c". "A=" is
  // accepted with an empty value, and "=b" is refused.
  size_t equals = word.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  *name = word.substr(0, equals);
  *value = word.substr(equals + 1);
  return true;
}
}  // namespace

int MachineSet(const std::vector<std::string>& args) {
  std::string dir;
  std::vector<std::string> assignments;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--file") {
      if (i + 1 >= args.size()) return Fail("machine set: --file expects FILE");
      std::ifstream in(args[++i]);
      if (!in) return Fail("machine set: cannot read " + args[i]);
      std::string line;
      while (std::getline(in, line)) {
        // std::getline removes only the line feed; without this, a file with CR LF line ends would
        // leave a carriage return at the end of each value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A comment needs its "#" in the first column. Leading blanks are not trimmed from other
        // lines and become part of the name.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        assignments.push_back(line);
      }
    } else if (word.rfind("--", 0) == 0) {
      return Fail("machine set: unknown option '" + word + "' (try --help)");
    } else if (dir.empty()) {
      // The first plain word is the directory even when --file comes before it; later plain words
      // are assignments.
      dir = word;
    } else {
      assignments.push_back(word);
    }
  }
  if (dir.empty()) return Fail("machine set: expected DIR NAME=VALUE ...");
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& assignment : assignments) {
    std::string name, value;
    if (!SplitAssignment(assignment, &name, &value))
      return Fail("machine set: expected NAME=VALUE, not '" + assignment + "'");
    pairs.emplace_back(name, value);
  }
  // Reached when a file held nothing but blank lines and comments, or when only DIR was given.
  if (pairs.empty()) return Fail("machine set: expected NAME=VALUE ...");
  if (!AttachExisting(dir)) return Fail("machine set: " + NoMachine(dir));
  // Every assignment is checked before the first is stored, so bad input changes nothing.
  for (const auto& [name, value] : pairs)
    if (!winsub::host::SetSetting(name, value)) {
      // Pairs are stored in the order given, and those stored before the failing one are not
      // rolled back.
      std::fprintf(stderr, "kolthost: machine set: cannot store %s\n", name.c_str());
      return 1;
    }
  std::printf("set %zu settings\n", pairs.size());
  return 0;
}
