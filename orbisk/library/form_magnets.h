// The form magnet: a form hook that makes its form snap to the edges of
// the work area, the screen, the monitors, the program's other forms and
// chosen controls when it is dragged closer than 8 pixels to them.
#pragma once

#include <vector>

#include "orbisk/library/window_hooks.h"
#include "vcl/geometry.h"

VCL_ENUM(TVelmarMagnetAlly, vmaScreenBounds, vmaWorkArea, vmaScreenForms, vmaAllyControls, vmaGlobalAllyControls,
         vmaSecondaryScreens, vmaSecondaryWorkAreas);
using TVelmarMagnetAllies = TSet<TVelmarMagnetAlly>;

// A rectangle the moving form snaps to: outside (beside it) or inside.
struct TVelmarMagnetEdge {
  TRect Rect;
  bool Inside = false;
};

constexpr int kVelmarMagnetDistance = 8;

// The position of a form of size W x H moved to Position, snapped to the
// nearest edges closer than Distance among Edges (in this order; an
// equally near later edge does not replace an earlier one). Distances are
// measured from Position as given.
TPoint SnapFormPosition(TPoint position, int w, int h, const std::vector<TVelmarMagnetEdge>& edges,
                        int distance = kVelmarMagnetDistance);

// A control the magnet snaps to, beside it or inside it.
struct TVelmarMagnetAllyControl {
  TControl* Control = nullptr;
  bool Inside = false;
};

class TVelmarFormMagnet : public TVelmarCustomFormHook {
  VCL_CLASS(TVelmarFormMagnet, TVelmarCustomFormHook)
 public:
  // Raises EComponentError "Only one VelmarFormMagnet instance allowed on
  // each form." when the form has one already.
  explicit TVelmarFormMagnet(TComponent* owner);

  TVelmarMagnetAllies Allies{vmaWorkArea, vmaScreenForms, vmaAllyControls, vmaGlobalAllyControls,
                             vmaSecondaryWorkAreas};
  std::vector<TVelmarMagnetAllyControl>& AllyControls() { return allyControls_; }
  // The rectangles of the allies, in screen coordinates.
  std::vector<TVelmarMagnetEdge> CollectEdges() const;

  static void DeclareProperties(TPropertyBuilder<TVelmarFormMagnet>& p) {
    p.Property("Allies", &TVelmarFormMagnet::Allies)
        .Default(TVelmarMagnetAllies{vmaWorkArea, vmaScreenForms, vmaAllyControls, vmaGlobalAllyControls,
                                     vmaSecondaryWorkAreas});
  }

 protected:
  // A pure move of the visible, not maximised form is snapped in place.
  LRESULT HookMessage(TMessage& message, bool& handled) override;

 private:
  std::vector<TVelmarMagnetAllyControl> allyControls_;
};

// The controls every magnet snaps to when it has vmaGlobalAllyControls.
std::vector<TVelmarMagnetAllyControl>& GlobalMagnetAllyControls();
