// An rlogin call's first message and who may play from it: the four fields
// a client sends (RFC 1282), the board the secret names, and the tagged name
// the caller plays under.
#pragma once

#include <string>
#include <string_view>

#include "server/server_config.h"

struct RloginFields {
  std::string clientUser, serverUser, terminal;
};

// The login message read so far: 1 complete (`fields` filled and `used` the
// bytes it took), 0 not yet, -1 malformed (no leading NUL, or longer than any
// login is).
int ParseRloginLogin(std::string_view bytes, RloginFields& fields, size_t& used);

enum class LoginResult { kAccepted, kWrongSecret, kUnknownTag, kOtherBoardsTag, kBadName, kNotFromThere };

struct LoginDecision {
  LoginResult result = LoginResult::kWrongSecret;
  const Board* board = nullptr;  // the board the secret named
  std::string taggedName;        // [TAG]name
};

// Which board calls and under which name: the secret in either user field,
// the caller's name in the other; a name with no tag or the board's own plays
// as [TAG]name, one with another tag is refused.
LoginDecision DecideLogin(const ServerConfig& config, const RloginFields& fields, const std::string& peer);

// The name a telnet caller typed, as [LOCAL]name; empty when it is refused
// (empty, or beginning with '[').
std::string LocalName(std::string_view typed);

// What the caller is told and the log says of a refusal.
std::string_view LoginResultText(LoginResult result);
