#include "ui64/change/messages.h"

#include <iterator>
#include <string>

#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "foundation/resource_strings.h"
#include "foundation/trace.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "tables/setting_ids.h"
#include "ui64/change/alert_state.h"
#include "winsub/format.h"
#include "winsub/memory.h"
#include "winsub/user.h"

namespace {

constexpr size_t kMessageBaseBytes = 2048;
constexpr size_t kBytesPerNumber = 32;
constexpr int kCaptionChars = 262;
constexpr int kTemplateChars = 1025;
constexpr int kStatusTextChars = 1025;
constexpr int kStatusTextItem = 5005;
constexpr int kAlertTextChars = 1025;
// A conversion's width and precision beyond this add only blanks or zeros; the filler caps them.
constexpr int kConversionFieldMax = 64;
constexpr WCHAR kTwoBreaks[] = u"\r\n\r\n";

size_t Length(const WCHAR* text) { return text ? std::char_traits<char16_t>::length(text) : 0; }

// Appends within capacity characters (terminator included); the text is cut when full.
void Append(WCHAR* out, size_t capacity, const WCHAR* text) {
  size_t at = Length(out);
  for (size_t i = 0; text && text[i] && at + 1 < capacity; ++i) out[at++] = text[i];
  out[at] = 0;
}

// The arguments a template takes in order: one text, or numbers.
struct Arguments {
  const WCHAR* text;
  const LONG* numbers;
  int count;
  int next;
};

// One conversion as the filler read it: %[flags][width][.precision][l|h]type.
struct Conversion {
  WCHAR conversion[24];  // the conversion rebuilt for the formatter, flags and widths bounded
  size_t length;         // characters of the template it spans
  WCHAR type;
  bool known;  // d i u s, optionally with l (s also with h): taken; anything else is copied
};

size_t ReadNumber(const WCHAR* at, int* value) {
  size_t n = 0;
  *value = 0;
  while (at[n] >= u'0' && at[n] <= u'9') {
    if (*value <= kConversionFieldMax) *value = *value * 10 + (at[n] - u'0');
    ++n;
  }
  if (*value > kConversionFieldMax) *value = kConversionFieldMax;
  return n;
}

Conversion ReadConversion(const WCHAR* at) {
  Conversion c{};
  size_t n = 1;
  size_t out = 0;
  c.conversion[out++] = u'%';
  while (at[n] && std::char_traits<char16_t>::find(u"-+ 0#", 5, at[n])) {
    if (out < 8) c.conversion[out++] = at[n];
    ++n;
  }
  int width = 0;
  int precision = -1;
  n += ReadNumber(at + n, &width);
  if (at[n] == u'.') n += 1 + ReadNumber(at + n + 1, &precision);
  WCHAR size = 0;
  if (at[n] == u'l' || at[n] == u'h') size = at[n++];
  c.type = at[n];
  c.length = at[n] ? n + 1 : n;
  c.known = c.type == u'd' || c.type == u'i' || c.type == u'u' || (c.type == u's' && size != u'h');
  if (!c.known) return c;
  WCHAR digits[16];
  swprintf(digits, 16, u"%d", width);
  if (width > 0) Append(c.conversion + out, 24 - out, digits);
  out = Length(c.conversion);
  if (precision >= 0) {
    swprintf(digits, 16, u".%d", precision);
    Append(c.conversion + out, 24 - out, digits);
    out = Length(c.conversion);
  }
  // Numbers go as 32-bit values and texts as wide texts, whatever length the template named.
  c.conversion[out++] = c.type == u's' ? u's' : (c.type == u'u' ? u'u' : u'd');
  c.conversion[out] = 0;
  return c;
}

// The conversion's text in piece, sized for the whole argument: a text is never cut here, only
// by the message's own capacity.
void FillConversion(const Conversion& c, Arguments* args, std::u16string* piece) {
  bool haveText = args->text && args->next == 0;
  bool haveNumber = args->numbers && args->next < args->count;
  const WCHAR* text = haveText ? args->text : u"";
  piece->assign((c.type == u's' ? Length(text) : 0) + size_t{kConversionFieldMax} * 2 + 8, 0);
  if (c.type == u's') {
    // A number never reaches a text conversion: it counts as a missing text.
    swprintf(piece->data(), piece->size(), c.conversion, text);
  } else if (c.type == u'u') {
    swprintf(piece->data(), piece->size(), c.conversion,
             haveNumber ? static_cast<DWORD>(args->numbers[args->next]) : 0u);
  } else {
    swprintf(piece->data(), piece->size(), c.conversion, haveNumber ? args->numbers[args->next] : 0);
  }
  piece->resize(Length(piece->c_str()));
  ++args->next;
}

int FillWith(WCHAR* out, size_t capacity, const WCHAR* format, Arguments args) {
  if (!out || capacity == 0) return 0;
  out[0] = 0;
  if (!format) return 0;
  size_t at = 0;
  std::u16string piece;
  for (size_t i = 0; format[i] && at + 1 < capacity;) {
    if (format[i] != u'%') {
      out[at++] = format[i++];
      continue;
    }
    if (format[i + 1] == u'%') {
      out[at++] = u'%';
      i += 2;
      continue;
    }
    Conversion c = ReadConversion(format + i);
    if (c.known) {
      FillConversion(c, &args, &piece);
    } else {
      // Copied as it stands: %n and conversions the filler does not take reach nothing.
      piece.assign(format + i, c.length);
    }
    i += c.length;
    out[at] = 0;
    Append(out, capacity, piece.c_str());
    at = Length(out);
  }
  out[at] = 0;
  return static_cast<int>(at);
}

bool Malformed(const MessageRequest* request) {
  if (!request) return true;
  if (!request->argument) return false;
  return request->argumentKind == kMessageArgumentNone ||
         (request->argumentKind == kMessageArgumentNumbers && request->argumentCount == 0);
}

size_t MessageBytes(const MessageRequest& request) {
  size_t bytes = kMessageBaseBytes;
  if (request.preamble) bytes += (Length(request.preamble) + 1) * 2;
  if (request.argument && request.argumentKind == kMessageArgumentText)
    bytes += (Length(static_cast<const WCHAR*>(request.argument)) + 1) * 2;
  if (request.argument && request.argumentKind == kMessageArgumentNumbers)
    bytes += request.argumentCount * kBytesPerNumber;
  if (request.postscript) bytes += (Length(request.postscript) + 1) * 2;
  return bytes;
}

// The template filled by the request's argument, appended to message.
void AppendBody(PrinterContext* context, const MessageRequest& request, WCHAR* message, WCHAR* formatted,
                WCHAR* templ, size_t capacity) {
  LoadResourceString(context, request.messageId, templ, kTemplateChars, 1);
  if (!request.argument) {
    Append(message, capacity, templ);
    return;
  }
  if (request.argumentKind == kMessageArgumentText) {
    FillWith(formatted, capacity, templ, {static_cast<const WCHAR*>(request.argument), nullptr, 0, 0});
  } else if (request.argumentKind == kMessageArgumentNumbers) {
    // More than eight numbers is no list the template was written for: only the first goes.
    int count = request.argumentCount > kMessageNumbersMax ? 1 : request.argumentCount;
    LONG numbers[kMessageNumbersMax];
    const auto* words = static_cast<const WORD*>(request.argument);
    for (int i = 0; i < count; ++i) numbers[i] = words[i];
    FillWith(formatted, capacity, templ, {nullptr, numbers, count, 0});
  } else {
    return;
  }
  Append(message, capacity, formatted);
}

int ShowWith(PrinterContext* context, HWND owner, WORD messageId, UINT icon, UINT buttons,
             const WCHAR* text) {
  MessageRequest request{};
  request.messageId = messageId;
  request.iconFlags = static_cast<WORD>(icon);
  request.buttonFlags = static_cast<WORD>(buttons);
  request.argumentKind = text ? kMessageArgumentText : kMessageArgumentNone;
  request.argument = text;
  return ShowMessage(context, &request, owner ? owner : GetActiveWindow());
}

// The button a box of this style has as its default: the first, or the one MB_DEFBUTTON2..4
// names when the box has that many.
int DefaultButtonAnswer(UINT buttonFlags) {
  static const int kButtons[][3] = {
      {IDOK, 0, 0},     {IDOK, IDCANCEL, 0},    {IDABORT, IDRETRY, IDIGNORE},      {IDYES, IDNO, IDCANCEL},
      {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
  UINT type = buttonFlags & MB_TYPEMASK;
  if (type >= std::size(kButtons)) return IDOK;
  UINT index = (buttonFlags & MB_DEFMASK) >> 8;
  if (index >= 3 || kButtons[type][index] == 0) index = 0;
  return kButtons[type][index];
}
}  // namespace

int FillMessageTemplate(WCHAR* out, size_t capacity, const WCHAR* format, const WCHAR* text,
                        const LONG* numbers, int count) {
  return FillWith(out, capacity, format, {text, numbers, numbers ? count : 0, 0});
}

int ShowMessage(PrinterContext* context, const MessageRequest* request, HWND owner) {
  if (Malformed(request)) return 0;
  // Painting a preset's preview cannot wait for the user: the box is not shown, and its caller
  // gets the answer of its default button, as if the user had pressed Enter.
  const AlertState* alerts = FindAlertState(context);
  if (alerts && alerts->previewLoading) return DefaultButtonAnswer(request->buttonFlags);
  size_t bytes = MessageBytes(*request);
  auto* message = static_cast<WCHAR*>(LocalAlloc(LPTR, bytes));
  auto* formatted = static_cast<WCHAR*>(LocalAlloc(LPTR, bytes));
  auto* templ = static_cast<WCHAR*>(LocalAlloc(LPTR, bytes));
  int answer = 0;
  if (message && formatted && templ) {
    size_t capacity = bytes / sizeof(WCHAR);
    WCHAR caption[kCaptionChars];
    caption[0] = 0;
    if (request->captionId) {
      LoadResourceString(context, request->captionId, caption, kCaptionChars, 1);
    } else if (const WCHAR* name = PrinterNameWithServer(context)) {
      Append(caption, kCaptionChars, name);
    }
    if (request->preamble) {
      Append(message, capacity, request->preamble);
      Append(message, capacity, kTwoBreaks);
    }
    AppendBody(context, *request, message, formatted, templ, capacity);
    if (request->postscript) {
      Append(message, capacity, kTwoBreaks);
      Append(message, capacity, request->postscript);
      Append(message, capacity, kTwoBreaks);
    }
    answer = MessageBoxW(owner, message, caption, request->iconFlags | request->buttonFlags);
  }
  if (message) LocalFree(message);
  if (formatted) LocalFree(formatted);
  if (templ) LocalFree(templ);
  return answer;
}

int ShowWarningBox(PrinterContext* context, HWND owner, WORD messageId, UINT buttonFlags) {
  return ShowWith(context, owner, messageId, MB_ICONWARNING, buttonFlags, nullptr);
}

int ShowWarning(PrinterContext* context, HWND owner, WORD messageId) {
  return ShowWarningBox(context, owner, messageId, MB_OK);
}

int AskWarningOkCancel(PrinterContext* context, HWND owner, WORD messageId) {
  return ShowWarningBox(context, owner, messageId, MB_OKCANCEL);
}

int ShowWarningWithText(PrinterContext* context, HWND owner, WORD messageId, const WCHAR* text) {
  return ShowWith(context, owner, messageId, MB_ICONWARNING, MB_OK, text ? text : u"");
}

int ShowMessageStyled(PrinterContext* context, HWND owner, WORD messageId, UINT iconFlags, UINT buttonFlags) {
  return ShowWith(context, owner, messageId, iconFlags, buttonFlags, nullptr);
}

namespace {
// The system's own text for an error code, as FormatMessage gives it; empty when it has none.
std::u16string SystemErrorText(DWORD errorCode) {
  WCHAR* text = nullptr;
  DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
  constexpr DWORD kNeutralLanguage = 1024;
  std::u16string out;
  if (FormatMessageW(flags, nullptr, errorCode, kNeutralLanguage, reinterpret_cast<LPWSTR>(&text), 0,
                     nullptr) &&
      text)
    out = text;
  if (text) LocalFree(text);
  return out;
}
}  // namespace

int ShowSystemError(PrinterContext* context, DWORD errorCode, HWND owner) {
  std::u16string text = SystemErrorText(errorCode);
  if (!text.empty()) MessageBoxW(owner, text.c_str(), PrinterNameWithServer(context), MB_ICONWARNING);
  return 1;
}

int ShowSaveFailure(PrinterContext* context, DWORD errorCode, HWND owner) {
  std::u16string text = u"The settings could not be saved";
  // The only file the settings grow is the per-user INI: its printer section is what is too large.
  std::u16string reason = errorCode == ERROR_FILE_TOO_LARGE
                              ? u"the printer's section of the per-user INI is too large."
                              : SystemErrorText(errorCode);
  if (!reason.empty()) {
    text += u": ";
    text += reason;
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) text.pop_back();
  } else {
    WCHAR number[32];
    wsprintfW(number, u" (error %u).", static_cast<unsigned>(errorCode));
    text += number;
  }
  text += u"\r\nPress OK again once the cause is mended, or Cancel to keep the settings stored before.";
  MessageBoxW(owner, text.c_str(), PrinterNameWithServer(context), MB_OK | MB_ICONERROR);
  return 1;
}

HWND ShowStatusDialog(PrinterContext* context, const PageRecord*, WORD messageId) {
  HWND dialog = CreateDialogParamW(GetResourceModule(context), MAKEINTRESOURCEW(kPage_RPD_IDD_DLG_STATUS),
                                   GetActiveWindow(), nullptr, 0);
  if (!dialog) return nullptr;
  WCHAR text[kStatusTextChars];
  WCHAR* buffer = context && context->workArea ? context->workArea->scratchText : text;
  LoadResourceString(context, messageId, buffer, kStatusTextChars, 1);
  SetWindowTextW(dialog, PrinterNameWithServer(context));
  SetDlgItemTextW(dialog, kStatusTextItem, buffer);
  return dialog;
}

BOOL CloseStatusDialog(PrinterContext*, HWND dialog) { return DestroyWindow(dialog); }

int ShowLibraryMessage(PrinterContext* context, DWORD messageId, const WCHAR* text, UINT buttons) {
  auto id = static_cast<WORD>(messageId);
  if (buttons == kMessageOkCancel)
    return AskWarningOkCancel(context, nullptr, id) == IDCANCEL ? kMessageAnswerCancel : kMessageAnswerOk;
  ShowWarningWithText(context, nullptr, id, text);
  return kMessageAnswerOk;
}

int ShowAlertMessage(PrinterContext* context, const AlertRule* rule, HWND owner) {
  // Painting a preset's preview cannot wait for the user.
  const AlertState* alerts = FindAlertState(context);
  if (!rule || (alerts && alerts->previewLoading)) return 0;
  AlertRule copy = ImgRead(rule);
  const MessageRow* row = FindMessage(context, copy.messageId);
  if (!row) {
    KOLT_TRACE("sheet", "alert message %u has no row: no box", static_cast<unsigned>(copy.messageId));
    return 0;
  }
  WCHAR text[kAlertTextChars];
  LoadResourceString(context, row->stringId, text, kAlertTextChars, 1);
  if (owner) PostMessageW(owner, WM_PAINT, 0, 0);
  int answer = MessageBoxW(owner, text, PrinterNameWithServer(context), copy.buttonStyle | copy.iconStyle);
  KOLT_TRACE("sheet", "alert message %u answered %d", static_cast<unsigned>(copy.messageId), answer);
  return answer;
}
