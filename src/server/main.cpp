// vantod, the door server: `vantod FILE` serves the boards of the
// configuration FILE; `vantod --check FILE` only reads it and says what is
// wrong with it, if anything.
#include <cstdio>
#include <string>

#include "platform/process.h"
#include "platform/whole_files.h"
#include "runtime/constants.h"
#include "server/door_server.h"
#include "server/server_config.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitConfig = 1;

// Reports its own failure on stderr, so main only has to pick the exit code. After false, `config`
// may be partly filled and must not be used.
bool ReadConfig(const std::string& path, ServerConfig& config) {
  std::string text, error;
  if (platform::ReadWholeFile(path, text) != 0) {
    std::fprintf(stderr, "vantod: %s cannot be read\n", path.c_str());
    return false;
  }
  if (!ParseServerConfig(text, config, error)) {
    std::fprintf(stderr, "vantod: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Stays empty when no argument was given, which the usage test further down relies on.
  const std::string first = argc > 1 ? argv[1] : "";
  ServerConfig config;
  if (argc == 2 && first == "--version") {
    std::printf("%s\n", VersionLine("vantod").c_str());
    return 0;
  }
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::printf("usage: vantod FILE | vantod --check FILE | vantod --version\n");
    return 0;
  }
  // Ends before the door's path is worked out or a listener is opened, so a check starts no
  // server.
  if (argc == 3 && first == "--check") {
    if (!ReadConfig(argv[2], config)) return kExitConfig;
    std::printf("%s: %zu boards, rlogin on %s:%d\n", argv[2], config.boards.size(), config.rloginAddress.c_str(),
                config.rloginPort);
    return 0;
  }
  // A leading '-' counts as a mistyped option; a file named that way can be given as "./-name".
  if (argc != 2 || first.empty() || first[0] == '-') {
    std::fprintf(stderr, "usage: vantod FILE | vantod --check FILE | vantod --version\n");
    return kExitUsage;
  }
  if (!ReadConfig(first, config)) return kExitConfig;
  // Must come before the server starts, since RunDoorServer is handed nothing but the
  // configuration.
  config.door = DoorProgram(config, platform::OwnExecutableDirectory());
  return RunDoorServer(config);
}
