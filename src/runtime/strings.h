// Number formatting and small text helpers used by every screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Decimal text right-aligned in width characters; a wider number is not cut.
std::string IntToStr(int32_t value, uint8_t width);
// Fixed-point text with `decimals` decimals, right-aligned in width characters.
std::string RealToStr(double value, uint8_t width, uint8_t decimals);
// The text right-aligned in width characters; a longer text comes back unchanged.
std::string PadLeft(std::string_view text, uint8_t width);
// The text left-aligned in width characters (blanks after it); a longer text
// comes back unchanged.
std::string PadRight(std::string_view text, size_t width);
// Removes blanks (20h only) at both ends.
void TrimSpaces(std::string& text);
uint16_t MinWord(uint16_t a, uint16_t b);
// 0-9 for '0'-'9'; for any other character its low four bits plus 9
// (10-15 for 'A'-'F' and 'a'-'f').
uint8_t HexDigitValue(char c);
bool IsHexDigit(char c);
// Cuts a text to at most n characters.
std::string CutTo(std::string_view text, size_t n);
