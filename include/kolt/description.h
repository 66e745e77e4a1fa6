// Records of a compiled model description. The compiler builds them on the heap with
// live pointers; the image writer lays the same records out in one block where every
// link is a byte offset (the pointer fields then hold offsets, or tagged offsets where
// noted). Sizes and offsets are those of the stored image and must never change.
#pragma once
#include <cstddef>
#include <cstdint>

#include "winsub/types.h"

struct ConstraintRow;
struct PageValueRecord;
struct CommandElement;

// One element of a compiled rule expression, in postfix order; the expression ends with
// the operator cell {kRuleOperator, kOpEnd}.
struct RuleCell {
  uint16_t kind;
  uint16_t value;
};
static_assert(sizeof(RuleCell) == 4);

enum : uint16_t { kRuleSettingValue = 1, kRuleLiteral = 2, kRuleOperator = 3 };
enum : uint16_t {
  kOpEqual = 1,
  kOpNotEqual = 2,
  kOpAnd = 3,
  kOpOr = 4,
  kOpNot = 5,
  kOpGreater = 6,
  kOpLess = 7,
  kOpGreaterEqual = 8,
  kOpLessEqual = 9,
  kOpEnd = 10,
};

// Rule records. While compiling, next is a live pointer and every other link field holds a
// reference key (statement kind << 16 | number, 0 for none). In the stored image every link
// of these records is a tagged offset, (offset << 4) | 1; after relocation a pointer.
struct OptionRule {
  OptionRule* next;
  uint64_t disableJudge;
  uint64_t hideJudge;
  uint64_t lockJudge;
  uint16_t optionCode;
  uint8_t reserved[6];
};
static_assert(sizeof(OptionRule) == 40 && offsetof(OptionRule, disableJudge) == 8 &&
              offsetof(OptionRule, hideJudge) == 16 && offsetof(OptionRule, lockJudge) == 24 &&
              offsetof(OptionRule, optionCode) == 32);

enum : uint16_t { kActionSetting = 0, kActionPage = 1 };
struct TransactAction {
  TransactAction* next;
  uint16_t targetId;  // setting id, or page id for kActionPage
  uint16_t kind;
  uint32_t reserved0;
  int32_t value;
  uint32_t reserved1;
};
static_assert(sizeof(TransactAction) == 24 && offsetof(TransactAction, targetId) == 8 &&
              offsetof(TransactAction, kind) == 10 && offsetof(TransactAction, value) == 16);

struct TransactRule {
  TransactRule* next;
  uint64_t judge;   // 0 = always
  uint64_t action;  // first TransactAction of the action chain
};
static_assert(sizeof(TransactRule) == 24 && offsetof(TransactRule, judge) == 8 &&
              offsetof(TransactRule, action) == 16);

struct AlertActionRow {
  AlertActionRow* next;
  uint16_t answerKey;  // compared with the message-box answer
  uint8_t reserved0[6];
  uint64_t transact;  // TransactRule chain
  uint16_t pageId;
  uint16_t controlId;
  uint32_t reserved1;
};
static_assert(sizeof(AlertActionRow) == 32 && offsetof(AlertActionRow, answerKey) == 8 &&
              offsetof(AlertActionRow, transact) == 16 && offsetof(AlertActionRow, pageId) == 24 &&
              offsetof(AlertActionRow, controlId) == 26);

struct AlertRule {
  AlertRule* next;
  uint64_t judge;
  uint16_t messageId;
  uint16_t iconStyle;    // 0xFFFF for an unknown word
  uint16_t buttonStyle;  // 0xFFFF for an unknown word
  uint16_t alertTiming;  // 0xFFFF for an unknown word
  uint64_t alertAction;  // AlertActionRow chain
};
static_assert(sizeof(AlertRule) == 32 && offsetof(AlertRule, judge) == 8 &&
              offsetof(AlertRule, messageId) == 16 && offsetof(AlertRule, iconStyle) == 18 &&
              offsetof(AlertRule, buttonStyle) == 20 && offsetof(AlertRule, alertTiming) == 22 &&
              offsetof(AlertRule, alertAction) == 24);

