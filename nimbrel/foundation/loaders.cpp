/*
 * Brings files, module resources and archive members into memory as a whole. Both file loaders
 * check the size before they allocate, turn a failed allocation into false and share one loop that
 * puts partial reads together. They differ on failure: the byte loader clears the caller's buffer
 * first, while the text loader works on a local string and swaps it in at the end.
 */
#include "foundation/loaders.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "foundation/mirv_file.h"
#include "foundation/text_conversion.h"

namespace Oxlet {

namespace {

// Reads exactly count bytes; false on a short read.
bool ReadExactly(MirvFile& file, char* destination, size_t count) {
  // A count of 0 succeeds without a read, so an empty file loads as an empty buffer. A piece is at
  // most 1 << 24 bytes, which fits the 32-bit count: 40 MiB takes at least three reads, of 16, 16
  // and 8 MiB.
  size_t done = 0;
  while (done < count) {
    uint32_t chunk = static_cast<uint32_t>(std::min<size_t>(count - done, 1u << 24));
    uint32_t read = file.Read(destination + done, chunk);
    if (read == 0) return false;
    done += read;
  }
  return true;
}

}  // namespace

bool ReadFileBytes(ByteBuffer& buffer, std::string_view utf8Path, size_t limit) {
  buffer.clear();
  MirvFile file;
  if (!file.Open(Utf8ToWide(utf8Path), MirvFileRead, false)) return false;
  int64_t size = file.GetSize();
  if (size < 0 || static_cast<uint64_t>(size) > limit) return false;
  try {
    buffer.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    buffer.clear();
    return false;
  }
  if (!ReadExactly(file, buffer.data(), buffer.size())) {
    buffer.clear();
    return false;
  }
  return true;
}

bool ReadResource(ByteBuffer& buffer, int id, std::string_view typeName) {
  HMODULE module = GetModuleHandleW(nullptr);
  std::wstring type = CodePageToWide(typeName, CP_ACP);
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), type.c_str());
  if (resource == nullptr) return false;
  DWORD size = SizeofResource(module, resource);
  HGLOBAL loaded = LoadResource(module, resource);
  // SizeofResource answers 0 on failure too, so this test covers a failed call as well as an empty
  // resource.
  if (loaded == nullptr || size == 0) return false;
  const void* data = LockResource(loaded);
  if (data == nullptr) return false;
  const char* bytes = static_cast<const char*>(data);
  // The locked bytes belong to the module and are not freed here; the caller gets a copy.
  buffer.assign(bytes, bytes + size);
  return true;
}

bool ReadUtf8TextFile(std::string& text, const std::wstring& path) {
  MirvFile file;
  if (!file.Open(path, MirvFileRead, false)) return false;
  int64_t size = file.GetSize();
  // Fewer than 3 bytes cannot hold the signature and would make size - 3 negative below. Exactly 3
  // bytes give an empty text and true.
  if (size < 3 || static_cast<uint64_t>(size) > kReadFileBytesLimit) return false;
  char signature[3] = {};
  if (!ReadExactly(file, signature, 3) || !HasUtf8Bom(std::string_view(signature, 3))) return false;
  std::string content;
  try {
    content.resize(static_cast<size_t>(size - 3));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!ReadExactly(file, content.data(), content.size())) return false;
  text.swap(content);
  return true;
}

bool HasUtf8Bom(std::string_view bytes) { return bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF"; }

bool ReadZipItem(ByteBuffer& buffer, const std::string& name, const Mirv::Unzip& archive) {
  return archive.ReadItem(buffer, name);
}

}  // namespace Oxlet
