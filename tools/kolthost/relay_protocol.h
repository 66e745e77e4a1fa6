// The line protocol between the relay fake (in the client's process) and "kolthost relay-serve"
// (on the server machine), over the server's standard streams. One request line, one answer line:
//   request  VERB FIELD ...      answer  CODE FIELD ...
// CODE is decimal (0 = success, else a Windows error code); every FIELD is its bytes in hex, "-"
// when empty, so that names, paths and binary data need no quoting. Requests and their answers:
//   kind QUEUE                        0 KIND SERVERPRINTER SERVERNAME   (KIND decimal text)
//   clear PRINTER KIND                0
//   datasize PRINTER KEY VALUE        CODE SIZE
//   data PRINTER KEY VALUE            CODE BYTES
//   devmodesize PRINTER               CODE SIZE
//   devmode PRINTER                   CODE BYTES
//   filesize PATH DRIVERNAME          CODE SIZE
//   file PATH                         CODE BYTES
//   setdevmode KIND PRINTER PATH EXPORT   0
// QUEUE is the client's "\\SERVER\NAME"; PRINTER is the server's printer name that "kind"
// answered. PATH may begin with "%SystemDrive%", "%SystemRoot%" or "%Driver%", which the
// server resolves on its own machine. The server ends at the end of its input.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Where "kolthost fake install ... relay" puts the server program in the client machine.
inline constexpr char16_t kRelayServerProgram[] = u"C:\\Windows\\system32\\ZTRELAYSRV.EXE";

namespace relay_protocol {
inline std::string EncodeField(const void* data, size_t size) {
  if (size == 0) return "-";
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

inline std::string EncodeField(const std::string& text) { return EncodeField(text.data(), text.size()); }

inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// False for a field that is not hex of whole bytes.
inline bool DecodeField(const std::string& field, std::string* bytes) {
  bytes->clear();
  if (field == "-") return true;
  if (field.size() % 2 != 0) return false;
  for (size_t i = 0; i < field.size(); i += 2) {
    int high = HexValue(field[i]), low = HexValue(field[i + 1]);
    if (high < 0 || low < 0) return false;
    *bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// The words of a line, split at single spaces (no word is empty in this protocol).
inline std::vector<std::string> SplitLine(const std::string& line) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= line.size()) {
    size_t space = line.find(' ', start);
    if (space == std::string::npos) space = line.size();
    if (space > start) words.push_back(line.substr(start, space - start));
    start = space + 1;
  }
  return words;
}
}  // namespace relay_protocol
