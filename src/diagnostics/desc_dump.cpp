// Text dump of the compiler state. One line per record, nested records indented, names
// resolved through the vocabulary where they can be.
#include "diagnostics/desc_dump.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "description/desc_compiler.h"
#include "diagnostics/desc_dump_text.h"
#include "tables/model_tables.h"

// Walks a compiler state in a fixed order (header texts, items, slots, command strings, command
// blocks, fonts) and appends it to one string that the helpers pass along. An item goes from
// DumpItem to DumpValueData, where its type decides how the untyped values pointer is read, and on
// to DumpEntry for chained values. Command blocks alternate between DumpBlock and DumpChain, which
// call each other to follow nesting. The state is only read through const pointers.
static std::string TypeName(uint16_t type) {
  std::string out = BaseTypeName(type);
  if (type & kUiIdentity) out += "|Identity";
  if (type & kUiTypeUnknown) out += "|TypeUnknown";
  char hex[12];
  std::snprintf(hex, sizeof(hex), "(0x%04X)", type);
  return out + hex;
}

// The item supplies what the entry lacks: its type selects the record the entry is cast to, and
// its settingId gives the option code a name. Entry and item must therefore belong together, or
// the casts read the wrong layout.
static void DumpEntry(std::string& out, const DescItem* item, const DescValue* entry) {
  DumpAdd(out, 2, "value %s command=%s", CodeName(item->settingId, entry->optionCode).c_str(),
          Quote(entry->commandText).c_str());
  switch (DescBaseType(item->type)) {
    case kUiPickPage: {
      auto* page = reinterpret_cast<const PageDescValue*>(entry);
      DumpAdd(out, 3, "size width=%d length=%d", page->width, page->length);
      // One page value can have several areas, each with its own line. A conditionKey of 0 prints
      // as "-", but the condition value still follows it, as in "condition=-:0".
      for (const PageValueRecord* r = page->pageValues; r; r = r->next) {
        DumpAdd(
            out, 3,
            "area resolution=%u orientation=%u condition=%s:%u x=%d y=%d width=%d height=%d extents=%d,%d",
            r->resolution, r->orientation, r->conditionKey ? KeyName(r->conditionKey).c_str() : "-",
            r->conditionValue, r->x, r->y, r->width, r->height, r->paperExtent1, r->paperExtent2);
      }
      break;
    }
    case kUiPickSlot: {
      auto* slot = reinterpret_cast<const SlotDescValue*>(entry);
      std::string papers;
      // The space goes before every code but the first, so codes 1, 9 and 8 give "papers 3 [1 9
      // 8]" and a count of 0 gives "papers 0 []".
      for (int32_t i = 0; i < slot->paperCount; ++i)
        papers += (i ? " " : "") + std::to_string(slot->paperCodes[i]);
      DumpAdd(out, 3, "papers %d [%s]", slot->paperCount, papers.c_str());
      break;
    }
    case kUiFontTbl: {
      auto* fonts = reinterpret_cast<const FontTableDescValue*>(entry);
      // faceNames and deviceFontNames are parallel arrays: index i in both forms one pair, and
      // pairCount bounds both.
      for (int32_t i = 0; i < fonts->pairCount; ++i) {
        DumpAdd(out, 3, "substitute %s -> %s", Quote(fonts->faceNames[i]).c_str(),
                Quote(fonts->deviceFontNames[i]).c_str());
      }
      break;
    }
    default:
      break;
  }
}

static void DumpValueData(std::string& out, const DescItem* item) {
  if (!item->values) return;
  uint16_t base = DescBaseType(item->type);
  // The chain test comes first because these types hold a linked list behind values, while the
  // branches below read a single record. A type that matches no branch adds no line.
  if (DescHasValueChain(item->type)) {
    for (auto* entry = static_cast<const DescValue*>(item->values); entry; entry = entry->next)
      DumpEntry(out, item, entry);
  } else if (base == kUiBoolean) {
    auto* b = static_cast<const BooleanValues*>(item->values);
    DumpAdd(out, 2, "boolean default=%" PRId64 " true=%s false=%s", b->defaultValue,
            Quote(b->trueText).c_str(), Quote(b->falseText).c_str());
  } else if (base == kUiNumeric) {
    auto* n = static_cast<const NumericRange*>(item->values);
    DumpAdd(out, 2, "numeric words=%d,%d,%d,%d,%d,%d default=%d minimum=%d maximum=%d", n->word[0],
            n->word[1], n->word[2], n->word[3], n->word[4], n->word[5], n->defaultValue, n->minimum,
            n->maximum);
  } else if (base == kUiString) {
    auto* s = static_cast<const StringSpec*>(item->values);
    DumpAdd(out, 2, "string default=%u limit=%u class=0x%X display=0x%X", s->defaultValue, s->lengthLimit,
            s->charClass, s->displayFlags);
  }
}

static void DumpItem(std::string& out, const DescItem* item) {
  // The key is cut to 16 bits for the name lookup but printed whole after it, so a key of -1 is
  // looked up as 65535 and still shows as key=-1.
  DumpAdd(out, 1, "item %s key=%d sub=%d id=%u type=%s default=%d",
          KeyName(static_cast<uint16_t>(item->rpdKey)).c_str(), item->rpdKey, item->subKey, item->settingId,
          TypeName(item->type).c_str(), item->defaultValue);
  if (item->commandPair) {
    DumpAdd(out, 2, "command prefix=%s suffix=%s", Quote(item->commandPair->prefix).c_str(),
            Quote(item->commandPair->suffix).c_str());
  }
  DumpValueData(out, item);
}

