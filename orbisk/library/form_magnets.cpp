/*
 * Adjusts a form's proposed position while Windows is still asking about the move. HookMessage
 * filters out everything but plain moves, CollectEdges turns the chosen allies into screen
 * rectangles, and SnapFormPosition runs them through one TSnap, which keeps the nearest match for
 * each axis. The result is written back into the WINDOWPOS structure, so the form is never moved a
 * second time. Rectangles are gathered afresh for each such move, so changes to forms and controls
 * count at once.
 */
#include "orbisk/library/form_magnets.h"

#include <cstdlib>

#include "vcl/exceptions.h"

namespace {

// The search state for one move. bestH and bestV start at the snap distance and shrink with each
// match, so they serve as both limit and record. Distances are measured from x0 and y0, never from
// x and y, so one snap cannot pull the form on to the next edge.
struct TSnap {
  int x0, y0, w, h;  // the position asked for
  int x, y;          // the position found so far
  int bestH, bestV;

  bool TryH(int target, int distance) {
    // The limit itself does not count: with 8, an edge 8 pixels away is ignored, while one 7 away
    // is taken and lowers the limit to 7.
    if (std::abs(distance) >= bestH) return false;
    x = target;
    bestH = std::abs(distance);
    return true;
  }
  bool TryV(int target, int distance) {
    if (std::abs(distance) >= bestV) return false;
    y = target;
    bestV = std::abs(distance);
    return true;
  }
  // The top or bottom edges line up with the rectangle's.
  void AlignVertically(const TRect& r) {
    TryV(r.Top, y0 - r.Top);
    TryV(r.Bottom - h, y0 + h - r.Bottom);
  }
  // The left or right edges line up with the rectangle's.
  void AlignHorizontally(const TRect& r) {
    TryH(r.Left, x0 - r.Left);
    TryH(r.Right - w, x0 + w - r.Right);
  }

  // An edge counts only if form and rectangle overlap or touch along the other axis. Beside a
  // rectangle, opposite edges meet; inside it, like edges meet. For an outside rectangle with
  // Right 100 and Top 50, a form asked to go to (105, 53) gets x 100 at distance 5, and then y 50
  // at distance 3 because the tops are lined up too.
  void Visit(const TVelmarMagnetEdge& edge) {
    const TRect& r = edge.Rect;
    if (y0 + h >= r.Top && y0 <= r.Bottom) {
      if (edge.Inside ? TryH(r.Left, x0 - r.Left) : TryH(r.Right, x0 - r.Right)) AlignVertically(r);
      if (edge.Inside ? TryH(r.Right - w, x0 + w - r.Right) : TryH(r.Left - w, x0 + w - r.Left)) AlignVertically(r);
    }
    if (x0 + w >= r.Left && x0 <= r.Right) {
      if (edge.Inside ? TryV(r.Top, y0 - r.Top) : TryV(r.Bottom, y0 - r.Bottom)) AlignHorizontally(r);
      if (edge.Inside ? TryV(r.Bottom - h, y0 + h - r.Bottom) : TryV(r.Top - h, y0 + h - r.Top)) AlignHorizontally(r);
    }
  }
};

TRect ScreenRectOf(const TControl* control) {
  // A control without a parent has bounds that already are screen coordinates.
  if (!control->Parent()) return control->BoundsRect();
  TPoint origin = control->Parent()->ClientToScreen({control->Left(), control->Top()});
  return Bounds(origin.X, origin.Y, control->Width(), control->Height());
}

void AddControls(const std::vector<TVelmarMagnetAllyControl>& list, std::vector<TVelmarMagnetEdge>& edges) {
  for (const TVelmarMagnetAllyControl& ally : list) {
    if (ally.Control && ally.Control->Visible()) edges.push_back({ScreenRectOf(ally.Control), ally.Inside});
  }
}

// Hands the owner back so that the check can run inside the base class initializer. The class must
// match exactly, and a null owner passes.
TComponent* WithoutMagnet(TComponent* owner) {
  if (owner) {
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      if (owner->Components(i)->ClassType() == TVelmarFormMagnet::StaticClass()) {
        throw EComponentError("Only one VelmarFormMagnet instance allowed on each form.");
      }
    }
  }
  return owner;
}

}  // namespace

