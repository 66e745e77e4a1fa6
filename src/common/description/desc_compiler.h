// The model description compiler: file reader, statement reader, value readers, compiler
// state and statement handlers. The compiler state is turned into an image elsewhere.
#pragma once
#include <cstdint>

#include "kolt/description.h"
#include "winsub/types.h"

// ---- Character classes -------------------------------------------------------------
enum : uint8_t {
  kClassDelimiter = 0x01,
  kClassKeyword = 0x02,
  kClassOption = 0x04,
  kClassPrintable = 0x08,
  kClassBlank = 0x10,
  kClassLineEnd = 0x20,
  kClassHexLetter = 0x40,
  kClassDigit = 0x80,
};
extern const uint8_t CharClassTable[256];
inline bool HasCharClass(char c, uint8_t bits) {
  return (CharClassTable[static_cast<uint8_t>(c)] & bits) != 0;
}

// ---- Word groups -------------------------------------------------------------------
struct DescEnumRow {
  const char* name;  // null in the end row, whose value answers a word no row names
  int32_t value;
};
enum DescEnumGroup {
  kEnumTruthWords,
  kEnumUiTypes,
  kEnumCharClasses,
  kEnumDisplayFlags,
  kEnumCommandItemKinds,
  kEnumElementTypes,
  kEnumCommandBlocks,
  kEnumOperators,
  kEnumReferencePrefixes,
  kEnumIcons,
  kEnumButtons,
  kEnumAlertTimings,
  kEnumGroupCount,
};
extern const DescEnumRow* const DescEnumTables[kEnumGroupCount];
int32_t LookupEnumName(DescEnumGroup group, const char* word);
int32_t ParseBoolWord(const char* word);
int IsAllDigits(const char* text);
int HexDigitValue(uint8_t byte);

// ---- Text buffers and statements ---------------------------------------------------
// While a statement is read, length is the text length; the value readers then use it
// as their cursor and treat the first zero byte as the end of the text.
struct DescToken {
  uint32_t capacity;
  uint32_t length;
  char* text;
};

struct DescStatement {
  DescToken keyword;
  DescToken option;
  DescToken option2;
  DescToken value;
  uint32_t start;  // offset of its '*' in the reader's data, for messages that name its line
};

struct DescReader {
  const BYTE* view;      // start of the data; owned when opened from a file
  const BYTE* position;  // next byte
  uint32_t remaining;
  uint8_t leadBytes[32];  // lead bytes of the active ANSI code page, one bit each
  bool ownsView;
};

enum DescReadStatus {
  kDescStatement = 0,
  kDescEnd = 1,
  kDescSyntaxError = 3,
  kDescOutOfMemory = 4,
};

DescReader* OpenDescReader(LPCWSTR path);
void CloseDescReader(DescReader* reader);
// A reader over bytes the caller keeps alive (tests, fuzzing, in-memory data).
void InitDescReader(DescReader* reader, const BYTE* bytes, uint32_t size);
int ReadDescByte(DescReader* reader, BYTE* out);
DescStatement* NewDescStatement();
void FreeDescStatement(DescStatement* statement);
int ReadDescStatement(DescStatement* statement, DescReader* reader);

// ---- Value readers -----------------------------------------------------------------
char* NextTokenWord(DescToken* token, char* terminator);
int32_t NextTokenInteger(DescToken* token, char* next);
char* NextQuotedString(DescToken* token, char* next);
WCHAR* NextQuotedStringWide(DescToken* token, char* next);
bool SkipPastChar(DescToken* token, char byte);
int32_t ParseSignedDecimal(const char* text, uint32_t* used);
// Our own helpers over the cursor.
void SkipBlanksAndLineEnds(DescToken* token);
inline char CurrentChar(const DescToken* token) { return token->text[token->length]; }

// ---- Compiler state ----------------------------------------------------------------
struct CommandStringRecord {
  CommandStringRecord* next;
  int32_t number;
  int32_t length;  // up to the first zero byte of the text, plus 1
  char* text;
  uint32_t imageOffset;  // where the image writer put the text
};

// A rule statement (Judge, Item, Action, Transact, Alert, AlertAction).
struct RuleStatement {
  RuleStatement* next;
  int32_t number;
  int32_t cellBytes;  // Judge only
  void* data;         // the rule cells of a Judge, else the first entry of its chain
  uint32_t start;     // the statement's offset in the description, for messages
};

// One registered rule name; the six lists belong to the compiler state of one parse.
struct RuleName {
  RuleName* next;
  char* name;
  uint16_t number;
};
enum RuleNameList {
  kRuleJudge,
  kRuleItem,
  kRuleAction,
  kRuleTransact,
  kRuleAlertAction,
  kRuleAlert,
  kRuleListCount
};
// A field that named a chain statement not registered yet; the end of the parse looks the
// name up again, so that a chain may be named before the statement that defines it.
struct DeferredRuleName {
  DeferredRuleName* next;
  uint64_t* field;
  RuleNameList list;
  const char* name;
};

