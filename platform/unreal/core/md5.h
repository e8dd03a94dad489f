// MD5 digests (RFC 1321), computed by the system's cryptography provider.
#pragma once

#include "unreal/core/types.h"

// A digest under way. appMD5Final ends it; a context that is dropped before
// that releases what it holds.
class CORE_API FMD5Context {
 public:
  FMD5Context() = default;
  ~FMD5Context();
  FMD5Context(const FMD5Context&) = delete;
  FMD5Context& operator=(const FMD5Context&) = delete;

  void* Algorithm = nullptr;
  void* Hash = nullptr;
};

CORE_API void appMD5Init(FMD5Context* Context);
CORE_API void appMD5Update(FMD5Context* Context, const BYTE* Input, INT InputLength);
// Writes the 16 bytes of the digest (zeros when the provider failed).
CORE_API void appMD5Final(BYTE* Digest, FMD5Context* Context);
