/*
 * Answers whether a job can be printed by merging its DEVMODE into a short-lived printer context,
 * and on success ties its paper to one of the spooler's forms. MatchDevmodeForm fetches the form
 * list, FindForm chooses an entry and WriteBack stores it. Forms measure in thousandths of a
 * millimetre, the DEVMODE in tenths. The matching's answer does not change the printable answer.
 */
#include "ui64/entry/query_print.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "settings/devmode/devmode_merge.h"
#include "ui64/entry/printer_bracket.h"
#include "ui64/entry/settings_check.h"
#include "ui64/session/context_services.h"
#include "winsub/errors.h"

namespace {
constexpr LONG kToleranceMicrons = 1000;  // 1 mm
constexpr LONG kMicronsPerTenth = 100;
constexpr int kFormNameChars = 31;
// Each end is the offset just past a field; dmSize must reach it before the field is touched,
// since a caller's DEVMODE can be shorter.
constexpr size_t kFormNameEnd = offsetof(DEVMODEW, dmFormName) + sizeof(DEVMODEW::dmFormName);
constexpr size_t kPaperSizeEnd = offsetof(DEVMODEW, dmPaperSize) + sizeof(SHORT);
constexpr size_t kPaperWidthEnd = offsetof(DEVMODEW, dmPaperWidth) + sizeof(SHORT);

bool Covers(const DEVMODEW* devmode, size_t end) { return devmode->dmSize >= end; }

// Takes the first form with both sides within the tolerance, limits included: a width of 2100
// becomes 210000 and accepts 209000 to 211000. The sides are not swapped for a rotated sheet.
const FORM_INFO_1W* FindCustomSize(const FORM_INFO_1W* forms, DWORD count, LONG width, LONG length) {
  for (DWORD i = 0; i < count; ++i)
    if (std::labs(forms[i].Size.cx - width * kMicronsPerTenth) <= kToleranceMicrons &&
        std::labs(forms[i].Size.cy - length * kMicronsPerTenth) <= kToleranceMicrons)
      return &forms[i];
  return nullptr;
}

const FORM_INFO_1W* FindByName(const FORM_INFO_1W* forms, DWORD count, const WCHAR* name) {
  // dmFormName may lack a terminator; the extra zeroed element ends the copy.
  WCHAR wanted[kFormNameChars + 1] = {};
  std::memcpy(wanted, name, kFormNameChars * sizeof(WCHAR));
  for (DWORD i = 0; i < count; ++i)
    if (forms[i].pName && lstrcmpW(forms[i].pName, wanted) == 0) return &forms[i];
  return nullptr;
}

void WriteBack(DEVMODEW* devmode, const FORM_INFO_1W* form, DWORD position) {
  // Division drops the remainder: 215950 becomes 2159.
  devmode->dmPaperWidth = static_cast<SHORT>(form->Size.cx / kMicronsPerTenth);
  devmode->dmPaperLength = static_cast<SHORT>(form->Size.cy / kMicronsPerTenth);
  devmode->dmPaperSize = static_cast<SHORT>(position);
  devmode->dmFields |= DM_FORMNAME;
  std::memset(devmode->dmFormName, 0, sizeof devmode->dmFormName);
  if (form->pName) {
    size_t n = 0;
    while (n < kFormNameChars && form->pName[n]) ++n;
    std::memcpy(devmode->dmFormName, form->pName, n * sizeof(WCHAR));
  }
}

// The form the DEVMODE names by the first rule that applies; *customMissed when the custom
// size rule applied and found nothing.
const FORM_INFO_1W* FindForm(const DEVMODEW* devmode, const FORM_INFO_1W* forms, DWORD count,
                             bool* customMissed) {
  *customMissed = false;
  DWORD fields = devmode->dmFields;
  if (Covers(devmode, kPaperWidthEnd) && (fields & DM_PAPERLENGTH) && (fields & DM_PAPERWIDTH) &&
      devmode->dmPaperWidth > 0 && devmode->dmPaperLength > 0) {
    const FORM_INFO_1W* form = FindCustomSize(forms, count, devmode->dmPaperWidth, devmode->dmPaperLength);
    *customMissed = !form;
    // A miss ends the search: paper size and name are not tried after a usable custom size.
    return form;
  }
  if ((fields & DM_PAPERSIZE) && Covers(devmode, kPaperSizeEnd)) {
    SHORT position = devmode->dmPaperSize;
    // Positions count from 1, so 3 means forms[2]; one out of range gives null without trying the
    // name.
    return position >= 1 && static_cast<DWORD>(position) <= count ? &forms[position - 1] : nullptr;
  }
  if ((fields & DM_FORMNAME) && Covers(devmode, kFormNameEnd))
    return FindByName(forms, count, devmode->dmFormName);
  return nullptr;
}
}  // namespace

FORM_INFO_1W* EnumFormsAlloc(HANDLE printer, DWORD* count) {
  DWORD needed = 0, returned = 0;
  if (count) *count = 0;
  // The sizing call is expected to fail for want of a buffer; success here means there are no
  // forms.
  if (EnumFormsW(printer, 1, nullptr, 0, &needed, &returned) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return nullptr;
  auto* forms = static_cast<FORM_INFO_1W*>(AllocMem(needed));
  if (!forms) return nullptr;
  if (!EnumFormsW(printer, 1, reinterpret_cast<LPBYTE>(forms), needed, &needed, &returned)) {
    FreeMem(forms);
    return nullptr;
  }
  if (count) *count = returned;
  return forms;
}

int MatchDevmodeForm(HANDLE printer, DEVMODEW* devmode) {
  DWORD count = 0;
  FORM_INFO_1W* forms = EnumFormsAlloc(printer, &count);
  if (!forms || count == 0) {
    FreeMem(forms);
    return kFormNone;
  }
  bool customMissed = false;
  const FORM_INFO_1W* form = FindForm(devmode, forms, count, &customMissed);
  int answer = customMissed ? kFormCustomUnmatched : kFormNone;
  // With a DEVMODE too short for dmFormName, even a form that was found leaves the answer at
  // kFormNone.
  if (form && Covers(devmode, kFormNameEnd)) {
    WriteBack(devmode, form, static_cast<DWORD>(form - forms) + 1);
    answer = kFormMatched;
  }
  // The chosen form and its name lie in this block, so it is freed only after the write-back.
  FreeMem(forms);
  return answer;
}

BOOL QueryPrintableWorker(PDEVQUERYPRINT_INFO info) {
  if (!info) return FALSE;
  if (!info->pDevMode) return TRUE;
  HANDLE printer = info->hPrinter;
  PrinterEntryBracket bracket(printer, 1);
  if (!bracket.ready) return TRUE;
  PrinterContext* context = CreateContextForMode(printer, printer, nullptr, kModeInterface,
                                                 bracket.printerInfo, bracket.driverInfo);
  if (!context) return FALSE;
  BOOL printable = FALSE;
  // Matching waits for the merge, so a refused job gets no form written into its DEVMODE.
  if (context->settingsImage && MergeDevmode(context, reinterpret_cast<const BYTE*>(info->pDevMode),
                                             kMergePrintableCheck | kMergeSettings)) {
    printable = TRUE;
    MatchDevmodeForm(printer, info->pDevMode);
  }
  ReleasePrinterContext(context);
  return printable;
}
