// Stands for the relay DLL "ZUDUZODU.dll" of a client machine and the print server behind it.
// winsub holds one machine root per process, so the server is a second process: the first call
// that needs the server starts "kolthost relay-serve" on the server machine's root, with pipes
// as its standard streams, and asks it in the line protocol of relay_protocol.h until the module
// is freed. Settings and log: relay_exports.h. Built a second time without ZTSetDevmode
// (KOLT_RELAY_NO_SET_DEVMODE), as an older relay DLL lacks it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "relay_exports.h"
#include "relay_protocol.h"
#include "winsub/codepage.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/pipes.h"
#include "winsub/process.h"
#include "winsub/sysinfo.h"
#include "winsub/wtext.h"

// A typical export builds a text of its call, gives the scripted answer if one is set, checks its
// arguments, has the server answer through Ask and logs the call with the code it returns. The
// exports share one session, gServer, which StartServer fills on first need and StopServer empties
// when the module goes or an exchange breaks. Requests and answers go in step, one line written
// and then one line read, so nothing may write to the pipe without reading its answer. Text is
// turned to UTF-8 before it is logged or sent.
#define RELAY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
using relay_protocol::DecodeField;
using relay_protocol::EncodeField;
using winsub::machine::GetSetting;
using winsub::machine::SetSetting;

// Upper limit, terminator included, for the text put into the callers' info buffers. The two
// connect exports get no buffer size from their caller, so connectionInfo must have room for this
// many bytes.
constexpr DWORD kServerInfoBytes = 512;
constexpr uintptr_t kConnectionToken = 0x5A7D;  // the one connection a session hands out

// The running server of this module: its process and the two pipe ends this side holds.
struct ServerSession {
  // Non-null means a session is running. It is set last, after both pipes and the process exist,
  // so StartServer can rely on this one field.
  HANDLE process = nullptr;
  HANDLE requests = nullptr;  // write end of the server's standard input
  HANDLE answers = nullptr;   // read end of the server's standard output
  std::string pending;        // answer bytes read beyond the last line
};
ServerSession gServer;

// The log is a single setting that grows by rewriting it whole: the old text is read, one line is
// added and the result is stored again.
void Log(const std::string& line) {
  SetSetting("fake.relay.log", GetSetting("fake.relay.log", "") + line + "\n");
}

// Returning the answer lets an export log and return in one expression. The answer is worked out
// before this runs, so a call's line enters the log after its exchange with the server.
DWORD Logged(const std::string& call, DWORD answer) {
  Log(call + " -> " + std::to_string(answer));
  return answer;
}

// The scripted answer of an export, 0 when none is set.
DWORD ScriptedFailure(const char* exportName) {
  // Since 0 means that nothing is scripted, a script can force a failure but not a success. With
  // fake.relay.fail.ZTDevmode set to 5, ZTDevmode returns 5 before it checks an argument or starts
  // the server.
  return static_cast<DWORD>(winsub::machine::GetSettingInt(std::string("fake.relay.fail.") + exportName, 0));
}

