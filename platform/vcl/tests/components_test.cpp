/*
 * Checks how components tell each other about removal, how loading ends for a whole tree, and how
 * a collection reports changes. The probe components write what happens to them into one shared
 * journal, and the tests compare it as an exact sequence, so the order of calls is part of what is
 * tested. Each test clears the journal before the step it looks at, since creating components may
 * log entries too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/collections.h"
#include "vcl/exceptions.h"
#include "vcl/persistent.h"
#include "vcl/text_utils.h"

namespace {

// Shared by all probes; a global, so that an entry written by a destructor outlives its probe.
std::vector<std::wstring> journal;

class TProbe : public TComponent {
  VCL_CLASS(TProbe, TComponent)
 public:
  explicit TProbe(TComponent* owner, const std::wstring& name = L"") : TComponent(owner) { SetName(name); }
  ~TProbe() override {
    // The name is read here because the base part, which holds it, is still alive in this
    // destructor.
    journal.push_back(Name() + (IsDestroying() ? L" destroyed while destroying" : L" destroyed"));
  }
  void Notification(TComponent* component, TOperation operation) override {
    inherited::Notification(component, operation);
    journal.push_back(Name() + (operation == opRemove ? L" hears removal of " : L" hears insertion of ") +
                      component->Name());
  }

 protected:
  void Loaded() override {
    // The state is read before the inherited call. A Loaded that arrives when loading is already
    // over is logged as "loaded twice".
    journal.push_back(Name() + (Loading() ? L" loaded" : L" loaded twice"));
    inherited::Loaded();
  }
};

// Creates another owned component in its own constructor, as a composite
// control does.
class TComposite : public TProbe {
  VCL_CLASS(TComposite, TProbe)
 public:
  explicit TComposite(TComponent* owner) : TProbe(owner, L"composite") {
    // The inner probe is owned by a component that is itself still being constructed, so it must
    // pick up the loading state at that point.
    inner = NewObject<TProbe>(this, L"inner");
  }
  TProbe* inner;
};

TEST(Component, TellsTheOwnersComponentsAndTheFreeNotifiedOnesAboutRemovals) {
  journal.clear();
  TObjectPtr<TProbe> owner(NewObject<TProbe>(nullptr, L"owner"));
  TProbe* a = NewObject<TProbe>(owner.get(), L"a");
  TProbe* b = NewObject<TProbe>(owner.get(), L"b");
  TObjectPtr<TProbe> outsider(NewObject<TProbe>(nullptr, L"outsider"));
  a->FreeNotification(outsider.get());
  // The lookup ignores case: "B" finds the component named "b".
  EXPECT_EQ(owner->FindComponent(L"B"), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  journal.clear();

  // The free-notified outsider hears first, then the sibling, then the owner. The component itself
  // hears nothing and is destroyed last.
  a->Free();
  EXPECT_EQ(journal, (std::vector<std::wstring>{L"outsider hears removal of a", L"b hears removal of a",
                                                L"owner hears removal of a", L"a destroyed while destroying"}));
  EXPECT_EQ(owner->ComponentCount(), 1);

  // Freeing the listener first undoes the request on both sides.
  TProbe* c = NewObject<TProbe>(owner.get(), L"c");
  c->FreeNotification(outsider.get());
  // Without the undoing, freeing c would notify an object that no longer exists.
  outsider.reset();
  journal.clear();
  c->Free();
  EXPECT_EQ(journal, (std::vector<std::wstring>{L"b hears removal of c", L"owner hears removal of c",
                                                L"c destroyed while destroying"}));

  // An owner going frees its components without telling them of each other.
  journal.clear();
  // Only b is left by now, as a and c were freed above. It goes before the owner's own base part
  // does, yet after the owner is marked as destroying.
  owner.reset();
  EXPECT_EQ(journal, (std::vector<std::wstring>{L"b destroyed while destroying", L"owner destroyed while destroying"}));
}

TEST(Component, LoadsWhatIsCreatedBelowALoadingRootAndCallsLoadedOnceInCreationOrder) {
  journal.clear();
  TObjectPtr<TProbe> root(NewObject<TProbe>(nullptr, L"root"));
  root->BeginLoading();
  TProbe* first = NewObject<TProbe>(root.get(), L"first");
  TComposite* composite = NewObject<TComposite>(root.get());
  TProbe* gone = NewObject<TProbe>(root.get(), L"gone");
  TProbe* last = NewObject<TProbe>(first, L"last");
  EXPECT_TRUE(first->Loading());
  EXPECT_TRUE(composite->inner->Loading());
  EXPECT_TRUE(last->Loading());
  // A component freed during loading must drop out of the ones waiting for Loaded, or EndLoading
  // would call a dead object.
  gone->Free();
  journal.clear();
  root->EndLoading();
  // This is creation order, not ownership order: "last" belongs to "first" but comes after
  // "inner", which was created earlier.
  EXPECT_EQ(journal, (std::vector<std::wstring>{L"root loaded", L"first loaded", L"composite loaded", L"inner loaded",
                                                L"last loaded"}));
  EXPECT_FALSE(root->Loading());
  EXPECT_FALSE(last->Loading());
  journal.clear();
  root->EndLoading();
  TProbe* later = NewObject<TProbe>(root.get(), L"later");
  EXPECT_FALSE(later->Loading());
  // The entries are searched instead of expecting an empty journal, since creating "later" may log
  // an insertion.
  for (const std::wstring& entry : journal) EXPECT_EQ(entry.find(L"loaded"), std::wstring::npos) << entry;
}

class TNamedItem : public TCollectionItem {
  VCL_CLASS(TNamedItem, TCollectionItem)
 public:
  using inherited::inherited;
  std::wstring Label;
  void SetLabel(const std::wstring& label) {
    Label = label;
    // False means that only this item changed, so the collection's Update receives the item and
    // not null.
    Changed(false);
  }
  std::wstring GetDisplayName() const override { return Label; }
  // Copies the label without reporting a change; other source types are left to the inherited
  // method.
  void Assign(TPersistent* source) override {
    if (auto* other = dynamic_cast<TNamedItem*>(source)) {
      Label = other->Label;
      return;
    }
    inherited::Assign(source);
  }
};

class TWatchedCollection : public TCollection {
  VCL_CLASS(TWatchedCollection, TCollection)
 public:
  TWatchedCollection() : TCollection(TNamedItem::StaticClass()) {}
  std::vector<std::wstring> Updates;

 protected:
  // A null item stands for a change of the whole list and is logged as "all".
  void Update(TCollectionItem* item) override { Updates.push_back(item ? item->GetDisplayName() : L"all"); }
};

TEST(Collection, MakesItemsOfItsClassAndReportsChangesOfOneOrAllItems) {
  TObjectPtr<TWatchedCollection> list(TWatchedCollection::Create());
  auto* a = dynamic_cast<TNamedItem*>(list->Add());
  ASSERT_NE(a, nullptr);
  a->SetLabel(L"a");
  auto* b = static_cast<TNamedItem*>(list->Add());
  b->SetLabel(L"b");
  // Each Add changes the list as a whole, and each SetLabel changes one item.
  EXPECT_EQ(list->Updates, (std::vector<std::wstring>{L"all", L"a", L"all", L"b"}));
  EXPECT_NE(a->ID(), b->ID());

  list->Updates.clear();
  b->SetIndex(0);
  EXPECT_EQ(a->Index(), 1);
  list->BeginUpdate();
  a->SetLabel(L"A");
  // After the move the order is b, a, so this deletes b. The label change and the deletion are
  // held back and reported by EndUpdate as a single "all".
  list->Delete(0);
  EXPECT_EQ(list->Updates, (std::vector<std::wstring>{L"all"}));  // the move only
  list->EndUpdate();
  EXPECT_EQ(list->Updates, (std::vector<std::wstring>{L"all", L"all"}));
  EXPECT_EQ(list->Count(), 1);

  TObjectPtr<TWatchedCollection> copy(TWatchedCollection::Create());
  // This item must vanish in the assignment: the count of 1 afterwards shows that Assign replaces
  // and does not append.
  copy->Add();
  copy->Assign(list.get());
  ASSERT_EQ(copy->Count(), 1);
  EXPECT_EQ(static_cast<TNamedItem*>(copy->Items(0))->Label, L"A");
  // Freeing an item takes it out of its collection as well.
  copy->Items(0)->Free();
  EXPECT_EQ(copy->Count(), 0);
  EXPECT_THROW(copy->Items(0), EListError);
}

}  // namespace
