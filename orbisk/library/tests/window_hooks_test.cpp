/*
 * Checks hooks that put themselves in front of a form's window procedure, the magnet that uses
 * such a hook to snap a moving form, and the owner window of modal dialogs. The newest hook sees a
 * message first and the form sees it last. The hooks and the form write to one shared trail, which
 * has to be emptied before each message. Snapping is checked first as plain arithmetic, then on
 * real windows.
 */
#include "orbisk/library/window_hooks.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/library/form_magnets.h"
#include "orbisk/library/modal_dialogs.h"
#include "vcl/exceptions.h"
#include "window_capture.h"

namespace {

// Both messages lie in the range from WM_USER up, which the system leaves to window classes. The
// first one passes along the whole chain; the second can be stopped by a hook.
constexpr UINT kProbe = WM_USER + 5;
constexpr UINT kAnswered = WM_USER + 6;

std::vector<std::string> trail;

class TTrailForm : public TForm {
  VCL_CLASS(TTrailForm, TForm)
 public:
  using inherited::inherited;
  void WndProc(TMessage& message) override {
    if (message.Msg == kProbe || message.Msg == kAnswered) {
      trail.push_back("form");
      // The result 1 marks an answer from the form, as against 42 from a hook.
      message.Result = 1;
      return;
    }
    inherited::WndProc(message);
  }
};

class TTrailHook : public TVelmarCustomFormHook {
  VCL_CLASS(TTrailHook, TVelmarCustomFormHook)
 public:
  TTrailHook(TComponent* owner, std::string name) : TVelmarCustomFormHook(owner), name_(std::move(name)) {}

 protected:
  // The message travels on unless handled is set. Once it is set, the returned value becomes the
  // result of Perform and the form is not reached.
  LRESULT HookMessage(TMessage& message, bool& handled) override {
    if (message.Msg == kProbe) trail.push_back(name_);
    if (message.Msg == kAnswered && name_ == "answering") {
      handled = true;
      return 42;
    }
    return 0;
  }

 private:
  std::string name_;
};

// Perform calls the form's WindowProc directly, without the message passing through Windows.
std::vector<std::string> Probe(TControl* control) {
  trail.clear();
  control->Perform(kProbe);
  return trail;
}

// The hook installed first leaves while another still sits in front of it. If it just put back the
// procedure it had found, the second hook would drop out too and only "form" would be recorded.
TEST(WindowHook, ChainsHooksThatLeaveFromAnyPlaceOfTheChain) {
  TObjectPtr<TTrailForm> form(TTrailForm::Create(nullptr));
  TTrailHook* first = NewObject<TTrailHook>(form.get(), "first");
  TTrailHook* second = NewObject<TTrailHook>(form.get(), "second");
  EXPECT_EQ(Probe(form.get()), (std::vector<std::string>{"second", "first", "form"}));
  first->Free();
  EXPECT_EQ(Probe(form.get()), (std::vector<std::string>{"second", "form"}));
  // Through the real window too.
  trail.clear();
  // SendMessageW returns after the message has been handled, so the trail is complete by the next
  // line.
  SendMessageW(form->Handle(), kProbe, 0, 0);
  EXPECT_EQ(trail, (std::vector<std::string>{"second", "form"}));
  second->Free();
  EXPECT_EQ(Probe(form.get()), (std::vector<std::string>{"form"}));
  // With no hooks left, the form must have exactly its own method back, not a pointer into a hook
  // that has been freed.
  EXPECT_TRUE(form->WindowProc == MakeMethod<&TControl::WndProc>(static_cast<TControl*>(form.get())));

  // The outer hook leaving first hands the chain back to the inner one.
  TTrailHook* inner = NewObject<TTrailHook>(form.get(), "inner");
  TTrailHook* outer = NewObject<TTrailHook>(form.get(), "outer");
  outer->Free();
  EXPECT_EQ(Probe(form.get()), (std::vector<std::string>{"inner", "form"}));
  inner->Free();
  EXPECT_EQ(Probe(form.get()), (std::vector<std::string>{"form"}));
  EXPECT_TRUE(form->WindowProc == MakeMethod<&TControl::WndProc>(static_cast<TControl*>(form.get())));
}

TEST(WindowHook, AnswersMessagesItselfOrPassesThemOnWhileInactive) {
  TObjectPtr<TTrailForm> form(TTrailForm::Create(nullptr));
  TTrailHook* hook = NewObject<TTrailHook>(form.get(), "answering");
  trail.clear();
  EXPECT_EQ(form->Perform(kAnswered), 42);
  // The hook records only probes, so an empty trail means that the form never got the message.
  EXPECT_TRUE(trail.empty());
  hook->Active = false;
  EXPECT_EQ(form->Perform(kAnswered), 1);
  EXPECT_EQ(Probe(form.get()), (std::vector<std::string>{"form"}));
  // An inactive hook stays in the chain and is still counted.
  EXPECT_EQ(hook->CountHooksOfClass(form.get()), 1);
  EXPECT_EQ(hook->GetForm(), form.get());
}

TEST(WindowHook, OfAFormNeedsAFormAsOwner) {
  TObjectPtr<TComponent> owner(TComponent::Create(nullptr));
  try {
    NewObject<TTrailHook>(owner.get(), "lost");
    ADD_FAILURE() << "no error";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), L"Invalid class typecast");
  }
  // The failed constructor must not leave a half-built hook in its owner's component list.
  EXPECT_EQ(owner->ComponentCount(), 0);
}

