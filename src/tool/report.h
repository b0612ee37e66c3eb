// What vantool writes: results on standard output, messages on standard
// error, names shown safely (code page 437 as UTF-8, control bytes escaped)
// and JSON strings.
#pragma once

#include <string>
#include <string_view>

namespace tool {

void Out(std::string_view text);  // a line of the result on standard output
void Err(std::string_view text);  // "vantool: " + text, on standard error

// A stored name or text for a terminal: bytes 80h-FFh as their code page 437
// characters in UTF-8, control bytes and backslashes as \xNN, so that no byte
// of a data file can act on the sysop's terminal.
std::string Shown(std::string_view bytes);
// A JSON string literal of stored bytes (code page 437 read as UTF-8).
std::string JsonString(std::string_view bytes);
// A yyyymmdd date as yyyy-mm-dd; "unknown" for 0.
std::string DateText(int32_t yyyymmdd);

}  // namespace tool
