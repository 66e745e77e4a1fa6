// Fuzz entries of the description compiler: the statement reader with the value readers,
// and the whole parse of a description held in memory.
#include <cstring>

#include "description/desc_compiler.h"
#include "description/desc_image.h"
#include "diagnostics/desc_image_dump.h"
#include "foundation/alloc.h"
#include "fuzz_entries.h"
#include "winsub/codepage.h"
#include "winsub/faults.h"
#include "winsub/memory.h"

namespace {

void CheckToken(const DescToken& token) {
  FUZZ_CHECK(token.text != nullptr);
  FUZZ_CHECK(token.length <= token.capacity);
  FUZZ_CHECK(token.text[token.length] == 0);
}

// Walks a statement's value with every value reader in turn, as the handlers do, until a
// whole round moves the cursor no further. The cursor never passes the end of the text.
void ReadValues(DescToken* value) {
  DescToken token = *value;
  token.length = 0;
  const uint32_t end = static_cast<uint32_t>(std::strlen(token.text));
  for (;;) {
    uint32_t before = token.length;
    char next = 0;
    NextTokenWord(&token, &next);
    FUZZ_CHECK(token.length <= end);
    NextTokenInteger(&token, &next);
    FUZZ_CHECK(token.length <= end);
    if (char* text = NextQuotedString(&token, &next)) GlobalFree(text);
    FUZZ_CHECK(token.length <= end);
    if (WCHAR* wide = NextQuotedStringWide(&token, &next)) GlobalFree(wide);
    FUZZ_CHECK(token.length <= end);
    SkipPastChar(&token, '{');
    FUZZ_CHECK(token.length <= end);
    if (token.length == before) return;
  }
}

}  // namespace

// The first byte chooses the lead bytes: odd for the double-byte code page 932, even for
// a single-byte one; the rest is the file.
void RunDescReader(const uint8_t* data, size_t size) {
  if (size == 0) return;
  static uint8_t leadBytes932[32];
  static bool tableReady = false;
  if (!tableReady) {
    for (int b = 0x80; b < 0x100; ++b) {
      if (IsDBCSLeadByteEx(932, static_cast<BYTE>(b)))
        leadBytes932[b >> 3] |= static_cast<uint8_t>(1u << (b & 7));
    }
    tableReady = true;
  }
  const long long live = winsub::faults::LiveAllocations();
  DescReader reader;
  InitDescReader(&reader, data + 1, static_cast<uint32_t>(size - 1));
  if (data[0] & 1) std::memcpy(reader.leadBytes, leadBytes932, sizeof(leadBytes932));
  DescStatement* statement = NewDescStatement();
  FUZZ_CHECK(statement != nullptr);
  for (;;) {
    const uint32_t before = reader.remaining;
    int status = ReadDescStatement(statement, &reader);
    FUZZ_CHECK(status == kDescStatement || status == kDescEnd || status == kDescSyntaxError);
    FUZZ_CHECK(reader.position + reader.remaining == data + size);
    CheckToken(statement->keyword);
    CheckToken(statement->option);
    CheckToken(statement->option2);
    CheckToken(statement->value);
    if (status == kDescEnd) break;
    // Every statement, good or bad, consumes input: the reader cannot stall.
    FUZZ_CHECK(reader.remaining < before);
    if (status == kDescStatement) {
      FUZZ_CHECK(statement->keyword.length > 0);
      ReadValues(&statement->value);
    }
  }
  FreeDescStatement(statement);
  FUZZ_CHECK(winsub::faults::LiveAllocations() == live);
}

// Arbitrary bytes always compile (bad statements are dropped one by one), and the image
// the writer lays out always passes the relocation's checks, which a BCS file from another
// process must pass too; the relocated image can be walked whole.
void RunDescCompile(const uint8_t* data, size_t size) {
  const long long live = winsub::faults::LiveAllocations();
  DescImage* image = CompileDescriptionBytes(data, static_cast<uint32_t>(size), nullptr, nullptr);
  FUZZ_CHECK(image != nullptr);
  FUZZ_CHECK(DescImageSize(image) >= kDescHeaderSize);
  FUZZ_CHECK(RelocateDescImage(image) == image);
  FUZZ_CHECK(!DumpDescImage(image).empty());
  FreeMem(image);
  FUZZ_CHECK(winsub::faults::LiveAllocations() == live);
}
