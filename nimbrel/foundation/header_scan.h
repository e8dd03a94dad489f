// Scanning of received HTTP header bytes: the end of the header, line ends
// and the name and value of a header line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/byte_buffer.h"

namespace Oxlet {

// Index of the first "\r\n\r\n", searched from 3 bytes before the newly
// received bytes (or the start) to the end; -1 when none or when received
// exceeds length.
int FindHeaderEnd(const char* bytes, size_t length, size_t received);

// Index of the first "\r\n" among the last count bytes; -1 when none or
// when count exceeds length.
int FindLineEnd(const char* bytes, size_t length, size_t count);
// FindLineEnd over the whole buffer; -1 for an empty buffer.
int FindLineEndInBuffer(const ByteBuffer& buffer);

// The part before the first separator, trimmed and upper-cased; "" without
// a separator.
std::string GetHeaderName(std::string_view line, char separator);
// The part after the first separator, trimmed; "" without a separator.
std::string GetHeaderValue(std::string_view line, char separator);

}  // namespace Oxlet
