// Text and JSON dumps of a relocated description image, read through the accessor layer.
// The text form holds no address, so it can be kept as a reviewed golden file.
#include "diagnostics/desc_image_dump.h"

#include <cinttypes>
#include <set>

#include "description/desc_image.h"
#include "diagnostics/desc_dump_text.h"

namespace {

// The word of the OpenUI statement: Identity for an item that shares another's values.
std::string TypeWord(uint16_t type) { return (type & kUiIdentity) ? "Identity" : BaseTypeName(type); }

// The value symbol of a code: the setting's own, else the first symbol with that code.
const char* SymbolName(uint16_t settingId, uint64_t code) {
  // The setting's own symbols come first because the same code can carry different names under
  // different settings.
  if (const ValueSymbol* symbol = FindOptionValue(settingId, static_cast<uint16_t>(code)))
    return symbol->name;
  // Part 1 is searched before part 2 and the first match wins, so the table order decides the name
  // of a code that several rows share. A null table ends its inner loop at once.
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* table = GetValueSymbolTable(part);
    for (WORD i = 0; table && i < table->count; ++i) {
      if (table->rows[i].optionCode == code) return table->rows[i].name;
    }
  }
  return nullptr;
}

// Puts the symbol in brackets after the number, so code 9 with a symbol named A4 gives "9(A4)". A
// code that SymbolName cannot resolve prints as the bare number.
std::string CodeText(uint16_t settingId, uint64_t code) {
  const char* name = SymbolName(settingId, code);
  return std::to_string(code) + (name ? std::string("(") + name + ")" : std::string());
}

// Builds a JSON string literal byte by byte. A null pointer gives the bare word null, while an
// empty string gives a pair of quotes, so the reader can tell the two apart.
std::string Json(const char* text) {
  if (!text) return "null";
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    // The unsigned cast matters where char is signed: byte 0xE9 would otherwise be negative, and
    // %04x would print it as ffffffe9.
    auto b = static_cast<uint8_t>(*p);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b < 0x20 || b >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof(hex), "\\u%04x", b);
      out += hex;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out + "\"";
}

