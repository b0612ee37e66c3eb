// Moved to the runtime; stays until every include names runtime/shared_files.h.
#pragma once

#include "runtime/shared_files.h"
