// Printer device contexts: the graphics DLL's enable sequence, documents and pages (with
// band replay on a banding surface), reset, deletion, escapes and the configuration
// DLL's document events.
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "dc_internal.h"
#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace winsub::gdi {
namespace {
// Runs a printer device context from creation to deletion by calling the driver's DDI functions in
// the order they expect. CreateDCW opens the printer, loads its DLLs and enables driver, device
// instance and surface; documents and pages then follow, gated by the inDoc and inPage flags, and
// DeleteDC undoes it all. Drawing goes through Submit, which either draws at once or, on a banding
// surface, stores the call so that EndPage can replay it for each band. The configuration DLL
// hears of these steps through SendEvent. A handle is the address of its Dc, valid while it is in
// a set that gDcLock guards.
std::mutex gDcLock;
std::set<const void*>& Dcs() {
  static auto* set = new std::set<const void*>();
  return *set;
}

// Finds a driver function by its DDI index through the DC's device, so dc->hdev must be set. The
// callers take null as a function the driver does not offer.
template <class F>
F Driver(Dc* dc, ULONG index) {
  return winsub::ddi::PfnAs<F>(winsub::ddi::DeviceFunction(dc->hdev, index));
}

INT SendEvent(Dc* dc, INT event, ULONG cbIn, PVOID pvIn, ULONG cbOut = 0, PVOID pvOut = nullptr) {
  if (!dc->documentEvent) return DOCUMENTEVENT_UNSUPPORTED;
  return dc->documentEvent(dc->hPrinter, reinterpret_cast<HDC>(dc), event, cbIn, pvIn, cbOut, pvOut);
}

// The driver and configuration files of the printer, as Windows paths.
bool DriverFiles(HANDLE printer, std::u16string* driverPath, std::u16string* configPath) {
  DWORD needed = 0;
  // Called first without a buffer to learn the size, then again to fill it. A size still at zero
  // means that the query itself failed.
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  if (!needed) return false;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) return false;
  // The paths are pointers into the buffer, so they are copied out before it is freed. A missing
  // configuration file is accepted, a missing driver file is not.
  auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
  *driverPath = info->pDriverPath ? info->pDriverPath : u"";
  *configPath = info->pConfigFile ? info->pConfigFile : u"";
  return !driverPath->empty();
}

// The pointer goes into the vector and dies when the vector is assigned again. Null stands for no
// DEVMODE at all.
const DEVMODEW* DevmodeOf(const std::vector<BYTE>& bytes) {
  return bytes.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(bytes.data());
}

std::vector<BYTE> CopyDevmode(const DEVMODEW* pdm) {
  if (!pdm) return {};
  const BYTE* bytes = reinterpret_cast<const BYTE*>(pdm);
  WORD size = 0, extra = 0;
  // The structure's own size and the driver's private bytes after it are read from their fixed
  // offsets. A size of 220 with 100 extra bytes copies 320, so the private part travels along.
  std::memcpy(&size, bytes + 68, 2);
  std::memcpy(&extra, bytes + 70, 2);
  return std::vector<BYTE>(bytes, bytes + size + extra);
}

// DrvEnablePDEV and DrvCompletePDEV for a new instance on the DC's device.
DHPDEV EnableInstance(Dc* dc, HDEV hdev, GDIINFO* gdiinfo, DEVINFO* devinfo) {
  auto enablePdev = Driver<PFN_DrvEnablePDEV>(dc, INDEX_DrvEnablePDEV);
  auto completePdev = Driver<PFN_DrvCompletePDEV>(dc, INDEX_DrvCompletePDEV);
  if (!enablePdev || !completePdev) return nullptr;
  *gdiinfo = GDIINFO{};
  *devinfo = DEVINFO{};
  // The driver takes the name through a non-const pointer, so it gets a copy instead of the DC's
  // own string.
  std::u16string device = dc->device;
  DHPDEV dhpdev = enablePdev(const_cast<DEVMODEW*>(DevmodeOf(dc->devmode)), nullptr, HS_DDI_MAX, dc->patterns,
                             sizeof(GDIINFO), reinterpret_cast<ULONG*>(gdiinfo), sizeof(DEVINFO), devinfo,
                             hdev, device.data(), dc->hPrinter);
  if (!dhpdev) return nullptr;
  completePdev(dhpdev, hdev);
  // From here the device answers for the new instance. ResetDCW has to point it back to the old
  // one if the reset fails later.
  winsub::ddi::SetDeviceInstance(hdev, dhpdev);
  // The engine steps the styles of the cosmetic lines it draws for the device as it asks.
  if (Device* engine = DeviceOf(hdev);
      engine && gdiinfo->xStyleStep > 0 && gdiinfo->yStyleStep > 0 && gdiinfo->denStyleStep > 0)
    engine->styleSteps = StyleSteps{gdiinfo->xStyleStep, gdiinfo->yStyleStep, gdiinfo->denStyleStep};
  return dhpdev;
}

