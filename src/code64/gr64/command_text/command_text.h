// The job and page command text of the job stream, built in two passes: with no buffer a
// builder counts the text's bytes, with one it fills them (no terminator).
#pragma once
#include <cstdint>

struct PrinterContext;

int JobStartCommandText(PrinterContext* context, uint32_t capacity, char* buffer, uint32_t* length);
int PageStartCommandText(PrinterContext* context, uint32_t capacity, char* buffer, uint32_t* length);
int PageEndCommandText(PrinterContext* context, uint32_t capacity, char* buffer, uint32_t* length);
