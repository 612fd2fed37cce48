// Hex digits as the format units and the conversion pass read them: tables
// without a branch per character. Internal to the conversion library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quarnel::hex {

constexpr std::array<std::uint8_t, 256> MakeDigitTable() {
  std::array<std::uint8_t, 256> table{};
  for (int c = '0'; c <= '9'; ++c)
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c)
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c)
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
  return table;
}

constexpr std::array<std::uint8_t, 256> kDigitValue = MakeDigitTable();

// A digit's value; every other character counts 0.
inline unsigned Digit(char c) { return kDigitValue[static_cast<unsigned char>(c)]; }

// Reads the byte whose two digits begin at p; both characters must exist.
inline unsigned ByteAt(const char* p) { return (Digit(p[0]) << 4) | Digit(p[1]); }

constexpr std::array<bool, 256> MakeHexTable() {
  std::array<bool, 256> table{};
  for (const char c : std::string_view("0123456789ABCDEFabcdef"))
    table[static_cast<unsigned char>(c)] = true;
  return table;
}

constexpr std::array<bool, 256> kIsHex = MakeHexTable();

inline bool IsHex(char c) { return kIsHex[static_cast<unsigned char>(c)]; }

// Adds the bytes whose digits fill [d, d + 2 * pairs) to `sum`; false when a
// character there is not a hex digit.
bool AddCheckedBytes(const char* d, std::size_t pairs, unsigned& sum);

}  // namespace quarnel::hex
