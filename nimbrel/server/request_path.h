// A decoded request path seen as a share name and a path inside the share,
// with the traversal test, the form test and the normalised form.
#pragma once

#include <string>
#include <string_view>

namespace Oxlet {

class RequestPath {
 public:
  // Splits at the first "/": the text before it is the share name, the text
  // after it the sub path ("" without a "/").
  explicit RequestPath(std::string_view path);

  const std::string& GetShareName() const { return shareName_; }
  const std::string& GetSubPath() const { return subPath_; }
  const std::string& GetWholePath() const { return wholePath_; }

  // True when "/" + path + "/", with "\" read as "/", holds "/../".
  bool HasTraversal() const;
  // The empty path is valid; otherwise a leading "/", a "//" or a traversal
  // makes it invalid.
  bool IsValidForm() const;
  // "" with a traversal; otherwise without leading "/", "\" turned into "/"
  // and every "//" folded to "/".
  std::string GetNormalizedPath() const;

 private:
  std::string shareName_;
  std::string subPath_;
  std::string wholePath_;
};

}  // namespace Oxlet
