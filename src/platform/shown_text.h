// Texts shown to the sysop (the logs, standard error, the console, the status
// line) and start-up errors shown to the caller: translated from the encoding
// they came in, then every control character shown as '?', so that no name a
// caller chose, no drop file and no path can act on a terminal or split a
// log's line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// C0 (U+0000-U+001F), DEL, C1 (U+0080-U+009F) and the Unicode line and
// paragraph separators (U+2028, U+2029), which a line reader takes as a line end.
bool IsControlCharacter(char32_t c);

// The UTF-8 character at `at`: its length, or 0 for a byte that starts no
// valid character (a stray continuation, a cut, overlong or surrogate form,
// a value past U+10FFFF).
size_t DecodeUtf8(std::string_view text, size_t at, char32_t& c);

// Code page 437 (names and texts of the records, the classic drop files, /N)
// to UTF-8: 80h-FFh are the letters and signs of the code page (81h is ü).
std::string ShownFromCp437(std::string_view cp437);
// UTF-8 (BBSDEV.DRP's texts, file paths, environment values) to UTF-8: a
// byte that is no valid UTF-8 becomes '?'.
std::string ShownFromUtf8(std::string_view utf8);
// UTF-8 to code page 437 for the caller's screen: a character the code page
// does not have, or a byte that is no valid UTF-8, becomes '?'.
std::string ShownCp437FromUtf8(std::string_view utf8);
// Code page 437 kept for a terminal that translates it itself: control bytes
// (00h-1Fh, 7Fh) become '?'.
std::string ShownCp437(std::string_view cp437);

// For a terminal whose locale is not UTF-8, which may take bytes 80h-9Fh for
// C1 controls: those bytes become '?' (the frame's box characters, B0h-DFh,
// stay).
void HideC1Bytes(std::string& bytes);

}  // namespace platform
