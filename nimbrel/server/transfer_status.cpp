/*
 * Passes a request's transfer events to the bound aggregator, using the reporter's own address as
 * the connection key. Without an aggregator the setters do nothing. Byte counts take the one path
 * that can also delay the calling thread.
 */
#include "server/transfer_status.h"

namespace Oxlet {

NullTransferStatusAggregator& GetNullTransferStatusAggregator() {
  // Built on the first call; C++11 makes that initialization safe when several threads arrive
  // together.
  static NullTransferStatusAggregator instance;
  return instance;
}

void TransferStatusReporter::SleepPause(DWORD milliseconds) { Sleep(milliseconds); }

TransferStatusReporter::~TransferStatusReporter() {
  // The key is this object's address, so the entry must go before the memory can be reused by
  // another reporter.
  if (aggregator_ != nullptr) aggregator_->RemoveConnection(this);
  aggregator_ = nullptr;
}

void TransferStatusReporter::SetTotalSize(int direction, uint64_t size) {
  if (aggregator_ != nullptr) aggregator_->SetTotalSize(this, direction, size);
}

void TransferStatusReporter::SetPosition(int direction, uint64_t position) {
  if (aggregator_ != nullptr) aggregator_->SetPosition(this, direction, position);
}

void TransferStatusReporter::Progress(int direction, uint32_t bytes) {
  if (aggregator_ == nullptr) return;
  aggregator_->Progress(this, direction, bytes);
  // The limit is tested before each pause, so a connection within its share never waits. One that
  // stays over waits 24 * 200 ms = 4.8 s, then carries on regardless.
  for (int pause = 0; pause < kHoldBackPauses; ++pause) {
    if (!aggregator_->IsOverLimit(this, direction)) return;
    if (stopEvent_ == nullptr) {
      pause_(kHoldBackPauseMs);
    } else if (WaitForSingleObject(stopEvent_, kHoldBackPauseMs) == WAIT_OBJECT_0) {
      return;  // stopping: the connection's next socket call fails at once
    }
  }
}

void TransferStatusReporter::SetAddress(const std::string& address) {
  if (aggregator_ != nullptr) aggregator_->SetAddress(this, address);
}

void TransferStatusReporter::SetLoginId(const std::string& loginId) {
  if (aggregator_ != nullptr) aggregator_->SetLoginId(this, loginId);
}

void TransferStatusReporter::SetRequest(const std::string& request) {
  if (aggregator_ != nullptr) aggregator_->SetRequest(this, request);
}

int32_t TransferStatusReporter::GetSpeed(int direction) {
  return aggregator_ != nullptr ? aggregator_->GetSpeed(this, direction) : 0;
}

}  // namespace Oxlet
