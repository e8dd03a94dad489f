// The growable byte array that loaders, the zip reader and the server pass
// file and resource contents in.
#pragma once

#include <vector>

namespace Oxlet {

using ByteBuffer = std::vector<char>;

}  // namespace Oxlet
