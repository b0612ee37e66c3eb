// Moved to the runtime; stays until every include names runtime/output.h.
#pragma once

#include "runtime/output.h"
