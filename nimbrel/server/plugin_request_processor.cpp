/*
 * Answers requests that name a plugin, either by running its "OnRequest" or by sending a file from
 * its folder, and implements the host functions the plugin calls meanwhile. ProcessAction holds
 * the plugin use lock, checks id, rights and method, then points plugin_ and request_ at the
 * current pair and passes itself as the context. Each host function casts that context back and
 * reaches the request through it. Texts handed to the plugin are owned by the request, the plugin
 * object or members of the processor, which is why lookups store their results before returning a
 * pointer.
 */
#include "server/plugin_request_processor.h"

#include <algorithm>
#include <vector>

#include "foundation/localization_table.h"
#include "foundation/mime_type_table.h"
#include "foundation/mirv_file.h"
#include "foundation/mount_manager.h"
#include "foundation/quindle_config.h"
#include "foundation/safe_path.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "server/http_credentials.h"
#include "server/http_request.h"
#include "server/plugin_manager.h"
#include "server/request_path.h"
#include "server/server_context.h"
#include "server/skin_pages.h"

namespace Oxlet {

namespace {

constexpr size_t kResourceChunk = 65536;

// Sets the pointer for a scope and clears it when the scope ends.
template <typename T>
class ScopedPointer {
 public:
  // Holds a reference to the caller's pointer, so leaving the scope by return or by exception
  // resets the original. It resets to null rather than to the earlier value, so two scopes on the
  // same pointer must not be nested.
  ScopedPointer(T*& pointer, T* value) : pointer_(pointer) { pointer_ = value; }
  ~ScopedPointer() { pointer_ = nullptr; }
  ScopedPointer(const ScopedPointer&) = delete;
  ScopedPointer& operator=(const ScopedPointer&) = delete;

 private:
  T*& pointer_;
};

// "name:8080" -> name and 8080; "name" -> name and the port given; the
// digits at the start of the text after ":" (0 without any).
void SplitHost(const std::string& text, uint16_t portWithoutColon, std::string& host, uint16_t& port) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    host = text;
    port = portWithoutColon;
    return;
  }
  host = text.substr(0, colon);
  uint32_t value = 0;
  for (size_t i = colon + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  port = static_cast<uint16_t>(value);
}

// True when the client has closed its end: the socket reads as ended.
bool ClientHasGone(Socket& socket) {
  // Nothing to read means the connection is still open and merely quiet. A closed connection
  // counts as readable and then delivers 0 bytes.
  if (!socket.WaitReadable(0)) return false;
  char byte = 0;
  // MSG_PEEK leaves the byte in the socket, so data the client has sent ahead is not lost. Zero is
  // an orderly close, a negative result an error; both count as gone.
  return socket.RawReceive(&byte, 1, MSG_PEEK) <= 0;
}

// The length of the longest start of the UTF-8 text that fits into
// capacity bytes without cutting a character.
size_t FitUtf8(const std::string& text, size_t capacity) {
  if (text.size() <= capacity) return text.size();
  // text[length] is the first byte left out; while it is a continuation byte (10xxxxxx), the cut
  // lies inside a character and moves back. For "a한" (61 ED 95 9C) and capacity 3, the index
  // passes 9C and 95, stops at ED and gives 1, so only "a" is kept. The index stays in range
  // because the text is longer than the capacity here.
  size_t length = capacity;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return length;
}

}  // namespace

// The functions of the host table; each takes the processor as its context.
struct PluginHost {
  // Gives the processor only while both pointers are set, that is, inside the scopes opened by
  // ProcessAction or ProcessResource. Otherwise the host functions fall back to null, 0 or their
  // own failure value. The context itself must still point to a living processor, since its
  // members are read for the test.
  static PluginRequestProcessor* Running(void* context) {
    auto* processor = static_cast<PluginRequestProcessor*>(context);
    return processor != nullptr && processor->request_ != nullptr && processor->plugin_ != nullptr ? processor
                                                                                                    : nullptr;
  }

