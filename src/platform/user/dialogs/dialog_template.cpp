// winsub's RT_DIALOG form (described in winsub/host/user_host.h): the reader checks every count
// and length against the bytes it was given, so a damaged template fails without reading past it.
#include <algorithm>
#include <cstring>

#include "winsub/host/user_host.h"

namespace winsub::user {
namespace {
// Turns a DialogTemplate into a flat byte string and back. WriteDialogTemplate appends the fields
// through the Put helpers, and ReadDialogTemplate takes them through a Reader in the same order,
// so a change to one side needs its match on the other. Numbers are stored low byte first whatever
// the host, which puts the letters WDLG at the start. Once a read fails the Reader stays failed,
// so fields can be read in a row and ok checked afterwards.
constexpr uint32_t kDialogMagic = 0x474C4457;  // "WDLG"
constexpr uint16_t kDialogVersion = 1;
constexpr uint16_t kTextInline = 0;
constexpr uint16_t kTextStringId = 1;

struct Reader {
  const uint8_t* data;
  size_t size;
  // Stays at or below size, so size - at cannot wrap.
  size_t at;
  bool ok;
};

bool Take(Reader& r, void* out, size_t n) {
  // Comparing with what is left avoids at + n, which could overflow.
  if (!r.ok || n > r.size - r.at) {
    r.ok = false;
    return false;
  }
  std::memcpy(out, r.data + r.at, n);
  r.at += n;
  return true;
}

// Gives 0 after a failure, because Take leaves the zeroed bytes alone; only ok tells that from a
// stored 0.
uint16_t U16(Reader& r) {
  uint8_t b[2] = {0, 0};
  Take(r, b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t U32(Reader& r) {
  uint8_t b[4] = {0, 0, 0, 0};
  Take(r, b, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

int16_t I16(Reader& r) { return static_cast<int16_t>(U16(r)); }

std::u16string Text(Reader& r) {
  uint16_t length = U16(r);
  // The length counts 16-bit units, so 5 needs 10 bytes. Testing it before the reserve keeps a
  // damaged length from causing an allocation.
  if (!r.ok || static_cast<size_t>(length) * 2 > r.size - r.at) {
    r.ok = false;
    return {};
  }
  std::u16string text;
  text.reserve(length);
  for (uint16_t i = 0; i < length; ++i) text.push_back(static_cast<char16_t>(U16(r)));
  return text;
}

void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, uint32_t v) {
  PutU16(out, static_cast<uint16_t>(v & 0xFFFF));
  PutU16(out, static_cast<uint16_t>(v >> 16));
}

// A text over 65535 units is cut, since the length field holds no more.
void PutText(std::string& out, const std::u16string& text) {
  size_t length = std::min<size_t>(text.size(), 0xFFFF);
  PutU16(out, static_cast<uint16_t>(length));
  for (size_t i = 0; i < length; ++i) PutU16(out, static_cast<uint16_t>(text[i]));
}

void PutRect(std::string& out, int16_t x, int16_t y, int16_t cx, int16_t cy) {
  PutU16(out, static_cast<uint16_t>(x));
  PutU16(out, static_cast<uint16_t>(y));
  PutU16(out, static_cast<uint16_t>(cx));
  PutU16(out, static_cast<uint16_t>(cy));
}
}  // namespace

WINSUB_CXX_API bool ReadDialogTemplate(const void* bytes, size_t size, DialogTemplate* out) {
  if (bytes == nullptr || out == nullptr) return false;
  Reader r{static_cast<const uint8_t*>(bytes), size, 0, true};
  if (U32(r) != kDialogMagic || U16(r) != kDialogVersion || !r.ok) return false;
  uint16_t count = U16(r);
  // Filled aside and moved out at the end, so a failure leaves the caller's template untouched.
  DialogTemplate d;
  d.style = U32(r);
  d.exStyle = U32(r);
  d.x = I16(r);
  d.y = I16(r);
  d.cx = I16(r);
  d.cy = I16(r);
  d.pointSize = U16(r);
  d.caption = Text(r);
  d.fontFace = Text(r);
  // Testing ok stops at the first control cut short, however large the count claims to be.
  for (uint16_t i = 0; i < count && r.ok; ++i) {
    DialogControl c;
    c.style = U32(r);
    c.exStyle = U32(r);
    c.x = I16(r);
    c.y = I16(r);
    c.cx = I16(r);
    c.cy = I16(r);
    c.id = U32(r);
    c.className = Text(r);
    uint16_t kind = U16(r);
    if (kind == kTextInline) {
      c.text = Text(r);
    } else if (kind == kTextStringId) {
      c.hasTextId = true;
      c.textId = U32(r);
    } else {
      // The length of an unknown kind's value is not known, so nothing after it could be found.
      return false;
    }
    if (c.className.empty()) return false;
    d.controls.push_back(std::move(c));
  }
  // Bytes left over after the last control are not an error.
  if (!r.ok) return false;
  *out = std::move(d);
  return true;
}

WINSUB_CXX_API std::string WriteDialogTemplate(const DialogTemplate& dialog) {
  std::string out;
  PutU32(out, kDialogMagic);
  PutU16(out, kDialogVersion);
  PutU16(out, static_cast<uint16_t>(std::min<size_t>(dialog.controls.size(), 0xFFFF)));
  PutU32(out, dialog.style);
  PutU32(out, dialog.exStyle);
  PutRect(out, dialog.x, dialog.y, dialog.cx, dialog.cy);
  PutU16(out, dialog.pointSize);
  PutText(out, dialog.caption);
  PutText(out, dialog.fontFace);
  size_t written = 0;
  for (const DialogControl& c : dialog.controls) {
    // Stops after 65535 controls, in step with the capped count written above.
    if (written++ == 0xFFFF) break;
    PutU32(out, c.style);
    PutU32(out, c.exStyle);
    PutRect(out, c.x, c.y, c.cx, c.cy);
    PutU32(out, c.id);
    PutText(out, c.className);
    if (c.hasTextId) {
      PutU16(out, kTextStringId);
      PutU32(out, c.textId);
    } else {
      PutU16(out, kTextInline);
      PutText(out, c.text);
    }
  }
  return out;
}
}  // namespace winsub::user
