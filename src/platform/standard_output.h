// What standard output is connected to.
#pragma once

namespace platform {

// True when standard output is a terminal (not a file or a pipe).
bool StandardOutputIsTerminal();

}  // namespace platform
