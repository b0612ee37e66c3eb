/*
 * Walks a directory listing once, folding ASCII letters byte by byte, and keeps the smallest
 * matching name.
 */
#include "platform/name_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

namespace platform {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i)
    if (b[i] == '\0' || Lower(a[i]) != Lower(b[i])) return false;
  // Both names must end together: "door" against "door.sys" stops at the '.' and does not match.
  return b[i] == '\0';
}

}  // namespace

std::string FindNameIgnoringCase(const std::string& directory, const std::string& name) {
  // No directory entry contains a slash, so such a name could never match.
  if (name.empty() || name.find('/') != std::string::npos) return "";
  const std::string dir = directory.empty() ? "." : directory;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return "";
  std::string best;
  while (dirent* e = ::readdir(d)) {
    if (!EqualIgnoringCase(name, e->d_name)) continue;
    std::string found = e->d_name;
    std::string path = dir + (dir.back() == '/' ? "" : "/") + found;
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts and a dangling one is
    // skipped.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (best.empty() || found < best) best = found;
  }
  ::closedir(d);
  return best;
}

}  // namespace platform
