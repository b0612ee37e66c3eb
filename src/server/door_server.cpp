#include "server/door_server.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/listen_socket.h"
#include "platform/whole_files.h"
#include "runtime/activity_log.h"
#include "server/login.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMostFailureDelaySeconds = 10;
constexpr auto kFailureMemory = std::chrono::minutes(10);
constexpr size_t kTypedNameMost = 30;
constexpr char kIac = '\xFF';
constexpr size_t kTagField = 8;

enum class CallKind { kRlogin, kTelnet };

struct PendingCall {
  int fd = -1;
  CallKind kind = CallKind::kRlogin;
  std::string peer;
  std::string bytes;  // what has arrived
  std::string typed;  // a telnet caller's name so far
  int telnet = 0;     // where in a telnet command the bytes are (TelnetState)
  Clock::time_point deadline;
  // A refusal waiting out its delay.
  bool refused = false;
  std::string refusal;
};

// Failures slowed down: each recent failure of a board's tag (or of an
// address that is not loopback) adds a second before the next refusal.
struct Failures {
  int count = 0;
  Clock::time_point last;
};

class DoorServer {
 public:
  explicit DoorServer(const ServerConfig& config) : config_(config) {}

  int Run() {
    platform::WatchServerSignals();
    (void)platform::MakeDirectory(config_.stateDirectory);
    std::string error;
    rlogin_ = platform::ListenTcp(config_.rloginAddress, config_.rloginPort, error);
    if (rlogin_ < 0) return ListenFailed("rlogin", error);
    if (config_.telnetPort > 0) {
      telnet_ = platform::ListenTcp("127.0.0.1", config_.telnetPort, error);
      if (telnet_ < 0) return ListenFailed("telnet", error);
    }
    Log("start rlogin=" + config_.rloginAddress + ":" + std::to_string(config_.rloginPort) +
        " telnet=" + (telnet_ >= 0 ? "127.0.0.1:" + std::to_string(config_.telnetPort) : std::string("off")));
    while (!stop_) Step();
    // The listeners close; the calls run on in their doors.
    ::close(rlogin_);
    if (telnet_ >= 0) ::close(telnet_);
    for (auto& [fd, call] : pending_) ::close(fd);
    Log("stop");
    return 0;
  }

 private:
  int ListenFailed(const char* what, const std::string& error) {
    Log(std::string("result=") + Quoted(std::string("cannot listen for ") + what + ": " + error));
    return 1;
  }

  void Step() {
    std::vector<pollfd> fds = {{platform::ServerSignalDescriptor(), POLLIN, 0}, {rlogin_, POLLIN, 0}};
    if (telnet_ >= 0) fds.push_back({telnet_, POLLIN, 0});
    for (const auto& [fd, call] : pending_)
      if (!call.refused) fds.push_back({fd, POLLIN, 0});
    const int wait = static_cast<int>(MsUntilNextDeadline());
    if (::poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) return;
    if (fds[0].revents) {
      stop_ = platform::TakeServerSignals();
      (void)platform::ReapEnded();
      if (stop_) return;
    }
    if (fds[1].revents) AcceptAll(rlogin_, CallKind::kRlogin);
    if (telnet_ >= 0 && fds[2].revents) AcceptAll(telnet_, CallKind::kTelnet);
    for (const pollfd& p : fds)
      if (p.revents && pending_.count(p.fd) && p.fd != rlogin_ && p.fd != telnet_) ReadFrom(pending_[p.fd]);
    Expire();
  }

