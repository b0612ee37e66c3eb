/*
 * Turns the first bytes of a call into a verdict on who may play. ParseRloginLogin cuts the bytes
 * into text fields; DecideLogin then tests secret, address, tag and name in that order and stops
 * at the first failure. LocalName is the shorter path for telnet callers, with the same trimming
 * and name rules. Nothing is kept between calls, as the boards come from the configuration passed
 * in.
 */
#include "server/login.h"

#include <algorithm>

namespace {

constexpr size_t kLoginMost = 1024;  // RFC 1282 fields are short; anything longer is no login
constexpr size_t kNameMost = 30;     // what is left of the game's name field after the tag

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// A name is printable text: no control bytes (the door shows and stores it).
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > kNameMost) return false;
  // The cast lets bytes from 0x80 up pass, such as those of UTF-8 letters; where char is signed
  // they would compare as negative and be refused.
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; });
}

// The pointer leads into config.boards, so it holds only while that vector lives unchanged.
const Board* BoardOfSecret(const ServerConfig& config, const std::string& secret) {
  for (const Board& b : config.boards)
    if (b.secret == secret) return &b;
  return nullptr;
}

const Board* BoardOfTag(const ServerConfig& config, const std::string& tag) {
  for (const Board& b : config.boards)
    if (b.tag == tag) return &b;
  return nullptr;
}

// (appended piece by piece: GCC 12 reports a false -Wrestrict at -O3 for a
// literal put before a temporary string)
std::string Tagged(const std::string& tag, const std::string& name) {
  std::string out = "[";
  out.append(tag).append("]").append(name);
  return out;
}

}  // namespace

int ParseRloginLogin(std::string_view bytes, RloginFields& fields, size_t& used) {
  if (bytes.empty()) return 0;
  if (bytes[0] != '\0') return -1;
  std::string parts[3];
  size_t at = 1;
  for (std::string& part : parts) {
    const size_t end = bytes.find('\0', at);
    // A missing NUL means more bytes are awaited, up to 1024 of them; `fields` and `used` are
    // still untouched, so parsing starts over from the first byte.
    if (end == std::string_view::npos) return bytes.size() > kLoginMost ? -1 : 0;
    part = std::string(bytes.substr(at, end - at));
    at = end + 1;
  }
  fields = {parts[0], parts[1], parts[2]};
  used = at;
  return 1;
}

LoginDecision DecideLogin(const ServerConfig& config, const RloginFields& fields, const std::string& peer) {
  LoginDecision d;
  std::string name;
  // Packages differ in which field carries the secret: either is taken.
  if ((d.board = BoardOfSecret(config, fields.clientUser)) != nullptr)
    name = fields.serverUser;
  else if ((d.board = BoardOfSecret(config, fields.serverUser)) != nullptr)
    name = fields.clientUser;
  else
    return d;
  if (!d.board->sources.empty() &&
      std::find(d.board->sources.begin(), d.board->sources.end(), peer) == d.board->sources.end()) {
    d.result = LoginResult::kNotFromThere;
    return d;
  }
  name = Trimmed(name);
  if (name.starts_with('[')) {
    const size_t close = name.find(']');
    // For "[ab]Bob", close is 3 and two characters are taken, giving "AB", the upper case in which
    // the configuration keeps tags. With no ']' the tag comes out empty and is refused below.
    const std::string tag = Upper(name.substr(1, close == std::string::npos ? 0 : close - 1));
    if (close == std::string::npos || tag.empty()) {
      d.result = LoginResult::kBadName;
      return d;
    }
    if (tag != d.board->tag) {
      // LOCAL needs its own test because the configuration lets no board have it.
      d.result = BoardOfTag(config, tag) != nullptr || tag == kLocalTag ? LoginResult::kOtherBoardsTag
                                                                        : LoginResult::kUnknownTag;
      return d;
    }
    name = Trimmed(name.substr(close + 1));
  }
  // A second tag, as in "[AB][CD]Bob", is refused here, so a tagged name carries just one.
  if (!PlainName(name) || name.starts_with('[')) {
    d.result = LoginResult::kBadName;
    return d;
  }
  d.result = LoginResult::kAccepted;
  d.taggedName = Tagged(d.board->tag, name);
  return d;
}

std::string LocalName(std::string_view typed) {
  const std::string name = Trimmed(typed);
  if (!PlainName(name) || name.starts_with('[')) return "";
  return Tagged(std::string(kLocalTag), name);
}

std::string_view LoginResultText(LoginResult result) {
  switch (result) {
    case LoginResult::kAccepted: return "accepted";
    case LoginResult::kWrongSecret: return "wrong secret";
    case LoginResult::kUnknownTag: return "unknown board tag";
    case LoginResult::kOtherBoardsTag: return "another board's tag";
    case LoginResult::kBadName: return "no usable name";
    case LoginResult::kNotFromThere: return "not from the board's addresses";
  }
  return "";
}
