/*
 * Converts between code page 437 bytes, Unicode characters and UTF-8. One table of the high 128
 * bytes serves both directions: indexed to decode, searched to encode. Utf8Reader carries a partly
 * read sequence from one Feed call to the next, so input may be split at any byte. The name
 * conversion chains these parts: reader, table search, then the line-input filter.
 */
#include "platform/cp437.h"

namespace platform {
namespace {

// Indexed by byte minus 80h, so the order of the entries is the code page itself; moving one
// changes both directions of the conversion.
constexpr char32_t kHighHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

char32_t Cp437ToUnicode(uint8_t b) { return b < 0x80 ? b : kHighHalf[b - 0x80]; }

uint8_t UnicodeToCp437(char32_t c) {
  if (c < 0x80) return static_cast<uint8_t>(c);
  // A linear search of the table; the index found plus 80h is the byte, so 0x20A7 at index 1Eh
  // gives 9Eh.
  for (int i = 0; i < 128; ++i)
    if (kHighHalf[i] == c) return static_cast<uint8_t>(0x80 + i);
  return 0;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Two bytes carry 5 and 6 bits: 0x00E9 becomes C3 A9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // Only a first guess, since a high byte grows to two or three bytes; the string still extends
  // itself when needed.
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char ch : bytes) {
    auto b = static_cast<uint8_t>(ch);
    if (b < 0x80)
      out.push_back(ch);
    else
      AppendUtf8(out, Cp437ToUnicode(b));
  }
  return out;
}

std::string Cp437ToUtf8Terminal(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    // Unlike Cp437ToUtf8, 7Fh is translated too, to the house glyph.
    if (b < 0x7F)
      out.push_back(ch);
    else
      AppendUtf8(out, b == 0x7F ? char32_t{0x2302} : Cp437ToUnicode(b));
  }
  return out;
}

void Utf8Reader::Start(uint8_t byte, std::u32string& out) {
  need_ = 0;
  if (byte < 0x80) {
    out.push_back(byte);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    // C0 and C1 could only begin overlong forms, so they fall through to the invalid case, as do
    // F5 to FF, which lie beyond 0x10FFFF.
    need_ = 1, value_ = byte & 0x1Fu, min_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    need_ = 2, value_ = byte & 0x0Fu, min_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    need_ = 3, value_ = byte & 0x07u, min_ = 0x10000;
  } else {
    out.push_back(kInvalid);  // a continuation byte without a start, or no UTF-8 at all
  }
}

void Utf8Reader::Feed(uint8_t byte, std::u32string& out) {
  if (need_ == 0) return Start(byte, out);
  // C3 followed by 41 yields kInvalid and then the letter A, so a broken sequence does not swallow
  // the next character.
  if ((byte & 0xC0) != 0x80) {
    out.push_back(kInvalid);  // the sequence broke off; this byte begins anew
    return Start(byte, out);
  }
  value_ = (value_ << 6) | (byte & 0x3Fu);
  if (--need_ > 0) return;
  // The range is judged only when the sequence is complete: E0 80 80 gives 0, below the minimum
  // 0x800, and ED A0 80 gives the surrogate 0xD800; both are invalid.
  const bool valid = value_ >= min_ && value_ <= 0x10FFFF && !(value_ >= 0xD800 && value_ <= 0xDFFF);
  out.push_back(valid ? value_ : kInvalid);
}

bool LineInputCharacter(uint8_t b) {
  return (b >= 0x20 && b <= 0x7E) || (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xFE);
}

std::string Utf8ToCp437Name(std::string_view utf8) {
  Utf8Reader reader;
  std::u32string chars;
  for (char ch : utf8) reader.Feed(static_cast<uint8_t>(ch), chars);
  // Text that ends inside a sequence still yields one question mark for it.
  if (reader.Pending()) chars.push_back(Utf8Reader::kInvalid);
  std::string out;
  for (char32_t c : chars) {
    // Zero means no match here, so a NUL character in the text also becomes a question mark.
    const uint8_t b = c == Utf8Reader::kInvalid ? 0 : UnicodeToCp437(c);
    out.push_back(b != 0 && LineInputCharacter(b) ? static_cast<char>(b) : '?');
  }
  return out;
}

}  // namespace platform