// Converts in two calls: the first only measures, the second fills. The length -1 makes the count
// include the terminator, so "abc" measures 4 and pop_back brings the string back to 3 characters.
// Text that cannot be converted becomes an empty string.
std::u16string WideOfAnsi(const char* ansi) {
  int count = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
  if (count <= 0) return std::u16string();
  std::u16string wide(static_cast<size_t>(count), u'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), count);
  wide.pop_back();
  return wide;
}

// Names and paths travel as UTF-8, whatever code page the caller's ANSI text was in.
std::string Text(const char* ansi) { return ansi ? winsub::Utf16ToUtf8(WideOfAnsi(ansi)) : "(null)"; }
// A null pointer becomes "(null)", which lets the exports build their log text before they check
// their pointers.
std::string Text(const WCHAR* wide) { return wide ? winsub::Utf16ToUtf8(wide) : "(null)"; }

// Clearing the handle makes a second close do nothing, so StopServer can run on a half-built or
// already stopped session.
void CloseIfOpen(HANDLE* handle) {
  if (*handle) CloseHandle(*handle);
  *handle = nullptr;
}

// Ends the server: the end of its input ends it, then it is waited for.
void StopServer() {
  // The request pipe must be closed before the wait below; a server still waiting for input would
  // never end, and the wait has no time limit.
  CloseIfOpen(&gServer.requests);
  CloseIfOpen(&gServer.answers);
  // The process is null when CreateProcessW failed or no server was started; there is nothing to
  // wait for then.
  if (gServer.process) WaitForSingleObject(gServer.process, INFINITE);
  CloseIfOpen(&gServer.process);
  // Bytes left from this server would otherwise be read as the first answer of the next one.
  gServer.pending.clear();
}

bool StartServer() {
  if (gServer.process) return true;
  std::string root = GetSetting("fake.relay.server", "");
  // Without a server root there is no server to start, and Ask then answers kUnreachable.
  if (root.empty()) return false;
  std::u16string program = winsub::Utf8ToUtf16(GetSetting("fake.relay.program", ""));
  if (program.empty()) program = kRelayServerProgram;
  HANDLE childInput = nullptr, childOutput = nullptr;
  if (!CreatePipe(&childInput, &gServer.requests, nullptr, 0)) return false;
  if (!CreatePipe(&gServer.answers, &childOutput, nullptr, 0)) {
    // The first pipe is already open here, so both of its ends have to be given back.
    CloseHandle(childInput);
    CloseIfOpen(&gServer.requests);
    return false;
  }
  // The quotes keep a program path or root that contains spaces together as one argument.
  std::u16string line = u"\"" + program + u"\" relay-serve --root \"" + winsub::Utf8ToUtf16(root) + u"\"";
  STARTUPINFOW start{};
  start.cb = sizeof(start);
  // The first flag makes the hStd fields count. The second makes wShowWindow count, and its zero
  // means a hidden window.
  start.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  start.hStdInput = childInput;
  start.hStdOutput = childOutput;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into its command line, hence the modifiable line.data(). TRUE lets
  // the child inherit the pipe handles.
  BOOL ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                           &started);
  // The child's ends must not stay open here: while this process held the write end of the
  // answers, ReadFile would not see the end of the stream after the server has died.
  CloseHandle(childInput);
  CloseHandle(childOutput);
  if (!ok) {
    // Closes the two pipe ends this side kept; the process is still null, so there is no wait.
    StopServer();
    return false;
  }
  // Only the process handle is kept, for the wait in StopServer.
  CloseHandle(started.hThread);
  gServer.process = started.hProcess;
  return true;
}

// A read can bring part of a line or more than one, so bytes collect in pending and a line is cut
// off at its newline. With "0 a\n0 b" pending, this call gives "0 a" and leaves "0 b" for the next
// one.
bool ReadAnswerLine(std::string* line) {
  for (;;) {
    size_t end = gServer.pending.find('\n');
    if (end != std::string::npos) {
      *line = gServer.pending.substr(0, end);
      gServer.pending.erase(0, end + 1);
      return true;
    }
    char chunk[4096];
    DWORD got = 0;
    // False at the end of the stream or on a read error; a partial line stays in pending until
    // StopServer clears it.
    if (!ReadFile(gServer.answers, chunk, sizeof chunk, &got, nullptr) || got == 0) return false;
    gServer.pending.append(chunk, got);
  }
}

// One request to the server; the answer's code and decoded fields. A server that cannot be
// reached answers ERROR_BAD_NETPATH.
constexpr DWORD kUnreachable = 53;
// The request line is the verb followed by the encoded fields, each after a space. In the answer
// line the first word is a decimal code and the other words are encoded fields. values holds only
// this answer's fields, and callers look at the code before they use them.
DWORD Ask(const std::string& verb, const std::vector<std::string>& fields, std::vector<std::string>* values) {
  values->clear();
  if (!StartServer()) return kUnreachable;
  std::string request = verb;
  for (const std::string& field : fields) request += " " + EncodeField(field);
  request += "\n";
  DWORD written = 0;
  std::string answer;
  // A broken exchange ends the session, so the next request starts a new server. Otherwise process
  // would stay set and StartServer would go on reporting the dead server as running.
  if (!WriteFile(gServer.requests, request.data(), static_cast<DWORD>(request.size()), &written, nullptr) ||
      !ReadAnswerLine(&answer)) {
    StopServer();
    return kUnreachable;
  }
  std::vector<std::string> words = relay_protocol::SplitLine(answer);
  // An empty line or a field that cannot be decoded also counts as unreachable, but the session is
  // kept, because the whole line has been taken from the pipe.
  if (words.empty()) return kUnreachable;
  for (size_t i = 1; i < words.size(); ++i) {
    std::string value;
    if (!DecodeField(words[i], &value)) return kUnreachable;
    values->push_back(value);
  }
  return static_cast<DWORD>(std::strtoul(words[0].c_str(), nullptr, 10));
}

