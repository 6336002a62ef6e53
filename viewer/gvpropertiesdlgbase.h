#pragma once
// What the layers see of the property dialog: the attributes of one
// polygon, node or link by name, whether the user may change them, and a
// modal run. The dialog itself is a window of the UI library (viewer/ui),
// which installs the factory that makes it; without that library (no
// display) no dialog can be made.
//
// @warning No wxWidgets here: the layers use it without a display.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "viewer/gvattributevalue.h"

class GvPropertiesDlgBase
{
public:
  using Factory = std::function<std::unique_ptr<GvPropertiesDlgBase>()>;

  virtual ~GvPropertiesDlgBase() = default;

  // The attributes by name, listed in name order (bytes compared). A run
  // changes them as each edit of a value ends, whether the run ends with OK
  // or not: callers use them only after IDOK.
  std::map<std::string, GvAttributeValue> properties;
  // Whether the values may be changed; names never can. Values may be
  // changed until SetEditable says otherwise.
  bool editable = true;

  // Runs the dialog; IDOK (1) when the user closed it with OK.
  virtual int DoModal() = 0;
  virtual void SetEditable(bool value) = 0;

  // A new dialog from the installed factory; null when none is installed.
  static std::unique_ptr<GvPropertiesDlgBase> Create();
  // Installs the factory (null: none) and answers the previous one.
  static Factory SetFactory(Factory factory);
};

// The end of an edit of a value cell: a numeric value takes the text as a
// number when the whole text is one (surrounding blanks aside) and stays
// numeric, else it becomes that text; a text value takes the text.
void ApplyPropertyText(GvAttributeValue& value, const std::string& text);

// The number that the whole text forms ("C" locale, surrounding blanks and
// tabs aside, an optional sign); false for anything else, empty included.
bool ParseWholeNumber(const std::string& text, double& number);
