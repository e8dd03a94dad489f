#include <gtest/gtest.h>

#include "unreal/core.h"

class UPlatformThing : public UObject {
  DECLARE_CLASS(UPlatformThing, UObject, CLASS_Config, PlatformTests)
};
IMPLEMENT_CLASS(UPlatformThing, TEXT("System"))

namespace {

class Objects : public ::testing::Test {
 protected:
  Objects() {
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
  EXPECT_EQ(UObject::CreatePackage(nullptr, TEXT("maps")), Package);
  UPlatformThing* Thing = ConstructObject<UPlatformThing>(UPlatformThing::StaticClass(), Package, FName(TEXT("A")), RF_Public);
  UPlatformThing* Inner = new (Thing, FName(TEXT("B"))) UPlatformThing;
  EXPECT_STREQ(*Inner->GetFullName(), TEXT("PlatformThing Maps.A.B"));
  EXPECT_TRUE(Inner->IsIn(Package));
  EXPECT_TRUE(Inner->IsA(UObject::StaticClass()));
  EXPECT_FALSE(Package->IsA(UPlatformThing::StaticClass()));
  EXPECT_EQ(Cast<UPackage>(Thing), nullptr);
  EXPECT_EQ(Thing->GetFlags(), static_cast<DWORD>(RF_Public));
  UObject* Unnamed = ConstructObject<UPlatformThing>(UPlatformThing::StaticClass());
  EXPECT_EQ(Unnamed->GetOuter(), UObject::GetTransientPackage());
  int Count = 0;
  for (TObjectIterator<UPlatformThing> It; It; ++It) Count++;
  EXPECT_EQ(Count, 3);
  delete Inner;
  Count = 0;
  for (TObjectIterator<UPlatformThing> It; It; ++It) Count++;
  EXPECT_EQ(Count, 2);
}

TEST_F(Objects, TheObjectSystemStartsAgainAfterItsExit) {
  UObject::StaticExit();
  UObject::StaticInit();
  EXPECT_STREQ(*UPlatformThing::StaticClass()->GetPathName(), TEXT("PlatformTests.PlatformThing"));
  EXPECT_NE(UObject::GetTransientPackage(), nullptr);
}

}  // namespace
