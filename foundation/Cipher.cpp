#include "foundation/Cipher.h"

#include <chrono>
#include <random>
#include <string>

#include "foundation/Settings.h"

namespace foundation {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHex(std::string& out, std::uint8_t byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of the pair at `at`, or -1.
int PairValue(std::string_view text, std::size_t at) {
  int hi = HexValue(text[at]), lo = HexValue(text[at + 1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Bytes 1 … 126 trade places with 127 … 252. Every printable ASCII character
// of a password (">" included) becomes a byte above 157, so the password is
// neither readable in the token nor able to end it early. Only the rare bytes
// 127, 128, 136, 139 and 188 turn into byte 1, byte 2, a line end or ">";
// `ScrambledTextFits` lets the dialogs refuse such passwords.
constexpr int kBandWidth = 126;
constexpr int kBandLimit = 252;
static_assert(kBandLimit % (2 * kBandWidth) == 0 && kBandLimit <= 255);

}  // namespace

std::string_view CipherResultText(TCipherResult result) {
  switch (result) {
    case TCipherResult::Ok: return "";
    case TCipherResult::TooLong: return "The text is too long to encrypt.  At most 126 characters can be encrypted.";
    case TCipherResult::Malformed: return "The encrypted text is damaged and cannot be decrypted.";
    case TCipherResult::HoldsNul: return "The text holds a character with code 0, which cannot be encrypted.";
  }
  return "";
}

TBrisEncryption::RandomSource TBrisEncryption::ClockSeededRandom(std::uint64_t clockSeed) {
  return [engine = std::minstd_rand(static_cast<std::minstd_rand::result_type>(clockSeed % 2147483647u))]() mutable {
    return static_cast<std::uint8_t>(engine() >> 8);
  };
}

TBrisEncryption::TBrisEncryption(RandomSource random) : random_(std::move(random)) {
  if (!random_)
    random_ = ClockSeededRandom(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

TCipherResult TBrisEncryption::Execute() {
  Output = "";
  if (Input.Empty()) return TCipherResult::Ok;
  return Action == atEncryption ? Encipher() : Decipher();
}

std::string_view TBrisEncryption::EffectiveKey() const {
  if (!Key.Empty()) return Key.View();
  if (!DefaultKey.Empty()) return DefaultKey.View();
  return kDefaultCipherKey;
}

TCipherResult TBrisEncryption::Encipher() {
  if (Input.Length() > kMaxPlainLength) return TCipherResult::TooLong;
  // Sums are kept modulo 255, so byte 0 would decipher as byte 255.
  if (Input.View().find('\0') != std::string_view::npos) return TCipherResult::HoldsNul;
  const std::string_view key = EffectiveKey();
  std::uint8_t s = random_();
  std::string out;
  AppendHex(out, s);
  for (std::size_t i = 0; i < Input.Length(); ++i) {
    const auto c = static_cast<std::uint8_t>(Input.View()[i]);
    const auto k = static_cast<std::uint8_t>(key[i % key.size()]);
    s = static_cast<std::uint8_t>(((s + c) % 255) ^ k);
    AppendHex(out, s);
  }
  Output = out;
  return TCipherResult::Ok;
}

TCipherResult TBrisEncryption::Decipher() {
  const std::string_view text = Input.View();
  if (text.size() % 2 != 0 || text.size() < 4) return TCipherResult::Malformed;
  const std::string_view key = EffectiveKey();
  int b = PairValue(text, 0);
  if (b < 0) return TCipherResult::Malformed;
  std::string plain;
  for (std::size_t at = 2, i = 0; at < text.size(); at += 2, ++i) {
    const int d = PairValue(text, at);
    if (d < 0) return TCipherResult::Malformed;
    const int e = d ^ static_cast<std::uint8_t>(key[i % key.size()]);
    int c = b < e ? e - b : e - b + 255;
    // Sums are kept modulo 255, so 0 and 255 look alike; plain texts never
    // hold byte 0, and taking it for 255 keeps a "ÿ" after a seed of ff.
    if (c == 0) c = 255;
    plain += static_cast<char>(c);
    b = d;
  }
  Output = plain;
  return TCipherResult::Ok;
}

namespace {

TCipherResult RunWithProgramKey(TBrisEncryption& cipher, const TSettingsRec& settings, TActionType action,
                                std::string_view input, base::ShortString<>& output) {
  cipher.Input = input;
  cipher.Key = settings.ProgramKey;
  cipher.DefaultKey = settings.CipherDefaultKey;
  cipher.Action = action;
  TCipherResult result = cipher.Execute();
  output = cipher.Output;
  return result;
}

}  // namespace

TCipherResult EncryptIt(TBrisEncryption& cipher, const TSettingsRec& settings, std::string_view plain,
                        base::ShortString<>& cipherText) {
  // Checked before the text becomes a short string, which would cut it.
  if (plain.size() > kMaxPlainLength) {
    cipherText = "";
    return TCipherResult::TooLong;
  }
  return RunWithProgramKey(cipher, settings, atEncryption, plain, cipherText);
}

TCipherResult DecryptIt(TBrisEncryption& cipher, const TSettingsRec& settings, std::string_view cipherText,
                        base::ShortString<>& plain) {
  if (cipherText.size() > base::ShortString<>::Capacity) {
    plain = "";
    return TCipherResult::Malformed;
  }
  return RunWithProgramKey(cipher, settings, atDecryption, cipherText, plain);
}

base::ShortString<> ScrambleText(std::string_view text) {
  std::string out(text.substr(0, base::ShortString<>::Capacity));
  for (char& ch : out) {
    const int v = static_cast<std::uint8_t>(ch);
    if (v < 1 || v > kBandLimit) continue;
    const bool lower = (v - 1) % (2 * kBandWidth) < kBandWidth;
    ch = static_cast<char>(lower ? v + kBandWidth : v - kBandWidth);
  }
  return base::ShortString<>(out);
}

bool ScrambledTextFits(std::string_view text) {
  const base::ShortString<> scrambled = ScrambleText(text);
  for (char ch : scrambled.View()) {
    const auto v = static_cast<std::uint8_t>(ch);
    if (v == '>' || v == 1 || v == 2 || v == '\r' || v == '\n') return false;
  }
  return true;
}

}  // namespace foundation
