/*
 * Checks that the color service takes slots 0 to 4 from the tree in the global Settings and writes
 * changes back to it, while a higher slot stays in the service. Each test starts with a fresh tree
 * and clears the registry key of the library's own store first, so that a value left there earlier
 * is not taken for one written by the test.
 */
#include "orbisk/app/color_service.h"

#include <gtest/gtest.h>

#include "orbisk/app/application_settings.h"

namespace {

bool LibraryValuePresent() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Velmar\\Colors", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  bool present = RegQueryValueExW(key, L"UserDefined", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return present;
}

// The settings root in the program's global while a test runs.
class ColorServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Velmar\\Colors");
    settings_.reset(TApplicationSettings::Create(nullptr));
    Settings = settings_.get();
  }
  void TearDown() override {
    // The global is cleared before the tree is freed, so that it does not point to a freed object.
    Settings = nullptr;
    settings_.reset();
  }
  TObjectPtr<TApplicationSettings> settings_;
};

TEST_F(ColorServiceTest, SlotsZeroToFourComeFromAndGoToTheSettings) {
  // The later SetColor on this slot changes only the color: the 7 stays in the flags.
  settings_->Colors->SetColorSlot(2, {0x123456, 7});
  TObjectPtr<TColorDefinitionService> service(TColorDefinitionService::Create());
  EXPECT_EQ(service->GetServiceName(), L"OrbiskColorDefinitionService");
  EXPECT_EQ(service->GetColor(0).Value, 0xA0A0FF);
  EXPECT_EQ(service->GetColor(2).Value, 0x123456);
  EXPECT_EQ(service->GetSharedBlock()->Colors[2].Flags, 7u);
  EXPECT_EQ(service->GetColor(5).Value, 0xFFFFFF);  // not stored by the program

  service->SetColor(2, 0x00FF00);
  service->SetColor(9, 0x0000FF);
  EXPECT_EQ(settings_->Colors->GetColorSlot(2).Color, 0x00FF00u);
  EXPECT_EQ(settings_->Colors->GetColorSlot(2).Flags, 7u);
  EXPECT_EQ(service->GetColor(9).Value, 0x0000FF);
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(settings_->Colors->GetColorSlot(i).Color, service->GetColor(i).Value);
  EXPECT_FALSE(LibraryValuePresent());  // the registry store is not used
}

TEST_F(ColorServiceTest, AServiceWithoutSettingsKeepsTheLibrarySeed) {
  Settings = nullptr;
  TObjectPtr<TColorDefinitionService> service(TColorDefinitionService::Create());
  // With a tree in place slot 1 would start as 0xA0C0FF instead.
  EXPECT_EQ(service->GetColor(1).Value, 0x404040);
  service->SetColor(1, 0x010203);
  EXPECT_EQ(service->GetColor(1).Value, 0x010203);
  EXPECT_FALSE(LibraryValuePresent());
}

}  // namespace
