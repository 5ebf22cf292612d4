#pragma once
// Two small transforms for the secrets that scripts carry.
//
// TBrisEncryption turns a short text into hexadecimal cipher text and back
// with a key: a random seed byte, then one byte per character, each chained
// to the one before. It is the payload format of "<PASSP:" and "<ETEXT:";
// both programs use the same program key so that one reads what the other
// wrote.
//
// ScrambleText is a keyless, self-inverse byte substitution that hides the
// passwords of the network and dial-up commands inside their tokens.
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/ShortString.h"

namespace foundation {

struct TSettingsRec;

enum TActionType { atEncryption = 0, atDecryption = 1 };

enum class TCipherResult {
  Ok,
  TooLong,    // the plain text does not fit the cipher text
  HoldsNul,   // the plain text holds byte 0, which would come back as byte 255
  Malformed,  // the cipher text is not what enciphering writes
};

// The longest plain text whose cipher text fits a short string.
inline constexpr std::size_t kMaxPlainLength = 126;

// The text a caller shows for a failure.
std::string_view CipherResultText(TCipherResult result);

class TBrisEncryption {
 public:
  // Draws the seed byte of one enciphering.
  using RandomSource = std::function<std::uint8_t()>;
  // A generator seeded once from `clockSeed`.
  static RandomSource ClockSeededRandom(std::uint64_t clockSeed);

  // Without a source the generator is seeded from the system clock.
  explicit TBrisEncryption(RandomSource random = {});

  base::ShortString<> Input;
  base::ShortString<> Output;
  base::ShortString<> Key;         // empty: DefaultKey
  base::ShortString<> DefaultKey;  // empty: the built-in default key
  TActionType Action = atEncryption;

  // Output := Input transformed in the direction of Action; an empty Input
  // gives an empty Output. On failure Output is empty.
  TCipherResult Execute();

 private:
  std::string_view EffectiveKey() const;
  TCipherResult Encipher();
  TCipherResult Decipher();

  RandomSource random_;
};

// The payload of a token from a plain text and back, with the settings' keys.
TCipherResult EncryptIt(TBrisEncryption& cipher, const TSettingsRec& settings, std::string_view plain,
                        base::ShortString<>& cipherText);
TCipherResult DecryptIt(TBrisEncryption& cipher, const TSettingsRec& settings, std::string_view cipherText,
                        base::ShortString<>& plain);

// The same call scrambles and unscrambles.
base::ShortString<> ScrambleText(std::string_view text);
// False when the scrambled text would hold a byte that ends or splits a token
// (">", byte 1, byte 2, a line end); the dialogs refuse such passwords.
bool ScrambledTextFits(std::string_view text);

}  // namespace foundation
