/*
 * Reads ini text into sections of key=value pairs, caches the files by path and writes changed
 * ones back. A getter or setter resolves the file name, and Find loads the file on first use; from
 * then on the cached copy answers. Setters mark a file dirty only when a value really changed, and
 * Flush writes the dirty files. Section names and keys compare without regard to case, whereas the
 * checks for equal values respect it. Pairs keep their order and a key may repeat, which is how
 * lists are stored.
 */
#include "unreal/core/config.h"

#include "unreal/core/file_manager.h"
#include "unreal/core/guard.h"

FConfigCache* GConfig = nullptr;

namespace {

// Calls Visit(Line) for every line of the text, without its line break.
template <class FVisit>
void ForEachLine(const TCHAR* Text, FVisit Visit) {
  const TCHAR* Start = Text;
  while (*Start) {
    const TCHAR* End = Start;
    while (*End && *End != '\n') End++;
    // Cuts the carriage return along with trailing blanks, so text with "\r\n" and "\n" line ends
    // reads the same.
    const TCHAR* Last = End;
    while (Last > Start && (Last[-1] == '\r' || Last[-1] == ' ' || Last[-1] == '\t')) Last--;
    Visit(FString(static_cast<INT>(Last - Start), Start));
    // Steps over the line break, or stays on the terminator to end the loop when the last line has
    // no break.
    Start = *End ? End + 1 : End;
  }
}

FString Trimmed(const FString& Text) {
  INT First = 0, Last = Text.Len();
  while (First < Last && appIsSpace(Text[First])) First++;
  while (Last > First && appIsSpace(Text[Last - 1])) Last--;
  return Text.Mid(First, Last - First);
}

// A "[Name]" line gives its name; anything else gives false.
UBOOL ParseSectionLine(const FString& Line, FString& Name) {
  FString Text = Trimmed(Line);
  if (Text.Len() < 2 || Text[0] != '[') return 0;
  INT Close = Text.InStr(TEXT("]"));
  // Leaves before Name is written: ForEachPair passes its current section name here for every line
  // and relies on it staying unchanged when the line is no section.
  if (Close < 0) return 0;
  Name = Text.Mid(1, Close - 1);
  return 1;
}

UBOOL ParsePairLine(const FString& Line, FString& Key, FString& Value) {
  INT Equals = Line.InStr(TEXT("="));
  // Rejects lines without "=" and lines starting with it. The split is at the first "=", so
  // "Map=a=b" gives the key "Map" and the value "a=b". Only the key is trimmed at both ends;
  // blanks right after the "=" belong to the value.
  if (Equals <= 0) return 0;
  Key = Trimmed(Line.Left(Equals));
  Value = Line.Mid(Equals + 1);
  return Key.Len() > 0;
}

UBOOL SameText(const FString& A, const TCHAR* B) { return appStricmp(*A, B) == 0; }

}  // namespace

// FConfigSection

const FString* FConfigSection::Find(const TCHAR* Key) const {
  // With a repeated key the first pair wins; FindAll gives the values of them all. The result
  // points into the section, so it must not be kept across changes to the pairs.
  for (const FPair& Pair : Pairs)
    if (SameText(Pair.Key, Key)) return &Pair.Value;
  return nullptr;
}

void FConfigSection::Add(const TCHAR* Key, const TCHAR* Value) { Pairs.AddItem(FPair{Key, Value}); }

// Replaces the value of the first pair with this key, or adds a pair when there is none. Returns 0
// when the value was already the same, which lets SetString leave the file clean.
UBOOL FConfigSection::Set(const TCHAR* Key, const TCHAR* Value) {
  for (FPair& Pair : Pairs)
    if (SameText(Pair.Key, Key)) {
      if (appStrcmp(*Pair.Value, Value) == 0) return 0;
      Pair.Value = Value;
      return 1;
    }
  Add(Key, Value);
  return 1;
}

UBOOL FConfigSection::AddUnique(const TCHAR* Key, const TCHAR* Value) {
  for (const FPair& Pair : Pairs)
    if (SameText(Pair.Key, Key) && appStrcmp(*Pair.Value, Value) == 0) return 0;
  Add(Key, Value);
  return 1;
}

UBOOL FConfigSection::RemovePair(const TCHAR* Key, const TCHAR* Value) {
  for (INT i = 0; i < Pairs.Num(); i++)
    if (SameText(Pairs(i).Key, Key) && appStrcmp(*Pairs(i).Value, Value) == 0) {
      Pairs.Remove(i);
      // Stops after the first match, so a second identical pair would remain.
      return 1;
    }
  return 0;
}

TArray<FString> FConfigSection::FindAll(const TCHAR* Key) const {
  TArray<FString> Values;
  for (const FPair& Pair : Pairs)
    if (SameText(Pair.Key, Key)) Values.AddItem(Pair.Value);
  return Values;
}

// FConfigFile

FConfigSection* FConfigFile::FindSection(const TCHAR* Name) {
  for (FNamedSection& Named : Sections)
    if (SameText(Named.Name, Name)) return &Named.Section;
  return nullptr;
}

