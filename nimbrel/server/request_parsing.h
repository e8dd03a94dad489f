// The pure steps of reading a request: the request line and header lines,
// the target's path and query, URL-encoded fields, and what the header says
// about the body and the connection.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/http_request.h"

namespace Oxlet {

// The header text (up to the first CR of its terminator) into the head:
// the first three words of the first line, every further line as a header
// (name upper-cased, first value kept), then the path and the query.
void ParseRequestHead(std::string_view headerText, HttpRequestHead& head);

// The target without its first character, up to the first "?", URL-decoded
// into the path; the parameters after the "?" into the query.
void ParseRequestTarget(std::string_view target, std::string& path, ParameterMap& query);

// "a=1&b=&c" pieces: empty ones skipped, name and value trimmed, then
// form-decoded; the first value of a name stays.
void ParseParameters(std::string_view text, ParameterMap& parameters);

// False when the client asked to close: "Connection: close", or HTTP/1.0
// without "Connection: keep-alive".
bool ClientAllowsKeepAlive(const HttpRequestHead& head);

// True when the header announces a body that the server does not read (a
// body of any method but POST, or one in a transfer coding); the
// connection then cannot carry a further request.
bool LeavesBodyUnread(const HttpRequestHead& head);

// The Content-Length of an URL-encoded body: its decimal digits, 0 when
// missing or not a number; false when the number does not fit.
bool ReadContentLength(const HttpRequestHead& head, uint64_t& length);

// A Content-Type of a multipart body ("multipart" anywhere in it).
bool IsMultipartContentType(const HttpRequestHead& head);

}  // namespace Oxlet
