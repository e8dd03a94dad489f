// String lists of the class library: TStrings (the abstract list of lines,
// each with an optional object) and TStringList (sortable, with a duplicates
// rule, case-insensitive by default, optionally owning its objects). The
// wide-character pair TWideStrings and TWideStringList is the same code
// over UTF-16 lines.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vcl/exceptions.h"
#include "vcl/persistent.h"

// Keeps lines of text, each with an object pointer, behind one template for narrow and wide
// strings. The abstract base builds searching, name=value access, text conversion and assignment
// on a few virtual methods, so a derived list supplies storage and may replace the slower
// defaults. The concrete list stores a vector of items, and its edits end in Changed, which calls
// OnChange unless an update is being held. While the list is sorted, AddObject picks the position
// through Find, and the duplicates rule applies only there.
VCL_ENUM(TDuplicates, dupIgnore, dupAccept, dupError);

namespace vcl_detail {

// Supplies the class names and comparison functions for a string type. It is left undefined here,
// so a list over another string type does not compile.
template <class S>
struct TStringsTraits;

template <>
struct TStringsTraits<std::string> {
  static constexpr const char* kStringsName = "TStrings";
  static constexpr const char* kListName = "TStringList";
  static int CompareText(const std::string& a, const std::string& b);
  static int CompareStr(const std::string& a, const std::string& b);
};

template <>
struct TStringsTraits<std::wstring> {
  static constexpr const char* kStringsName = "TWideStrings";
  static constexpr const char* kListName = "TWideStringList";
  static int CompareText(const std::wstring& a, const std::wstring& b);
  static int CompareStr(const std::wstring& a, const std::wstring& b);
};

[[noreturn]] void ListIndexError(int index);

}  // namespace vcl_detail

template <class S>
class TStringsOf : public TPersistent {
 public:
  using TString = S;
  using TChar = typename S::value_type;
  static const TClassInfo* StaticClass() {
    // Built once, on first use. The null stands where the concrete list passes its CreateInstance
    // function, since this class is abstract.
    static const TClassInfo info(vcl_detail::TStringsTraits<S>::kStringsName, TPersistent::StaticClass(), nullptr, {});
    return &info;
  }
  const TClassInfo* ClassType() const override { return StaticClass(); }

  virtual int Count() const = 0;
  virtual S Get(int index) const = 0;
  virtual void Put(int index, const S& text) = 0;
  virtual TObject* GetObject(int index) const = 0;
  virtual void PutObject(int index, TObject* object) = 0;
  virtual void InsertObject(int index, const S& text, TObject* object) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual int AddObject(const S& text, TObject* object) {
    int index = Count();
    InsertObject(index, text, object);
    return index;
  }
  virtual int IndexOf(const S& text) const {
    for (int i = 0; i < Count(); ++i) {
      if (CompareStrings(Get(i), text) == 0) return i;
    }
    return -1;
  }
  // The first line and object are saved because Put overwrites them. It goes through Put, which a
  // sorted TStringListOf refuses; that class swaps its items instead.
  virtual void Exchange(int a, int b) {
    S text = Get(a);
    TObject* object = GetObject(a);
    Put(a, Get(b));
    PutObject(a, GetObject(b));
    Put(b, text);
    PutObject(b, object);
  }

