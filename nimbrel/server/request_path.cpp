/*
 * Splits a path at its first slash for the share name and sub path, and judges the whole path; the
 * form test and the normaliser both rest on the same traversal test, which reads a backslash as a
 * slash.
 */
#include "server/request_path.h"

#include "foundation/string_utils.h"

namespace Oxlet {

RequestPath::RequestPath(std::string_view path) : wholePath_(path) {
  size_t slash = path.find('/');
  if (slash == std::string_view::npos) {
    shareName_.assign(path);
  } else {
    shareName_.assign(path.substr(0, slash));
    subPath_.assign(path.substr(slash + 1));
  }
}

bool RequestPath::HasTraversal() const {
  // The added slashes let one search find ".." at either end too: ".." becomes "/../", while
  // "a..b" gives "/a..b/" and does not match.
  std::string wrapped = ReplaceAll("/" + wholePath_ + "/", "\\", "/");
  return wrapped.find("/../") != std::string::npos;
}

bool RequestPath::IsValidForm() const {
  if (wholePath_.empty()) return true;
  if (wholePath_.front() == '/') return false;
  if (wholePath_.find("//") != std::string::npos) return false;
  return !HasTraversal();
}

std::string RequestPath::GetNormalizedPath() const {
  if (HasTraversal()) return {};
  size_t start = wholePath_.find_first_not_of('/');
  std::string path = start == std::string::npos ? std::string() : wholePath_.substr(start);
  path = ReplaceAll(path, "\\", "/");
  while (path.find("//") != std::string::npos) path = ReplaceAll(path, "//", "/");
  return path;
}

}  // namespace Oxlet