// The compiled Exclusive row of one setting, page or control. The rows of an image lie back
// to back; next is a plain link (offset of the following row in the stored image).
struct ConstraintRow {
  ConstraintRow* next;
  uint64_t disableJudge;
  uint64_t hideJudge;
  uint64_t optionRules;  // OptionRule chain (Item)
  uint64_t alerts;       // AlertRule chain
  uint64_t transact;     // TransactRule chain
  uint64_t transact2;    // second TransactRule chain; nothing reads it
  uint64_t lockJudge;
  int16_t rpdKey;
  uint8_t reserved[6];
};
static_assert(sizeof(ConstraintRow) == 72 && offsetof(ConstraintRow, disableJudge) == 8 &&
              offsetof(ConstraintRow, hideJudge) == 16 && offsetof(ConstraintRow, optionRules) == 24 &&
              offsetof(ConstraintRow, alerts) == 32 && offsetof(ConstraintRow, transact) == 40 &&
              offsetof(ConstraintRow, transact2) == 48 && offsetof(ConstraintRow, lockJudge) == 56 &&
              offsetof(ConstraintRow, rpdKey) == 64);

// Base types of a setting (the type word with the two flag bits cleared) and the flags.
enum : uint16_t {
  kUiPickOne = 0x1,
  kUiPickMany = 0x2,
  kUiBoolean = 0x4,
  kUiNumeric = 0x8,
  kUiString = 0x10,
  kUiPickPage = 0x101,
  kUiPickSlot = 0x201,
  kUiFontTbl = 0x401,
  kUiIdentity = 0x1000,
  kUiTypeUnknown = 0x2000,
  kUiFlagBits = 0x3000,
};

inline uint16_t DescBaseType(uint16_t type) { return static_cast<uint16_t>(type & ~kUiFlagBits); }

struct CommandPair {
  char* prefix;
  char* suffix;
};
static_assert(sizeof(CommandPair) == 16);

// One setting (its constraint node). Items with a non-zero sub-key share their value
// data with a main item and own none.
struct DescItem {
  DescItem* next;
  CommandPair* commandPair;
  ConstraintRow* row;
  void* values;  // by base type: a value-entry chain, BooleanValues, NumericRange or StringSpec
  int16_t rpdKey;
  int16_t subKey;  // variant sub-key, or the source RPD key of an Identity item
  uint16_t settingId;
  uint16_t type;
  int16_t defaultValue;  // an option code until CloseUI, then an index for list types
  uint8_t reserved[6];
};
static_assert(sizeof(DescItem) == 48);
static_assert(offsetof(DescItem, commandPair) == 8 && offsetof(DescItem, row) == 16 &&
              offsetof(DescItem, values) == 24 && offsetof(DescItem, rpdKey) == 32 &&
              offsetof(DescItem, subKey) == 34 && offsetof(DescItem, settingId) == 36 &&
              offsetof(DescItem, type) == 38 && offsetof(DescItem, defaultValue) == 40);

// Value entry of PickOne and PickMany; the common head of the larger entries below.
struct DescValue {
  DescValue* next;
  uint64_t optionCode;
  char* commandText;
};
static_assert(sizeof(DescValue) == 24);
static_assert(offsetof(DescValue, optionCode) == 8 && offsetof(DescValue, commandText) == 16);

struct PageDescValue {
  DescValue head;
  int32_t width;   // 0.1 mm, from PageMMValue
  int32_t length;  // 0.1 mm
  PageValueRecord* pageValues;
};
static_assert(sizeof(PageDescValue) == 40);
static_assert(offsetof(PageDescValue, width) == 24 && offsetof(PageDescValue, length) == 28 &&
              offsetof(PageDescValue, pageValues) == 32);

struct SlotDescValue {
  DescValue head;
  int32_t paperCount;
  uint32_t reserved;
  uint16_t* paperCodes;
};
static_assert(sizeof(SlotDescValue) == 40);
static_assert(offsetof(SlotDescValue, paperCount) == 24 && offsetof(SlotDescValue, paperCodes) == 32);

