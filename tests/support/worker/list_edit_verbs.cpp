/*
 * Edits one user's preset, stamp and free-size lists without end, so that a kill can land inside
 * any kind of edit. A UiSession holds the printer and context for the whole run; each pass
 * announces its number, has PlanEdit choose the edit from that number and the current list
 * lengths, and carries it out through the interface DLL's list calls. Memory is not the record of
 * what was done: the test works from the announced numbers and the same plan.
 */
#include "list_edit_verbs.h"

#include <cstdlib>
#include <string>

#include "context/library_state.h"
#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "list_edit_plan.h"
#include "persistence/lists/user_lists.h"
#include "persistence/preset_list.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/entry/context_variant.h"
#include "ui64/features/preset_maintenance.h"
#include "ui64/module_calls/free_size_list_files.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/module_calls/preset_list_rows.h"
#include "ui64/module_calls/stamp_list_files.h"
#include "winsub/faults.h"
#include "winsub/windows.h"
#include "winsub/wtext.h"
#include "worker_session.h"

namespace {
// The interface DLL's code attached with its variant, and an interface context of the printer.
struct UiSession {
  HANDLE printer = nullptr;
  PrinterContext* context = nullptr;

  explicit UiSession(const char* printerName) {
    std::u16string name = winsub::Utf8ToUtf16(printerName);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, MAXIMUM_ALLOWED};
    if (!OpenPrinterW(name.data(), &printer, &defaults)) {
      printer = nullptr;
      return;
    }
    LibraryProcessAttach(nullptr, InterfaceLibraryVariant());
    // The context may come back null while the printer is open; the destructor then skips it but
    // still detaches and closes.
    context = CreatePrinterContext(printer, printer, nullptr, 0, kModeInterface, 0, nullptr, nullptr);
  }
  // The context goes first, while the library is still attached and the printer open. A null
  // printer means the constructor returned before the attach, so there is nothing to undo.
  ~UiSession() {
    if (context) DestroyPrinterContext(context, kDestroyNowReason);
    if (!printer) return;
    LibraryProcessDetach();
    ClosePrinter(printer);
  }
  UiSession(const UiSession&) = delete;
  UiSession& operator=(const UiSession&) = delete;
};

std::u16string Wide(const std::string& text) { return winsub::Utf8ToUtf16(text.c_str()); }

void PutPresetTexts(PrinterContext* context, const std::string& name) {
  SetItemText(context, FindItemById(context, kSetting_wdmPresetName), Wide(name).c_str());
  SetItemText(context, FindItemById(context, kSetting_wdmPresetComment), Wide("value " + name).c_str());
}

// A new preset as a kill leaves it whole: its file is written before the list names it.
void AppendPreset(PrinterContext* context, long k) {
  WCHAR file[MAX_PATH];
  if (!NextUserSettingsFile(context, file)) return;
  if (!SaveSettingsFile(context->printerHandle, file, kRstPresetItems, context)) return;
  std::u16string name = Wide("New " + std::to_string(k));
  std::u16string comment = Wide("appended " + std::to_string(k));
  AppendPresetEntry(context, file, name.c_str(), comment.c_str());
}

void RunEdit(PrinterContext* context, long k, INT_PTR valueA, INT_PTR valueB) {
  // The lengths are read anew for each edit because earlier edits change them. With four presets,
  // edit 14 is kind 0 in round 2, so it saves value B over preset 1 + 2 % 3 = 3.
  list_edits::Edit edit = list_edits::PlanEdit(k, GetPresetCount(context), GetStampCount(context));
  switch (edit.kind) {
    case list_edits::Kind::kSavePreset:
      SetItemValue(context, kSetting_rdmMediaType, edit.valueB ? valueB : valueA);
      // The name and comment carry the same letter as the value just set, so a preset whose name
      // and value disagree shows a save cut in half.
      PutPresetTexts(context, edit.valueB ? "B" : "A");
      SavePresetByIndex(context, edit.index);
      return;
    case list_edits::Kind::kAppendPreset:
      // A full list gives -1; the edit does nothing but still uses up its number.
      if (edit.index < 0) return;
      SetItemValue(context, kSetting_rdmMediaType, edit.valueB ? valueB : valueA);
      AppendPreset(context, k);
      return;
    case list_edits::Kind::kDeleteStamp:
      if (edit.index >= 0) DeleteStamp(context, edit.index);
      return;
    case list_edits::Kind::kAppendStamp:
      SetItemText(context, FindItemById(context, kSetting_wdmWmCharName),
                  Wide("S" + std::to_string(k)).c_str());
      SaveStamp(context, edit.index);
      return;
    case list_edits::Kind::kResaveFreeSizes:
      ResaveFreeSizes(context);
      return;
    case list_edits::Kind::kMovePreset:
      if (edit.index > 0) SwapPresetRows(context, nullptr, edit.index, edit.index + 1);
      return;
    case list_edits::Kind::kRemovePreset:
      if (edit.index > 0) RemovePresetRow(context, nullptr, edit.index);
      return;
  }
}
}  // namespace

int ListEditsVerb(char** args) {
  UiSession session(args[0]);
  if (!session.context) {
    worker::Say("no context");
    return 1;
  }
  long first = std::strtol(args[1], nullptr, 10);
  unsigned long long kill = std::strtoull(args[2], nullptr, 10);
  INT_PTR valueA = std::strtol(args[3], nullptr, 10);
  INT_PTR valueB = std::strtol(args[4], nullptr, 10);
  worker::Say("ready");
  // Armed only after the session is up, so writes made while opening the context do not count
  // towards KILL.
  if (kill) winsub::faults::KillBeforeWrite(kill);
  for (long k = first;; ++k) {
    worker::Say("edit " + std::to_string(k));
    RunEdit(session.context, k, valueA, valueB);
  }
}
