/*
 * Puts the share folder's request processors behind a real web server on the loopback interface
 * and plays the client that talks to them. Send carries raw text over a socket, and
 * ProcessorRoutes::Handle picks the processor that answers. The context holds both the shares the
 * processors work on and the port Send connects to, so the constructor stores the port before a
 * request can go out. The other helpers build request texts, file contents, folder listings and
 * times for tests.
 */
#include "processor_test_server.h"

#include "loopback.h"
#include "server/folder_creation_processor.h"
#include "server/folder_listing_processor.h"
#include "server/http_request.h"
#include "server/subdir_request_processor.h"
#include "server/upload_processor.h"
#include "server/upload_status.h"

namespace Oxlet::ServerTesting {

// The order of the branches decides mixed requests: a multipart POST with action=Subdir is a
// listing, while one with action=MakeDirectory counts as an upload because the body type is tested
// first.
void ProcessorRoutes::Handle(HttpRequest& request) {
  const std::string action = request.GetQueryValue("action");
  if (action == "UploadStatus") {
    UploadStatusReportingRequestProcessor(GetUploadStatusTable(), progressPause).Process(request);
  } else if (action == "Subdir") {
    SubdirRequestProcessor(server_).Process(request, rights.Has(Authority::List));
  } else if (request.IsMultipart()) {
    if (upload) {
      upload(request);
    } else {
      UploadRequestProcessor(server_).ReceiveFile(request);
    }
  } else if (action == "MakeDirectory") {
    MakeDirectoryRequestProcessor(server_).Process(request);
  } else {
    ListRequestProcessor(server_, rights).Process(request);
  }
}

ProcessorTestServer::ProcessorTestServer(const std::wstring& folderName) : context(folderName) {
  web_ = std::make_unique<WebServer>();
  web_->SetRequestHandler(&routes);
  // Port 0 lets the system pick a free one. On failure -1 makes IsListening false, since it asks
  // for a port above 0.
  if (web_->Listen(0)) context.SetPort(web_->GetPort());
  else context.SetPort(-1);
}

ProcessorTestServer::~ProcessorTestServer() {
  // Ends every request thread, also when the test failed half-way.
  web_->Stop();
  web_.reset();
}

std::string ProcessorTestServer::Send(const std::string& rawRequest, size_t closeAfter) {
  TCPSocket socket;
  if (!Testing::ConnectLoopback(socket, context.GetPort())) return "<no connection>";
  if (closeAfter != std::string::npos) {
    Testing::SendText(socket, rawRequest.substr(0, closeAfter));
    socket.Close();
    return {};
  }
  Testing::SendText(socket, rawRequest);
  return Testing::ReadUntilClosed(socket);
}

std::string ProcessorTestServer::Get(const std::string& target) {
  return Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

std::string MultipartBody(const std::vector<FormPart>& parts) {
  std::string body;
  for (const FormPart& part : parts) {
    body += std::string("--") + kMultipartBoundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
    if (part.isFile) body += "; filename=\"" + part.fileName + "\"\r\nContent-Type: application/octet-stream";
    // The CRLF after the content belongs to the next boundary, so an uploaded file keeps its exact
    // length.
    body += "\r\n\r\n" + part.content + "\r\n";
  }
  return body + "--" + kMultipartBoundary + "--\r\n";
}

std::string MultipartPost(const std::string& target, const std::string& body) {
  return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" +
         kMultipartBoundary + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string PatternBytes(size_t size) {
  std::string bytes(size, '\0');
  // The second term keeps the pattern from repeating every 256 bytes: offset 0 holds 0, offset 256
  // holds 7936 + 1, which is 1 in a byte.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + i / 251);
  return bytes;
}

std::set<std::wstring> NamesIn(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.insert(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

SYSTEMTIME LocalTime(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
  SYSTEMTIME time{};
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  time.wHour = hour;
  time.wMinute = minute;
  return time;
}

FILETIME LocalFileTime(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
  const SYSTEMTIME local = LocalTime(year, month, day, hour, minute);
  SYSTEMTIME utc{};
  FILETIME time{};
  // The null zone means the machine's current one, so at UTC+9 a local 09:00 becomes 00:00 UTC.
  TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc);
  SystemTimeToFileTime(&utc, &time);
  return time;
}

}  // namespace Oxlet::ServerTesting
