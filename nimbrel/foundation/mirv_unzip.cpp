/*
 * Reads zip members from a private copy of an archive held in memory. Open copies the bytes,
 * ReadDirectory turns the central directory near the end into entries_, and BuildIndex maps
 * normalised names to positions in entries_. ReadItem goes from name to entry, lets MemberData
 * find the packed bytes through the local header, unpacks them and checks their CRC. The index
 * holds plain positions, so entries_ must not be reordered or shortened while index_ is in use.
 */
#include "foundation/mirv_unzip.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace Oxlet::Mirv {

namespace {

constexpr uint32_t kEndOfDirectorySignature = 0x06054b50;
constexpr uint32_t kDirectoryEntrySignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr size_t kEndOfDirectorySize = 22;
constexpr size_t kDirectoryEntrySize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kFlagEncrypted = 1;

// Zip fields are little-endian: the bytes 0x34 0x12 give 0x1234 whatever the byte order of the
// machine.
uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Read32(const unsigned char* p) {
  // Each byte is widened before its shift; as a plain int, a last byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// "img/logo.png" -> "img\logo.png"; leading separators dropped.
std::string IndexName(const std::string& stored) {
  std::string name = stored;
  std::replace(name.begin(), name.end(), '/', '\\');
  size_t start = name.find_first_not_of('\\');
  return start == std::string::npos ? std::string() : name.substr(start);
}

bool Inflate(const unsigned char* data, size_t size, char* out, size_t outSize) {
  z_stream stream{};
  // Negative window bits select raw deflate data, because zip members carry no zlib header or
  // trailer.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  // zlib refuses a null output pointer, which an empty member would give.
  Bytef spare = 0;
  stream.next_out = outSize == 0 ? &spare : reinterpret_cast<Bytef*>(out);
  stream.avail_out = static_cast<uInt>(outSize);
  int result = inflate(&stream, Z_FINISH);
  // The end of the stream is not enough: a stream that ends early would leave the tail of out
  // unfilled, so the length must match too.
  bool complete = result == Z_STREAM_END && stream.total_out == outSize;
  inflateEnd(&stream);
  return complete;
}

}  // namespace

Unzip::~Unzip() {
  Close();
  bytes_.clear();
  index_.clear();
}

bool Unzip::Open(const void* bytes, size_t length) {
  try {
    const auto* begin = static_cast<const unsigned char*>(bytes);
    bytes_.assign(begin, begin + length);
  } catch (const std::bad_alloc&) {
    bytes_.clear();
  }
  // Close leaves bytes_ alone, so the new copy survives while the entries and index of the
  // previous archive go.
  Close();
  open_ = !bytes_.empty() && ReadDirectory();
  if (open_ && BuildIndex()) return true;
  bytes_.clear();
  Close();
  return false;
}

void Unzip::Close() {
  entries_.clear();
  index_.clear();
  open_ = false;
}

bool Unzip::ReadDirectory() {
  if (bytes_.size() < kEndOfDirectorySize) return false;
  // The end record sits last, behind a comment of at most 65535 bytes.
  size_t last = bytes_.size() - kEndOfDirectorySize;
  size_t first = last > 0xFFFF ? last - 0xFFFF : 0;
  const unsigned char* end = nullptr;
  // The search runs backwards: for 100000 bytes it goes from 99978 down to 34443. The test comes
  // before the decrement, so position 0 is reached without wrapping.
  for (size_t at = last + 1; at-- > first;) {
    if (Read32(&bytes_[at]) == kEndOfDirectorySignature) {
      end = &bytes_[at];
      break;
    }
  }
  if (end == nullptr) return false;
  uint16_t count = Read16(end + 10);
  uint32_t directoryOffset = Read32(end + 16);
  size_t at = directoryOffset;
  for (uint16_t i = 0; i < count; ++i) {
    if (at + kDirectoryEntrySize > bytes_.size() || Read32(&bytes_[at]) != kDirectoryEntrySignature) return false;
    const unsigned char* record = &bytes_[at];
    Entry entry;
    entry.flags = Read16(record + 8);
    entry.method = Read16(record + 10);
    entry.crc = Read32(record + 16);
    entry.compressedSize = Read32(record + 20);
    entry.uncompressedSize = Read32(record + 24);
    size_t nameLength = Read16(record + 28);
    size_t extraLength = Read16(record + 30);
    size_t commentLength = Read16(record + 32);
    entry.localHeaderOffset = Read32(record + 42);
    // Three parts of variable length follow the 46 fixed bytes. Checking next against the size
    // first also covers the name copied below.
    size_t next = at + kDirectoryEntrySize + nameLength + extraLength + commentLength;
    if (next > bytes_.size()) return false;
    entry.storedName.assign(reinterpret_cast<const char*>(record + kDirectoryEntrySize), nameLength);
    entries_.push_back(std::move(entry));
    at = next;
  }
  return true;
}

bool Unzip::BuildIndex() {
  index_.clear();
  for (size_t position = 0; position < entries_.size(); ++position) {
    index_.emplace(IndexName(entries_[position].storedName), position);
  }
  return true;
}

bool Unzip::MemberData(const Entry& entry, const unsigned char*& data) const {
  size_t at = entry.localHeaderOffset;
  if (at + kLocalHeaderSize > bytes_.size() || Read32(&bytes_[at]) != kLocalHeaderSignature) return false;
  // The local header has its own name and extra lengths, which may differ from the directory's.
  // Offset 0 with an 8-byte name and no extra data gives 38.
  size_t start = at + kLocalHeaderSize + Read16(&bytes_[at + 26]) + Read16(&bytes_[at + 28]);
  if (start > bytes_.size() || bytes_.size() - start < entry.compressedSize) return false;
  data = bytes_.data() + start;
  return true;
}

bool Unzip::ReadItem(ByteBuffer& buffer, const std::string& name) const {
  if (!open_) return false;
  auto found = index_.find(name);
  if (found == index_.end()) return false;
  const Entry& entry = entries_[found->second];
  const unsigned char* data = nullptr;
  if ((entry.flags & kFlagEncrypted) != 0 || !MemberData(entry, data)) return false;
  ByteBuffer content;
  try {
    content.resize(entry.uncompressedSize);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (entry.method == kMethodStored) {
    if (entry.compressedSize != entry.uncompressedSize) return false;
    std::copy(data, data + entry.compressedSize, content.begin());
  } else if (entry.method == kMethodDeflated) {
    if (!Inflate(data, entry.compressedSize, content.data(), content.size())) return false;
  } else {
    return false;
  }
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
  if (crc != entry.crc) return false;
  // The swap comes last, so the caller's buffer keeps its old content on each failing path above.
  buffer.swap(content);
  return true;
}

}  // namespace Oxlet::Mirv
