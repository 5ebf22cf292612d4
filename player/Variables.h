#pragma once
// The three variable banks as the variable commands see them, and the
// commands that change variables without asking the desktop anything: text
// manipulation and integer and decimal arithmetic.
//
// Every bank holds index 0, which no command uses. A command that would write
// a variable outside T1 … T99, N1 … N50 or D1 … D50 writes nothing and gives
// the error text "<name> is not a valid variable name."; reading a variable
// outside its bank gives the empty text or 0.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace player {

enum class Bank : char { Text = 'T', Integer = 'N', Decimal = 'D' };

struct VariableBanks {
  std::span<std::string> Text;      // index 0 … 99
  std::span<std::int32_t> Integer;  // index 0 … 50
  std::span<double> Decimal;        // index 0 … 50

  std::string_view TextOf(std::int64_t n) const;
  std::int32_t IntegerOf(std::int64_t n) const;
  double DecimalOf(std::int64_t n) const;
  // The place a command writes to; null outside 1 … the bank's last index.
  std::string* TextSlot(std::int64_t n) const;
  std::int32_t* IntegerSlot(std::int64_t n) const;
  double* DecimalSlot(std::int64_t n) const;
};

// "T100 is not a valid variable name." ("I" names the integer bank in the
// set command's message, as the user knows it from there).
std::string InvalidVariableText(char letter, std::int64_t n);

// What a command did: nothing to report, or the error text of a variable
// number outside its bank (the caller reports it and stops the macro).
using VariableError = std::optional<std::string>;

// A number written into variable `n` of `bank`: as text with `decimals`
// places, cut toward zero into an integer (saturating), or as it is.
VariableError Store(const VariableBanks& banks, Bank bank, std::int64_t n, double value, int decimals = 0);

// "<TMVAR:": operation 1 … 15 on text variable `target`; `second` names the
// other variable (text, or integer for 5, decimal for 6); `start` and `count`
// the characters of copy, delete and padding. Other operations do nothing.
VariableError TextManipulation(const VariableBanks& banks, int operation, std::int64_t target, std::int64_t second,
                               std::string_view text, std::int64_t start, std::int64_t count);
// "<NMVAR:": operations 1 … 4 set integer variable `target` from two operands
// (kind 1: the operand is the number of an integer variable, else the value);
// 5 … 7 copy integer variable `target` into text, decimal or integer variable
// `value1`. 32-bit arithmetic that wraps; division by 0 gives 0.
VariableError IntegerArithmetic(const VariableBanks& banks, int operation, std::int64_t target, int kind1,
                                std::int64_t value1, int kind2, std::int64_t value2);
// "<DMVAR:": the same for decimal variables; 5 writes decimal variable
// `target` into text variable trunc(value1) with trunc(value2) decimals.
VariableError DecimalArithmetic(const VariableBanks& banks, int operation, std::int64_t target, int kind1,
                                double value1, int kind2, double value2);

// A text read as a whole number the way the variable commands read numbers
// (leading blanks, sign, digits up to the first other character), held in 32 bits.
std::int32_t TextToInteger(std::string_view text);
double TextToDecimal(std::string_view text);
// A decimal value cut toward zero into 32 bits (NaN gives 0, the rest saturates).
std::int32_t TruncToInteger(double value);

}  // namespace player
