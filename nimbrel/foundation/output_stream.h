// OutputStream, the sink that response bodies and rendered templates are
// written into.
#pragma once

#include <cstddef>

namespace Oxlet {

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // Appends length bytes to the body.
  virtual void Write(const char* bytes, size_t length) = 0;
};

}  // namespace Oxlet
