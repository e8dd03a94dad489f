/*
 * Turns the byte counts and the speed of one transfer direction into the texts of its row.
 * FormatTransferRow passes the same record and speed to three formatters that keep no state, so
 * each also works alone. Sizes and speeds are cut down to whole units of 1024 bytes, not rounded.
 */
#include "window/transfer_row.h"

#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "server/display_format.h"
#include "server/transfer_table.h"

namespace Oxlet {

namespace {

std::wstring Kilobytes(uint64_t bytes) {
  return Utf8ToWide(FormatThousands(static_cast<int64_t>(bytes / 1024)));
}

}  // namespace

std::wstring FormatTransferProgress(uint64_t total, uint64_t position, int percent) {
  // Without a total there is no share to show, so percent is ignored: 1,234,000 bytes give
  // "1,205KB".
  if (total == 0) return Kilobytes(position) + L"KB";
  return FormatWide(64, L"%0.1f%% (%lsKB/%lsKB)", percent / 100.0, Kilobytes(position).c_str(),
                    Kilobytes(total).c_str());
}

std::wstring FormatTransferSpeed(int64_t bytesPerSecond) {
  return Utf8ToWide(FormatThousands(bytesPerSecond >> 10)) + L"KB/s";
}

std::wstring FormatTimeLeft(uint64_t total, uint64_t position, int64_t bytesPerSecond) {
  const int64_t signedTotal = static_cast<int64_t>(total);
  if (signedTotal <= 0 || bytesPerSecond <= 0) return L"??:??:??";
  // Signed arithmetic keeps a position past its total a small negative number, which the next line
  // turns into 0.
  int64_t seconds = (signedTotal - static_cast<int64_t>(position)) / bytesPerSecond;
  if (seconds < 0) seconds = 0;
  // The limit must come before the cast to int, which could not hold more.
  if (seconds > INT32_MAX) seconds = INT32_MAX;
  const int t = static_cast<int>(seconds);
  // 3725 seconds come out as "  1:02:05".
  return FormatWide(32, L"%3d:%02d:%02d", t / 3600, (t / 60) % 60, t % 60);
}

TransferRowTexts FormatTransferRow(const DirectionStatus& direction, int64_t bytesPerSecond) {
  TransferRowTexts texts;
  texts.progress = FormatTransferProgress(direction.totalSize, direction.position, direction.GetPercent());
  texts.speed = FormatTransferSpeed(bytesPerSecond);
  texts.timeLeft = FormatTimeLeft(direction.totalSize, direction.position, bytesPerSecond);
  return texts;
}

}  // namespace Oxlet
