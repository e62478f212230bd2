// A tool window of a fixed client size and bar size, for dock tests.
#pragma once

#include "components/docking/dockwin.h"

class FixedBar : public docking::TCustomToolWindowEx {
public:
  FixedBar(platform::TComponent* owner, int width, int barSize)
      : TCustomToolWindowEx(owner), W(width), BarSize(barSize) {}
  int W;
  int BarSize;

protected:
  void GetBarSize(int& Size, docking::TDockType) override { Size = BarSize; }
  QPoint OrderControls(bool, docking::TDockType, docking::TDockEx*) override { return QPoint(W, BarSize); }
};
