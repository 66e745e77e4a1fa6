// kolthost chapters: a printer's chapter list as a new context loads it from the per-user INI,
// with one edit (insert pages, delete an entry, clear) stored back, as the settings API does.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "context/printer_context.h"
#include "description/desc_queries.h"
#include "foundation/context_records.h"
#include "kolt/api_state.h"
#include "modules/chapter_module.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/capabilities/capabilities.h"
#include "settings/item_store.h"
#include "settings/values/offered_settings.h"
#include "settings/values/value_checks.h"
#include "settings_session.h"
#include "tables/setting_ids.h"
#include "winsub/errors.h"
#include "winsub/wtext.h"

using winsub::Utf16ToUtf8;
using winsub::Utf8ToUtf16;

namespace {

constexpr WORD kChapterTrays[] = {kSetting_wdmChapterUseTray1, kSetting_wdmChapterUseTray2,
                                  kSetting_wdmChapterUseTray3, kSetting_wdmChapterUseTray4,
                                  kSetting_wdmChapterUseTray5, kSetting_wdmChapterUseTray6,
                                  kSetting_wdmChapterUseTray7, kSetting_wdmChapterUseTray8};
constexpr WORD kDesignTrays[] = {kSetting_wdmDesignUseTray1, kSetting_wdmDesignUseTray2,
                                 kSetting_wdmDesignUseTray3, kSetting_wdmDesignUseTray4,
                                 kSetting_wdmDesignUseTray5, kSetting_wdmDesignUseTray6,
                                 kSetting_wdmDesignUseTray7, kSetting_wdmDesignUseTray8};
constexpr long long kLastPage = 32767;

struct ChapterEdit {
  std::vector<DWORD> pages;                    // --insert, without the terminating 0
  std::vector<std::u16string> ranges;          // --range, one per page
  long long kind = -1, tray = -1, print = -1;  // -1: the stored setting stays
  long long deleteIndex = -1;
  bool clear = false;
};

// A decimal number from 0 to limit; false for anything else.
bool ParseNumber(const std::string& text, long long limit, long long* value) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *value = std::stoll(text);
  return *value <= limit;
}

// "first" or "first-last", each in digits.
bool IsPageRangeText(const std::string& text) {
  size_t dash = text.find('-');
  std::string first = text.substr(0, dash);
  std::string last = dash == std::string::npos ? "1" : text.substr(dash + 1);
  auto digits = [](const std::string& part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
  };
  return digits(first) && digits(last);
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

int ParseChapters(const std::vector<std::string>& args, SettingsSession* session, ChapterEdit* edit) {
  bool insert = false;
  std::string ranges;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    bool hasValue = i + 1 < args.size();
    if (word == "--json") {
      session->json = true;
    } else if (word == "--clear") {
      edit->clear = true;
    } else if (!hasValue) {
      return SessionFail(*session, 2, "option '" + word + "' is unknown or needs a value (try --help)");
    } else if (word == "--root") {
      session->root = args[++i];
    } else if (word == "--printer") {
      session->printer = args[++i];
    } else if (word == "--insert") {
      insert = true;
      edit->pages.clear();
      for (const std::string& part : SplitCommas(args[++i])) {
        long long page = 0;
        if (!ParseNumber(part, kLastPage, &page) || page == 0)
          return SessionFail(*session, 2, "pages are numbers from 1 to 32767, not '" + part + "'");
        edit->pages.push_back(static_cast<DWORD>(page));
      }
    } else if (word == "--kind" || word == "--print") {
      long long* value = word == "--kind" ? &edit->kind : &edit->print;
      if (!ParseNumber(args[++i], 255, value))
        return SessionFail(*session, 2, word + " takes a number from 0 to 255, not '" + args[i] + "'");
    } else if (word == "--tray") {
      if (!ParseNumber(args[++i], kLastPage, &edit->tray))
        return SessionFail(*session, 2, "--tray takes a number from 0 to 32767, not '" + args[i] + "'");
    } else if (word == "--range") {
      ranges = args[++i];
    } else if (word == "--delete") {
      if (!ParseNumber(args[++i], 0xFFFFFFFF, &edit->deleteIndex))
        return SessionFail(*session, 2, "--delete takes an entry index, not '" + args[i] + "'");
    } else {
      return SessionFail(*session, 2, "unknown or incomplete option '" + word + "' (try --help)");
    }
  }
  if (session->root.empty() || session->printer.empty())
    return SessionFail(*session, 2, "expected --root DIR --printer NAME");
  if (int(insert) + int(edit->deleteIndex >= 0) + int(edit->clear) > 1)
    return SessionFail(*session, 2, "give one of --insert, --delete and --clear");
  bool insertOptions = edit->kind >= 0 || edit->tray >= 0 || edit->print >= 0 || !ranges.empty();
  if (insertOptions && !insert)
    return SessionFail(*session, 2, "--kind, --tray, --print and --range need --insert");
  if (!ranges.empty()) {
    for (const std::string& range : SplitCommas(ranges)) {
      // The entry keeps at most 15 characters; a longer text would be cut silently.
      if (range.empty() || range.size() >= kChapterRangeChars)
        return SessionFail(*session, 2, "a page range has 1 to 15 characters, not '" + range + "'");
      // The system reads a range as its pages: anything else (a quote, a blank, a line break)
      // would come back from the per-user INI as another text, or break the key's line.
      if (!IsPageRangeText(range))
        return SessionFail(*session, 2,
                           "a page range is a page or two joined by '-' (4, 4-6), not '" + range + "'");
      edit->ranges.push_back(Utf8ToUtf16(range));
    }
    if (edit->ranges.size() != edit->pages.size())
      return SessionFail(*session, 2, "--range needs one range for each page of --insert");
  }
  return 0;
}

