// CgiRequestProcessor: runs a script through the CGI/1.1 interpreter
// "c:\work\php\php-cgi.exe" and relays its output (which carries its own
// header lines) as the response. Nothing in the server constructs it; no
// request path, action or setting leads to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Oxlet {

class HttpRequest;

// The interpreter's command line: its path in double quotes, no arguments.
constexpr wchar_t kCgiInterpreterCommand[] = L"\"c:\\work\\php\\php-cgi.exe\"";

// The body handed to the interpreter: name=value& for every form field in
// name order, both percent-encoded; "" without fields.
std::string CgiBody(const HttpRequest& request);
// The interpreter's environment block (narrow: "name=value" texts, each
// ended by a zero byte, and one more zero) for the request, the script, the
// body's length and the port the request came in on. A value is cut at a
// zero byte, so no request can add an entry.
std::vector<char> CgiEnvironment(const HttpRequest& request, const std::wstring& scriptPath, size_t bodyLength,
                                 uint16_t port);

class CgiRequestProcessor {
 public:
  // The value is kept and not used.
  explicit CgiRequestProcessor(int32_t value);
  virtual ~CgiRequestProcessor() = default;

  // Starts the interpreter in the script's folder (std::runtime_error
  // "failed to execute a process" before anything is sent when it cannot
  // start), answers 200 and relays the interpreter's output until it ends.
  void Process(HttpRequest& request, const std::wstring& scriptPath);

 private:
  int32_t value_;
};

}  // namespace Oxlet
