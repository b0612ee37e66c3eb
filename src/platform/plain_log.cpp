#include "platform/plain_log.h"

#include <algorithm>

#include "platform/shown_text.h"

namespace platform {
namespace {

// A line longer than any console line, cut there: bounded whatever comes.
constexpr size_t kMaxLine = 1024;
constexpr size_t kMaxParams = 32;
constexpr int kConsoleRows = 25;  // a line feed on the last row scrolls

// The first number of an ANSI sequence's parameters (`fallback` when empty).
int FirstParam(std::string_view params, int fallback) {
  int value = 0;
  bool any = false;
  for (char c : params) {
    if (c == ';') break;
    if (c < '0' || c > '9') continue;
    value = std::min(value * 10 + (c - '0'), 9999);
    any = true;
  }
  return any ? value : fallback;
}

// The second number (the column of a cursor position), `fallback` when absent.
int SecondParam(std::string_view params, int fallback) {
  const size_t semicolon = params.find(';');
  if (semicolon == std::string_view::npos) return fallback;
  return FirstParam(params.substr(semicolon + 1), fallback);
}

bool HoldsText(std::string_view cells) {
  return std::any_of(cells.begin(), cells.end(), [](char c) { return c != ' '; });
}

}  // namespace

void AppendLogLine(std::string& out, std::string_view cp437) {
  size_t end = cp437.size();
  while (end > 0 && cp437[end - 1] == ' ') --end;
  out += ShownFromCp437(cp437.substr(0, end));
  out += '\n';
}

void PlainLog::Feed(std::string_view bytes, std::string& out) {
  for (char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    switch (state_) {
      case State::Escape:
        if (b == '[') {
          params_.clear();
          state_ = State::Sequence;
        } else {
          state_ = State::Text;  // a two-byte sequence: dropped
        }
        continue;
      case State::Sequence:
        if (b >= 0x40 && b <= 0x7E) {
          EndSequence(static_cast<char>(b), out);
          state_ = State::Text;
        } else if (params_.size() < kMaxParams) {
          params_.push_back(static_cast<char>(b));
        }
        continue;
      case State::Text:
        break;
    }
    switch (b) {
      case 0x1B:
        state_ = State::Escape;
        break;
      case '\r':
        col_ = 0;
        break;
      case '\n':
        // An empty line, or one logged already when it was cleared or left.
        if (written_ || !emitted_) EmitLine(out);
        emitted_ = false;
        line_.clear();
        col_ = 0;
        if (row_ > 0) row_ = std::min(row_ + 1, kConsoleRows);
        break;
      case '\b':
        if (col_ > 0) --col_;
        break;
      case '\a':
        break;
      default:
        Put(b);
    }
  }
}

void PlainLog::Put(uint8_t byte) {
  if (col_ >= kMaxLine) return;
  if (line_.size() <= col_) line_.resize(col_ + 1, ' ');
  line_[col_++] = static_cast<char>(byte);
  written_ = true;
}

void PlainLog::EndSequence(char final, std::string& out) {
  switch (final) {
    case 'H':
    case 'f': {
      MoveToRow(FirstParam(params_, 1), out);
      col_ = static_cast<size_t>(std::max(SecondParam(params_, 1), 1) - 1);
      break;
    }
    case 'K':
      // The text about to go was a line of the console: it is logged first.
      if (FirstParam(params_, 0) == 0 && col_ < line_.size()) {
        if (written_ && HoldsText(std::string_view(line_).substr(col_))) EmitLine(out);
        line_.resize(col_);
      }
      break;
    case 'J':
      if (written_) EmitLine(out);
      line_.clear();
      break;
    default:
      break;  // colours, scroll regions and the rest show nothing
  }
}

void PlainLog::MoveToRow(int row, std::string& out) {
  if (row == row_) return;
  if (written_) EmitLine(out);
  line_.clear();
  row_ = row;
}

void PlainLog::EmitLine(std::string& out) {
  AppendLogLine(out, line_);
  written_ = false;
  emitted_ = true;
}

}  // namespace platform
