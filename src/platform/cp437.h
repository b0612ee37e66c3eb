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
// The caller's form of the game's bytes on a UTF-8 terminal: 7Fh-FFh as their
// Unicode characters, control bytes (BEL, BS, CR, LF, ESC) and ASCII as they are.
std::string Cp437ToUtf8Terminal(std::string_view bytes);

// Reads UTF-8 a byte at a time (what a terminal sends arrives in pieces).
class Utf8Reader {
 public:
  static constexpr char32_t kInvalid = 0xFFFFFFFF;  // stands for a malformed sequence
  // Appends to `out` what the byte completes: a character, kInvalid for a
  // malformed sequence (a byte that cannot continue one is read afresh), or
  // nothing while a sequence is unfinished.
  void Feed(uint8_t byte, std::u32string& out);
  void Reset() { need_ = 0; }
  bool Pending() const { return need_ != 0; }

 private:
  void Start(uint8_t byte, std::u32string& out);
  char32_t value_ = 0;
  char32_t min_ = 0;  // the least value of the sequence's length (overlong forms are invalid)
  int need_ = 0;      // continuation bytes still to come
};

// Whether line input takes the code page 437 byte: blank to tilde, the
// letters and currency signs 80h-AFh and the Greek letters and signs
// E0h-FEh; box and block characters (B0h-DFh, FFh) and control bytes not.
bool LineInputCharacter(uint8_t b);

// UTF-8 text as code page 437 for a name: each character that has no code page
// 437 byte in the line-input set (or a malformed sequence) becomes '?'.
std::string Utf8ToCp437Name(std::string_view utf8);

}  // namespace platform
