// The key decoder, for the bytes of the caller and of the sysop's terminal.
// The first input byte picks the side (bit 0); the rest are pairs of a delay
// in milliseconds before the byte and the byte itself, so that sequences also
// arrive split and late. An odd delay lets a wait time out before the byte.
//
// Checked: no key is ever LF; the caller's side yields no scan codes and the
// sysop's side only those of its function keys; no more keys than bytes; the
// deadline of an unfinished sequence lies within the side's wait limit; all is
// settled once the last wait is over; and bytes without ESC come out as typed,
// with CR LF, CR NUL and a lone LF read as one CR.
#include <vector>

#include "fuzz/harness.h"
#include "fuzz/targets.h"
#include "platform/line/key_decoder.h"

using platform::DecodedKey;
using platform::KeyDecoder;
using platform::KeySource;

namespace {

bool IsFunctionKeyScan(uint8_t code) {
  switch (code) {
    case platform::kScanF2:
    case platform::kScanF7:
    case platform::kScanF8:
    case platform::kScanF9:
    case platform::kScanF10:
      return true;
    default:
      return false;
  }
}

// Plain bytes as the keys they are.
std::vector<DecodedKey> PlainKeys(const std::vector<uint8_t>& bytes) {
  std::vector<DecodedKey> keys;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (b == '\r') {
      keys.push_back({false, '\r'});
      if (i + 1 < bytes.size() && (bytes[i + 1] == '\n' || bytes[i + 1] == 0)) ++i;
    } else if (b == '\n') {
      keys.push_back({false, '\r'});
    } else {
      keys.push_back({false, b});
    }
  }
  return keys;
}

}  // namespace

int FuzzKeyDecoder(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const KeySource source = (data[0] & 1) ? KeySource::kCaller : KeySource::kConsole;
  const int64_t limit = KeyDecoder::WaitLimitMs(source);
  KeyDecoder decoder(source);
  std::vector<DecodedKey> keys;
  std::vector<uint8_t> bytes;
  bool sawEscape = false;
  int64_t now = 0;
  for (size_t i = 1; i + 1 < size; i += 2) {
    const uint8_t delay = data[i], byte = data[i + 1];
    now += delay;
    if (delay & 1) decoder.Expire(now, keys);
    decoder.Feed(byte, now, keys);
    bytes.push_back(byte);
    sawEscape = sawEscape || byte == 0x1B;
    const int64_t deadline = decoder.DeadlineMs();
    FUZZ_CHECK(deadline == -1 || (deadline > now && deadline <= now + limit));
  }
  decoder.Expire(now + limit, keys);
  FUZZ_CHECK(decoder.DeadlineMs() == -1);

  FUZZ_CHECK(keys.size() <= bytes.size());
  for (const DecodedKey& k : keys) {
    if (k.scan) {
      FUZZ_CHECK(source == KeySource::kConsole);
      FUZZ_CHECK(IsFunctionKeyScan(k.code));
    } else {
      FUZZ_CHECK(k.code != '\n');
    }
  }
  if (!sawEscape) FUZZ_CHECK(keys == PlainKeys(bytes));
  return 0;
}
