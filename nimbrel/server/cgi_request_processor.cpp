/*
 * Runs a script through the CGI interpreter for one request. The parsed form is encoded again as
 * the body, the request is described in an environment block, and the interpreter's output is
 * copied to the client as it arrives. The body comes first because CONTENT_LENGTH needs its size,
 * and the environment must be complete before the interpreter is started with it.
 */
#include "server/cgi_request_processor.h"

#include "foundation/child_process.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "server/http_request.h"

namespace Oxlet {

namespace {

void AddEntry(std::vector<char>& block, const std::string& name, std::string_view value) {
  // A zero byte ends an entry, so anything after one inside a value would read as a further
  // variable. Without one, find gives npos and the whole value stays.
  value = value.substr(0, value.find('\0'));
  block.insert(block.end(), name.begin(), name.end());
  block.push_back('=');
  block.insert(block.end(), value.begin(), value.end());
  block.push_back('\0');
}

}  // namespace

std::string CgiBody(const HttpRequest& request) {
  std::string body;
  // Each pair ends with "&", the last one too: a=1 and b=2 give "a=1&b=2&", a length of 8.
  for (const auto& [name, value] : request.GetForm()) body += UrlEncode(name) + "=" + UrlEncode(value) + "&";
  return body;
}

std::vector<char> CgiEnvironment(const HttpRequest& request, const std::wstring& scriptPath, size_t bodyLength,
                                 uint16_t port) {
  const std::string& target = request.GetTarget();
  const size_t query = target.find('?');
  std::vector<char> block;
  AddEntry(block, "SERVER_SOFTWARE", "Quindle Nimbrel");
  AddEntry(block, "SERVER_NAME", request.GetLocalAddress());
  AddEntry(block, "GATEWAY_INTERFACE", "CGI/1.1");
  AddEntry(block, "SERVER_PROTOCOL", request.GetVersion());
  AddEntry(block, "SERVER_PORT", std::to_string(port));
  AddEntry(block, "REQUEST_METHOD", request.GetMethodText());
  AddEntry(block, "SCRIPT_FILENAME", WideToCodePage(scriptPath, 0));
  AddEntry(block, "QUERY_STRING", query == std::string::npos ? std::string() : target.substr(query + 1));
  AddEntry(block, "SCRIPT_NAME", "/" + request.GetPath());
  AddEntry(block, "REDIRECT_STATUS", "200");
  AddEntry(block, "CONTENT_LENGTH", std::to_string(bodyLength));
  if (request.HasHeader("CONTENT-TYPE")) AddEntry(block, "CONTENT_TYPE", request.GetHeader("CONTENT-TYPE"));
  // Each entry brought its own zero byte; this extra one ends the whole block.
  block.push_back('\0');
  return block;
}

CgiRequestProcessor::CgiRequestProcessor(int32_t value) : value_(value) {}

void CgiRequestProcessor::Process(HttpRequest& request, const std::wstring& scriptPath) {
  const std::string body = CgiBody(request);
  // The port the connection came in on: the server's listening port.
  std::string address;
  uint16_t port = 0;
  request.GetSocket().GetLocalAddress(address, port);
  const std::vector<char> environment = CgiEnvironment(request, scriptPath, body.size(), port);
  Oxlet::Process interpreter(kCgiInterpreterCommand, GetParentPath(scriptPath), environment.data());

  request.BeginResponse(200, "OK");
  // The interpreter's output begins with its own header lines.
  request.SetHeaderEnded();
  interpreter.Write(body.data(), static_cast<DWORD>(body.size()));
  char buffer[300];
  DWORD count = 0;
  // A read can succeed with no bytes, and the loop then simply reads again; any result other than
  // Success ends the copying.
  while (interpreter.Read(buffer, sizeof buffer, count) == Oxlet::Process::Success) {
    if (count > 0) request.Write(buffer, count);
  }
  request.EndResponse();
}

}  // namespace Oxlet
