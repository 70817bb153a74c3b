// A model of the 48K ROM's decimal reader and of the three calculator
// operations it uses, for non-negative values only (the reader never makes
// a negative one: a literal's sign is an operator to the ROM).
//
// What the ROM does, and this model with it:
//
// - A value is a short integer (0 to 65535) or a floating number with an
//   exponent byte e (1 to 255, value m * 2^(e-128)) and a 32-bit mantissa m
//   whose top bit is set; the floating zero has e = 0 and the same five
//   bytes as the short 0. Operands of a floating operation are made floating
//   first, exactly.
// - Addition and multiplication of two short integers give a short integer
//   when the result fits in 16 bits, else they are done in floating form.
//   Division is always floating.
// - Addition lines up the smaller operand by shifting it right, and adds 1
//   back when the last bit shifted out was 1 (the bits before it do not
//   count); an operand 33 or more places smaller is dropped, one exactly 32
//   places smaller counts as one unit of the last place. A carry out of the
//   sum shifts it right once, rounding the same way.
// - Multiplication forms the whole 64-bit product; the result is its top 32
//   bits, shifted left once if the top bit is clear, and rounded up when the
//   next bit is 1. The byte below the result is rotated, not shifted, while
//   normalising, so a second shift would bring its own top bit back in.
// - Division is a restoring division giving 33 quotient bits; the 34th it
//   means to give is always 0, since the ROM tries it without shifting the
//   remainder first. When the quotient is below 1 it is shifted left once and
//   the 34th bit then decides the rounding, so it never rounds up: 1/10 is
//   7D 4C CC CC CC, below the exact 1/10.
// - A result of 2^127 or more is "Number too big". Below 2^-128 a result is
//   0, except that one which comes out normal with exponent exactly at the
//   bottom is 2^-128 (01 00 00 00 00).

#include "translate/rom_number.h"

#include "tapeloom.h"

namespace tapeloom {
namespace {

/// One value of the ROM's calculator: a short integer or a floating number.
struct Value {
  bool is_short = true;
  uint16_t integer = 0;  ///< the short integer
  int exponent = 0;      ///< the floating exponent byte, 0 for zero
  uint32_t mantissa = 0; ///< top bit set unless zero
};

constexpr Value kTen{true, 10, 0, 0};
/// Zero: the ROM takes any value whose first byte is 0 for a short integer,
/// and a floating zero is all zeros, so every zero is the short 0.
constexpr Value kZero{true, 0, 0, 0};
/// 2^-128, the smallest floating number the ROM makes.
constexpr Value kSmallest{false, 0, 1, 0x80000000u};

/// The five bytes of a non-negative value.
NumberForm bytes_of(const Value& v) {
  if (v.is_short) return {0, 0, static_cast<uint8_t>(v.integer), static_cast<uint8_t>(v.integer >> 8), 0};
  if (v.exponent == 0) return {0, 0, 0, 0, 0};
  return {static_cast<uint8_t>(v.exponent), static_cast<uint8_t>((v.mantissa >> 24) & 0x7F),
          static_cast<uint8_t>(v.mantissa >> 16), static_cast<uint8_t>(v.mantissa >> 8),
          static_cast<uint8_t>(v.mantissa)};
}

/// The calculator's three operations; `overflow` is set once any of them
/// reaches 2^127, and the values computed after that do not matter.
class Calculator {
 public:
  bool overflow = false;

  Value add(const Value& a, const Value& b) {
    if (a.is_short && b.is_short) {
      const uint32_t sum = uint32_t{a.integer} + b.integer;
      if (sum <= 0xFFFF) return short_value(sum);
    }
    const Value x = floating(a);
    const Value y = floating(b);
    const bool x_larger = x.exponent >= y.exponent;
    const Value& larger = x_larger ? x : y;
    const Value& smaller = x_larger ? y : x;
    const uint32_t addend = shift_right(smaller.mantissa, larger.exponent - smaller.exponent);
    uint64_t sum = uint64_t{larger.mantissa} + addend;
    int exponent = larger.exponent;
    if (sum > 0xFFFFFFFFu) {
      // The carry comes back in as the top bit; the bit pushed out is added
      // back. (The sum of two 32-bit mantissas cannot be all ones then.)
      sum = ((sum >> 1) & 0xFFFFFFFFu) + (sum & 1);
      if (++exponent > 255) return too_big();
    }
    return normalise(exponent, static_cast<uint32_t>(sum), 0);
  }

  Value multiply(const Value& a, const Value& b) {
    if (a.is_short && b.is_short) {
      const uint32_t product = uint32_t{a.integer} * b.integer;
      if (product <= 0xFFFF) return short_value(product);
    }
    const Value x = floating(a);
    const Value y = floating(b);
    if (x.exponent == 0 || y.exponent == 0) return kZero;
    const uint64_t product = uint64_t{x.mantissa} * y.mantissa;
    const auto high = static_cast<uint32_t>(product >> 32);
    const auto below = static_cast<uint8_t>(product >> 24);
    return scale(x.exponent + y.exponent - 128, high, below);
  }