// Declared ahead because DumpChain and DumpBlock call each other.
static void DumpBlock(std::string& out, int indent, const CommandBlock* block);

// An empty chain prints nothing, not even its label, so a block without an else part shows no
// "else" line. Elements stand one level below the label.
static void DumpChain(std::string& out, int indent, const char* label, const CommandElement* element) {
  if (!element) return;
  DumpAdd(out, indent, "%s", label);
  for (; element; element = element->next) {
    switch (element->kind) {
      case kElementGroupType: {
        auto* e = reinterpret_cast<const CommandGroupElement*>(element);
        DumpAdd(out, indent + 1, "GroupType %s %d", KeyName(e->rpdKey).c_str(), e->argument);
        break;
      }
      case kElementStringType: {
        auto* e = reinterpret_cast<const CommandStringElement*>(element);
        DumpAdd(out, indent + 1, "StringType %" PRId64, static_cast<int64_t>(e->length));
        break;
      }
      case kElementBlock:
        // The nested block takes the level of its sibling elements, and its own chains go deeper:
        // a block at indent 1 has "then" at 2, elements and nested blocks at 3, and their "then"
        // at 4. DumpBlock reads the pointer without a null test, so the element must carry a
        // block.
        DumpBlock(out, indent + 1, reinterpret_cast<const CommandBlockElement*>(element)->block);
        break;
      case kElementFontType:
        DumpAdd(out, indent + 1, "FontType");
        break;
      default:
        // An unknown kind is printed by number, so the element stays visible and the walk goes on
        // to the next one.
        DumpAdd(out, indent + 1, "kind %" PRIu64, element->kind);
        break;
    }
  }
}

static void DumpBlock(std::string& out, int indent, const CommandBlock* block) {
  DumpAdd(out, indent, "block judge=%" PRIu64, block->judge);
  DumpChain(out, indent + 1, "then", block->thenChain);
  DumpChain(out, indent + 1, "else", block->elseChain);
}

static void DumpFonts(std::string& out, const char* label, FontRef* const* fonts, int32_t count) {
  // The stored count is printed before the loop, so it can exceed the number of font lines when
  // the list is null or ends early.
  DumpAdd(out, 0, "%s %d", label, count);
  // A null entry ends the list, as it does for the image writer.
  for (int32_t i = 0; fonts && i < count && fonts[i]; ++i)
    DumpAdd(out, 1, "font %d %s", fonts[i]->fontId, Quote(fonts[i]->name).c_str());
}

static void DumpSlots(std::string& out, const DescImageHeader* header) {
  // A generic lambda taking the array by reference keeps its length for std::size, so the three
  // slot arrays may differ in size. The printed number is the range's first id plus the index;
  // empty slots are skipped without shifting later numbers.
  auto dump = [&](const auto& slots, unsigned firstId) {
    for (unsigned i = 0; i < std::size(slots); ++i) {
      if (slots[i])
        DumpAdd(out, 1, "slot %u %s sub=%d", firstId + i,
                KeyName(static_cast<uint16_t>(slots[i]->rpdKey)).c_str(), slots[i]->subKey);
    }
  };
  DumpAdd(out, 0, "slots");
  dump(header->slots1, kSlotRange1First);
  dump(header->slots2, kSlotRange2First);
  dump(header->slotsDevice, kSlotDeviceFirst);
}

std::string DumpDescCompilerState(const DescCompilerState* state) {
  std::string out;
  // Both the state and its header must be non-null; they are read without a test.
  const DescImageHeader* header = state->header;
  DumpAdd(out, 0, "FileVersion %s", QuoteWide(header->fileVersion).c_str());
  DumpAdd(out, 0, "UIResDLLName %s", QuoteWide(header->uiResDllName).c_str());
  DumpAdd(out, 0, "ExcDepDLLName %s", QuoteWide(header->excDepDllName).c_str());
  DumpAdd(out, 0, "items");
  for (const DescItem* item = header->firstItem; item; item = item->next) DumpItem(out, item);
  DumpSlots(out, header);
  DumpAdd(out, 0, "command strings");
  for (const CommandStringRecord* r = state->commandStrings; r; r = r->next) {
    DumpAdd(out, 1, "string %d length=%d %s", r->number, r->length, Quote(r->text).c_str());
  }
  // The order must match kDumpBlockNames, since the loop pairs block and name by index. A block
  // added here needs a name there and a higher loop bound.
  const CommandBlock* blocks[] = {header->jobStart, header->jobEnd, header->docReset, header->pageStart,
                                  header->pageEnd};
  for (int i = 0; i < 5; ++i) {
    if (!blocks[i]) continue;
    DumpAdd(out, 0, "CommandGroup %s", kDumpBlockNames[i]);
    DumpBlock(out, 1, blocks[i]);
  }
  DumpFonts(out, "DeviceFonts", header->deviceFonts, header->deviceFontCount);
  DumpFonts(out, "FontCartridge", header->cartridgeFonts, header->cartridgeFontCount);
  if (state->openBlockName) DumpAdd(out, 0, "open block %s", state->openBlockName);
  return out;
}
