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
}  // namespace winsub::host
