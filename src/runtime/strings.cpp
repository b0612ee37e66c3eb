/*
 * Formats numbers and pads, trims or cuts text; both number formatters build their digits first
 * and pass them to PadLeft, so a width is only a minimum.
 */
#include "runtime/strings.h"

#include <cmath>
#include <cstdio>

std::string IntToStr(int32_t value, uint8_t width) {
  return PadLeft(std::to_string(value), width);
}

std::string RealToStr(double value, uint8_t width, uint8_t decimals) {
  // A double can have 309 digits before the point; snprintf stops at 399 characters.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(decimals), value);
  return PadLeft(buf, width);
}

std::string PadLeft(std::string_view text, uint8_t width) {
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string PadRight(std::string_view text, size_t width) {
  std::string s(text);
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

void TrimSpaces(std::string& text) {
  size_t b = text.find_first_not_of(' ');
  // Empty or all blanks: without this exit substr would get npos as its start and throw.
  if (b == std::string::npos) {
    text.clear();
    return;
  }
  size_t e = text.find_last_not_of(' ');
  text = text.substr(b, e - b + 1);
}

uint16_t MinWord(uint16_t a, uint16_t b) { return a < b ? a : b; }

uint8_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  // 'A' (41h) and 'a' (61h) both give 1 + 9 = 10, so case needs no folding.
  return static_cast<uint8_t>((static_cast<uint8_t>(c) & 0x0F) + 9);
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

std::string CutTo(std::string_view text, size_t n) {
  return std::string(text.substr(0, std::min(text.size(), n)));
}
