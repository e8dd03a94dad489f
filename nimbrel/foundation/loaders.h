// The three loaders that read a whole file, a program resource or a zip
// member into memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/byte_buffer.h"
#include "foundation/mirv_unzip.h"

namespace Oxlet {

// Largest file ReadFileBytes takes unless told otherwise.
constexpr size_t kReadFileBytesLimit = 256u * 1024 * 1024;

// The whole file at the UTF-8 path. False, with an empty buffer, when the
// file cannot be opened, is larger than the limit or reads short.
bool ReadFileBytes(ByteBuffer& buffer, std::string_view utf8Path, size_t limit = kReadFileBytesLimit);

// A resource of the program's own module (the server's data resources have
// the type "BINARY"); false, buffer unchanged, when missing or empty.
bool ReadResource(ByteBuffer& buffer, int id, std::string_view typeName);

// A UTF-8 text file that must start with EF BB BF; the text without the
// signature. False, text unchanged, when unreadable or unsigned.
bool ReadUtf8TextFile(std::string& text, const std::wstring& path);

// The first three bytes are EF BB BF.
bool HasUtf8Bom(std::string_view bytes);
inline bool HasUtf8Bom(const ByteBuffer& bytes) { return HasUtf8Bom(std::string_view(bytes.data(), bytes.size())); }

// Unzip::ReadItem with its arguments in this order.
bool ReadZipItem(ByteBuffer& buffer, const std::string& name, const Mirv::Unzip& archive);

}  // namespace Oxlet
