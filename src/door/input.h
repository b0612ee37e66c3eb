// Terminal input: keys from the caller and the sysop's keyboard as one stream,
// the inactivity time-out, carrier loss and the sysop's function keys.
#pragma once

#include <cstdint>
#include <string>

// The back token returned by DoorReadWrappedLine.
inline constexpr const char* kBackToken = "`!@Back";

char DoorReadKey();
bool DoorKeyAvailable();
void DoorFlushInput();
void DoorReadLine(std::string& text, int16_t maxLength, char fill);
void DoorReadWrappedLine(std::string& text, int16_t maxLength, char fill, std::string& carry,
                         bool wrap, bool allowBack);
bool LocalKeyPressed();
void SysopKey(uint8_t scan);
[[noreturn]] void TimeoutExit(bool bell);