// Narrows to ASCII, with one '?' for each UTF-16 unit from 0x80 up. A null pointer gives an empty
// string, not null, so a caller that must tell them apart has to test the pointer first.
std::string WideText(const WCHAR* text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

// The entry at a list item's default index; null when the list is shorter.
const DescValue* DefaultEntry(const DescItem& item) {
  return ImgIsListType(item.type) ? ImgValueEntry(item, item.defaultValue) : nullptr;
}

// ---- Rules ----------------------------------------------------------------------------

std::string JudgeText(const RuleCell* cells) {
  // A missing judge prints as "-", which differs from "[]", a judge whose first cell is the end
  // operator.
  if (!cells) return "-";
  std::string out = "[";
  for (size_t i = 0;; ++i) {
    RuleCell c = ImgCell(cells, i);
    // The cell list has no count, so this end operator is what stops the loop. The kind is tested
    // as well as the value, because a literal or a setting id may hold the same number as kOpEnd.
    if (c.kind == kRuleOperator && c.value == kOpEnd) break;
    if (i) out += ' ';
    if (c.kind == kRuleSettingValue) {
      out += "id" + std::to_string(c.value);
    } else if (c.kind == kRuleLiteral) {
      out += std::to_string(c.value);
    } else {
      // Cells print in stored order and operators are looked up here by value. Setting 12, literal
      // 3 and operator 1, stored in that order, give "[id12 3 ==]". Values of 10 and up fall
      // outside the table and print "?".
      static const char* const kOps[] = {"?", "==", "!=", "&&", "||", "!", ">", "<", ">=", "<="};
      out += c.value < 10 ? kOps[c.value] : "?";
    }
  }
  return out + "]";
}

// Follows the chain by the address of each record and prints from a local copy. Any kind other
// than kActionPage is printed as a setting.
void DumpActions(std::string& out, int indent, const TransactAction* action) {
  for (; action; action = ImgRead(action).next) {
    TransactAction a = ImgRead(action);
    DumpAdd(out, indent, "action %s %u value=%d", a.kind == kActionPage ? "page" : "setting", a.targetId,
            a.value);
  }
}

// The next field is followed directly as a pointer, but judge and action are stored links that
// must go through ImgLink first. The rule records in the functions below follow the same pattern.
void DumpTransacts(std::string& out, int indent, const TransactRule* rule) {
  for (; rule; rule = ImgRead(rule).next) {
    TransactRule r = ImgRead(rule);
    // The string that JudgeText returns is a temporary that lives until this full expression ends.
    // Keeping its c_str() in a variable for a later statement would leave a dangling pointer.
    DumpAdd(out, indent, "transact judge=%s", JudgeText(ImgLink<RuleCell>(r.judge)).c_str());
    DumpActions(out, indent + 1, ImgLink<TransactAction>(r.action));
  }
}

// Prints one constraint row with everything that hangs from it. Indentation carries the nesting:
// options, alerts and the row's own transacts at level 2, alert answers at 3 and the transacts of
// an answer at 4.
void DumpRow(std::string& out, const ConstraintRow* at) {
  ConstraintRow row = ImgRead(at);
  DumpAdd(out, 1, "row %s disable=%s hide=%s lock=%s", KeyName(static_cast<uint16_t>(row.rpdKey)).c_str(),
          JudgeText(ImgLink<RuleCell>(row.disableJudge)).c_str(),
          JudgeText(ImgLink<RuleCell>(row.hideJudge)).c_str(),
          JudgeText(ImgLink<RuleCell>(row.lockJudge)).c_str());
  for (auto* o = ImgLink<OptionRule>(row.optionRules); o; o = ImgRead(o).next) {
    OptionRule r = ImgRead(o);
    DumpAdd(out, 2, "option %u disable=%s hide=%s lock=%s", r.optionCode,
            JudgeText(ImgLink<RuleCell>(r.disableJudge)).c_str(),
            JudgeText(ImgLink<RuleCell>(r.hideJudge)).c_str(),
            JudgeText(ImgLink<RuleCell>(r.lockJudge)).c_str());
  }
  for (auto* a = ImgLink<AlertRule>(row.alerts); a; a = ImgRead(a).next) {
    AlertRule r = ImgRead(a);
    DumpAdd(out, 2, "alert judge=%s message=%u icon=0x%X buttons=0x%X timing=0x%X",
            JudgeText(ImgLink<RuleCell>(r.judge)).c_str(), r.messageId, r.iconStyle, r.buttonStyle,
            r.alertTiming);
    for (auto* aa = ImgLink<AlertActionRow>(r.alertAction); aa; aa = ImgRead(aa).next) {
      AlertActionRow x = ImgRead(aa);
      DumpAdd(out, 3, "answer %u page=%u control=%u", x.answerKey, x.pageId, x.controlId);
      DumpTransacts(out, 4, ImgLink<TransactRule>(x.transact));
    }
  }
  DumpTransacts(out, 2, ImgLink<TransactRule>(row.transact));
  // The second transact list gets a heading and one more level of indentation, since its lines
  // would otherwise look like a continuation of the first list.
  if (row.transact2) {
    DumpAdd(out, 2, "second");
    DumpTransacts(out, 3, ImgLink<TransactRule>(row.transact2));
  }
}

// ---- Items ----------------------------------------------------------------------------

void DumpValues(std::string& out, const DescItem& item) {
  // The type of the record behind item.values depends on the item's base type: list types hold a
  // chain of entries, while boolean, numeric and string items hold a single record. A cast that
  // does not match the base type would read the wrong layout.
  uint16_t base = DescBaseType(item.type);
  if (ImgIsListType(item.type)) {
    for (auto* at = static_cast<const DescValue*>(item.values); at; at = ImgRead(at).next) {
      DescValue v = ImgRead(at);
      DumpAdd(out, 2, "value %s command=%s", CodeText(item.settingId, v.optionCode).c_str(),
              Quote(v.commandText).c_str());
      // Page, slot and font table entries are larger records that begin with the common DescValue
      // part. They must be read again from at, because v is a copy of that common part and holds
      // none of the extra fields.
      if (base == kUiPickPage) {
        PageDescValue page = ImgRead(reinterpret_cast<const PageDescValue*>(at));
        DumpAdd(out, 3, "size width=%d length=%d", page.width, page.length);
        for (const PageValueRecord* r = page.pageValues; r; r = ImgRead(r).next) {
          PageValueRecord p = ImgRead(r);
          // A condition key of 0 prints as "-", but the condition value after the colon is printed
          // either way.
          DumpAdd(
              out, 3,
              "area resolution=%u orientation=%u condition=%s:%u x=%d y=%d width=%d height=%d extents=%d,%d",
              p.resolution, p.orientation, p.conditionKey ? KeyName(p.conditionKey).c_str() : "-",
              p.conditionValue, p.x, p.y, p.width, p.height, p.paperExtent1, p.paperExtent2);
        }
      } else if (base == kUiPickSlot) {
        SlotDescValue slot = ImgRead(reinterpret_cast<const SlotDescValue*>(at));
        std::string papers;
        // The separator goes before every code except the first, so codes 1, 5 and 9 give "papers
        // 3 [1 5 9]" and an empty list gives "papers 0 []".
        for (int32_t i = 0; i < slot.paperCount; ++i) {
          papers += (i ? " " : "") + std::to_string(ImgSlotPaperCode(slot, i));
        }
        DumpAdd(out, 3, "papers %d [%s]", slot.paperCount, papers.c_str());
      } else if (base == kUiFontTbl) {
        FontTableDescValue fonts = ImgRead(reinterpret_cast<const FontTableDescValue*>(at));
        for (int32_t i = 0; i < fonts.pairCount; ++i) {
          DumpAdd(out, 3, "substitute %s -> %s", Quote(ImgFontFace(fonts, i)).c_str(),
                  Quote(ImgFontDevice(fonts, i)).c_str());
        }
      }
    }
  } else if (base == kUiBoolean && item.values) {
    // The single-record kinds print nothing when values is null; the list branch needs no such
    // test because its loop then does not run.
    BooleanValues b = ImgRead(static_cast<const BooleanValues*>(item.values));
    DumpAdd(out, 2, "boolean default=%" PRId64 " true=%s false=%s", b.defaultValue, Quote(b.trueText).c_str(),
            Quote(b.falseText).c_str());
  } else if (base == kUiNumeric && item.values) {
    NumericRange n = ImgRead(static_cast<const NumericRange*>(item.values));
    DumpAdd(out, 2, "numeric words=%d,%d,%d,%d,%d,%d default=%d minimum=%d maximum=%d", n.word[0], n.word[1],
            n.word[2], n.word[3], n.word[4], n.word[5], n.defaultValue, n.minimum, n.maximum);
  } else if (base == kUiString && item.values) {
    StringSpec s = ImgRead(static_cast<const StringSpec*>(item.values));
    DumpAdd(out, 2, "string default=%u limit=%u class=0x%X display=0x%X", s.defaultValue, s.lengthLimit,
            s.charClass, s.displayFlags);
  }
}

// The name is looked up with the low 16 bits of the key, while key= shows the full number. The hex
// word keeps the whole type, which matters when the type name reads Identity and so hides the base
// type.
void DumpItem(std::string& out, const DescItem& item) {
  DumpAdd(out, 1, "item %s key=%d sub=%d id=%u type=%s(0x%04X) default=%d row=%s",
          KeyName(static_cast<uint16_t>(item.rpdKey)).c_str(), item.rpdKey, item.subKey, item.settingId,
          TypeWord(item.type).c_str(), item.type, item.defaultValue, item.row ? "yes" : "no");
  if (item.commandPair) {
    CommandPair pair = ImgRead(item.commandPair);
    DumpAdd(out, 2, "command prefix=%s suffix=%s", Quote(pair.prefix).c_str(), Quote(pair.suffix).c_str());
  }
  DumpValues(out, item);
}

// ---- Command blocks -------------------------------------------------------------------

void DumpBlock(std::string& out, int indent, const CommandBlock* at);

// An empty chain returns before its label is printed, so a block without an else part has no
// "else" line. Nested blocks go back through DumpBlock, which calls this function for their own
// chains.
void DumpElements(std::string& out, int indent, const char* label, const CommandElement* at) {
  if (!at) return;
  DumpAdd(out, indent, "%s", label);
  for (; at; at = ImgRead(at).next) {
    CommandElement head = ImgRead(at);
    // The kind in the common head tells which larger record lies at this address, so the head is
    // read first and the address is then cast to match.
    if (head.kind == kElementGroupType) {
      auto e = ImgRead(reinterpret_cast<const CommandGroupElement*>(at));
      DumpAdd(out, indent + 1, "GroupType %s %d", KeyName(e.rpdKey).c_str(), e.argument);
    } else if (head.kind == kElementStringType) {
      auto e = ImgRead(reinterpret_cast<const CommandStringElement*>(at));
      DumpAdd(out, indent + 1, "StringType length=%" PRIu64 " %s", e.length, Quote(e.text).c_str());
    } else if (head.kind == kElementBlock) {
      DumpBlock(out, indent + 1, ImgRead(reinterpret_cast<const CommandBlockElement*>(at)).block);
    } else {
      // This is the fallback for every kind not tested above, so a newly added element kind would
      // print as FontType until it gets its own branch.
      DumpAdd(out, indent + 1, "FontType");
    }
  }
}

// An unconditional block prints "always" rather than the "-" that JudgeText gives for a null
// judge. There is no null test on at, so DumpDescImage skips absent blocks before it calls.
void DumpBlock(std::string& out, int indent, const CommandBlock* at) {
  CommandBlock block = ImgRead(at);
  DumpAdd(out, indent, "block judge=%s",
          block.judge ? JudgeText(ImgLink<RuleCell>(block.judge)).c_str() : "always");
  DumpElements(out, indent + 1, "then", block.thenChain);
  DumpElements(out, indent + 1, "else", block.elseChain);
}

// Counts the direct elements of both chains without going into nested blocks. A then chain of
// three, one of them a block with five elements of its own, and an else chain of two give 5.
int CountElements(const CommandBlock* at) {
  if (!at) return 0;
  CommandBlock block = ImgRead(at);
  int count = 0;
  for (const CommandElement* e = block.thenChain; e; e = ImgRead(e).next) ++count;
  for (const CommandElement* e = block.elseChain; e; e = ImgRead(e).next) ++count;
  return count;
}

void DumpFontList(std::string& out, const DescImage* image, const char* label, bool device) {
  int32_t count = device ? ImgDeviceFontCount(image) : ImgCartridgeFontCount(image);
  // The heading shows the count the image reports. Entries whose accessor returns null are skipped
  // below, so fewer font lines than this number may follow.
  DumpAdd(out, 0, "%s %d", label, count);
  for (int32_t i = 0; i < count; ++i) {
    const FontRef* at = device ? ImgDeviceFont(image, i) : ImgCartridgeFont(image, i);
    if (!at) continue;
    FontRef ref = ImgRead(at);
    DumpAdd(out, 1, "font %d %s", ref.fontId, Quote(ref.name).c_str());
  }
}

// ---- Rule record counts ---------------------------------------------------------------

struct RuleCounter {
  // Sets of addresses make each record count once however many paths lead to it: a judge shared by
  // three rows adds 1, not 3. The index order must match kRuleKindNames, which labels the totals.
  std::set<const void*> seen[7];  // Judge, Item, Action, Transact, Alert, AlertAction, Exclusive
  // Null is ignored, so an absent judge or list does not add a record of its own.
  void Add(int kind, const void* record) {
    if (record) seen[kind].insert(record);
  }
  // A judge is identified by the address of its first cell, so a whole expression counts as one
  // record whatever its length.
  void Judge(uint64_t link) { Add(0, ImgLink<RuleCell>(link)); }
  void Transacts(const TransactRule* rule) {
    for (; rule; rule = ImgRead(rule).next) {
      TransactRule r = ImgRead(rule);
      Add(3, rule);
      Judge(r.judge);
      for (auto* a = ImgLink<TransactAction>(r.action); a; a = ImgRead(a).next) Add(2, a);
    }
  }
};

// Visits the same rule chains as DumpRow, then the command blocks, and collects addresses instead
// of text. A rule list added to one of the two walks needs adding to the other, or the totals will
// no longer agree with the printed rows.
RuleCounter CountRules(const DescImage* image) {
  RuleCounter c;
  for (const ConstraintRow* at = ImgFirstRow(image); at; at = ImgRead(at).next) {
    ConstraintRow row = ImgRead(at);
    c.Add(6, at);
    c.Judge(row.disableJudge);
    c.Judge(row.hideJudge);
    c.Judge(row.lockJudge);
    for (auto* o = ImgLink<OptionRule>(row.optionRules); o; o = ImgRead(o).next) {
      OptionRule r = ImgRead(o);
      c.Add(1, o);
      c.Judge(r.disableJudge);
      c.Judge(r.hideJudge);
      c.Judge(r.lockJudge);
    }
    for (auto* a = ImgLink<AlertRule>(row.alerts); a; a = ImgRead(a).next) {
      AlertRule r = ImgRead(a);
      c.Add(4, a);
      c.Judge(r.judge);
      for (auto* aa = ImgLink<AlertActionRow>(r.alertAction); aa; aa = ImgRead(aa).next) {
        c.Add(5, aa);
        c.Transacts(ImgLink<TransactRule>(ImgRead(aa).transact));
      }
    }
    c.Transacts(ImgLink<TransactRule>(row.transact));
    c.Transacts(ImgLink<TransactRule>(row.transact2));
  }
  // Judges that only command blocks name.
  struct Walk {
    // Recurses through nested blocks in both chains and records their judges. A judge that a
    // constraint row has already added stays a single entry in the set.
    static void Block(RuleCounter& c, const CommandBlock* at) {
      if (!at) return;
      CommandBlock b = ImgRead(at);
      c.Judge(b.judge);
      for (const CommandElement* chain : {b.thenChain, b.elseChain}) {
        for (const CommandElement* e = chain; e; e = ImgRead(e).next) {
          // Only block elements are followed, as the other kinds carry no judge that this dump
          // reads.
          if (ImgRead(e).kind == kElementBlock)
            Block(c, ImgRead(reinterpret_cast<const CommandBlockElement*>(e)).block);
        }
      }
    }
  };
  for (int i = 0; i < kBlockCount; ++i) Walk::Block(c, ImgCommandBlock(image, i));
  return c;
}

// Indexed by the same kind numbers that RuleCounter::Add receives. The text dump and the JSON both
// use these words as labels, so renaming one changes both outputs.
const char* const kRuleKindNames[7] = {"Judge", "Item",        "Action",   "Transact",
                                       "Alert", "AlertAction", "Exclusive"};

}  // namespace