const FConfigSection* FConfigFile::FindSection(const TCHAR* Name) const {
  // The cast only serves to share the search; the other overload changes nothing itself.
  return const_cast<FConfigFile*>(this)->FindSection(Name);
}

// The reference points into the Sections array, and adding another section may move it, so fetch
// it again instead of holding on to it.
FConfigSection& FConfigFile::FindOrAddSection(const TCHAR* Name) {
  if (FConfigSection* Found = FindSection(Name)) return *Found;
  FNamedSection& Named = Sections(Sections.Add());
  Named.Name = Name;
  return Named.Section;
}

// Calls Visit(Section, Key, Value) for every key=value line of the text
// after a [Section] line, with that section (found or created).
template <class FVisit>
void FConfigFile::ForEachPair(const TCHAR* Text, FVisit Visit) {
  FString Current;
  // Pairs before the first section line are skipped. A section line creates its section even when
  // no pairs follow, and a section name that occurs twice in the text continues the same section.
  UBOOL bInSection = 0;
  ForEachLine(Text, [&](const FString& Line) {
    FString Key, Value;
    if (ParseSectionLine(Line, Current)) {
      FindOrAddSection(*Current);
      bInSection = 1;
    } else if (bInSection && ParsePairLine(Line, Key, Value)) {
      Visit(FindOrAddSection(*Current), Key, Value);
    }
  });
}

void FConfigFile::ReadText(const TCHAR* Text) {
  // Uses Add rather than Set so that repeated keys survive as separate pairs. Nothing is cleared
  // first: reading into a filled file appends.
  ForEachPair(Text, [](FConfigSection& Section, const FString& Key, const FString& Value) { Section.Add(*Key, *Value); });
}

void FConfigFile::Read(const TCHAR* Filename) {
  FString Text;
  if (appLoadFileToString(Text, Filename)) ReadText(*Text);
}

void FConfigFile::CombineText(const TCHAR* Text) {
  ForEachPair(Text, [](FConfigSection& Section, const FString& Key, const FString& Value) {
    // "+Paths=x" adds the pair unless it exists, "-Paths=x" removes it, and plain "Paths=x"
    // replaces the first value. Key[0] exists because ParsePairLine refuses empty keys.
    if (Key[0] == '+')
      Section.AddUnique(*Key.Mid(1), *Value);
    else if (Key[0] == '-')
      Section.RemovePair(*Key.Mid(1), *Value);
    else
      Section.Set(*Key, *Value);
  });
}

void FConfigFile::Combine(const TCHAR* Filename) {
  FString Text;
  if (appLoadFileToString(Text, Filename)) CombineText(*Text);
}

FString FConfigFile::ToText() const {
  FString Text;
  for (const FNamedSection& Named : Sections) {
    Text += FString::Printf(TEXT("[%s]\r\n"), *Named.Name);
    for (const FConfigSection::FPair& Pair : Named.Section.Pairs)
      Text += FString::Printf(TEXT("%s=%s\r\n"), *Pair.Key, *Pair.Value);
    Text += TEXT("\r\n");
  }
  return Text;
}

UBOOL FConfigFile::Write(const TCHAR* Filename) {
  // Having nothing to write counts as success. Dirty is cleared only after a successful save, so a
  // file that failed to save and stays cached is tried again at the next Flush.
  if (!Dirty || NoSave) return 1;
  if (!appSaveStringToFile(ToText(), Filename)) return 0;
  Dirty = 0;
  return 1;
}

// FConfigCacheIni

FConfigCacheIni::~FConfigCacheIni() {
  // Frees the files without writing them; changes are saved only by a Flush or Exit beforehand.
  for (FLoadedFile* Loaded : Files) delete Loaded;
}

FConfigCache* FConfigCacheIni::Factory() { return new FConfigCacheIni; }

void FConfigCacheIni::Init(const TCHAR* InSystem, const TCHAR* InUser, UBOOL) {
  // Only remembers the names; each file is loaded when Find first needs it.
  SystemIni = InSystem;
  UserIni = InUser;
}

void FConfigCacheIni::Exit() {
  Flush(1);
  SystemIni.Empty();
  UserIni.Empty();
}

FString FConfigCacheIni::ResolveFilename(const TCHAR* Filename) const {
  if (!Filename || !appStricmp(Filename, TEXT("System"))) return SystemIni;
  if (!appStricmp(Filename, TEXT("User")) || !appStricmp(Filename, TEXT("User.ini"))) return UserIni;
  FString Path(Filename);
  if (!appStrchr(*appFileName(Filename), '.')) Path += TEXT(".ini");
  return Path;
}