  // The result points into the map's own string, not at a copy, so it lasts only as long as that
  // entry does. A present but empty value gives "", which differs from the null of an absent one.
  static const char* Lookup(const ParameterMap& map, const char* name) {
    if (name == nullptr) return nullptr;
    auto found = map.find(name);
    return found == map.end() ? nullptr : found->second.c_str();
  }

  // Runs a response step; 0 when it raised anything.
  template <typename Step>
  static int32_t Respond(void* context, Step step) {
    PluginRequestProcessor* processor = Running(context);
    if (processor == nullptr) return 0;
    // The caller is plugin code behind a C interface, so no exception may travel through its
    // frames; each one becomes the answer 0.
    try {
      return step(*processor->request_) ? 1 : 0;
    } catch (...) {
      return 0;
    }
  }

  static const wchar_t* __cdecl GetPluginDirectory(void* context) {
    PluginRequestProcessor* processor = Running(context);
    return processor != nullptr ? processor->plugin_->GetDirectory().c_str() : nullptr;
  }

  static int32_t __cdecl GetRequestMethod(void* context) {
    PluginRequestProcessor* processor = Running(context);
    return processor != nullptr ? processor->request_->GetMethod() : HttpOtherMethod;
  }

  static const char* __cdecl GetHttpVersion(void* context) {
    PluginRequestProcessor* processor = Running(context);
    return processor != nullptr ? processor->request_->GetVersion().c_str() : nullptr;
  }

  static const char* __cdecl GetRequestTarget(void* context) {
    PluginRequestProcessor* processor = Running(context);
    return processor != nullptr ? processor->request_->GetTarget().c_str() : nullptr;
  }

  static const char* __cdecl GetRequestPath(void* context) {
    PluginRequestProcessor* processor = Running(context);
    return processor != nullptr ? processor->request_->GetPath().c_str() : nullptr;
  }

  static const wchar_t* __cdecl GetLocalPath(void* context) {
    PluginRequestProcessor* processor = Running(context);
    if (processor == nullptr) return nullptr;
    // Kept in a member so that the pointer outlives this call. An empty result is not remembered
    // as such: the path is resolved again on the next call.
    if (processor->localPath_.empty()) processor->localPath_ = processor->ResolveLocalPath(processor->request_->GetPath());
    return processor->localPath_.empty() ? nullptr : processor->localPath_.c_str();
  }

  static const wchar_t* __cdecl GetLocalPathOf(void* context, const char* path) {
    PluginRequestProcessor* processor = Running(context);
    if (processor == nullptr || path == nullptr) return nullptr;
    std::string requested = path;
    if (!requested.empty() && requested[0] == '/') requested.erase(0, 1);
    // Only where the user holds the plugin's rights.
    std::string loginId = processor->request_->GetLoginId();
    // A request without a login is judged by the rights of the anonymous user.
    if (loginId.empty()) loginId = GetAnonymousUserId();
    Authority rights;
    // The rights of the plugin's run do not cover this path, which may lie in another share, so
    // they are fetched anew. HasAuthority is asked only when GetAuthority succeeded.
    const bool allowed = processor->server_.GetAccountManager().GetAuthority(
                             loginId, RequestPath(requested).GetShareName(), rights) &&
                         processor->plugin_->HasAuthority(rights);
    // A refused path overwrites the previous answer with an empty one. The separate member leaves
    // the text from GetLocalPath untouched.
    processor->lookedUpPath_ = allowed ? processor->ResolveLocalPath(requested) : std::wstring();
    return processor->lookedUpPath_.empty() ? nullptr : processor->lookedUpPath_.c_str();
  }