// Writes the sections in a fixed order: file names, items, command blocks, fonts, rows and finally
// the record totals. Moving a section changes the text for every description and so every golden
// file kept from it.
std::string DumpDescImage(const DescImage* image) {
  std::string out;
  DumpAdd(out, 0, "FileVersion %s", QuoteWide(ImgFileVersion(image)).c_str());
  DumpAdd(out, 0, "UIResDLLName %s", QuoteWide(ImgUiResDllName(image)).c_str());
  DumpAdd(out, 0, "ExcDepDLLName %s", QuoteWide(ImgExcDepDllName(image)).c_str());
  DumpAdd(out, 0, "items");
  for (const DescItem* at = ImgFirstItem(image); at; at = ImgRead(at).next) DumpItem(out, ImgRead(at));
  for (int i = 0; i < kBlockCount; ++i) {
    const CommandBlock* block = ImgCommandBlock(image, i);
    // An absent block leaves no heading here, whereas the JSON form lists it with a count of 0.
    if (!block) continue;
    DumpAdd(out, 0, "CommandGroup %s", kDumpBlockNames[i]);
    DumpBlock(out, 1, block);
  }
  DumpFontList(out, image, "DeviceFonts", true);
  DumpFontList(out, image, "FontCartridge", false);
  DumpAdd(out, 0, "rows");
  for (const ConstraintRow* at = ImgFirstRow(image); at; at = ImgRead(at).next) DumpRow(out, at);
  RuleCounter counts = CountRules(image);
  std::string line = "rule records";
  for (int k = 0; k < 7; ++k)
    line += std::string(" ") + kRuleKindNames[k] + "=" + std::to_string(counts.seen[k].size());
  // The finished line is passed as an argument and not as the format, so its contents are never
  // parsed for conversions.
  DumpAdd(out, 0, "%s", line.c_str());
  return out;
}