// Blocks that the compiler state keeps until it is freed. Records replaced by a later
// statement stay here because variants and Identity items may still share them.
struct DescArena {
  void** blocks;
  uint32_t count;
  uint32_t capacity;
};

// The items of a parse by RPD key and sub-key, and the first item of each RPD key, so that
// the block statements find their item without walking the list. Open addressing over a
// power-of-two table; the first item appended under an id stays its answer, as the first
// match of a walk would.
struct DescItemIndexSlot {
  uint64_t id;  // 0 for an empty slot
  DescItem* item;
};
struct DescItemIndex {
  DescItemIndexSlot* slots;
  uint32_t capacity;
  uint32_t count;
};

constexpr uint32_t kDescProblemChars = 160;

struct DescCompilerState {
  DescImageHeader* header;
  char* openBlockName;  // null when no setting block is open
  int16_t openKey;
  int16_t openSubKey;
  int32_t statementHint;  // row of StatementTable used last, plus 1
  CommandStringRecord* commandStrings;
  RuleStatement* judges;
  RuleStatement* items;
  RuleStatement* actions;
  RuleStatement* transacts;
  RuleStatement* alertActions;
  RuleStatement* alerts;
  ConstraintRow* exclusives;
  DescArena arena;
  RuleName* ruleNames[kRuleListCount];
  uint32_t statementsRead;     // statements the reader delivered
  uint32_t statementsDropped;  // of those, refused or unknown to the dispatcher
  DescItem* lastItem;          // the end of the item list, where the next item goes
  DescItemIndex itemIndex;
  // Where the next statement of each rule kind and the next Exclusive row go (null: at the
  // head), so that appending does not walk the lists.
  RuleStatement** ruleTails[kRuleListCount];
  ConstraintRow** exclusivesTail;
  DeferredRuleName* deferredNames;
  // The description's bytes while the parse runs, so a message can name a statement's line.
  const BYTE* source;
  uint32_t sourceSize;
  // Rule numbers taken so far, one bit per low 16 bits of a number (what references compare),
  // per rule kind; allocated at the kind's first statement.
  uint8_t* ruleNumbersTaken[kRuleListCount];
  uint32_t repeatedRules;                // rule statements refused for a number their kind already had
  char firstProblem[kDescProblemChars];  // the first refusal that names its line, or empty
};

DescCompilerState* NewDescCompilerState();
// The 1-based line of a byte offset of the description being parsed (0 outside a parse).
uint32_t DescLineAt(const DescCompilerState* state, uint32_t offset);
// Every allocation of a parse goes through DescRawAlloc, which remembers a failure until
// the next BeginDescAllocations: a parse that lost any allocation fails whole, so that no
// description is compiled with records silently missing.
void* DescRawAlloc(size_t bytes);
void BeginDescAllocations();
bool DescAllocationFailed();
void FreeDescCompilerState(DescCompilerState* state);
// Zero-filled block owned by the compiler state, or null.
void* DescAlloc(DescCompilerState* state, size_t bytes);
// Hands a block from GlobalAlloc to the compiler state; on failure the block is freed
// and null is answered.
void* DescKeep(DescCompilerState* state, void* block);

using DescHandler = int (*)(DescCompilerState* state, DescStatement* statement);
struct StatementRow {
  const char* keyword;
  DescHandler handler;
};
extern const StatementRow StatementTable[24];
int DispatchStatement(DescCompilerState* state, DescStatement* statement);
DescCompilerState* ParseDescriptionFile(LPCWSTR path);
// The parse over bytes in memory; the same as the file form after the file is mapped.
DescCompilerState* ParseDescriptionBytes(const BYTE* bytes, uint32_t size);
int ScanFileVersion(LPCWSTR path, WCHAR* version15);
// Raw value text into a FileVersion field of 15 characters (14 and a terminator).
void CopyFileVersionText(const char* text, WCHAR* version15);

