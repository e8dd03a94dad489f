// Items added to a start-list folder in one call, for the tests that build
// small lists by hand.
#pragma once

#include <string>

#include "orbisk/app/start_lists.h"

inline TStartFile* AddFile(TStartFolder* folder, const std::wstring& caption) {
  TStartFile* file = TStartFile::Create(folder, caption);
  folder->Add(file);
  return file;
}

inline TStartFileFolder* AddGroup(TStartFolder* folder, const std::wstring& caption) {
  TStartFileFolder* group = TStartFileFolder::Create(folder, caption);
  folder->Add(group);
  return group;
}
