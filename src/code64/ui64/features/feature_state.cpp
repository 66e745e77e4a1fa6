/*
 * Reaches one record per context through the session's features member, which lookup, creation and
 * release all share.
 */
#include "ui64/features/feature_state.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"
#include "winsub/memory.h"

FeatureState* FindFeatureState(const PrinterContext* context) {
  return FindSessionRecord(context, &InterfaceSession::features);
}

FeatureState* GetFeatureState(PrinterContext* context) {
  return GetSessionRecord(context, &InterfaceSession::features);
}

// Looks up without creating, so releasing an unused context allocates nothing; the remembered
// values go first, while the record still holds their pointer.
void ReleaseFeatureState(PrinterContext* context) {
  FeatureState* features = FindFeatureState(context);
  if (!features) return;
  if (features->rememberedDeviceValues) FreeMem(features->rememberedDeviceValues);
  ForgetSessionRecord(context, &InterfaceSession::features);
}
