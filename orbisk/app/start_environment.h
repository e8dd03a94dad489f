// The environment entries of a file item (lines name=value): applied to
// the process before the item starts, so the started program inherits
// them, and undone right after, so the process's environment is exactly as
// before.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vcl/strings.h"

struct TEnvironmentVariable {
  std::wstring Name;
  std::wstring Value;
  friend bool operator==(const TEnvironmentVariable&, const TEnvironmentVariable&) = default;
};
using TEnvironmentVariables = std::vector<TEnvironmentVariable>;

// The variables of an environment block (entries name=value, each ended
// by a zero, the block by a second zero) in block order. Entries whose
// name is empty or begins with "=" (the per-drive folders) are left out.
TEnvironmentVariables ParseEnvironmentBlock(const wchar_t* block);
// Value with "%NAME%" replaced by each variable's value, one variable after
// the other in list order, letter case ignored.
std::wstring ExpandEnvironmentReferences(const std::wstring& value, const TEnvironmentVariables& variables);
// Sets the variable in the list (names compared ignoring case) or appends it.
void StoreEnvironmentVariable(TEnvironmentVariables& variables, const std::wstring& name, const std::wstring& value);

// Applies the lines while it lives. For each line in order: the name's
// value before the first change (or its absence) is remembered once, the
// value's references are expanded against the process environment as
// the earlier lines left it, and the variable is set. Lines whose name is
// empty or begins with "=" are skipped.
class TStartEnvironment {
 public:
  explicit TStartEnvironment(const TWideStringList& lines);
  // Restores every changed variable: removes the ones that did not exist
  // and sets the others back.
  ~TStartEnvironment();
  TStartEnvironment(const TStartEnvironment&) = delete;
  TStartEnvironment& operator=(const TStartEnvironment&) = delete;

 private:
  void Restore();

  struct TSaved {
    std::wstring Name;
    std::optional<std::wstring> Value;  // none: the variable did not exist
  };
  std::vector<TSaved> saved_;
};

// The process's variable; none when it does not exist.
std::optional<std::wstring> GetProcessVariable(const std::wstring& name);
