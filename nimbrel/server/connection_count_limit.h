// Counted tokens that cap how many downloads and plugin actions run at
// once, in total and per client address.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "foundation/critical_section.h"
#include "foundation/noncopyable.h"

namespace Oxlet {

class ICounterTokenManager {
 public:
  virtual ~ICounterTokenManager() = default;
  virtual void Release(int index) = 0;
};

// One held slot. Releasing (also by the destructor) gives the slot back
// once; an empty token releases nothing.
class CounterToken : private Noncopyable {
 public:
  CounterToken() = default;
  ~CounterToken() { Release(); }

  void Release();
  void Assign(ICounterTokenManager* manager, int index);
  bool IsHeld() const { return manager_ != nullptr; }
  int GetIndex() const { return index_; }

 private:
  ICounterTokenManager* manager_ = nullptr;
  int index_ = 0;
};

class ConnectionCountLimitException : public std::exception {
 public:
  enum Reason : int { TotalLimit = 0, PerIPLimit = 1 };

  explicit ConnectionCountLimitException(int reason) : reason_(reason) {}
  int GetReason() const { return reason_; }
  const char* what() const noexcept override;

 private:
  int reason_;
};

class ConnectionCountLimitManager : public ICounterTokenManager {
 public:
  static constexpr int kNoLimit = 2147483647;

  struct AddressEntry {
    std::string address;
    int count = 0;
  };

  ~ConnectionCountLimitManager() override = default;

  // The limit becomes value when enabled, no limit otherwise. A limit of 0
  // or below refuses every new token; held tokens stay.
  void SetTotalLimit(bool enabled, int value);
  void SetPerIPLimit(bool enabled, int value);

  // Fills the token with a slot for the address (after giving back the
  // slot it held), or throws ConnectionCountLimitException: reason 0 when
  // the total limit is reached, 1 when the address's limit is.
  void Acquire(CounterToken& token, const std::string& address);

  // Tokens held now, and a copy of the address entries (for tests and
  // diagnostics).
  int GetTotalCount();
  std::vector<AddressEntry> GetAddressEntries();

 private:
  void Release(int index) override;

  CriticalSection lock_;
  int totalLimit_ = kNoLimit;
  int totalCount_ = 0;
  int perIPLimit_ = kNoLimit;
  std::vector<AddressEntry> entries_;
};

}  // namespace Oxlet
