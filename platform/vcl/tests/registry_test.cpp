/*
 * Works on the real registry of the current user and checks that the application's message box
 * reaches the recorder. The registry tests delete their key first as well as last, so values left
 * by a broken-off run can't change the result.
 */
#include <gtest/gtest.h>

#include "vcl/exceptions.h"
#include "vcl/forms.h"
#include "vcl/message_box.h"
#include "vcl/registry.h"

namespace {

// Shared by both registry tests, so two runs at the same time would delete each other's values.
const wchar_t kTestKey[] = L"\\Software\\VclStandInTests";

TEST(Registry, WritesReadsEnumeratesAndDeletes) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  // The result is not checked, since the key is usually not there.
  reg.DeleteKey(kTestKey);
  ASSERT_TRUE(reg.OpenKey(kTestKey, true));
  reg.WriteString(L"Name", L"\uD55C value");
  reg.WriteInteger(L"Count", -3);
  reg.WriteBool(L"On", true);
  EXPECT_EQ(reg.ReadString(L"Name"), L"\uD55C value");
  EXPECT_EQ(reg.ReadInteger(L"Count"), -3);
  EXPECT_TRUE(reg.ReadBool(L"On"));
  // A missing string reads as empty, while a value of the wrong type raises an error.
  EXPECT_EQ(reg.ReadString(L"Missing"), L"");
  EXPECT_THROW(reg.ReadInteger(L"Name"), ERegistryException);
  EXPECT_EQ(reg.GetValueNames().size(), 3u);
  EXPECT_TRUE(reg.DeleteValue(L"On"));
  EXPECT_FALSE(reg.ValueExists(L"On"));
  // Opened relative to the current key, so it becomes a subkey of the test key.
  EXPECT_TRUE(reg.OpenKey(L"Child", true));
  reg.CloseKey();

  TRegistry readOnly;
  EXPECT_TRUE(readOnly.OpenKeyReadOnly(kTestKey));
  EXPECT_EQ(readOnly.GetKeyNames(), std::vector<std::wstring>{L"Child"});
  readOnly.CloseKey();
  // Takes the Child subkey along with it.
  EXPECT_TRUE(reg.DeleteKey(kTestKey));
  EXPECT_FALSE(reg.KeyExists(kTestKey));
  EXPECT_FALSE(reg.OpenKey(kTestKey, false));
}

TEST(Registry, ReadsBinaryValuesOnlyWhenTheyFitAndHaveTheirType) {
  TRegistry reg;
  reg.DeleteKey(kTestKey);
  ASSERT_TRUE(reg.OpenKey(kTestKey, true));
  const uint8_t bytes[5] = {1, 2, 0, 4, 5};
  reg.WriteBinaryData(L"Data", bytes, 5);
  reg.WriteString(L"Text", L"x");
  DWORD type = 0, size = 0;
  EXPECT_TRUE(reg.GetDataInfo(L"Data", type, size));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(size, 5u);
  EXPECT_FALSE(reg.GetDataInfo(L"Missing", type, size));

  // The nines show which bytes were written: after a read of five, the sixth is still 9.
  uint8_t buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(reg.ReadBinaryData(L"Data", buffer, 8), 5);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6), (std::vector<uint8_t>{1, 2, 0, 4, 5, 9}));
  EXPECT_EQ(reg.ReadBinaryData(L"Missing", buffer, 8), 0);
  EXPECT_THROW(reg.ReadBinaryData(L"Data", buffer, 4), ERegistryException);  // larger than the buffer
  EXPECT_THROW(reg.ReadBinaryData(L"Text", buffer, 8), ERegistryException);
  reg.CloseKey();
  EXPECT_TRUE(reg.DeleteKey(kTestKey));
}

TEST(ApplicationObject, MessageBoxGoesThroughTheSeam) {
  TMessageBoxRecorder recorder(IDRETRY);
  EXPECT_EQ(Application.MessageBox(L"text", L"caption", MB_RETRYCANCEL), IDRETRY);
  ASSERT_EQ(recorder.Calls().size(), 1u);
  EXPECT_EQ(recorder.Calls()[0].Caption, L"caption");
}

}  // namespace
