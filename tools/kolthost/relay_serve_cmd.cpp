// kolthost relay-serve: the print server behind the relay fake. It answers the fake's requests
// (relay_protocol.h) on its standard streams from its own machine: the server kind (setting
// fake.relay.kind, 18 by default), printer data, the printer's DEVMODE and files, and records
// the calls that change the server (ZTSaveInformationClear, ZTSetDevmode) in fake.relay.log.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.h"
#include "driver_library.h"
#include "relay_protocol.h"
#include "relay_serve.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/process.h"
#include "winsub/spooler.h"
#include "winsub/sysinfo.h"
#include "winsub/wtext.h"

namespace fs = std::filesystem;

namespace {
using relay_protocol::EncodeField;
using winsub::Utf16ToUtf8;
using winsub::Utf8ToUtf16;

// Reads request lines from standard input until the input ends and writes one flushed answer line
// for each. AnswerLine splits and decodes a line, finds its verb in kRequests and runs that row's
// handler, which returns an Answer of raw bytes; hex encoding happens only in the serving loop.
// Handlers keep no printer or file open between requests, so the only state passed from one to the
// next is the machine's own, such as its settings. The machine must therefore be attached before
// the first line is read. StartedCommandWords stands apart and splits this process's own command
// line.
constexpr long long kDefaultServerKind = 18;

// The fields hold plain bytes, since RelayServeCommand encodes them; a handler that encoded its
// own would have them encoded twice.
struct Answer {
  DWORD code = 0;
  std::vector<std::string> fields;
};

Answer Code(DWORD code) { return Answer{code, {}}; }

// Appends by reading the whole setting and writing it back with one more line, so earlier records
// stay in call order.
void Record(const std::string& line) {
  winsub::machine::SetSetting("fake.relay.log",
                              winsub::machine::GetSetting("fake.relay.log", "") + line + "\n");
}

// The printer part of a queue name "\\SERVER\NAME"; a plain name stays.
void SplitQueue(const std::string& queue, std::string* server, std::string* printer) {
  server->clear();
  *printer = queue;
  // "\\SRV\Laser" gives server "SRV" and printer "Laser". A name with the leading "\\" but no
  // further backslash is kept whole as the printer, with an empty server.
  if (queue.rfind("\\\\", 0) != 0) return;
  size_t slash = queue.find('\\', 2);
  if (slash == std::string::npos) return;
  *server = queue.substr(2, slash - 2);
  *printer = queue.substr(slash + 1);
}

// An open printer of this machine for one request.
class ServerPrinter {
 public:
  explicit ServerPrinter(const std::string& name) {
    std::u16string wide = Utf8ToUtf16(name);
    // A failed open leaves a null handle, which callers test before use and the destructor skips.
    if (!OpenPrinterW(wide.data(), &handle_, nullptr)) handle_ = nullptr;
  }
  ~ServerPrinter() {
    if (handle_) ClosePrinter(handle_);
  }
  // Copying is barred because two owners would close the same handle twice.
  ServerPrinter(const ServerPrinter&) = delete;
  ServerPrinter& operator=(const ServerPrinter&) = delete;
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// Opening the printer only proves that it exists here. For "\\SRV\Laser" with the default setting
// the fields are "18", "Laser" and "SRV"; a plain name gives an empty server field, sent as "-".
Answer Kind(const std::vector<std::string>& fields) {
  std::string server, printer;
  SplitQueue(fields[0], &server, &printer);
  ServerPrinter open(printer);
  if (!open.handle()) return Code(ERROR_INVALID_PRINTER_NAME);
  long long kind = winsub::machine::GetSettingInt("fake.relay.kind", kDefaultServerKind);
  return Answer{0, {std::to_string(kind), printer, server}};
}

// The data of a printer-data value; a Windows error code when it cannot be read.
DWORD ReadPrinterValue(const std::vector<std::string>& fields, std::string* bytes) {
  ServerPrinter open(fields[0]);
  if (!open.handle()) return ERROR_INVALID_PRINTER_NAME;
  std::u16string key = Utf8ToUtf16(fields[1]), value = Utf8ToUtf16(fields[2]);
  DWORD type = 0, needed = 0;
  // The first call passes no buffer and learns only the size. ERROR_MORE_DATA is the expected
  // status for a value that has data, so it does not count as a failure.
  DWORD status = GetPrinterDataExW(open.handle(), key.c_str(), value.c_str(), &type, nullptr, 0, &needed);
  if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return status;
  bytes->assign(needed, '\0');
  // An empty value is a success with no bytes and needs no second call.
  if (needed == 0) return 0;
  return GetPrinterDataExW(open.handle(), key.c_str(), value.c_str(), &type,
                           reinterpret_cast<LPBYTE>(bytes->data()), needed, &needed);
}

// The printer's stored DEVMODE, public and private parts.
DWORD ReadPrinterDevmode(const std::string& printer, std::string* bytes) {
  ServerPrinter open(printer);
  if (!open.handle()) return ERROR_INVALID_PRINTER_NAME;
  DWORD needed = 0;
  // This call is meant to fail for want of a buffer; only the size it leaves in needed matters,
  // and a size still at 0 is reported as the error.
  GetPrinterW(open.handle(), 2, nullptr, 0, &needed);
  std::vector<BYTE> block(needed + 8);
  if (needed == 0 || !GetPrinterW(open.handle(), 2, block.data(), needed, &needed)) return GetLastError();
  // pDevMode points to the DEVMODE inside block, so the bytes must be copied out before block goes
  // away.
  const DEVMODEW* devmode = reinterpret_cast<const PRINTER_INFO_2W*>(block.data())->pDevMode;
  if (devmode == nullptr) return ERROR_FILE_NOT_FOUND;
  // The private driver data follows the public part directly, so the length is the sum of both
  // sizes the structure states.
  bytes->assign(reinterpret_cast<const char*>(devmode), devmode->dmSize + devmode->dmDriverExtra);
  return 0;
}

// Ignores case. A text shorter than the prefix compares unequal, because substr then returns the
// whole shorter text.
bool StartsWithFolded(const std::u16string& text, const std::u16string& prefix) {
  return winsub::FoldCase(text.substr(0, prefix.size())) == winsub::FoldCase(prefix);
}

// A path named by the client, on this machine: "%SystemDrive%", "%SystemRoot%" and "%Driver%"
// (the printers' driver directory) resolved.
std::u16string ServerPath(const std::string& path) {
  std::u16string wide = Utf8ToUtf16(path);
  WCHAR windows[MAX_PATH] = {0};
  GetWindowsDirectoryW(windows, MAX_PATH);
  std::u16string windowsFolder = windows;
  // The numbers cut off are the lengths of the variables, 13, 12 and 8 characters. With Windows in
  // "C:\Windows", "%SystemDrive%\a.txt" becomes "C:\a.txt" and "%SystemRoot%\a.txt" becomes
  // "C:\Windows\a.txt".
  if (StartsWithFolded(wide, u"%SystemDrive%")) return windowsFolder.substr(0, 2) + wide.substr(13);
  if (StartsWithFolded(wide, u"%SystemRoot%")) return windowsFolder + wide.substr(12);
  std::u16string driverFolder;
  std::vector<std::u16string> printers = winsub::host::ListPrinters();
  // The first listed printer stands for all of them here. With no printer, or none whose directory
  // is found, the path goes on unresolved.
  if (StartsWithFolded(wide, u"%Driver%") && !printers.empty() &&
      PrinterDriverDirectory(printers[0], &driverFolder)) {
    std::u16string rest = wide.substr(8);
    // Drops one backslash when both sides have one, so that the joined path has no doubled
    // separator.
    if (!rest.empty() && rest[0] == u'\\' && !driverFolder.empty() && driverFolder.back() == u'\\')
      rest.erase(0, 1);
    return driverFolder + rest;
  }
  return wide;
}

// Reads in chunks until a read succeeds with 0 bytes, which marks the end of the file. A failure
// midway may leave part of the file in bytes, but SizeOrBytes sends no bytes along with an error
// code.
DWORD ReadServerFile(const std::string& path, std::string* bytes) {
  std::u16string host = ServerPath(path);
  HANDLE file = CreateFileW(host.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  bytes->clear();
  char chunk[65536];
  DWORD got = 0;
  BOOL ok = TRUE;
  while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr)) && got > 0) bytes->append(chunk, got);
  // Taken before CloseHandle, which could replace the last error.
  DWORD error = ok ? 0 : GetLastError();
  CloseHandle(file);
  return error;
}

