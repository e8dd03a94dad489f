/*
 * Builds the answers that are rendered through a skin, plus a bodiless redirect. A page function
 * fills a TextContent with its own variables, then constructs an HtmlPageSender, which begins the
 * response with its status. Extra headers can go out only between that point and SendSkinPage,
 * which adds the server variables and the content type, renders the template back through Write
 * into the request, and ends the response. So one sender serves one page.
 */
#include "server/skin_pages.h"

#include <memory>

#include "foundation/localization_table.h"
#include "foundation/skin_manager.h"
#include "foundation/string_utils.h"
#include "foundation/text_template.h"
#include "server/http_credentials.h"
#include "server/http_request.h"
#include "server/server_context.h"

namespace Oxlet {

namespace {

constexpr char kLoginRealm[] = "/";

// Shared by login and logout: the status line is the same for both, and only the title and text
// vary.
void SendChallengePage(HttpRequest& request, ServerContext& server, const std::string& title,
                       const std::string& content) {
  TextContent page;
  page.SetVariable("$title", title);
  page.SetVariable("$content", content);
  HtmlPageSender sender(server, request, 401, "Unauthorized");
  request.SendHeader("WWW-Authenticate", MakeWwwAuthenticateValue(kLoginRealm, AuthenticationBasic));
  sender.SendSkinPage(page);
}

}  // namespace

HtmlPageSender::HtmlPageSender(ServerContext& server, HttpRequest& request, int status, const std::string& reason)
    : server_(server), request_(request) {
  request_.BeginResponse(status, reason.c_str());
}

void HtmlPageSender::Write(const char* bytes, size_t length) { request_.WriteBuffered(bytes, length); }

void HtmlPageSender::SendSkinPage(TextContent& content) {
  // Looked up once, so the template, "$skin" and the content type all follow the same skin.
  const std::string skin = GetRequestSkinName(request_);
  SkinManager& skins = SkinManager::Instance();
  // The template is held while it renders, so a reload cannot free it.
  std::shared_ptr<const TextTemplate> page = skins.GetSkinTemplate(skin);
  // Runs after the page function has set its own variables, so the server's values win, and it
  // changes the caller's content object.
  SetServerVariables(content, request_, skin, server_.GetPort(), page.get());
  request_.SendHeader("Content-Type", skins.GetSkinMimeType(skin));
  page->Render(content, *this);
  request_.EndResponse();
}

std::string GetRequestSkinName(const HttpRequest& request) {
  if (request.HasQuery("skin")) return request.GetQueryValue("skin");
  return SkinManager::Instance().GetDefaultSkinName();
}

void SetServerVariables(TextContent& content, const HttpRequest& request, const std::string& skinName, int port,
                        const TextTemplate* page) {
  // The login id of the header as sent, also when the login failed.
  std::string loginId;
  // Without the header the id stays empty, but "$current_login_id" is still set.
  if (request.HasHeader("AUTHORIZATION")) loginId = HttpCredentials(request.GetHeader("AUTHORIZATION")).GetUserId();
  content.SetVariable("$skin", skinName);
  content.SetVariable("$version", kServerVersionText);
  content.SetVariable("$revision", kServerRevisionText);
  // The local address is asked of the system: only for a page that shows it.
  if (page == nullptr || page->NamesVariable("$server_addr")) {
    content.SetVariable("$server_addr", request.GetLocalAddress());
  }
  content.SetVariable("$server_port", std::to_string(port));
  content.SetVariable("$server_path", request.GetPath());
  content.SetVariable("$server_path_encoded", UrlEncode(request.GetPath()));
  content.SetVariable("$current_login_id", loginId);
}

void SendRedirect(HttpRequest& request, const std::string& targetPath) {
  // Begins and ends the response itself, with no sender or skin, so the caller has nothing left to
  // send.
  request.BeginResponse(301, "Moved Permanently");
  request.SendHeader("Location", UrlEncode(targetPath));
  request.EndResponse();
}

void SendMessagePage(HttpRequest& request, ServerContext& server, const std::string& title,
                     const std::string& content, bool hideBackButton, int status, const char* reason) {
  TextContent page;
  page.SetVariable("$title", title);
  page.SetVariable("$content", content);
  // When the button stays, the variable is left unset rather than set to "0".
  if (hideBackButton) page.SetVariable("$content_hide_back_button", "1");
  HtmlPageSender sender(server, request, status, reason);
  sender.SendSkinPage(page);
}

void SendAddressPage(HttpRequest& request, ServerContext& server, const std::string& title,
                     const std::string& address, const std::string& content) {
  TextContent page;
  // An empty title or address leaves its variable unset, whereas "$content" is set even when
  // empty.
  if (!title.empty()) page.SetVariable("$title", title);
  if (!address.empty()) page.SetVariable("$address", address);
  page.SetVariable("$content", content);
  HtmlPageSender sender(server, request, 200, "OK");
  sender.SendSkinPage(page);
}

void SendErrorPage(HttpRequest& request, ServerContext& server, int status, const std::string& title,
                   const std::string& content, const std::string& headerName, const std::string& headerValue) {
  TextContent page;
  // Status 404 with the title "Not Found" shows "404 Not Found" on the page; the sender below gets
  // the bare title, because the status is passed separately.
  page.SetVariable("$title", std::to_string(status) + " " + title);
  page.SetVariable("$content", content);
  HtmlPageSender sender(server, request, status, title);
  // A value without a name is dropped.
  if (!headerName.empty()) request.SendHeader(headerName, headerValue);
  sender.SendSkinPage(page);
}

void SendLoginChallenge(HttpRequest& request, ServerContext& server) {
  // The status is written into the title here because SendChallengePage, unlike SendErrorPage,
  // does not prepend it.
  SendChallengePage(request, server, "401 Unauthorized", TranslateNarrow("로그인하지 못했습니다."));
}

void SendLogoutPage(HttpRequest& request, ServerContext& server) {
  SendChallengePage(request, server, "Logout", TranslateNarrow("로그아웃했습니다."));
}

}  // namespace Oxlet
