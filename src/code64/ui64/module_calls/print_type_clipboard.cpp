/*
 * Decides whether a paste should be refused by looking at the start of the clipboard's ANSI text.
 * Each Clipboard function hands its Ansi counterpart to one shared routine, which opens, locks and
 * closes the clipboard around the test, so the tests themselves need only a pointer and a byte
 * limit.
 */
#include "ui64/module_calls/print_type_clipboard.h"

#include "foundation/text_checks.h"
#include "settings/services/setting_services.h"
#include "winsub/codepage.h"
#include "winsub/memory.h"
#include "winsub/user.h"

namespace {
// The longest head any filter looks at, and its terminator.
constexpr int kMostBytes = 256;

bool IsAsciiAlphanumeric(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Runs test over the clipboard's ANSI text; false when there is none.
bool TestClipboard(bool (*test)(const char* text, int bytes), int bytes) {
  if (!OpenClipboard(nullptr)) return false;
  bool refused = false;
  // The block stays the clipboard's own: it is locked and unlocked here but not freed, and the
  // test must finish before the unlock because it reads the text in place.
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const auto* text = static_cast<const char*>(GlobalLock(block))) {
      refused = test(text, bytes);
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return refused;
}
}  // namespace

bool AnsiRefusedUnlessAlphanumeric(const char* text, int bytes) {
  // The scan ends at the limit or the terminator, whichever comes first: "AB-1" passes with bytes
  // 2 and is refused with 3.
  for (int i = 0; text && i < bytes && text[i]; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (IsDBCSLeadByte(c) || !IsAsciiAlphanumeric(c)) return true;
  }
  return false;
}

bool AnsiRefusedOutsideNames(const char* text, int bytes) {
  for (int i = 0; text && i < bytes && text[i]; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (IsDBCSLeadByte(c) || !IsValidTextChar(static_cast<WCHAR>(c), kTextKindName)) return true;
  }
  return false;
}

bool AnsiHoldsQuote(const char* text, int bytes) {
  if (!text) return false;
  CHAR head[kMostBytes + 1];
  CopyAnsiAtMost(head, text, static_cast<size_t>(bytes < kMostBytes ? bytes : kMostBytes));
  return containsCharDbcs(head, '"') != 0;
}

bool ClipboardRefusedUnlessAlphanumeric(int bytes) {
  return TestClipboard(AnsiRefusedUnlessAlphanumeric, bytes);
}

bool ClipboardRefusedOutsideNames(int bytes) { return TestClipboard(AnsiRefusedOutsideNames, bytes); }

bool ClipboardHoldsQuote(int bytes) { return TestClipboard(AnsiHoldsQuote, bytes); }
