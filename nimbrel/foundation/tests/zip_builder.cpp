/*
 * Add checksums the content and deflates it if asked, so a member is stored ready to write. Build
 * then fills two strings in one pass, local headers with data in the first and directory entries
 * pointing back at them in the second. It joins the two and closes with the end record. Build is
 * const and leaves the members as they were, so it can run again, also after further calls of Add.
 */
#include "zip_builder.h"

#include <zlib.h>

namespace Oxlet::Testing {

namespace {

void Put16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Low half first: 0x04034b50 goes out as the bytes 50 4B 03 04, whatever the byte order of the
// machine.
void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The fields that local headers and directory entries share: version
// needed, flags, method, time and date, sizes, name length, extra length.
void PutEntryFields(std::string& out, uint16_t method, uint32_t crc, uint32_t compressed, uint32_t size,
                    const std::string& name) {
  Put16(out, 20);
  Put16(out, 0);
  Put16(out, method);
  Put32(out, 0);
  Put32(out, crc);
  Put32(out, compressed);
  Put32(out, size);
  Put16(out, static_cast<uint32_t>(name.size()));
  Put16(out, 0);
}

std::string RawDeflate(const std::string& content) {
  z_stream stream{};
  // Negative window bits ask zlib for a raw stream without its own header and checksum, the form
  // that zip method 8 holds.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // Room for the worst case, so that the single Z_FINISH call below can take the whole input; the
  // string is cut to the real length afterwards.
  std::string out(deflateBound(&stream, content.size()) + 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

void ZipBuilder::Add(const std::string& name, const std::string& content, bool deflate) {
  // The checksum covers the content before compression, for deflated members too, as zip readers
  // check it after inflating.
  uint32_t crc = crc32(0L, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
  members_.push_back({name, deflate ? RawDeflate(content) : content, static_cast<uint16_t>(deflate ? 8 : 0), crc,
                      static_cast<uint32_t>(content.size())});
}

std::string ZipBuilder::Build() const {
  std::string archive, directory;
  for (size_t i = 0; i < members_.size(); ++i) {
    const Member& m = members_[i];
    // Taken before the header is appended, so it is where this member's header starts. After a
    // first member "a" with 3 stored bytes the second starts at 30 + 1 + 3 = 34.
    uint32_t offset = static_cast<uint32_t>(archive.size());
    std::string data = m.data;
    // Changes the local copy only. The checksum still belongs to the intact content, so the two
    // disagree; an empty last member stays as it is.
    if (corruptLastMember && i + 1 == members_.size() && !data.empty()) data[data.size() / 2] ^= 0x55;

    Put32(archive, 0x04034b50);
    PutEntryFields(archive, m.method, m.crc, static_cast<uint32_t>(data.size()), m.size, m.name);
    archive += m.name;
    archive += data;

    Put32(directory, 0x02014b50);
    Put16(directory, 20);
    PutEntryFields(directory, m.method, m.crc, static_cast<uint32_t>(data.size()), m.size, m.name);
    // Comment length, disk number and internal attributes, then the external attributes in four
    // bytes, all zero.
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, offset);
    directory += m.name;
  }
  uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
  archive += directory;
  Put32(archive, 0x06054b50);
  Put16(archive, 0);
  Put16(archive, 0);
  Put16(archive, static_cast<uint32_t>(members_.size()));
  Put16(archive, static_cast<uint32_t>(members_.size()));
  Put32(archive, static_cast<uint32_t>(directory.size()));
  Put32(archive, directoryOffset);
  Put16(archive, 0);
  return archive;
}

}  // namespace Oxlet::Testing