  int Add(const S& text) { return AddObject(text, nullptr); }
  void Insert(int index, const S& text) { InsertObject(index, text, nullptr); }
  S operator[](int index) const { return Get(index); }
  // A null argument finds the first line that has no object.
  int IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i) {
      if (GetObject(i) == object) return i;
    }
    return -1;
  }
  void AddStrings(const TStringsOf& other) {
    for (int i = 0; i < other.Count(); ++i) AddObject(other.Get(i), other.GetObject(i));
  }

  // Lines of the form name=value.
  S Names(int index) const {
    S line = Get(index);
    size_t eq = line.find(TChar('='));
    return eq == S::npos ? S() : line.substr(0, eq);
  }
  int IndexOfName(const S& name) const {
    for (int i = 0; i < Count(); ++i) {
      S line = Get(i);
      size_t eq = line.find(TChar('='));
      // Lines without "=" are passed over, so an empty name matches a line such as "=x" but not a
      // plain one.
      if (eq != S::npos && CompareStrings(line.substr(0, eq), name) == 0) return i;
    }
    return -1;
  }
  S Values(const S& name) const {
    int i = IndexOfName(name);
    // Skips the name and the first "=" only: "a=b=c" gives "b=c" for "a", and "a=" gives an empty
    // string.
    return i < 0 ? S() : Get(i).substr(Names(i).size() + 1);
  }

  // While updates are held, a list tells no change; the last EndUpdate
  // tells one.
  void BeginUpdate() {
    if (updateCount_++ == 0) SetUpdateState(true);
  }
  void EndUpdate() {
    // The count drops to 0 before SetUpdateState runs, so Changed sees no held update and can
    // notify. Holds nest: SetText inside a BeginUpdate goes from 1 to 2 and back to 1, and tells
    // nothing yet. A surplus EndUpdate is ignored.
    if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
  }
  int UpdateCount() const { return updateCount_; }

  // All lines, each followed by CR LF.
  S Text() const {
    S text;
    for (int i = 0; i < Count(); ++i) {
      text += Get(i);
      text += TChar('\r');
      text += TChar('\n');
    }
    return text;
  }
  // Replaces the lines by the lines of Text, split at CR LF, CR or LF; a
  // break at the very end adds no empty line.
  void SetText(const S& text) {
    BeginUpdate();
    // Ends the update on every way out, including an exception from Add; otherwise the list would
    // stay silent for good.
    struct TEnd {
      TStringsOf* list;
      ~TEnd() { list->EndUpdate(); }
    } end{this};
    Clear();
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
      TChar c = text[i];
      if (c == TChar('\r') || c == TChar('\n')) {
        Add(text.substr(start, i - start));
        if (c == TChar('\r') && i + 1 < text.size() && text[i + 1] == TChar('\n')) ++i;
        // start moves past the whole break, so CR LF counts once. "a\r\n\nb" adds "a" at index 1,
        // jumps to 3, adds an empty line for the second LF, and leaves "b" to the check after the
        // loop.
        start = ++i;
      } else {
        ++i;
      }
    }
    if (start < text.size()) Add(text.substr(start));
  }

  bool Equals(const TStringsOf& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i) {
      if (Get(i) != other.Get(i)) return false;
    }
    return true;
  }

  void Assign(TPersistent* source) override {
    // Matches only lists of the same character type; other sources go to TPersistent::Assign.
    if (auto* other = dynamic_cast<TStringsOf*>(source)) {
      // Without this, Clear would empty the source before it is copied.
      if (other == this) return;
      BeginUpdate();
      struct TEnd {
        TStringsOf* list;
        ~TEnd() { list->EndUpdate(); }
      } end{this};
      Clear();
      // Goes through AddObject, so a sorted target orders the lines and applies its duplicates
      // rule. Object pointers are copied, not the objects, so both lists then refer to the same
      // ones.
      AddStrings(*other);
      return;
    }
    TPersistent::Assign(source);
  }

 protected:
  virtual int CompareStrings(const S& a, const S& b) const { return vcl_detail::TStringsTraits<S>::CompareText(a, b); }
  virtual void SetUpdateState(bool updating) { (void)updating; }

 private:
  int updateCount_ = 0;
};

template <class S>
class TStringListOf : public TStringsOf<S> {
 public:
  using TCompare = std::function<int(const TStringListOf& list, int a, int b)>;

  static const TClassInfo* StaticClass() {
    static const TClassInfo info(vcl_detail::TStringsTraits<S>::kListName, TStringsOf<S>::StaticClass(),
                                 &vcl_detail::CreateInstance<TStringListOf>, {});
    return &info;
  }
  const TClassInfo* ClassType() const override { return StaticClass(); }
  template <class... A>
  static TStringListOf* Create(A&&... args) {
    return NewObject<TStringListOf>(std::forward<A>(args)...);
  }

  TStringListOf() = default;
  explicit TStringListOf(bool ownsObjects) : ownsObjects_(ownsObjects) {}
  ~TStringListOf() override { FreeObjects(); }

  // Told after every change of the lines (once per update, see
  // BeginUpdate).
  TNotifyEvent OnChange;

  int Count() const override { return static_cast<int>(items_.size()); }
  S Get(int index) const override { return At(index).text; }
  void Put(int index, const S& text) override {
    // Replacing text in place could break the order that Find depends on. PutObject has no such
    // check because objects play no part in the order.
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    At(index).text = text;
    Changed();
  }
  TObject* GetObject(int index) const override { return At(index).object; }
  void PutObject(int index, TObject* object) override {
    At(index).object = object;
    Changed();
  }
  void InsertObject(int index, const S& text, TObject* object) override {
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    InsertItem(index, text, object);
  }
  int AddObject(const S& text, TObject* object) override {
    if (!sorted_) {
      int index = Count();
      InsertItem(index, text, object);
      return index;
    }
    int index = 0;
    if (Find(text, index)) {
      // The new text and object are not stored in this case; the caller gets the index of the line
      // already there.
      if (duplicates_ == dupIgnore) return index;
      if (duplicates_ == dupError) throw EListError("String list does not allow duplicates");
    }
    InsertItem(index, text, object);
    return index;
  }
  void Delete(int index) override {
    // The pointer is taken out before the erase and freed after it, so the list no longer holds
    // the line when the object is destroyed.
    TObject* object = At(index).object;
    items_.erase(items_.begin() + index);
    if (ownsObjects_ && object) object->Free();
    Changed();
  }
  void Clear() override {
    if (items_.empty()) return;
    FreeObjects();
    items_.clear();
    Changed();
  }
  int IndexOf(const S& text) const override {
    if (!sorted_) return TStringsOf<S>::IndexOf(text);
    int index = 0;
    return Find(text, index) ? index : -1;
  }
  void Exchange(int a, int b) override {
    // Both indexes are checked before anything moves, since the swap itself uses unchecked access.
    At(a);
    At(b);
    std::swap(items_[a], items_[b]);
    Changed();
  }

