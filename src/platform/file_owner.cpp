#include "platform/file_owner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "platform/whole_files.h"

namespace platform {
namespace {

constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;

// The fields of each line of a colon-separated account file (/etc/passwd,
// /etc/group). Read directly rather than through the name service: the
// programs are linked statically, where it would need the shared libraries.
std::vector<std::vector<std::string>> AccountFile(const char* path) {
  std::vector<std::vector<std::string>> lines;
  std::string bytes;
  if (ReadWholeFile(path, bytes) != 0) return lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::vector<std::string> fields;
    for (size_t f = at;;) {
      const size_t colon = bytes.find(':', f);
      if (colon == std::string::npos || colon > end) {
        fields.push_back(bytes.substr(f, end - f));
        break;
      }
      fields.push_back(bytes.substr(f, colon - f));
      f = colon + 1;
    }
    lines.push_back(std::move(fields));
    at = end + 1;
  }
  return lines;
}

struct Account {
  std::string name;
  gid_t group = static_cast<gid_t>(-1);
};

Account AccountOf(uid_t uid) {
  for (const auto& f : AccountFile("/etc/passwd"))
    if (f.size() > 3 && f[2] == std::to_string(uid)) return {f[0], static_cast<gid_t>(std::strtoul(f[3].c_str(), nullptr, 10))};
  return {"uid " + std::to_string(uid), static_cast<gid_t>(-1)};
}

// Whether the account is in the group: its own group, or listed as a member.
bool InGroup(const Account& account, gid_t gid) {
  if (account.group == gid) return true;
  for (const auto& f : AccountFile("/etc/group")) {
    if (f.size() < 4 || f[2] != std::to_string(gid)) continue;
    for (size_t at = 0; at <= f[3].size();) {
      size_t comma = f[3].find(',', at);
      if (comma == std::string::npos) comma = f[3].size();
      if (f[3].compare(at, comma - at, account.name) == 0 && comma - at == account.name.size()) return true;
      at = comma + 1;
    }
  }
  return false;
}

struct DirectoryFacts {
  struct stat st {};
  int ownerInGroup = -1;  // whether its owner is in its group: -1 not looked up yet
};

// The directory's owner, group and mode, looked up for each file made there
// (one stat beside the file's own open, write and rename).
bool FactsOf(const std::string& path, DirectoryFacts& facts) {
  return ::stat(DirectoryOf(path).c_str(), &facts.st) == 0;
}

bool OwnerInGroup(DirectoryFacts& d) {
  if (d.ownerInGroup < 0) d.ownerInGroup = InGroup(AccountOf(d.st.st_uid), d.st.st_gid) ? 1 : 0;
  return d.ownerInGroup == 1;
}

}  // namespace

void KeepDirectoryOwner(int fd, const std::string& path, const struct stat* replaced) {
  const uid_t me = ::geteuid();
  struct stat file {};
  if (::fstat(fd, &file) != 0 || file.st_uid != me) return;
  DirectoryFacts facts;
  if (!FactsOf(path, facts)) return;
  const struct stat& dir = facts.st;
  // A new file has 0666 less the umask already; a replacement takes the
  // mode of the file it replaces.
  mode_t mode = replaced ? (replaced->st_mode & 07777) : (file.st_mode & 07777);
  if (me == 0 && dir.st_uid != 0) {
    // Root in another account's directory: the file is that account's.
    if (file.st_uid != dir.st_uid || file.st_gid != dir.st_gid) (void)::fchown(fd, dir.st_uid, dir.st_gid);
    if (dir.st_mode & S_ISGID) mode |= kGroupReadWrite;
  } else if (me != dir.st_uid) {
    // Another ordinary account: the file goes to the directory's group where
    // this account may give it (it is a member), with group write, so the
    // other nodes and the directory's owner (a member too, as a rule) can
    // still write it; in a directory anyone may write, where the owner is
    // not of that group, anyone may write the file too.
    if (file.st_gid != dir.st_gid && ::fchown(fd, static_cast<uid_t>(-1), dir.st_gid) == 0) file.st_gid = dir.st_gid;
    const bool sharedGroup = file.st_gid == dir.st_gid;
    if (sharedGroup) mode |= kGroupReadWrite;
    if ((dir.st_mode & S_IWOTH) && !(sharedGroup && OwnerInGroup(facts))) mode |= S_IROTH | S_IWOTH;
  }
  if ((file.st_mode & 07777) != mode) (void)::fchmod(fd, mode);
}

void KeepDirectoryOwner(int fd, const std::string& path, const std::string& replacedPath) {
  struct stat target {};
  const bool replaces = ::lstat(replacedPath.c_str(), &target) == 0 && S_ISREG(target.st_mode);
  KeepDirectoryOwner(fd, path, replaces ? &target : nullptr);
}

std::string DirectoryOwnerAccessProblem(const std::string& path) {
  struct stat file {}, dir {};
  if (::lstat(path.c_str(), &file) != 0 || ::stat(DirectoryOf(path).c_str(), &dir) != 0) return "";
  const uid_t owner = dir.st_uid;
  if (owner == 0) return "";  // root may write every file
  const Account account = AccountOf(owner);
  mode_t bits = file.st_mode & S_IRWXO;
  if (file.st_uid == owner) bits = (file.st_mode & S_IRWXU) >> 6;
  else if (InGroup(account, file.st_gid)) bits = (file.st_mode & S_IRWXG) >> 3;
  const bool read = (bits & 4) != 0, write = (bits & 2) != 0;
  if (read && write) return "";
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(file.st_mode & 07777));
  return "owned by " + AccountOf(file.st_uid).name + " with mode " + mode + ": " + account.name +
         ", the directory's owner, cannot " + (read ? "write" : write ? "read" : "read or write") + " it";
}

}  // namespace platform
