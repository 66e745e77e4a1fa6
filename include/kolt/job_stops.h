// Why the graphics DLL stops a job before anything reaches the printer: the last error its
// start of a document leaves, and the sentence a person reads for it. The codes carry the
// customer bit, so no system error is ever taken for one of them.
#pragma once
#include "winsub/types.h"

struct JobStopReason {
  DWORD code;
  const char* text;
};

// A confidential print type (locked, proof, held, stored with a name) with no user ID: the
// printer would keep the job under nobody's name.
constexpr DWORD kJobStopNoUserId = 0x20000101;
// A locked print with no password: the printer would keep the job for a password nobody gave.
constexpr DWORD kJobStopNoJobPassword = 0x20000102;
// An overlay print with no overlay file: the job would be made into a form nobody can find.
constexpr DWORD kJobStopNoOverlayFile = 0x20000103;

inline constexpr JobStopReason kJobStopReasons[] = {
    {kJobStopNoUserId, "the print type keeps the job under a user ID, and none was given"},
    {kJobStopNoJobPassword, "a locked print is released with its password, and none was given"},
    {kJobStopNoOverlayFile, "an overlay print is written into an overlay file, and none was chosen"},
};

// The sentence of a stop code, or nullptr for any other error.
inline const char* JobStopText(DWORD code) {
  for (const JobStopReason& row : kJobStopReasons)
    if (row.code == code) return row.text;
  return nullptr;
}
