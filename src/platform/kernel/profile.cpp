#include "winsub/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/files_internal.h"
#include "kernel/machine_db.h"
#include "kernel/write_faults.h"
#include "winsub/codepage.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/wtext.h"

namespace {
using Text = std::u16string;

struct IniText {
  std::vector<Text> lines;
  bool exists = false;
  bool utf16 = false;  // a file that starts with a UTF-16 byte-order mark stays UTF-16
  bool cut = false;    // reading stopped at an error: lines hold only the file's start
  mode_t mode = 0;     // the permission bits of an existing file
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The bounds of a line without its leading and trailing blanks. Every line of a file is
// looked at on every call, so the tests below look at bounds instead of trimmed copies.
struct Span {
  size_t begin = 0;
  size_t end = 0;
  bool empty() const { return begin == end; }
};

Span TrimSpan(const Text& text, size_t begin, size_t end) {
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return Span{begin, end};
}

Text Trim(const Text& text) {
  Span s = TrimSpan(text, 0, text.size());
  return text.substr(s.begin, s.end - s.begin);
}

bool IsHeaderLine(const Text& line) {
  Span t = TrimSpan(line, 0, line.size());
  return !t.empty() && line[t.begin] == u'[';
}

bool SectionHeader(const Text& line, Text& name) {
  Span t = TrimSpan(line, 0, line.size());
  if (t.empty() || line[t.begin] != u'[') return false;
  size_t close = line.find(u']', t.begin);
  Span n = TrimSpan(line, t.begin + 1, close == Text::npos || close > t.end ? t.end : close);
  name = line.substr(n.begin, n.end - n.begin);
  return true;
}

bool EqualNoCaseAt(const Text& line, Span span, const Text& other) {
  if (span.end - span.begin != other.size()) return false;
  for (size_t i = 0; i < other.size(); ++i)
    if (winsub::UpperChar(line[span.begin + i]) != winsub::UpperChar(other[i])) return false;
  return true;
}

// True when line is the header of a section named section.
bool IsSectionNamed(const Text& line, const Text& section) {
  Span t = TrimSpan(line, 0, line.size());
  if (t.empty() || line[t.begin] != u'[') return false;
  size_t close = line.find(u']', t.begin);
  return EqualNoCaseAt(
      line, TrimSpan(line, t.begin + 1, close == Text::npos || close > t.end ? t.end : close), section);
}

// A line of a section's body: anything but a blank line or a comment.
bool EntryLine(const Text& line) {
  Span t = TrimSpan(line, 0, line.size());
  return !t.empty() && line[t.begin] != u';';
}

// The key's bounds of a key line: "key=value". A line without '=' is no key: Windows
// neither lists nor reads it, and keeps it only in whole-section reads.
bool KeySpan(const Text& line, Span& key, size_t& eq) {
  Span t = TrimSpan(line, 0, line.size());
  if (t.empty() || line[t.begin] == u';') return false;
  eq = line.find(u'=', t.begin);
  if (eq == Text::npos || eq >= t.end) return false;
  key = TrimSpan(line, t.begin, eq);
  return true;
}

bool KeyLine(const Text& line, Text& key, Text& value) {
  Span k;
  size_t eq = 0;
  if (!KeySpan(line, k, eq)) return false;
  Span v = TrimSpan(line, eq + 1, line.size());
  key = line.substr(k.begin, k.end - k.begin);
  value = line.substr(v.begin, v.end - v.begin);
  return true;
}

std::string HostIniPath(LPCWSTR fileName, bool& ok) {
  Text name = fileName != nullptr ? Text(fileName) : Text(u"win.ini");
  if (name.find_first_of(u"\\/:") == Text::npos) name = u"C:\\Windows\\" + name;
  std::string host;
  ok = winsub::internal::ResolvePath(name.c_str(), host);
  return host;
}

// A file's bytes as read, with what the parse and a later replacement need of it.
struct IniFileBytes {
  std::string bytes;
  bool exists = false;
  bool cut = false;  // reading stopped at an error: bytes hold only the file's start
  mode_t mode = 0;
  struct stat st {};  // the file the bytes came from
};

IniFileBytes ReadIniBytes(const std::string& host) {
  IniFileBytes file;
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return file;
  if (::fstat(fd, &file.st) != 0 || S_ISDIR(file.st.st_mode)) {
    ::close(fd);
    return file;
  }
  file.exists = true;
  file.mode = file.st.st_mode & 07777;
  file.bytes.reserve(static_cast<size_t>(file.st.st_size));
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.cut = true;
      break;
    }
    file.bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return file;
}

bool IsUtf16Bytes(const std::string& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xFE;
}

// The lines of text: split at LF, one CR before it dropped.
void SplitLines(const Text& text, std::vector<Text>& lines) {
  lines.reserve(lines.size() + static_cast<size_t>(std::count(text.begin(), text.end(), u'\n')) + 1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == Text::npos) end = text.size();
    size_t length = end - start;
    if (length > 0 && text[end - 1] == u'\r') --length;
    lines.emplace_back(text, start, length);
    start = end + 1;
  }
}

