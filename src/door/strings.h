// Moved to the runtime; stays until every include names runtime/strings.h.
#pragma once

#include "runtime/strings.h"
