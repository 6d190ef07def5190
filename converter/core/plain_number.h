// Plain numbers of a plot file: a run of one to seven digits with an optional "-" before it, read
// eight bytes at a time. The caller makes sure the buffer holds the bytes looked at (plainNumbersRoom).
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace converter {

// The run of digits that begins a word of eight bytes: how many (all eight when `count` is 8) and,
// for fewer than eight, their value.
struct LeadingDigits {
  int count;
  std::uint32_t value;
};

// The value of the `count` digits (1 to 7) at `at`, which may be followed by anything.
inline std::uint32_t digitsValue(const unsigned char* at, int count) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  // The digits' values moved to the top, zeros before them, then combined pairwise: 2, 4, 8 digits.
  std::uint64_t digits = (word - 0x30 * ones) << (64 - 8 * count);
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t pairs = 0x000000FF000000FF;
  digits = ((digits & pairs) * (100 + (1000000ull << 32)) + ((digits >> 16) & pairs) * (1 + (10000ull << 32))) >> 32;
  return static_cast<std::uint32_t>(digits);
}

inline LeadingDigits leadingDigits(const unsigned char* at) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  // The first byte in the lowest eight bits, whatever the machine's byte order.
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  // A byte is a digit when its upper half is 3 as it stands and after adding 6; a carry out of a
  // byte at or above FAh spoils only the bytes after it, and those follow a non-digit.
  std::uint64_t nonDigits = ((word & 0xF0 * ones) ^ 0x30 * ones) | (((word + 0x06 * ones) & 0xF0 * ones) ^ 0x30 * ones);
  if (nonDigits == 0) return {8, 0};
  int count = std::countr_zero(nonDigits) / 8;
  if (count == 0) return {0, 0};
  // The digits' values moved to the top, zeros before them, then combined pairwise: 2, 4, 8 digits.
  std::uint64_t digits = (word - 0x30 * ones) << (64 - 8 * count);
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t pairs = 0x000000FF000000FF;
  digits = ((digits & pairs) * (100 + (1000000ull << 32)) + ((digits >> 16) & pairs) * (1 + (10000ull << 32))) >> 32;
  return {count, static_cast<std::uint32_t>(digits)};
}

// Room the longest text readPlainNumbers looks at needs behind the lookahead: two signs, two words
// of eight digits, and the comma.
inline constexpr std::ptrdiff_t plainNumbersRoom = 24;

// A run of one to seven digits with an optional "-" before it, at `at`; null for anything else.
inline const unsigned char* plainNumber(const unsigned char* at, std::int32_t& value) {
  bool negative = *at == '-';
  LeadingDigits digits = leadingDigits(at + (negative ? 1 : 0));
  if (digits.count == 0 || digits.count == 8) return nullptr;
  auto magnitude = static_cast<std::int32_t>(digits.value);
  value = negative ? -magnitude : magnitude;
  return at + (negative ? 1 : 0) + digits.count;
}

// The byte after a plain number ends it as the careful way would: above 20h, so no blank or
// control byte could join the next digits to it, and not a "-" that would spoil it.
inline bool endsPlainNumber(unsigned char c) { return c > 0x20 && c != '-'; }

// A pair of plain numbers joined by ",", at `at`: gives where the byte that ends it stands, or null
// for any other text.
inline const unsigned char* plainPairOneByOne(const unsigned char* at, std::int32_t& first, std::int32_t& second) {
  at = plainNumber(at, first);
  if (at == nullptr || *at != ',') return nullptr;
  at = plainNumber(at + 1, second);
  if (at == nullptr || !endsPlainNumber(*at)) return nullptr;
  return at;
}

#if defined(__SSE2__)
// The same from one look at sixteen bytes: where the digits end is known for both numbers at once,
// so the two values are worked out side by side rather than one after the other. Always inlined
// where it is asked for by this name: in a loop over pairs a call for each costs a sixth.
[[gnu::always_inline]] inline const unsigned char* plainPairInline(const unsigned char* at, std::int32_t& first,
                                                                   std::int32_t& second) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i offsets = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  __m128i nonDigit = _mm_cmpeq_epi8(_mm_max_epu8(offsets, _mm_set1_epi8(10)), offsets);
  auto nonDigits = static_cast<unsigned>(_mm_movemask_epi8(nonDigit));
  auto minus = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'))));
  auto commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))));
  // Where the numbers end: every byte but a digit, except a "-" that opens a number (first, or
  // right after a comma). Both ends come from this one mask, the second without waiting for the
  // first; a bit past the sixteen bytes stops the count there.
  unsigned ends = (nonDigits & ~(minus & ((commas << 1) | 1u))) | 0x10000u;
  int firstEnd = std::countr_zero(ends);
  int secondEnd = std::countr_zero(ends & (ends - 1));
  unsigned firstNegative = minus & 1u;
  int firstCount = firstEnd - static_cast<int>(firstNegative);
  if (firstCount < 1 || firstCount > 7 || ((commas >> firstEnd) & 1u) == 0) return nullptr;
  int secondStart = firstEnd + 1;
  unsigned secondNegative = (minus >> secondStart) & 1u;
  int secondCount = secondEnd - secondStart - static_cast<int>(secondNegative);
  if (secondEnd >= 16) return plainPairOneByOne(at, first, second);
  if (secondCount < 1 || secondCount > 7 || !endsPlainNumber(at[secondEnd])) return nullptr;
  auto firstValue = static_cast<std::int32_t>(digitsValue(at + firstNegative, firstCount));
  auto secondValue = static_cast<std::int32_t>(digitsValue(at + secondStart + secondNegative, secondCount));
  first = firstNegative ? -firstValue : firstValue;
  second = secondNegative ? -secondValue : secondValue;
  return at + secondEnd;
}
#else
inline const unsigned char* plainPairInline(const unsigned char* at, std::int32_t& first, std::int32_t& second) {
  return plainPairOneByOne(at, first, second);
}
#endif

// The same where the compiler decides whether to inline it.
inline const unsigned char* plainPair(const unsigned char* at, std::int32_t& first, std::int32_t& second) {
  return plainPairInline(at, first, second);
}

// Line ends, then the mnemonic `first` `second` (as the classic instructions stand after a ";"):
// where what follows the mnemonic starts, or null for anything else.
inline const unsigned char* afterLineEndsAnd(const unsigned char* at, const unsigned char* limit, char first,
                                             char second) {
  while (at != limit && (*at == '\n' || *at == '\r')) ++at;
  if (limit - at < 2 || at[0] != first || at[1] != second) return nullptr;
  return at + 2;
}

// A "PU" with a plain pair and its ";" after line ends (as after a ";"): where what follows the
// ";" starts, with the pair; null for anything else.
inline const unsigned char* afterPenUpPair(const unsigned char* at, const unsigned char* limit, std::int32_t& x,
                                           std::int32_t& y) {
  at = afterLineEndsAnd(at, limit, 'P', 'U');
  if (at == nullptr || limit - at < plainNumbersRoom) return nullptr;
  const unsigned char* end = plainPair(at, x, y);
  if (end == nullptr || *end != ';') return nullptr;
  return end + 1;
}

}  // namespace converter
