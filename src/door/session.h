// Moved to the runtime; stays until every include names runtime/session.h.
#pragma once

#include "runtime/session.h"
