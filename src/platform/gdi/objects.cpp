// The engine's object registry and device records: every object handed to a driver is
// registered so that foreign or freed pointers are refused instead of read.
#include <unordered_map>

#include "engine.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_map<const void*, ObjectKind>& Registry() {
  static auto* registry = new std::unordered_map<const void*, ObjectKind>();
  return *registry;
}
}  // namespace

void RegisterObject(const void* object, ObjectKind kind) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry()[object] = kind;
}

void UnregisterObject(const void* object) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry().erase(object);
}

bool IsObject(const void* object, ObjectKind kind) {
  if (!object) return false;
  std::lock_guard<std::mutex> guard(RegistryLock());
  auto it = Registry().find(object);
  return it != Registry().end() && it->second == kind;
}

long long LiveObjectsOf(ObjectKind kind) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  long long n = 0;
  for (const auto& entry : Registry())
    if (entry.second == kind) ++n;
  return n;
}

Device* DeviceOf(HDEV hdev) {
  return IsObject(hdev, kKindDevice) ? reinterpret_cast<Device*>(hdev) : nullptr;
}

bool LogIfDevice(SURFOBJ* pso, const std::string& call) {
  if (!pso || pso->iType == STYPE_BITMAP || pso->pvScan0) return false;
  Surface* surface = SurfaceOf(pso);
  if (surface && surface->device) {
    std::lock_guard<std::mutex> guard(surface->device->logLock);
    surface->device->log.push_back(call);
  }
  return true;
}
}  // namespace winsub::gdi

namespace winsub::ddi {
using namespace winsub::gdi;

WINSUB_CXX_API HDEV CreateDevice(const DRVFN* functions, ULONG count, DHPDEV dhpdev) {
  auto* device = new Device();
  if (functions) device->functions.assign(functions, functions + count);
  device->dhpdev = dhpdev;
  RegisterObject(device, kKindDevice);
  return reinterpret_cast<HDEV>(device);
}

WINSUB_CXX_API void DeleteDevice(HDEV hdev) {
  Device* device = DeviceOf(hdev);
  if (!device) return;
  UnregisterObject(device);
  delete device;
}

WINSUB_CXX_API void SetDeviceInstance(HDEV hdev, DHPDEV dhpdev) {
  if (Device* device = DeviceOf(hdev)) device->dhpdev = dhpdev;
}

WINSUB_CXX_API PFN DeviceFunction(HDEV hdev, ULONG index) {
  Device* device = DeviceOf(hdev);
  if (!device) return nullptr;
  for (const DRVFN& fn : device->functions)
    if (fn.iFunc == index) return fn.pfn;
  return nullptr;
}

WINSUB_CXX_API std::vector<std::string> CallLog(HDEV hdev) {
  Device* device = DeviceOf(hdev);
  if (!device) return {};
  std::lock_guard<std::mutex> guard(device->logLock);
  return device->log;
}

WINSUB_CXX_API void ClearCallLog(HDEV hdev) {
  Device* device = DeviceOf(hdev);
  if (!device) return;
  std::lock_guard<std::mutex> guard(device->logLock);
  device->log.clear();
}

WINSUB_CXX_API void AppendCallLog(HDEV hdev, const std::string& line) {
  Device* device = DeviceOf(hdev);
  if (!device) return;
  std::lock_guard<std::mutex> guard(device->logLock);
  device->log.push_back(line);
}

WINSUB_CXX_API long long LiveSurfaces() { return LiveObjectsOf(kKindSurface); }
WINSUB_CXX_API long long LivePalettes() { return LiveObjectsOf(kKindPalette); }
WINSUB_CXX_API long long LiveObjects() {
  long long n = 0;
  for (ObjectKind kind : {kKindPath, kKindClip, kKindXlate, kKindBrush, kKindXform, kKindString, kKindFont})
    n += LiveObjectsOf(kind);
  return n;
}
}  // namespace winsub::ddi
