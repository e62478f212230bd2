// The spray and the airbrush: while the button is held each paints one burst
// on every mouse move and on every activity tick, even when the mouse stands
// still. The spray scatters prints of the brush over a disc around the
// cursor; the airbrush blends the colour into a disc, strongest at its
// centre. Both share the radius kept by the spray resizer.
#pragma once

#include <cstdint>
#include <functional>

#include "tools/core/tool.h"

namespace tools {

class P_spray : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;

  // One burst at ShownCursor while the press is held (stage 3), else nothing.
  void SprayStep();

  std::int32_t Density = 10;  // option 2: 2 x density - 1 prints a burst
  int Bursts = 0;             // bursts since the press
};

class P_airbrush : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;

  // One burst at ShownCursor while the press is held (stage 3), else nothing.
  void AirbrushStep();

  std::int32_t Density = 10;  // option 2: the centre's weight is 2.4 x density + 12 of 256
  int Bursts = 0;             // bursts since the press
  bool Background = false;    // the press was the right button's
};

// Where the random numbers come from: Rand gives 0 .. 32767 (the spray's
// distances and angles), LongRand non-negative 31-bit values (the airbrush's
// noise). Tests install seeded ones.
struct SprayRandom {
  std::function<std::int32_t()> Rand;
  std::function<std::int32_t()> LongRand;
};
// Installs generators and returns the previous ones; an empty function puts
// the default one back for that member.
SprayRandom SetSprayRandom(SprayRandom random);

// The radius both tools paint with: what the bar shows now (the spray
// resizer's without a bar), at least 1.
int SprayRadius();

// The activity tick's share: a burst of the spray or the airbrush when one
// is current.
void SprayTick();

// The tool objects of this family (defined in tools/tool_table.cpp).
extern P_spray spray_tool;
extern P_airbrush airbrush_tool;

// The spray bar's button: the spray radius resizer.
void ResizeSprayClick();

// The fields of the spray and airbrush bars (SPRAYBAR, AIRBRUSHBAR).
enum SprayBarField { sbRadiusButton = 0, sbRadius = 1, sbDensity = 2 };

}  // namespace tools
