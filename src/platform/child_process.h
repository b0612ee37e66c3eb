// Starting the door server's doors: a program in a directory of its own, with
// the descriptors it is to inherit, in a session of its own (so neither the
// server's end nor a signal to its process group ends a call); and the
// signals the server waits for, as a descriptor its poll loop watches.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Starts `program` with `arguments` in `directory`; the descriptors in
// `inherited` stay open in it (everything else of the caller's is closed at
// exec). The process id, or -1 with `error` set.
pid_t StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& directory, const std::vector<int>& inherited, std::string& error);
// The ended children's ids (without waiting).
std::vector<pid_t> ReapEnded();

// SIGTERM, SIGINT and SIGCHLD make ServerSignalDescriptor() readable;
// SIGPIPE is ignored.
void WatchServerSignals();
int ServerSignalDescriptor();
// Empties the pipe; true when SIGTERM or SIGINT arrived since the start.
bool TakeServerSignals();

}  // namespace platform
