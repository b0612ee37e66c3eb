// Moved to the runtime; stays until every include names runtime/constants.h.
#pragma once

#include "runtime/constants.h"