// The token is a plain number, not a system handle, so it must not go to CloseHandle.
// Disconnecting does not retire it.
bool IsConnection(HANDLE connection) { return reinterpret_cast<uintptr_t>(connection) == kConnectionToken; }

// A size the server answers: its own, or the one the client's script chose.
DWORD AnsweredSize(const char* exportName, const std::string& text) {
  // The override lets a script announce a wrong size. If the server holds 220 bytes and
  // fake.relay.size.ZTDevmodeSize is "10", the caller is told 10, and ZTDevmode called with 10
  // then answers ERROR_INSUFFICIENT_BUFFER.
  std::string chosen = GetSetting(std::string("fake.relay.size.") + exportName, "");
  return static_cast<DWORD>(std::strtoul((chosen.empty() ? text : chosen).c_str(), nullptr, 10));
}

// Asks for a size; the answer's code.
DWORD AskSize(const char* exportName, const std::string& verb, const std::vector<std::string>& fields,
              DWORD* size) {
  std::vector<std::string> values;
  DWORD code = Ask(verb, fields, &values);
  // The caller's size is written only on success; after an error it keeps its old value.
  if (code == 0 && !values.empty()) *size = AnsweredSize(exportName, values[0]);
  return code;
}

// Asks for bytes and copies them into a buffer of size bytes.
DWORD AskBytes(const std::string& verb, const std::vector<std::string>& fields, DWORD size, BYTE* out,
               DWORD tooSmall) {
  std::vector<std::string> values;
  DWORD code = Ask(verb, fields, &values);
  if (code != 0) return code;
  // Data that does not fit is refused whole, with nothing copied. The code for that comes from the
  // caller, because ZTGetPrinterData and ZTDevmode answer different ones.
  if (values.empty() || values[0].size() > size) return tooSmall;
  if (out && !values[0].empty()) std::memcpy(out, values[0].data(), values[0].size());
  return 0;
}

bool StartsWithFolded(const std::u16string& text, const char16_t* prefix) {
  // substr stops at the end of a text shorter than the prefix, which then simply compares as
  // different.
  std::u16string head = text.substr(0, std::char_traits<char16_t>::length(prefix));
  return winsub::FoldCase(head) == winsub::FoldCase(prefix);
}

// A destination on this (the client) machine: "%SystemDrive%" and "%SystemRoot%" resolved.
std::u16string ClientPath(const char* destination) {
  std::u16string path = WideOfAnsi(destination);
  WCHAR windows[MAX_PATH] = {0};
  GetWindowsDirectoryW(windows, MAX_PATH);
  std::u16string windowsFolder = windows;
  // 13 and 12 are the lengths of the two variables. With the Windows folder C:\WINDOWS,
  // "%SystemDrive%\a.dat" becomes "C:\a.dat" and "%systemroot%\a.dat" becomes "C:\WINDOWS\a.dat".
  if (StartsWithFolded(path, u"%SystemDrive%")) return windowsFolder.substr(0, 2) + path.substr(13);
  if (StartsWithFolded(path, u"%SystemRoot%")) return windowsFolder + path.substr(12);
  return path;
}

DWORD WriteClientFile(const char* destination, const std::string& bytes) {
  std::u16string path = ClientPath(destination);
  // An existing file is replaced, and the file is not shared while it is being written.
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // The error is read before CloseHandle, which may change the last error.
  DWORD error = ok ? 0 : GetLastError();
  CloseHandle(file);
  return error;
}

