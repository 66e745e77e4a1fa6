// Code pages: the active ANSI code page is a machine setting ("codepage": 1252 by default,
// 932 for double-byte machines). Tables come from the C library's iconv; which bytes lead a
// double-byte character comes from our own table of the Windows ranges.
#pragma once
#include <string>

#include "winsub/types.h"

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_MACCP 2u
#define CP_THREAD_ACP 3u
#define CP_UTF8 65001u

#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_ERR_INVALID_CHARS 0x00000080u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

typedef LONG NTSTATUS;
typedef BOOL* LPBOOL;
#define STATUS_SUCCESS (static_cast<NTSTATUS>(0x00000000L))
#define STATUS_INVALID_PARAMETER (static_cast<NTSTATUS>(0xC000000DL))

WINSUB_API UINT GetACP(void);
WINSUB_API UINT GetOEMCP(void);

// Two passes: with outputSize 0 the answer is the size needed (in characters or bytes),
// otherwise the number written; 0 with error 122 when the output is too small, 87 for bad
// arguments. An input length of -1 converts the terminator too.
WINSUB_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR input, int inputLength, LPWSTR output,
                                   int outputSize);
WINSUB_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR input, int inputLength, LPSTR output,
                                   int outputSize, LPCSTR defaultChar, LPBOOL usedDefaultChar);

// Active code page, byte counts, no terminator added; the output is cut where it is full
// (never inside a double-byte character) and the bytes written are reported.
WINSUB_API NTSTATUS RtlMultiByteToUnicodeN(WCHAR* output, ULONG outputBytes, ULONG* writtenBytes,
                                           const CHAR* input, ULONG inputBytes);
WINSUB_API NTSTATUS RtlUnicodeToMultiByteN(CHAR* output, ULONG outputBytes, ULONG* writtenBytes,
                                           const WCHAR* input, ULONG inputBytes);

WINSUB_API BOOL IsDBCSLeadByte(BYTE value);
WINSUB_API BOOL IsDBCSLeadByteEx(UINT codePage, BYTE value);

// Character sets of GDI fonts, as TranslateCharsetInfo relates them to code pages.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define JOHAB_CHARSET 130
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238

#define TCI_SRCCHARSET 1u
#define TCI_SRCCODEPAGE 2u
#define TCI_SRCFONTSIG 3u

typedef struct tagFONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
} FONTSIGNATURE;
typedef struct tagCHARSETINFO {
  UINT ciCharset;
  UINT ciACP;
  FONTSIGNATURE fs;
} CHARSETINFO, *LPCHARSETINFO;
static_assert(sizeof(CHARSETINFO) == 32);

// source is the value itself carried in the pointer (a code page or a charset), or, for
// TCI_SRCFONTSIG, a pointer to the code-page bits of a font signature.
WINSUB_API BOOL TranslateCharsetInfo(DWORD* source, LPCHARSETINFO info, DWORD flags);

namespace winsub {
// Text in the active code page <-> UTF-16 (for paths and profile files).
WINSUB_CXX_API std::u16string AnsiToUtf16(const std::string& text);
WINSUB_CXX_API std::string Utf16ToAnsi(const std::u16string& text);
}  // namespace winsub
