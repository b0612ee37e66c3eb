// Code page 437, the character set of the game's texts and frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character that code page 437 shows for byte b (80h-FFh; below
// 80h the byte is ASCII and returned unchanged).
char32_t Cp437ToUnicode(uint8_t b);
// The code page 437 byte for a Unicode character, or 0 when it has none.
uint8_t UnicodeToCp437(char32_t c);
// Translates bytes 80h-FFh to UTF-8 and leaves the rest unchanged (the tests,
// the tools and the benchmarks show stored text with it).
std::string Cp437ToUtf8(std::string_view bytes);
// Appends the UTF-8 form of one Unicode character.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform
