// The integrity check behind Steam statistics: every loaded package that
// holds script code must be one of the shipped code packages with its MD5
// digest.
#include "core/linker.h"
#include "engine/steam_game_server.h"
#include "engine/steam_stats.h"

namespace {

// The shipped code packages (code_packages.txt, in table order) with the
// digests of the files the build was given; empty without them.
const FPackageDigest ShippedDigests[] = {
#define SHIPPED_PACKAGE(Name, Digest) {TEXT("/") TEXT(Name), TEXT(Digest)},
#include "shipped_package_digests.inl"
#undef SHIPPED_PACKAGE
};
static_assert(ARRAY_COUNT(ShippedDigests) == 34);

const FPackageDigest* GDigests = ShippedDigests;
INT GDigestCount = ARRAY_COUNT(ShippedDigests);

const INT ReadBlock = 32767;

// The upper-cased file name with "/" for "\", as the table names it.
FString TableForm(const FString& Filename) {
  FString Form = Filename.Caps();
  for (INT i = 0; i < Form.Len(); i++)
    if (Form[i] == '\\') Form[i] = '/';
  return Form;
}

const FPackageDigest* FindPackage(const FString& Filename) {
  FString Form = TableForm(Filename);
  for (INT i = 0; i < GDigestCount; i++)
    if (appStrstr(*Form, GDigests[i].Name)) return &GDigests[i];
  return nullptr;
}

}  // namespace

void SetExpectedPackageDigests(const FPackageDigest* Table, INT Count) {
  GDigests = Table ? Table : ShippedDigests;
  GDigestCount = Table ? Count : ARRAY_COUNT(ShippedDigests);
}

INT ASteamStatsAndAchievementsBase::DoMD5Check(const TCHAR* Filename, const TCHAR* ExpectedDigest) {
  guard(ASteamStatsAndAchievementsBase::DoMD5Check);
  FArchive* Reader = GFileManager->CreateFileReader(Filename);
  if (!Reader) return 0;
  BYTE* Buffer = static_cast<BYTE*>(appMalloc(ReadBlock, TEXT("DoMD5Check")));
  FMD5Context Context;
  appMD5Init(&Context);
  INT Size = Reader->TotalSize();
  UBOOL bReadAll = 1;
  while (Reader->Tell() < Size) {
    INT Position = Reader->Tell();
    INT Length = Size - Position < ReadBlock + 1 ? Size - Position : ReadBlock;
    Reader->Serialize(Buffer, Length);
    // A read that fails (or does not move on) ends the check.
    if (Reader->IsError() || Reader->Tell() != Position + Length) {
      bReadAll = 0;
      break;
    }
    appMD5Update(&Context, Buffer, Length);
  }
  BYTE Digest[16];
  appMD5Final(Digest, &Context);
  FString Text;
  for (BYTE Byte : Digest) Text += FString::Printf(TEXT("%02x"), Byte);
  appFree(Buffer);
  delete Reader;
  return bReadAll && Text == ExpectedDigest;
  unguard;
}

INT ASteamStatsAndAchievementsBase::CheckSecurity() {
  guard(ASteamStatsAndAchievementsBase::CheckSecurity);
  INT Result = 1;
  TArray<ULinkerLoad*>& Loaders = UObject::GetLoaderList();
  for (INT i = 0; i < Loaders.Num(); i++) {
    ULinkerLoad* Linker = Loaders(i);
    if (!Linker->LinksToCode()) continue;
    const FPackageDigest* Known = FindPackage(Linker->Filename);
    if (Known && DoMD5Check(*Linker->Filename, Known->Digest)) continue;
    if (Known) debugf(TEXT("STEAMSTATS: SECURITY CHECK FAILED - %s"), Known->Name);
    debugf(TEXT("STEAMSTATS: SECURITY CHECK FAILED - %s"), *Linker->Filename);
    Result = 0;
  }
  return Result;
  unguard;
}

void StatsSecurityCallback() {
  guard(StatsSecurityCallback);
  FSteamGameServerSession* Session = GFileManager->SteamGameServerSession;
  UBOOL bReady = Session && Session->IsInitialized();
  if (bReady) {
    INT Previous = GSteamStatsEnabled;
    GSteamStatsEnabled = ASteamStatsAndAchievementsBase::CheckSecurity();
    if (!Previous && GSteamStatsEnabled) debugf(TEXT("STEAMSTATS: Stats Are Now Enabled"));
  } else if (!GSteamNotReadyLogged) {
    debugf(TEXT("STEAMSTATS: SECURITY CHECK FAILED - Steam not Ready"));
    GSteamStatsEnabled = 0;
    GSteamNotReadyLogged = 1;
  }
  if (bReady) Session->bStatsEnabled = GSteamStatsEnabled != 0;
  unguard;
}

UBOOL PassedSecurityCheck() { return GSteamStatsEnabled || GSteamStatsSecurityPassed; }
