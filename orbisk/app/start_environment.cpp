/*
 * Changes the process environment for one start and puts it back. The constructor keeps two
 * records: a working copy of all variables for expanding references, and saved_ with the original
 * of each touched name, which Restore writes back. The environment is shared by the whole process,
 * so overlapping instances must end in reverse order of creation.
 */
#include "orbisk/app/start_environment.h"

#include <windows.h>

#include <algorithm>

#include "vcl/text_utils.h"

namespace {

bool SameName(const std::wstring& a, const std::wstring& b) { return WideCompareText(a, b) == 0; }

bool UsableName(const std::wstring& name) { return !name.empty() && name[0] != L'='; }

TEnvironmentVariables ProcessVariables() {
  TEnvironmentVariables variables;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    // Parsing copies the strings, so the block can be freed right after.
    variables = ParseEnvironmentBlock(block);
    FreeEnvironmentStringsW(block);
  }
  return variables;
}

}  // namespace

TEnvironmentVariables ParseEnvironmentBlock(const wchar_t* block) {
  TEnvironmentVariables variables;
  if (!block) return variables;
  // Steps over each entry and its zero; an empty entry ends the block.
  for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
    std::wstring line(entry);
    // A leading "=" belongs to the name ("=C:=C:\work").
    size_t equals = line.find(L'=', 1);
    std::wstring name = line.substr(0, equals);
    if (!UsableName(name)) continue;
    variables.push_back({name, equals == std::wstring::npos ? std::wstring() : line.substr(equals + 1)});
  }
  return variables;
}

std::wstring ExpandEnvironmentReferences(const std::wstring& value, const TEnvironmentVariables& variables) {
  std::wstring result = value;
  // Each variable gets one pass, so order matters: with A=%B% before B=x, "%A%" becomes "x"; with
  // B first it stays "%B%".
  for (const TEnvironmentVariable& variable : variables) {
    result = WideReplaceText(result, L"%" + variable.Name + L"%", variable.Value);
  }
  return result;
}

void StoreEnvironmentVariable(TEnvironmentVariables& variables, const std::wstring& name, const std::wstring& value) {
  auto found = std::find_if(variables.begin(), variables.end(),
                            [&](const TEnvironmentVariable& v) { return SameName(v.Name, name); });
  if (found != variables.end()) {
    found->Value = value;
  } else {
    variables.push_back({name, value});
  }
}

std::optional<std::wstring> GetProcessVariable(const std::wstring& name) {
  // Cleared first, since a leftover not-found code would make an empty variable look missing.
  SetLastError(ERROR_SUCCESS);
  DWORD length = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (length == 0) {
    // An empty variable answers 0 as well, but leaves no error.
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::wstring();
  }
  std::wstring value(length, L'\0');
  // The first call counts the closing zero, this one does not: "abc" gives 4, then 3, and the
  // resize drops the extra character.
  length = GetEnvironmentVariableW(name.c_str(), value.data(), length);
  value.resize(length);
  return value;
}

TStartEnvironment::TStartEnvironment(const TWideStringList& lines) {
  if (lines.Count() == 0) return;
  TEnvironmentVariables current = ProcessVariables();
  // A constructor that throws gets no destructor call, so changes already made are undone here.
  try {
    for (int i = 0; i < lines.Count(); ++i) {
      std::wstring line = lines.Get(i);
      size_t equals = line.find(L'=');
      std::wstring name = line.substr(0, equals);
      if (!UsableName(name)) continue;
      std::wstring value = equals == std::wstring::npos ? std::wstring() : line.substr(equals + 1);
      bool known = std::any_of(saved_.begin(), saved_.end(), [&](const TSaved& s) { return SameName(s.Name, name); });
      // Must precede the set below, and only for a name's first line, or a second line would save
      // the first one's value as the original.
      if (!known) saved_.push_back({name, GetProcessVariable(name)});
      // Expanded before storing, so a variable can extend itself: with PATH as C:\a,
      // PATH=%PATH%;C:\b gives C:\a;C:\b.
      value = ExpandEnvironmentReferences(value, current);
      StoreEnvironmentVariable(current, name, value);
      SetEnvironmentVariableW(name.c_str(), value.c_str());
    }
  } catch (...) {
    Restore();
    throw;
  }
}

TStartEnvironment::~TStartEnvironment() { Restore(); }

void TStartEnvironment::Restore() {
  for (const TSaved& saved : saved_) {
    // A null value deletes the variable, which keeps one that was absent apart from one that was
    // empty.
    SetEnvironmentVariableW(saved.Name.c_str(), saved.Value ? saved.Value->c_str() : nullptr);
  }
  saved_.clear();
}