void CopyAnsi(const std::string& text, BYTE* out, size_t capacity) {
  // The zero check also keeps capacity - 1 below from wrapping round. Longer text is cut and still
  // terminated: "server" with capacity 4 becomes "ser".
  if (out == nullptr || capacity == 0) return;
  size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}
}  // namespace

RELAY_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // This waits until the server process has ended, and does nothing when no call has started one.
  if (reason == DLL_PROCESS_DETACH) StopServer();
  return TRUE;
}

RELAY_EXPORT DWORD ZTGetServerType(const WCHAR* printerName, DWORD nameBytes, DWORD infoBytes,
                                   WCHAR* serverPrinter, BYTE* serverInfo) {
  std::string call = "ZTGetServerType " + Text(printerName);
  // The result of this export is the number in the answer's first field, not an error code, so a
  // scripted value is handed out as that number. 0 covers a null name, a failed request and an
  // answer of fewer than three fields.
  if (DWORD scripted = ScriptedFailure("ZTGetServerType")) return Logged(call, scripted);
  std::vector<std::string> values;
  if (printerName == nullptr || Ask("kind", {Text(printerName)}, &values) != 0 || values.size() < 3)
    return Logged(call, 0);
  // fake.relay.name answers a name of the fake's own; one the buffer cannot hold fills it
  // whole without a terminator, as a server DLL that copies by the buffer's size does.
  std::u16string name = winsub::Utf8ToUtf16(GetSetting("fake.relay.name", values[1]));
  // nameBytes counts bytes, not characters. With 8 bytes the capacity is 4: "Pr1" is stored with a
  // terminator, while "Pr01" fills the buffer without one.
  size_t capacity = nameBytes / sizeof(WCHAR);
  if (serverPrinter && capacity > 0) {
    size_t n = name.size() < capacity ? name.size() : capacity;
    std::memcpy(serverPrinter, name.data(), n * sizeof(WCHAR));
    if (n < capacity) serverPrinter[n] = 0;
  }
  CopyAnsi(values[2], serverInfo, infoBytes < kServerInfoBytes ? infoBytes : kServerInfoBytes);
  return Logged(call, static_cast<DWORD>(std::strtoul(values[0].c_str(), nullptr, 10)));
}

RELAY_EXPORT DWORD ZTSaveInformationClear(const WCHAR* printerName, BYTE kind) {
  std::string call = "ZTSaveInformationClear " + Text(printerName) + " " + std::to_string(kind);
  if (DWORD scripted = ScriptedFailure("ZTSaveInformationClear")) return Logged(call, scripted);
  std::vector<std::string> values;
  // The kind travels as decimal text, and the server's code is returned as it is.
  return Logged(call, Ask("clear", {Text(printerName), std::to_string(kind)}, &values));
}

RELAY_EXPORT DWORD ZTPrintConfigConnect(BYTE kind, HANDLE* connection, BYTE* connectionInfo) {
  std::string call = "ZTPrintConfigConnect " + std::to_string(kind);
  if (DWORD scripted = ScriptedFailure("ZTPrintConfigConnect")) return Logged(call, scripted);
  if (connection == nullptr) return Logged(call, ERROR_INVALID_PARAMETER);
  // Starting the server here, without sending a request, makes a missing server show up at connect
  // time.
  if (!StartServer()) return Logged(call, kUnreachable);
  *connection = reinterpret_cast<HANDLE>(kConnectionToken);
  // Gives the server's root as the connection text; CopyAnsi skips a null connectionInfo.
  CopyAnsi(GetSetting("fake.relay.server", ""), connectionInfo, kServerInfoBytes);
  return Logged(call, 0);
}

RELAY_EXPORT DWORD ZTPrintConfigConnectEx(BYTE kind, HANDLE* connection, BYTE* connectionInfo,
                                          BYTE* serverInfo, DWORD* out) {
  std::string call = "ZTPrintConfigConnectEx " + std::to_string(kind);
  if (DWORD scripted = ScriptedFailure("ZTPrintConfigConnectEx")) return Logged(call, scripted);
  if (connection == nullptr) return Logged(call, ERROR_INVALID_PARAMETER);
  if (!StartServer()) return Logged(call, kUnreachable);
  *connection = reinterpret_cast<HANDLE>(kConnectionToken);
  CopyAnsi(GetSetting("fake.relay.server", ""), connectionInfo, kServerInfoBytes);
  (void)serverInfo;  // keeps what ZTGetServerType wrote there
  // Optional result, touched only once the connection has been made.
  if (out) *out = 0;
  return Logged(call, 0);
}

