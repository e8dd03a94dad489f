/*
 * Tests native classes, object construction and config values in a running object system. The
 * fixture registers the hardcoded names, then starts the object system, and shuts both down in
 * reverse order around each test. The classes declared at the top register themselves through
 * their macros and are looked up with StaticClass. The config test also goes through the disk: it
 * writes an ini file, constructs objects that read it, saves one and reads the file again.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "unreal/core.h"

class UPlatformThing : public UObject {
  DECLARE_CLASS(UPlatformThing, UObject, CLASS_Config, PlatformTests)
};
IMPLEMENT_CLASS(UPlatformThing, TEXT("System"))

// Config bools in one bit word; the first starts on.
class UConfigThing : public UObject {
  // The section read for this class is its path name, PlatformTests.ConfigThing, without the
  // leading U of the C++ name.
  DECLARE_CLASS(UConfigThing, UObject, CLASS_Config, PlatformTests)
 public:
  UConfigThing() : bFirst(1) {}
  BITFIELD bFirst : 1;
  BITFIELD bSecond : 1;
  BITFIELD bNotConfig : 1;
};
IMPLEMENT_CLASS(UConfigThing, TEXT("System"))
IMPLEMENT_CONFIG_BOOL(UConfigThing, bFirst)
IMPLEMENT_CONFIG_BOOL(UConfigThing, bSecond)

class UConfigChild : public UConfigThing {
  // Has neither a config flag nor a config name of its own, yet its objects still read bSecond
  // from the parent's section.
  DECLARE_CLASS(UConfigChild, UConfigThing, 0, PlatformTests)
};
IMPLEMENT_CLASS(UConfigChild, nullptr)

namespace {

class Objects : public ::testing::Test {
 protected:
  Objects() {
    // Names come first because classes and packages are named with them as the object system
    // starts; the destructor therefore ends the object system before the names.
    FName::RegisterHardcodedTable(GPlatformHardcodedNames, GPlatformHardcodedNameCount);
    UObject::StaticInit();
  }
  ~Objects() override {
    UObject::StaticExit();
    FName::StaticExit();
  }
};

TEST_F(Objects, NativeClassesRegisterWithTheirPackageFlagsAndConfigName) {
  UClass* Class = UPlatformThing::StaticClass();
  EXPECT_STREQ(Class->GetName(), TEXT("PlatformThing"));
  EXPECT_STREQ(*Class->GetPathName(), TEXT("PlatformTests.PlatformThing"));
  EXPECT_EQ(Class->GetSuperClass(), UObject::StaticClass());
  EXPECT_EQ(Class->ClassFlags, static_cast<DWORD>(CLASS_Config));
  EXPECT_EQ(Class->ClassConfigName, FName(TEXT("System")));
  EXPECT_EQ(UObject::StaticFindObject(UClass::StaticClass(), nullptr, TEXT("PlatformThing")), Class);
  ASSERT_NE(GSys, nullptr);
  EXPECT_TRUE(GSys->bLicensee);
}

TEST_F(Objects, ConstructedObjectsKnowTheirOuterClassAndName) {
  UPackage* Package = UObject::CreatePackage(nullptr, TEXT("Maps"));
  // Asking for an existing package in other case returns that package and makes no second one.
  EXPECT_EQ(UObject::CreatePackage(nullptr, TEXT("maps")), Package);
  UPlatformThing* Thing = ConstructObject<UPlatformThing>(UPlatformThing::StaticClass(), Package, FName(TEXT("A")), RF_Public);
  UPlatformThing* Inner = new (Thing, FName(TEXT("B"))) UPlatformThing;
  EXPECT_STREQ(*Inner->GetFullName(), TEXT("PlatformThing Maps.A.B"));
  EXPECT_TRUE(Inner->IsIn(Package));
  EXPECT_TRUE(Inner->IsA(UObject::StaticClass()));
  EXPECT_FALSE(Package->IsA(UPlatformThing::StaticClass()));
  EXPECT_EQ(Cast<UPackage>(Thing), nullptr);
  EXPECT_EQ(Thing->GetFlags(), static_cast<DWORD>(RF_Public));
  // Without an outer the object is placed in the transient package.
  UObject* Unnamed = ConstructObject<UPlatformThing>(UPlatformThing::StaticClass());
  EXPECT_EQ(Unnamed->GetOuter(), UObject::GetTransientPackage());
  int Count = 0;
  for (TObjectIterator<UPlatformThing> It; It; ++It) Count++;
  // Thing, Inner and Unnamed; Package is not a UPlatformThing and is passed over. Deleting Inner
  // leaves two.
  EXPECT_EQ(Count, 3);
  delete Inner;
  Count = 0;
  for (TObjectIterator<UPlatformThing> It; It; ++It) Count++;
  EXPECT_EQ(Count, 2);
}

TEST_F(Objects, TheObjectSystemStartsAgainAfterItsExit) {
  // The fixture has already started the system once, and its destructor will end the second start.
  UObject::StaticExit();
  UObject::StaticInit();
  EXPECT_STREQ(*UPlatformThing::StaticClass()->GetPathName(), TEXT("PlatformTests.PlatformThing"));
  EXPECT_NE(UObject::GetTransientPackage(), nullptr);
}

TEST_F(Objects, ConfigBoolsAreReadAtConstructionAndWrittenBySaveConfig) {
  // The result is ignored, since the folder may exist from an earlier run.
  CreateDirectoryW(L"config_bools", nullptr);
  appSaveStringToFile(TEXT("[PlatformTests.ConfigThing]\r\nbSecond=True\r\nbNotConfig=True\r\n"),
                      TEXT("config_bools\\Main.ini"));
  FConfigCacheIni Cache;
  Cache.Init(TEXT("config_bools\\Main.ini"), TEXT("config_bools\\User.ini"), 1);
  // Must be set before the objects are constructed, because that is when they read their config
  // bools.
  GConfig = &Cache;

  UConfigThing* Thing = ConstructObject<UConfigThing>(UConfigThing::StaticClass());
  // The ini file has no bFirst, so the value from the constructor stays.
  EXPECT_TRUE(Thing->bFirst);
  EXPECT_TRUE(Thing->bSecond);
  // The file does say True, but bNotConfig was not declared with IMPLEMENT_CONFIG_BOOL, so the
  // line is ignored.
  EXPECT_FALSE(Thing->bNotConfig);
  UConfigChild* Child = ConstructObject<UConfigChild>(UConfigChild::StaticClass());
  EXPECT_TRUE(Child->bSecond);

  Thing->bFirst = 0;
  Thing->SaveConfig();
  // Cache is a local of this test, so the global pointer must be cleared before it goes out of
  // scope.
  GConfig = nullptr;
  FConfigFile Saved;
  Saved.Read(TEXT("config_bools\\Main.ini"));
  const FConfigSection* Section = Saved.FindSection(TEXT("PlatformTests.ConfigThing"));
  ASSERT_NE(Section, nullptr);
  EXPECT_STREQ(**Section->Find(TEXT("bFirst")), TEXT("False"));
  EXPECT_STREQ(**Section->Find(TEXT("bSecond")), TEXT("True"));
  // The member is 0, yet the line still says True: saving leaves keys alone that are not declared
  // as config bools.
  EXPECT_STREQ(**Section->Find(TEXT("bNotConfig")), TEXT("True"));
  EXPECT_EQ(Saved.FindSection(TEXT("PlatformTests.ConfigChild")), nullptr);
}

}  // namespace
