/* An application of the settings APIs, in C: it loads KOLTEXC.DLL by its Windows path as any
 * program would, resolves the exports by name and prints one name=value line per call: the
 * KOLTDrv calls with a set and read of status item 9 (copies), then an Exc session.
 * Usage: api_client WINPATH-OF-DLL PRINTER-NAME [LEVEL]; the machine root comes from the
 * environment (WINSUB_ROOT). Exit 0 when the calls ran, 2 when the DLL or an export is missing. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kolt/koltdrv.h"
#include "kolt/koltdrv_items.h"
#include "kolt/koltexc.h"

/* The three module functions of the platform an application needs. */
typedef uint16_t WideChar;
/* Declared by hand with a 16-bit character type, because no Windows header is included and wchar_t
   is wider than that on some platforms. */
extern void* LoadLibraryW(const WideChar* fileName);
extern void* GetProcAddress(void* module, const char* procName);
extern int FreeLibrary(void* module);

/* Reports a missing export but does not stop, so main can look up all the names and have every
   missing one listed before it gives up. */
static void* Resolve(void* module, const char* name) {
  void* proc = GetProcAddress(module, name);
  if (!proc) fprintf(stderr, "api_client: no export %s\n", name);
  return proc;
}

/* The handle from enable goes through each KOLTDrv call up to disable. The Exc session is opened
   afterwards by printer name and has a handle of its own. */
