/*
 * Lets a test that runs as root do its work under the account nobody, and changes nothing when the
 * process is not root. A test first asks OrdinaryUserProblem whether the switch works, prepares
 * the program's copy while still root, then forks, and the child calls BecomeOrdinaryUser before
 * it goes on.
 */
#include "support/ordinary_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace {

struct Account {
  bool found = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

Account Nobody() {
  Account a;
  if (const passwd* pw = getpwnam("nobody")) {
    a.found = true;
    a.uid = pw->pw_uid;
    a.gid = pw->pw_gid;
  }
  return a;
}

// The copies of ProgramForOrdinaryUser, in one directory removed at exit.
class ProgramCopies {
 public:
  ~ProgramCopies() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  std::string CopyOf(const std::string& program) {
    namespace fs = std::filesystem;
    if (dir_.empty()) {
      std::string tmpl = (fs::temp_directory_path() / "vanto-programs-XXXXXX").string();
      if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
      // mkdtemp makes the directory with mode 0700, which would keep nobody out of it.
      chmod(tmpl.c_str(), 0755);
      dir_ = tmpl;
    }
    auto it = copies_.find(program);
    if (it != copies_.end()) return it->second;
    const std::string copy = (fs::path(dir_) / fs::path(program).filename()).string();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    chmod(copy.c_str(), 0755);
    return copies_[program] = copy;
  }

 private:
  std::string dir_;
  std::map<std::string, std::string> copies_;
};

}  // namespace

std::string OrdinaryUserProblem() {
  if (geteuid() != 0) return "";
  if (!Nobody().found) return "no other account to run as: there is no account nobody";
  const pid_t pid = fork();
  // Tried in a child, because a process that has given up root cannot take it back. _exit skips
  // the static destructors, so the child does not delete the parent's program copies.
  if (pid == 0) _exit(BecomeOrdinaryUser() ? 0 : 1);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "no other account to run as: the switch to the account nobody was refused";
  return "";
}

uid_t OrdinaryUserId() { return geteuid() == 0 ? Nobody().uid : geteuid(); }

bool BecomeOrdinaryUser() {
  if (geteuid() != 0) return true;
  const Account nobody = Nobody();
  // The order matters: once setuid has given up root, the groups and the group can no longer be
  // changed.
  return nobody.found && setgroups(0, nullptr) == 0 && setgid(nobody.gid) == 0 && setuid(nobody.uid) == 0 &&
         geteuid() == nobody.uid;
}

std::string ProgramForOrdinaryUser(const std::string& program) {
  if (geteuid() != 0) return program;
  static ProgramCopies copies;
  return copies.CopyOf(program);
}

void SetMode(const std::string& path, unsigned mode) { chmod(path.c_str(), static_cast<mode_t>(mode)); }

long long ModifiedNs(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  // For example, 2 s and 5 ns give 2000000005; -1 stands for a path that stat could not read.
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}
