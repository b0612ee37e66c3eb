// Records of the data files built and read byte by byte at their stored
// offsets, independently of the program's own codecs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lobby_e2e {

inline int32_t Int32At(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes.at(offset + i));
  return static_cast<int32_t>(v);
}
inline int16_t Int16At(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes.at(offset)) |
                              (static_cast<uint8_t>(bytes.at(offset + 1)) << 8));
}
inline uint8_t ByteAt(const std::string& bytes, size_t offset) { return static_cast<uint8_t>(bytes.at(offset)); }
inline std::string PStringAt(const std::string& bytes, size_t offset) {
  return bytes.substr(offset + 1, ByteAt(bytes, offset));
}

inline void PutInt32(std::string& bytes, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}
inline void PutInt16(std::string& bytes, size_t offset, int16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}
inline void PutPString(std::string& bytes, size_t offset, std::string_view text) {
  bytes[offset] = static_cast<char>(text.size());
  bytes.replace(offset + 1, text.size(), text);
}

constexpr size_t kGameSize = 1695;
constexpr size_t kPlanetSize = 171;

// A game record as game creation writes it, with `players` listed.
inline std::string GameBytes(std::string_view name, int16_t turn, int16_t players) {
  std::string g(kGameSize, '\0');
  PutPString(g, 0, name);
  PutInt32(g, 21, 10000);
  PutInt16(g, 25, 20);
  PutInt16(g, 27, turn);
  PutInt16(g, 29, 40);
  PutInt16(g, 31, players);
  PutInt16(g, 33, 6);
  for (int i = 0; i < 20; ++i) {
    PutPString(g, 35 + 40 * i, "********************");
    PutPString(g, 835 + 21 * i, "********************");
  }
  return g;
}
inline void ListPlayer(std::string& game, int slot, std::string_view user, std::string_view planet,
                       std::string_view alias) {
  std::string blank40(40, '\0'), blank21(21, '\0');
  game.replace(35 + 40 * slot, 40, blank40);
  game.replace(835 + 21 * slot, 21, blank21);
  PutPString(game, 35 + 40 * slot, user);
  PutPString(game, 835 + 21 * slot, planet);
  PutPString(game, 1255 + 21 * slot, alias);
}

// A planet record with the given names and cash; the rest zero except what a
// score needs to be non-trivial.
inline std::string PlanetBytes(std::string_view user, std::string_view planet, std::string_view alias,
                               int32_t credits) {
  std::string p(kPlanetSize, '\0');
  PutPString(p, 0, alias);
  PutPString(p, 21, user);
  PutPString(p, 61, planet);
  PutInt32(p, 116, credits);
  PutInt32(p, 120, 5000);
  PutInt16(p, 152, 50);
  return p;
}

}  // namespace lobby_e2e