RELAY_EXPORT DWORD ZTPrintConfigDisConnect(HANDLE connection, BYTE*, BYTE kind) {
  std::string call = "ZTPrintConfigDisConnect " + std::to_string(kind);
  if (DWORD scripted = ScriptedFailure("ZTPrintConfigDisConnect")) return Logged(call, scripted);
  // Only the token is checked. The server runs on, since exports that take no connection may still
  // need it.
  return Logged(call, IsConnection(connection) ? 0 : ERROR_INVALID_HANDLE);
}

RELAY_EXPORT DWORD ZTClientOSType(HANDLE connection, BYTE kind, OSVERSIONINFOW* out) {
  std::string call = "ZTClientOSType " + std::to_string(kind);
  if (DWORD scripted = ScriptedFailure("ZTClientOSType")) return Logged(call, scripted);
  if (!IsConnection(connection)) return Logged(call, ERROR_INVALID_HANDLE);
  if (out == nullptr) return Logged(call, ERROR_INVALID_PARAMETER);
  std::memset(out, 0, sizeof *out);
  // GetVersionExW requires the structure's size to be filled in before the call. The version comes
  // from this process, not from the server.
  out->dwOSVersionInfoSize = sizeof *out;
  return Logged(call, GetVersionExW(out) ? 0 : GetLastError());
}

RELAY_EXPORT DWORD ZTGetPrinterDataSize(HANDLE connection, BYTE kind, const char* serverPrinter,
                                        const char* key, const char* valueName, DWORD* size) {
  std::string call = "ZTGetPrinterDataSize " + Text(serverPrinter) + " " + Text(key) + " " + Text(valueName);
  if (DWORD scripted = ScriptedFailure("ZTGetPrinterDataSize")) return Logged(call, scripted);
  (void)kind;
  if (!IsConnection(connection)) return Logged(call, ERROR_INVALID_HANDLE);
  // This check has to come before Text is used for the request, which would send a null pointer as
  // the name "(null)".
  if (!serverPrinter || !key || !valueName || !size) return Logged(call, ERROR_INVALID_PARAMETER);
  return Logged(call, AskSize("ZTGetPrinterDataSize", "datasize",
                              {Text(serverPrinter), Text(key), Text(valueName)}, size));
}

RELAY_EXPORT DWORD ZTGetPrinterData(HANDLE connection, BYTE kind, const char* serverPrinter, const char* key,
                                    const char* valueName, DWORD size, BYTE* out) {
  std::string call = "ZTGetPrinterData " + Text(serverPrinter) + " " + Text(key) + " " + Text(valueName) +
                     " " + std::to_string(size);
  if (DWORD scripted = ScriptedFailure("ZTGetPrinterData")) return Logged(call, scripted);
  (void)kind;
  if (!IsConnection(connection)) return Logged(call, ERROR_INVALID_HANDLE);
  // A null buffer is accepted with size 0. An empty value then answers 0, and a value with bytes
  // answers ERROR_MORE_DATA.
  if (!serverPrinter || !key || !valueName || (!out && size)) return Logged(call, ERROR_INVALID_PARAMETER);
  return Logged(
      call, AskBytes("data", {Text(serverPrinter), Text(key), Text(valueName)}, size, out, ERROR_MORE_DATA));
}

RELAY_EXPORT DWORD ZTDevmodeSize(HANDLE connection, BYTE kind, const char* serverPrinter, DWORD* size) {
  std::string call = "ZTDevmodeSize " + Text(serverPrinter);
  if (DWORD scripted = ScriptedFailure("ZTDevmodeSize")) return Logged(call, scripted);
  (void)kind;
  if (!IsConnection(connection)) return Logged(call, ERROR_INVALID_HANDLE);
  if (!serverPrinter || !size) return Logged(call, ERROR_INVALID_PARAMETER);
  return Logged(call, AskSize("ZTDevmodeSize", "devmodesize", {Text(serverPrinter)}, size));
}