TEST(FormMagnet, SnapsToTheNearestEdgeCloserThanEightPixels) {
  // The flag is true for an area the form lies inside, and false for another form that it docks to
  // from outside.
  const std::vector<TVelmarMagnetEdge> area = {{{0, 0, 1280, 1024}, true}};
  const std::vector<TVelmarMagnetEdge> neighbour = {{{100, 100, 400, 300}, false}};
  struct Case {
    TPoint asked;
    const std::vector<TVelmarMagnetEdge>* edges;
    TPoint expected;
  };
  // The form is 225 by 150. At x = 1050 its right side is at 1275, 5 short of 1280, so it moves to
  // 1055; at 1047 the gap is 8 and it stays. At x = -123 the right side is at 102 and moves back
  // to 100, giving -125. In the last case the gap of 10 prevents docking, so the tops are not
  // aligned either, although they are only 3 apart.
  const Case cases[] = {
      {{1050, 300}, &area, {1055, 300}},  // 5 px from the right edge of the work area
      {{1047, 300}, &area, {1047, 300}},  // 8 px: stays
      {{-7, 1024 - 150 + 3}, &area, {0, 874}},
      {{403, 103}, &neighbour, {400, 100}},   // docked right of it, tops aligned
      {{-123, 154}, &neighbour, {-125, 150}},  // left of it, bottoms aligned
      {{150, 306}, &neighbour, {150, 300}},   // below it
      {{105, -44}, &neighbour, {100, -50}},   // above it, lefts aligned
      {{410, 103}, &neighbour, {410, 103}},
  };
  for (const Case& c : cases) {
    TPoint p = SnapFormPosition(c.asked, 225, 150, *c.edges);
    EXPECT_EQ(p, c.expected) << c.asked.X << "," << c.asked.Y;
  }
  // Two equally near edges: the first one wins.
  std::vector<TVelmarMagnetEdge> two = {{{0, 0, 500, 500}, true}, {{0, 0, 496, 500}, true}};
  // The right side is at 273 + 225 = 498, 2 pixels from both 500 and 496. The order in the list
  // decides between 275 and 271.
  EXPECT_EQ(SnapFormPosition({273, 100}, 225, 150, two).X, 275);
  two = {{{0, 0, 496, 500}, true}, {{0, 0, 500, 500}, true}};
  EXPECT_EQ(SnapFormPosition({273, 100}, 225, 150, two).X, 271);
}

