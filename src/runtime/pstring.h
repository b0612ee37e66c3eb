// A length-prefixed string of fixed capacity, as stored in the data files:
// one length byte followed by N bytes. Assignment cuts to the capacity; a
// length byte above the capacity, read from a damaged file, is cut too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <size_t N>
class PString {
  static_assert(N >= 1 && N <= 255, "a PString holds 1 to 255 bytes");

 public:
  static constexpr size_t kCapacity = N;
  static constexpr size_t kEncodedSize = N + 1;

  PString() = default;
  PString(std::string_view s) { assign(s); }  // NOLINT: cutting assignment is the point
  PString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }

  void assign(std::string_view s) {
    len_ = static_cast<uint8_t>(std::min(s.size(), N));
    std::memcpy(buf_, s.data(), len_);
    std::memset(buf_ + len_, 0, N - len_);
  }

  size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  std::string_view view() const { return std::string_view(buf_, len_); }
  std::string str() const { return std::string(buf_, len_); }
  operator std::string_view() const { return view(); }  // NOLINT

  // Writes the N + 1 bytes of the stored form; bytes past the length are zero.
  void Encode(uint8_t* out) const {
    out[0] = len_;
    std::memcpy(out + 1, buf_, N);
  }
  // Reads the stored form; a length above the capacity is cut to it. The
  // bytes past the length are kept, so that a record read and written back
  // unchanged keeps every byte.
  void Decode(const uint8_t* in) {
    len_ = static_cast<uint8_t>(std::min<size_t>(in[0], N));
    std::memcpy(buf_, in + 1, N);
  }

  friend bool operator==(const PString& a, const PString& b) { return a.view() == b.view(); }
  friend bool operator==(const PString& a, std::string_view b) { return a.view() == b; }

 private:
  uint8_t len_ = 0;
  char buf_[N] = {};
};
