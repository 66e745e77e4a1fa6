// The spooler's standard forms, in the order of the DEVMODE paper-size numbers (form n is
// paper size n), sizes in thousandths of a millimetre.
#include <cstring>
#include <string>

#include "spooler/spooler_store.h"
#include "winsub/errors.h"
#include "winsub/spooler.h"

namespace {
// Answers form enumeration from a fixed table, without asking a driver or keeping any state. The
// call checks the handle, the out pointers and the level in that order, then adds up the bytes
// that the whole table needs. Only a buffer that holds everything is filled: an array of
// FORM_INFO_1W first, then the names those entries point to.
struct StandardForm {
  const char16_t* name;
  LONG width;
  LONG height;
};

// A row's place is its number: A4 is the ninth row, so form 9. A row inserted in the middle would
// renumber those after it.
const StandardForm kStandardForms[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},
    {u"Envelope #10", 104775, 241300},
    {u"Envelope #11", 114300, 263525},
    {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},
    {u"C size sheet", 431800, 558800},
    {u"D size sheet", 558800, 863600},
    {u"E size sheet", 863600, 1117600},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C3", 324000, 458000},
    {u"Envelope C4", 229000, 324000},
    {u"Envelope C6", 114000, 162000},
    {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},
    {u"Envelope", 110000, 230000},
    {u"Envelope Monarch", 98425, 190500},
    {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},
    {u"German Std Fanfold", 215900, 304800},
    {u"German Legal Fanfold", 215900, 330200},
    {u"B4 (ISO)", 250000, 353000},
    {u"Japanese Postcard", 100000, 148000},
};
}  // namespace

WINSUB_API BOOL EnumFormsW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                           LPDWORD returned) {
  winsub::internal::CountSpoolerCall("EnumFormsW");
  // Forms belong to the server; any open printer or server handle lists them.
  if (!winsub::internal::IsPrinterHandle(printer)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (needed == nullptr || returned == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  const size_t count = sizeof kStandardForms / sizeof kStandardForms[0];
  size_t total = count * sizeof(FORM_INFO_1W);
  // Each name takes its characters and a terminator at two bytes each, so "Letter" adds 14 bytes.
  for (const StandardForm& f : kStandardForms) total += (std::char_traits<char16_t>::length(f.name) + 1) * 2;
  *needed = static_cast<DWORD>(total);
  *returned = 0;
  // The needed size is already stored, so a first call with a null buffer learns how much to
  // allocate. A short buffer gets no partial list, and the returned count stays 0.
  if (buffer == nullptr || size < total) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* forms = reinterpret_cast<FORM_INFO_1W*>(buffer);
  // The names start right behind the last array entry, in the order of the rows.
  auto* text = reinterpret_cast<WCHAR*>(buffer + count * sizeof(FORM_INFO_1W));
  for (size_t i = 0; i < count; ++i) {
    const StandardForm& f = kStandardForms[i];
    size_t length = std::char_traits<char16_t>::length(f.name) + 1;
    std::memcpy(text, f.name, length * 2);
    // The name pointer leads into the caller's own buffer, so the entry is good only while that
    // buffer lives. The imageable area is the full sheet, without margins.
    forms[i] = FORM_INFO_1W{FORM_BUILTIN, text, {f.width, f.height}, {0, 0, f.width, f.height}};
    text += length;
  }
  *returned = static_cast<DWORD>(count);
  return TRUE;
}
