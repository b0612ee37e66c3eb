// Moved to the runtime; stays until every include names runtime/random.h.
#pragma once

#include "runtime/random.h"
