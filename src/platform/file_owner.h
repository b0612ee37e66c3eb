// Files that keep the game directory's owner. A program run as root in a
// directory another account owns gives each file it creates or replaces
// that account and the directory's group (group read and write too in a
// setgid directory); a program run as another ordinary account gives its
// files the directory's group where it may, with group read and write. A
// replacement keeps the mode of the file it replaces; a new file has 0666
// less the umask. A file the directory's owner makes is left as it is.
#pragma once

#include <string>

struct stat;

namespace platform {

// Applies the rules above to the file just created or opened to be created
// on `fd` at `path` (only a file of this account's is changed);
// `replaced` is the file it is to replace (nullptr: none). Quietly does what
// it may: a change refused leaves the file as it is.
void KeepDirectoryOwner(int fd, const std::string& path, const struct stat* replaced);
// The same where the file that `path` names now is the one to be replaced.
void KeepDirectoryOwner(int fd, const std::string& path, const std::string& replacedPath);

// Empty when the owner of the directory `path` is in may read and write the
// file; else what keeps that account from it, for the sysop ("owned by root
// with mode 0644: bbs, the directory's owner, cannot write it").
std::string DirectoryOwnerAccessProblem(const std::string& path);

}  // namespace platform