  static int32_t __cdecl EnumerateShares(void* context, PluginShareCallback callback, int32_t userValue) {
    PluginRequestProcessor* processor = Running(context);
    if (processor == nullptr || !GetConfig().canRootAccess) return -1;
    std::vector<std::string> names;
    processor->server_.GetMountManager().GetMountNames(names);
    int32_t calls = 0;
    for (const std::string& name : names) {
      // A null callback ends the loop at once, so the answer is 0, not -1.
      if (callback == nullptr) break;
      // Counted before the call, so the callback that stops the walk is included: with three
      // shares and a 0 from the second, the answer is 2.
      ++calls;
      if (callback(name.c_str(), userValue) == 0) break;
    }
    return calls;
  }

  static const char* __cdecl GetHeader(void* context, const char* name) {
    PluginRequestProcessor* processor = Running(context);
    return processor != nullptr ? Lookup(processor->request_->GetHeaders(), name) : nullptr;
  }

  static const char* __cdecl GetQueryParam(void* context, const char* name) {
    PluginRequestProcessor* processor = Running(context);
    return processor != nullptr ? Lookup(processor->request_->GetQuery(), name) : nullptr;
  }

  static const char* __cdecl GetFormParam(void* context, const char* name) {
    PluginRequestProcessor* processor = Running(context);
    return processor != nullptr ? Lookup(processor->request_->GetForm(), name) : nullptr;
  }

  static const char* __cdecl GetClientAddress(void* context) {
    PluginRequestProcessor* processor = Running(context);
    if (processor == nullptr) return nullptr;
    if (!processor->clientAddressKnown_) {
      // Stored once per processor; the flag rather than an empty text marks it as known, so later
      // calls return the same pointer.
      processor->clientAddress_ = processor->request_->GetPeerAddress();
      processor->clientAddressKnown_ = true;
    }
    return processor->clientAddress_.c_str();
  }

  static const char* __cdecl GetServerHost(void* context) {
    PluginRequestProcessor* processor = Running(context);
    if (processor == nullptr) return nullptr;
    // GetServerHost and GetServerPort share this lookup, so host and port come from the same
    // source whichever is asked first.
    processor->FindServerHost();
    return processor->serverHost_.c_str();
  }

  static uint16_t __cdecl GetServerPort(void* context) {
    PluginRequestProcessor* processor = Running(context);
    if (processor == nullptr) return 0;
    processor->FindServerHost();
    return processor->serverPort_;
  }

  static int32_t __cdecl SendStatus(void* context, int32_t code, const char* reason) {
    return Respond(context, [&](HttpRequest& request) {
      request.BeginResponse(code, reason != nullptr ? reason : "");
      // The status line goes out with the header block; a client that has
      // gone is told now.
      return !ClientHasGone(request.GetSocket());
    });
  }

  static int32_t __cdecl SendHeader(void* context, const char* name, const char* value) {
    return Respond(context, [&](HttpRequest& request) {
      // A header needs a name, so null answers 0; a null value is sent as an empty one.
      if (name == nullptr) return false;
      request.SendHeader(name, value != nullptr ? value : "");
      return true;
    });
  }

  static int32_t __cdecl Write(void* context, const void* data, int32_t length) {
    return Respond(context, [&](HttpRequest& request) {
      // A negative length would turn into a huge size_t in the cast below. Null data is accepted
      // with length 0, which writes nothing.
      if (length < 0 || (data == nullptr && length > 0)) return false;
      request.Write(data, static_cast<size_t>(length));
      return true;
    });
  }

  static int32_t __cdecl EndResponse(void* context) {
    return Respond(context, [](HttpRequest& request) {
      request.EndResponse();
      return true;
    });
  }

  static void __cdecl Log(void* context, int32_t level, const char* text) {
    // Does not go through Running, because a log line needs no request; without a plugin the id is
    // simply empty.
    auto* processor = static_cast<PluginRequestProcessor*>(context);
    const std::string id = processor != nullptr && processor->plugin_ != nullptr ? processor->plugin_->GetId() : "";
    // The plugin's text is an argument, not the format, so a "%" in it is printed as it stands.
    TraceLog(level, "%s: %s", id.c_str(), text != nullptr ? text : "");
  }

