/*
 * Builds the run-time property table of a class when its class information is constructed,
 * starting from the parent's finished table. Lookups then scan that table, using the same
 * case-folding comparison that sorted it.
 */
#include "vcl/object.h"

#include <algorithm>
#include <cctype>

int ComparePropertyNames(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast matters because toupper is undefined for negative char values.
    int ca = std::toupper(static_cast<unsigned char>(a[i]));
    int cb = std::toupper(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // With an equal prefix the shorter name comes first: "Tab" before "TabOrder".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent, TCreator creator,
                       std::vector<TPropInfo> ownProperties)
    : name_(std::move(name)), parent_(parent), creator_(creator), own_(std::move(ownProperties)) {
  BuildSortedProperties();
}

bool TClassInfo::InheritsFrom(const TClassInfo* other) const {
  for (const TClassInfo* c = this; c; c = c->parent_) {
    if (c == other) return true;
  }
  return false;
}

void TClassInfo::BuildSortedProperties() {
  {
    std::vector<const TPropInfo*> all;
    if (parent_) all = parent_->Properties();
    for (const TPropInfo& own : own_) {
      // The table points into own_ here and in the ancestors, so own_ must not change afterwards
      // and the parent must outlive this class. A redeclared name takes over the inherited slot,
      // leaving one entry per name.
      auto same = std::find_if(all.begin(), all.end(),
                               [&](const TPropInfo* p) { return ComparePropertyNames(p->Name, own.Name) == 0; });
      if (same != all.end()) {
        *same = &own;
      } else {
        all.push_back(&own);
      }
    }
    std::stable_sort(all.begin(), all.end(), [](const TPropInfo* a, const TPropInfo* b) {
      return ComparePropertyNames(a->Name, b->Name) < 0;
    });
    sorted_ = std::move(all);
  }
}

const TPropInfo* TClassInfo::FindProperty(const std::string& name) const {
  for (const TPropInfo* p : Properties()) {
    if (ComparePropertyNames(p->Name, name) == 0) return p;
  }
  return nullptr;
}

const TClassInfo* TObject::StaticClass() {
  static const TClassInfo info("TObject", nullptr, &vcl_detail::CreateInstance<TObject>, {});
  return &info;
}

void TObject::Free() {
  // Must precede the delete, since virtual calls no longer reach derived overrides once their
  // destructors have run.
  BeforeDestruction();
  delete this;
}
