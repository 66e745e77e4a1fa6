// The calling contract of the job-credential DLL "QEVJC64.DLL": its two exports, the
// interface table it hands out, the value ids exchanged with it and the operation codes of
// RunJobCredentialOperation. The DLL lies outside the system; callers in the graphics and
// interface DLLs and the settings API share these records with the common library.
#pragma once
#include <cstddef>

#include "winsub/types.h"

// The file in the driver directory and its exports.
inline constexpr WCHAR kJobCredentialDllName[] = u"QEVJC64.DLL";
inline constexpr char kJobCredentialGetInterfaceExport[] = "JCGetInterface";
inline constexpr char kJobCredentialDisposeInterfaceExport[] = "JCDisposeInterface";

// The interface versions asked for, in order; the list ends with 0.
inline constexpr WORD kJobCredentialVersions[] = {517, 0};
constexpr WORD kJobCredentialLockFlagsVersion = 517;

// Results of the DLL: 0 is success.
constexpr DWORD kJobCredentialBufferTooSmall = 0x20000001;
constexpr DWORD kJobCredentialNotHeld = 13;

// Value kinds: UTF-16 text with its terminator (size in bytes), or a 4-byte number.
constexpr DWORD kJobCredentialKindText = 1;
constexpr DWORD kJobCredentialKindNumber = 4;

// Property 9 holds lock flags; with 0x100 the authentication values must not be written. Mode
// bit 2 is set around its read.
constexpr DWORD kJobCredentialLockProperty = 9;
constexpr DWORD kJobCredentialLockAuthentication = 0x100;
constexpr DWORD kJobCredentialPropertyMode = 2;
// QueryValue's flag: the DLL holds the value.
constexpr DWORD kJobCredentialHeld = 1;

// The values exchanged, with their mask bits in JobCredentialValueMask.
enum JobCredentialValueId : DWORD {
  kJcUserCode = 1,
  kJcOwnerName = 2,
  kJcJobPassword = 3,
  kJcUserId = 4,
  kJcDocumentName = 5,
  kJcTelNo = 6,
  kJcTelLine = 7,
  kJcStoredPassword = 8,
  kJcAuthenticationUserName = 9,
  kJcAuthenticationPassword = 10,
  kJcAuthenticationNetworkKey = 11,
  kJcProductWord = 256,
  kJcDriverVersion = 257,
  kJcLanguage = 258,
};

// Operation codes of RunJobCredentialOperation.
enum JobCredentialOperation : DWORD {
  kJcReadOpen = 0x100,       // read the masked values of the open store
  kJcWriteOpen = 0x200,      // write the masked items to the open store
  kJcEmptyAndWrite = 0x400,  // empty the masked items, then write them
  kJcLoadOpen = 0x10004,     // load the DLL and open the store
  kJcLoadOpenReadAll = 0x10010,
  kJcCloseUnload = 0x20008,
  kJcCloseUnloadAlt = 0x20020,
  kJcClearUserCodeFlags = 0x30001,
  kJcReadCycle = 0x30040,   // load, open, read, close, unload
  kJcWriteCycle = 0x30080,  // load, open, write, close, unload
};

// The table of function pointers the DLL returns; slot n is the n-th pointer.
struct JobCredentialInterface {
  DWORD (*open)(const WCHAR* printerName, HANDLE* store);
  DWORD (*close)(HANDLE store);
  // A null buffer asks for the needed size; a small buffer answers kJobCredentialBufferTooSmall.
  DWORD(*getValue)
  (HANDLE store, DWORD valueId, DWORD kind, void* buffer, DWORD bufferBytes, DWORD* neededBytes);
  DWORD (*setValue)(HANDLE store, DWORD valueId, DWORD kind, const void* data, DWORD dataBytes);
  DWORD (*deleteValue)(HANDLE store, DWORD valueId);  // the printer-interface DLL's only
  // Hands over a record of the driver's own (the printer-interface DLL's only).
  DWORD (*setData)(HANDLE store, DWORD code, const void* record);
  DWORD (*setMode)(HANDLE store, DWORD setBits, DWORD clearBits);
  // Called as (store, id, 1, 4, buffer, 4, needed).
  DWORD(*getProperty)
  (HANDLE store, DWORD propertyId, DWORD kind, DWORD itemBytes, void* buffer, DWORD bufferBytes,
   DWORD* neededBytes);
  DWORD (*queryValue)(HANDLE store, DWORD valueId, DWORD* flags);
};
static_assert(sizeof(JobCredentialInterface) == 9 * sizeof(void*));
static_assert(offsetof(JobCredentialInterface, queryValue) == 8 * sizeof(void*));

// SetData's record of code 1: the language of the settings as a Windows primary language and
// sublanguage (0 when the language has none).
constexpr DWORD kJobCredentialLanguageData = 1;
struct JobCredentialLanguageRecord {
  DWORD size;  // 8
  WORD primaryLanguage;
  WORD subLanguage;
};
static_assert(sizeof(JobCredentialLanguageRecord) == 8);

using JobCredentialGetInterface = DWORD (*)(WORD version, JobCredentialInterface** result);
using JobCredentialDisposeInterface = void (*)(JobCredentialInterface* table);

// The graphics DLL's second interface: the transform its passwords pass through twice.
constexpr WORD kCredentialTransformVersion = 642;
// Transform modes: 4 and 2 (with key material) for the first pass, 1 for the second.
constexpr DWORD kTransformModeFinal = 1;
constexpr DWORD kTransformModeKeyed = 2;
constexpr DWORD kTransformModePlain = 4;
// Kind of the key material: a record of two UTF-16 text pointers {user name, network key}.
constexpr DWORD kTransformKeyKind = 256;
struct CredentialTransformKey {
  const WCHAR* userName;
  const WCHAR* networkKey;
};
static_assert(sizeof(CredentialTransformKey) == 16);

struct CredentialTransformInterface {
  DWORD (*open)(DWORD mode, HANDLE* transform);
  DWORD (*close)(HANDLE transform);
  DWORD (*setKeyMaterial)(HANDLE transform, DWORD kind, const void* record, DWORD recordBytes);
  // A null output asks for the needed length.
  DWORD(*transform)
  (HANDLE transform, const void* input, DWORD inputBytes, void* output, DWORD outputBytes, DWORD* outLength);
};
static_assert(sizeof(CredentialTransformInterface) == 4 * sizeof(void*));