int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: api_client DLL PRINTER [LEVEL]\n");
    return 2;
  }
  size_t length = strlen(argv[1]);
  WideChar* path = calloc(length + 1, sizeof(WideChar));
  if (!path) return 2;
  /* Widens byte by byte, which suits an ASCII path. The cast keeps a byte above 0x7F from being
     sign-extended where char is signed, and calloc has already zeroed the extra element that ends
     the string. */
  for (size_t i = 0; i < length; ++i) path[i] = (unsigned char)argv[1][i];
  void* module = LoadLibraryW(path);
  free(path);
  if (!module) {
    fprintf(stderr, "api_client: cannot load %s\n", argv[1]);
    return 2;
  }
  KOLTDrvCheckAPIVerProc checkApiVer = (KOLTDrvCheckAPIVerProc)Resolve(module, "KOLTDrvCheckAPIVer");
  KOLTDrvEnableProc enable = (KOLTDrvEnableProc)Resolve(module, "KOLTDrvEnable");
  KOLTDrvInitProc init = (KOLTDrvInitProc)Resolve(module, "KOLTDrvInit");
  KOLTDrvGetCapsProc getCaps = (KOLTDrvGetCapsProc)Resolve(module, "KOLTDrvGetCaps");
  KOLTDrvGetDevmodeProc getDevmode = (KOLTDrvGetDevmodeProc)Resolve(module, "KOLTDrvGetDevmode");
  KOLTDrvGetLastErrorProc getLastError = (KOLTDrvGetLastErrorProc)Resolve(module, "KOLTDrvGetLastError");
  KOLTDrvDisableProc disable = (KOLTDrvDisableProc)Resolve(module, "KOLTDrvDisable");
  KOLTDrvSetStatusProc setStatus = (KOLTDrvSetStatusProc)Resolve(module, "KOLTDrvSetStatus");
  KOLTDrvGetStatusProc getStatus = (KOLTDrvGetStatusProc)Resolve(module, "KOLTDrvGetStatus");
  PFN_ExcGetExclusive excOpen = (PFN_ExcGetExclusive)Resolve(module, "ExcGetExclusive");
  PFN_ExcSetCommandBase excBase = (PFN_ExcSetCommandBase)Resolve(module, "ExcSetCommandBase");
  PFN_ExcUpdateCommand excUpdate = (PFN_ExcUpdateCommand)Resolve(module, "ExcUpdateCommand");
  PFN_ExcGetCommandChange excChange = (PFN_ExcGetCommandChange)Resolve(module, "ExcGetCommandChange");
  PFN_ExcGetCommandValue excValues = (PFN_ExcGetCommandValue)Resolve(module, "ExcGetCommandValue");
  PFN_ExcFreeExclusive excFree = (PFN_ExcFreeExclusive)Resolve(module, "ExcFreeExclusive");
  /* Tested once for all fifteen pointers, before the first call, so a partial set of exports never
     leads to a half-run session. */
  if (!checkApiVer || !enable || !init || !getCaps || !getDevmode || !getLastError || !disable ||
      !setStatus || !getStatus || !excOpen || !excBase || !excUpdate || !excChange || !excValues || !excFree)
    return 2;

  const char* printer = argv[2];
  printf("check=%d\n", (int)checkApiVer(printer));
  uint32_t handle = enable(printer);
  /* Prints a fixed word instead of the number, so that the output can be compared with a constant
     text. */
  printf("enable=%s\n", handle ? "handle" : "0");
  /* The level comes from the third argument, 20 when the host test runs this, and falls back to
     KOLTDRV_LEVEL_MAX when it is left out. */
  DrvInitRecord record = {0, argc > 3 ? atoi(argv[3]) : KOLTDRV_LEVEL_MAX};
  printf("init=%d\n", (int)init(handle, &record));
  int32_t bitmapBytes = getCaps(handle, 0, NULL);
  printf("caps0=%d\n", (int)bitmapBytes);
  /* With a null buffer the call returns how many values there are. The second call below fills an
     array of that many 32-bit numbers, 12 bytes for three trays, and its values are printed only
     if it returns the same count. */
  int32_t trays = getCaps(handle, 2, NULL);
  printf("caps2=%d\n", (int)trays);
  if (trays > 0) {
    uint32_t* values = calloc((size_t)trays, sizeof(uint32_t));
    if (values && getCaps(handle, 2, values) == trays) {
      printf("caps2.values=");
      for (int32_t i = 0; i < trays; ++i) printf(i ? ",%u" : "%u", (unsigned)values[i]);
      printf("\n");
    }
    free(values);
  }
  unsigned char devmode[KOLTDRV_DEVMODE_BYTES];
  memset(devmode, 0, sizeof devmode);
  printf("devmode1=%d\n", (int)getDevmode(handle, KOLTDRV_DEVMODE_DEFAULTS, devmode));
  /* Read before the set and get calls, so this line says nothing about them. */
  printf("lastError=%d\n", (int)getLastError(handle));
  KoltDrvSimpleItem copies;
  memset(&copies, 0, sizeof copies);
  copies.version = 1;
  copies.value = 3;
  unsigned char changed[64];
  memset(changed, 0, sizeof changed);
  printf("set9=%d\n", (int)setStatus(handle, 9, &copies, changed, 0));
  /* Cleared so that the value printed below cannot be the 3 left over from the set call. */
  memset(&copies, 0, sizeof copies);
  printf("get9=%d\n", (int)getStatus(handle, 9, &copies, 1));
  printf("get9.value=%u\n", (unsigned)copies.value);
  printf("disable=%d\n", (int)disable(handle));

  /* The settings check: a base, its change list in two passes, one update, a value list. */
  HKOLTEXC exclusive = excOpen(printer);
  printf("exc.open=%s\n", exclusive ? "handle" : "0");
  int32_t changeLength = 0;
  printf("exc.base=%d\n",
         (int)excBase(exclusive,
                      "@PJL SET APLPAGESIZE = A4\r\n@PJL SET APLPAGELAYOUT = PORTRAIT\r\n"
                      "@PJL SET PAPER = A4\r\n@PJL SET TRAY = ALL\r\n@PJL SET NUP = 4IN1P2\r\n",
                      &changeLength));
  int32_t needed = 0;
  /* The first pass has no buffer and serves only to learn the length; the second passes a buffer
     of that size. */
  excChange(exclusive, 0, NULL, &needed);
  /* At least one byte is requested because calloc may return null for a size of zero, and the
     exc.change line would then be missing. */
  char* changes = calloc((size_t)(needed > 0 ? needed : 1), 1);
  if (changes) printf("exc.change=%d\n", (int)excChange(exclusive, needed, changes, &needed));
  free(changes);
  printf("exc.update=%d\n", (int)excUpdate(exclusive, "@PJL SET NUP = OFF\r\n", &changeLength));
  /* Reset so that the length of the change list cannot be taken for the length of the value list. */
  needed = 0;
  excValues(exclusive, "TRAY", 1, 0, NULL, &needed);
  char* values = calloc((size_t)(needed > 0 ? needed : 1), 1);
  if (values) {
    printf("exc.values=%d\n", (int)excValues(exclusive, "TRAY", 1, needed, values, &needed));
    /* %s stops at the first NUL, so only the text up to there is printed. */
    printf("exc.values.first=%s\n", values);
  }
  free(values);
  excFree(exclusive);
  /* Carries no result from the call; it shows that the program got past the release. */
  printf("exc.free=1\n");
  /* Comes last because the resolved pointers lead into the module and must not be called once it
     is unloaded. */
  FreeLibrary(module);
  return 0;
}
