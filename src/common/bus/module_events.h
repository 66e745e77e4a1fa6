// The events the feature modules receive, each with the parameter record its raiser passes,
// and the command codes they answer. The records are shared with the deliverables' own
// module halves, so they live in kolt/feature_modules.h; this is the header the common
// library's raisers include.
#pragma once
#include "kolt/feature_modules.h"