struct FontTableDescValue {
  DescValue head;
  int32_t pairCount;
  uint32_t reserved;
  char** faceNames;        // TrueType face names
  char** deviceFontNames;  // device fonts that replace them
};
static_assert(sizeof(FontTableDescValue) == 48);
static_assert(offsetof(FontTableDescValue, pairCount) == 24 &&
              offsetof(FontTableDescValue, faceNames) == 32 &&
              offsetof(FontTableDescValue, deviceFontNames) == 40);

struct BooleanValues {
  int64_t defaultValue;  // 1 true, 0 false
  char* trueText;
  char* falseText;
};
static_assert(sizeof(BooleanValues) == 24);
static_assert(offsetof(BooleanValues, trueText) == 8 && offsetof(BooleanValues, falseText) == 16);

// A numeric setting written as command text is value x text factor / setting factor, read
// back as text x setting factor / text factor; the factors are the last two quoted numbers of
// NumericValue.
constexpr int kNumericDefaultWord = 3;
constexpr int kNumericTextFactorWord = 4;
constexpr int kNumericSettingFactorWord = 5;

struct NumericRange {
  int16_t word[6];  // word[0] from the leading word of NumericValue, then the quoted numbers
  int32_t defaultValue;
  int32_t minimum;
  int32_t maximum;
};
static_assert(sizeof(NumericRange) == 24);
static_assert(offsetof(NumericRange, defaultValue) == 12 && offsetof(NumericRange, minimum) == 16 &&
              offsetof(NumericRange, maximum) == 20);

// Character classes and display flags of a text setting.
enum : uint16_t {
  kCharMultiByte = 0x1,
  kCharAscii = 0x2,
  kCharNumeric = 0x4,
  kCharCapital = 0x8,
  kCharSmall = 0x10,
  kShowPassword = 0x100,
  kShowCapital = 0x200,
  kShowSmall = 0x400,
};

struct StringSpec {
  uint16_t defaultValue;
  uint16_t lengthLimit;
  uint16_t charClass;
  uint16_t displayFlags;
};
static_assert(sizeof(StringSpec) == 8);

// Printable area of one paper at one resolution and orientation.
struct PageValueRecord {
  PageValueRecord* next;
  uint16_t resolution;    // option code or a number of dots per inch
  uint16_t orientation;   // option code
  uint16_t conditionKey;  // RPD key of a condition setting, 0 for none
  uint16_t conditionValue;
  int32_t x, y, width, height;
  int32_t paperExtent1, paperExtent2;
};
static_assert(sizeof(PageValueRecord) == 40);
static_assert(offsetof(PageValueRecord, resolution) == 8 && offsetof(PageValueRecord, conditionKey) == 12 &&
              offsetof(PageValueRecord, x) == 16 && offsetof(PageValueRecord, paperExtent2) == 36);

// One job or page command block, or a nested conditional block.
struct CommandBlock {
  uint64_t judge;  // judge number while compiling; a tagged image link in the image; 0 = always
  CommandElement* thenChain;
  CommandElement* elseChain;
};
static_assert(sizeof(CommandBlock) == 24);

enum : uint64_t {
  kElementGroupType = 1,   // emit the command of one setting
  kElementStringType = 2,  // emit a numbered command string
  kElementBlock = 3,       // nested (conditional) block
  kElementFontType = 4,    // emit the font commands
};

// Head of every command element; a kind-4 element is only this.
struct CommandElement {
  CommandElement* next;
  uint64_t kind;
};
static_assert(sizeof(CommandElement) == 16);

struct CommandGroupElement {
  CommandElement head;
  uint16_t rpdKey;
  int16_t argument;
  uint32_t reserved;
};
static_assert(sizeof(CommandGroupElement) == 24 && offsetof(CommandGroupElement, rpdKey) == 16 &&
              offsetof(CommandGroupElement, argument) == 18);

