/*
 * Turns a printer name into its driver's folder and loads DLLs from there or from a path given
 * outright. LoadDriverLibrary chains PrinterDriverDirectory and LoadLibraryAt, so an unknown
 * printer and a DLL that does not load come back as different faults. AnsiOfUtf8 stands apart and
 * only converts text.
 */
#include "driver_library.h"

#include <vector>

#include "winsub/codepage.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

bool PrinterDriverDirectory(const std::u16string& printer, std::u16string* directory) {
  HANDLE handle = nullptr;
  std::u16string name = printer;
  if (!OpenPrinterW(name.data(), &handle, nullptr)) return false;
  DWORD needed = 0;
  GetPrinterDriverW(handle, nullptr, 3, nullptr, 0, &needed);
  // The call above passes no buffer just to learn the size. The 8 spare bytes keep the block from
  // being empty when needed stays 0.
  std::vector<BYTE> block(needed + 8);
  bool ok = needed && GetPrinterDriverW(handle, nullptr, 3, block.data(), needed, &needed);
  ClosePrinter(handle);
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(block.data());
  if (!ok || !info->pDriverPath) return false;
  // pDriverPath points into block, so the text is copied before block goes away.
  std::u16string path = info->pDriverPath;
  size_t slash = path.rfind(u'\\');
  if (slash == std::u16string::npos) return false;
  *directory = path.substr(0, slash + 1);
  return true;
}

DriverLoadFault LoadLibraryAt(const std::u16string& path, DriverLibrary* library) {
  library->path = path;
  library->module = LoadLibraryW(path.c_str());
  return library->module ? kDriverLibraryLoaded : kDriverLibraryNotLoaded;
}

DriverLoadFault LoadDriverLibrary(const std::u16string& printer, const char16_t* fileName,
                                  DriverLibrary* library) {
  std::u16string directory;
  if (!PrinterDriverDirectory(printer, &directory)) return kNoPrinterDriver;
  return LoadLibraryAt(directory + fileName, library);
}

std::string AnsiOfUtf8(const std::string& utf8) {
  std::u16string wide = winsub::Utf8ToUtf16(utf8);
  int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string ansi(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), bytes, nullptr, nullptr);
  // The length -1 makes the count include the terminating null, which is cut here: "ABC" gives 4
  // bytes and keeps 3.
  ansi.resize(static_cast<size_t>(bytes - 1));
  return ansi;
}
