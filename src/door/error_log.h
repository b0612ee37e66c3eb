// Moved to the runtime; stays until every include names runtime/error_log.h.
#pragma once

#include "runtime/error_log.h"