FConfigFile* FConfigCacheIni::Find(const TCHAR* Filename, UBOOL CreateIfNotFound) {
  FString Path = ResolveFilename(Filename);
  // The system and user names are empty before Init and after Exit, and then there is no file to
  // find.
  if (Path.IsEmpty()) return nullptr;
  for (FLoadedFile* Loaded : Files)
    if (Loaded->Path == Path) return &Loaded->File;
  // A file missing on disk fails here unless the caller wants it created. In that case an empty
  // entry joins the cache, and the file appears on disk only once a dirty entry is written.
  if (GFileManager->FileSize(*Path) < 0 && !CreateIfNotFound) return nullptr;
  // Each file is allocated on its own, so pointers handed out stay valid while the Files array
  // grows. They end when Flush with Read or UnloadFile deletes the entry.
  FLoadedFile* Loaded = new FLoadedFile;
  Loaded->Path = Path;
  Loaded->File.Read(*Path);
  Files.AddItem(Loaded);
  return &Loaded->File;
}

UBOOL FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const TCHAR* Filename) {
  FConfigFile* File = Find(Filename, 0);
  const FConfigSection* Found = File ? File->FindSection(Section) : nullptr;
  const FString* Text = Found ? Found->Find(Key) : nullptr;
  // Value stays untouched on failure, so a caller can set a default beforehand; the typed getters
  // below pass this on.
  if (!Text) return 0;
  Value = *Text;
  return 1;
}

UBOOL FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, TCHAR* Value, INT Size, const TCHAR* Filename) {
  FString Text;
  if (!GetString(Section, Key, Text, Filename)) return 0;
  appStrncpy(Value, *Text, Size);
  return 1;
}

UBOOL FConfigCacheIni::GetBool(const TCHAR* Section, const TCHAR* Key, UBOOL& Value, const TCHAR* Filename) {
  FString Text;
  if (!GetString(Section, Key, Text, Filename)) return 0;
  // Text that matches none of these, such as "2", reads as false, but the call still reports the
  // key as found.
  Value = Text == TEXT("True") || Text == TEXT("Yes") || Text == TEXT("On") || appAtoi(*Text) == 1;
  return 1;
}

UBOOL FConfigCacheIni::GetInt(const TCHAR* Section, const TCHAR* Key, INT& Value, const TCHAR* Filename) {
  FString Text;
  if (!GetString(Section, Key, Text, Filename)) return 0;
  Value = appAtoi(*Text);
  return 1;
}

UBOOL FConfigCacheIni::GetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT& Value, const TCHAR* Filename) {
  FString Text;
  if (!GetString(Section, Key, Text, Filename)) return 0;
  Value = appAtof(*Text);
  return 1;
}

FConfigSection* FConfigCacheIni::GetSectionPrivate(const TCHAR* Section, UBOOL Force, const TCHAR* Filename) {
  FConfigFile* File = Find(Filename, Force);
  if (!File) return nullptr;
  FConfigSection* Found = File->FindSection(Section);
  // Force creates both the cache entry and the section. Neither sets Dirty, so a section created
  // here does not by itself cause a write.
  return Found || !Force ? Found : &File->FindOrAddSection(Section);
}

void FConfigCacheIni::SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const TCHAR* Filename) {
  FConfigFile* File = Find(Filename, 1);
  if (File && File->FindOrAddSection(Section).Set(Key, Value)) File->Dirty = 1;
}

void FConfigCacheIni::SetBool(const TCHAR* Section, const TCHAR* Key, UBOOL Value, const TCHAR* Filename) {
  SetString(Section, Key, Value ? TEXT("True") : TEXT("False"), Filename);
}

void FConfigCacheIni::SetInt(const TCHAR* Section, const TCHAR* Key, INT Value, const TCHAR* Filename) {
  SetString(Section, Key, *FString::Printf(TEXT("%i"), Value), Filename);
}

void FConfigCacheIni::SetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT Value, const TCHAR* Filename) {
  // "%f" keeps six decimals: 0.25 is stored as "0.250000", and finer digits are lost when the
  // value is read back.
  SetString(Section, Key, *FString::Printf(TEXT("%f"), Value), Filename);
}

void FConfigCacheIni::Flush(UBOOL Read, const TCHAR* Filename) {
  FString Only = Filename ? ResolveFilename(Filename) : FString();
  // Runs backwards because removing entry i shifts the later ones down; going forwards would skip
  // the entry that follows a removed one.
  for (INT i = Files.Num() - 1; i >= 0; i--) {
    FLoadedFile* Loaded = Files(i);
    if (Filename && Loaded->Path != Only) continue;
    if (!Loaded->File.Write(*Loaded->Path)) debugf(NAME_Warning, TEXT("Could not write %s"), *Loaded->Path);
    // Dropping the entry makes the next access read the file from disk again.
    if (Read) {
      delete Loaded;
      Files.Remove(i);
    }
  }
}

void FConfigCacheIni::UnloadFile(const TCHAR* Filename) {
  FString Path = ResolveFilename(Filename);
  for (INT i = 0; i < Files.Num(); i++)
    if (Files(i)->Path == Path) {
      // Discards the cached copy together with unsaved changes. Find keeps one entry per path, so
      // the search can end here.
      delete Files(i);
      Files.Remove(i);
      return;
    }
}
