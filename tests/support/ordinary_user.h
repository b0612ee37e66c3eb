// Tests of permissions and ownership run as an ordinary user: the tests run
// as root here and in CI, where every permission check passes. A forked child
// (before it execs a program or runs the code under test) gives up root for
// the account nobody; a test that runs as an ordinary user already stays as it is.
#pragma once

#include <string>
#include <sys/types.h>

// Empty when a child can become an ordinary user; otherwise why not (no
// account nobody, or the switch to it refused), for the test to skip with.
std::string OrdinaryUserProblem();

// The user id an ordinary user's child runs as: nobody's as root, else our own.
uid_t OrdinaryUserId();

// In the child: as root, take the groups, group and user of nobody.
// False when that failed (the child must then not go on).
bool BecomeOrdinaryUser();

// A program the ordinary user can start: as root a copy in a directory of its
// own under the temporary directory (made once per test process, removed at
// its end), since the build tree may lie in a home nobody else may enter
// (root's is 0700); otherwise the program itself.
std::string ProgramForOrdinaryUser(const std::string& program);

// Sets a path's permission bits (a directory open to everyone, a file nobody
// but its owner may write, ...).
void SetMode(const std::string& path, unsigned mode);

// A directory's modification time in nanoseconds: a file created and removed
// there moves it.
long long ModifiedNs(const std::string& path);
