// Archives: the byte streams that packages, files and recordings are read
// from and written to, little-endian, with the package versions they carry.
#pragma once

#include "unreal/core/names.h"

// The versions of this build: the engine build, the package file version
// and the licensee version of the game's packages.
enum {
  ENGINE_VERSION = 3339,
  PACKAGE_FILE_VERSION = 128,
  PACKAGE_FILE_VERSION_LICENSEE = 29,
};

class UObject;

class CORE_API FArchive {
 public:
  virtual ~FArchive() = default;

  virtual void Serialize(void* Data, INT Length) {}
  virtual INT Tell() { return INDEX_NONE; }
  virtual INT TotalSize() { return INDEX_NONE; }
  virtual void Seek(INT Position) {}
  virtual void Flush() {}
  // Finishes the archive; false when anything failed.
  virtual UBOOL Close() { return !ArIsError; }
  virtual FArchive& operator<<(FName& Name) { return *this; }
  virtual FArchive& operator<<(UObject*& Object) { return *this; }

  INT Ver() const { return ArVer; }
  INT LicenseeVer() const { return ArLicenseeVer; }
  void SetVer(INT Version) { ArVer = Version; }
  void SetLicenseeVer(INT Version) { ArLicenseeVer = Version; }
  UBOOL IsLoading() const { return ArIsLoading; }
  UBOOL IsSaving() const { return ArIsSaving; }
  UBOOL IsError() const { return ArIsError; }
  void SetError() { ArIsError = 1; }
  // Bytes left to read, or -1 when the archive does not know its size.
  INT Remaining() {
    INT Size = TotalSize();
    return Size < 0 ? INDEX_NONE : Size - Tell();
  }

  friend FArchive& operator<<(FArchive& Ar, ANSICHAR& V) { return Ar.Bytes(&V, 1); }
  friend FArchive& operator<<(FArchive& Ar, BYTE& V) { return Ar.Bytes(&V, 1); }
  friend FArchive& operator<<(FArchive& Ar, SBYTE& V) { return Ar.Bytes(&V, 1); }
  friend FArchive& operator<<(FArchive& Ar, _WORD& V) { return Ar.Bytes(&V, 2); }
  friend FArchive& operator<<(FArchive& Ar, SWORD& V) { return Ar.Bytes(&V, 2); }
  friend FArchive& operator<<(FArchive& Ar, TCHAR& V) { return Ar.Bytes(&V, 2); }
  friend FArchive& operator<<(FArchive& Ar, DWORD& V) { return Ar.Bytes(&V, 4); }
  friend FArchive& operator<<(FArchive& Ar, INT& V) { return Ar.Bytes(&V, 4); }
  friend FArchive& operator<<(FArchive& Ar, FLOAT& V) { return Ar.Bytes(&V, 4); }
  friend FArchive& operator<<(FArchive& Ar, QWORD& V) { return Ar.Bytes(&V, 8); }
  friend FArchive& operator<<(FArchive& Ar, SQWORD& V) { return Ar.Bytes(&V, 8); }
  friend CORE_API FArchive& operator<<(FArchive& Ar, FString& V);

 protected:
  FArchive& Bytes(void* Data, INT Length) {
    Serialize(Data, Length);
    return *this;
  }

  INT ArVer = PACKAGE_FILE_VERSION;
  INT ArLicenseeVer = PACKAGE_FILE_VERSION_LICENSEE;
  UBOOL ArIsLoading = 0;
  UBOOL ArIsSaving = 0;
  UBOOL ArIsError = 0;
};

// A signed integer in one to five bytes: the first byte holds the sign
// (0x80), a continuation bit (0x40) and six value bits, every further byte a
// continuation bit (0x80) and seven value bits.
struct FCompactIndex {
  INT Value = 0;
  friend CORE_API FArchive& operator<<(FArchive& Ar, FCompactIndex& I);
};
#define AR_INDEX(intref) (*reinterpret_cast<FCompactIndex*>(&(intref)))

struct CORE_API FGuid {
  DWORD A = 0, B = 0, C = 0, D = 0;
  UBOOL operator==(const FGuid& X) const { return A == X.A && B == X.B && C == X.C && D == X.D; }
  UBOOL operator!=(const FGuid& X) const { return !(*this == X); }
  FString String() const;
  friend FArchive& operator<<(FArchive& Ar, FGuid& G) { return Ar << G.A << G.B << G.C << G.D; }
};

// Writes into a byte array.
class CORE_API FBufferWriter : public FArchive {
 public:
  explicit FBufferWriter(TArray<BYTE>& InBytes);
  void Serialize(void* Data, INT Length) override;
  INT Tell() override { return Position; }
  INT TotalSize() override { return Bytes.Num(); }
  void Seek(INT InPosition) override { Position = InPosition; }

 private:
  TArray<BYTE>& Bytes;
  INT Position = 0;
};

// Reads from a byte array; reading past the end sets the error flag and
// yields zeros.
class CORE_API FBufferReader : public FArchive {
 public:
  explicit FBufferReader(const TArray<BYTE>& InBytes);
  void Serialize(void* Data, INT Length) override;
  INT Tell() override { return Position; }
  INT TotalSize() override { return Bytes.Num(); }
  void Seek(INT InPosition) override { Position = InPosition; }

 private:
  const TArray<BYTE>& Bytes;
  INT Position = 0;
};
