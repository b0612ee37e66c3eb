// Moved to the runtime; stays until every include names runtime/exit.h.
#pragma once

#include "runtime/exit.h"
