// Shared pieces of the host tool's subcommands.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Command {
  const char* name;     // first word, or "word1 word2"
  const char* summary;  // one line for --help
  int (*run)(const std::vector<std::string>& args);
};

// Print "kolthost: message" on stderr and answer 2.
int Fail(const std::string& message);
// True when args hold flag (e.g. "--json").
bool HasFlag(const std::vector<std::string>& args, const char* flag);
// The value after the last "name" in args; empty when there is none.
std::string Option(const std::vector<std::string>& args, const char* name);
// Attaches to the machine at root when one was made there.
bool AttachExisting(const std::string& root);
// Why AttachExisting failed: "no machine at ROOT", or what kept an existing machine closed.
std::string NoMachine(const std::string& root);
// The system's text of a last-error code with its number ("Access is denied, error 5").
std::string LastErrorText(uint32_t error);
// As LastErrorText, for a failed write of the per-user INI: a section too large to be read back
// whole is said in words.
std::string IniStoreErrorText(uint32_t error);
// JSON string literal of text.
std::string JsonString(const std::string& text);
// The bytes as lower-case hexadecimal, two digits each.
std::string HexBytes(const std::string& bytes);
// The name of a registry value type ("REG_SZ" ...), "REG_NONE" for any other.
const char* RegistryTypeName(uint32_t type);
// Reads a whole file (a job stream) as bytes; false when it cannot be opened or read.
bool ReadJobFile(const std::string& path, std::vector<uint8_t>* bytes);

// Installs the driver with model as its data file (the deliverables of this build tree) and
// the printer, making the machine if needed; false with a message.
bool InstallModel(const std::string& root, const std::string& printer, const std::string& model,
                  std::string* error);

int MachineInit(const std::vector<std::string>& args);
int MachineShow(const std::vector<std::string>& args);
int MachineSet(const std::vector<std::string>& args);
int MachineDumpCommand(const std::vector<std::string>& args);
int Install(const std::vector<std::string>& args);
int Printers(const std::vector<std::string>& args);
int PrinterData(const std::vector<std::string>& args);
int DescCompile(const std::vector<std::string>& args);
int DescDump(const std::vector<std::string>& args);
int ContextCommand(const std::vector<std::string>& args);
int SettingsCommand(const std::vector<std::string>& args);
int RulesCommand(const std::vector<std::string>& args);
int FontsCommand(const std::vector<std::string>& args);
int DevmodeDefaultCommand(const std::vector<std::string>& args);
int DevmodeDumpCommand(const std::vector<std::string>& args);
int DevmodeValidateCommand(const std::vector<std::string>& args);
int DevmodeMergeCommand(const std::vector<std::string>& args);
int DevmodeConvertCommand(const std::vector<std::string>& args);
int PrinterDataSet(const std::vector<std::string>& args);
int CommandsCommand(const std::vector<std::string>& args);
int CapsCommand(const std::vector<std::string>& args);
int FakeInstallCommand(const std::vector<std::string>& args);
int PluginsCommand(const std::vector<std::string>& args);
int CredentialsCommand(const std::vector<std::string>& args);
int DevcapsCommand(const std::vector<std::string>& args);
int StoredCommand(const std::vector<std::string>& args);
int ExportCommand(const std::vector<std::string>& args);
int ImportCommand(const std::vector<std::string>& args);
int PresetsCommand(const std::vector<std::string>& args);
int PresetsAddCommand(const std::vector<std::string>& args);
int PresetsApplyCommand(const std::vector<std::string>& args);
int PresetsInstallCommand(const std::vector<std::string>& args);
int PresetsRebuildCommand(const std::vector<std::string>& args);
int ChaptersCommand(const std::vector<std::string>& args);
int LocksCommand(const std::vector<std::string>& args);
int BidiCommand(const std::vector<std::string>& args);
int PrintCommand(const std::vector<std::string>& args);
int JobDumpCommand(const std::vector<std::string>& args);
int JobRenderCommand(const std::vector<std::string>& args);
int ApiCheckCommand(const std::vector<std::string>& args);
int ApiDriverDevmodeCommand(const std::vector<std::string>& args);
int ApiIniNameCommand(const std::vector<std::string>& args);
int ApiCapsCommand(const std::vector<std::string>& args);
int ApiGetCommand(const std::vector<std::string>& args);
int ApiSetCommand(const std::vector<std::string>& args);
int ApiSessionCommand(const std::vector<std::string>& args);
int ApiDevmodeCommand(const std::vector<std::string>& args);
int SpoolerDocpropsCommand(const std::vector<std::string>& args);
int SpoolerCapsCommand(const std::vector<std::string>& args);
int SpoolerConvertCommand(const std::vector<std::string>& args);
int SpoolerEventCommand(const std::vector<std::string>& args);
int SpoolerQueryPrintCommand(const std::vector<std::string>& args);
int UiCommand(const std::vector<std::string>& args);
int UiRenderCommand(const std::vector<std::string>& args);
int UiCheckCommand(const std::vector<std::string>& args);