IniText ParseIni(const IniFileBytes& file) {
  IniText ini;
  ini.exists = file.exists;
  ini.cut = file.cut;
  ini.mode = file.mode;
  const std::string& bytes = file.bytes;
  Text text;
  if (IsUtf16Bytes(bytes)) {
    ini.utf16 = true;
    text.reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                    (static_cast<unsigned char>(bytes[i + 1]) << 8));
  } else {
    text = winsub::AnsiToUtf16(bytes);
  }
  SplitLines(text, ini.lines);
  return ini;
}

IniText ReadIni(const std::string& host) { return ParseIni(ReadIniBytes(host)); }

// Index of the header line of the first section with that name, or -1.
long FindSection(const IniText& ini, const Text& section) {
  for (size_t i = 0; i < ini.lines.size(); ++i)
    if (IsSectionNamed(ini.lines[i], section)) return static_cast<long>(i);
  return -1;
}

// One past the last line of the section whose header is at index header.
size_t SectionEnd(const IniText& ini, size_t header) {
  size_t i = header + 1;
  while (i < ini.lines.size() && !IsHeaderLine(ini.lines[i])) ++i;
  return i;
}

long FindKey(const IniText& ini, long header, const Text& key) {
  if (header < 0) return -1;
  Span k;
  size_t eq = 0;
  size_t end = SectionEnd(ini, static_cast<size_t>(header));
  for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
    if (KeySpan(ini.lines[i], k, eq) && EqualNoCaseAt(ini.lines[i], k, key)) return static_cast<long>(i);
  return -1;
}

Text StripQuotes(const Text& value) {
  if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0])
    return value.substr(1, value.size() - 2);
  return value;
}

// What a read produces before it meets the caller's buffer.
struct Answer {
  std::vector<Text> items;  // one item, or the strings of a list
  bool list = false;
};

// Deliver into a buffer of size units with the Windows truncation rules.
template <class C>
DWORD Deliver(const std::vector<std::basic_string<C>>& items, bool list, C* output, DWORD size) {
  if (output == nullptr || size == 0) return 0;
  if (!list) {
    const auto& text = items.empty() ? std::basic_string<C>() : items[0];
    size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(output, text.data(), n * sizeof(C));
    output[n] = 0;
    return static_cast<DWORD>(n);
  }
  if (size < 2) {
    output[0] = 0;
    return 0;
  }
  size_t at = 0;
  for (const auto& item : items) {
    if (at + item.size() + 1 > size - 1) {
      // The last string is cut and followed by two NULs: the answer is size - 2. When the
      // strings before it filled the buffer to its last unit, nothing of it fits.
      size_t room = at < size - 2 ? size - 2 - at : 0;
      std::memcpy(output + at, item.data(), room * sizeof(C));
      output[size - 2] = 0;
      output[size - 1] = 0;
      return size - 2;
    }
    std::memcpy(output + at, item.data(), item.size() * sizeof(C));
    at += item.size();
    output[at++] = 0;
  }
  output[at] = 0;
  if (at == 0 && size >= 2) output[1] = 0;
  return static_cast<DWORD>(at);
}

// ---- Reading large files once ----------------------------------------------------------------
// A read parses the whole file. For a small file that costs nothing; a large one (a per-user
// INI of many megabytes) read key by key would be parsed once per key, so the last large file
// read is kept parsed, with its sections and their keys indexed, until it changes.

constexpr off_t kCachedIniBytes = off_t{64} * 1024;  // files from this size on are kept parsed

