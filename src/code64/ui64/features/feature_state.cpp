#include "ui64/features/feature_state.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"
#include "winsub/memory.h"

FeatureState* FindFeatureState(const PrinterContext* context) {
  InterfaceSession* session = FindInterfaceSession(context);
  return session ? session->features : nullptr;
}

FeatureState* GetFeatureState(PrinterContext* context) {
  InterfaceSession* session = GetInterfaceSession(context);
  if (!session) return nullptr;
  if (!session->features)
    session->features = static_cast<FeatureState*>(GlobalAlloc(GPTR, sizeof(FeatureState)));
  return session->features;
}

void ReleaseFeatureState(PrinterContext* context) {
  FeatureState* features = FindFeatureState(context);
  if (!features) return;
  if (features->rememberedDeviceValues) FreeMem(features->rememberedDeviceValues);
  GlobalFree(features);
  FindInterfaceSession(context)->features = nullptr;
}
