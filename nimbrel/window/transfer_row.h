// The texts of a transfer view row as a function of one direction's record
// and its measured speed.
#pragma once

#include <cstdint>
#include <string>

namespace Oxlet {

struct DirectionStatus;

struct TransferRowTexts {
  std::wstring progress;  // "1,205KB", or "50.0% (488KB/976KB)"
  std::wstring speed;     // "100KB/s"
  std::wstring timeLeft;  // "  0:00:04", "??:??:??" without total or speed
};

// percent is in hundredths (DirectionStatus::GetPercent).
std::wstring FormatTransferProgress(uint64_t total, uint64_t position, int percent);
std::wstring FormatTransferSpeed(int64_t bytesPerSecond);
// Never negative: a position past its total leaves "  0:00:00"; beyond
// the largest 32-bit count of seconds it stays at that count.
std::wstring FormatTimeLeft(uint64_t total, uint64_t position, int64_t bytesPerSecond);
TransferRowTexts FormatTransferRow(const DirectionStatus& direction, int64_t bytesPerSecond);

}  // namespace Oxlet