// Items, options and papers are written out in full, but command blocks, fonts and rules appear as
// counts. The string is assembled by hand, so each list has to manage its own commas and text
// values must go through Json.
std::string DumpDescImageJson(const DescImage* image) {
  std::string out = "{\"fileVersion\": " + Json(WideText(ImgFileVersion(image)).c_str());
  // The DLL names are tested here because WideText turns null into an empty string. The file
  // version has no such test, so a missing one appears as "" and not null.
  const WCHAR* ui = ImgUiResDllName(image);
  const WCHAR* exc = ImgExcDepDllName(image);
  out += ", \"uiResDll\": " + (ui ? Json(WideText(ui).c_str()) : std::string("null"));
  out += ", \"excDepDll\": " + (exc ? Json(WideText(exc).c_str()) : std::string("null"));
  out += ", \"items\": [";
  bool firstItem = true;
  for (const DescItem* at = ImgFirstItem(image); at; at = ImgRead(at).next) {
    DescItem item = ImgRead(at);
    const RpdNameRow* name = FindRpdNameByKey(static_cast<uint16_t>(item.rpdKey));
    out += firstItem ? "" : ", ";
    firstItem = false;
    out += "{\"name\": " + Json(name ? name->name : nullptr) + ", \"key\": " + std::to_string(item.rpdKey) +
           ", \"settingId\": " + std::to_string(item.settingId) +
           ", \"subKey\": " + std::to_string(item.subKey) +
           ", \"type\": " + Json(TypeWord(item.type).c_str()) +
           ", \"typeWord\": " + std::to_string(item.type) +
           ", \"default\": " + std::to_string(item.defaultValue);
    // The default is an index into the option list, so it has to be resolved to an entry before
    // its code can be named. The result is null for an item that is not a list, for an index past
    // the end and for an entry whose code has no symbol.
    const DescValue* def = DefaultEntry(item);
    out += ", \"defaultName\": " +
           (def ? Json(SymbolName(item.settingId, ImgRead(def).optionCode)) : std::string("null"));
    out += ", \"options\": [";
    // Items that are not lists still get an empty options array. The numeric, string and
    // commandPair keys below likewise stay present as null, so every item object has the same
    // keys.
    if (ImgIsListType(item.type)) {
      bool first = true;
      for (auto* v = static_cast<const DescValue*>(item.values); v; v = ImgRead(v).next) {
        DescValue value = ImgRead(v);
        out += first ? "" : ", ";
        first = false;
        out += "{\"name\": " + Json(SymbolName(item.settingId, value.optionCode)) +
               ", \"code\": " + std::to_string(value.optionCode) +
               ", \"command\": " + Json(value.commandText) + "}";
      }
    }
    out += "]";
    if (DescBaseType(item.type) == kUiNumeric && item.values) {
      NumericRange n = ImgRead(static_cast<const NumericRange*>(item.values));
      out += ", \"numeric\": {\"min\": " + std::to_string(n.minimum) +
             ", \"max\": " + std::to_string(n.maximum) + ", \"default\": " + std::to_string(n.defaultValue) +
             "}";
    } else {
      out += ", \"numeric\": null";
    }
    if (DescBaseType(item.type) == kUiString && item.values) {
      StringSpec s = ImgRead(static_cast<const StringSpec*>(item.values));
      out += ", \"string\": {\"limit\": " + std::to_string(s.lengthLimit) +
             ", \"charClass\": " + std::to_string(s.charClass) +
             ", \"display\": " + std::to_string(s.displayFlags) + "}";
    } else {
      out += ", \"string\": null";
    }
    if (item.commandPair) {
      CommandPair pair = ImgRead(item.commandPair);
      out +=
          ", \"commandPair\": {\"prefix\": " + Json(pair.prefix) + ", \"suffix\": " + Json(pair.suffix) + "}";
    } else {
      out += ", \"commandPair\": null";
    }
    out += "}";
  }
  out += "], \"papers\": [";
  // The base type is checked before the entries are read as PageDescValue, since entries of
  // another list type do not have that layout. Without a matching item at slot 8 the papers array
  // stays empty.
  const DescItem* paper = ImgSlotItem(image, 8);
  if (paper && DescBaseType(ImgRead(paper).type) == kUiPickPage) {
    DescItem node = ImgRead(paper);
    bool first = true;
    for (auto* v = static_cast<const DescValue*>(node.values); v; v = ImgRead(v).next) {
      PageDescValue page = ImgRead(reinterpret_cast<const PageDescValue*>(v));
      out += first ? "" : ", ";
      first = false;
      out += "{\"name\": " + Json(SymbolName(node.settingId, page.head.optionCode)) +
             ", \"code\": " + std::to_string(page.head.optionCode) +
             ", \"width\": " + std::to_string(page.width) + ", \"length\": " + std::to_string(page.length) +
             "}";
    }
  }
  out += "], \"commandBlocks\": {";
  // Sets the key order of the JSON, separate from the numbering of the blocks. The loop reads
  // kBlockCount entries, so a new block number needs an entry here as well as a name in
  // kDumpBlockNames.
  static const int kJsonOrder[] = {kBlockJobStart, kBlockJobEnd, kBlockPageStart, kBlockPageEnd,
                                   kBlockDocReset};
  for (int i = 0; i < kBlockCount; ++i) {
    int which = kJsonOrder[i];
    out += std::string(i ? ", " : "") + "\"" + kDumpBlockNames[which] +
           "\": " + std::to_string(CountElements(ImgCommandBlock(image, which)));
  }
  out += "}, \"deviceFonts\": " + std::to_string(ImgDeviceFontCount(image)) +
         ", \"cartridgeFonts\": " + std::to_string(ImgCartridgeFontCount(image)) + ", \"ruleCounts\": {";
  // Counts come from the same walk as the text form, so both outputs report equal totals for one
  // image.
  RuleCounter counts = CountRules(image);
  for (int k = 0; k < 7; ++k) {
    out += std::string(k ? ", " : "") + "\"" + kRuleKindNames[k] +
           "\": " + std::to_string(counts.seen[k].size());
  }
  out += "}}";
  return out;
}
