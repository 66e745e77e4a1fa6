// Statements that fill header fields: the file version and the two DLL names.
#include "description/desc_compiler.h"

int HandleFileVersion(DescCompilerState* state, DescStatement* statement) {
  CopyFileVersionText(statement->value.text, state->header->fileVersion);
  return 1;
}

static WCHAR* QuotedWideName(DescCompilerState* state, DescToken* value) {
  // The length doubles as the read position, so it must be zero for the scan to start at the first
  // character of the value.
  value->length = 0;
  char next = 0;
  return static_cast<WCHAR*>(DescKeep(state, NextQuotedStringWide(value, &next)));
}

// The field is overwritten without a look at its old value, so the last statement of this kind
// wins.
int HandleUIResDLLName(DescCompilerState* state, DescStatement* statement) {
  state->header->uiResDllName = QuotedWideName(state, &statement->value);
  return 1;
}

int HandleExcDepDLLName(DescCompilerState* state, DescStatement* statement) {
  state->header->excDepDllName = QuotedWideName(state, &statement->value);
  return 1;
}