// Needs the device instance in dc->dhpdev. The handle is stored even when it is not a known
// surface, and the return value tells the two apart.
bool EnableSurface(Dc* dc) {
  auto enableSurface = Driver<PFN_DrvEnableSurface>(dc, INDEX_DrvEnableSurface);
  dc->hsurf = enableSurface ? enableSurface(dc->dhpdev) : nullptr;
  return SurfaceOf(dc->hsurf) != nullptr;
}

// The surface belongs to the instance, so it goes first. The instance is a parameter because
// during a reset two exist and dc->dhpdev names just one of them; a null hsurf skips the surface
// step for an instance that has none yet.
void DisableInstance(Dc* dc, DHPDEV dhpdev, HSURF hsurf) {
  if (hsurf)
    if (auto disableSurface = Driver<PFN_DrvDisableSurface>(dc, INDEX_DrvDisableSurface))
      disableSurface(dhpdev);
  if (dhpdev)
    if (auto disablePdev = Driver<PFN_DrvDisablePDEV>(dc, INDEX_DrvDisablePDEV)) disablePdev(dhpdev);
}

// These objects were made for the current device instance, so a reset drops them as deletion does.
// The clip pointer is cleared because the DC lives on after a reset.
void DropCachedObjects(Dc* dc) {
  DropFontRealizations(dc);
  DropDitheredBrushes(dc);
  if (dc->clipObj) winsub::ddi::DeleteClip(dc->clipObj);
  dc->clipObj = nullptr;
}

// Copes with a half-built DC, as CreateDCW also calls it on early failures. The cached objects and
// the device go before the libraries are unloaded, since the device's function table points into
// the driver.
void FreeDc(Dc* dc) {
  DropCachedObjects(dc);
  if (dc->hdev) winsub::ddi::DeleteDevice(dc->hdev);
  if (dc->config) FreeLibrary(dc->config);
  if (dc->driver) FreeLibrary(dc->driver);
  if (dc->hPrinter) ClosePrinter(dc->hPrinter);
  delete dc;
}

void RegisterDc(Dc* dc) {
  std::lock_guard<std::mutex> guard(gDcLock);
  Dcs().insert(dc);
}

// Passed to the configuration DLL as raw memory, so the order and types of the fields are part of
// the interface.
struct CreateDcPre {
  LPCWSTR driver;
  LPCWSTR device;
  const DEVMODEW* devmode;
  BOOL informationOnly;
};

struct EscapeEvent {
  INT escape;
  INT cjInput;
  const void* input;
};

// The attributes a journalled call draws with, as they were when it was made: pen, brush
// and font by value (a pattern with bits of its own, as the brush may be deleted before
// the page ends), the colours, modes and clip.
struct Attributes {
  GdiObj pen, brush, font;
  COLORREF textColor, bkColor;
  INT bkMode, rop2, fillMode;
  POINTL brushOrigin;
  bool hasClip;
  std::vector<RECTL> clip;
  // The destructor deletes the brush pattern, so a copy would delete it twice.
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  explicit Attributes(const Dc* dc)
      : pen(Detached(dc->pen)),
        brush(Detached(dc->brush)),
        font(Detached(dc->font)),
        textColor(dc->textColor),
        bkColor(dc->bkColor),
        bkMode(dc->bkMode),
        rop2(dc->rop2),
        fillMode(dc->fillMode),
        brushOrigin(dc->brushOrigin),
        hasClip(dc->hasClip),
        clip(dc->clip) {}
  ~Attributes() {
    // The objects realised during replay are released before the pattern they may have been made
    // from.
    ReleaseBrushObjects(&brush);
    if (brush.pattern) EngDeleteSurface(brush.pattern);
  }
  static GdiObj Detached(const GdiObj* obj) {
    GdiObj copy = *obj;
    copy.stock = false;
    copy.selected = 0;
    // The cached realisations belong to the original object. Without clearing them, both the copy
    // and the original would claim them.
    copy.realized = nullptr;
    copy.realizedFor = nullptr;
    copy.realizedXlate = nullptr;
    copy.pattern = obj->pattern ? CopySurface(obj->pattern) : nullptr;
    copy.surface = nullptr;
    return copy;
  }
};

