/* The interface between the share server and its plugins, for C and C++.
 *
 * A plugin is a library "plugin\N\N.dll" in the server's program folder (N
 * is its id). It exports, with the C calling convention and undecorated
 * names (a .def file):
 *
 *   const wchar_t* GetPlugInName(void);      display name, copied at once
 *   int32_t GetPlugInType(void);             NIMBREL_PLUGIN_* bits
 *   int32_t Initialize(const PluginHostApi* host);   result ignored
 *   int32_t Finalize(void);                  result ignored
 *   int32_t OnRequest(void* context);        result ignored
 *   GetPlugInAuthor, GetPlugInVersion        required, never called
 *   const char* GetRequiredAuthority(void);  optional: right letters "L"
 *                                            list, "D" download, "U"
 *                                            upload, "A" admin; "LD"
 *                                            without the export
 *
 * OnRequest writes the whole response through the host functions, passing
 * the context back as their first argument; it may run on several threads
 * at once. Texts are NUL-terminated, narrow ones UTF-8. A text the host
 * returns stays valid until the same function is called again or OnRequest
 * returns. No host function may be called outside OnRequest. */
#ifndef NIMBREL_SERVER_PLUGIN_HOST_API_H
#define NIMBREL_SERVER_PLUGIN_HOST_API_H

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bits of GetPlugInType. */
#define NIMBREL_PLUGIN_VIEW 1         /* offered on every listing page */
#define NIMBREL_PLUGIN_ACTION 2       /* runs on the files selected on a folder page (POST "selectedFiles") */
#define NIMBREL_PLUGIN_FOLDER_VIEW 4  /* offered on folder pages only */

/* Called by EnumerateShares for each share name; 0 stops. */
typedef int32_t(__cdecl* PluginShareCallback)(const char* shareName, int32_t userValue);

typedef struct PluginHostApi {
  /* The plugin's own absolute folder. */
  const wchar_t*(__cdecl* GetPluginDirectory)(void* context);
  /* 0 GET, 1 POST, 2 any other method. */
  int32_t(__cdecl* GetRequestMethod)(void* context);
  /* The protocol word of the request line ("HTTP/1.1"). */
  const char*(__cdecl* GetHttpVersion)(void* context);
  /* The request target as received, still encoded ("/docs/?action=..."). */
  const char*(__cdecl* GetRequestTarget)(void* context);
  /* The decoded request path without its leading "/" ("docs/a.txt"). */
  const char*(__cdecl* GetRequestPath)(void* context);
  /* The local path of the request path; null when no share holds it. */
  const wchar_t*(__cdecl* GetLocalPath)(void* context);
  /* The local path of another request path (one leading "/" is skipped);
     null when no share holds it or the user lacks the plugin's rights
     there. */
  const wchar_t*(__cdecl* GetLocalPathOf)(void* context, const char* path);
  /* Calls back for every share name in name order until a callback answers
     0; the number of calls, or -1 when the share list is not shown. */
  int32_t(__cdecl* EnumerateShares)(void* context, PluginShareCallback callback, int32_t userValue);
  /* A request header by its upper-case name ("HOST"); null when absent. */
  const char*(__cdecl* GetHeader)(void* context, const char* name);
  /* A decoded query parameter or URL-encoded form field; null when absent. */
  const char*(__cdecl* GetQueryParam)(void* context, const char* name);
  const char*(__cdecl* GetFormParam)(void* context, const char* name);
  /* The client's address ("192.168.0.7"). */
  const char*(__cdecl* GetClientAddress)(void* context);
  /* The host name and port by which the client reached the server. */
  const char*(__cdecl* GetServerHost)(void* context);
  uint16_t(__cdecl* GetServerPort)(void* context);
  /* The response: the status, any headers, the body, the end. Each answers
     1 when done and 0 when it failed (the client has gone, say). */
  int32_t(__cdecl* SendStatus)(void* context, int32_t code, const char* reason);
  int32_t(__cdecl* SendHeader)(void* context, const char* name, const char* value);
  int32_t(__cdecl* Write)(void* context, const void* data, int32_t length);
  int32_t(__cdecl* EndResponse)(void* context);
  /* A line of the server's log at the level bits (2, 4, 8, 16), after the
     plugin's id. */
  void(__cdecl* Log)(void* context, int32_t level, const char* text);
  /* The current language's text for a built-in Korean key (the key itself
     without a translation), cut to size - 1 bytes at a character border
     and NUL-terminated; the bytes written. The context is not used. */
  int32_t(__cdecl* Translate)(void* context, char* buffer, int32_t size, const char* key);
} PluginHostApi;

#ifdef __cplusplus
static_assert(sizeof(PluginHostApi) == 80, "the host table is 20 addresses of 4 bytes");
#else
_Static_assert(sizeof(PluginHostApi) == 80, "the host table is 20 addresses of 4 bytes");
#endif

/* The exports' types. */
typedef const wchar_t*(__cdecl* PluginGetNameFunction)(void);
typedef int32_t(__cdecl* PluginGetTypeFunction)(void);
typedef int32_t(__cdecl* PluginInitializeFunction)(const PluginHostApi* host);
typedef int32_t(__cdecl* PluginFinalizeFunction)(void);
typedef int32_t(__cdecl* PluginOnRequestFunction)(void* context);
typedef const char*(__cdecl* PluginGetRequiredAuthorityFunction)(void);

#ifdef __cplusplus
}
#endif

#endif /* NIMBREL_SERVER_PLUGIN_HOST_API_H */
