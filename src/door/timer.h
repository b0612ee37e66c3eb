// Moved to the runtime; stays until every include names runtime/timer.h.
#pragma once

#include "runtime/timer.h"
