// A telnet socket handed over by the BBS. libtelnet parses the protocol:
// commands and subnegotiations from the caller are consumed, never keys (IAC
// IAC is one FFh byte), and an FFh sent to the caller is doubled. The door
// will echo and suppress go-ahead, accepts binary mode both ways, and refuses
// every other option, so a client waiting for answers never hangs. CR LF and
// CR NUL from the caller arrive as one CR. Carrier is the connection being
// open; hang-up is shutdown.
#include <cstddef>  // before libtelnet.h, which uses size_t without including it
#include <libtelnet.h>
#include "platform/line/socket_line.h"

namespace platform {

namespace {

constexpr size_t kRingSize = 4096;

const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

class TelnetLine final : public SocketLine {
 public:
  TelnetLine(int fd, bool closeAtExit, const LineOptions& options)
      : SocketLine(fd, closeAtExit, " Telnet socket " + std::to_string(fd), kRingSize, options) {
    telnet_ = telnet_init(kOptions, &TelnetLine::OnEvent, 0, this);
    // Character mode for the caller's client: the door echoes, no go-ahead.
    if (telnet_) {
      telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
      telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
      telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
    }
    Flush();
  }
  ~TelnetLine() override {
    if (telnet_) telnet_free(telnet_);
  }

 protected:
  void Decode(const char* data, size_t n) override {
    if (!telnet_) {
      DescriptorLine::Decode(data, n);
      return;
    }
    telnet_recv(telnet_, data, n);
    Flush();  // answers to the caller's option requests leave at once
  }

  void Encode(std::string_view bytes) override {
    if (telnet_)
      telnet_send(telnet_, bytes.data(), bytes.size());
    else
      AppendWire(bytes);
  }

 private:
  static void OnEvent(telnet_t*, telnet_event_t* ev, void* self) {
    static_cast<TelnetLine*>(self)->Event(*ev);
  }

  void Event(const telnet_event_t& ev) {
    switch (ev.type) {
      case TELNET_EV_DATA:
        for (size_t i = 0; i < ev.data.size; ++i) Key(static_cast<uint8_t>(ev.data.buffer[i]));
        break;
      case TELNET_EV_SEND:
        AppendWire(std::string_view(ev.data.buffer, ev.data.size));
        break;
      default:
        break;  // commands, subnegotiations, warnings: consumed
    }
  }

  // The end of line of a telnet client is CR LF or CR NUL: one CR for the game.
  void Key(uint8_t b) {
    if (afterCr_ && (b == '\n' || b == 0)) {
      afterCr_ = false;
      return;
    }
    afterCr_ = b == '\r';
    PushKey(b);
  }

  telnet_t* telnet_ = nullptr;
  bool afterCr_ = false;
};

}  // namespace

std::unique_ptr<RemoteLine> OpenTelnetSocket(int fd, bool closeAtExit, const LineOptions& options) {
  return std::make_unique<TelnetLine>(fd, closeAtExit, options);
}

}  // namespace platform