  // Binary search of a sorted list: true when found; Index is the position
  // of the first equal line, or where the line would be inserted.
  bool Find(const S& text, int& index) const {
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (low <= high) {
      int middle = (low + high) / 2;
      int c = this->CompareStrings(items_[middle].text, text);
      if (c < 0) {
        low = middle + 1;
      } else {
        high = middle - 1;
        if (c == 0) {
          found = true;
          if (duplicates_ != dupAccept) low = middle;
        }
      }
    }
    index = low;
    return found;
  }

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted) {
    // Sorting comes before the flag is set, because Find may be used as soon as sorted_ is true.
    // Turning the flag off leaves the order as it is.
    if (sorted && !sorted_) Sort();
    sorted_ = sorted;
  }
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == caseSensitive_) return;
    caseSensitive_ = caseSensitive;
    // The order depends on the comparison, so it is rebuilt after the flag that CompareStrings
    // reads has changed.
    if (sorted_) Sort();
  }
  bool OwnsObjects() const { return ownsObjects_; }
  void SetOwnsObjects(bool owns) { ownsObjects_ = owns; }

  void Sort() {
    CustomSort([](const TStringListOf& list, int a, int b) {
      return list.CompareStrings(list.items_[a].text, list.items_[b].text);
    });
  }
  void CustomSort(const TCompare& compare) {
    if (items_.size() < 2) return;
    // Sort positions, then rebuild, so the comparison sees the list as it is.
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // A stable sort keeps lines that compare equal in their earlier order. The comparison gets
    // positions in the unsorted list, so items_ must stay untouched until all positions are
    // settled.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order) sorted.push_back(items_[i]);
    items_ = std::move(sorted);
    Changed();
  }

 protected:
  void SetUpdateState(bool updating) override {
    // Runs when the last hold ends, and notifies even if no line was changed in between.
    if (!updating) Changed();
  }
  void Changed() {
    if (this->UpdateCount() == 0 && OnChange) OnChange(this);
  }

  int CompareStrings(const S& a, const S& b) const override {
    return caseSensitive_ ? vcl_detail::TStringsTraits<S>::CompareStr(a, b)
                          : vcl_detail::TStringsTraits<S>::CompareText(a, b);
  }

 private:
  struct Item {
    S text;
    TObject* object = nullptr;
  };
  Item& At(int index) {
    if (index < 0 || index >= Count()) vcl_detail::ListIndexError(index);
    return items_[index];
  }
  const Item& At(int index) const {
    if (index < 0 || index >= Count()) vcl_detail::ListIndexError(index);
    return items_[index];
  }
  void InsertItem(int index, const S& text, TObject* object) {
    // Unlike At, this allows index == Count(), which appends.
    if (index < 0 || index > Count()) vcl_detail::ListIndexError(index);
    items_.insert(items_.begin() + index, Item{text, object});
    Changed();
  }
  void FreeObjects() {
    if (!ownsObjects_) return;
    for (Item& item : items_) {
      // The pointer is cleared before Free, so the item does not keep a pointer to a destroyed
      // object while the rest are freed.
      TObject* object = std::exchange(item.object, nullptr);
      if (object) object->Free();
    }
  }

  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  bool ownsObjects_ = false;
  TDuplicates duplicates_ = dupIgnore;
};

using TStrings = TStringsOf<std::string>;
using TStringList = TStringListOf<std::string>;
using TWideStrings = TStringsOf<std::wstring>;
using TWideStringList = TStringListOf<std::wstring>;

// Keeps including files from instantiating these members implicitly; strings.cpp holds the one
// explicit instantiation of each, which the program must link.
extern template class TStringsOf<std::string>;
extern template class TStringListOf<std::string>;
extern template class TStringsOf<std::wstring>;
extern template class TStringListOf<std::wstring>;