// Puts a journalled call's attributes into the DC for its replay, and the DC's own back.
class ReplayAttributes {
 public:
  // Lends the DC pointers into the journalled attributes, so those must outlive this object.
  // Working in constructor and destructor, it puts the DC back however the replayed call returns.
  ReplayAttributes(Dc* dc, Attributes* a)
      : dc_(dc), pen_(dc->pen), brush_(dc->brush), font_(dc->font), hasClip_(dc->hasClip), clip_(dc->clip) {
    colors_[0] = dc->textColor, colors_[1] = dc->bkColor;
    modes_[0] = dc->bkMode, modes_[1] = dc->rop2, modes_[2] = dc->fillMode;
    origin_ = dc->brushOrigin;
    dc->pen = &a->pen, dc->brush = &a->brush, dc->font = &a->font;
    dc->textColor = a->textColor, dc->bkColor = a->bkColor;
    dc->bkMode = a->bkMode, dc->rop2 = a->rop2, dc->fillMode = a->fillMode;
    dc->brushOrigin = a->brushOrigin;
    dc->hasClip = a->hasClip, dc->clip = a->clip;
  }
  ~ReplayAttributes() {
    dc_->pen = pen_, dc_->brush = brush_, dc_->font = font_;
    dc_->textColor = colors_[0], dc_->bkColor = colors_[1];
    dc_->bkMode = modes_[0], dc_->rop2 = modes_[1], dc_->fillMode = modes_[2];
    dc_->brushOrigin = origin_;
    dc_->hasClip = hasClip_, dc_->clip = std::move(clip_);
  }
  ReplayAttributes(const ReplayAttributes&) = delete;
  ReplayAttributes& operator=(const ReplayAttributes&) = delete;

 private:
  Dc* dc_;
  GdiObj *pen_, *brush_, *font_;
  bool hasClip_;
  std::vector<RECTL> clip_;
  COLORREF colors_[2];
  INT modes_[3];
  POINTL origin_;
};

// The page as bands: the driver gives each band's origin until (-1, -1).
bool ReplayBands(Dc* dc, SURFOBJ* so) {
  // The whole journal runs once per band, so 10 calls on a page of 3 bands make 30. The driver's
  // start call gives the first origin, and each next-band call finishes the band just drawn and
  // gives the following origin.
  auto startBanding = Driver<PFN_DrvStartBanding>(dc, INDEX_DrvStartBanding);
  auto nextBand = Driver<PFN_DrvNextBand>(dc, INDEX_DrvNextBand);
  if (!startBanding || !nextBand) return false;
  POINTL origin = {0, 0};
  if (!startBanding(so, &origin)) return false;
  // A driver that never ends its bands must not hang the page.
  for (int band = 0; band < 100000; ++band) {
    // The results are dropped, as Submit has already answered TRUE for these calls.
    for (DrawCall& call : dc->journal) call(dc, origin);
    if (!nextBand(so, &origin)) return false;
    if (origin.x == -1 && origin.y == -1) return true;
  }
  return false;
}
}  // namespace

// Tests membership before the cast, so a stale or foreign handle is not read. The lock ends with
// the lookup, and the caller has to keep the DC alive while it uses it.
Dc* DcOf(HDC hdc) {
  std::lock_guard<std::mutex> guard(gDcLock);
  return Dcs().count(hdc) ? reinterpret_cast<Dc*>(hdc) : nullptr;
}

static Surface* RasterSurface(const Dc* dc) {
  if (dc->display) return SurfaceOf(ScreenSurface());
  return dc->bitmap ? SurfaceOf(dc->bitmap->surface) : nullptr;
}

// Null while a memory DC has no bitmap or a printer DC has no valid surface.
SURFOBJ* TargetOf(Dc* dc) {
  Surface* surface = dc->printer ? SurfaceOf(dc->hsurf) : RasterSurface(dc);
  return surface ? &surface->so : nullptr;
}

