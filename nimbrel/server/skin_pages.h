// The server's HTML pages: every page is rendered through the request's
// skin (the query parameter "skin", else the default skin) with the page's
// own variables and the server variables, straight into the response.
//
// Values set with TextContent::SetVariable are escaped where they are
// written, so page functions and processors put request data, file names
// and share names in as they stand.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/output_stream.h"
#include "foundation/text_content.h"

namespace Oxlet {

class HttpRequest;
class ServerContext;
class TextTemplate;

// The server's version and revision as the pages show them.
constexpr char kServerVersionText[] = "0.952";
constexpr int kServerRevision = 1157;
constexpr char kServerRevisionText[] = "1157";

// Writes rendered bytes into one response. The status line goes out (into
// the header block) when it is built; headers may follow before the page.
class HtmlPageSender : public OutputStream {
 public:
  HtmlPageSender(ServerContext& server, HttpRequest& request, int status, const std::string& reason);
  ~HtmlPageSender() override = default;
  HtmlPageSender(const HtmlPageSender&) = delete;
  HtmlPageSender& operator=(const HtmlPageSender&) = delete;

  void Write(const char* bytes, size_t length) override;

  // Sets the server variables on the content, sends the skin's
  // Content-Type, renders the skin's template and ends the response.
  void SendSkinPage(TextContent& content);

 private:
  ServerContext& server_;
  HttpRequest& request_;
};

// The skin a request's pages use: its "skin" parameter, else the default.
std::string GetRequestSkinName(const HttpRequest& request);
// The server variables of every page ("$skin", "$version", "$revision",
// "$server_addr", "$server_port", "$server_path", "$server_path_encoded",
// "$current_login_id"), replacing page variables of those names; with the
// page's template, "$server_addr" only when the template names it.
void SetServerVariables(TextContent& content, const HttpRequest& request, const std::string& skinName, int port,
                        const TextTemplate* page = nullptr);

// 301 to the path, percent-encoded; no body.
void SendRedirect(HttpRequest& request, const std::string& targetPath);
// "$title", "$content" and, when hidden, "$content_hide_back_button". The
// page goes out with the status given (200 unless a refusal says 403).
void SendMessagePage(HttpRequest& request, ServerContext& server, const std::string& title,
                     const std::string& content, bool hideBackButton, int status = 200, const char* reason = "OK");
// "$title" and "$address" only when not empty, and "$content"; 200.
void SendAddressPage(HttpRequest& request, ServerContext& server, const std::string& title,
                     const std::string& address, const std::string& content);
// "$title" is the status and the title; the title is the reason phrase.
// An extra header line goes out before the page's type when named.
void SendErrorPage(HttpRequest& request, ServerContext& server, int status, const std::string& title,
                   const std::string& content, const std::string& headerName = {},
                   const std::string& headerValue = {});
// 401 with the Basic challenge of realm "/".
void SendLoginChallenge(HttpRequest& request, ServerContext& server);
// 401 with the same challenge, which makes the browser forget its login.
void SendLogoutPage(HttpRequest& request, ServerContext& server);

}  // namespace Oxlet