Text Upper(const Text& text, Span span) {
  Text out(text, span.begin, span.end - span.begin);
  for (char16_t& c : out) c = winsub::UpperChar(c);
  return out;
}

struct ParsedIni {
  IniText ini;
  bool indexed = false;  // small files are searched line by line instead
  // The first section of each name (upper case). Keys are looked for in their section's lines:
  // a map of every key of a file of half a million lines cost more to build than the reads it
  // saved.
  std::unordered_map<Text, long> sections;
};

std::shared_ptr<ParsedIni> Unindexed(IniText ini) {
  auto parsed = std::make_shared<ParsedIni>();
  parsed->ini = std::move(ini);
  return parsed;
}

void IndexSections(ParsedIni& parsed) {
  parsed.indexed = true;
  parsed.sections.clear();
  const std::vector<Text>& lines = parsed.ini.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Text& line = lines[i];
    Span t = TrimSpan(line, 0, line.size());
    if (t.empty() || line[t.begin] != u'[') continue;
    size_t close = line.find(u']', t.begin);
    parsed.sections.emplace(
        Upper(line, TrimSpan(line, t.begin + 1, close == Text::npos || close > t.end ? t.end : close)),
        static_cast<long>(i));
  }
}

std::shared_ptr<ParsedIni> IndexIni(IniText ini) {
  auto parsed = Unindexed(std::move(ini));
  IndexSections(*parsed);
  return parsed;
}

// The file the cache holds: kept open, so that its inode cannot be reused by another file
// while it is cached (writers replace a file by renaming a new one over it).
struct IniCache {
  std::mutex lock;
  std::string host;
  int fd = -1;
  struct stat st {};
  std::shared_ptr<ParsedIni> parsed;

  void Drop() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    host.clear();
    parsed.reset();
  }
};

IniCache& TheIniCache() {
  static IniCache* cache = new IniCache;  // never destroyed: readers may run during exit
  return *cache;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A write of this process drops the cached file whatever its times say.
void ForgetIni(const std::string& host) {
  IniCache& cache = TheIniCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  if (cache.host == host) cache.Drop();
}

// The parsed file for a read: the cached one while the file is unchanged, else parsed now
// (and kept when large).
std::shared_ptr<ParsedIni> ParsedIniOf(const std::string& host) {
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || st.st_size < kCachedIniBytes)
    return Unindexed(ReadIni(host));
  IniCache& cache = TheIniCache();
  {
    std::lock_guard<std::mutex> guard(cache.lock);
    if (cache.parsed && cache.host == host && SameFile(cache.st, st)) return cache.parsed;
  }
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat opened {};
  std::shared_ptr<ParsedIni> parsed = IndexIni(ReadIni(host));
  // Kept only when the file read is the one stat saw and nothing changed it meanwhile.
  struct stat after {};
  if (fd >= 0 && ::fstat(fd, &opened) == 0 && SameFile(opened, st) && ::stat(host.c_str(), &after) == 0 &&
      SameFile(after, st) && !parsed->ini.cut) {
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.Drop();
    cache.host = host;
    cache.fd = fd;
    cache.st = st;
    cache.parsed = parsed;
    return parsed;
  }
  if (fd >= 0) ::close(fd);
  return parsed;
}

long IndexedSection(const ParsedIni& parsed, const Text& section) {
  if (!parsed.indexed) return FindSection(parsed.ini, section);
  Text name = Upper(section, Span{0, section.size()});
  auto found = parsed.sections.find(name);
  return found == parsed.sections.end() ? -1 : found->second;
}

Answer ReadAnswer(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPCWSTR fileName) {
  Answer answer;
  bool ok = false;
  std::string host = HostIniPath(fileName, ok);
  std::shared_ptr<ParsedIni> parsed = ok ? ParsedIniOf(host) : Unindexed(IniText());
  const IniText& ini = parsed->ini;
  if (section == nullptr) {
    answer.list = true;
    Text name;
    for (const Text& line : ini.lines)
      if (SectionHeader(line, name)) answer.items.push_back(name);
    return answer;
  }
  long header = IndexedSection(*parsed, section);
  if (key == nullptr && header >= 0) {
    answer.list = true;
    Text k, v;
    size_t end = SectionEnd(ini, static_cast<size_t>(header));
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
      if (KeyLine(ini.lines[i], k, v)) answer.items.push_back(k);
    return answer;
  }
  long line = key != nullptr && header >= 0 ? FindKey(ini, header, key) : -1;
  if (line >= 0) {
    Text k, v;
    KeyLine(ini.lines[static_cast<size_t>(line)], k, v);
    answer.items.push_back(StripQuotes(v));
    return answer;
  }
  // The default loses its trailing blanks, as Windows cuts them.
  Text fallback = defaultValue != nullptr ? Text(defaultValue) : Text();
  while (!fallback.empty() && IsBlank(fallback.back())) fallback.pop_back();
  answer.items.push_back(fallback);
  SetLastError(ERROR_FILE_NOT_FOUND);
  return answer;
}

