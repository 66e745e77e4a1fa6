/*
 * Each function asks one library's variant accessor for its record and returns just the settings
 * form from it.
 */
#include "deliverable_forms.h"

#include "exclude/settings_api_variant.h"
#include "gr64/graphics_variant.h"
#include "ui64/entry/context_variant.h"

SettingsForm SettingsApiForm() { return SettingsApiLibraryVariant()->settingsForm; }
SettingsForm InterfaceForm() { return InterfaceLibraryVariant()->settingsForm; }
SettingsForm GraphicsForm() { return GraphicsLibraryVariant()->settingsForm; }
