// The interface through which connection threads hand each parsed request
// on, and the do-nothing handler.
#pragma once

namespace Oxlet {

class HttpRequest;

class HttpRequestHandler {
 public:
  virtual ~HttpRequestHandler() = default;
  // Answers the request completely on the calling connection thread; called
  // by many threads at once.
  virtual void Handle(HttpRequest& request) = 0;
};

// Answers nothing: the connection then closes without a response.
class NullHttpRequestHandler : public HttpRequestHandler {
 public:
  void Handle(HttpRequest&) override {}
};

// The process's one do-nothing handler; the web server's default.
NullHttpRequestHandler& GetNullHttpRequestHandler();

}  // namespace Oxlet
