/*
 * Hands out counted slots and takes them back through the tokens that hold them. Acquire checks
 * both limits, counts the slot and ties the token to the manager and to the index of its address
 * entry; the token's Release brings that index back. The lock guards the limits, counts and
 * entries, and the manager must outlive its held tokens.
 */
#include "server/connection_count_limit.h"

#include <algorithm>

namespace Oxlet {

void CounterToken::Release() {
  // The pointer is cleared before the manager is called, so a second Release finds nothing to give
  // back.
  ICounterTokenManager* manager = manager_;
  manager_ = nullptr;
  if (manager != nullptr) manager->Release(index_);
  index_ = 0;
}

void CounterToken::Assign(ICounterTokenManager* manager, int index) {
  Release();
  manager_ = manager;
  index_ = index;
}

const char* ConnectionCountLimitException::what() const noexcept {
  return reason_ == TotalLimit ? "The total connection limit is reached."
                               : "The connection limit of the address is reached.";
}

void ConnectionCountLimitManager::SetTotalLimit(bool enabled, int value) {
  ScopedLock guard(lock_);
  totalLimit_ = enabled ? value : kNoLimit;
}

void ConnectionCountLimitManager::SetPerIPLimit(bool enabled, int value) {
  ScopedLock guard(lock_);
  perIPLimit_ = enabled ? value : kNoLimit;
}

void ConnectionCountLimitManager::Acquire(CounterToken& token, const std::string& address) {
  // The old slot goes back before the limits are tested, so it does not count against the new one;
  // after a throw the token is empty.
  token.Release();
  ScopedLock guard(lock_);
  if (totalCount_ >= totalLimit_) throw ConnectionCountLimitException(ConnectionCountLimitException::TotalLimit);
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [&](const AddressEntry& e) { return e.address == address; });
  if (entry == entries_.end()) {
    entries_.push_back({address, 0});
    entry = entries_.end() - 1;
  }
  if (entry->count >= perIPLimit_) throw ConnectionCountLimitException(ConnectionCountLimitException::PerIPLimit);
  // Both counts rise only after both limits have passed, so a refusal leaves no count to undo.
  ++totalCount_;
  ++entry->count;
  token.Assign(this, static_cast<int>(entry - entries_.begin()));
}

void ConnectionCountLimitManager::Release(int index) {
  ScopedLock guard(lock_);
  if (totalCount_ > 0) --totalCount_;
  // Entries leave only from the end, because held tokens store indexes. With counts 1, 0, 2 the
  // middle entry stays until the last one reaches 0; then both go.
  if (index >= 0 && static_cast<size_t>(index) < entries_.size()) --entries_[index].count;
  while (!entries_.empty() && entries_.back().count <= 0) entries_.pop_back();
}

int ConnectionCountLimitManager::GetTotalCount() {
  ScopedLock guard(lock_);
  return totalCount_;
}

std::vector<ConnectionCountLimitManager::AddressEntry> ConnectionCountLimitManager::GetAddressEntries() {
  ScopedLock guard(lock_);
  return entries_;
}

}  // namespace Oxlet
