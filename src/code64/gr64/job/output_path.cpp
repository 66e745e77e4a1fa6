/*
 * Opens and closes the route by which print data leaves a Pdev: straight through the spool DLL, or
 * through a chain of filter plug-ins that ends in it. OpenOutputPath finds the spool DLL's path,
 * loads the first link or the DLL itself, sets stream.write and starts the document.
 * pdev->filterMode selects the route, and EndFilterMode switches to the direct one when no chain
 * can be built or its first module does not load. CloseOutputPath ends the document by the route
 * in use and then unloads the module.
 */
#include "job/output_path.h"

#include <cstring>

#include "foundation/alloc.h"
#include "foundation/wide_text.h"
#include "job/find_driver_directory.h"
#include "pdev/pdev.h"
#include "plugins/plugin_registry.h"
#include "text/encode_unicode_text.h"
#include "winsub/errors.h"
#include "winsub/modules.h"

namespace {
char* CopyText(const char* text) {
  size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(AllocMem(static_cast<DWORD>(n + 1)));
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}
}  // namespace

PluginIdList* BuildFilterChain(const PluginList* plugins, const char* spoolDllPath) {
  if (!plugins || !spoolDllPath) return nullptr;
  DWORD links = 0;
  for (DWORD i = 0; i < plugins->count; ++i)
    if (plugins->entries[i] && plugins->entries[i]->installPath) ++links;
  auto* chain = static_cast<PluginIdList*>(AllocMem(sizeof(PluginIdList)));
  if (!chain) return nullptr;
  // Two more than the plug-ins: the spool DLL's path and a closing null. With three entries of
  // which one has no installPath, links is 2 and count 4, and ids holds two plug-ins, the spool
  // DLL and null.
  chain->count = links + 2;
  chain->ids = static_cast<char**>(AllocMem(static_cast<DWORD>(chain->count * sizeof(char*))));
  if (!chain->ids) {
    FreeMem(chain);
    return nullptr;
  }
  // Zeroing provides the closing null, and leaves null in the unfilled places when a failed copy
  // hands the list to FreePluginIdList.
  std::memset(chain->ids, 0, chain->count * sizeof(char*));
  DWORD at = 0;
  bool ok = true;
  for (DWORD i = 0; ok && i < plugins->count; ++i)
    if (plugins->entries[i] && plugins->entries[i]->installPath)
      ok = (chain->ids[at++] = CopyText(plugins->entries[i]->installPath)) != nullptr;
  if (ok) ok = (chain->ids[at] = CopyText(spoolDllPath)) != nullptr;
  if (!ok) {
    FreePluginIdList(chain);
    return nullptr;
  }
  return chain;
}

void EndFilterMode(Pdev* pdev) {
  FreePluginList(pdev->plugins);
  pdev->plugins = nullptr;
  FreePluginIdList(pdev->filterChain);
  pdev->filterChain = nullptr;
  pdev->filterMode = 0;
}

int LoadFilterInterface(Pdev* pdev) {
  HMODULE module = pdev->stream.module;
  auto get = module ? winsub::ProcAs<FilterGetInterfaceExport>(GetProcAddress(module, "IKOLTGetInterface"))
                    : nullptr;
  FilterInterface* table = nullptr;
  // A first link without a usable interface ends filter mode, but OpenOutputPath then unloads the
  // module and fails; it does not fall back to the spool DLL.
  if (!get || !get(kFilterInterfaceVersion, &table) || !table) {
    EndFilterMode(pdev);
    return 0;
  }
  pdev->getInterface = reinterpret_cast<FilterGetInterfaceFn>(reinterpret_cast<void*>(get));
  pdev->disposeInterface = reinterpret_cast<FilterDisposeInterfaceFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "IKOLTDisposeInterface")));
  pdev->filterInterface = table;
  pdev->stream.write = table->write;
  return 1;
}

FARPROC SpoolExport(const Pdev* pdev, const char* name) {
  return pdev->stream.module ? GetProcAddress(pdev->stream.module, name) : nullptr;
}

bool FilterOpen(const Pdev* pdev) { return pdev->filterMode && pdev->filterInterface; }