Answer SectionAnswer(LPCWSTR section, LPCWSTR fileName) {
  Answer answer;
  answer.list = true;
  bool ok = false;
  std::string host = HostIniPath(fileName, ok);
  if (!ok || section == nullptr) return answer;
  std::shared_ptr<ParsedIni> parsed = ParsedIniOf(host);
  const IniText& ini = parsed->ini;
  long header = IndexedSection(*parsed, section);
  if (header < 0) return answer;
  Text k, v;
  size_t end = SectionEnd(ini, static_cast<size_t>(header));
  for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
    if (!EntryLine(ini.lines[i])) continue;
    answer.items.push_back(KeyLine(ini.lines[i], k, v) ? (k + u'=').append(v) : Trim(ini.lines[i]));
  }
  return answer;
}

// Serialises the writers of one file across threads and processes.
struct WriterLock {
  int fd = -1;
  explicit WriterLock(const std::string& host) {
    unsigned long long hash = 1469598103934665603ULL;
    for (char c : host) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    char name[64];
    std::snprintf(name, sizeof(name), "/ini-%016llx.lock", hash);
    fd = ::open((winsub::internal::IpcDir() + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0)
      while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~WriterLock() {
    if (fd >= 0) ::close(fd);  // closing the descriptor drops the lock
  }
};

// The file's text: every line ended by CR LF, converted once as a whole.
std::string IniBytes(const IniText& ini) {
  size_t units = 0;
  for (const Text& line : ini.lines) units += line.size() + 2;
  Text text;
  text.reserve(units);
  for (const Text& line : ini.lines) text.append(line).append(u"\r\n");
  if (!ini.utf16) return winsub::Utf16ToAnsi(text);
  std::string bytes;
  bytes.reserve(2 + units * 2);
  bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// The file is replaced keeping its mode (temporary file, then a rename over it: a reader or a
// process killed at any moment finds the old file or the new one).
bool WriteIniBytes(const std::string& host, const std::string& bytes, bool exists, mode_t knownMode) {
  struct stat st {};
  bool existed = exists || ::stat(host.c_str(), &st) == 0;
  mode_t mode = exists ? knownMode : existed ? (st.st_mode & 07777) : 0666;
  winsub::internal::BeforeStoreWrite(true);
  std::string temp = winsub::internal::TemporaryPath("ini");
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    SetLastError(winsub::internal::WriteErrorOf(errno, ERROR_ACCESS_DENIED));
    return false;
  }
  bool ok = winsub::internal::WriteAll(fd, bytes.data(), bytes.size());
  int error = ok ? 0 : errno;
  ok = ::close(fd) == 0 && ok;
  if (ok) winsub::internal::BeforeIniRename();
  ok = ok && ::rename(temp.c_str(), host.c_str()) == 0;
  if (!ok) {
    if (error == 0) error = errno;
    ::unlink(temp.c_str());
    // A read-only folder and a full disk are told apart: each has its own remedy.
    SetLastError(winsub::internal::WriteErrorOf(error, ERROR_WRITE_FAULT));
  }
  if (ok && !existed) winsub::internal::InheritSecurity(host, false);
  return ok;
}

// ---- Writing one section of a large file -----------------------------------------------------
// A write changes one section. In a large file (a per-user INI of many megabytes) that section's
// bytes are found and replaced in place, the rest of the file copied as it is: converting and
// rebuilding every line of the file cost a second per write.

// Whether the line starting at begin is a section header: its first non-blank byte is '['. A
// line starts on a character boundary and blanks are single bytes, so a double-byte
// character's second byte is never taken for the bracket.
bool IsHeaderAt(const std::string& bytes, size_t begin) {
  while (begin < bytes.size() && (bytes[begin] == ' ' || bytes[begin] == '\t')) ++begin;
  return begin < bytes.size() && bytes[begin] == '[';
}

size_t NextLine(const std::string& bytes, size_t begin) {
  size_t end = bytes.find('\n', begin);
  return end == std::string::npos ? bytes.size() : end + 1;
}

Text LineText(const std::string& bytes, size_t begin, size_t next) {
  size_t end = next;
  if (end > begin && bytes[end - 1] == '\n') --end;
  if (end > begin && bytes[end - 1] == '\r') --end;
  return winsub::AnsiToUtf16(bytes.substr(begin, end - begin));
}

// The bytes [begin, end) of the first section named section (header line to the next header);
// both the file's size when it has none.
void FindSectionBytes(const std::string& bytes, const Text& section, size_t& begin, size_t& end) {
  begin = end = bytes.size();
  size_t at = 0;
  for (; at < bytes.size(); at = NextLine(bytes, at)) {
    if (!IsHeaderAt(bytes, at)) continue;
    if (IsSectionNamed(LineText(bytes, at, NextLine(bytes, at)), section)) break;
  }
  if (at >= bytes.size()) return;
  begin = at;
  for (at = NextLine(bytes, at); at < bytes.size() && !IsHeaderAt(bytes, at); at = NextLine(bytes, at)) {
  }
  end = at;
}

// The section's bytes as lines of their own: the change sees a file holding only that section
// (or nothing, when the file has none), which is all a one-section write looks at.
struct SectionSplice {
  size_t begin = 0;
  size_t end = 0;
  IniText window;
};

SectionSplice CutSection(const IniFileBytes& file, const Text& section) {
  SectionSplice splice;
  FindSectionBytes(file.bytes, section, splice.begin, splice.end);
  splice.window.exists = file.exists;
  splice.window.mode = file.mode;
  SplitLines(winsub::AnsiToUtf16(file.bytes.substr(splice.begin, splice.end - splice.begin)),
             splice.window.lines);
  return splice;
}

// The file's bytes with the section's replaced by the changed window's.
std::string SplicedBytes(const IniFileBytes& file, const SectionSplice& splice, std::string& windowBytes) {
  const std::string& bytes = file.bytes;
  windowBytes = IniBytes(splice.window);
  std::string out;
  out.reserve(bytes.size() + windowBytes.size() + 2);
  out.append(bytes, 0, splice.begin);
  // A section added after a last line without its line end starts on a line of its own.
  if (splice.begin == bytes.size() && !bytes.empty() && bytes.back() != '\n' && !windowBytes.empty())
    out += "\r\n";
  out += windowBytes;
  out.append(bytes, splice.end, std::string::npos);
  return out;
}

// A large file stays parsed after this process wrote it: the cached lines of the replaced
// section are swapped for the new ones instead of parsing the whole file again at the next read.
// Called under the file's writer lock, so the file on disk is the one just written.
void PatchCachedIni(const std::string& host, const IniFileBytes& before, const Text& section,
                    const std::string& windowBytes) {
  IniCache& cache = TheIniCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  if (cache.host != host) return;
  // Only the parse of the file that was replaced, and only while no reader holds it.
  if (!cache.parsed || !SameFile(cache.st, before.st) || cache.parsed.use_count() != 1) {
    cache.Drop();
    return;
  }
  ParsedIni& parsed = *cache.parsed;
  std::vector<Text>& lines = parsed.ini.lines;
  long header = IndexedSection(parsed, section);
  size_t begin = header < 0 ? lines.size() : static_cast<size_t>(header);
  size_t end = header < 0 ? lines.size() : SectionEnd(parsed.ini, begin);
  std::vector<Text> fresh;
  SplitLines(winsub::AnsiToUtf16(windowBytes), fresh);
  lines.erase(lines.begin() + static_cast<long>(begin), lines.begin() + static_cast<long>(end));
  lines.insert(lines.begin() + static_cast<long>(begin), std::make_move_iterator(fresh.begin()),
               std::make_move_iterator(fresh.end()));
  IndexSections(parsed);
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    cache.Drop();
    return;
  }
  ::close(cache.fd);
  cache.fd = fd;
  cache.st = st;
}

// Read, change and replace the file under its writer lock. change answers false to leave
// the file as it is.
template <class Change>
BOOL UpdateIni(LPCWSTR fileName, const Text& section, Change change) {
  if (winsub::internal::FailThisProfileWrite()) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  bool ok = false;
  std::string host = HostIniPath(fileName, ok);
  if (!ok) return FALSE;
  struct stat st {};
  if (::stat(host.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || (winsub::internal::StoredAttributes(host) & FILE_ATTRIBUTE_READONLY)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  } else if (winsub::internal::MissingPathError(host) == ERROR_PATH_NOT_FOUND) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  WriterLock lock(host);
  IniFileBytes file = ReadIniBytes(host);
  // Writing back the start of a file would drop the rest of it.
  if (file.cut) {
    ForgetIni(host);
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
  }
  if (file.bytes.size() < static_cast<size_t>(kCachedIniBytes) || IsUtf16Bytes(file.bytes)) {
    ForgetIni(host);
    IniText ini = ParseIni(file);
    if (!change(ini)) return TRUE;
    winsub::internal::RecordProfileWrite(fileName, section);
    return WriteIniBytes(host, IniBytes(ini), ini.exists, ini.mode) ? TRUE : FALSE;
  }
  SectionSplice splice = CutSection(file, section);
  if (!change(splice.window)) return TRUE;
  winsub::internal::RecordProfileWrite(fileName, section);
  std::string windowBytes;
  std::string bytes = SplicedBytes(file, splice, windowBytes);
  if (!WriteIniBytes(host, bytes, file.exists, file.mode)) {
    ForgetIni(host);
    return FALSE;
  }
  PatchCachedIni(host, file, section, windowBytes);
  return TRUE;
}

// Insert point for a new line of a section: after its last non-blank line.
size_t AppendPoint(const IniText& ini, size_t header) {
  size_t end = SectionEnd(ini, header);
  while (end > header + 1 && Trim(ini.lines[end - 1]).empty()) --end;
  return end;
}

long AddSection(IniText& ini, const Text& section) {
  ini.lines.push_back(u"[" + section + u"]");
  return static_cast<long>(ini.lines.size() - 1);
}

void EraseSection(IniText& ini, long header) {
  size_t end = SectionEnd(ini, static_cast<size_t>(header));
  ini.lines.erase(ini.lines.begin() + header, ini.lines.begin() + static_cast<long>(end));
}

std::u16string Wide(LPCSTR text) { return winsub::AnsiToUtf16(text); }
}  // namespace

WINSUB_API DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR output,
                                          DWORD size, LPCWSTR fileName) {
  if (output == nullptr || size == 0) return 0;
  Answer answer = ReadAnswer(section, key, defaultValue, fileName);
  return Deliver(answer.items, answer.list, output, size);
}

