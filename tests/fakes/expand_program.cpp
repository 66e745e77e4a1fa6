// Stands for a program of a driver's "Expand File" section. It appends what it was started
// with to the machine setting "fake.expand.log", one line per run:
//   NAME <tab> command line <tab> identity <tab> window state (-1 without STARTF_USESHOWWINDOW)
// and exits with "fake.expand.exit.NAME", else "fake.expand.exit", else 0. NAME is the file
// name it was installed under.
#include <string>

#include "winsub/machine.h"
#include "winsub/process.h"
#include "winsub/wtext.h"

int main(int, char** argv) {
  std::string name = argv[0];
  name = name.substr(name.find_last_of('/') + 1);
  STARTUPINFOW start{};
  GetStartupInfoW(&start);
  int show = (start.dwFlags & STARTF_USESHOWWINDOW) ? start.wShowWindow : -1;
  std::string line = name + "\t" + winsub::Utf16ToUtf8(GetCommandLineW()) + "\t" +
                     winsub::machine::GetSetting("user.name", "") + "\t" + std::to_string(show) + "\n";
  winsub::machine::SetSetting("fake.expand.log", winsub::machine::GetSetting("fake.expand.log", "") + line);
  long long code = winsub::machine::GetSettingInt("fake.expand.exit", 0);
  return static_cast<int>(winsub::machine::GetSettingInt("fake.expand.exit." + name, code));
}
