// The settings forms of the three deliverables, read from the variants their DLLs register,
// for tests that run one deliverable's form of a settings operation without the rest of its
// variant (its shared pages, kept modules and bidi results).
#pragma once
#include "foundation/library_variant.h"

SettingsForm SettingsApiForm();
SettingsForm InterfaceForm();
SettingsForm GraphicsForm();
