/*
 * Checks that a window can be found by the name of its component, including from a thread that did
 * not create it, and that the name follows a renaming and a recreated window.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "vcl/control_names.h"
#include "vcl/forms.h"
#include "vcl/std_controls.h"
#include "window_capture.h"

namespace {

// The pointer carries the form's window in and the found control out.
DWORD WINAPI FindOnAnotherThread(void* data) {
  auto* form = static_cast<HWND*>(data);
  *form = FindChildByComponentName(*form, L"pathedit");
  return 0;
}

TEST(ControlNames, FindsAFormsControlsByComponentName) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  form->SetName(L"EditForm");
  TEdit* name = TEdit::Create(form.get());
  name->SetName(L"NameEdit");
  name->SetParent(form.get());
  TEdit* path = TEdit::Create(form.get());
  path->SetName(L"PathEdit");
  path->SetParent(form.get());
  HWND window = form->Handle();
  EXPECT_EQ(WindowComponentName(window), L"EditForm");
  EXPECT_EQ(FindChildByComponentName(window, L"NameEdit"), name->Handle());
  EXPECT_EQ(FindChildByComponentName(window, L"Missing"), nullptr);

  // Case aside, from another thread as a test's watcher looks.
  HWND found = window;
  HANDLE thread = CreateThread(nullptr, 0, &FindOnAnotherThread, &found, 0, nullptr);
  // This thread owns the windows and handles no messages while it waits, so the lookup must work
  // without an answer from it. The limit turns a stuck lookup into a failed expectation.
  WaitForSingleObject(thread, 5000);
  CloseHandle(thread);
  EXPECT_EQ(found, path->Handle());

  // A new name, and a window made again, carry the name.
  path->SetName(L"DirectoryEdit");
  EXPECT_EQ(WindowComponentName(path->Handle()), L"DirectoryEdit");
  // Taking the parent away and giving it back makes the edit build a new window, which must
  // receive the current name and not the first one.
  path->SetParent(nullptr);
  path->SetParent(form.get());
  EXPECT_EQ(FindChildByComponentName(window, L"DirectoryEdit"), path->Handle());
  EXPECT_EQ(FindChildByComponentName(window, L"PathEdit"), nullptr);
}

}  // namespace
