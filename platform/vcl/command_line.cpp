/*
 * Builds the argument list once, on first use, and serves ParamCount and ParamStr from it. Entry 0
 * is the program's path, so the count is the list's size less one.
 */
#include "vcl/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace {

const std::vector<std::wstring>& Arguments() {
  static const std::vector<std::wstring> arguments = [] {
    std::vector<std::wstring> list;
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
      DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
      // A length equal to the buffer's size means the path was cut off, so the buffer doubles,
      // from 260 to 520 characters, and the call is repeated.
      if (length < program.size()) {
        program.resize(length);
        break;
      }
      program.resize(program.size() * 2);
    }
    list.push_back(program);
    int count = 0;
    if (LPWSTR* parsed = CommandLineToArgvW(GetCommandLineW(), &count)) {
      // Starts at 1 because the full path already stands in for the name as typed.
      for (int i = 1; i < count; ++i) list.emplace_back(parsed[i]);
      LocalFree(parsed);
    }
    return list;
  }();
  return arguments;
}

}  // namespace

int ParamCount() { return static_cast<int>(Arguments().size()) - 1; }

std::wstring ParamStr(int index) {
  const auto& arguments = Arguments();
  return index >= 0 && index < static_cast<int>(arguments.size()) ? arguments[index] : std::wstring();
}
