/*
 * Checks how a decoded request path is cut into a share name and the rest, and how its form is
 * judged and normalised.
 */
#include "server/request_path.h"

#include <gtest/gtest.h>

namespace Oxlet {
namespace {

// Only a forward slash splits, so docs\a is all share name. A leading slash gives an empty share,
// and docs and docs/ give the same parts.
TEST(RequestPath, SplitsAtTheFirstSlash) {
  struct Case {
    const char* path;
    const char* share;
    const char* sub;
  } cases[] = {
      {"", "", ""},
      {"docs", "docs", ""},
      {"docs/", "docs", ""},
      {"docs/a/b.txt", "docs", "a/b.txt"},
      {"/docs", "", "docs"},
      {"docs\\a", "docs\\a", ""},
  };
  for (const Case& c : cases) {
    RequestPath path(c.path);
    EXPECT_EQ(path.GetShareName(), c.share) << c.path;
    EXPECT_EQ(path.GetSubPath(), c.sub) << c.path;
    EXPECT_EQ(path.GetWholePath(), c.path);
  }
}

// Two dots count as traversal only as a whole segment, between slashes of either kind; the
// normalised path is then empty. Otherwise leading slashes go, backslashes turn round and runs
// shrink to one slash. A run of backslashes is still valid form, unlike a run of forward slashes.
TEST(RequestPath, TraversalFormAndNormalisedForm) {
  struct Case {
    const char* path;
    bool traversal;
    bool valid;
    const char* normalized;
  } cases[] = {
      {"", false, true, ""},
      {"docs/a.txt", false, true, "docs/a.txt"},
      {"docs/../x", true, false, ""},
      {"docs\\..\\x", true, false, ""},
      {"..", true, false, ""},
      {"docs/..", true, false, ""},
      {"docs/..a/b..", false, true, "docs/..a/b.."},
      {"/docs", false, false, "docs"},
      {"//x", false, false, "x"},
      {"docs//a", false, false, "docs/a"},
      {"docs//a\\b", false, false, "docs/a/b"},
      {"docs///a", false, false, "docs/a"},
      {"docs\\\\\\a", false, true, "docs/a"},
  };
  for (const Case& c : cases) {
    RequestPath path(c.path);
    EXPECT_EQ(path.HasTraversal(), c.traversal) << c.path;
    EXPECT_EQ(path.IsValidForm(), c.valid) << c.path;
    EXPECT_EQ(path.GetNormalizedPath(), c.normalized) << c.path;
  }
}

}  // namespace
}  // namespace Oxlet
