// A tool window of a fixed client size and bar size, for dock tests.
#pragma once

#include "components/docking/dockwin.h"

class FixedBar : public Dockwin::TCustomToolWindowEx {
public:
  FixedBar(platform::TComponent* owner, int width, int barSize)
      : TCustomToolWindowEx(owner), W(width), BarSize(barSize) {}
  int W;
  int BarSize;

protected:
  void GetBarSize(int& Size, Dockwin::TDockType) override { Size = BarSize; }
  QPoint OrderControls(bool, Dockwin::TDockType, Dockwin::TDockEx*) override { return QPoint(W, BarSize); }
};