RELAY_EXPORT DWORD ZTDevmode(HANDLE connection, BYTE kind, const char* serverPrinter, DWORD size, BYTE* out) {
  std::string call = "ZTDevmode " + Text(serverPrinter) + " " + std::to_string(size);
  if (DWORD scripted = ScriptedFailure("ZTDevmode")) return Logged(call, scripted);
  (void)kind;
  if (!IsConnection(connection)) return Logged(call, ERROR_INVALID_HANDLE);
  if (!serverPrinter || (!out && size)) return Logged(call, ERROR_INVALID_PARAMETER);
  return Logged(call, AskBytes("devmode", {Text(serverPrinter)}, size, out, ERROR_INSUFFICIENT_BUFFER));
}

RELAY_EXPORT DWORD ZTRegFileGetSize(HANDLE connection, BYTE kind, const char* source, DWORD one,
                                    const char* driverName, DWORD* size) {
  std::string call = "ZTRegFileGetSize " + Text(source) + " " + std::to_string(one) + " " + Text(driverName);
  if (DWORD scripted = ScriptedFailure("ZTRegFileGetSize")) return Logged(call, scripted);
  (void)kind;
  if (!IsConnection(connection)) return Logged(call, ERROR_INVALID_HANDLE);
  if (!source || !size) return Logged(call, ERROR_INVALID_PARAMETER);
  // driverName is optional: null is sent as an empty field, although the log shows "(null)". The
  // argument one is only logged.
  return Logged(call, AskSize("ZTRegFileGetSize", "filesize",
                              {Text(source), driverName ? Text(driverName) : ""}, size));
}

RELAY_EXPORT DWORD ZTGetDataFile(HANDLE connection, BYTE kind, const char* source, const char* destination,
                                 DWORD, DWORD, DWORD size) {
  std::string call = "ZTGetDataFile " + Text(source) + " " + Text(destination) + " " + std::to_string(size);
  if (DWORD scripted = ScriptedFailure("ZTGetDataFile")) return Logged(call, scripted);
  (void)kind;
  if (!IsConnection(connection)) return Logged(call, ERROR_INVALID_HANDLE);
  if (!source || !destination) return Logged(call, ERROR_INVALID_PARAMETER);
  std::vector<std::string> values;
  DWORD code = Ask("file", {Text(source)}, &values);
  if (code != 0) return Logged(call, code);
  if (values.empty()) return Logged(call, kUnreachable);
  // size is an upper limit. Of a 100-byte file, size 40 writes the first 40 bytes and size 500
  // writes all 100.
  std::string bytes = values[0].substr(0, size);
  return Logged(call, WriteClientFile(destination, bytes));
}

#ifndef KOLT_RELAY_NO_SET_DEVMODE
// Takes no connection, so it works without a connect call. The last two arguments are ignored.
RELAY_EXPORT DWORD ZTSetDevmode(BYTE kind, const WCHAR* printerName, const WCHAR* converterPath,
                                const char* exportName, DWORD, DWORD) {
  std::string call = "ZTSetDevmode " + std::to_string(kind) + " " + Text(printerName) + " " +
                     Text(converterPath) + " " + Text(exportName);
  if (DWORD scripted = ScriptedFailure("ZTSetDevmode")) return Logged(call, scripted);
  if (!printerName || !converterPath || !exportName) return Logged(call, ERROR_INVALID_PARAMETER);
  std::vector<std::string> values;
  return Logged(
      call, Ask("setdevmode",
                {std::to_string(kind), Text(printerName), Text(converterPath), Text(exportName)}, &values));
}
#endif

// Bound by the driver, never called: they only answer.
RELAY_EXPORT DWORD ZTRegFileGetData() { return Logged("ZTRegFileGetData", ERROR_NOT_SUPPORTED); }
// Neither of these two reads a scripted answer, so a script cannot change the result, but a call
// still leaves its line in the log.
RELAY_EXPORT DWORD ZTSaveDevmodeClear() { return Logged("ZTSaveDevmodeClear", ERROR_NOT_SUPPORTED); }
