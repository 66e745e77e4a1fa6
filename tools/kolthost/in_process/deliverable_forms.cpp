#include "deliverable_forms.h"

#include "context/library_state.h"
#include "exclude/settings_api_variant.h"
#include "foundation/context_records.h"
#include "gr64/graphics_variant.h"
#include "ui64/entry/context_variant.h"

namespace {
// The three deliverables, each with the variant its DllMain registers.
const DeliverableForm kForms[] = {
    {"exc", SettingsApiLibraryVariant, kModeExcApi},
    {"ui", InterfaceLibraryVariant, kModeInterface},
    {"gr", GraphicsLibraryVariant, kModeGraphics},
};
}  // namespace

const DeliverableForm* FindDeliverableForm(const std::string& name) {
  for (const DeliverableForm& form : kForms)
    if (name == form.name) return &form;
  return nullptr;
}

const DeliverableForm& InterfaceForm() { return kForms[1]; }

void AttachAsDeliverable(const DeliverableForm& form) { LibraryProcessAttach(nullptr, form.variant()); }
