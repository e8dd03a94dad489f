// Mirv::Unzip, a zip archive held in memory with a member-name index.
// Member names compare bytewise, with "\" as the folder separator and no
// leading separator ("setting.ini", "img\logo.png"); when two members carry
// one name the first stays. Stored and deflated members can be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/byte_buffer.h"

namespace Oxlet::Mirv {

class Unzip {
 public:
  Unzip() = default;
  virtual ~Unzip();
  Unzip(const Unzip&) = delete;
  Unzip& operator=(const Unzip&) = delete;

  // Takes a private copy of the archive and indexes its members; false
  // (and nothing kept) when the bytes are no readable zip archive.
  bool Open(const void* bytes, size_t length);
  // The member's uncompressed bytes; false when no archive is open, the
  // name is not in the index, or the member cannot be read intact.
  bool ReadItem(ByteBuffer& buffer, const std::string& name) const;
  void Close();

  bool IsOpen() const { return open_; }
  const std::map<std::string, size_t>& GetIndex() const { return index_; }

 private:
  struct Entry {
    std::string storedName;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint32_t localHeaderOffset = 0;
  };

  bool ReadDirectory();
  bool BuildIndex();
  bool MemberData(const Entry& entry, const unsigned char*& data) const;

  std::map<std::string, size_t> index_;
  std::vector<unsigned char> bytes_;
  std::vector<Entry> entries_;
  bool open_ = false;
};

}  // namespace Oxlet::Mirv
