/*
 * Binds a subclass's members to text keys and moves their values between the members and a
 * line-based stream. Registration stores a pointer to each member in one of two maps, scalars or
 * lists, and everything after that looks the key up and reads or writes the member through it.
 * Load splits lines and sends them through the same setters that callers use, while Save walks
 * both maps. Members must therefore be registered before Load, and live as long as the config
 * does.
 */
#include "foundation/abstract_config.h"

#include <limits>
#include <sstream>

#include "foundation/string_utils.h"

namespace Oxlet {

namespace {

// A value with a line break would come back from a saved file as two lines, so setters and Save
// both test for it.
bool HoldsLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// The number a standard text stream reads at the start of the text.
bool ReadNumber(const std::string& text, long long low, long long high, long long& value) {
  std::istringstream in(text);
  long long read = 0;
  // Extraction skips leading blanks and stops at the first character that is no digit, so "80x"
  // gives 80 and "x80" fails. A number too big for long long fails as well, and value is written
  // only after the range test.
  if (!(in >> read) || read < low || read > high) return false;
  value = read;
  return true;
}

}  // namespace

std::string ConfigValueToString(bool value) { return value ? "1" : "0"; }

std::string ConfigValueToString(uint16_t value) { return std::to_string(value); }

std::string ConfigValueToString(int value) { return std::to_string(value); }

std::string ConfigValueToString(const std::string& value) { return value; }

bool ConfigValueFromString(const std::string& text, bool& value) {
  long long number = 0;
  if (!ReadNumber(text, 0, 1, number)) return false;
  value = number == 1;
  return true;
}

bool ConfigValueFromString(const std::string& text, uint16_t& value) {
  long long number = 0;
  // Reading into a wider type first lets "-1" and "70000" be refused instead of wrapping into the
  // range 0 to 65535.
  if (!ReadNumber(text, 0, std::numeric_limits<uint16_t>::max(), number)) return false;
  value = static_cast<uint16_t>(number);
  return true;
}

bool ConfigValueFromString(const std::string& text, int& value) {
  long long number = 0;
  if (!ReadNumber(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), number)) return false;
  value = static_cast<int>(number);
  return true;
}

bool ConfigValueFromString(const std::string& text, std::string& value) {
  if (HoldsLineBreak(text)) return false;
  value = text;
  return true;
}

template <typename T>
void AbstractConfig::Register(const std::string& key, T& member, const T& defaultValue) {
  // The test comes before the assignment, since a repeated registration would otherwise reset a
  // member that may already hold a loaded value.
  if (items_.count(key) != 0) return;
  member = defaultValue;
  items_.emplace(key, std::make_unique<ConfigItem<T>>(&member));
}

void AbstractConfig::RegisterBool(const std::string& key, bool& member, bool defaultValue) {
  Register(key, member, defaultValue);
}

void AbstractConfig::RegisterUShort(const std::string& key, uint16_t& member, uint16_t defaultValue) {
  Register(key, member, defaultValue);
}

void AbstractConfig::RegisterInt(const std::string& key, int& member, int defaultValue) {
  Register(key, member, defaultValue);
}

void AbstractConfig::RegisterString(const std::string& key, std::string& member, const std::string& defaultValue) {
  Register(key, member, defaultValue);
}

void AbstractConfig::RegisterList(const std::string& key, std::vector<std::string>& member) {
  // Only lists are checked: scalars live in another map, so one key may be registered in both
  // forms.
  if (containers_.count(key) != 0) return;
  containers_.emplace(key, std::make_unique<ConfigContainer>(&member));
}

bool AbstractConfig::SetItem(const std::string& key, const std::string& text) {
  auto found = items_.find(key);
  // AcceptsValue is not asked here, only in Load, so a subclass's narrower rule does not bind
  // direct callers.
  return found != items_.end() && found->second->FromString(text);
}

bool AbstractConfig::GetItem(const std::string& key, std::string& text) const {
  auto found = items_.find(key);
  if (found == items_.end()) return false;
  text = found->second->ToString();
  return true;
}