WINSUB_API UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(defaultValue);
  Answer answer = ReadAnswer(section, key, u"", fileName);
  const Text& value = answer.items[0];
  if (value.empty()) return static_cast<UINT>(defaultValue);
  size_t i = 0;
  while (i < value.size() && IsBlank(value[i])) ++i;
  bool negative = i < value.size() && value[i] == u'-';
  if (i < value.size() && (value[i] == u'-' || value[i] == u'+')) ++i;
  unsigned base = 10;
  if (i + 1 < value.size() && value[i] == u'0' && (value[i + 1] == u'x' || value[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  uint32_t result = 0;
  for (; i < value.size(); ++i) {
    char16_t c = value[i];
    unsigned digit = c >= u'0' && c <= u'9'                 ? c - u'0'
                     : base == 16 && c >= u'a' && c <= u'f' ? c - u'a' + 10
                     : base == 16 && c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                            : 99;
    if (digit >= base) break;
    result = result * base + digit;
  }
  return negative ? static_cast<UINT>(0u - result) : result;
}

WINSUB_API DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR output, DWORD size, LPCWSTR fileName) {
  Answer answer = SectionAnswer(section, fileName);
  return Deliver(answer.items, true, output, size);
}

WINSUB_API DWORD GetPrivateProfileSectionNamesW(LPWSTR output, DWORD size, LPCWSTR fileName) {
  Answer answer = ReadAnswer(nullptr, nullptr, nullptr, fileName);
  return Deliver(answer.items, true, output, size);
}

WINSUB_API BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  if (section == nullptr) return TRUE;  // "flush the cache": there is none
  Text name = section, keyName = key != nullptr ? Text(key) : Text();
  Text text = value != nullptr ? Text(value) : Text();
  return UpdateIni(fileName, name, [&](IniText& ini) {
    long header = FindSection(ini, name);
    if (key == nullptr) {
      if (header < 0) return false;
      EraseSection(ini, header);
      return true;
    }
    long line = FindKey(ini, header, keyName);
    if (value == nullptr) {
      if (line < 0) return false;
      ini.lines.erase(ini.lines.begin() + line);
      return true;
    }
    if (line >= 0) {
      Text existing, old;
      KeyLine(ini.lines[static_cast<size_t>(line)], existing, old);
      ini.lines[static_cast<size_t>(line)] = existing + u"=" + text;
      return true;
    }
    if (header < 0) header = AddSection(ini, name);
    ini.lines.insert(ini.lines.begin() + static_cast<long>(AppendPoint(ini, static_cast<size_t>(header))),
                     keyName + u"=" + text);
    return true;
  });
}

