/*
 * Runs an MD5 digest through the Windows CNG provider, in the order Init, Updates, Final. A null
 * Hash is the failure state: once a provider call fails, both handles are released, later updates
 * do nothing and the digest comes out as zeros.
 */
#include "unreal/core/md5.h"

#include <windows.h>

#include <bcrypt.h>

#include "unreal/core/memory.h"

namespace {

void Release(FMD5Context* Context) {
  // The hash goes before the provider it was created from; clearing both fields makes a second
  // release do nothing.
  if (Context->Hash) BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(Context->Hash));
  if (Context->Algorithm) BCryptCloseAlgorithmProvider(static_cast<BCRYPT_ALG_HANDLE>(Context->Algorithm), 0);
  Context->Hash = Context->Algorithm = nullptr;
}

}  // namespace

FMD5Context::~FMD5Context() { Release(this); }

void appMD5Init(FMD5Context* Context) {
  Release(Context);
  BCRYPT_ALG_HANDLE Algorithm = nullptr;
  BCRYPT_HASH_HANDLE Hash = nullptr;
  if (BCryptOpenAlgorithmProvider(&Algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) != 0) return;
  // Stored before the hash is created, so the failure path can close it.
  Context->Algorithm = Algorithm;
  if (BCryptCreateHash(Algorithm, &Hash, nullptr, 0, nullptr, 0, 0) != 0) return Release(Context);
  Context->Hash = Hash;
}

void appMD5Update(FMD5Context* Context, const BYTE* Input, INT InputLength) {
  if (!Context->Hash || InputLength <= 0) return;
  if (BCryptHashData(static_cast<BCRYPT_HASH_HANDLE>(Context->Hash), const_cast<PUCHAR>(Input), InputLength, 0) != 0)
    Release(Context);
}

void appMD5Final(BYTE* Digest, FMD5Context* Context) {
  appMemzero(Digest, 16);
  if (Context->Hash && BCryptFinishHash(static_cast<BCRYPT_HASH_HANDLE>(Context->Hash), Digest, 16, 0) != 0)
    appMemzero(Digest, 16);
  Release(Context);
}
