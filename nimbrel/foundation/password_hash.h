// Password records of the accounts: salted PBKDF2-HMAC-SHA256 (Windows CNG)
// behind a marker, so that "mount.ini" never holds a recoverable password.
//
//   $pbkdf2-sha256$<iterations>$<salt, 32 hex digits>$<key, 64 hex digits>
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Oxlet {

constexpr char kPasswordHashMarker[] = "$pbkdf2-sha256$";
constexpr uint32_t kPasswordHashIterations = 100000;

// The record of a new random salt and the password; "" when the system's
// cryptography fails.
std::string HashPassword(std::string_view password, uint32_t iterations = kPasswordHashIterations);
// True for a text that starts with the marker.
bool IsPasswordHash(std::string_view record);
// True for a well-formed record (marker, iterations >= 1, salt and key).
bool IsWellFormedPasswordHash(std::string_view record);
// Derives the key of the password with the record's salt and iterations and
// compares in constant time; false for a malformed record.
bool VerifyPasswordHash(std::string_view password, std::string_view record);

// A well-formed record with the iterations of new records that no password
// matches: a login for an unknown id is checked against it, so that it
// costs what the login of a known id costs.
const char* GetDummyPasswordRecord();
// The key derivations this process has run (new records and
// verifications): a test counts what a login costs through it.
uint64_t GetPasswordDerivationCount();

// Compares without an early exit, so the time does not tell where the first
// difference lies.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// A keyed digest (HMAC-SHA256 under a random key of this process) of a
// password, so that a password verified once can be recognised again
// without another slow derivation. Never stored; "" on failure.
std::string PasswordTag(std::string_view password);

// The legacy scrambling of stored passwords (its own inverse): each byte is
// XORed with a running product of the key's bytes.
void ScramblePassword(std::string& text, std::string_view key);

}  // namespace Oxlet