// A printer's palette comes from the DEVINFO its driver filled in, so it can change with ResetDCW.
HPALETTE TargetPalette(Dc* dc) {
  if (dc->printer) return dc->devinfo.hpalDefault;
  Surface* surface = RasterSurface(dc);
  return surface ? surface->palette : nullptr;
}

// Drawing calls get this in the same parameter as a band's origin, hence the negation: a screen DC
// at (100, 50) passes (-100, -50).
POINTL DrawOffset(const Dc* dc) { return dc->display ? POINTL{-dc->origin.x, -dc->origin.y} : POINTL{0, 0}; }

// The top byte of a COLORREF is a type flag and is cut off before the palette search: 0x020000FF
// is looked up as 0x0000FF. Without a palette the RGB value itself is used.
ULONG DeviceColor(Dc* dc, COLORREF color) {
  Palette* palette = PaletteOf(TargetPalette(dc));
  return palette ? ColorRefToPalette(*palette, color & 0xFFFFFF) : color & 0xFFFFFF;
}

// A driver function counts just when the surface was set up with its hook bit. Null tells the
// caller that the driver does not take this call.
PFN HookOf(Dc* dc, ULONG index, FLONG hook) {
  if (!dc->printer) return nullptr;
  Surface* surface = SurfaceOf(dc->hsurf);
  if (!surface || !(surface->hooks & hook)) return nullptr;
  return winsub::ddi::DeviceFunction(dc->hdev, index);
}

bool Journals(Dc* dc) {
  Surface* surface = dc->printer ? SurfaceOf(dc->hsurf) : nullptr;
  return surface && surface->banding;
}

BOOL Submit(Dc* dc, DrawCall call) {
  if (Journals(dc)) {
    // Taken now because the DC's pen, brush or clip may change before the page ends. It is shared
    // because the stored closure may be copied while Attributes may not.
    auto attributes = std::make_shared<Attributes>(dc);
    dc->journal.push_back([attributes, call = std::move(call)](Dc* d, POINTL origin) {
      ReplayAttributes use(d, attributes.get());
      return call(d, origin);
    });
    // Nothing is drawn yet, so TRUE says that the call was recorded. Failures during replay do not
    // reach the application.
    return TRUE;
  }
  return call(dc, DrawOffset(dc));
}
}  // namespace winsub::gdi

using namespace winsub::gdi;