// ---- Statement handlers ------------------------------------------------------------
int HandleFileVersion(DescCompilerState* state, DescStatement* statement);
int HandleOpenUI(DescCompilerState* state, DescStatement* statement);
int HandleCloseUI(DescCompilerState* state, DescStatement* statement);
int HandleNumericValue(DescCompilerState* state, DescStatement* statement);
int HandleStringValue(DescCompilerState* state, DescStatement* statement);
int HandlePageValue(DescCompilerState* state, DescStatement* statement);
int HandlePageMMValue(DescCompilerState* state, DescStatement* statement);
int HandleSlotPaper(DescCompilerState* state, DescStatement* statement);
int HandleOptionCommand(DescCompilerState* state, DescStatement* statement);
int HandleCommandGroup(DescCompilerState* state, DescStatement* statement);
int HandleDeviceFonts(DescCompilerState* state, DescStatement* statement);
int HandleFontCartridge(DescCompilerState* state, DescStatement* statement);
int HandleTTFS(DescCompilerState* state, DescStatement* statement);
int HandleCommandString(DescCompilerState* state, DescStatement* statement);
int HandleJudge(DescCompilerState* state, DescStatement* statement);
int HandleItem(DescCompilerState* state, DescStatement* statement);
int HandleAction(DescCompilerState* state, DescStatement* statement);
int HandleTransact(DescCompilerState* state, DescStatement* statement);
int HandleAlertAction(DescCompilerState* state, DescStatement* statement);
int HandleAlert(DescCompilerState* state, DescStatement* statement);
int HandleExclusive(DescCompilerState* state, DescStatement* statement);
int HandleUIResDLLName(DescCompilerState* state, DescStatement* statement);
int HandleExcDepDLLName(DescCompilerState* state, DescStatement* statement);
int HandleOptionLine(DescCompilerState* state, DescStatement* statement);
int HandleDefaultLine(DescCompilerState* state, DescStatement* statement);

uint16_t ParseUiType(DescToken* value, DescItem* item);
DescItem* FindCompiledItem(int16_t rpdKey, const DescCompilerState* state);
DescItem* FindCompiledItemVariant(int16_t rpdKey, int16_t subKey, const DescCompilerState* state);
DescValue* FindValueEntry(uint64_t optionCode, DescValue* first);
// Appends to the chain whose head is *first; answers false (entry not added) when an
// entry with the same code is already there.
bool AppendValueEntry(DescValue** first, DescValue* entry);
uint32_t DescValueSize(uint16_t type);
bool DescHasValueChain(uint16_t type);
constexpr int kMaxCommandBlockDepth = 32;
CommandBlock* ParseCommandBlock(DescCompilerState* state, DescToken* value, bool conditional);
FontRef** ParseFontIdList(DescCompilerState* state, DescToken* value, int32_t* count);
uint32_t DescItemDefaultValue(uint16_t settingId, DescImageHeader* header);

// ---- Rule numbers and names (shared with the rule statements) ----------------------
constexpr int32_t kRuleNamed = 0x70000;
int32_t ReadRuleNumber(const char* text);
int32_t ParseRuleReference(const char* word);
bool RegisterRuleName(DescCompilerState* state, const char* name, uint16_t number, RuleNameList list);
uint16_t LookupRuleName(const DescCompilerState* state, const char* name, RuleNameList list);
void ClearRuleNameLists(DescCompilerState* state);
void FreeRuleNameLists(DescCompilerState* state);
void BeginRuleNames(DescCompilerState* state);
// Settles the deferred names of the parse; call before EndRuleNames.
void ResolveDeferredRuleNames(DescCompilerState* state);
void EndRuleNames(DescCompilerState* state);

// ---- Rule expressions and statements -----------------------------------------------
enum RuleTokenType {
  kTokenTooLong = -1,
  kTokenOther = 0,
  kTokenName = 1,
  kTokenNumber = 2,
  kTokenOperator = 3,
  kTokenBracket = 4
};
// Longest rule token kept; a longer one refuses its statement.
constexpr uint32_t kRuleTokenMax = 255;
// Deepest parenthesis nesting of an expression.
constexpr int kMaxRuleGroupDepth = 32;
int ScanRuleToken(DescToken* value, char text[kRuleTokenMax + 1]);
RuleCell* CompileRuleExpression(DescCompilerState* state, DescToken* value);
bool IsValidRuleExpression(const RuleCell* cells);
const RuleStatement* FindJudgeByNumber(const DescCompilerState* state, int32_t number);
const RuleStatement* FindJudgeByName(const DescCompilerState* state, const char* name);
// The reference a field stores when it expects a statement of kind (1 Judge ... 6 AlertAction).
uint32_t ResolveRuleReference(const DescCompilerState* state, const char* word, int kind, RuleNameList list);
// Stores that reference in *field; a chain name not registered yet is looked up again when
// the parse ends (a Judge name only counts after its statement, as expressions inline it).
void SetRuleReference(DescCompilerState* state, uint64_t* field, const char* word, int kind,
                      RuleNameList list);
uint32_t RuleCellBytes(const RuleCell* cells);
uint32_t ChainBytes40(const OptionRule* first);
uint32_t ChainBytes24(const void* first);
uint32_t ChainBytes32(const void* first);