  static int32_t __cdecl Translate(void*, char* buffer, int32_t size, const char* key) {
    // With size 0 there is no room even for the terminating NUL, so the buffer is left untouched.
    if (size <= 0 || buffer == nullptr) return 0;
    if (key == nullptr) {
      buffer[0] = '\0';
      return 0;
    }
    const std::string text = GetLocalizationTable().TranslateToString(key);
    // One byte is reserved for the NUL. With size 4 and the text "a한", the capacity is 3, FitUtf8
    // gives 1, and the buffer holds "a" and the NUL; size 1 leaves an empty text.
    const size_t length = FitUtf8(text, static_cast<size_t>(size) - 1);
    std::copy_n(text.data(), length, buffer);
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
  }
};

const PluginHostApi& GetPluginHostApi() {
  // The initialisers are positional and must follow the field order of PluginHostApi. Swapping two
  // of the same type, such as GetQueryParam and GetFormParam, would still compile and misdirect
  // the plugins' calls.
  static const PluginHostApi api = {
      &PluginHost::GetPluginDirectory, &PluginHost::GetRequestMethod, &PluginHost::GetHttpVersion,
      &PluginHost::GetRequestTarget,   &PluginHost::GetRequestPath,   &PluginHost::GetLocalPath,
      &PluginHost::GetLocalPathOf,     &PluginHost::EnumerateShares,  &PluginHost::GetHeader,
      &PluginHost::GetQueryParam,      &PluginHost::GetFormParam,     &PluginHost::GetClientAddress,
      &PluginHost::GetServerHost,      &PluginHost::GetServerPort,    &PluginHost::SendStatus,
      &PluginHost::SendHeader,         &PluginHost::Write,            &PluginHost::EndResponse,
      &PluginHost::Log,                &PluginHost::Translate,
  };
  return api;
}

PluginRequestProcessor::PluginRequestProcessor(ServerContext& server) : server_(server) {}

void PluginRequestProcessor::ProcessAction(HttpRequest& request, Authority rights) {
  PluginManager& plugins = PluginManager::GetInstance();
  // Held until the method returns, so the plugin cannot be unloaded while its "OnRequest" runs.
  // Being declared before the scoped pointers, it is released after they are cleared.
  PluginManager::UseLock use(plugins);
  const std::string id = request.GetQueryValue("type");
  if (!plugins.Has(id)) {
    return SendErrorPage(request, server_, 400, "Bad Request", TranslateNarrow("없는 플러그인에 대한 요청입니다."));
  }
  const Plugin& plugin = plugins.Find(id);
  if (!plugin.HasAuthority(rights)) {
    request.BeginResponse(401, "Unauthorized");
    // The challenge makes a browser ask for a login, so the user can try again with an account
    // that has the rights.
    request.SendHeader("WWW-Authenticate", MakeWwwAuthenticateValue("/", AuthenticationBasic));
    request.SendHeader("Content-Type", "text/html; charset=UTF-8");
    request.WriteText(TranslateNarrow("이 플러그인을 실행할 권한이 없습니다."));
    request.EndResponse();
    return;
  }
  // The type is a set of bits: a plugin with type 3 (view and action) has the action bit too and
  // needs the POST with its field.
  if ((plugin.GetType() & NIMBREL_PLUGIN_ACTION) != 0 &&
      (request.GetMethod() != HttpPost || !request.HasFormField("selectedFiles"))) {
    return SendErrorPage(request, server_, 400, "Bad Request", TranslateNarrow("잘못된 요청입니다."));
  }
  // From here the host functions work for this context; both pointers are cleared again even when
  // the plugin call throws.
  ScopedPointer<const Plugin> running(plugin_, &plugin);
  ScopedPointer<HttpRequest> answering(request_, &request);
  plugin.OnRequest(this);
}

