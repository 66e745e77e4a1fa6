// koltui's feature-module table: the ten rows of the common table in the same order and with
// the same private sizes, with the interface's control hook in every row and its own command
// and event hooks where the interface side acts. Registered by the interface variant.
#pragma once
#include "kolt/feature_modules.h"

extern const FeatureModuleEntry kInterfaceFeatureModules[kFeatureModuleCount];
