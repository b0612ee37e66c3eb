/*
 * Turns text into a form fit for showing by decoding it to characters, replacing control
 * characters with '?' and encoding the rest again. The two UTF-8 readers share EachShownCharacter,
 * which walks the text with DecodeUtf8. ShownCp437 and HideC1Bytes work byte by byte instead, so
 * the length stays the same.
 */
#include "platform/shown_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace platform {

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

// `at` must lie inside the text. On a 0 return `c` may already hold a partial value, so use it
// only when the length is not 0.
size_t DecodeUtf8(std::string_view text, size_t at, char32_t& c) {
  const auto lead = static_cast<uint8_t>(text[at]);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  size_t len = 0;
  char32_t least = 0;  // the smallest value of a sequence this long (no overlong forms)
  if ((lead & 0xE0) == 0xC0) len = 2, least = 0x80, c = lead & 0x1Fu;
  else if ((lead & 0xF0) == 0xE0) len = 3, least = 0x800, c = lead & 0x0Fu;
  else if ((lead & 0xF8) == 0xF0) len = 4, least = 0x10000, c = lead & 0x07u;
  else return 0;
  if (at + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto cont = static_cast<uint8_t>(text[at + k]);
    if ((cont & 0xC0) != 0x80) return 0;
    c = (c << 6) | (cont & 0x3Fu);
  }
  // C3h BCh gives 3 << 6 | 3Ch = FCh and passes; C0h AFh gives 2Fh, below the two-byte least of
  // 80h, and is refused.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

std::string ShownFromCp437(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    const auto b = static_cast<uint8_t>(ch);
    const char32_t c = b < 0x80 ? b : Cp437ToUnicode(b);
    if (IsControlCharacter(c)) out += '?';
    else AppendUtf8(out, c);
  }
  return out;
}

namespace {

// Calls `put` with each character of the UTF-8 text, '?' for each control
// character and each byte that starts no valid one.
template <class Put>
void EachShownCharacter(std::string_view utf8, Put put) {
  for (size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    const size_t len = DecodeUtf8(utf8, at, c);
    if (len == 0) {
      put(U'?');
      // Only one byte is skipped, so a valid character right after a broken one is still found.
      ++at;
      continue;
    }
    put(IsControlCharacter(c) ? U'?' : c);
    at += len;
  }
}

}  // namespace

std::string ShownFromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  EachShownCharacter(utf8, [&out](char32_t c) { AppendUtf8(out, c); });
  return out;
}

std::string ShownCp437FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  EachShownCharacter(utf8, [&out](char32_t c) {
    const uint8_t b = c < 0x80 ? static_cast<uint8_t>(c) : UnicodeToCp437(c);
    // Zero can only mean that the code page lacks the character, as NUL has already become '?'.
    out += b != 0 ? static_cast<char>(b) : '?';
  });
  return out;
}

std::string ShownCp437(std::string_view cp437) {
  std::string out(cp437);
  for (char& ch : out) {
    const auto b = static_cast<uint8_t>(ch);
    if (b < 0x20 || b == 0x7F) ch = '?';
  }
  return out;
}

void HideC1Bytes(std::string& bytes) {
  for (char& ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    if (b >= 0x80 && b <= 0x9F) ch = '?';
  }
}

}  // namespace platform
