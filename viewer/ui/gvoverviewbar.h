#pragma once
// The bar of a map window that holds its overview map (GvOverViewCtrl),
// filling the bar.

#include "viewer/ui/gvbarbase.h"

class GvOverViewCtrl;

class GvOverViewBar : public GvBarBase
{
public:
  enum
  {
    ID_OVERVIEW = 1234,
  };

  GvOverViewBar() = default;
  bool Create(wxWindow* parent, wxWindowID id);

  // The control follows the window's view, and the view repaints the
  // control after each change of what it shows; then the control repaints.
  void RefreshBar() override;

  GvOverViewCtrl* GetOverviewControl() const { return m_Control; }

private:
  GvOverViewCtrl* m_Control = nullptr;
};