bool AbstractConfig::AddToContainer(const std::string& key, const std::string& text) {
  auto found = containers_.find(key);
  // The list item itself takes any text, so the line break test has to be made here.
  if (found == containers_.end() || HoldsLineBreak(text)) return false;
  found->second->Add(text);
  return true;
}

bool AbstractConfig::GetContainerValues(const std::string& key, std::vector<std::string>& list) const {
  auto found = containers_.find(key);
  if (found == containers_.end()) return false;
  found->second->GetValues(list);
  return true;
}

bool AbstractConfig::ClearContainer(const std::string& key) {
  auto found = containers_.find(key);
  if (found == containers_.end()) return false;
  found->second->Clear();
  return true;
}

void AbstractConfig::ClearAllContainers() {
  for (auto& [key, container] : containers_) container->Clear();
}

bool AbstractConfig::AcceptsValue(const std::string&, const std::string&) const { return true; }

bool AbstractConfig::Load(std::istream& in, std::vector<LineProblem>* problems) {
  // Tested before the lists are emptied, so a bad stream leaves the members as they were. Scalars
  // are not reset by Load: a key absent from the stream keeps its current value.
  if (!in.good()) return false;
  ClearAllContainers();
  size_t number = 0;
  // Captures number by reference, so each report carries the line being read at that time.
  auto report = [&](const char* reason) {
    if (problems != nullptr) problems->push_back({number, reason});
  };
  std::string line;
  while (std::getline(in, line)) {
    ++number;
    if (line.size() > kMaxLineBytes) {
      report("longer than a line may be");
      // getline has already consumed the long line whole, so reading goes on at the start of the
      // next one.
      continue;
    }
    const size_t zero = line.find('\0');
    if (zero != std::string::npos) {
      report("holds a zero byte");
      // What stands before the zero byte is still used, so one line can be reported here and again
      // further down.
      line.resize(zero);
    }
    if (TrimBlanks(line).empty()) continue;
    size_t equals = line.find('=');
    // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c". Position 0 is
    // refused, which also keeps key.back() below from meeting an empty key.
    if (equals == std::string::npos || equals == 0) {
      report("no key and \"=\"");
      continue;
    }
    std::string key = line.substr(0, equals);
    std::string value(TrimBlanks(std::string_view(line).substr(equals + 1)));
    // For "path+=x" the part before "=" is "path+", so the plus marks a list and is removed.
    // Blanks are trimmed afterwards, so "path +=x" works too, but in "path+ =x" the last character
    // is a blank and the key counts as a scalar.
    const bool list = key.back() == '+';
    if (list) key.pop_back();
    key = std::string(TrimBlanks(key));
    const bool known = list ? containers_.count(key) != 0 : items_.count(key) != 0;
    if (!known) {
      report(items_.count(key) != 0 || containers_.count(key) != 0 ? "key used in the other form" : "unknown key");
    } else if (list ? !AddToContainer(key, value) : !AcceptsValue(key, value) || !SetItem(key, value)) {
      // For a scalar, AcceptsValue is asked before SetItem, so a value the subclass refuses does
      // not reach the member.
      report("value refused");
    }
  }
  return true;
}

bool AbstractConfig::Save(std::ostream& out) const {
  if (!out.good()) return false;
  for (const auto& [key, item] : items_) {
    std::string value = item->ToString();
    // The owner can write to a bound member directly, past the check in the setter, so the value
    // is tested again here.
    if (HoldsLineBreak(value)) continue;
    out << key << '=' << value << '\n';
    out.flush();
  }
  std::vector<std::string> values;
  for (const auto& [key, container] : containers_) {
    // Replaces the contents, so one vector serves all lists without carrying values over.
    container->GetValues(values);
    for (const std::string& value : values) {
      if (HoldsLineBreak(value)) continue;
      out << key << "+=" << value << '\n';
    }
    out.flush();
  }
  return out.good();
}

}  // namespace Oxlet
