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
  std::fflush(to);
}

}  // namespace

void Out(std::string_view text) { WriteLine(stdout, text); }

void Err(std::string_view text) { WriteLine(stderr, "vantool: " + std::string(text)); }

std::string Shown(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7f || b == '\\') {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else if (b >= 0x80) {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(b));
    } else {
      out += c;
    }
  }
  return out;
}

std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7f) {
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else if (b >= 0x80) {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(b));
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string DateText(int32_t d) {
  if (d <= 0) return "unknown";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100);
  return buf;
}

}  // namespace tool
