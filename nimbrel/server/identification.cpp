/*
 * Creates one token per program run and sends it as the whole body of an answer. The token is
 * built inside a function-local static on first use, so later calls return the same string and the
 * answer stays the same while the process lives.
 */
#include "server/identification.h"

#include <windows.h>
#include <bcrypt.h>

#include <ctime>

#include "foundation/string_utils.h"
#include "server/http_request.h"

namespace Oxlet {

namespace {

// Initializing this reference calls the getter and so builds the token at program start; the
// function-local static keeps that independent of initialization order.
[[maybe_unused]] const std::string& g_tokenAtStart = GetIdentificationToken();

}  // namespace

std::string MakeIdentificationToken() {
  uint32_t words[2] = {};
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<unsigned char*>(words), sizeof words,
                                      BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    // Without the generator the run is still told apart by its start.
    words[0] = static_cast<uint32_t>(std::time(nullptr));
    words[1] = GetTickCount();
  }
  // Zero padding keeps the length fixed: words 0x1a and 0xff give "0000001a000000ff".
  return FormatString(17, "%08x%08x", static_cast<unsigned>(words[0]), static_cast<unsigned>(words[1]));
}

const std::string& GetIdentificationToken() {
  static const std::string token = MakeIdentificationToken();
  return token;
}

void IdentificationRequestProcessor::Process(HttpRequest& request) {
  const std::string& token = GetIdentificationToken();
  request.BeginResponse(200, "OK");
  request.SendHeader("Server", "Quindle Nimbrel");
  request.Write(token.data(), token.size());
  request.EndResponse();
}

}  // namespace Oxlet