// Builds the DC in two stages. Until it is registered a failure is cleaned up with FreeDc; after
// that DeleteDC is needed, as it finds the DC by its handle and also tells the driver and the
// configuration DLL.
WINSUB_API HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR, const DEVMODEW* pdm) {
  if (pwszDriver && winsub::EqualNoCase(std::u16string(pwszDriver), u"DISPLAY")) return CreateScreenDc(false);
  if (!pwszDevice) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* dc = new Dc();
  dc->printer = true;
  dc->device = pwszDevice;
  dc->devmode = CopyDevmode(pdm);
  std::u16string name = pwszDevice;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
  std::u16string driverPath, configPath;
  if (!OpenPrinterW(name.data(), &dc->hPrinter, &defaults) ||
      !DriverFiles(dc->hPrinter, &driverPath, &configPath)) {
    FreeDc(dc);
    // Set after the cleanup, whose own calls could otherwise overwrite the error code.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  dc->driver = LoadLibraryW(driverPath.c_str());
  if (!configPath.empty()) dc->config = LoadLibraryW(configPath.c_str());
  if (dc->config)
    dc->documentEvent = winsub::ProcAs<PFN_DrvDocumentEvent>(GetProcAddress(dc->config, "DrvDocumentEvent"));
  auto queryInfo =
      dc->driver ? winsub::ProcAs<PFN_DrvQueryDriverInfo>(GetProcAddress(dc->driver, "DrvQueryDriverInfo"))
                 : nullptr;
  auto enableDriver = dc->driver
                          ? winsub::ProcAs<PFN_DrvEnableDriver>(GetProcAddress(dc->driver, "DrvEnableDriver"))
                          : nullptr;
  DWORD userMode = 0, needed = 0;
  // A driver without DrvQueryDriverInfo is accepted. One that has it must report user mode as 1,
  // since the DLL runs inside this process.
  if (!enableDriver ||
      (queryInfo && (!queryInfo(DRVQUERY_USERMODE, &userMode, sizeof(userMode), &needed) || userMode != 1))) {
    FreeDc(dc);
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  // Comes before the first event, because the event passes the DC handle and the configuration DLL
  // may call back with it.
  RegisterDc(dc);
  InitDcAttributes(dc);
  CreateDcPre pre = {u"", dc->device.c_str(), DevmodeOf(dc->devmode), FALSE};
  DEVMODEW* changed = nullptr;
  // NOLINTNEXTLINE(bugprone-sizeof-expression): the event carries the pointer itself.
  SendEvent(dc, DOCUMENTEVENT_CREATEDCPRE, sizeof(pre), &pre, sizeof(changed), &changed);
  ULONG engineVersion =
      static_cast<ULONG>(winsub::machine::GetSettingInt("gdi.engine_version", DDI_DRIVER_VERSION_NT5_01_SP1));
  if (!enableDriver(engineVersion, sizeof(DRVENABLEDATA), &dc->enableData) || !dc->enableData.pdrvfn) {
    // With hdev still null, DeleteDC skips both the instance and DrvDisableDriver, as the enable
    // call did not complete.
    DeleteDC(reinterpret_cast<HDC>(dc));
    return nullptr;
  }
  dc->hdev = winsub::ddi::CreateDevice(dc->enableData.pdrvfn, dc->enableData.c, nullptr);
  dc->dhpdev = EnableInstance(dc, dc->hdev, &dc->gdiinfo, &dc->devinfo);
  if (!dc->dhpdev || !EnableSurface(dc)) {
    DeleteDC(reinterpret_cast<HDC>(dc));
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const DEVMODEW* post = DevmodeOf(dc->devmode);
  // NOLINTNEXTLINE(bugprone-sizeof-expression): the event carries the pointer itself.
  SendEvent(dc, DOCUMENTEVENT_CREATEDCPOST, sizeof(post), &post);
  return reinterpret_cast<HDC>(dc);
}

// Builds the new device instance beside the old one, lets the driver carry state across with
// DrvResetPDEV, and retires the old one last. A failure up to that point leaves the DC as a
// working one on its old instance. It is refused inside a page, whose drawing belongs to the
// current surface.
WINSUB_API HDC ResetDCW(HDC hdc, const DEVMODEW* lpdm) {
  Dc* dc = DcOf(hdc);
  if (!dc || !dc->printer || dc->inPage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // NOLINTNEXTLINE(bugprone-sizeof-expression): the event carries the pointer itself.
  SendEvent(dc, DOCUMENTEVENT_RESETDCPRE, sizeof(lpdm), &lpdm);
  std::vector<BYTE> oldDevmode = dc->devmode;
  if (lpdm) dc->devmode = CopyDevmode(lpdm);
  // Kept apart from the DC's own structures until the new instance is accepted.
  GDIINFO gdiinfo;
  DEVINFO devinfo;
  DHPDEV fresh = EnableInstance(dc, dc->hdev, &gdiinfo, &devinfo);
  auto resetPdev =
      winsub::ddi::PfnAs<PFN_DrvResetPDEV>(winsub::ddi::DeviceFunction(dc->hdev, INDEX_DrvResetPDEV));
  if (!fresh || (resetPdev && !resetPdev(dc->dhpdev, fresh))) {
    // The new instance has no surface yet, so null is passed. The device is then pointed back at
    // the old instance, because EnableInstance has already switched it.
    if (fresh) DisableInstance(dc, fresh, nullptr);
    winsub::ddi::SetDeviceInstance(dc->hdev, dc->dhpdev);
    dc->devmode = oldDevmode;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // dc->hsurf is still the old surface here, so it must go before EnableSurface overwrites the
  // handle.
  DisableInstance(dc, dc->dhpdev, dc->hsurf);
  DropCachedObjects(dc);
  dc->dhpdev = fresh;
  dc->gdiinfo = gdiinfo;
  dc->devinfo = devinfo;
  if (!EnableSurface(dc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // In a document the new instance hears of it, as GDI tells a driver after a reset.
  if (dc->inDoc) {
    // The spooler job goes on under the same id; just the driver is told to start again, with the
    // document name that StartDocW stored.
    auto startDoc =
        winsub::ddi::PfnAs<PFN_DrvStartDoc>(winsub::ddi::DeviceFunction(dc->hdev, INDEX_DrvStartDoc));
    if (startDoc && !startDoc(TargetOf(dc), dc->document.data(), dc->jobId)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  // NOLINTNEXTLINE(bugprone-sizeof-expression): the event carries the pointer itself.
  SendEvent(dc, DOCUMENTEVENT_RESETDCPOST, sizeof(lpdm), &lpdm);
  return hdc;
}

WINSUB_API BOOL DeleteDC(HDC hdc) {
  Dc* dc = DcOf(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (dc->printer) {
    // Must run while the DC is still registered, since AbortDoc looks up the handle again.
    if (dc->inDoc) AbortDoc(hdc);
    SendEvent(dc, DOCUMENTEVENT_DELETEDC, 0, nullptr);
    if (dc->hdev) DisableInstance(dc, dc->dhpdev, dc->hsurf);
    // A non-null hdev shows that DrvEnableDriver succeeded, so the two calls stay paired.
    if (auto disableDriver =
            dc->driver ? winsub::ProcAs<PFN_DrvDisableDriver>(GetProcAddress(dc->driver, "DrvDisableDriver"))
                       : nullptr;
        disableDriver && dc->hdev)
      disableDriver();
  }
  ReleaseDcObjects(dc);
  {
    // The lock covers the removal alone. FreeDc unloads libraries, and code run by that could call
    // DcOf, which would block on a lock still held.
    std::lock_guard<std::mutex> guard(gDcLock);
    Dcs().erase(dc);
  }
  FreeDc(dc);
  return TRUE;
}

WINSUB_API INT GetDeviceCaps(HDC hdc, INT index) {
  Dc* dc = DcOf(hdc);
  if (!dc) return 0;
  const GDIINFO& g = dc->gdiinfo;
  if (!dc->printer) return RasterDeviceCaps(dc, index);
  // Sizes given negative are micrometres.
  auto millimetres = [](ULONG v) { return static_cast<LONG>(v) < 0 ? -static_cast<LONG>(v) / 1000 : INT(v); };
  switch (index) {
    case DRIVERVERSION:
      return static_cast<INT>(g.ulVersion);
    case TECHNOLOGY:
      return static_cast<INT>(g.ulTechnology);
    case HORZSIZE:
      return millimetres(g.ulHorzSize);
    case VERTSIZE:
      return millimetres(g.ulVertSize);
    case HORZRES:
      return static_cast<INT>(g.ulHorzRes);
    case VERTRES:
      return static_cast<INT>(g.ulVertRes);
    case BITSPIXEL:
      return static_cast<INT>(g.cBitsPixel);
    case PLANES:
      return static_cast<INT>(g.cPlanes);
    case NUMCOLORS:
      return static_cast<INT>(g.ulNumColors);
    case TEXTCAPS:
      return static_cast<INT>(g.flTextCaps);
    case RASTERCAPS:
      return static_cast<INT>(g.flRaster);
    case LOGPIXELSX:
      return static_cast<INT>(g.ulLogPixelsX);
    case LOGPIXELSY:
      return static_cast<INT>(g.ulLogPixelsY);
    case PHYSICALWIDTH:
      return g.szlPhysSize.cx;
    case PHYSICALHEIGHT:
      return g.szlPhysSize.cy;
    case PHYSICALOFFSETX:
      return g.ptlPhysOffset.x;
    case PHYSICALOFFSETY:
      return g.ptlPhysOffset.y;
  }
  return 0;
}

WINSUB_API INT StartDocW(HDC hdc, const DOCINFOW* lpdi) {
  Dc* dc = DcOf(hdc);
  if (!dc || !dc->printer || dc->inDoc || !lpdi) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // NOLINTNEXTLINE(bugprone-sizeof-expression): the event carries the pointer itself.
  SendEvent(dc, DOCUMENTEVENT_STARTDOC, sizeof(lpdi), &lpdi);
  std::u16string document = lpdi->lpszDocName ? lpdi->lpszDocName : u"";
  DOC_INFO_1W info = {document.data(), nullptr, nullptr};
  // The spooler job comes first because the driver's DrvStartDoc needs its id.
  dc->jobId = StartDocPrinterW(dc->hPrinter, 1, reinterpret_cast<LPBYTE>(&info));
  auto startDoc =
      winsub::ddi::PfnAs<PFN_DrvStartDoc>(winsub::ddi::DeviceFunction(dc->hdev, INDEX_DrvStartDoc));
  if (!dc->jobId || (startDoc && !startDoc(TargetOf(dc), document.data(), dc->jobId))) {
    // Closes the job if it was opened but the driver refused it. inDoc is still false, so the
    // application can start another document.
    if (dc->jobId) EndDocPrinter(dc->hPrinter);
    dc->jobId = 0;
    SendEvent(dc, DOCUMENTEVENT_ABORTDOC, 0, nullptr);
    return 0;
  }
  dc->inDoc = true;
  dc->document = document;
  DWORD job = dc->jobId;
  SendEvent(dc, DOCUMENTEVENT_STARTDOCPOST, sizeof(job), &job);
  return static_cast<INT>(dc->jobId);
}

// Needs an open document, which StartDocW allows on printer DCs alone. A driver's refusal leaves
// inPage false, so EndPage then fails as well.
WINSUB_API INT StartPage(HDC hdc) {
  Dc* dc = DcOf(hdc);
  if (!dc || !dc->inDoc || dc->inPage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SendEvent(dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr);
  auto startPage =
      winsub::ddi::PfnAs<PFN_DrvStartPage>(winsub::ddi::DeviceFunction(dc->hdev, INDEX_DrvStartPage));
  if (startPage && !startPage(TargetOf(dc))) return 0;
  dc->inPage = true;
  // Each page starts with an empty journal, so calls recorded earlier in the document do not show
  // up on it.
  dc->journal.clear();
  DropDitheredBrushes(dc);
  return 1;
}

WINSUB_API INT EndPage(HDC hdc) {
  Dc* dc = DcOf(hdc);
  if (!dc || !dc->inPage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SendEvent(dc, DOCUMENTEVENT_ENDPAGE, 0, nullptr);
  // Cleared before the outcome is known, so a page that fails is over all the same and cannot be
  // ended twice.
  dc->inPage = false;
  SURFOBJ* so = TargetOf(dc);
  Surface* surface = SurfaceOf(dc->hsurf);
  bool ok;
  if (surface && surface->banding) {
    // A banding driver gets its page through the band calls, so DrvSendPage is not used for it.
    ok = ReplayBands(dc, so);
    dc->journal.clear();
    DropDitheredBrushes(dc);
  } else {
    auto sendPage =
        winsub::ddi::PfnAs<PFN_DrvSendPage>(winsub::ddi::DeviceFunction(dc->hdev, INDEX_DrvSendPage));
    ok = !sendPage || sendPage(so);
  }
  return ok ? 1 : 0;
}

// Ends a document normally with flags 0 and aborts it with ED_ABORTDOC. An open page is sent in
// the first case and thrown away in the second. The document is closed whatever the driver
// answers; its answer decides just the return value.
static INT FinishDoc(Dc* dc, FLONG flags) {
  if (!dc || !dc->inDoc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (dc->inPage && !flags) EndPage(reinterpret_cast<HDC>(dc));
  dc->inPage = false;
  dc->journal.clear();
  DropDitheredBrushes(dc);
  SendEvent(dc, flags ? DOCUMENTEVENT_ABORTDOC : DOCUMENTEVENT_ENDDOC, 0, nullptr);
  auto endDoc = winsub::ddi::PfnAs<PFN_DrvEndDoc>(winsub::ddi::DeviceFunction(dc->hdev, INDEX_DrvEndDoc));
  bool ok = !endDoc || endDoc(TargetOf(dc), flags);
  // The driver has finished by now, so anything it wrote while ending the document still falls
  // inside the job.
  EndDocPrinter(dc->hPrinter);
  dc->inDoc = false;
  dc->jobId = 0;
  if (!flags) SendEvent(dc, DOCUMENTEVENT_ENDDOCPOST, 0, nullptr);
  return ok ? 1 : 0;
}

WINSUB_API INT EndDoc(HDC hdc) { return FinishDoc(DcOf(hdc), 0); }
WINSUB_API INT AbortDoc(HDC hdc) { return FinishDoc(DcOf(hdc), ED_ABORTDOC); }

// Works outside a document too. Wrong arguments answer -1, and a driver without DrvEscape gives 0.
WINSUB_API INT ExtEscape(HDC hdc, INT iEscape, INT cjInput, LPCSTR lpInData, INT cjOutput, LPSTR lpOutData) {
  Dc* dc = DcOf(hdc);
  if (!dc || !dc->printer || cjInput < 0 || cjOutput < 0 || (cjInput && !lpInData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  EscapeEvent event = {iEscape, cjInput, lpInData};
  SendEvent(dc, DOCUMENTEVENT_ESCAPE, sizeof(event), &event, static_cast<ULONG>(cjOutput), lpOutData);
  auto escape = winsub::ddi::PfnAs<PFN_DrvEscape>(winsub::ddi::DeviceFunction(dc->hdev, INDEX_DrvEscape));
  ULONG answer = escape ? escape(TargetOf(dc), static_cast<ULONG>(iEscape), static_cast<ULONG>(cjInput),
                                 const_cast<LPSTR>(lpInData), static_cast<ULONG>(cjOutput), lpOutData)
                        : 0;
  const BYTE* in = reinterpret_cast<const BYTE*>(lpInData);
  // Logged even when the driver has no escape function. The input is copied, as the caller's
  // buffer is not ours after the call; with no input the range is empty and the pointer may be
  // null.
  dc->escapes.push_back(
      EscapeRecord{static_cast<ULONG>(iEscape), std::vector<BYTE>(in, in + cjInput), answer});
  return static_cast<INT>(answer);
}

namespace winsub::gdi {
WINSUB_CXX_API std::vector<EscapeRecord> EscapeLog(HDC hdc) {
  Dc* dc = DcOf(hdc);
  return dc ? dc->escapes : std::vector<EscapeRecord>();
}

WINSUB_CXX_API HDEV DeviceOfDc(HDC hdc) {
  Dc* dc = DcOf(hdc);
  return dc ? dc->hdev : nullptr;
}

// Answers false for a DC that is not a printer's or has no valid surface, and leaves the caller's
// structure untouched.
WINSUB_CXX_API bool GetDcFacts(HDC hdc, DcFacts* facts) {
  Dc* dc = DcOf(hdc);
  Surface* surface = dc && dc->printer ? SurfaceOf(dc->hsurf) : nullptr;
  if (!surface || !facts) return false;
  *facts = DcFacts{
      dc->gdiinfo,    dc->devinfo,     surface->so.iType, surface->so.iBitmapFormat, surface->so.sizlBitmap,
      surface->hooks, surface->banding};
  return true;
}

WINSUB_CXX_API DHPDEV DriverInstance(HDC hdc) {
  Dc* dc = DcOf(hdc);
  return dc ? dc->dhpdev : nullptr;
}

// Asks the driver for a transform from sRGB to the given profile, whose raw bytes are passed
// along. The answer is the driver's own handle, not one from CreateColorTransformW, so it goes
// back through IcmDeleteColorTransform with the same DC.
WINSUB_CXX_API HANDLE IcmCreateColorTransform(HDC hdc, HPROFILE destination) {
  Dc* dc = DcOf(hdc);
  std::vector<BYTE> bytes = winsub::icm::ProfileBytes(destination);
  if (!dc || !dc->printer || bytes.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto create = winsub::ddi::PfnAs<PFN_DrvIcmCreateColorTransform>(
      winsub::ddi::DeviceFunction(dc->hdev, INDEX_DrvIcmCreateColorTransform));
  if (!create) return nullptr;
  LOGCOLORSPACEW space = {};
  space.lcsSignature = LCS_SIGNATURE;
  space.lcsVersion = 0x400;
  space.lcsSize = sizeof(space);
  space.lcsCSType = LCS_sRGB;
  space.lcsIntent = LCS_GM_IMAGES;
  return create(dc->dhpdev, &space, nullptr, 0, bytes.data(), static_cast<ULONG>(bytes.size()), nullptr, 0,
                0);
}

WINSUB_CXX_API BOOL IcmDeleteColorTransform(HDC hdc, HANDLE transform) {
  Dc* dc = DcOf(hdc);
  if (!dc || !dc->printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto remove = winsub::ddi::PfnAs<PFN_DrvIcmDeleteColorTransform>(
      winsub::ddi::DeviceFunction(dc->hdev, INDEX_DrvIcmDeleteColorTransform));
  return remove ? remove(dc->dhpdev, transform) : FALSE;
}

// Counts printer DCs together with those added through RegisterMemoryDc, as they share one set.
WINSUB_CXX_API long long LiveDcs() {
  std::lock_guard<std::mutex> guard(gDcLock);
  return static_cast<long long>(Dcs().size());
}

void RegisterMemoryDc(Dc* dc) { RegisterDc(dc); }
}  // namespace winsub::gdi
