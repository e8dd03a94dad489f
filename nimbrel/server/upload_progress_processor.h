// The upload progress page: one long response that writes a small script
// block every one to three seconds, calling the parent page's
// onUpdateUpload (status HTML) and onUpdateProgress (per cent), until the
// upload with the request's key has ended or has not shown up in time.
#pragma once

#include <windows.h>

#include <string>

namespace Oxlet {

class HttpRequest;
class UploadStatusTable;

// One script block: the status text as the content of a JavaScript string
// (JSON-escaped, so neither a quote nor a closing script tag ends it) and
// the per-cent text.
std::string FormatUploadFragment(const std::string& statusText, const std::string& percentText);

class UploadStatusReportingRequestProcessor {
 public:
  // Polls of a key that is not in the table before the page gives up.
  static constexpr int kMaxMisses = 10;
  static constexpr DWORD kWaitingPauseMs = 1000;
  static constexpr DWORD kReceivingPauseMs = 3000;
  using PauseFunction = void (*)(DWORD milliseconds);

  // The process's table and real pauses unless a test gives others. A real
  // pause waits on the connection's stop event, so a stopping server does
  // not wait for the page's next poll.
  UploadStatusReportingRequestProcessor();
  UploadStatusReportingRequestProcessor(UploadStatusTable& table, PauseFunction pause);
  virtual ~UploadStatusReportingRequestProcessor() = default;

  // The whole page for the query parameter key. A client that leaves makes
  // the next write throw.
  void Process(HttpRequest& request);
  void SendFragment(HttpRequest& request, const std::string& text, const std::string& percentText);

 private:
  // Pauses between polls; true when the connection is stopping.
  bool Pause(HttpRequest& request, DWORD milliseconds) const;

  UploadStatusTable& table_;
  PauseFunction pause_;  // nullptr: the real pause
};

}  // namespace Oxlet
