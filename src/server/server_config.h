// The door server's configuration: where the game and the server's own state
// live, where it listens, its limits, and the boards whose callers it lets in.
// Read from JSON; every bad value is refused with the key that holds it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Board {
  std::string tag;                   // 1 to 6 letters or digits, unique
  std::string secret;                // what the board sends in one rlogin user field
  std::vector<std::string> sources;  // the addresses it may call from (empty: any)
  int maxCallers = 0;                // its callers at once
};

struct ServerConfig {
  std::string gameDirectory;
  std::string stateDirectory;            // the node files, never the game directory
  std::string door;  // the door program ("": the vanto beside vantod's own program)
  std::string rloginAddress = "127.0.0.1";
  int rloginPort = 5513;
  int telnetPort = 5523;  // on 127.0.0.1 only; 0: no telnet
  int maxCallers = 100;   // calls at once in all
  int loginSeconds = 30;  // until the login line must have arrived
  std::vector<Board> boards;
};

// The tag of telnet callers; no board may take it.
inline constexpr std::string_view kLocalTag = "LOCAL";

// Reads the configuration's text; false with `error` naming the key and what
// is wrong with its value.
bool ParseServerConfig(std::string_view text, ServerConfig& config, std::string& error);

// The door a call starts: the configuration's, or else the `vanto` installed
// beside the server (`serverDirectory`), as `make install` and the package
// put them.
std::string DoorProgram(const ServerConfig& config, const std::string& serverDirectory);
