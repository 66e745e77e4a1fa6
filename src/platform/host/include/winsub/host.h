// Host operations on a machine root that are not part of Windows: making a machine,
// its settings, and placing files in its virtual drive. Used by kolthost and tests.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace winsub::host {
// Attach to dir, creating the standard tree and the default machine settings that are
// not yet set. Answers false when the root cannot be made.
bool InitMachine(const std::string& dir);
// Attach to an existing or new root without touching its settings.
bool Attach(const std::string& dir);
// Every machine setting with its value, sorted by name.
std::vector<std::pair<std::string, std::string>> ListSettings();
bool SetSetting(const std::string& name, const std::string& value);
// Copy a host file into the virtual drive under a Windows path, making its folders.
bool InstallFile(const std::string& hostSource, const std::u16string& windowsPath);

// The machine's clock (shared by every process of the root). The manual clock starts at
// the given tick count and wall time (Unix milliseconds) and moves only when advanced.
bool UseManualClock(unsigned long long tickMs, long long unixMs);
bool AdvanceClock(unsigned long long ms);
bool UseRealClock();
}  // namespace winsub::host