// Why the model refuses the chapter tray of --tray, or "" when it takes it: an entry would
// otherwise carry a tray no rule or job command of the printer knows. A model that declares no
// chapter tray takes none, as the settings API refuses the chapter choices there.
std::string RefusedTray(PrinterContext* context, long long tray) {
  if (tray < 0) return "";
  if (!IsSettingOffered(context, kSetting_wdmChapterTray) ||
      !DescFindItemNode(kSetting_wdmChapterTray, context))
    return "this printer's model has no chapter tray: --tray is not taken";
  OptionItem* item = FindItemById(context, kSetting_wdmChapterTray);
  if (item && CheckOptionValueLite(item, kSetting_wdmChapterTray, static_cast<DWORD>(tray), context) == 1)
    return "";
  LONG minimum = 0, maximum = 0;
  std::string number = std::to_string(tray);
  if (GetNumericRange(context, kSetting_wdmChapterTray, &minimum, &maximum))
    return "--tray takes a chapter tray from " + std::to_string(minimum) + " to " + std::to_string(maximum) +
           " on this printer, not '" + number + "'";
  return "this printer takes no chapter tray " + number;
}

std::string TraysJson(PrinterContext* context, const WORD (&trays)[8], WORD countId) {
  INT_PTR count = GetItemValue(context, countId);
  std::string out;
  for (INT_PTR i = 0; i < count && i < 8; ++i)
    out += (out.empty() ? "" : ", ") + std::to_string(GetItemValue(context, trays[i]));
  return "[" + out + "]";
}

// stored: "true" or "false" for an edit, "null" without one.
std::string ReportJson(PrinterContext* context, int result, long long reason, const char* stored) {
  std::string entries;
  for (int i = 0; ChapterEntry* e = GetChapterEntry(context, i); ++i) {
    entries += std::string(entries.empty() ? "" : ", ") + "{\"page\": " + std::to_string(e->page) +
               ", \"tray\": " + std::to_string(e->tray) + ", \"kind\": " + std::to_string(e->kind) +
               ", \"print\": " + std::to_string(e->print) +
               ", \"range\": " + JsonString(Utf16ToUtf8(e->pageRange)) + "}";
  }
  return "{\"result\": " + std::to_string(result) +
         ", \"reason\": " + (reason < 0 ? std::string("null") : std::to_string(reason)) + ", \"entries\": [" +
         entries + "], \"chapterTrays\": " + TraysJson(context, kChapterTrays, kSetting_wdmChapterTrayNum) +
         ", \"designTrays\": " + TraysJson(context, kDesignTrays, kSetting_wdmDesignTrayNum) +
         ", \"max\": " + std::to_string(GetItemValue(context, kSetting_wdmChapterMax)) +
         ", \"trayMax\": " + std::to_string(GetItemValue(context, kSetting_wdmChapterTrayMax)) +
         ", \"stored\": " + stored + "}";
}

