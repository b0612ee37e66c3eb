// The caller's bytes on a telnet socket handed over by the BBS: the input is
// what the caller's client sends, read by the door's telnet line over a
// socket pair until the client has closed its side.
//
// Checked: no more keys than bytes; and when every FFh of the input is
// doubled (no telnet command at all), the keys are the input with each IAC IAC
// as one FFh and CR LF and CR NUL as one CR.
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "fuzz/harness.h"
#include "fuzz/targets.h"
#include "platform/line/lines.h"

namespace {

// The input as data alone, or nothing when it holds a telnet command.
std::optional<std::vector<uint8_t>> PlainData(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {
      if (i + 1 >= size || data[i + 1] != 0xFF) return std::nullopt;
      ++i;
    }
    out.push_back(data[i]);
  }
  return out;
}

std::vector<uint8_t> OneCrPerLineEnd(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> keys;
  for (size_t i = 0; i < bytes.size(); ++i) {
    keys.push_back(bytes[i]);
    if (bytes[i] == '\r' && i + 1 < bytes.size() && (bytes[i + 1] == '\n' || bytes[i + 1] == 0)) ++i;
  }
  return keys;
}

}  // namespace

int FuzzTelnet(const uint8_t* data, size_t size) {
  int fds[2];
  FUZZ_CHECK(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0);
  // The whole input waits in the socket before the door reads any of it.
  size_t written = 0;
  while (written < size) {
    const ssize_t w = ::write(fds[1], data + written, size - written);
    FUZZ_CHECK(w > 0);
    written += static_cast<size_t>(w);
  }
  ::shutdown(fds[1], SHUT_WR);

  std::vector<uint8_t> keys;
  {
    platform::LineOptions options;
    options.stallMs = 100;
    auto line = platform::OpenTelnetSocket(fds[0], /*closeAtExit=*/true, options);
    for (;;) {
      const int c = line->ReadChar();
      if (c >= 0) {
        FUZZ_CHECK(c <= 0xFF);
        keys.push_back(static_cast<uint8_t>(c));
      } else if (!line->Carrier()) {
        break;  // the client's side is closed and everything is read
      }
    }
  }
  ::close(fds[1]);

  FUZZ_CHECK(keys.size() <= size);
  if (const auto plain = PlainData(data, size)) FUZZ_CHECK(keys == OneCrPerLineEnd(*plain));
  return 0;
}
