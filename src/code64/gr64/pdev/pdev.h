// The device instance of the graphics DLL: the magic at both ends, the private heap that
// holds it, the state flags, the settings read once at enable, the surface and palette GDI
// was given, the output stream and the job state a reset carries to the next instance.
#pragma once
#include <cstdint>

#include "pdev/color_transform_pair.h"
#include "pdev/graphics_state_cache.h"
#include "pdev/last_font_state.h"
#include "pdev/private_heap.h"
#include "pdev/record_stream_state.h"
#include "winsub/ddi.h"
#include "winsub/sysinfo.h"

struct PrinterContext;
struct PluginList;
struct PluginIdList;
struct ClipCache;
struct GlyphCacheEntry;

constexpr uint32_t kPdevMagic = 0x19651013;

// State flags.
constexpr uint32_t kPdevDocumentStarted = 0x4;
constexpr uint32_t kPdevOutputFailed = 0x8;
constexpr uint32_t kPdevPageOpen = 0x8000;
constexpr uint32_t kPdevResetInDocument = 0x100000;

constexpr int kGlyphCacheBuckets = 1024;

// The first plug-in's interface entry points.
using FilterGetInterfaceFn = void*(WINAPI*)(DWORD version);
using FilterDisposeInterfaceFn = void(WINAPI*)(void* filterInterface);

struct Pdev {
  uint32_t magic;
  PrinterContext* context;
  PrivateHeap* heap;
  HANDLE printer;
  HDEV hdev;
  HSURF surface;
  HPALETTE palette;
  uint32_t flags;
  uint32_t physicalWidth, physicalLength;       // device dots
  int32_t printableWidth, printableLength;      // device dots
  int32_t printableWidthMm, printableLengthMm;  // 0.1 mm
  uint32_t paperSize;
  int32_t xOffset, yOffset;
  int32_t pageCount;  // pages started in the current document
  HMODULE module;
  int16_t copies;
  int16_t imagePrint;  // non-zero: the banded raster path
  int16_t colorProcess;
  int16_t orientation;  // dmOrientation - 1
  uint16_t resolution;  // dots per inch
  int16_t language;
  int16_t rawMode;  // the application sends the first page itself (PASSTHROUGH)
  uint32_t colorMachine;
  uint32_t emfSpooling;
  uint32_t color;  // 1 monochrome, 2 colour
  int16_t extPrintArea;
  uint32_t defaultDeviceFont;
  uint32_t eudcSwitch;
  uint32_t dropDrawing;  // every drawing hook answers TRUE without output
  int16_t monoSurface;
  int16_t noStretchRopHook;
  uint32_t clipPathLimit;
  char* jobName;  // ANSI, in the private heap
  int16_t jobNameLength;
  void* fontTable;           // never filled: the device reports no device fonts
  ClipCache* graphicsState;  // the last clip sent
  GraphicsStateCache stateCache;
  RealizedBrush solidBrush;  // what a solid brush draws with
  RecordStream stream;
  int32_t surfaceWidth, surfaceHeight;
  WCHAR* spoolDllName;  // in the private heap; null when the model names none
  ColorTransformPair colorTransforms[kColorTransformSlots];  // empty slots are {null, null}
  uint8_t colorMatching, icmType;
  uint32_t textAsBitmap;
  GlyphCacheEntry* glyphCache[kGlyphCacheBuckets];
  uint16_t glyphCacheGeneration;
  uint32_t printMethod;
  BYTE* devmode;  // the DEVMODE GDI gave at enable (dmSize + dmDriverExtra bytes), or null
  uint32_t devmodeBytes;
  uint32_t jobId;
  int32_t pageStarted;
  uint32_t takeOver;
  uint32_t apiUse;
  uint32_t jobDevmodeBlock;
  uint32_t printMethod7;
  OSVERSIONINFOW osVersion;
  uint32_t unscaledOutput;
  int32_t filterMode;
  PluginList* plugins;
  PluginIdList* filterChain;
  int32_t rawForced;
  void* filterInterface;
  FilterGetInterfaceFn getInterface;
  FilterDisposeInterfaceFn disposeInterface;
  int32_t bandX, bandY;  // the band being drawn, in page dots
  uint32_t bandCount;
  LastFontState lastFont;  // cleared at every page start
  uint32_t magicEnd;
};

// Not null, and both magic fields hold kPdevMagic.
bool ValidPdev(const Pdev* pdev);
// The instance behind a DHPDEV, or null (with ERROR_INVALID_PARAMETER) when it is not valid.
Pdev* CheckedPdev(DHPDEV dhpdev);
// The instance of a surface GDI hands a hook, or null (with ERROR_INVALID_PARAMETER).
Pdev* CheckedSurfacePdev(const SURFOBJ* pso);
// The first page of a raw-mode document carries no records: the application supplies it.
inline bool RawFirstPage(const Pdev* pdev) { return pdev->rawMode != 0 && pdev->pageCount == 1; }
