// The test plugin: one source, built with and without the optional export
// and without OnRequest. Its id (the library's file name without ".dll")
// decides what it does:
//   demo   a view plugin: answers "host;port;path;x;shares;T" with the
//          server host and port, the request path, the query parameter x,
//          the count of EnumerateShares and the translation of
//          "잘못된 요청입니다."
//   act    an action plugin: answers the selected files as they came
//   slow   a view plugin that waits (at most 10 s) for the named event of
//          its query parameter "event" before it answers "slow"
//   crash  writes to address 0
//   any other id answers its own id
// Its required rights are "LDU" for act and none for the others (in the
// build that exports GetRequiredAuthority). Every call appends a line to
// calls.txt in the plugin's folder.
#include <windows.h>

#include <string>

#include "server/plugin_host_api.h"

namespace {

const PluginHostApi* g_host = nullptr;

std::wstring ModulePath() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModulePath), &self);
  static wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(self, path, 32768);
  return std::wstring(path, length);
}

std::wstring Folder() {
  const std::wstring path = ModulePath();
  return path.substr(0, path.rfind(L'\\'));
}

std::wstring WideId() {
  const std::wstring path = ModulePath();
  std::wstring name = path.substr(path.rfind(L'\\') + 1);
  return name.size() > 4 ? name.substr(0, name.size() - 4) : name;
}

std::string Id() {
  const std::wstring id = WideId();
  return std::string(id.begin(), id.end());
}

std::string Utf8(const wchar_t* text) {
  if (text == nullptr) return "<null>";
  char buffer[4096];
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
  return length > 0 ? std::string(buffer, length - 1) : std::string();
}

void Note(const std::string& line) {
  HANDLE file = CreateFileW((Folder() + L"\\calls.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\r\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

int32_t __cdecl CountShare(const char*, int32_t) { return 1; }

void Answer(void* context, const std::string& text) {
  g_host->SendStatus(context, 200, "OK");
  g_host->SendHeader(context, "Content-Type", "text/plain; charset=UTF-8");
  g_host->Write(context, text.data(), static_cast<int32_t>(text.size()));
  g_host->EndResponse(context);
}

std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

extern "C" {

const wchar_t* __cdecl GetPlugInAuthor() { return L"Nimbrel tests"; }

const wchar_t* __cdecl GetPlugInName() {
  static std::wstring name;
  name = L"Test " + WideId();
  return name.c_str();
}

const wchar_t* __cdecl GetPlugInVersion() { return L"1.0"; }

int32_t __cdecl GetPlugInType() { return Id() == "act" ? NIMBREL_PLUGIN_ACTION : NIMBREL_PLUGIN_VIEW; }

const char* __cdecl GetRequiredAuthority() { return Id() == "act" ? "LDU" : ""; }

int32_t __cdecl Initialize(const PluginHostApi* host) {
  g_host = host;
  Note("Initialize");
  return 1;
}

int32_t __cdecl Finalize() {
  Note("Finalize");
  g_host = nullptr;
  return 1;
}

int32_t __cdecl OnRequest(void* context) {
  const std::string id = Id();
  if (id == "demo") {
    Note("OnRequest " + Utf8(g_host->GetPluginDirectory(context)));
    char translated[256];
    g_host->Translate(context, translated, sizeof translated, "잘못된 요청입니다.");
    Answer(context, Text(g_host->GetServerHost(context)) + ";" + std::to_string(g_host->GetServerPort(context)) + ";" +
                        Text(g_host->GetRequestPath(context)) + ";" + Text(g_host->GetQueryParam(context, "x")) + ";" +
                        std::to_string(g_host->EnumerateShares(context, &CountShare, 0)) + ";" + translated);
  } else if (id == "act") {
    Note("OnRequest");
    Answer(context, Text(g_host->GetFormParam(context, "selectedFiles")));
  } else if (id == "slow") {
    Note("OnRequest begin");
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, Text(g_host->GetQueryParam(context, "event")).c_str());
    if (event != nullptr) {
      WaitForSingleObject(event, 10000);
      CloseHandle(event);
    }
    Note("OnRequest end");
    Answer(context, "slow");
  } else if (id == "crash") {
    Note("OnRequest");
    *static_cast<volatile int*>(nullptr) = 1;
  } else {
    Note("OnRequest");
    Answer(context, id);
  }
  return 1;
}

}  // extern "C"