struct TMagnetFixture {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TVelmarFormMagnet* magnet;
  TMagnetFixture() {
    // The form owns the magnet and frees it, so the fixture keeps a plain pointer.
    magnet = TVelmarFormMagnet::Create(form.get());
    form->SetBounds(100, 300, 225, 150);
    form->Show();
  }
  // Returns where the window really ended up, read back from Windows, since a hook may change the
  // position during the move. The default size equals the form's, which makes the call a pure
  // move.
  TPoint MoveTo(int x, int y, int width = 225, int height = 150) {
    SetWindowPos(form->Handle(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rect;
    GetWindowRect(form->Handle(), &rect);
    return {static_cast<int>(rect.left), static_cast<int>(rect.top)};
  }
};

TEST(FormMagnet, MovesADraggedFormFlushAgainstTheWorkAreasEdge) {
  // The expected positions below hold only for this screen size, so the test stops on another one.
  ASSERT_EQ(Screen.WorkAreaRect(), (TRect{0, 0, 1280, 1024}));
  TMagnetFixture f;
  EXPECT_EQ(f.magnet->Allies.Bits(), 94u);
  EXPECT_EQ(f.MoveTo(1050, 300), (TPoint{1055, 300}));
  EXPECT_EQ(f.form->Left(), 1055);
  EXPECT_EQ(f.MoveTo(1047, 300), (TPoint{1047, 300}));
  // Resizing never snaps, nor does moving a hidden form.
  EXPECT_EQ(f.MoveTo(1050, 300, 226, 150), (TPoint{1050, 300}));
  f.form->Hide();
  EXPECT_EQ(f.MoveTo(1051, 300, 225, 150), (TPoint{1051, 300}));
  f.form->Show();
  // At 1052 the gap to the edge is only 3 pixels and the size is unchanged, so the inactive magnet
  // is what keeps the form from snapping.
  f.magnet->Active = false;
  EXPECT_EQ(f.MoveTo(1052, 300), (TPoint{1052, 300}));
}

TEST(FormMagnet, DocksBesideAnotherVisibleFormWithAlignedTops) {
  TObjectPtr<TForm> other(TForm::Create(nullptr));
  other->SetBounds(300, 200, 200, 300);
  other->Show();
  TMagnetFixture f;
  // The other form spans 300 to 500 across and starts at 200 down, so both distances are 3. Once
  // it is hidden, distances of 4 and 5 no longer attract.
  EXPECT_EQ(f.MoveTo(503, 203), (TPoint{500, 200}));
  other->Hide();
  EXPECT_EQ(f.MoveTo(504, 205), (TPoint{504, 205}));
}

// The second magnet fails in its creation and must leave the first one hooked and working.
TEST(FormMagnet, IsAloneOnItsForm) {
  TMagnetFixture f;
  try {
    TVelmarFormMagnet::Create(f.form.get());
    ADD_FAILURE() << "no error";
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), L"Only one VelmarFormMagnet instance allowed on each form.");
  }
  EXPECT_EQ(f.magnet->CountHooksOfClass(f.form.get()), 1);
  EXPECT_EQ(f.MoveTo(1050, 300), (TPoint{1055, 300}));  // the first still works
}

// GW_OWNER asks for the owner window, which is set apart from the component owner. A dialog
// without an owner falls back to the application's window and needs its own smart pointer, as no
// component frees it.
TEST(ModalDialog, BelongsToItsOwnersWindow) {
  TObjectPtr<TForm> panel(TForm::Create(nullptr));
  TVelmarModalDialog* dialog = TVelmarModalDialog::Create(panel.get());
  EXPECT_EQ(GetWindow(dialog->Handle(), GW_OWNER), panel->Handle());
  TObjectPtr<TVelmarModalDialog> alone(TVelmarModalDialog::Create(nullptr));
  EXPECT_EQ(GetWindow(alone->Handle(), GW_OWNER), Application.Handle());
}

}  // namespace
