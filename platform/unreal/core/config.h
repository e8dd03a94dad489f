// Ini files: a file is a list of sections in file order, a section a list of
// key=value pairs (a key may appear more than once). The configuration cache
// keeps every file it touched loaded and writes the changed ones on Flush.
#pragma once

#include "unreal/core/fstring.h"

class CORE_API FConfigSection {
 public:
  struct FPair {
    FString Key;
    FString Value;
  };

  // The first value of Key, or null.
  const FString* Find(const TCHAR* Key) const;
  // Adds the pair, also when the key is already there.
  void Add(const TCHAR* Key, const TCHAR* Value);
  // Replaces the first value of Key, or adds the key; true when that changed
  // anything.
  UBOOL Set(const TCHAR* Key, const TCHAR* Value);
  // Adds the pair unless it is there; true when added.
  UBOOL AddUnique(const TCHAR* Key, const TCHAR* Value);
  // Removes the pair (key and value); true when it was there.
  UBOOL RemovePair(const TCHAR* Key, const TCHAR* Value);
  // Every value of Key, in order.
  TArray<FString> FindAll(const TCHAR* Key) const;

  TArray<FPair> Pairs;
};

class CORE_API FConfigFile {
 public:
  struct FNamedSection {
    FString Name;
    FConfigSection Section;
  };

  FConfigSection* FindSection(const TCHAR* Name);
  const FConfigSection* FindSection(const TCHAR* Name) const;
  FConfigSection& FindOrAddSection(const TCHAR* Name);

  // Adds what the text holds: every [Section] line selects or creates that
  // section, every key=value line adds the pair.
  void ReadText(const TCHAR* Text);
  // Reads the file when it exists (nothing otherwise).
  void Read(const TCHAR* Filename);
  // Lays a file of changes over this one: [Section] selects or creates the
  // section, key=value replaces the key's first value or adds the key,
  // +key=value adds the pair unless present, -key=value removes the pair.
  void CombineText(const TCHAR* Text);
  void Combine(const TCHAR* Filename);

  FString ToText() const;
  // Writes the file when it is flagged as changed and clears the flag; false
  // when writing failed.
  UBOOL Write(const TCHAR* Filename);

  TArray<FNamedSection> Sections;
  UBOOL Dirty = 0;
  UBOOL NoSave = 0;

 private:
  template <class FVisit>
  void ForEachPair(const TCHAR* Text, FVisit Visit);
};

class CORE_API FConfigCache {
 public:
  virtual ~FConfigCache() = default;
  // Reads answer false when the file, section or key is missing. A file
  // name of null or "System" is the main ini, "User" or "User.ini" the user
  // ini; a name without an extension gets ".ini".
  virtual UBOOL GetBool(const TCHAR* Section, const TCHAR* Key, UBOOL& Value, const TCHAR* Filename = nullptr) = 0;
  virtual UBOOL GetInt(const TCHAR* Section, const TCHAR* Key, INT& Value, const TCHAR* Filename = nullptr) = 0;
  virtual UBOOL GetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT& Value, const TCHAR* Filename = nullptr) = 0;
  virtual UBOOL GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const TCHAR* Filename = nullptr) = 0;
  virtual UBOOL GetString(const TCHAR* Section, const TCHAR* Key, TCHAR* Value, INT Size,
                          const TCHAR* Filename = nullptr) = 0;
  // The section itself, or null; with Force a missing file or section is
  // created.
  virtual FConfigSection* GetSectionPrivate(const TCHAR* Section, UBOOL Force, const TCHAR* Filename = nullptr) = 0;
  // Writes replace the key's first value or add it, creating the file and
  // the section in memory when needed.
  virtual void SetBool(const TCHAR* Section, const TCHAR* Key, UBOOL Value, const TCHAR* Filename = nullptr) = 0;
  virtual void SetInt(const TCHAR* Section, const TCHAR* Key, INT Value, const TCHAR* Filename = nullptr) = 0;
  virtual void SetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT Value, const TCHAR* Filename = nullptr) = 0;
  virtual void SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const TCHAR* Filename = nullptr) = 0;
  // Writes every changed file (or only the named one); with Read the files
  // are dropped from the cache, so the next access reads them again.
  virtual void Flush(UBOOL Read, const TCHAR* Filename = nullptr) = 0;
  virtual void UnloadFile(const TCHAR* Filename) = 0;
  virtual void Init(const TCHAR* InSystem, const TCHAR* InUser, UBOOL RequireConfig) = 0;
  virtual void Exit() = 0;
};

class CORE_API FConfigCacheIni : public FConfigCache {
 public:
  ~FConfigCacheIni() override;
  UBOOL GetBool(const TCHAR* Section, const TCHAR* Key, UBOOL& Value, const TCHAR* Filename = nullptr) override;
  UBOOL GetInt(const TCHAR* Section, const TCHAR* Key, INT& Value, const TCHAR* Filename = nullptr) override;
  UBOOL GetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT& Value, const TCHAR* Filename = nullptr) override;
  UBOOL GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const TCHAR* Filename = nullptr) override;
  UBOOL GetString(const TCHAR* Section, const TCHAR* Key, TCHAR* Value, INT Size,
                  const TCHAR* Filename = nullptr) override;
  FConfigSection* GetSectionPrivate(const TCHAR* Section, UBOOL Force, const TCHAR* Filename = nullptr) override;
  void SetBool(const TCHAR* Section, const TCHAR* Key, UBOOL Value, const TCHAR* Filename = nullptr) override;
  void SetInt(const TCHAR* Section, const TCHAR* Key, INT Value, const TCHAR* Filename = nullptr) override;
  void SetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT Value, const TCHAR* Filename = nullptr) override;
  void SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const TCHAR* Filename = nullptr) override;
  void Flush(UBOOL Read, const TCHAR* Filename = nullptr) override;
  void UnloadFile(const TCHAR* Filename) override;
  void Init(const TCHAR* InSystem, const TCHAR* InUser, UBOOL RequireConfig) override;
  void Exit() override;

  // The path a file name stands for (see GetBool).
  FString ResolveFilename(const TCHAR* Filename) const;
  // The loaded file, loading it when it exists or CreateIfNotFound is set;
  // null otherwise.
  FConfigFile* Find(const TCHAR* Filename, UBOOL CreateIfNotFound);

  static FConfigCache* Factory();

 private:
  struct FLoadedFile {
    FString Path;
    FConfigFile File;
  };
  TArray<FLoadedFile*> Files;
  FString SystemIni;
  FString UserIni;
};

CORE_API extern FConfigCache* GConfig;
