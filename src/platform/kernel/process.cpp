// Processes started from the machine's C: drive. The program runs as a host process with the
// same machine root; what a Windows child would ask of its own start (command line, window
// state) travels in its environment. Each start is a row of the machine's process log.
#include "winsub/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kernel/handle_table.h"
#include "kernel/machine_db.h"
#include "kernel/pipes_internal.h"
#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/pipes.h"
#include "winsub/process_log.h"
#include "winsub/wtext.h"

extern char** environ;

namespace {
constexpr const char* kRootVariable = "WINSUB_ROOT";
constexpr const char* kCommandLineVariable = "WINSUB_COMMAND_LINE";
constexpr const char* kShowWindowVariable = "WINSUB_SHOW_WINDOW";
constexpr DWORD kKilledExitCode = 0xC000013A;  // what Windows reports for a process ended from outside

// One started process, shared by its process and thread handles.
struct ProcessObject {
  pid_t pid = 0;
  // The key of the log row; 0 means that no row was written, and later updates are then skipped.
  long long sequence = 0;
  // Guards ended, exitCode and handles, which calls through either handle may change.
  std::mutex lock;
  // Once true, the child has been reaped and its pid may be given to another process, so waitpid
  // must not be called for it again.
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
  // Counts the process and thread handles still open. The one that brings it to 0 deletes the
  // object.
  int handles = 2;
};

// The settings generation for which the log table was last ensured; read and written under DbLock.
unsigned long long gSchemaGeneration = 0;

// The caller must hold DbLock. The table is ensured again whenever the generation changes, and IF
// NOT EXISTS keeps the rows of a table already there.
sqlite3* LogDb() {
  sqlite3* db = winsub::internal::MachineDb();
  if (db == nullptr) return nullptr;
  unsigned long long generation = winsub::internal::SettingsGeneration();
  if (gSchemaGeneration != generation) {
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS process_log(sequence INTEGER PRIMARY KEY AUTOINCREMENT,"
                 " application TEXT NOT NULL, command_line TEXT NOT NULL, directory TEXT NOT NULL,"
                 " identity TEXT NOT NULL, show_window INTEGER NOT NULL, exit_code INTEGER NOT NULL,"
                 " waited INTEGER NOT NULL, handles_open INTEGER NOT NULL);",
                 nullptr, nullptr, nullptr);
    gSchemaGeneration = generation;
  }
  return db;
}

// Adds the row of a new start and returns its sequence, or 0 when it could not be stored. The row
// begins with exit code -1, not waited for and two handles open; UpdateLogRow changes these as the
// process goes on.
long long AppendLogRow(const std::u16string& application, const std::u16string& commandLine,
                       const std::u16string& directory, int showWindow) {
  std::lock_guard<std::recursive_mutex> guard(winsub::internal::DbLock());
  if (LogDb() == nullptr) return 0;
  winsub::internal::StatementScope insert(
      "INSERT INTO process_log(application, command_line, directory, identity, show_window, exit_code, "
      "waited,"
      " handles_open) VALUES(?1, ?2, ?3, ?4, ?5, -1, 0, 2);");
  if (insert.st == nullptr) return 0;
  std::string values[4] = {winsub::Utf16ToUtf8(application), winsub::Utf16ToUtf8(commandLine),
                           winsub::Utf16ToUtf8(directory), winsub::machine::GetSetting("user.name", "")};
  // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it take its own copy of
  // each string.
  for (int i = 0; i < 4; ++i) sqlite3_bind_text(insert.st, i + 1, values[i].c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(insert.st, 5, showWindow);
  // An INTEGER PRIMARY KEY is the rowid itself, so the last inserted rowid is the new sequence. It
  // is read while DbLock is still held, before another start can insert its row.
  long long sequence = sqlite3_step(insert.st) == SQLITE_DONE ? sqlite3_last_insert_rowid(LogDb()) : 0;
  winsub::internal::NoteStoreWrite();
  return sequence;
}

// Runs one UPDATE of the process's row with sequence as ?1 and value as ?2.
void UpdateLogRow(const char* sql, long long sequence, long long value) {
  // A process that could not be logged runs normally, only without a row to update.
  if (sequence == 0) return;
  std::lock_guard<std::recursive_mutex> guard(winsub::internal::DbLock());
  if (LogDb() == nullptr) return;
  winsub::internal::StatementScope update(sql);
  if (update.st == nullptr) return;
  sqlite3_bind_int64(update.st, 1, sequence);
  sqlite3_bind_int64(update.st, 2, value);
  sqlite3_step(update.st);
  winsub::internal::NoteStoreWrite();
}

// The host keeps only the low 8 bits of an exit status, so a child that exits with 300 is reported
// as 44. A child ended by a signal has no exit status and gets the fixed code.
DWORD ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
  return kKilledExitCode;
}

// Reaps the child when it has ended (blocking when asked); the caller holds the object's lock.
bool ReapLocked(ProcessObject* process, bool block) {
  // Makes repeated calls harmless: the first successful reap fixes the exit code, and waitpid is
  // not asked again.
  if (process->ended) return true;
  int status = 0;
  pid_t done = 0;
  do {
    done = waitpid(process->pid, &status, block ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  // Only the WNOHANG form returns 0, and it means that the child is still running.
  if (done == 0) return false;
  process->ended = true;
  // If waitpid fails, for instance because the child was already reaped elsewhere, the process
  // still counts as ended. Its real status is lost, so it gets the code of a killed one.
  process->exitCode = done == process->pid ? ExitCodeOf(status) : kKilledExitCode;
  UpdateLogRow("UPDATE process_log SET exit_code = ?2 WHERE sequence = ?1;", process->sequence,
               process->exitCode);
  return true;
}

// The wait callback of both handle kinds. An infinite wait blocks in waitpid; a finite one checks
// once and then polls every millisecond until the deadline.
DWORD WaitProcess(void* object, DWORD milliseconds) {
  auto* process = static_cast<ProcessObject*>(object);
  std::lock_guard<std::mutex> guard(process->lock);
  bool ended = ReapLocked(process, milliseconds == INFINITE);
  // With 0 milliseconds the deadline has passed by the time the loop tests it, so only the check
  // above counts. After an infinite wait the loop is skipped, because ended is already true. The
  // steady clock keeps changes of the system time from stretching or shortening the wait.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ended = ReapLocked(process, false);
  }
  if (!ended) return WAIT_TIMEOUT;
  // Only a wait that saw the end is logged; a timeout leaves the column as it was.
  UpdateLogRow("UPDATE process_log SET waited = ?2 WHERE sequence = ?1;", process->sequence, 1);
  return WAIT_OBJECT_0;
}

// The close callback of both handle kinds. Each call gives up one of the two references and logs
// how many remain.
void CloseProcessHandle(void* object) {
  auto* process = static_cast<ProcessObject*>(object);
  int left = 0;
  {
    // The guard has its own block because the mutex lives inside the object: it must be unlocked
    // before the delete below.
    std::lock_guard<std::mutex> guard(process->lock);
    left = --process->handles;
    UpdateLogRow("UPDATE process_log SET handles_open = ?2 WHERE sequence = ?1;", process->sequence, left);
    // The last chance to record an exit code. If the child is still running, its row keeps -1.
    if (left == 0) ReapLocked(process, false);  // a child still running is left to end on its own
  }
  if (left == 0) delete process;
}

// The two kinds share their callbacks but stay separate, so that GetExitCodeProcess can look up
// process handles alone.
const winsub::internal::HandleKind kProcessKind = {"process", CloseProcessHandle, WaitProcess, true};
const winsub::internal::HandleKind kThreadKind = {"thread", CloseProcessHandle, WaitProcess, true};

// The application's name: the given one, else the command line's first word (quotes kept out).
std::u16string ApplicationOf(LPCWSTR applicationName, LPCWSTR commandLine) {
  if (applicationName != nullptr) return applicationName;
  if (commandLine == nullptr) return std::u16string();
  std::u16string line = commandLine;
  // In "C:\my app\x.exe" /q the closing quote is at index 16, so 15 characters are taken from
  // index 1. Without a closing quote the count becomes huge and substr stops at the end of the
  // line.
  if (!line.empty() && line[0] == u'"') return line.substr(1, line.find(u'"', 1) - 1);
  return line.substr(0, line.find(u' '));
}

// "NAME=value". Appended in place: GCC 12 at -O2 takes a concatenation of temporaries here for an
// overflow (a false -Warray-bounds) once <string> comes from a precompiled header.
std::string Assignment(const char* name, const std::string& value) {
  std::string assignment = name;
  assignment += '=';
  assignment += value;
  return assignment;
}

// The child's environment: this process's, with the root and its start facts replaced.
std::vector<std::string> ChildEnvironment(const std::string& commandLine, int showWindow) {
  std::vector<std::string> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string variable = *entry;
    std::string name = variable.substr(0, variable.find('='));
    // The old values are dropped rather than followed by new ones: with two entries of one name,
    // getenv in the child would typically find the inherited one first.
    if (name == kRootVariable || name == kCommandLineVariable || name == kShowWindowVariable) continue;
    variables.push_back(variable);
  }
  variables.push_back(Assignment(kRootVariable, winsub::machine::Root()));
  variables.push_back(Assignment(kCommandLineVariable, commandLine));
  // A negative value means that the caller gave no window state. The variable is then absent, and
  // the child does not inherit the state this process was started with.
  if (showWindow >= 0) variables.push_back(Assignment(kShowWindowVariable, std::to_string(showWindow)));
  return variables;
}

// Takes the error number that posix_spawn returns. Whatever is neither a missing file nor a
// refused permission is reported as a program that cannot be run.
DWORD SpawnError(int error) {
  if (error == ENOENT) return ERROR_FILE_NOT_FOUND;
  if (error == EACCES || error == EPERM) return ERROR_ACCESS_DENIED;
  return ERROR_BAD_EXE_FORMAT;
}

// The host descriptors that become the child's standard input, output and error (-1: this
// process's); false when a given handle is not a pipe end.
bool StandardStreams(const STARTUPINFOW& startupInfo, int streams[3]) {
  streams[0] = streams[1] = streams[2] = -1;
  // Without the flag the three handle fields are not looked at, and the child shares this
  // process's streams.
  if (!(startupInfo.dwFlags & STARTF_USESTDHANDLES)) return true;
  HANDLE handles[3] = {startupInfo.hStdInput, startupInfo.hStdOutput, startupInfo.hStdError};
  for (int i = 0; i < 3; ++i) {
    // A null handle is no error: that one stream stays this process's, while the others can still
    // be redirected.
    if (handles[i] == nullptr) continue;
    streams[i] = winsub::internal::PipeDescriptor(handles[i]);
    if (streams[i] < 0) return false;
  }
  return true;
}

// Starts the program at host path program in host folder directory (empty: this process's).
int Spawn(const std::string& program, const std::string& directory, std::vector<std::string>& environment,
          const int streams[3], pid_t* pid) {
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  // envp only points into the strings of environment, so the vector must stay unchanged until
  // posix_spawn has returned. The list has to end with a null pointer.
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  // The child's argv holds only the program path. Its command line travels in the environment,
  // where GetCommandLineW finds it.
  std::string argument0 = program;
  char* argv[] = {argument0.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The action runs in the child, so this process's own current folder does not change.
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // dup2 leaves close-on-exec off on the copy. The child keeps the redirected streams, while the
  // original pipe descriptors close when the program starts.
  for (int i = 0; i < 3; ++i)
    if (streams[i] >= 0) posix_spawn_file_actions_adddup2(&actions, streams[i], i);
  // posix_spawn returns its error number instead of setting errno; 0 means that the child was
  // started.
  int error = posix_spawn(pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

bool IsHostFolder(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsHostFile(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

// Checks the program, folder and stream handles before starting anything, so those failures leave
// no child and no log row. The unnamed parameters (security attributes, handle inheritance,
// creation flags and environment block) have no effect.
WINSUB_API BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                               LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR currentDirectory,
                               LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation) {
  if (startupInfo == nullptr || processInformation == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string application = ApplicationOf(applicationName, commandLine);
  std::string program, directory;
  // The order matters: ToHostPath fills program, which IsHostFile then tests. A path that leads to
  // a folder is reported as access denied, other failures as file not found.
  if (application.empty() || !winsub::machine::ToHostPath(application, program) || !IsHostFile(program)) {
    SetLastError(!program.empty() && IsHostFolder(program) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::u16string folder = currentDirectory != nullptr ? currentDirectory : u"";
  if (!folder.empty() && (!winsub::machine::ToHostPath(folder, directory) || !IsHostFolder(directory))) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  int streams[3];
  if (!StandardStreams(*startupInfo, streams)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::u16string line = commandLine != nullptr ? commandLine : u"";
  // -1 stands for "not given" both in the child's environment and in the log row, so a real state
  // of 0 stays distinct from it.
  int showWindow = (startupInfo->dwFlags & STARTF_USESHOWWINDOW) ? startupInfo->wShowWindow : -1;
  std::vector<std::string> environment = ChildEnvironment(winsub::Utf16ToUtf8(line), showWindow);
  // Created before the start so that the pid can be stored straight into it. Until a handle
  // exists, a failed start has to delete it here.
  auto* process = new ProcessObject;
  int error = Spawn(program, directory, environment, streams, &process->pid);
  if (error != 0) {
    delete process;
    SetLastError(SpawnError(error));
    return FALSE;
  }
  // Logged only after a successful start, and before the handles exist, so that the callbacks find
  // the sequence already set.
  process->sequence = AppendLogRow(application, line, folder, showWindow);
  HANDLE processHandle = winsub::internal::AddHandle(&kProcessKind, process);
  HANDLE threadHandle = processHandle ? winsub::internal::AddHandle(&kThreadKind, process) : nullptr;
  if (threadHandle == nullptr) {
    // A full handle table: the child runs on, but the caller gets nothing to wait on.
    if (processHandle) CloseHandle(processHandle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *processInformation = PROCESS_INFORMATION{processHandle, threadHandle, static_cast<DWORD>(process->pid),
                                            static_cast<DWORD>(process->pid)};
  return TRUE;
}

WINSUB_API BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  auto* process = static_cast<ProcessObject*>(winsub::internal::LookupHandle(handle, &kProcessKind));
  if (process == nullptr || exitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(process->lock);
  // Checks without waiting, so a caller may poll: while the child runs, the exit code stays
  // STILL_ACTIVE.
  ReapLocked(process, false);
  *exitCode = process->exitCode;
  return TRUE;
}

WINSUB_API LPWSTR GetCommandLineW(void) {
  // Read from the environment once, on the first call. Later calls return the same buffer, so the
  // pointer stays valid and anything a caller writes into it remains.
  static std::u16string line = [] {
    const char* value = std::getenv(kCommandLineVariable);
    return winsub::Utf8ToUtf16(value != nullptr ? value : "");
  }();
  return line.data();
}

WINSUB_API void GetStartupInfoW(LPSTARTUPINFOW startupInfo) {
  if (startupInfo == nullptr) return;
  *startupInfo = STARTUPINFOW{};
  startupInfo->cb = sizeof(STARTUPINFOW);
  const char* show = std::getenv(kShowWindowVariable);
  // No variable means that the parent gave no window state. The flags then stay 0, which tells the
  // program to ignore wShowWindow.
  if (show == nullptr) return;
  startupInfo->dwFlags = STARTF_USESHOWWINDOW;
  startupInfo->wShowWindow = static_cast<WORD>(std::atoi(show));
}

namespace winsub::machine {
// Returns the rows in the order of their starts, and an empty list when the database or the query
// is not available. DbLock is held until the last row has been copied.
WINSUB_CXX_API std::vector<ProcessRecord> ProcessLog() {
  std::vector<ProcessRecord> records;
  std::lock_guard<std::recursive_mutex> guard(internal::DbLock());
  if (LogDb() == nullptr) return records;
  internal::StatementScope select(
      "SELECT sequence, application, command_line, directory, identity, show_window, exit_code, waited,"
      " handles_open FROM process_log ORDER BY sequence;");
  if (select.st == nullptr) return records;
  // Copies the text at once, since SQLite's pointer lasts only until the next step. A NULL column
  // becomes an empty string.
  auto text = [&](int column) {
    const unsigned char* value = sqlite3_column_text(select.st, column);
    return std::string(value != nullptr ? reinterpret_cast<const char*>(value) : "");
  };
  while (sqlite3_step(select.st) == SQLITE_ROW) {
    // The column numbers follow the order of the SELECT, so both must change together. The exit
    // code is read as 64 bits because 0xC000013A, or 3221225786, does not fit a signed 32-bit int.
    records.push_back(ProcessRecord{sqlite3_column_int64(select.st, 0), Utf8ToUtf16(text(1)),
                                    Utf8ToUtf16(text(2)), Utf8ToUtf16(text(3)), text(4),
                                    sqlite3_column_int(select.st, 5), sqlite3_column_int64(select.st, 6),
                                    sqlite3_column_int(select.st, 7), sqlite3_column_int(select.st, 8)});
  }
  return records;
}
}  // namespace winsub::machine
