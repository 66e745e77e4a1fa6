// The escapes the graphics DLL answers: the standard ones an application may send and the
// private block through which koltui and job software hand over user information and strings.
#pragma once
#include <cstddef>
#include <cstdint>

#include "winsub/types.h"

struct Pdev;
struct RecordStream;

enum : ULONG {
  kEscapeQuerySupport = 8,
  kEscapeSetCopyCount = 17,
  kEscapePassThrough = 19,
  kEscapeGetTechnology = 20,
  kEscapeGetDeviceUnits = 42,
  kEscapeUserCode = 111,
  kEscapeOwnerName = 112,
  kEscapeJobPassword = 113,
  kEscapeUserId = 114,
  kEscapeDocumentName = 115,
  kEscapeTelephoneNumber = 116,
  kEscapeTelephoneLine = 117,
  kEscapeStoredJobPassword = 118,
  kEscapeDefaultSource = 119,
  kEscapePrintMethod = 120,
  kEscapeDataPath = 121,
  // 122, the driver strings, is kolt/job_stream.h's kEscapeDriverStrings.
  kEscapeAuthUserName = 123,
  kEscapeAuthNetworkKey = 124,
  kEscapeAuthPassword = 125,
  kEscapeApiUse = 126,
  kEscapeLibraryVersion = 140,
  kEscapeSpoolDllName = 141,
};

// The answer to QUERYESCSUPPORT when the code is SETCOPYCOUNT: the most copies.
constexpr ULONG kMostCopies = 999;
constexpr ULONG kEscapeFailed = 0xFFFFFFFF;

// 1 for the codes DrvEscape answers, the raw-mode flag for PASSTHROUGH, else 0.
ULONG QueryEscapeSupported(const Pdev* pdev, ULONG code);
// Writes out the buffered records as data blocks, then the n bytes unframed; 1, or 0 when
// a write failed (the instance's output-failed flag then set).
int PassThrough(RecordStream* stream, const BYTE* bytes, size_t n);