int Insert(PrinterContext* context, const ChapterEdit& edit, DWORD* reason) {
  if (edit.kind >= 0) SetItemValue(context, kSetting_wdmChapterKind, static_cast<INT_PTR>(edit.kind));
  if (edit.tray >= 0) SetItemValue(context, kSetting_wdmChapterTray, static_cast<INT_PTR>(edit.tray));
  if (edit.print >= 0) SetItemValue(context, kSetting_wdmChapterPrint, static_cast<INT_PTR>(edit.print));
  std::vector<DWORD> pages = edit.pages;
  pages.push_back(0);
  std::vector<ChapterRangeText> texts(pages.size());
  for (ChapterRangeText& text : texts) std::fill(std::begin(text), std::end(text), 0);
  for (size_t i = 0; i < edit.ranges.size(); ++i)
    std::copy(edit.ranges[i].begin(), edit.ranges[i].end(), texts[i]);
  return InsertChapterPagesWithReason(context, nullptr, pages.data(), 0,
                                      edit.ranges.empty() ? nullptr : texts.data(), reason);
}

// The settings API names the entry to delete in its state block; the host plays that caller.
int Delete(PrinterContext* context, long long index) {
  if (!context->workArea) return 1;
  ApiStateBlock api = {};
  api.chapterDeleteIndex = static_cast<DWORD>(index);
  void* kept = context->workArea->apiState;
  context->workArea->apiState = &api;
  int result = DeleteChapterEntry(context);
  context->workArea->apiState = kept;
  return result;
}

// The report of a fresh context of the session's printer, as the per-user INI holds the list.
std::string ReadBackReport(const SettingsSession& done, int result, long long reason) {
  SettingsSession again;
  again.command = done.command;
  again.root = done.root;
  again.printer = done.printer;
  again.openMaximum = true;
  std::string out;
  if (OpenSession(&again) == 0) {
    EnsureWorkItemsLoaded(again.context);
    out = ReportJson(again.context, result, reason, "false");
  }
  CloseSession(&again);
  return out;
}

}  // namespace

int ChaptersCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  session.command = "chapters";
  ChapterEdit edit;
  if (int code = ParseChapters(args, &session, &edit)) return code;
  session.openMaximum = true;
  if (int code = OpenSession(&session)) {
    CloseSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  if (std::string refused = RefusedTray(context, edit.tray); !refused.empty()) {
    CloseSession(&session);
    return SessionFail(session, 2, refused);
  }
  EnsureWorkItemsLoaded(context);
  int result = 0;
  long long reason = -1;
  std::string failure;
  if (!edit.pages.empty()) {
    DWORD why = 0;
    result = Insert(context, edit, &why);
    if (result) {
      reason = why;
      failure = "rejected (reason " + std::to_string(why) + ")";
    }
  } else if (edit.deleteIndex >= 0) {
    result = Delete(context, edit.deleteIndex);
    if (result) failure = "no entry " + std::to_string(edit.deleteIndex) + " to delete";
  } else if (edit.clear) {
    result = ClearChapterEntries(context);
  }
  // What was refused changed nothing, so only a change is stored.
  bool asked = !edit.pages.empty() || edit.deleteIndex >= 0 || edit.clear;
  bool edited = failure.empty() && asked;
  bool stored = edited && SaveWorkItems(context);
  if (edited && !stored)
    failure = "the chapter list was not stored (" + IniStoreErrorText(GetLastError()) + ")";
  const char* storedJson = !asked ? "null" : stored ? "true" : "false";
  std::string out = ReportJson(context, result, reason, storedJson);
  CloseSession(&session);
  // An edit that could not be stored lives only in this context: the list shown is the one a
  // new context reads back, which is what the next process gets.
  if (edited && !stored) out = ReadBackReport(session, result, reason);
  std::printf("%s\n", out.c_str());
  if (!failure.empty()) return SessionFail(session, 1, failure);
  return 0;
}
