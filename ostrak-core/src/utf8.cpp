#include "ostrak/utf8.hpp"

#include <array>
#include <cstring>

namespace ostrak::utf8 {
namespace {

// The lead byte of a multi-byte sequence: how many continuation bytes follow, and the range
// the first of them must lie in (which rules out overlong forms, surrogates and code points
// above U+10FFFF).
struct LeadRule {
  std::uint8_t continuation_count = 0;  // 0: not a valid lead byte
  std::uint8_t second_min = 0x80;
  std::uint8_t second_max = 0xBF;
};

constexpr std::array<LeadRule, 256> make_lead_rules() {
  std::array<LeadRule, 256> rules{};
  for (unsigned lead = 0xC2; lead <= 0xDF; ++lead) rules[lead] = {1, 0x80, 0xBF};
  for (unsigned lead = 0xE0; lead <= 0xEF; ++lead) rules[lead] = {2, 0x80, 0xBF};
  rules[0xE0].second_min = 0xA0;
  rules[0xED].second_max = 0x9F;
  for (unsigned lead = 0xF0; lead <= 0xF4; ++lead) rules[lead] = {3, 0x80, 0xBF};
  rules[0xF0].second_min = 0x90;
  rules[0xF4].second_max = 0x8F;
  return rules;
}

constexpr auto kLeadRules = make_lead_rules();

bool is_continuation(std::uint8_t byte) noexcept {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

bool is_valid(ByteView bytes) noexcept {
  const std::uint8_t* at = bytes.data();
  const std::uint8_t* const end = at + bytes.size();
  while (at != end) {
    // Most text is ASCII: pass over it eight bytes at a time.
    while (end - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      if ((word & 0x8080808080808080ULL) != 0) break;
      at += 8;
    }
    if (at == end) break;
    if (*at < 0x80) {
      ++at;
      continue;
    }
    const LeadRule rule = kLeadRules[*at];
    if (rule.continuation_count == 0 || end - at <= rule.continuation_count) return false;
    if (at[1] < rule.second_min || at[1] > rule.second_max) return false;
    for (std::uint8_t i = 2; i <= rule.continuation_count; ++i) {
      if (!is_continuation(at[i])) return false;
    }
    at += rule.continuation_count + 1;
  }
  return true;
}

}  // namespace ostrak::utf8
