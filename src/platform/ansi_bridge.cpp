/*
 * Converts between UTF-16 and the code page given by the machine setting "codepage", 1252 by
 * default, using iconv. Both directions share one byte-level loop, which is told the size of a
 * source unit so that it can step over input it cannot convert.
 */
#include "ansi_bridge.h"

#include <errno.h>
#include <iconv.h>

#include "winsub/machine.h"

namespace winsub::internal {
namespace {
std::string ActiveCodePageName() {
  return "CP" + std::to_string(machine::GetSettingInt("codepage", 1252));
}

// Convert with iconv, putting '?' for what the target cannot hold, as Windows's default
// character does.
std::string Convert(const char* from, const char* to, const char* data, size_t size, size_t unit) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char buffer[256];
  char* in = const_cast<char*>(data);
  size_t left = size;
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    size_t r = iconv(cd, &in, &left, &dst, &room);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    // E2BIG just means the buffer is full, and the next pass continues where in stopped. Other
    // errors skip one source unit and add a '?' in the target's encoding, two bytes for UTF-16LE.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      if (unit == 2) out.append("?", 1);
      else out.append("?\0", 2);
      size_t skip = left < unit ? left : unit;
      in += skip;
      left -= skip;
    }
  }
  iconv_close(cd);
  return out;
}
}  // namespace

std::string WideToAnsi(const std::u16string& text) {
  return Convert("UTF-16LE", ActiveCodePageName().c_str(), reinterpret_cast<const char*>(text.data()),
                 text.size() * 2, 2);
}

std::u16string AnsiToWide(const std::string& text) {
  std::string bytes = Convert(ActiveCodePageName().c_str(), "UTF-16LE", text.data(), text.size(), 1);
  return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
}
}  // namespace winsub::internal
