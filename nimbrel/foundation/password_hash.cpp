/*
 * Creates and checks password records, and makes short-lived tags for passwords already verified.
 * HashPassword draws a salt, derives a key and writes both as hex behind the marker;
 * VerifyPasswordHash parses such a record, derives again with its salt and iterations, and
 * compares the keys. Both go through DeriveKey, which counts its calls. PasswordTag works apart
 * from the records, with a random key shared by all threads of the process.
 */
#include "foundation/password_hash.h"

#include <windows.h>
#include <bcrypt.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/critical_section.h"

namespace Oxlet {

namespace {

constexpr size_t kSaltBytes = 16;
constexpr size_t kKeyBytes = 32;

std::string ToHex(const unsigned char* bytes, size_t count) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    // The high half comes first: the byte 0xA7 becomes "a7".
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 15]);
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Only lowercase digits are accepted, the form ToHex writes; a record with uppercase hex is
  // malformed.
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool FromHex(std::string_view text, std::vector<unsigned char>& bytes) {
  // Empty text is refused, so a record needs a salt and a key. On a later failure bytes may hold
  // the part decoded so far.
  if (text.empty() || text.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int high = HexDigit(text[i]);
    int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return true;
}

struct ParsedRecord {
  uint32_t iterations = 0;
  std::vector<unsigned char> salt;
  std::vector<unsigned char> key;
};

bool ParseRecord(std::string_view record, ParsedRecord& parsed) {
  std::string_view marker = kPasswordHashMarker;
  if (record.substr(0, marker.size()) != marker) return false;
  std::string_view rest = record.substr(marker.size());
  size_t first = rest.find('$');
  if (first == std::string_view::npos) return false;
  // With "1000$00ff$" and the key after the marker, first is 4 and second is 9, so the salt is the
  // 4 characters from position 5. A further "$" would end up in the key text and fail as a hex
  // digit.
  size_t second = rest.find('$', first + 1);
  if (second == std::string_view::npos) return false;
  std::string_view count = rest.substr(0, first);
  // Nine digits give at most 999999999, which fits 32 bits, so the loop below cannot overflow.
  if (count.empty() || count.size() > 9) return false;
  uint32_t iterations = 0;
  for (char c : count) {
    if (c < '0' || c > '9') return false;
    iterations = iterations * 10 + static_cast<uint32_t>(c - '0');
  }
  if (iterations == 0) return false;
  parsed.iterations = iterations;
  // The salt may have any length above zero, but the key must be 32 bytes, the size
  // VerifyPasswordHash derives.
  return FromHex(rest.substr(first + 1, second - first - 1), parsed.salt) &&
         FromHex(rest.substr(second + 1), parsed.key) && parsed.key.size() == kKeyBytes;
}

std::atomic<uint64_t> g_derivations{0};

bool DeriveKey(std::string_view password, const std::vector<unsigned char>& salt, uint32_t iterations,
               unsigned char* key, size_t keyLength) {
  // Counted before anything can fail, so failed derivations are included.
  ++g_derivations;
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  // PBKDF2 in CNG needs the provider opened for HMAC; a plain SHA-256 handle is not accepted.
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                  BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
    return false;
  }
  // CNG takes non-const buffers but does not write them.
  std::vector<unsigned char> passwordBytes(password.begin(), password.end());
  std::vector<unsigned char> saltBytes(salt);
  NTSTATUS status = BCryptDeriveKeyPBKDF2(algorithm, passwordBytes.empty() ? nullptr : passwordBytes.data(),
                                          static_cast<ULONG>(passwordBytes.size()), saltBytes.data(),
                                          static_cast<ULONG>(saltBytes.size()), iterations, key,
                                          static_cast<ULONG>(keyLength), 0);
  // The password copy is wiped on success and failure alike. SecureZeroMemory is used because an
  // ordinary memset before the vector is freed may be optimised away.
  SecureZeroMemory(passwordBytes.data(), passwordBytes.size());
  BCryptCloseAlgorithmProvider(algorithm, 0);
  return BCRYPT_SUCCESS(status);
}

bool RandomBytes(unsigned char* bytes, size_t count) {
  return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

}  // namespace

