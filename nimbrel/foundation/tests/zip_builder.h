// Builds small zip archives in memory for the zip reader tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Oxlet::Testing {

class ZipBuilder {
 public:
  // Adds a member, deflated or stored, in the order of the calls.
  void Add(const std::string& name, const std::string& content, bool deflate);
  // The whole archive: local headers with data, central directory, end.
  std::string Build() const;

  // Flips a byte of the last member's data (for integrity checks).
  bool corruptLastMember = false;

 private:
  struct Member {
    std::string name;
    std::string data;
    uint16_t method;
    uint32_t crc;
    uint32_t size;
  };
  std::vector<Member> members_;
};

}  // namespace Oxlet::Testing
