/*
 * Turns the JSON text into a ServerConfig, stopping at the first bad value with one message about
 * it. A Reader wraps one JSON object and fetches its keys by type; ParseServerConfig uses one for
 * the top level, and ReadBoard one for each board, checked against the boards accepted before it.
 * Keys that may be left out keep the value the structure already holds, so the defaults live in
 * the header.
 */
#include "server/server_config.h"

#include <nlohmann/json.hpp>

#include "platform/listen_socket.h"

namespace {

using nlohmann::json;

constexpr size_t kTagMax = 6;
constexpr int kPortMax = 65535;
constexpr int kCallersMax = 999;
constexpr int kLoginSecondsMax = 600;

// With brackets and spaces ruled out, a tag can be read back unambiguously from "[TAG]name".
bool TagText(const std::string& tag) {
  if (tag.empty() || tag.size() > kTagMax) return false;
  for (const char c : tag)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The reader of one object: each getter fails with the key's path.
class Reader {
 public:
  // Keeps references to the object and the error text, so both must outlive the reader.
  Reader(const json& object, std::string path, std::string& error) : o_(object), path_(std::move(path)), error_(error) {}

  bool Text(const char* key, std::string& out, bool required) {
    const auto it = o_.find(key);
    // An absent optional key succeeds and leaves `out` alone; a key that is present but empty
    // fails even when optional.
    if (it == o_.end()) return !required || Fail(key, "is missing");
    if (!it->is_string() || it->get<std::string>().empty()) return Fail(key, "must be a text that is not empty");
    out = it->get<std::string>();
    return true;
  }
  bool Number(const char* key, int& out, int least, int most, bool required) {
    const auto it = o_.find(key);
    if (it == o_.end()) return !required || Fail(key, "is missing");
    // The range is tested in 64 bits before narrowing to int, so a huge number is refused rather
    // than cut down to a valid one. 5513.0 is refused too, being no integer in JSON terms.
    if (!it->is_number_integer() || it->get<int64_t>() < least || it->get<int64_t>() > most)
      return Fail(key, "must be a whole number from " + std::to_string(least) + " to " + std::to_string(most));
    out = it->get<int>();
    return true;
  }
  bool Addresses(const char* key, std::vector<std::string>& out) {
    const auto it = o_.find(key);
    // An absent list leaves `out` empty, which the login check takes as any address.
    if (it == o_.end()) return true;
    if (!it->is_array()) return Fail(key, "must be a list of IPv4 addresses");
    for (const json& a : *it) {
      if (!a.is_string() || !platform::IsIpv4Address(a.get<std::string>()))
        return Fail(key, "must be a list of IPv4 addresses");
      out.push_back(a.get<std::string>());
    }
    return true;
  }
  // Returns false every time so that callers can return its result directly. Path "boards[1]."
  // with key "tag" gives "boards[1].tag is missing"; boards count from 0.
  bool Fail(const std::string& key, const std::string& what) {
    error_ = path_ + key + " " + what;
    return false;
  }

 private:
  const json& o_;
  std::string path_;
  std::string& error_;
};

bool ReadBoard(const json& j, size_t index, const std::vector<Board>& earlier, Board& b, std::string& error) {
  const std::string path = "boards[" + std::to_string(index) + "].";
  if (!j.is_object()) {
    error = "boards[" + std::to_string(index) + "] must be an object";
    return false;
  }
  Reader r(j, path, error);
  if (!r.Text("tag", b.tag, true) || !r.Text("secret", b.secret, true) || !r.Addresses("sources", b.sources) ||
      !r.Number("maxCallers", b.maxCallers, 1, kCallersMax, true))
    return false;
  if (!TagText(b.tag)) return r.Fail("tag", "must be 1 to 6 letters or digits");
  // Upper case comes before the comparisons below, so "local" is refused and "ab" clashes with
  // "AB".
  b.tag = Upper(b.tag);
  if (b.tag == kLocalTag) return r.Fail("tag", "LOCAL is the tag of the host's own telnet callers");
  for (const Board& e : earlier) {
    if (e.tag == b.tag) return r.Fail("tag", b.tag + " is another board's tag too");
    // The login looks a board up by its secret and takes the first match, so a second board with
    // the same one could never be named.
    if (e.secret == b.secret) return r.Fail("secret", "is board " + e.tag + "'s secret too");
  }
  return true;
}

}  // namespace

bool ParseServerConfig(std::string_view text, ServerConfig& config, std::string& error) {
  // The false turns exceptions off: bad syntax yields a discarded value, tested next.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the file is not a JSON object";
    return false;
  }
  Reader r(j, "", error);
  if (!r.Text("gameDirectory", config.gameDirectory, true) || !r.Text("stateDirectory", config.stateDirectory, true) ||
      !r.Text("door", config.door, false) || !r.Text("rloginAddress", config.rloginAddress, false) ||
      !r.Number("rloginPort", config.rloginPort, 1, kPortMax, false) ||
      !r.Number("telnetPort", config.telnetPort, 0, kPortMax, false) ||
      !r.Number("maxCallers", config.maxCallers, 1, kCallersMax, false) ||
      !r.Number("loginSeconds", config.loginSeconds, 1, kLoginSecondsMax, false))
    return false;
  if (!platform::IsIpv4Address(config.rloginAddress)) return r.Fail("rloginAddress", "must be an IPv4 address");
  if (config.stateDirectory == config.gameDirectory)
    return r.Fail("stateDirectory", "must not be the game directory");
  const auto boards = j.find("boards");
  if (boards == j.end() || !boards->is_array() || boards->empty())
    return r.Fail("boards", "must be a list of at least one board");
  for (size_t i = 0; i < boards->size(); ++i) {
    Board b;
    if (!ReadBoard((*boards)[i], i, config.boards, b, error)) return false;
    // Added only after its checks, so a board is never compared with itself.
    config.boards.push_back(b);
  }
  return true;
}

std::string DoorProgram(const ServerConfig& config, const std::string& serverDirectory) {
  if (!config.door.empty()) return config.door;
  // "/usr/bin" gives "/usr/bin/vanto" and "/" gives "/vanto"; an empty directory leaves the bare
  // "vanto".
  return (serverDirectory.empty() || serverDirectory == "/" ? serverDirectory : serverDirectory + "/") + "vanto";
}