TPoint SnapFormPosition(TPoint position, int w, int h, const std::vector<TVelmarMagnetEdge>& edges, int distance) {
  TSnap snap{position.X, position.Y, w, h, position.X, position.Y, distance, distance};
  for (const TVelmarMagnetEdge& edge : edges) snap.Visit(edge);
  return {snap.x, snap.y};
}

std::vector<TVelmarMagnetAllyControl>& GlobalMagnetAllyControls() {
  static std::vector<TVelmarMagnetAllyControl> list;
  return list;
}

// The check runs before the magnet joins the form, so a form's first
// magnet is always accepted.
TVelmarFormMagnet::TVelmarFormMagnet(TComponent* owner) : TVelmarCustomFormHook(WithoutMagnet(owner)) {}

// The order of the blocks matters, since of two equally near edges the first one added wins.
std::vector<TVelmarMagnetEdge> TVelmarFormMagnet::CollectEdges() const {
  std::vector<TVelmarMagnetEdge> edges;
  TCustomForm* form = GetForm();
  if (Allies.Contains(vmaScreenBounds)) edges.push_back({{0, 0, Screen.Width(), Screen.Height()}, true});
  if (Allies.Contains(vmaWorkArea)) edges.push_back({Screen.WorkAreaRect(), true});
  if (Allies.Contains(vmaScreenForms)) {
    for (int i = 0; i < Screen.FormCount(); ++i) {
      TCustomForm* other = Screen.Forms(i);
      // The moving form is left out, or its own present rectangle would hold it back.
      if (other != form && other->Visible()) edges.push_back({other->BoundsRect(), false});
    }
  }
  if (Allies.Contains(vmaAllyControls)) AddControls(allyControls_, edges);
  if (Allies.Contains(vmaGlobalAllyControls)) AddControls(GlobalMagnetAllyControls(), edges);
  if (Allies.Contains(vmaSecondaryScreens) || Allies.Contains(vmaSecondaryWorkAreas)) {
    std::vector<TMonitor> monitors = Screen.Monitors();
    if (Allies.Contains(vmaSecondaryScreens)) {
      for (size_t i = 1; i < monitors.size(); ++i) edges.push_back({monitors[i].BoundsRect(), true});
    }
    if (Allies.Contains(vmaSecondaryWorkAreas)) {
      for (size_t i = 1; i < monitors.size(); ++i) edges.push_back({monitors[i].WorkareaRect(), true});
    }
  }
  return edges;
}

LRESULT TVelmarFormMagnet::HookMessage(TMessage& message, bool& handled) {
  handled = false;
  if (message.Msg != WM_WINDOWPOSCHANGING) return 0;
  TCustomForm* form = GetForm();
  // LParam points to a WINDOWPOS for this message only, so the cast has to follow the test above.
  auto* pos = reinterpret_cast<WINDOWPOS*>(message.LParam);
  if (!form->Visible() || !form->HandleAllocated() || IsZoomed(form->Handle()) || (pos->flags & SWP_NOMOVE)) return 0;
  RECT now;
  GetWindowRect(form->Handle(), &now);
  int width = now.right - now.left;
  int height = now.bottom - now.top;
  // A resize also moves edges, but the snap assumes a fixed width and height, so a changed size is
  // left alone.
  bool sameSize = (pos->flags & SWP_NOSIZE) || (pos->cx == width && pos->cy == height);
  if (!sameSize || (pos->x == now.left && pos->y == now.top)) return 0;
  TPoint snapped = SnapFormPosition({pos->x, pos->y}, width, height, CollectEdges());
  pos->x = snapped.X;
  pos->y = snapped.Y;
  return 0;
}
