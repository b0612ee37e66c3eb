/*
 * Puts one isatty query to the standard output descriptor.
 */
#include "platform/standard_output.h"

#include <unistd.h>

namespace platform {

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace platform
