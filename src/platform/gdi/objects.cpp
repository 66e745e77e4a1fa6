// The engine's object registry and device records: every object handed to a driver is
// registered so that foreign or freed pointers are refused instead of read.
#include <atomic>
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

// Every change of the registry starts a new generation. Each thread remembers its last few
// answers of the current generation: the rasteriser asks about the same brush, pattern and
// translation for every pixel it paints, and the registry's lock made each question costly.
std::atomic<unsigned long long> gGeneration{1};
struct Seen {
  const void* object = nullptr;
  ObjectKind kind = kKindSurface;
  unsigned long long generation = 0;
};
constexpr unsigned kSeenSlots = 4;
thread_local Seen tSeen[kSeenSlots];
thread_local unsigned tNextSeen = 0;
}  // namespace

void RegisterObject(const void* object, ObjectKind kind) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry()[object] = kind;
  gGeneration.fetch_add(1, std::memory_order_release);
}

void UnregisterObject(const void* object) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry().erase(object);
  gGeneration.fetch_add(1, std::memory_order_release);
}

bool IsObject(const void* object, ObjectKind kind) {
  if (!object) return false;
  const unsigned long long generation = gGeneration.load(std::memory_order_acquire);
  for (const Seen& seen : tSeen)
    if (seen.object == object && seen.generation == generation) return seen.kind == kind;
  std::lock_guard<std::mutex> guard(RegistryLock());
  auto it = Registry().find(object);
  if (it == Registry().end()) return false;
  tSeen[tNextSeen++ % kSeenSlots] = Seen{object, it->second, generation};
  return it->second == kind;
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

// The screen and its palette last as long as the process: they are no leak.
WINSUB_CXX_API long long LiveSurfaces() { return LiveObjectsOf(kKindSurface) - PermanentSurfaces(); }
WINSUB_CXX_API long long LivePalettes() { return LiveObjectsOf(kKindPalette) - PermanentSurfaces(); }
WINSUB_CXX_API long long LiveObjects() {
  long long n = 0;
  for (ObjectKind kind : {kKindPath, kKindClip, kKindXlate, kKindBrush, kKindXform, kKindString, kKindFont})
    n += LiveObjectsOf(kind);
  return n - KeptFontObjects();
}
}  // namespace winsub::ddi