std::string HashPassword(std::string_view password, uint32_t iterations) {
  // ParseRecord refuses zero iterations, so such a record could never be verified.
  if (iterations == 0) return {};
  std::vector<unsigned char> salt(kSaltBytes);
  unsigned char key[kKeyBytes];
  if (!RandomBytes(salt.data(), salt.size()) || !DeriveKey(password, salt, iterations, key, sizeof key)) return {};
  return std::string(kPasswordHashMarker) + std::to_string(iterations) + "$" + ToHex(salt.data(), salt.size()) + "$" +
         ToHex(key, sizeof key);
}

const char* GetDummyPasswordRecord() {
  // Built once, on the first call, and kept until the process ends, so the returned pointer stays
  // valid. The digit counts match the salt and key sizes, so ParseRecord accepts it and a check
  // runs the full derivation.
  static const std::string record = std::string(kPasswordHashMarker) + std::to_string(kPasswordHashIterations) + "$" +
                                    std::string(kSaltBytes * 2, '0') + "$" + std::string(kKeyBytes * 2, '0');
  return record.c_str();
}

uint64_t GetPasswordDerivationCount() { return g_derivations.load(); }

bool IsPasswordHash(std::string_view record) {
  std::string_view marker = kPasswordHashMarker;
  // Only the start is compared, so a damaged record still counts as a hash here;
  // IsWellFormedPasswordHash parses the rest.
  return record.substr(0, marker.size()) == marker;
}

bool IsWellFormedPasswordHash(std::string_view record) {
  ParsedRecord parsed;
  return ParseRecord(record, parsed);
}

bool VerifyPasswordHash(std::string_view password, std::string_view record) {
  ParsedRecord parsed;
  if (!ParseRecord(record, parsed)) return false;
  unsigned char key[kKeyBytes];
  // The iterations come from the record, so changing kPasswordHashIterations leaves existing
  // records usable.
  if (!DeriveKey(password, parsed.salt, parsed.iterations, key, sizeof key)) return false;
  return ConstantTimeEquals(std::string_view(reinterpret_cast<const char*>(key), sizeof key),
                            std::string_view(reinterpret_cast<const char*>(parsed.key.data()), parsed.key.size()));
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  size_t length = a.size() > b.size() ? a.size() : b.size();
  // Unequal lengths must be noted here: the shorter text is padded with zero bytes below, so "a"
  // and "a" plus a zero byte would otherwise match.
  unsigned difference = a.size() == b.size() ? 0u : 1u;
  for (size_t i = 0; i < length; ++i) {
    unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    // Differences are only ever ORed in, so a later equal byte cannot hide an earlier mismatch.
    difference |= static_cast<unsigned>(x ^ y);
  }
  return difference == 0;
}

std::string PasswordTag(std::string_view password) {
  static CriticalSection lock;
  static unsigned char processKey[32];
  static bool haveKey = false;
  {
    ScopedLock guard(lock);
    // A failed draw leaves haveKey false and the next call tries again. Once set, the key does not
    // change, which lets it be read below without the lock.
    if (!haveKey) haveKey = RandomBytes(processKey, sizeof processKey);
    if (!haveKey) return {};
  }
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                  BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
    return {};
  }
  std::string tag;
  BCRYPT_HASH_HANDLE hash = nullptr;
  unsigned char digest[32];
  std::vector<unsigned char> bytes(password.begin(), password.end());
  if (BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, processKey, sizeof processKey, 0)) &&
      BCRYPT_SUCCESS(BCryptHashData(hash, bytes.data(), static_cast<ULONG>(bytes.size()), 0)) &&
      BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, sizeof digest, 0))) {
    // The tag is 32 raw bytes and may contain zeros, so it must be handled by length and not as a
    // C string.
    tag.assign(reinterpret_cast<const char*>(digest), sizeof digest);
  }
  SecureZeroMemory(bytes.data(), bytes.size());
  if (hash != nullptr) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  return tag;
}

void ScramblePassword(std::string& text, std::string_view key) {
  // An empty key leaves the text as it is; going on would read key[0] and divide by zero.
  if (key.empty()) return;
  unsigned r = static_cast<unsigned char>(key[0]);
  size_t j = 0;
  for (char& byte : text) {
    // The product starts from the first key byte and is multiplied by that byte again: key bytes 3
    // and 5 give the masks 9, 45, 135. They depend on the key alone, so a second pass restores the
    // text.
    r = (r * static_cast<unsigned char>(key[j])) & 0xFF;
    byte = static_cast<char>(static_cast<unsigned char>(byte) ^ r);
    j = (j + 1) % key.size();
  }
}

}  // namespace Oxlet