  Value divide(const Value& a, const Value& b) {
    const Value x = floating(a);
    const Value y = floating(b);
    if (y.exponent == 0) return too_big();
    if (x.exponent == 0) return kZero;
    // Restoring division of the mantissas, 33 trials; the remainder is kept
    // with one bit more than the ROM's 32 so that the bit it carries out
    // into its flag stays visible.
    uint64_t remainder = x.mantissa;
    uint32_t quotient = 0;
    bool bit = false;
    for (int trial = 1; trial <= 33; ++trial) {
      if (trial > 1) {
        quotient = (quotient << 1) | (bit ? 1 : 0);
        remainder <<= 1;
      }
      bit = remainder >= y.mantissa;
      if (bit) remainder -= y.mantissa;
    }
    // The byte below the quotient: the 33rd bit, then the 34th, always 0,
    // then what the two rotations bring down from the quotient's top byte.
    const auto below = static_cast<uint8_t>((bit ? 0x80 : 0) | ((quotient >> 26) & 0x3F));
    return scale(x.exponent - y.exponent + 129, quotient, below);
  }

 private:
  static Value short_value(uint32_t n) { return Value{true, static_cast<uint16_t>(n), 0, 0}; }

  Value too_big() {
    overflow = true;
    return kZero;
  }

  /// The floating form of `v`, exact.
  static Value floating(const Value& v) {
    if (!v.is_short) return v;
    if (v.integer == 0) return Value{false, 0, 0, 0};  // exponent 0: zero
    int bits = 16;
    while ((v.integer >> (bits - 1)) == 0) --bits;
    return Value{false, 0, 128 + bits, uint32_t{v.integer} << (32 - bits)};
  }

  /// Shifts `m` right by `places` as the addition lines up its operand: the
  /// last bit pushed out is added back, the others are lost.
  static uint32_t shift_right(uint32_t m, int places) {
    if (places == 0) return m;
    if (places > 32) return 0;
    const uint32_t last_out = (m >> (places - 1)) & 1;
    const uint32_t shifted = places == 32 ? 0 : m >> places;
    return shifted + last_out;
  }

  /// A product or quotient with `exponent` (the exponent byte it has before
  /// normalising, possibly out of 1..255), its top 32 bits `high` and the
  /// byte below them.
  Value scale(int exponent, uint32_t high, uint8_t below) {
    if (exponent > 256 || (exponent == 256 && (high & 0x80000000u) != 0)) return too_big();
    if (exponent <= 0) {
      // Too small before normalising: only a normal result exactly at the
      // bottom survives, as 2^-128.
      return exponent == 0 && (high & 0x80000000u) != 0 ? kSmallest : kZero;
    }
    return normalise(exponent, high, below);
  }

  /// Shifts the mantissa left until its top bit is set, at most 32 times
  /// (the ROM gives 0 when 32 shifts were needed, even if the last one made
  /// it normal), feeding in the top bit of `below`, which is rotated and so
  /// keeps its bits; then rounds up by the top bit of what is left of
  /// `below`.
  Value normalise(int exponent, uint32_t mantissa, uint8_t below) {
    int shifts = 0;
    for (; shifts < 32 && (mantissa & 0x80000000u) == 0; ++shifts) {
      const uint32_t in = below >> 7;
      below = static_cast<uint8_t>((below << 1) | in);
      mantissa = (mantissa << 1) | in;
      if (--exponent == 0) return (mantissa & 0x80000000u) != 0 ? kSmallest : kZero;
    }
    if (shifts == 32) return kZero;
    if ((below & 0x80) != 0 && ++mantissa == 0) {
      mantissa = 0x80000000u;
      if (++exponent > 255) return too_big();
    }
    return Value{false, 0, exponent, mantissa};
  }
};

Value digit_value(uint8_t c) { return Value{true, static_cast<uint16_t>(c - '0'), 0, 0}; }

}  // namespace

bool rom_number_form(const uint8_t* text, size_t& length, NumberForm& form) {
  Calculator calc;
  size_t p = 0;
  if (text[p] == '+' || text[p] == '-') ++p;
  Value v;
  for (; is_digit(text[p]); ++p) v = calc.add(digit_value(text[p]), calc.multiply(v, kTen));
  if (text[p] == '.') {
    ++p;
    Value step{true, 1, 0, 0};
    for (; is_digit(text[p]); ++p) {
      step = calc.divide(step, kTen);
      v = calc.add(v, calc.multiply(digit_value(text[p]), step));
    }
  }
  if (text[p] == 'e' || text[p] == 'E') {
    size_t q = p + 1;
    bool negative = false;
    if (text[q] == '+' || text[q] == '-') negative = text[q++] == '-';
    const size_t digits = q;
    int exponent = 0;
    for (; is_digit(text[q]); ++q) {
      if (exponent <= 127) exponent = exponent * 10 + (text[q] - '0');
    }
    if (exponent > 127) calc.overflow = true;
    if (q > digits) {
      Value power = kTen;
      for (int rest = exponent; rest != 0 && !calc.overflow;) {
        if ((rest & 1) != 0) v = negative ? calc.divide(v, power) : calc.multiply(v, power);
        rest >>= 1;
        if (rest != 0) power = calc.multiply(power, power);
      }
    }
    p = q;
  }
  length = p;
  if (calc.overflow) return false;
  form = bytes_of(v);
  return true;
}

}  // namespace tapeloom