  int64_t MsUntilNextDeadline() const {
    int64_t least = 1000;
    const auto now = Clock::now();
    for (const auto& [fd, call] : pending_)
      least = std::min<int64_t>(
          least, std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(call.deadline - now).count()));
    return least;
  }

  void AcceptAll(int listener, CallKind kind) {
    for (;;) {
      PendingCall call;
      call.fd = platform::AcceptCall(listener, call.peer);
      if (call.fd < 0) return;
      call.kind = kind;
      call.deadline = Clock::now() + std::chrono::seconds(config_.loginSeconds);
      if (kind == CallKind::kTelnet) {
        // Character mode: the server echoes the name as it is typed.
        platform::SendToCall(call.fd, std::string{kIac, '\xFB', '\x01', kIac, '\xFB', '\x03', kIac, '\xFD', '\x03'} +
                                          "\r\nVantorum door server\r\nYour name: ");
      }
      pending_[call.fd] = call;
    }
  }

  void ReadFrom(PendingCall& call) {
    char buf[1024];
    const ssize_t n = ::read(call.fd, buf, sizeof buf);
    if (n <= 0) return Drop(call);
    call.bytes.append(buf, static_cast<size_t>(n));
    if (call.kind == CallKind::kRlogin) return ReadRlogin(call);
    ReadTelnet(call);
  }

  void ReadRlogin(PendingCall& call) {
    RloginFields fields;
    size_t used = 0;
    const int r = ParseRloginLogin(call.bytes, fields, used);
    if (r == 0) return;
    if (r < 0) return Refuse(call, "", "not an rlogin login");
    // The one NUL that says the login was received.
    platform::SendToCall(call.fd, std::string(1, '\0'));
    const LoginDecision d = DecideLogin(config_, fields, call.peer);
    if (d.result != LoginResult::kAccepted) {
      const std::string tag = d.board ? d.board->tag : "";
      return Refuse(call, tag, std::string(LoginResultText(d.result)));
    }
    StartCall(call, d.board, d.taggedName);
  }

  // Where a byte falls in the telnet stream: the caller's data, or a command
  // (IAC, its verb, an option, a subnegotiation up to IAC SE).
  enum TelnetState { kData, kAfterIac, kOption, kSub, kSubIac };
  static bool TelnetData(int& state, char c) {
    switch (state) {
      case kAfterIac:
        state = (c >= '\xFB' && c <= '\xFE') ? kOption : c == '\xFA' ? kSub : kData;
        return false;
      case kOption: state = kData; return false;
      case kSub: if (c == kIac) state = kSubIac; return false;
      case kSubIac: state = c == '\xF0' ? kData : kSub; return false;
      default:
        if (c == kIac) {
          state = kAfterIac;
          return false;
        }
        return true;
    }
  }

  // A telnet caller's name, echoed as it is typed.
  void ReadTelnet(PendingCall& call) {
    std::string echo;
    const std::string bytes = std::move(call.bytes);
    call.bytes.clear();
    for (const char c : bytes) {
      if (!TelnetData(call.telnet, c)) continue;
      if (c == '\r' || c == '\n') {
        platform::SendToCall(call.fd, echo + "\r\n");
        const std::string name = LocalName(call.typed);
        if (name.empty()) return Refuse(call, std::string(kLocalTag), "no usable name");
        return StartCall(call, nullptr, name);
      }
      if ((c == '\b' || c == '\x7F') && !call.typed.empty()) {
        call.typed.pop_back();
        echo += "\b \b";
      } else if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7F' && call.typed.size() < kTypedNameMost) {
        call.typed += c;
        echo += c;
      }
    }
    platform::SendToCall(call.fd, echo);
  }

  void Refuse(PendingCall& call, const std::string& tag, const std::string& why) {
    const int delay = FailureDelay(tag, call.peer);
    Log("board=" + Quoted(tag.empty() ? "-" : tag) + " address=" + call.peer + " node=- result=" +
        Quoted("refused: " + why));
    call.refused = true;
    call.refusal = "\r\nRefused: " + why + ".\r\n";
    call.deadline = Clock::now() + std::chrono::seconds(delay);
  }

  int FailureDelay(const std::string& tag, const std::string& peer) {
    const auto now = Clock::now();
    int delay = 0;
    auto count = [&](Failures& f) {
      if (now - f.last > kFailureMemory) f.count = 0;
      delay = std::max(delay, std::min(f.count, kMostFailureDelaySeconds));
      ++f.count;
      f.last = now;
    };
    count(byTag_[tag]);
    if (!platform::IsLoopbackAddress(peer)) count(byAddress_[peer]);
    return delay;
  }

  // Calls whose login did not arrive in time, and refusals whose delay is over.
  void Expire() {
    const auto now = Clock::now();
    std::vector<int> done;
    for (auto& [fd, call] : pending_) {
      if (call.deadline > now) continue;
      if (call.refused)
        platform::SendToCall(fd, call.refusal);
      else
        Log("board=- address=" + call.peer + " node=- result=" + Quoted("refused: no login in time"));
      done.push_back(fd);
    }
    for (int fd : done) {
      ::close(fd);
      pending_.erase(fd);
    }
  }

  void Drop(PendingCall& call) {
    const int fd = call.fd;
    ::close(fd);
    pending_.erase(fd);
  }

  struct NodeScan {
    int free = 0;  // the node taken (its lock held in lockFd), 0 when none
    int lockFd = -1;
    int inUse = 0;
    std::map<std::string, int> byBoard;
  };

  std::string NodePath(int node, const char* extension) const {
    std::string dir = config_.stateDirectory;
    if (!dir.ends_with('/')) dir += '/';
    return dir + "NODE" + std::to_string(node) + extension;
  }

  // Every node whose lock a door holds is in use (a door started by an earlier
  // server too); its file names its board. The first free one is taken.
  NodeScan ScanNodes() const {
    NodeScan scan;
    for (int node = 1; node <= config_.maxCallers; ++node) {
      const platform::OpenResult r = platform::OpenLocked(NodePath(node, ".LCK"), 2, platform::OpenHow::CreateKeep,
                                                          platform::FileLock::Exclusive);
      if (r.error == 0) {
        if (scan.free == 0) {
          scan.free = node;
          scan.lockFd = r.fd;
        } else {
          platform::CloseFile(r.fd);
        }
        continue;
      }
      ++scan.inUse;
      std::string tag;
      if (platform::ReadWholeFile(NodePath(node, ".LCK"), tag) == 0) {
        while (!tag.empty() && tag.back() == ' ') tag.pop_back();
        ++scan.byBoard[tag];
      }
    }
    return scan;
  }

  void StartCall(PendingCall& call, const Board* board, const std::string& name) {
    const std::string tag = board ? board->tag : std::string(kLocalTag);
    NodeScan scan = ScanNodes();
    const bool boardFull = board && scan.byBoard[tag] >= board->maxCallers;
    if (scan.free == 0 || boardFull) {
      if (scan.lockFd >= 0) platform::CloseFile(scan.lockFd);
      return Refuse(call, tag, boardFull ? "the board's callers are all playing" : "the galaxy is full");
    }
    const int node = scan.free;
    // The lock's file names the board, for a later server's count (a field
    // of fixed width, so a shorter tag leaves nothing of a longer one).
    std::string field = tag;
    field.resize(kTagField, ' ');
    (void)platform::WriteAt(scan.lockFd, 0, field.data(), field.size());
    const std::string drop = NodePath(node, ".DRP");
    std::string error;
    pid_t pid = -1;
    if (platform::ReplaceWholeFile(drop, DropFile(call.fd, name, tag, node)) == 0) {
      std::vector<std::string> args = {"--bbsdev=" + drop};
      if (call.kind == CallKind::kRlogin) args.emplace_back("--raw");
      pid = platform::StartDetached(config_.door, args, config_.gameDirectory, {call.fd, scan.lockFd}, error);
    }
    Log("board=" + Quoted(tag) + " address=" + call.peer + " node=" + std::to_string(node) + " caller=" +
        Quoted(name) + " result=" + (pid > 0 ? "started" : Quoted("door not started: " + error)));
    platform::CloseFile(scan.lockFd);  // the door holds it now
    if (pid <= 0) platform::SendToCall(call.fd, "\r\nThe game cannot be started now.\r\n");
    Drop(call);
  }

  // BBSDEV.DRP for the door: the socket, the tagged name as alias and key,
  // a screen of 80 x 24, ANSI, code page 437, the board and the node.
  static std::string DropFile(int socket, const std::string& name, const std::string& tag, int node) {
    const std::vector<std::string> lines = {"1.0", "socket", std::to_string(socket), name, name, "80", "24", "Y",
                                            "N", "", "", "CP437", "en", "vantod", tag, "", "10",
                                            std::to_string(node), "N"};
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
  }

  void Log(const std::string& fields) const {
    std::string path = config_.gameDirectory;
    if (!path.ends_with('/')) path += '/';
    (void)platform::AppendToFile(path + kActivityLogName, ActivityLine("vantod", fields));
  }

  const ServerConfig& config_;
  int rlogin_ = -1, telnet_ = -1;
  bool stop_ = false;
  std::map<int, PendingCall> pending_;
  std::map<std::string, Failures> byTag_, byAddress_;
};

}  // namespace

int RunDoorServer(const ServerConfig& config) { return DoorServer(config).Run(); }
