// AbstractConfig: typed members bound to keys and stored as lines
// "key=value", and "key+=value" for each element of a list. The line format
// of "mount.ini" and of each skin's "setting.ini".
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/noncopyable.h"

namespace Oxlet {

// The text forms of the member types that configuration items bind. The
// readers answer false, member unchanged, for a refused text.
std::string ConfigValueToString(bool value);
std::string ConfigValueToString(uint16_t value);
std::string ConfigValueToString(int value);
std::string ConfigValueToString(const std::string& value);
bool ConfigValueFromString(const std::string& text, bool& value);
bool ConfigValueFromString(const std::string& text, uint16_t& value);
bool ConfigValueFromString(const std::string& text, int& value);
bool ConfigValueFromString(const std::string& text, std::string& value);

class AbstractConfig : private Noncopyable {
 public:
  // One scalar value bound to a member.
  class AbstractConfigItem {
   public:
    virtual ~AbstractConfigItem() = default;
    virtual std::string ToString() const = 0;
    // False when the text is refused; the member then keeps its value.
    virtual bool FromString(const std::string& text) = 0;
  };

  // Items for bool, uint16_t, int and std::string members. Numbers read as
  // a text stream does ("80x" is 80); a text that is no number of the
  // member's range (for bool: other than 0 or 1) is refused, and so is a
  // string holding CR or LF.
  template <typename T>
  class ConfigItem : public AbstractConfigItem {
   public:
    explicit ConfigItem(T* member) : member_(member) {}
    std::string ToString() const override { return ConfigValueToString(*member_); }
    bool FromString(const std::string& text) override { return ConfigValueFromString(text, *member_); }

   private:
    T* member_;
  };

  // One list of texts bound to a member.
  class AbstractConfigContainer {
   public:
    virtual ~AbstractConfigContainer() = default;
    // Replaces list with a copy of the member.
    virtual void GetValues(std::vector<std::string>& list) const = 0;
    virtual void Add(const std::string& text) = 0;
    virtual void Clear() = 0;
  };

  class ConfigContainer : public AbstractConfigContainer {
   public:
    explicit ConfigContainer(std::vector<std::string>* member) : member_(member) {}
    void GetValues(std::vector<std::string>& list) const override { list = *member_; }
    void Add(const std::string& text) override { member_->push_back(text); }
    void Clear() override { member_->clear(); }

   private:
    std::vector<std::string>* member_;
  };

  // A line that Load could not use (or not whole): its number, counted
  // from 1, and why.
  struct LineProblem {
    size_t line = 0;
    std::string reason;
  };

  AbstractConfig() = default;
  virtual ~AbstractConfig() = default;

  // Access by key; false for a key that is not registered (and for a text
  // that the item or list refuses: CR and LF never enter a value).
  bool SetItem(const std::string& key, const std::string& text);
  bool GetItem(const std::string& key, std::string& text) const;
  bool AddToContainer(const std::string& key, const std::string& text);
  bool GetContainerValues(const std::string& key, std::vector<std::string>& list) const;
  bool ClearContainer(const std::string& key);
  void ClearAllContainers();

  // Empties every list, then reads every line of the stream; malformed
  // lines and unknown keys are skipped. False only for a stream that is not
  // good at the start. With problems, every line that was skipped or cut
  // (an empty one aside) is added there.
  bool Load(std::istream& in, std::vector<LineProblem>* problems = nullptr);
  // Scalar lines in bytewise key order, then the list lines, each ending in
  // LF. A value holding CR or LF is left out rather than split into lines.
  // False when the stream is not good at the start or fails while writing.
  bool Save(std::ostream& out) const;

  // Longest line that Load takes; longer lines are skipped whole.
  static constexpr size_t kMaxLineBytes = 8191;

 protected:
  // The first registration of a key sets the member to the default and binds
  // it; a later registration of the same key changes nothing.
  void RegisterBool(const std::string& key, bool& member, bool defaultValue);
  void RegisterUShort(const std::string& key, uint16_t& member, uint16_t defaultValue);
  void RegisterInt(const std::string& key, int& member, int defaultValue);
  void RegisterString(const std::string& key, std::string& member, const std::string& defaultValue);
  // Binds a list; the member is not changed.
  void RegisterList(const std::string& key, std::vector<std::string>& member);
  // Whether Load takes the text for the scalar key; a subclass may narrow
  // what its keys take (every text by default).
  virtual bool AcceptsValue(const std::string& key, const std::string& text) const;

 private:
  template <typename T>
  void Register(const std::string& key, T& member, const T& defaultValue);

  std::map<std::string, std::unique_ptr<AbstractConfigItem>> items_;
  std::map<std::string, std::unique_ptr<AbstractConfigContainer>> containers_;
};

}  // namespace Oxlet
