// The statement table, the dispatcher and the parse of a whole description file.
#include <cstring>

#include "description/desc_compiler.h"
#include "description/desc_platform.h"
#include "foundation/trace.h"

const StatementRow StatementTable[24] = {
    {"FileVersion", HandleFileVersion},
    {"OpenUI", HandleOpenUI},
    {"CloseUI", HandleCloseUI},
    {"NumericValue", HandleNumericValue},
    {"StringValue", HandleStringValue},
    {"PageValue", HandlePageValue},
    {"PageMMValue", HandlePageMMValue},
    {"SlotPaper", HandleSlotPaper},
    {"OptionCommand", HandleOptionCommand},
    {"CommandGroup", HandleCommandGroup},
    {"DeviceFonts", HandleDeviceFonts},
    {"FontCartridge", HandleFontCartridge},
    {"TTFS", HandleTTFS},
    {"CommandString", HandleCommandString},
    {"Judge", HandleJudge},
    {"Item", HandleItem},
    {"Action", HandleAction},
    {"Transact", HandleTransact},
    {"AlertAction", HandleAlertAction},
    {"Alert", HandleAlert},
    {"Exclusive", HandleExclusive},
    {"UIResDLLName", HandleUIResDLLName},
    {"ExcDepDLLName", HandleExcDepDLLName},
    {nullptr, nullptr},
};

// Runs of one keyword are common, so the row used last is tried first.
static const StatementRow* FindStatementRow(DescCompilerState* state, const char* keyword) {
  int hint = state->statementHint;
  if (hint > 0 && std::strcmp(StatementTable[hint - 1].keyword, keyword) == 0)
    return &StatementTable[hint - 1];
  for (int i = 0; StatementTable[i].keyword; ++i) {
    if (std::strcmp(StatementTable[i].keyword, keyword) == 0) {
      state->statementHint = i + 1;
      return &StatementTable[i];
    }
  }
  return nullptr;
}

int DispatchStatement(DescCompilerState* state, DescStatement* statement) {
  const char* keyword = statement->keyword.text;
  if (state->openBlockName) {
    if (std::strcmp(keyword, state->openBlockName) == 0) {
      HandleOptionLine(state, statement);
      return kDescStatement;
    }
    if (std::strncmp(keyword, "Default", 7) == 0 && std::strcmp(keyword + 7, state->openBlockName) == 0) {
      HandleDefaultLine(state, statement);
      return kDescStatement;
    }
  }
  const StatementRow* row = FindStatementRow(state, keyword);
  if (!row) return kDescSyntaxError;
  return row->handler(state, statement) == 1 ? kDescStatement : kDescSyntaxError;
}

// Reads and dispatches every statement. A syntax error or a refused statement drops
// that statement only; running out of memory anywhere, in the reader or in a handler,
// fails the parse: a statement dropped for want of memory would leave a description
// compiled without it and reported as good.
static DescCompilerState* ParseWithReader(DescReader* reader) {
  DescStatement* statement = NewDescStatement();
  DescCompilerState* state = NewDescCompilerState();
  if (!statement || !state) {
    FreeDescStatement(statement);
    FreeDescCompilerState(state);
    return nullptr;
  }
  state->source = reader->view;
  state->sourceSize = static_cast<uint32_t>(reader->position - reader->view) + reader->remaining;
  BeginRuleNames(state);
  BeginDescAllocations();
  int status;
  do {
    status = ReadDescStatement(statement, reader);
    if (status == kDescStatement) {
      ++state->statementsRead;
      if (DispatchStatement(state, statement) != kDescStatement) ++state->statementsDropped;
    } else if (status == kDescSyntaxError) {
      ++state->statementsRead;
      ++state->statementsDropped;
    }
  } while (status == kDescStatement || status == kDescSyntaxError);
  ResolveDeferredRuleNames(state);
  EndRuleNames(state);
  FreeDescStatement(statement);
  state->source = nullptr;  // the reader's data goes with the reader
  state->sourceSize = 0;
  if (status != kDescEnd || DescAllocationFailed()) {
    FreeDescCompilerState(state);
    return nullptr;
  }
  return state;
}

DescCompilerState* ParseDescriptionFile(LPCWSTR path) {
  DescReader* reader = OpenDescReader(path);
  if (!reader) return nullptr;
  DescCompilerState* state = ParseWithReader(reader);
  CloseDescReader(reader);
  // The printer's own compile has no one to tell but the trace.
  if (state && state->firstProblem[0]) KOLT_TRACE("description", "%s", state->firstProblem);
  return state;
}

DescCompilerState* ParseDescriptionBytes(const BYTE* bytes, uint32_t size) {
  DescReader reader;
  InitDescReader(&reader, bytes, size);
  return ParseWithReader(&reader);
}

uint32_t DescLineAt(const DescCompilerState* state, uint32_t offset) {
  uint32_t line = 1;
  if (!state->source) return 0;
  uint32_t end = offset < state->sourceSize ? offset : state->sourceSize;
  for (uint32_t i = 0; i < end; ++i) {
    BYTE b = state->source[i];
    // A CR LF pair ends one line, as does a CR or an LF alone.
    if (b == '\n' || (b == '\r' && (i + 1 >= state->sourceSize || state->source[i + 1] != '\n'))) ++line;
  }
  return line;
}

// Converts raw value text into a buffer of 15 characters: at most 14 and a terminator.
void CopyFileVersionText(const char* text, WCHAR* version15) {
  WCHAR wide[14];
  int length = static_cast<int>(std::strlen(text));
  int written = AnsiToWideChars(text, length, wide, 14);
  for (int i = 0; i < written; ++i) version15[i] = wide[i];
  version15[written] = 0;
}

int ScanFileVersion(LPCWSTR path, WCHAR* version15) {
  DescStatement* statement = NewDescStatement();
  DescReader* reader = statement ? OpenDescReader(path) : nullptr;
  if (reader) {
    int status;
    do {
      status = ReadDescStatement(statement, reader);
      if (status == kDescStatement && std::strcmp(statement->keyword.text, "FileVersion") == 0) {
        CopyFileVersionText(statement->value.text, version15);
        break;
      }
    } while (status == kDescStatement || status == kDescSyntaxError);
  }
  CloseDescReader(reader);
  FreeDescStatement(statement);
  return 1;
}
