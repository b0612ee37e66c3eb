// Moved to the runtime; stays until every include names runtime/invariant.h.
#pragma once

#include "runtime/invariant.h"
