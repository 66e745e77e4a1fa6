// Short and full path names of the machine's files.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "kernel/files_internal.h"
#include "winsub/errors.h"
#include "winsub/files.h"

using winsub::internal::MissingPathError;
using winsub::internal::ResolvePath;

namespace {
// Copies text into buffer when it fits: its length, else the size it needs with the
// terminator (the buffer is then left as it is).
DWORD Answer(const std::u16string& text, LPWSTR buffer, DWORD capacity) {
  if (!buffer || capacity <= text.size()) return static_cast<DWORD>(text.size() + 1);
  text.copy(reinterpret_cast<char16_t*>(buffer), text.size());
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
}  // namespace

WINSUB_API DWORD GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD capacity) {
  if (!longPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string host;
  struct stat st {};
  bool exists = false;
  if (!ResolvePath(longPath, host, &st, &exists)) return 0;
  if (!exists) {
    SetLastError(MissingPathError(host));
    return 0;
  }
  return Answer(reinterpret_cast<const char16_t*>(longPath), shortPath, capacity);
}

WINSUB_API DWORD GetFullPathNameW(LPCWSTR fileName, DWORD capacity, LPWSTR buffer, LPWSTR* filePart) {
  if (!fileName || !fileName[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string path(reinterpret_cast<const char16_t*>(fileName));
  for (char16_t& c : path)
    if (c == u'/') c = u'\\';
  // The part that ".." never climbs over: "X:\" or "\\server\share\".
  std::u16string prefix, rest;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    size_t server = path.find(u'\\', 2);
    size_t share = server == std::u16string::npos ? server : path.find(u'\\', server + 1);
    // Assigned and appended in place: a concatenated temporary trips GCC 12's false overread
    // warning at -O3.
    prefix.assign(path, 0, share == std::u16string::npos ? path.size() : share + 1);
    if (share == std::u16string::npos) prefix.push_back(u'\\');
    rest = share == std::u16string::npos ? std::u16string() : path.substr(share + 1);
  } else if (path.size() >= 2 && path[1] == u':') {
    prefix.assign(path, 0, 2);
    prefix.push_back(u'\\');
    rest = path.substr(2);
  } else {
    prefix = u"C:\\";
    rest = path;
  }
  std::vector<std::u16string> parts;
  size_t at = 0;
  while (at <= rest.size()) {
    size_t end = rest.find(u'\\', at);
    if (end == std::u16string::npos) end = rest.size();
    std::u16string part = rest.substr(at, end - at);
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::u16string full = prefix;
  for (size_t i = 0; i < parts.size(); ++i) full += (i ? u"\\" : u"") + parts[i];
  // A trailing separator stays, as it names a folder.
  if (!parts.empty() && IsSeparator(rest.back())) full += u'\\';
  DWORD answer = Answer(full, buffer, capacity);
  if (filePart && answer == full.size()) {
    size_t slash = full.rfind(u'\\');
    *filePart = slash + 1 < full.size() ? buffer + slash + 1 : nullptr;
  }
  return answer;
}