// The answer of a request whose value is bytes: as a size or as the bytes.
Answer SizeOrBytes(DWORD code, const std::string& bytes, bool sizeOnly) {
  if (code != 0) return Code(code);
  // The size is decimal text that is later hex encoded like any field: 18 bytes give "18", sent as
  // "3138".
  return Answer{0, {sizeOnly ? std::to_string(bytes.size()) : bytes}};
}

// One row of the verb table. AnswerLine checks the field count before it calls answer, so handlers
// index their fields without checks of their own.
struct Request {
  const char* verb;
  size_t fields;
  Answer (*answer)(const std::vector<std::string>& fields);
};

const Request kRequests[] = {
    {"kind", 1, Kind},
    {"clear", 2,
     [](const std::vector<std::string>& f) {
       Record("ZTSaveInformationClear " + f[0] + " " + f[1]);
       return Code(0);
     }},
    {"datasize", 3,
     [](const std::vector<std::string>& f) {
       std::string bytes;
       // SizeOrBytes takes bytes by reference and looks at it only after the read has returned, so
       // the order in which the arguments are evaluated does not matter.
       return SizeOrBytes(ReadPrinterValue(f, &bytes), bytes, true);
     }},
    {"data", 3,
     [](const std::vector<std::string>& f) {
       std::string bytes;
       return SizeOrBytes(ReadPrinterValue(f, &bytes), bytes, false);
     }},
    {"devmodesize", 1,
     [](const std::vector<std::string>& f) {
       std::string bytes;
       return SizeOrBytes(ReadPrinterDevmode(f[0], &bytes), bytes, true);
     }},
    {"devmode", 1,
     [](const std::vector<std::string>& f) {
       std::string bytes;
       return SizeOrBytes(ReadPrinterDevmode(f[0], &bytes), bytes, false);
     }},
    {"filesize", 2,
     [](const std::vector<std::string>& f) {
       std::string bytes;
       return SizeOrBytes(ReadServerFile(f[0], &bytes), bytes, true);
     }},
    {"file", 1,
     [](const std::vector<std::string>& f) {
       std::string bytes;
       return SizeOrBytes(ReadServerFile(f[0], &bytes), bytes, false);
     }},
    {"setdevmode", 4,
     [](const std::vector<std::string>& f) {
       Record("ZTSetDevmode " + f[0] + " " + f[1] + " " + f[2] + " " + f[3]);
       return Code(0);
     }},
};

