#include "ui64/install/install_data.h"
