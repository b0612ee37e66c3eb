// Tests of permissions and ownership run as an ordinary user: the tests run
// as root here and in CI, where every permission check passes. A forked child
// (before it execs a program or runs the code under test) gives up root for
// the user nobody; a test that runs as an ordinary user already stays as it is.
#pragma once

#include <string>

// In the child: as root, take the groups, group and user of nobody (65534).
// False when that failed (the child must then not go on).
bool BecomeOrdinaryUser();

// Sets a path's permission bits (a directory open to everyone, a file nobody
// but its owner may write, ...).
void SetMode(const std::string& path, unsigned mode);

// A directory's modification time in nanoseconds: a file created and removed
// there moves it.
long long ModifiedNs(const std::string& path);
