/*
 * Checks the string lists: splitting and joining text, sorted order and duplicates, case,
 * ownership of attached objects, copying and name=value lines. The tests change a local list and
 * then compare its lines, counts or lookups; a wide list closes the round with its separate class
 * family.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/strings.h"

namespace {

std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

TEST(StringList, SplitsTextAtCrLfCrAndLfAndJoinsWithCrLf) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\r\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\r", {"a", ""}},
  };
  TStringList list;
  for (const Case& c : cases) {
    // Replaces the lines of the former case. A break ends a line rather than parting two, so
    // "a\r\n" is one line; "\n\r" counts as two breaks, as only CR LF forms a pair.
    list.SetText(c.text);
    EXPECT_EQ(Lines(list), c.lines) << c.text;
  }
  list.SetText("x\ny");
  EXPECT_EQ(list.Text(), "x\r\ny\r\n");
}

TEST(StringList, SortedListsFollowTheDuplicatesRuleAndCompareWithoutCase) {
  TStringList list;
  list.SetSorted(true);
  list.Add("pear");
  list.Add("Apple");
  list.Add("banana");
  EXPECT_EQ(list.Add("APPLE"), 0);  // dupIgnore answers the present line
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Apple", "banana", "pear"}));
  EXPECT_EQ(list.IndexOf("PEAR"), 2);

  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add("apple"), EListError);
  list.SetDuplicates(dupAccept);
  list.Add("apple");
  EXPECT_EQ(list.Count(), 4);

  // A chosen position could break the order, so a sorted list refuses it.
  EXPECT_THROW(list.Insert(0, "x"), EListError);
  int index = -1;
  EXPECT_FALSE(list.Find("cherry", index));
  // A miss answers the place where the line would go: behind two apples and the banana.
  EXPECT_EQ(index, 3);
}

TEST(StringList, CaseSensitiveListsTellCaseApart) {
  TStringList list;
  list.SetCaseSensitive(true);
  list.Add("Main");
  EXPECT_EQ(list.IndexOf("main"), -1);
  EXPECT_EQ(list.IndexOf("Main"), 0);
  list.SetCaseSensitive(false);
  EXPECT_EQ(list.IndexOf("main"), 0);
}

// Keeps a count of living instances in an outside variable, which has to outlive them.
class TCounted : public TObject {
  VCL_CLASS(TCounted, TObject)
 public:
  explicit TCounted(int* alive) : alive_(alive) { ++*alive_; }
  ~TCounted() override { --*alive_; }

 private:
  int* alive_;
};

TEST(StringList, OwnedObjectsAreFreedOnDeleteClearAndDestruction) {
  int alive = 0;
  {
    // True makes the list the owner of its objects.
    TStringList list(true);
    list.AddObject("a", new TCounted(&alive));
    list.AddObject("b", new TCounted(&alive));
    list.AddObject("c", new TCounted(&alive));
    list.Delete(0);
    EXPECT_EQ(alive, 2);
    list.Clear();
    EXPECT_EQ(alive, 0);
    // Left in the list so that its destructor has something to free.
    list.AddObject("d", new TCounted(&alive));
  }
  EXPECT_EQ(alive, 0);
  TStringList borrowed;
  // Lives on the stack, so a list that freed it would destroy it twice.
  TCounted kept(&alive);
  borrowed.AddObject("k", &kept);
  borrowed.Clear();
  EXPECT_EQ(alive, 1);
}

TEST(StringList, AssignCopiesLinesAndObjectsNameValueLinesAndIndexErrors) {
  TStringList source;
  source.Add("PATH=c:\\bin");
  source.Add("empty=");
  TStringList copy;
  copy.Add("old");
  // Replaces what the list held: "old" is gone.
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(source));
  // Names are compared without case, and an unknown name answers an empty string rather than an
  // error.
  EXPECT_EQ(copy.Values("path"), "c:\\bin");
  EXPECT_EQ(copy.Names(1), "empty");
  EXPECT_EQ(copy.IndexOfName("EMPTY"), 1);
  EXPECT_EQ(copy.Values("none"), "");
  try {
    copy.Get(2);
    FAIL() << "no error";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), L"List index out of bounds (2)");
  }
}

TEST(WideStringList, KeepsUtf16LinesAndItsOwnClass) {
  TWideStringList list;
  list.SetText(L"\uD55C\r\nb");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], L"\uD55C");
  EXPECT_EQ(list.ClassName(), "TWideStringList");
  EXPECT_TRUE(list.InheritsFrom(TWideStrings::StaticClass()));
  // Wide lists do not descend from TStrings, so code that tests for that class won't take them.
  EXPECT_FALSE(list.InheritsFrom(TStrings::StaticClass()));
}

}  // namespace