struct CommandStringElement {
  CommandElement head;
  uint64_t length;  // the CommandString number while compiling; the text length with its terminator after
  char* text;
};
static_assert(sizeof(CommandStringElement) == 32 && offsetof(CommandStringElement, length) == 16 &&
              offsetof(CommandStringElement, text) == 24);

struct CommandBlockElement {
  CommandElement head;
  CommandBlock* block;
};
static_assert(sizeof(CommandBlockElement) == 24 && offsetof(CommandBlockElement, block) == 16);

struct FontRef {
  int32_t fontId;
  uint32_t reserved;
  char* name;
};
static_assert(sizeof(FontRef) == 16 && offsetof(FontRef, name) == 8);

// Setting-id ranges that have a header slot.
constexpr unsigned kSlotRange1First = 1, kSlotRange1Last = 716;
constexpr unsigned kSlotDeviceFirst = 10001, kSlotDeviceLast = 10434;
constexpr unsigned kSlotRange2First = 717, kSlotRange2Last = 1585;

// The first 16288 bytes of a description image; the compiler fills it directly.
struct DescImageHeader {
  WCHAR fileVersion[15];  // at most 14 characters and a terminator
  uint16_t reserved0;
  int32_t totalSize;
  int32_t reserved1;
  DescItem* firstItem;
  DescItem* slots1[716];       // setting ids 1..716
  DescItem* slotsDevice[434];  // 10001..10434
  DescItem* slots2[869];       // 717..1585
  WCHAR* uiResDllName;
  WCHAR* excDepDllName;  // nothing reads it
  CommandBlock* jobStart;
  CommandBlock* jobEnd;
  CommandBlock* docReset;
  CommandBlock* pageStart;
  CommandBlock* pageEnd;
  FontRef** deviceFonts;
  FontRef** cartridgeFonts;
  ConstraintRow* firstRow;
  int32_t deviceFontCount;
  int32_t cartridgeFontCount;
};
static_assert(sizeof(DescImageHeader) == 16288);
static_assert(offsetof(DescImageHeader, totalSize) == 32 && offsetof(DescImageHeader, firstItem) == 40 &&
              offsetof(DescImageHeader, slots1) == 48 && offsetof(DescImageHeader, slotsDevice) == 5776 &&
              offsetof(DescImageHeader, slots2) == 9248 && offsetof(DescImageHeader, uiResDllName) == 16200 &&
              offsetof(DescImageHeader, excDepDllName) == 16208 &&
              offsetof(DescImageHeader, jobStart) == 16216 && offsetof(DescImageHeader, jobEnd) == 16224 &&
              offsetof(DescImageHeader, docReset) == 16232 && offsetof(DescImageHeader, pageStart) == 16240 &&
              offsetof(DescImageHeader, pageEnd) == 16248 &&
              offsetof(DescImageHeader, deviceFonts) == 16256 &&
              offsetof(DescImageHeader, cartridgeFonts) == 16264 &&
              offsetof(DescImageHeader, firstRow) == 16272 &&
              offsetof(DescImageHeader, deviceFontCount) == 16280 &&
              offsetof(DescImageHeader, cartridgeFontCount) == 16284);

inline bool DescHasHeaderSlot(unsigned settingId) {
  return (settingId >= kSlotRange1First && settingId <= kSlotRange1Last) ||
         (settingId >= kSlotDeviceFirst && settingId <= kSlotDeviceLast) ||
         (settingId >= kSlotRange2First && settingId <= kSlotRange2Last);
}

// Address of the header slot of a setting id, or null for an id outside the three ranges.
inline DescItem** DescHeaderSlot(DescImageHeader* header, unsigned settingId) {
  if (settingId >= kSlotRange1First && settingId <= kSlotRange1Last) return &header->slots1[settingId - 1];
  if (settingId >= kSlotDeviceFirst && settingId <= kSlotDeviceLast)
    return &header->slotsDevice[settingId - kSlotDeviceFirst];
  if (settingId >= kSlotRange2First && settingId <= kSlotRange2Last)
    return &header->slots2[settingId - kSlotRange2First];
  return nullptr;
}
