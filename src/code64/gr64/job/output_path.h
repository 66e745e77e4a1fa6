// The output path of a job: the spool DLL the model record names, or a chain of filter
// plug-ins that ends in it. Both lie outside the system; these are the calls made on them.
#pragma once
#include <cstdint>

#include "kolt/plugin_list.h"
#include "winsub/modules.h"
#include "winsub/types.h"

struct Pdev;

// The spool DLL's entries, looked up by name; only DrvSplWritePrinter is required.
using SplStartDocFn = HANDLE(WINAPI*)(HANDLE printer, DWORD jobId);
using SplHandleFn = BOOL(WINAPI*)(HANDLE spool);

// The table the first filter plug-in hands out (IKOLTGetInterface version 256): a word the
// driver does not read, then packed 8-byte entries from byte offset 4.
#pragma pack(push, 4)
struct FilterInterface {
  uint32_t header;
  BOOL(WINAPI* open)(HANDLE* spool, char** paths);
  void(WINAPI* close)(HANDLE spool);
  void(WINAPI* startDocument)(HANDLE spool, HANDLE printer, DWORD jobId);
  void(WINAPI* endDocument)(HANDLE spool);
  void(WINAPI* startPage)(HANDLE spool);
  BOOL(WINAPI* endPage)(HANDLE spool);
  BOOL(WINAPI* write)(HANDLE spool, LPVOID bytes, DWORD size, LPDWORD written);
};
#pragma pack(pop)
static_assert(offsetof(FilterInterface, open) == 4 && offsetof(FilterInterface, write) == 52);
constexpr DWORD kFilterInterfaceVersion = 256;
using FilterGetInterfaceExport = BOOL(WINAPI*)(DWORD version, FilterInterface** table);
using FilterDisposeInterfaceExport = void(WINAPI*)(FilterInterface* table);

// The InstallPath of every plug-in that has one, in list order, then the spool DLL's path,
// then a null slot; count includes the spool DLL and the null slot. Null when no list, no
// path or no memory. Freed with FreePluginIdList.
PluginIdList* BuildFilterChain(const PluginList* plugins, const char* spoolDllPath);
// IKOLTGetInterface (required) and IKOLTDisposeInterface of the loaded first link, and the
// table it hands out; 0 (filter mode ended, plug-in list and chain freed) when any is missing.
int LoadFilterInterface(Pdev* pdev);
// Leaves filter mode, freeing the plug-in list and chain.
void EndFilterMode(Pdev* pdev);
// The spool DLL's export of that name in the loaded module, or null.
FARPROC SpoolExport(const Pdev* pdev, const char* name);
// Filter mode with its table in hand.
bool FilterOpen(const Pdev* pdev);
// Opens the output path for a new document: finds and loads the spool DLL or the first link
// of the filter chain, takes the write callback and opens the spool handle. 0 on failure,
// with nothing left loaded.
int OpenOutputPath(Pdev* pdev, DWORD jobId);
// Closes it at document end and unloads the module.
void CloseOutputPath(Pdev* pdev);
// A page hook's answer. A refusal that set no error of its own (an output that failed before,
// a spool DLL or filter that said no without one) gets ERROR_WRITE_FAULT, so that the caller
// never reads a code left over from an earlier call. errorBefore is the last error as the
// hook found it.
BOOL AnswerPage(BOOL ok, DWORD errorBefore);
