// Wide text for the services' tests: the shared exact helpers.
#pragma once
#include "wide_text.h"
