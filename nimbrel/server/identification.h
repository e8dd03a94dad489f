// The identification token of this program run and its answer. A request
// for the root with the single query parameter "identify" gets the token as
// its whole body, so the check server can prove that an address leads to
// this very run.
#pragma once

#include <string>

namespace Oxlet {

class HttpRequest;

// 16 lower-case hexadecimal digits ("%08x%08x") of two random 32-bit
// numbers from the system's cryptographic generator.
std::string MakeIdentificationToken();
// The token of this run, made before the program's entry runs.
const std::string& GetIdentificationToken();

class IdentificationRequestProcessor {
 public:
  virtual ~IdentificationRequestProcessor() = default;
  // 200 with the header "Server: Quindle Nimbrel" and the token; the
  // connection closes after it.
  void Process(HttpRequest& request);
};

}  // namespace Oxlet
