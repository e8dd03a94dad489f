// The pure steps of reading a request: the request line and header lines,
// the target's path and query, URL-encoded fields, and what the header says
// about the body and the connection.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/http_request.h"

namespace Oxlet {

// Where a request header ends: at its first empty line, each line ending
// in LF with or without a CR before it. textEnd is the length of the header
// text (without the line end of its last line), bodyStart the index after
// the empty line. The search looks at line ends from index from on (a
// caller that received more passes its old length minus 2). False while no
// empty line is complete.
bool FindHeaderBlockEnd(std::string_view data, size_t from, size_t& textEnd, size_t& bodyStart);

// The header text (up to the line end of its last line) into the head:
// the first three words of the first line, every further line as a header
// (name upper-cased, first value kept), then the path and the query. An
// absolute target ("http://host/path?query") is read as its path and
// query.
void ParseRequestHead(std::string_view headerText, HttpRequestHead& head);

// The status of the answer to a request whose header the server refuses
// without handling it, 0 for a header it takes: 400 for a zero byte or a
// CR without LF anywhere, a request line of other than three words, a
// folded line, a line without ":", blanks in or before a name, a missing
// (HTTP/1.1) or repeated Host, a Content-Length that is not one decimal
// number or differs from an earlier one, any Transfer-Encoding, and a path
// holding a zero byte; 501 for a method other than GET, HEAD and POST; 505
// for a version other than HTTP/1.0 and HTTP/1.1.
int CheckRequestHead(std::string_view headerText, const HttpRequestHead& head);

// The status of a header that did not end within the header buffer: 414
// when even its request line did not end there, else 431.
int OverlongHeaderStatus(std::string_view received);

// The reason text of a status that the connection thread answers itself.
const char* RefusalReason(int status);

// True when the client waits for "100 Continue" before it sends a body:
// "Expect: 100-continue" on an HTTP/1.1 request.
bool ExpectsContinue(const HttpRequestHead& head);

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
// missing; false when the number does not fit.
bool ReadContentLength(const HttpRequestHead& head, uint64_t& length);

// A Content-Type of a multipart body ("multipart" anywhere in it).
bool IsMultipartContentType(const HttpRequestHead& head);

}  // namespace Oxlet
