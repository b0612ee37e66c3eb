/*
 * Small wrappers over POSIX calls that drop root, set a path's mode and read its modification
 * time.
 */
#include "support/ordinary_user.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

bool BecomeOrdinaryUser() {
  if (geteuid() != 0) return true;
  // setuid comes last: once root is gone, the groups can no longer be changed.
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}

void SetMode(const std::string& path, unsigned mode) { chmod(path.c_str(), static_cast<mode_t>(mode)); }

long long ModifiedNs(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}
