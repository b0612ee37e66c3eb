// Times full game screens drawn through the door's output operations on the
// sysop's terminal (standard output, normally /dev/null here), in both local
// emulations and with and without the UTF-8 translation, and counts the
// write system calls each needs (from /proc/self/io).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "door/session.h"
#include "platform/terminal.h"
#include "runtime/output.h"

namespace {

long WriteCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "syscw:") return value;
  return -1;
}

// One screen as the game draws it: a double-line frame, 22 rows of coloured
// text placed with cursor moves.
void DrawScreen() {
  DoorWindow(1, 1, 80, 24);
  DoorClearScreen();
  DoorSetColor(0x0B0B);
  DoorWriteAt(1, 1, "\xC9" + std::string(78, '\xCD') + "\xBB");
  for (uint8_t row = 2; row <= 23; ++row) {
    DoorSetColor(row % 2 ? 0x0E0E : 0x0F0F);
    DoorWriteAt(1, row, "\xBA Planet " + std::to_string(row) + std::string(60, '.') + " 12345 \xBA");
  }
  DoorWriteAt(1, 24, "\xC8" + std::string(78, '\xCD') + "\xBC");
  DoorFlushOutput();
}

}  // namespace

int main(int argc, char** argv) {
  const int screens = argc > 1 ? std::atoi(argv[1]) : 2000;
  std::fprintf(stderr, "%-28s %10s %12s %14s\n", "local side", "us/screen", "bytes/screen", "writes/screen");
  for (uint8_t emulation : {kEmulationDirectConsole, kEmulationAnsi}) {
    for (bool utf8 : {false, true}) {
      platform::LocalTerminal().SetUtf8(utf8);
      SetLocalDisplay(emulation);
      std::string sample;
      platform::LocalTerminal().CaptureTo(&sample);
      DrawScreen();
      platform::LocalTerminal().CaptureTo(nullptr);
      const long before = WriteCalls();
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < screens; ++i) DrawScreen();
      const double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / screens;
      const double writes = static_cast<double>(WriteCalls() - before) / screens;
      std::fprintf(stderr, "%-28s %10.1f %12zu %14.2f\n",
                   (std::string(emulation == kEmulationAnsi ? "ANSI" : "direct console") +
                    (utf8 ? ", UTF-8" : ", code page 437"))
                       .c_str(),
                   us, sample.size(), writes);
    }
  }
  return 0;
}
