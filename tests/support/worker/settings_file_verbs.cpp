/*
 * Saves and reloads settings files through a context of the named printer, either to be killed in
 * mid-save or to run beside other workers. The first verb alternates two value sets and two save
 * masks over one file. The second repeats a checked round trip on a file of its own while also
 * writing the stamp and preset lists, and stops at the first step that fails. Both build the
 * session first and print "ready" before the work that the test times or kills.
 */
#include "settings_file_verbs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "kolt/settings_file.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "persistence/preset_list.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "stored_group_verbs.h"
#include "tables/setting_ids.h"
#include "winsub/faults.h"
#include "winsub/windows.h"
#include "winsub/wtext.h"
#include "worker_session.h"

namespace {

// Value sets A (0) and B (1): settings of the item walk and a device item of the list file.
void PutValueSet(PrinterContext* context, unsigned long long set) {
  // Each item has a different value in the two sets, so a file holding parts of both can be
  // recognised.
  SetItemValue(context, kSetting_dmCopies, set ? 4 : 3);
  SetItemValue(context, kSetting_rdmShiftMarginX, set ? 222 : 111);
  SetItemValue(context, kSetting_rdmLogging, set ? 0 : 1);
  // A chapter list of another length in each set: a plain save carries it in the file.
  PutChapterListSet(context, set == 0);
}

// Takes a count with an optional leading r: "5" arms the fifth write, "r5" the same count but at
// the rename of the INI file. Empty or "0" leaves the switch unarmed.
void ArmKill(const std::string& kill) {
  if (kill.empty() || kill == "0") return;
  bool atRename = kill[0] == 'r';
  unsigned long long n = std::strtoull(kill.c_str() + (atRename ? 1 : 0), nullptr, 10);
  winsub::faults::KillBeforeWrite(
      n, atRename ? winsub::faults::KillPoint::kBeforeIniRename : winsub::faults::KillPoint::kBeforeWrite);
}
}  // namespace

int SaveSettingsFilesVerb(char** args) {
  worker::LibrarySession session(args[0]);
  if (!session.context) {
    worker::Say("no context");
    return 1;
  }
  std::u16string file = winsub::Utf8ToUtf16(args[1]);
  unsigned long long first = std::strtoull(args[2], nullptr, 10);
  unsigned long long count = std::strtoull(args[3], nullptr, 10);
  worker::Say("ready");
  ArmKill(args[4]);
  unsigned long long saves = 0;
  for (unsigned long long i = first; count == 0 || i < first + count; ++i) {
    PutValueSet(session.context, i % 2);
    // The mask changes every second save while the set changes every save, so four saves cover all
    // pairs: 0 is A full, 1 is B full, 2 is A plain, 3 is B plain.
    DWORD mask = (i / 2) % 2 ? kRstSave : kRstFullMarker;
    if (!SaveSettingsFile(session.printer, file.c_str(), mask, session.context)) {
      worker::Say("failed " + std::to_string(i));
      return 1;
    }
    ++saves;
  }
  worker::Say("saved " + std::to_string(saves));
  return 0;
}

namespace {
std::string CycleFailure(int cycle, const std::string& what) {
  return "failed " + std::to_string(cycle) + ": " + what;
}

// One cycle's file round trip; empty when the values came back, else what went wrong.
std::string RoundTrip(worker::LibrarySession& session, const std::u16string& file, int cycle) {
  PrinterContext* context = session.context;
  // Keeps copies within 1 to 900, so it never equals the 999 written before the load; cycle 900
  // wraps to 1.
  const INT_PTR copies = 1 + cycle % 900;
  SetItemValue(context, kSetting_dmCopies, copies);
  SetItemValue(context, kSetting_rdmShiftMarginX, cycle);
  if (!SaveSettingsFile(session.printer, file.c_str(), kRstFullMarker, context)) return "save";
  // Overwrites both items with values no cycle saves, so a load that leaves the context untouched
  // fails the comparison below.
  SetItemValue(context, kSetting_dmCopies, 999);
  SetItemValue(context, kSetting_rdmShiftMarginX, -1);
  LoadSettingsFile(session.printer, file.c_str(), kRstFullMarker | kRstLoad, context);
  DWORD status = GetSettingsFileStatus(context);
  if (status != kRstStatusLoaded) return "load status " + std::to_string(status);
  INT_PTR loadedCopies = GetItemValue(context, kSetting_dmCopies);
  INT_PTR loadedMargin = GetItemValue(context, kSetting_rdmShiftMarginX);
  if (loadedCopies != copies || loadedMargin != cycle)
    return "loaded " + std::to_string(loadedCopies) + "/" + std::to_string(loadedMargin);
  return std::string();
}
}  // namespace

int SettingsFileCyclesVerb(char** args) {
  worker::LibrarySession session(args[0]);
  if (!session.context) {
    worker::Say("no context");
    return 1;
  }
  const int index = std::atoi(args[1]);
  const int cycles = std::atoi(args[2]);
  const std::string tag = "w" + std::to_string(index);
  // INDEX keeps the file, the stamp and the preset names apart between workers, so only the lists
  // themselves are shared.
  std::u16string file = winsub::Utf8ToUtf16("C:\\Files\\cycle" + std::to_string(index) + ".rst");
  worker::Say("ready");
  // Waiting here, after the context is built, lets the workers start their cycles together.
  if (!worker::PassGate(args[3])) {
    worker::Say("no gate");
    return 1;
  }
  OptionItem* stampText = FindItemById(session.context, kSetting_wdmWmChar);
  int presets = 0;
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    std::string failure = RoundTrip(session, file, cycle);
    if (!failure.empty()) {
      worker::Say(CycleFailure(cycle, failure));
      return 1;
    }
    std::u16string text = winsub::Utf8ToUtf16(std::to_string(index) + "-" + std::to_string(cycle));
    SetItemText(session.context, stampText, text.c_str());
    if (!SaveStamp(session.context, index)) {
      worker::Say(CycleFailure(cycle, "stamp"));
      return 1;
    }
    // Two presets over the run, at a third and at two thirds of it.
    while (presets < 2 && cycle * 3 >= cycles * (presets + 1)) {
      // The loop compares without division and may run twice in one cycle. With 10 cycles the
      // presets come at cycle 4 (12 >= 10) and cycle 7 (21 >= 20); with 1 cycle both come at once.
      std::string name = tag + "-" + std::to_string(presets);
      std::u16string path = winsub::Utf8ToUtf16("C:\\Files\\" + name + ".rsr");
      std::u16string wideName = winsub::Utf8ToUtf16(name);
      if (!AppendPresetEntry(session.context, path.c_str(), wideName.c_str(), u"")) {
        worker::Say(CycleFailure(cycle, "preset"));
        return 1;
      }
      ++presets;
    }
  }
  worker::Say("done " + std::to_string(cycles));
  return 0;
}