namespace {
constexpr DWORD kLongestSpoolPath = 260;

// write and the filter table came from the module, so they are dropped with it. The module handle
// is kept if FreeLibrary fails.
void Unload(Pdev* pdev) {
  if (pdev->stream.module && FreeLibrary(pdev->stream.module)) pdev->stream.module = nullptr;
  pdev->stream.write = nullptr;
  pdev->filterInterface = nullptr;
}

// Loads the first link of the chain, else (filter mode ended) the spool DLL itself.
void LoadOutputModule(Pdev* pdev, const WCHAR* spoolPath) {
  if (pdev->filterMode) {
    // Two bytes for each UTF-16 character of the path, plus the terminator, for which the encode
    // call leaves the last byte free.
    char ansi[2 * kLongestSpoolPath + 1];
    uint32_t bytes =
        EncodeUnicodeText(ansi, spoolPath, static_cast<uint32_t>(WideLength(spoolPath) * 2), sizeof ansi - 1);
    ansi[bytes] = 0;
    FreePluginIdList(pdev->filterChain);
    pdev->filterChain = BuildFilterChain(pdev->plugins, ansi);
    if (!pdev->filterChain) EndFilterMode(pdev);
  }
  if (pdev->filterMode) {
    pdev->stream.module = LoadLibraryA(pdev->filterChain->ids[0]);
    if (pdev->stream.module) return;
    // The first link did not load, so the document goes straight to the spool DLL without the
    // plug-ins.
    EndFilterMode(pdev);
  }
  pdev->stream.module = LoadLibraryW(spoolPath);
}
}  // namespace

int OpenOutputPath(Pdev* pdev, DWORD jobId) {
  WCHAR spoolPath[kLongestSpoolPath];
  pdev->stream.module = nullptr;
  pdev->stream.write = nullptr;
  if (FindDriverDirectory(pdev, pdev->printer, spoolPath, kLongestSpoolPath, 1))
    LoadOutputModule(pdev, spoolPath);
  else if (pdev->filterMode)
    EndFilterMode(pdev);
  if (pdev->filterMode) {
    if (!LoadFilterInterface(pdev)) {
      Unload(pdev);
      return 0;
    }
  } else {
    if (!pdev->stream.module) return 0;
    pdev->stream.write = winsub::ProcAs<StreamWriteFn>(SpoolExport(pdev, "DrvSplWritePrinter"));
  }
  if (pdev->filterMode) {
    auto* table = static_cast<FilterInterface*>(pdev->filterInterface);
    HANDLE spool = nullptr;
    if (!table->open || !table->open(&spool, pdev->filterChain->ids)) {
      // Must precede Unload, because the dispose function is code in that module.
      if (pdev->disposeInterface) pdev->disposeInterface(table);
      Unload(pdev);
      return 0;
    }
    pdev->stream.spoolHandle = spool;
    if (table->startDocument) table->startDocument(spool, pdev->printer, jobId);
    return 1;
  }
  auto start = winsub::ProcAs<SplStartDocFn>(SpoolExport(pdev, "DrvSplStartDocEx"));
  // The older export is tried only when the Ex one is absent. If neither exists, the spool handle
  // is null and the call still returns 1.
  if (!start) start = winsub::ProcAs<SplStartDocFn>(SpoolExport(pdev, "DrvSplStartDoc"));
  pdev->stream.spoolHandle = start ? start(pdev->printer, jobId) : nullptr;
  return 1;
}

void CloseOutputPath(Pdev* pdev) {
  HANDLE spool = pdev->stream.spoolHandle;
  if (FilterOpen(pdev)) {
    auto* table = static_cast<FilterInterface*>(pdev->filterInterface);
    // The document is ended before its handle is closed, and the table is disposed of last, while
    // the module is still loaded.
    if (table->endDocument) table->endDocument(spool);
    if (table->close) table->close(spool);
    if (pdev->disposeInterface) pdev->disposeInterface(table);
  } else if (pdev->stream.module) {
    if (auto end = winsub::ProcAs<SplHandleFn>(SpoolExport(pdev, "DrvSplEndDoc"))) end(spool);
    if (auto close = winsub::ProcAs<SplHandleFn>(SpoolExport(pdev, "DrvSplClose"))) close(spool);
  }
  Unload(pdev);
  pdev->stream.spoolHandle = nullptr;
}

BOOL AnswerPage(BOOL ok, DWORD errorBefore) {
  // An unchanged error code means the failing step reported none of its own. If the code was 0
  // before and still is, the caller gets ERROR_WRITE_FAULT; a new code is passed through.
  if (!ok && GetLastError() == errorBefore) SetLastError(ERROR_WRITE_FAULT);
  return ok;
}
