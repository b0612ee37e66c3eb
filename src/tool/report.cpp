#include "tool/report.h"

#include <cstdint>
#include <cstdio>

#include "platform/cp437.h"

namespace tool {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void WriteLine(std::FILE* to, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), to);
  std::fputc('\n', to);
  // Flushed after each line, so results and messages keep their order when both streams end in one
  // file.
  std::fflush(to);
}

std::string Hex(uint8_t b) { return {kHex[b >> 4], kHex[b & 15]}; }

// Stored bytes as UTF-8: 80h-FFh as their code page 437 characters, every
// other byte as itself unless `escape` gives a text for it.
template <class Escape>
std::string Utf8Escaped(std::string_view bytes, Escape escape) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x80) {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(b));
    } else if (const std::string e = escape(b); !e.empty()) {
      out += e;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void Out(std::string_view text) { WriteLine(stdout, text); }

void Err(std::string_view text) { WriteLine(stderr, "vantool: " + std::string(text)); }

std::string Shown(std::string_view bytes) {
  return Utf8Escaped(bytes, [](uint8_t b) -> std::string {
    if (b < 0x20 || b == 0x7f || b == '\\') return "\\x" + Hex(b);
    return "";
  });
}

std::string JsonString(std::string_view bytes) {
  // (appended: GCC 12 reports a false -Wrestrict for a literal + a temporary)
  return std::string("\"").append(Utf8Escaped(bytes, [](uint8_t b) -> std::string {
           if (b == '"' || b == '\\') return std::string("\\") + static_cast<char>(b);
           if (b < 0x20 || b == 0x7f) return "\\u00" + Hex(b);
           return "";
         })) + "\"";
}

std::string DateText(int32_t d) {
  if (d <= 0) return "unknown";
  char buf[16];
  // Even 2147483647 gives 214748-36-47, 12 characters, so the buffer holds any positive value.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100);
  return buf;
}

}  // namespace tool
