// Moved to the runtime; stays until every include names runtime/activity_log.h.
#pragma once

#include "runtime/activity_log.h"
