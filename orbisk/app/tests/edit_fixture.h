// The settings file of the editing tests, C:\orb\d\Data\s.xml: the group G
// with the file x (C:\Program Files\x.exe, parameters -a), a separator and
// the file y; the file z; the note group N with the note n. Beside it the
// folder C:\orb\d\Tools, where CopyEditTool puts v.exe, a copy of the test
// program (whose version resource describes it).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <string>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/object.h"
#include "vcl/text_utils.h"

inline const std::wstring kEditRoot = L"C:\\orb\\d\\";
inline const std::wstring kEditData = L"C:\\orb\\d\\Data\\";
inline const std::wstring kEditTool = L"C:\\orb\\d\\Tools\\v.exe";
// The description in the test program's version resource.
inline const std::wstring kEditToolDescription = L"Orbisk personal start menu";

inline std::string EditFixtureXml(const std::string& more = "") {
  return "<start>\n"
         "<files>\n"
         "<files name=\"G\">\n"
         "<file name=\"x\"><path>C:\\Program Files\\x.exe</path><parameters>-a</parameters></file>\n"
         "<separator name=\"-\"></separator>\n"
         "<file name=\"y\"><path>y.exe</path></file>\n"
         "</files>\n"
         "<file name=\"z\"><path>z.exe</path></file>\n"
         "</files>\n"
         "<notes>\n"
         "<notes name=\"N\"><note name=\"n\"><text>A note</text></note></notes>\n"
         "</notes>\n"
         "<panel><showonstartup>False</showonstartup></panel>\n" +
         more + "</start>\n";
}

// Writes the fixture afresh and loads it into the global Settings.
inline void LoadEditFixture(const std::string& more = "") {
  FreeAndNil(Settings);
  RemoveTestFolder(kEditRoot);
  CreateDirectoryW(L"C:\\orb", nullptr);
  CreateDirectoryW(kEditRoot.c_str(), nullptr);
  CreateDirectoryW(kEditData.c_str(), nullptr);
  CreateDirectoryW((kEditRoot + L"Tools").c_str(), nullptr);
  WriteAll(kEditData + L"s.xml", EditFixtureXml(more));
  SettingsFileName = kEditData + L"s.xml";
  Settings = TApplicationSettings::Create(nullptr);
  Settings->Window->AddWindow("main", kWindowStoreSize | kWindowKeepVisible);
  Settings->LoadFromFile(SettingsFileName, kSettingsRootName);
}

// Puts the copy of the test program in place as the tool.
inline void CopyEditTool() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  CopyFileW(self, kEditTool.c_str(), FALSE);
}

inline void UnloadEditFixture() {
  FreeAndNil(Settings);
  RemoveTestFolder(kEditRoot);
}

// The item of that caption below Root (pre-order); none when missing.
inline TStartItem* FindItem(TStartFolder* root, const std::wstring& caption) {
  for (TStartItem* item = root->GetNext(); item; item = item->GetNext()) {
    if (item->Caption() == caption) return item;
  }
  return nullptr;
}

// Leaves the clipboard empty for the tests after this one (the menus offer
// Paste by what it holds).
inline void EmptyTestClipboard() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

// The captions below a group, "-" for a separator, a group's items in
// braces: "G{x - y} z".
inline std::string StartListOutline(TStartFolder* folder) {
  std::string text;
  for (TStartItem* item : folder->Items()) {
    if (!text.empty()) text += " ";
    text += WideToAnsi(item->Caption());
    if (auto* group = dynamic_cast<TStartFolder*>(item)) text += "{" + StartListOutline(group) + "}";
  }
  return text;
}

// Saves a shortcut to the tool with the arguments "-q" and the working
// folder C:\orb\d\w; false when the shell would not.
inline bool SaveToolShortcut(const std::wstring& link) {
  CoInitialize(nullptr);
  IShellLinkW* shellLink = nullptr;
  if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                       reinterpret_cast<void**>(&shellLink)) != S_OK) {
    return false;
  }
  shellLink->SetPath(kEditTool.c_str());
  shellLink->SetArguments(L"-q");
  shellLink->SetWorkingDirectory(L"C:\\orb\\d\\w");
  IPersistFile* file = nullptr;
  bool saved = shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)) == S_OK &&
               file->Save(link.c_str(), TRUE) == S_OK;
  if (file) file->Release();
  shellLink->Release();
  return saved;
}

// A case on a fresh copy of the fixture with the tool in place; the
// clipboard empty after it.
class EditFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadEditFixture();
    CopyEditTool();
  }
  void TearDown() override {
    UnloadEditFixture();
    EmptyTestClipboard();
  }
};
