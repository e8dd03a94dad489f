// The IP filter: an ordered list of address patterns, each allowing or
// banning; the first matching rule decides and an address no rule matches
// is allowed. Persisted as the configuration list "ipFilterTable".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/critical_section.h"

namespace Oxlet {

class QuindleConfig;

struct IPFilterRule {
  bool allow = true;
  std::string pattern;

  // Reads "pattern:allow" or "pattern:ban"; false for any other shape (the
  // rule is then unchanged). The pattern is taken as it stands.
  bool Parse(const std::string& entry);
  std::string ToString() const;
  bool operator==(const IPFilterRule& other) const = default;
};

// "?" matches one character, "*" one or more, anything else itself; the
// whole text must be consumed.
bool MatchIpPattern(std::string_view pattern, std::string_view text);

// After trimming: not empty, only digits, "." and "*", exactly three dots,
// no dot at either end.
bool IsValidIpPattern(std::string_view pattern);

// The rule table with its lock, saving into one configuration.
class IPFilter {
 public:
  explicit IPFilter(QuindleConfig& config) : config_(config) {}

  // An address that cannot be read (the empty text) is refused whenever
  // there are rules.
  bool IsIpAllowed(const std::string& address);
  void GetRules(std::vector<IPFilterRule>& rules);
  // False, nothing changed, at the first invalid pattern; otherwise
  // replaces the table and saves.
  bool SetRules(const std::vector<IPFilterRule>& rules);
  // Puts the rule in front of all others unless an equal one exists (true
  // then too) and saves; false for an invalid pattern.
  bool AddRule(bool allow, const std::string& pattern);
  // Writes the table into the configuration list and saves the file.
  void Save();
  // Rebuilds the table from configuration entries; entries that do not
  // parse are skipped.
  void Load(const std::vector<std::string>& entries);

 private:
  QuindleConfig& config_;
  CriticalSection lock_;
  std::vector<IPFilterRule> rules_;
};

// The process's filter on the process's configuration, and the operations
// on it by which the request handler and the window reach it.
IPFilter& GetIPFilter();
bool IsIpAllowed(const std::string& address);
void GetIPFilterRules(std::vector<IPFilterRule>& rules);
bool SetIPFilterRules(const std::vector<IPFilterRule>& rules);
bool AddIPFilterRule(bool allow, const std::string& pattern);
void SaveIPFilterTable();
// The IP filter's share of the resource reload: the table from the
// configuration's "ipFilterTable".
void ReloadIPFilterRules();

}  // namespace Oxlet