// Fields are decoded before the verb is looked up, so bad hex gives ERROR_INVALID_PARAMETER even
// for an unknown verb. A blank line is answered too, which keeps answers paired with requests.
Answer AnswerLine(const std::string& line) {
  std::vector<std::string> words = relay_protocol::SplitLine(line);
  if (words.empty()) return Code(ERROR_INVALID_PARAMETER);
  std::vector<std::string> fields;
  for (size_t i = 1; i < words.size(); ++i) {
    std::string field;
    if (!relay_protocol::DecodeField(words[i], &field)) return Code(ERROR_INVALID_PARAMETER);
    fields.push_back(field);
  }
  for (const Request& request : kRequests)
    if (words[0] == request.verb)
      return fields.size() == request.fields ? request.answer(fields) : Code(ERROR_INVALID_PARAMETER);
  return Code(ERROR_NOT_SUPPORTED);
}

bool ReadLine(std::string* line) {
  line->clear();
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') *line += static_cast<char>(c);
  // A last line without a newline still counts, while an empty line before a newline returns true
  // with empty text.
  return c != EOF || !line->empty();
}

// A relative root is taken from the machine that started this server (the client), so that a
// client setting names its server beside itself.
std::string ServerRoot(const std::string& root) {
  const char* starter = std::getenv("WINSUB_ROOT");
  // With WINSUB_ROOT "/m/client", the root "../server" becomes "/m/server".
  if (root.empty() || fs::path(root).is_absolute() || starter == nullptr) return root;
  return (fs::path(starter) / root).lexically_normal().string();
}
}  // namespace

int RelayServeCommand(const std::vector<std::string>& args) {
  std::string root = ServerRoot(Option(args, "--root"));
  if (!AttachExisting(root)) return Fail("relay-serve: " + NoMachine(root));
  std::string line;
  while (ReadLine(&line)) {
    Answer answer = AnswerLine(line);
    std::string text = std::to_string(answer.code);
    for (const std::string& field : answer.fields) text += " " + EncodeField(field);
    text += "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    // The client waits for this line before it goes on, and buffered output would leave both sides
    // waiting.
    std::fflush(stdout);
  }
  return 0;
}

std::vector<std::string> StartedCommandWords() {
  std::string line = Utf16ToUtf8(GetCommandLineW());
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    std::string word;
    bool quoted = false;
    // A quote toggles quoting and is dropped, and spaces inside quotes stay in the word: --root "a
    // b" gives the two words "--root" and "a b". A backslash does not escape a quote.
    for (; i < line.size() && (quoted || line[i] != ' '); ++i) {
      if (line[i] == '"')
        quoted = !quoted;
      else
        word += line[i];
    }
    words.push_back(word);
  }
  if (!words.empty()) words.erase(words.begin());  // the program
  return words;
}
