// Moved to the runtime; stays until every include names runtime/pstring.h.
#pragma once

#include "runtime/pstring.h"
