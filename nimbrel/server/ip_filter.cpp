/*
 * Decides whether a client address may connect by walking an ordered rule table, and keeps that
 * table in step with the configuration. Rules enter either through Load, which parses
 * "pattern:allow" and "pattern:ban" entries, or through SetRules and AddRule, which check the
 * patterns and then save. The rule table is read and changed under one lock, and the free
 * functions at the end forward to a single filter bound to the process configuration.
 */
#include "server/ip_filter.h"

#include <algorithm>

#include "foundation/quindle_config.h"
#include "foundation/string_utils.h"

namespace Oxlet {

namespace {

constexpr const char* kAllow = "allow";
constexpr const char* kBan = "ban";

}  // namespace

bool IPFilterRule::Parse(const std::string& entry) {
  const std::vector<std::string> fields = SplitString(entry, ":");
  if (fields.size() != 2) return false;
  if (fields[1] != kAllow && fields[1] != kBan) return false;
  pattern = fields[0];
  allow = fields[1] == kAllow;
  return true;
}

std::string IPFilterRule::ToString() const { return pattern + ":" + (allow ? kAllow : kBan); }

bool MatchIpPattern(std::string_view pattern, std::string_view text) {
  // matches[j] tells whether pattern[i..] matches text[j..]; rows are built
  // from the end of the pattern, so "*" costs no backtracking.
  const size_t n = text.size();
  std::vector<char> next(n + 1, 0), row(n + 1, 0);
  next[n] = 1;  // an empty pattern matches only the empty rest
  // After each pass next holds the row for pattern[i..], which the pass for i - 1 reads; only two
  // rows are needed, and swapping them avoids a copy.
  for (size_t i = pattern.size(); i-- > 0;) {
    row[n] = 0;  // pattern left, text exhausted
    for (size_t j = n; j-- > 0;) {
      if (pattern[i] == '*') {
        // The star takes text[j] and then either stays (row[j + 1]) or hands over to the rest of
        // the pattern (next[j + 1]), so it needs at least one character. Pattern "1*" therefore
        // matches "12" but not "1".
        row[j] = row[j + 1] || next[j + 1];
      } else {
        row[j] = (pattern[i] == '?' || pattern[i] == text[j]) && next[j + 1];
      }
    }
    std::swap(row, next);
  }
  return next[0] != 0;
}

bool IsValidIpPattern(std::string_view pattern) {
  const std::string_view text = TrimBlanks(pattern);
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  if (text.find_first_not_of("0123456789.*") != std::string_view::npos) return false;
  return std::count(text.begin(), text.end(), '.') == 3;
}

bool IPFilter::IsIpAllowed(const std::string& address) {
  ScopedLock guard(lock_);
  // An empty address matches no valid pattern, so without this test it would reach the final
  // return and be allowed despite the rules.
  if (address.empty()) return rules_.empty();
  for (const IPFilterRule& rule : rules_) {
    if (MatchIpPattern(rule.pattern, address)) return rule.allow;
  }
  return true;
}

void IPFilter::GetRules(std::vector<IPFilterRule>& rules) {
  ScopedLock guard(lock_);
  rules = rules_;
}

bool IPFilter::SetRules(const std::vector<IPFilterRule>& rules) {
  for (const IPFilterRule& rule : rules) {
    if (!IsValidIpPattern(rule.pattern)) return false;
  }
  ScopedLock guard(lock_);
  rules_ = rules;
  Save();
  return true;
}

bool IPFilter::AddRule(bool allow, const std::string& pattern) {
  if (!IsValidIpPattern(pattern)) return false;
  ScopedLock guard(lock_);
  const IPFilterRule rule{allow, pattern};
  // Equality covers the verdict as well as the pattern, so a ban on a pattern that is already
  // allowed counts as new; placed in front, it is met first and overrides the older rule.
  if (std::find(rules_.begin(), rules_.end(), rule) == rules_.end()) {
    rules_.insert(rules_.begin(), rule);
    Save();
  }
  return true;
}

// SetRules and AddRule call this with the lock already held, so the lock must let its owner enter
// again. On a direct call the guard ends before the configuration is saved; the inner block exists
// for that.
void IPFilter::Save() {
  {
    ScopedLock guard(lock_);
    config_.ipFilterTable.clear();
    for (const IPFilterRule& rule : rules_) config_.ipFilterTable.push_back(rule.ToString());
  }
  config_.Save();
}

void IPFilter::Load(const std::vector<std::string>& entries) {
  ScopedLock guard(lock_);
  rules_.clear();
  for (const std::string& entry : entries) {
    IPFilterRule rule;
    if (rule.Parse(entry)) rules_.push_back(rule);
  }
}

IPFilter& GetIPFilter() {
  static IPFilter filter(GetConfig());
  return filter;
}

bool IsIpAllowed(const std::string& address) { return GetIPFilter().IsIpAllowed(address); }
void GetIPFilterRules(std::vector<IPFilterRule>& rules) { GetIPFilter().GetRules(rules); }
bool SetIPFilterRules(const std::vector<IPFilterRule>& rules) { return GetIPFilter().SetRules(rules); }
bool AddIPFilterRule(bool allow, const std::string& pattern) { return GetIPFilter().AddRule(allow, pattern); }
void SaveIPFilterTable() { GetIPFilter().Save(); }
void ReloadIPFilterRules() { GetIPFilter().Load(GetConfig().ipFilterTable); }

}  // namespace Oxlet
