/*
 * Answers the progress page with a single response that polls the upload table and writes one
 * script fragment per poll. Process runs the loop: a receiving upload is polled again after a
 * pause, a missing key is given several chances, and a finished upload or too many misses ends it.
 * The loop's state is local to the call; only the table is shared with the uploads.
 */
#include "server/upload_progress_processor.h"

#include "foundation/localization_table.h"
#include "foundation/text_content.h"
#include "server/http_request.h"
#include "server/upload_status.h"

namespace Oxlet {

namespace {

constexpr char kCharsetLine[] = "<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>";

}  // namespace

std::string FormatUploadFragment(const std::string& statusText, const std::string& percentText) {
  // Only the status text is escaped; percentText goes in as a bare script expression, so it must
  // be a number.
  return "\n\n<script type='text/javascript' language='JavaScript'>parent.onUpdateUpload('" + JsonEscape(statusText) +
         "');\nparent.onUpdateProgress(" + percentText + ");\n</script>\n";
}

UploadStatusReportingRequestProcessor::UploadStatusReportingRequestProcessor()
    : UploadStatusReportingRequestProcessor(GetUploadStatusTable(), nullptr) {}

UploadStatusReportingRequestProcessor::UploadStatusReportingRequestProcessor(UploadStatusTable& table,
                                                                             PauseFunction pause)
    : table_(table), pause_(pause) {}

void UploadStatusReportingRequestProcessor::Process(HttpRequest& request) {
  request.BeginResponse(200, "OK");
  request.SendHeader("Content-Type", "text/html");
  request.WriteText(kCharsetLine);
  table_.Purge();

  const std::string key = request.GetQueryValue("key");
  // Never reset by a hit. For a key that never appears, nine pauses of one second pass before the
  // tenth miss reports failure.
  int misses = 0;
  std::string waitingText = TranslateNarrow("업로드 준비 중.");
  std::string percentText = "0";
  DWORD pause = 0;
  do {
    // A stop during the pause leaves without another fragment and without EndResponse.
    if (pause != 0 && Pause(request, pause)) return;
    UploadStatus entry;
    std::string text;
    if (table_.Get(key, entry)) {
      text = entry.GetStatusText();
      percentText = entry.GetPercentText();
      pause = entry.state == UploadStatus::Receiving ? kReceivingPauseMs : 0;
    } else if (++misses >= kMaxMisses) {
      text = TranslateNarrow("업로드가 실패했습니다.");
      pause = 0;
    } else {
      waitingText += ".";
      text = waitingText;
      pause = kWaitingPauseMs;
    }
    SendFragment(request, text, percentText);
  } while (pause != 0);
  request.EndResponse();
}

bool UploadStatusReportingRequestProcessor::Pause(HttpRequest& request, DWORD milliseconds) const {
  if (pause_ != nullptr) {
    pause_(milliseconds);
    return false;
  }
  const HANDLE stop = request.GetReporter().GetStopEvent();
  if (stop == nullptr) {
    Sleep(milliseconds);
    return false;
  }
  // A timeout means the next poll is due; only the signalled event reports a stop.
  return WaitForSingleObject(stop, milliseconds) == WAIT_OBJECT_0;
}

void UploadStatusReportingRequestProcessor::SendFragment(HttpRequest& request, const std::string& text,
                                                         const std::string& percentText) {
  const std::string fragment = FormatUploadFragment(text, percentText);
  request.Write(fragment.data(), fragment.size());
}

}  // namespace Oxlet