WINSUB_API BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR data, LPCWSTR fileName) {
  if (section == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Text name = section;
  std::vector<Text> lines;
  for (LPCWSTR p = data; p != nullptr && *p != 0; p += lstrlenW(p) + 1) lines.emplace_back(p);
  return UpdateIni(fileName, name, [&](IniText& ini) {
    long header = FindSection(ini, name);
    if (data == nullptr) {
      if (header < 0) return false;
      EraseSection(ini, header);
      return true;
    }
    if (header < 0) header = AddSection(ini, name);
    size_t end = AppendPoint(ini, static_cast<size_t>(header));
    ini.lines.erase(ini.lines.begin() + header + 1, ini.lines.begin() + static_cast<long>(end));
    ini.lines.insert(ini.lines.begin() + header + 1, lines.begin(), lines.end());
    return true;
  });
}

WINSUB_API DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR output,
                                          DWORD size, LPCSTR fileName) {
  if (output == nullptr || size == 0) return 0;
  Text s = section ? Wide(section) : Text(), k = key ? Wide(key) : Text(),
       d = defaultValue ? Wide(defaultValue) : Text();
  Text f = fileName ? Wide(fileName) : Text();
  Answer answer = ReadAnswer(section ? s.c_str() : nullptr, key ? k.c_str() : nullptr,
                             defaultValue ? d.c_str() : nullptr, fileName ? f.c_str() : nullptr);
  std::vector<std::string> items;
  for (const Text& item : answer.items) items.push_back(winsub::Utf16ToAnsi(item));
  // Cut on whole characters: a double-byte character that does not fit is left out.
  size_t limit = answer.list ? (size >= 2 ? size - 2 : 0) : size - 1;
  size_t total = 0;
  for (std::string& item : items) {
    if (total + item.size() > limit) {
      size_t keep = 0;
      while (keep < item.size()) {
        size_t width = IsDBCSLeadByte(static_cast<BYTE>(item[keep])) && keep + 1 < item.size() ? 2 : 1;
        if (total + keep + width > limit) break;
        keep += width;
      }
      if (keep < item.size()) {
        item.resize(keep);
        size_t n = static_cast<size_t>(&item - items.data()) + 1;
        items.resize(n);
        DWORD written = Deliver(items, answer.list, output, size);
        return answer.list ? size - 2 : written;
      }
    }
    total += item.size() + 1;
  }
  return Deliver(items, answer.list, output, size);
}

WINSUB_API UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(defaultValue);
  Text s = Wide(section), k = Wide(key), f = fileName ? Wide(fileName) : Text();
  return GetPrivateProfileIntW(s.c_str(), k.c_str(), defaultValue, fileName ? f.c_str() : nullptr);
}

WINSUB_API BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  Text s = section ? Wide(section) : Text(), k = key ? Wide(key) : Text(), v = value ? Wide(value) : Text();
  Text f = fileName ? Wide(fileName) : Text();
  return WritePrivateProfileStringW(section ? s.c_str() : nullptr, key ? k.c_str() : nullptr,
                                    value ? v.c_str() : nullptr, fileName ? f.c_str() : nullptr);
}