void PluginRequestProcessor::ProcessResource(HttpRequest& request) {
  PluginManager& plugins = PluginManager::GetInstance();
  PluginManager::UseLock use(plugins);
  const std::string id = request.GetQueryValue("type");
  // Returning without a response is deliberate here and below: the caller gets no sign of which
  // plugins or names exist.
  if (!plugins.Has(id)) return;
  const Plugin& plugin = plugins.Find(id);
  const std::string name = request.GetQueryValue("file");
  // Tests the form of the name before any path is built. No rights are checked in this method, so
  // this test and ResolveBelow alone confine the request to the plugin's folder.
  if (!RequestPath(name).IsValidForm()) return;
  ScopedPointer<const Plugin> serving(plugin_, &plugin);
  ScopedPointer<HttpRequest> answering(request_, &request);
  SendResource(plugin.GetDirectory(), name);
}

void PluginRequestProcessor::SendResource(const std::wstring& folder, const std::string& name) {
  // Device names, streams and paths that leave the folder get no answer,
  // as other refused names.
  const std::wstring path = ResolveBelow(folder, Utf8ToWide(name));
  // A Windows path ends at its first NUL, but the string goes on. Without this test the file
  // opened and the extension used for the content type could belong to different names.
  if (path.empty() || name.find('\0') != std::string::npos) return;
  // Requires request_ to be set, as ProcessResource does before calling; there is no null test.
  HttpRequest& request = *request_;
  MirvFile file;
  if (!file.Open(path, MirvFileRead, false)) {
    request.BeginResponse(404, "Not found");
    request.WriteText("404 Not found :(");
    request.EndResponse();
    return;
  }
  // Read once: the same number is announced and then counted down, so bytes added to the file
  // later are not sent. An empty file gets its headers and skips the loop.
  const int64_t size = file.GetSize();
  request.BeginResponse(200, "OK");
  request.SendHeader("Content-Length", std::to_string(size));
  request.SendHeader("Content-Type", MimeTypeTable::Instance().GetMimeType(ExtractFileExtension(name)));
  std::vector<char> chunk(kResourceChunk);
  for (int64_t remaining = size; remaining > 0;) {
    // The minimum never exceeds the chunk size, so the cast loses nothing. A file of 150000 bytes
    // asks for 65536, 65536 and 18928 when the reads are full; a shorter read just adds a round.
    const uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(remaining, kResourceChunk));
    const uint32_t read = file.Read(chunk.data(), wanted);
    // A file that shrank since it was opened: the announced length cannot
    // be kept, so the connection ends short instead of padding it.
    if (read == 0) throw socket_exception("The plugin resource became shorter while it was sent.");
    request.Write(chunk.data(), read);
    remaining -= read;
  }
  request.EndResponse();
}

void PluginRequestProcessor::FindServerHost() {
  // Later calls leave the strings alone, so a pointer returned by GetServerHost stays valid.
  if (serverHostKnown_) return;
  serverHostKnown_ = true;
  const uint16_t listening = static_cast<uint16_t>(server_.GetPort());
  const QuindleConfig& config = GetConfig();
  if (request_->HasHeader("HOST")) {
    // The client's own "HOST" header comes first, as it shows the name really used. Without a port
    // it means 80, the HTTP default, whatever port the server listens on: "nas:8080" gives 8080,
    // "nas" gives 80.
    SplitHost(request_->GetHeader("HOST"), 80, serverHost_, serverPort_);
  } else if (config.useHostName) {
    // A configured name without a port takes the listening port instead, so "nas" on a server at
    // 8080 gives 8080.
    SplitHost(config.HostName, listening, serverHost_, serverPort_);
  } else {
    // Last resort: the local address of this connection.
    serverHost_ = request_->GetLocalAddress();
    serverPort_ = listening;
  }
}

std::wstring PluginRequestProcessor::ResolveLocalPath(const std::string& path) const {
  const RequestPath requested(path);
  std::wstring local = server_.GetMountManager().ResolvePath(requested.GetShareName(), requested.GetSubPath());
  // Request paths use "/", local ones "\". An empty result stays empty, which the callers turn
  // into null.
  std::replace(local.begin(), local.end(), L'/', L'\\');
  return local;
}

}  // namespace Oxlet
