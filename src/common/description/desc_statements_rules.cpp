// Rule statements. Their compiler is not part of this build yet: each statement is
// refused, so it is dropped like any malformed statement and the parse goes on.
#include "description/desc_compiler.h"

int HandleJudge(DescCompilerState*, DescStatement*) { return 0; }
int HandleItem(DescCompilerState*, DescStatement*) { return 0; }
int HandleAction(DescCompilerState*, DescStatement*) { return 0; }
int HandleTransact(DescCompilerState*, DescStatement*) { return 0; }
int HandleAlertAction(DescCompilerState*, DescStatement*) { return 0; }
int HandleAlert(DescCompilerState*, DescStatement*) { return 0; }
int HandleExclusive(DescCompilerState*, DescStatement*) { return 0; }
