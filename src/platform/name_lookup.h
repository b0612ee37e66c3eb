// Finding a file whose name differs only in case (Linux BBS packages write
// door.sys, DOOR.SYS or Door.Sys as they please).
#pragma once

#include <string>

namespace platform {

// The name of a regular file in `directory` (empty: the current directory)
// that equals `name` ignoring ASCII case; empty when there is none. When several
// match, the first in byte order is taken so the choice does not depend on the
// order of the directory listing.
std::string FindNameIgnoringCase(const std::string& directory, const std::string& name);

}  // namespace platform
