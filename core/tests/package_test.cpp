/*
 * Saves small packages into a temporary tree, loads them back and damages their bytes to see how
 * the loader and the GUID checks answer. Most tests start from SaveSample, read the file as a byte
 * string, change fields through the offsets below and write it under a new name. The code under
 * test reaches the same files by paths relative to the System folder, which the fixture makes
 * current. Expected failures are looked up in the session's recorded warnings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core_test_support.h"

// An object with data of its own: a number and a name.
class UTestThing : public UObject {
  DECLARE_CLASS(UTestThing, UObject, 0, CoreTests)
 public:
  INT Value = 0;
  FName Label;
  // The base class is not called, so an export's data is exactly the number and then the name. The
  // load test reads them back in this order and compares the size.
  void Serialize(FArchive& Ar) override { Ar << Value << Label; }
};
IMPLEMENT_CLASS(UTestThing, nullptr)

namespace {

// Offsets of the summary's fields.
enum { TagAt = 0, VersionAt = 4, FlagsAt = 8, NameCountAt = 12, NameOffsetAt = 16, ImportCountAt = 28, GuidAt = 36, GenerationsAt = 52 };

// Reads four bytes with the lowest first, whatever the machine's own order. The bytes C2 83 2A 9E
// are taken from the last to the first and give 0x9E2A83C2. The cast to BYTE keeps bytes above
// 0x7F from being extended with their sign. At + 3 must lie inside Bytes.
DWORD DwordAt(const std::string& Bytes, size_t At) {
  DWORD Value = 0;
  for (int i = 3; i >= 0; i--) Value = (Value << 8) | static_cast<BYTE>(Bytes[At + i]);
  return Value;
}

// The reverse of DwordAt. It overwrites in place and never grows the string, so the four bytes
// must exist already.
void SetDword(std::string& Bytes, size_t At, DWORD Value) {
  for (int i = 0; i < 4; i++) Bytes[At + i] = static_cast<char>((Value >> (8 * i)) & 0xff);
}

std::string ToBytes(const TArray<BYTE>& Array) {
  return std::string(reinterpret_cast<const char*>(Array.GetData()), Array.Num());
}

class PackageFiles : public ::testing::Test {
 protected:
  PackageFiles() {
    // The tests name files as ..\Out\..., which leads to the tree's Out folder only while System
    // is the current folder.
    Tree.Enter(L"System");
    std::filesystem::create_directories(Tree.Path(L"Out"));
    Session = std::make_unique<FCoreSession>(L"Grimward.exe");
  }

  // A package with two public objects (one inside the other) and a private
  // one, saved to Out\Name.
  UPackage* SaveSample(const wchar_t* Name, const wchar_t* File) {
    UPackage* Package = UObject::CreatePackage(nullptr, Name);
    UTestThing* A = ConstructObject<UTestThing>(UTestThing::StaticClass(), Package, FName(TEXT("ThingA")), RF_Public);
    A->Value = 7;
    A->Label = FName(TEXT("Hello"));
    // ThingB has ThingA as its outer object, which gives the export map an entry that refers to
    // another entry.
    ConstructObject<UTestThing>(UTestThing::StaticClass(), A, FName(TEXT("ThingB")), RF_Public);
    // Saved with RF_Public as the filter, the package leaves this one out, so two exports remain.
    ConstructObject<UTestThing>(UTestThing::StaticClass(), Package, FName(TEXT("Hidden")), 0);
    // EXPECT and not ASSERT, since gtest's ASSERT macros cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(UObject::SavePackage(Package, nullptr, RF_Public, (std::wstring(L"..\\Out\\") + File).c_str(),
                                     &Session->Warnings))
        << Narrow(Session->Warnings.AllText());
    return Package;
  }

  FTempTree Tree{L"packages"};
  // Destroyed before Tree, so that appExit still finds its folder.
  std::unique_ptr<FCoreSession> Session;
};

TEST_F(PackageFiles, ASavedPackageStartsWithTheTagTheLicenseeVersionAndItsFlags) {
  SaveSample(L"Sample", L"Sample.utx");
  std::string Bytes = Tree.Read(L"Out/Sample.utx");
  ASSERT_GE(Bytes.size(), 12u);
  // The length is given because the bytes contain zeros, which would end the string early. After
  // the tag come 80 00 for version 128 and 1D 00 for the licensee version 29.
  EXPECT_EQ(Bytes.substr(0, 8), std::string("\xC2\x83\x2A\x9E\x80\x00\x1D\x00", 8));
  EXPECT_EQ(DwordAt(Bytes, FlagsAt), PKG_AllowDownload);
  EXPECT_FALSE(Tree.Exists(L"Out/Save.tmp"));

  // Without the licensee setting the upper half of the version field is zero, so the whole field
  // reads 128.
  GSys->bLicensee = 0;
  SaveSample(L"Plain", L"Plain.utx");
  EXPECT_EQ(DwordAt(Tree.Read(L"Out/Plain.utx"), VersionAt), 128u);
}

TEST_F(PackageFiles, ALoadedPackageGivesBackItsMapsDataAndFlags) {
  UPackage* Package = SaveSample(L"Sample", L"Sample.utx");
  // The package is still in memory and the linker attaches to it. Cleared here, the flags can only
  // come back from the file.
  Package->PackageFlags = 0;
  ULinkerLoad* Linker = UObject::GetPackageLinker(nullptr, TEXT("..\\Out\\Sample.utx"), 0);
  ASSERT_NE(Linker, nullptr) << Narrow(Session->Warnings.AllText());
  EXPECT_EQ(Linker->LinkerRoot, Package);
  EXPECT_EQ(Package->PackageFlags, PKG_AllowDownload);
  EXPECT_EQ(Linker->Ver(), 128);
  EXPECT_EQ(Linker->LicenseeVer(), 29);
  EXPECT_EQ(Linker->Summary.Guid, Package->Guid);
  ASSERT_EQ(Linker->ExportMap.Num(), 2);
  const FObjectExport& A = Linker->ExportMap(0);
  const FObjectExport& B = Linker->ExportMap(1);
  EXPECT_STREQ(*A.ObjectName, L"ThingA");
  EXPECT_STREQ(*B.ObjectName, L"ThingB");
  EXPECT_EQ(A.PackageIndex, 0);
  // Zero means directly in the package, and a positive index n means export n - 1. ThingB's 1 is
  // therefore export 0, ThingA.
  EXPECT_EQ(B.PackageIndex, 1);
  ASSERT_LT(A.ClassIndex, 0);
  // A negative index -n means import n - 1, so -1 leads to import 0. The assertion before it keeps
  // the subscript from going negative.
  const FObjectImport& Class = Linker->ImportMap(-A.ClassIndex - 1);
  EXPECT_STREQ(*Class.ObjectName, L"TestThing");
  EXPECT_STREQ(*Class.ClassName, L"Class");
  ASSERT_LT(Class.PackageIndex, 0);
  EXPECT_STREQ(*Linker->ImportMap(-Class.PackageIndex - 1).ObjectName, L"CoreTests");

  // Reads the object's data by hand through the linker, which turns the stored name index back
  // into a name.
  Linker->Seek(A.SerialOffset);
  INT Value = 0;
  FName Label;
  *Linker << Value << Label;
  EXPECT_EQ(Value, 7);
  EXPECT_STREQ(*Label, L"Hello");
  // Having read both fields, the linker stands just behind the data, so the distance moved must be
  // the size in the export map.
  EXPECT_EQ(A.SerialSize, Linker->Tell() - A.SerialOffset);
  delete Linker;
}

TEST_F(PackageFiles, TheOfficialFlagFollowsOfficialIni) {
  struct FCase {
    const char* Official;  // the file's text, or null for no file
    DWORD Flags;
  } Cases[] = {
      {nullptr, PKG_AllowDownload},
      {"[Packages]\r\nSavePackagesAsOfficial=True\r\n", PKG_AllowDownload | PackageFlagOfficial},
      {"[Packages]\r\nSavePackagesAsOfficial=False\r\n", PKG_AllowDownload},
      {"[Packages]\r\nOther=True\r\n", PKG_AllowDownload},
      {"[Other]\r\nSavePackagesAsOfficial=True\r\n", PKG_AllowDownload},
  };
  int Row = 0;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Official ? Case.Official : "no Official.ini");
    // The cache could still hold the previous row's file, so it is dropped before the file on disk
    // changes.
    GConfig->UnloadFile(TEXT("Official.ini"));
    std::filesystem::remove(Tree.Path(L"System/Official.ini"));
    if (Case.Official) Tree.Write(L"System/Official.ini", Case.Official);
    // Each row saves under a name of its own, Official0 to Official4, so no package object carries
    // flags over from another row.
    std::wstring Name = L"Official" + std::to_wstring(Row++);
    UPackage* Package = SaveSample(Name.c_str(), (Name + L".utx").c_str());
    EXPECT_EQ(Package->PackageFlags, Case.Flags);
    EXPECT_EQ(DwordAt(Tree.Read(L"Out/" + Name + L".utx"), FlagsAt), Case.Flags);
  }
}

// The base of this save is an ordinary object, not a package. The file then gets zero flags, and
// the package around the object keeps its own flags unchanged.
TEST_F(PackageFiles, SavingAnObjectOutsideAPackageWritesNoFlags) {
  UPackage* Package = UObject::CreatePackage(nullptr, TEXT("Holder"));
  UTestThing* Holder = ConstructObject<UTestThing>(UTestThing::StaticClass(), Package, FName(TEXT("Holder")), RF_Public);
  ConstructObject<UTestThing>(UTestThing::StaticClass(), Holder, FName(TEXT("Inner")), RF_Public);
  ASSERT_TRUE(UObject::SavePackage(Holder, nullptr, RF_Public, TEXT("..\\Out\\Holder.u"), &Session->Warnings));
  EXPECT_EQ(DwordAt(Tree.Read(L"Out/Holder.u"), FlagsAt), 0u);
  EXPECT_EQ(Package->PackageFlags, 0u);
}

TEST_F(PackageFiles, AFailedSaveReportsItAndLeavesNothing) {
  UPackage* Package = UObject::CreatePackage(nullptr, TEXT("Lost"));
  EXPECT_FALSE(UObject::SavePackage(Package, nullptr, RF_Public, TEXT("..\\NoSuchFolder\\Lost.utx"), &Session->Warnings));
  EXPECT_GE(Session->Warnings.IndexOfPart(L"..\\NoSuchFolder\\Lost.utx"), 0) << Narrow(Session->Warnings.AllText());
  EXPECT_GE(Session->Warnings.IndexOfPart(L"Save.tmp"), 0);
  // The save must not create the missing folder either.
  EXPECT_FALSE(Tree.Exists(L"NoSuchFolder"));
}

TEST_F(PackageFiles, GuidChecksTellTheTwoTagsApart) {
  UPackage* Package = SaveSample(L"Guided", L"Guided.utx");
  const std::string Saved = Tree.Read(L"Out/Guided.utx");
  FGuid Right = Package->Guid, Wrong = Package->Guid;
  // One flipped bit is enough to make the GUID a different one.
  Wrong.D ^= 1;
  // CheckGuid refuses only a known tag with a wrong GUID in a file that is not a .u, as in rows B
  // and D. An unknown tag, a null GUID, a missing file or the extension .u in either case passes.
  // appCheckPackageFileGUID is strict: only row A, with the current tag and the right GUID,
  // passes. Flags are reported for the current tag alone.
  struct FCase {
    const wchar_t* File;
    DWORD Tag;  // 0: no file at all
    const FGuid* Guid;
    bool CheckGuid, CheckPackageFileGUID;
    DWORD Flags;
  } Cases[] = {
      {L"A.utx", PackageFileTag, &Right, true, true, PKG_AllowDownload},
      {L"B.utx", PackageFileTag, &Wrong, false, false, PKG_AllowDownload},
      {L"C.utx", LegacyPackageFileTag, &Right, true, false, 0},
      {L"D.utx", LegacyPackageFileTag, &Wrong, false, false, 0},
      {L"E.utx", 0x12345678, &Right, true, false, 0},
      {L"F.u", PackageFileTag, &Wrong, true, false, PKG_AllowDownload},
      {L"G.U", LegacyPackageFileTag, &Wrong, true, false, 0},
      {L"H.utx", PackageFileTag, nullptr, true, false, PKG_AllowDownload},
      {L"Missing.utx", 0, &Right, true, false, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Narrow(Case.File));
    std::wstring Path = std::wstring(L"..\\Out\\") + Case.File;
    // The last row writes nothing, so its path leads to no file.
    if (Case.Tag) {
      std::string Bytes = Saved;
      SetDword(Bytes, TagAt, Case.Tag);
      Tree.Write(std::wstring(L"Out/") + Case.File, Bytes);
    }
    EXPECT_EQ(CheckGuid(Path.c_str(), Case.Guid) != 0, Case.CheckGuid);
    EXPECT_EQ(appCheckPackageFileGUID(Path.c_str(), Case.Guid) != 0, Case.CheckPackageFileGUID);
    EXPECT_EQ(appPackageFileFlags(Path.c_str()), Case.Flags);
  }
  // A file cut inside its summary has none: its zeroed GUID and flags are
  // not taken for read ones, and with a known tag it is a damaged package,
  // not the wanted one.
  for (size_t Keep : {size_t(TagAt + 8), size_t(GuidAt + 8)}) {
    SCOPED_TRACE(Keep);
    Tree.Write(L"Out/Cut.utx", Saved.substr(0, Keep));
    // A GUID field left at zero by a short read would equal this one, so a match here would show
    // that the cut went unnoticed.
    const FGuid Zero{};
    EXPECT_FALSE(CheckGuid(TEXT("..\\Out\\Cut.utx"), &Wrong));
    EXPECT_FALSE(CheckGuid(TEXT("..\\Out\\Cut.utx"), &Zero));
    EXPECT_FALSE(appCheckPackageFileGUID(TEXT("..\\Out\\Cut.utx"), &Zero));
    EXPECT_EQ(appPackageFileFlags(TEXT("..\\Out\\Cut.utx")), 0u);
  }
  // Cut inside the tag: no tag at all, which the search keeps.
  Tree.Write(L"Out/Cut.utx", Saved.substr(0, 2));
  EXPECT_TRUE(CheckGuid(TEXT("..\\Out\\Cut.utx"), &Wrong));
}

TEST_F(PackageFiles, TheSearchPassesOverACutPackageToAGoodOne) {
  UPackage* Package = SaveSample(L"Wanted", L"Wanted.utx");
  const std::string Saved = Tree.Read(L"Out/Wanted.utx");
  std::filesystem::create_directories(Tree.Path(L"Out/First"));
  std::filesystem::create_directories(Tree.Path(L"Out/Second"));
  Tree.Write(L"Out/First/Wanted.utx", Saved.substr(0, GuidAt + 4));  // the game's tag, the summary cut
  Tree.Write(L"Out/Second/Wanted.utx", Saved);
  // With the default paths gone, only these two folders are searched, the one with the cut file
  // first. Finding the second shows that the search goes on after a refusal.
  GSys->Paths.Empty();
  GSys->Paths.AddItem(TEXT("..\\Out\\First\\*.utx"));
  GSys->Paths.AddItem(TEXT("..\\Out\\Second\\*.utx"));
  FString Found;
  ASSERT_TRUE(appFindPackageFile(TEXT("Wanted"), &Package->Guid, Found));
  EXPECT_STREQ(*Found, TEXT("..\\Out\\Second\\Wanted.utx"));
}

TEST_F(PackageFiles, BothTagsLoad) {
  SaveSample(L"Tagged", L"Tagged.utx");
  std::string Bytes = Tree.Read(L"Out/Tagged.utx");
  // Only the tag changes, so both files have the same layout and content behind it.
  SetDword(Bytes, TagAt, LegacyPackageFileTag);
  Tree.Write(L"Out/Legacy.utx", Bytes);
  for (const wchar_t* File : {L"..\\Out\\Tagged.utx", L"..\\Out\\Legacy.utx"}) {
    ULinkerLoad* Linker = UObject::GetPackageLinker(nullptr, File, 0);
    EXPECT_NE(Linker, nullptr) << Narrow(File) << Narrow(Session->Warnings.AllText());
    delete Linker;
  }
}

TEST_F(PackageFiles, DamagedSummariesAreRefusedWithTheirStage) {
  SaveSample(L"Damaged", L"Damaged.utx");
  const std::string Saved = Tree.Read(L"Out/Damaged.utx");
  // The expected texts come from the same localized messages the loader uses, so the rows do not
  // depend on their wording.
  std::wstring BinaryFormat = *FString::Printf(LocalizeError(TEXT("BinaryFormat")), L"..\\Out\\Broken.utx");
  std::wstring Aborted = LocalizeError(TEXT("Aborted"));
  std::wstring OldVersion = *FString::Printf(LocalizeError(TEXT("OldVersion")), L"..\\Out\\Broken.utx");
  // Each row damages one thing and names the stage that must notice it. A cut to 20 bytes ends
  // inside the summary and is still refused at CheckTag, while losing just the last byte of the
  // file is noticed only in the export map. Counts such as 0xFFFFFFFF are negative when read as
  // signed, and 0x7FFFFFFF is far more than the file could hold. An old version is the one case
  // without a BinaryFormat warning.
  struct FCase {
    const char* What;
    size_t At;  // a field to overwrite, or npos
    DWORD Value;
    size_t Keep;  // bytes to keep, or npos for all
    std::wstring Warning, Error, Stage;
  } Cases[] = {
      {"zero tag", TagAt, 0, std::string::npos, BinaryFormat, Aborted, L"CheckTag"},
      {"next tag", TagAt, 0x9E2A83C3, std::string::npos, BinaryFormat, Aborted, L"CheckTag"},
      {"tag in the other byte order", TagAt, 0xC2832A9E, std::string::npos, BinaryFormat, Aborted, L"CheckTag"},
      {"cut in the tag", std::string::npos, 0, 2, BinaryFormat, Aborted, L"CheckTag"},
      {"cut in the summary", std::string::npos, 0, 20, BinaryFormat, Aborted, L"CheckTag"},
      {"damaged generation count", GenerationsAt, 0x80000000, std::string::npos, BinaryFormat, Aborted, L"CheckTag"},
      {"version without GUID", VersionAt, 60, std::string::npos, L"", OldVersion, L"CheckVersion"},
      {"negative name count", NameCountAt, 0xFFFFFFFF, std::string::npos, BinaryFormat, Aborted, L"LoadNames"},
      {"names beyond the end", NameOffsetAt, 1000000, std::string::npos, BinaryFormat, Aborted, L"LoadNames"},
      {"huge import count", ImportCountAt, 0x7FFFFFFF, std::string::npos, BinaryFormat, Aborted, L"LoadImportMap"},
      {"cut in the export map", std::string::npos, 0, Saved.size() - 1, BinaryFormat, Aborted, L"LoadExportMap"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    std::string Bytes = Saved;
    if (Case.At != std::string::npos) SetDword(Bytes, Case.At, Case.Value);
    if (Case.Keep != std::string::npos) Bytes.resize(Case.Keep);
    Tree.Write(L"Out/Broken.utx", Bytes);
    // Earlier rows log the same texts for the same file name, so old lines would satisfy this
    // row's checks.
    Session->Warnings.Lines.clear();
    EXPECT_EQ(UObject::GetPackageLinker(nullptr, TEXT("..\\Out\\Broken.utx"), 0), nullptr);
    if (!Case.Warning.empty()) {
      EXPECT_GE(Session->Warnings.IndexOf(Case.Warning), 0) << Narrow(Session->Warnings.AllText());
    }
    // The stage stands first, followed by its callers from the inside out, such as CheckTag <-
    // ULinkerLoad::ULinkerLoad <- UObject::GetPackageLinker.
    EXPECT_GE(Session->Warnings.IndexOf(L"Failed to load '..\\Out\\Broken.utx': " + Case.Error + L" (" + Case.Stage +
                                        L" <- ULinkerLoad::ULinkerLoad <- UObject::GetPackageLinker)"),
              0)
        << Narrow(Session->Warnings.AllText());
  }
}

TEST_F(PackageFiles, MissingAndUnreadableFilesAreReported) {
  EXPECT_EQ(UObject::GetPackageLinker(nullptr, TEXT("..\\Out\\Nothing.utx"), 0), nullptr);
  std::wstring NotFound = *FString::Printf(LocalizeError(TEXT("FileNotFound")), L"..\\Out\\Nothing.utx");
  EXPECT_GE(Session->Warnings.IndexOfPart(NotFound), 0) << Narrow(Session->Warnings.AllText());

  SaveSample(L"Locked", L"Locked.utx");
  // A share mode of 0 keeps others from opening the file while this handle lives. The file exists
  // but cannot be read, which has to give a different message from a missing one.
  HANDLE Locked = CreateFileW(Tree.Path(L"Out/Locked.utx").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(Locked, INVALID_HANDLE_VALUE);
  EXPECT_EQ(UObject::GetPackageLinker(nullptr, TEXT("..\\Out\\Locked.utx"), 0), nullptr);
  // Until the handle is closed, the tree could not delete the file at its end.
  CloseHandle(Locked);
  std::wstring OpenFailed = *FString::Printf(LocalizeError(TEXT("OpenFailed")), L"..\\Out\\Locked.utx");
  EXPECT_GE(Session->Warnings.IndexOfPart(OpenFailed + L" (ULinkerLoad::ULinkerLoad"), 0)
      << Narrow(Session->Warnings.AllText());
}

// A package of ten names whose one import names index BadIndex.
std::string PackageWithNameIndex(INT BadIndex) {
  TArray<BYTE> Bytes;
  FBufferWriter Ar(Bytes);
  FPackageFileSummary Summary;
  Summary.Tag = PackageFileTag;
  Summary.FileVersion = 128 + (29 << 16);
  Summary.NameCount = 10;
  Summary.ImportCount = 1;
  // Added before the first write, because the summary's size depends on the number of generations
  // and must be the same in both writes.
  Summary.Generations.Add(1);
  // This first write only takes up the space, as the offsets of the names and imports are not
  // known yet.
  Ar << Summary;
  Summary.NameOffset = Ar.Tell();
  for (INT i = 0; i < 10; i++) {
    FString Text = FString::Printf(TEXT("Name%i"), i);
    DWORD Flags = 0;
    Ar << Text << Flags;
  }
  Summary.ImportOffset = Ar.Tell();
  // The import's names are written as bare indexes, which lets a bad one into the file. Ten names
  // make 0 to 9 valid.
  FCompactIndex Good{0}, Bad{BadIndex};
  INT PackageIndex = 0;
  Ar << Good << Bad << PackageIndex << Good;
  // Goes back to write the summary again over the first one, now with the offsets filled in.
  Ar.Seek(0);
  Ar << Summary;
  return ToBytes(Bytes);
}

TEST_F(PackageFiles, LoadersAreListedUntilDeletedAndTellCodeFromData) {
  struct FCase {
    const wchar_t* Name;
    UClass* ExportClass;  // null: only UTestThing objects
    bool bCode;
  } Cases[] = {
      {L"Code", UFunction::StaticClass(), true},
      {L"Classes", UClass::StaticClass(), true},
      {L"Textures", nullptr, false},
  };
  // The positions checked below hold only if no loader is left from the session's start.
  ASSERT_EQ(UObject::GetLoaderList().Num(), 0);
  std::vector<ULinkerLoad*> Loaded;
  for (const FCase& Case : Cases) {
    UPackage* Package = UObject::CreatePackage(nullptr, Case.Name);
    ConstructObject<UTestThing>(UTestThing::StaticClass(), Package, FName(TEXT("Data")), RF_Public);
    // Each package has a data object as well, so a single function or class among the exports must
    // be enough to make it count as code.
    if (Case.ExportClass) UObject::StaticConstructObject(Case.ExportClass, Package, FName(TEXT("Script")), RF_Public);
    std::wstring File = std::wstring(L"..\\Out\\") + Case.Name + L".u";
    ASSERT_TRUE(UObject::SavePackage(Package, nullptr, RF_Public, File.c_str(), &Session->Warnings));
    ULinkerLoad* Linker = UObject::GetPackageLinker(nullptr, File.c_str(), 0);
    ASSERT_NE(Linker, nullptr) << Narrow(Session->Warnings.AllText());
    EXPECT_EQ(Linker->LinksToCode() != 0, Case.bCode) << Narrow(Case.Name);
    Loaded.push_back(Linker);
  }
  // A reference to the list itself, so the later counts follow each deletion without asking again.
  TArray<ULinkerLoad*>& Loaders = UObject::GetLoaderList();
  ASSERT_EQ(Loaders.Num(), 3);
  for (int i = 0; i < 3; i++) EXPECT_EQ(Loaders(i), Loaded[i]);
  // Deleting the middle one takes it out of the list and moves the third loader down to index 1,
  // keeping the order.
  delete Loaded[1];
  ASSERT_EQ(Loaders.Num(), 2);
  EXPECT_EQ(Loaders(1), Loaded[2]);
  // A failed load adds nothing; the reset deletes the rest.
  EXPECT_EQ(UObject::GetPackageLinker(nullptr, TEXT("..\\Out\\Nothing.u"), LOAD_Quiet), nullptr);
  EXPECT_EQ(Loaders.Num(), 2);
  // The linkers still held in Loaded are deleted by this call, so those pointers must not be used
  // afterwards.
  UObject::ResetLoaders();
  EXPECT_EQ(Loaders.Num(), 0);
}

TEST_F(PackageFiles, AnExportsClassNameComesFromItsImportOrExport) {
  // A bare linker with maps filled in by hand is enough, since the lookup needs no file.
  ULinker Linker;
  Linker.ImportMap.Add(1);
  Linker.ImportMap(0).ObjectName = NAME_Function;
  Linker.ExportMap.Add(4);
  Linker.ExportMap(0).ClassIndex = 0;   // a class
  Linker.ExportMap(1).ClassIndex = -1;  // an instance of the import
  Linker.ExportMap(2).ClassIndex = 1;   // an instance of export 0
  Linker.ExportMap(0).ObjectName = FName(TEXT("MyClass"));
  Linker.ExportMap(3).ClassIndex = -7;  // out of the map
  EXPECT_EQ(Linker.GetExportClassName(0), FName(NAME_Class));
  EXPECT_EQ(Linker.GetExportClassName(1), FName(NAME_Function));
  EXPECT_STREQ(*Linker.GetExportClassName(2), TEXT("MyClass"));
  // Index -7 would be import 6, but there is only one import. The answer is then None and not a
  // read outside the map.
  EXPECT_EQ(Linker.GetExportClassName(3), FName(NAME_None));
}

using PackageFilesDeathTest = PackageFiles;

// gtest runs suites whose names end in DeathTest before the others, which is why the fixture has a
// second name.
TEST_F(PackageFilesDeathTest, ANameIndexOutsideTheNameMapIsFatal) {
  // The nearest bad values on either side of the valid range 0 to 9.
  for (INT BadIndex : {10, -1}) {
    Tree.Write(L"Out/BadName.utx", PackageWithNameIndex(BadIndex));
    std::wstring Message = L"FriendlyError: Bad name index " + std::to_wstring(BadIndex) +
                           L"/10.  This error is probably due to either your computer overheating, or a corrupted "
                           L"installation of your game.  If this error persists, please try re-installing the game.";
    // The load runs in a child process, so the fatal exit ends only that one and the loop reaches
    // its second value. The message has characters with a meaning in patterns, such as full stops,
    // and is therefore matched literally.
    EXPECT_EXIT(UObject::GetPackageLinker(nullptr, TEXT("..\\Out\\BadName.utx"), 0), FatalExit(), LiteralPattern(Message));
  }
}

}  // namespace
