#include "framework/base/frameworktexts.h"

#include "framework/base/resourcetext.h"

#include <cctype>
#include <cstring>

namespace
{
// Messages have dialog 0.
struct FrameworkText
{
  unsigned dialog;
  int control;
  const char* english;
  const char* dutch; // null: as the English
};

// The spline editor, its margins dialog and the point dialog.
const FrameworkText kTexts[] = {
  {0, 137,
   "For the margins it should hold that the maximum value must be greater than the minimum value.\n\nThis doesn't "
   "hold for the margins of %s.",
   "Voor de marges geldt dat het maximum groter moet zijn dan het minimum.\n\nAan deze voorwaarde wordt niet voldaan "
   "door de marges van %s."},
  {0, 138, "%s and %s", "%s en %s"},

  {102, 0, "Spline tool", nullptr},
  {102, 5004, "Options...", "Opties..."},
  {102, 5010, "Grid", nullptr},
  {102, 5000, "X-value ticks", "X-waarde ticks"},
  {102, 5014, "Spline", nullptr},
  {102, 5015, "Linear", "Liniair"},
  {102, 1, "OK", nullptr},
  {102, 2, "Cancel", nullptr},

  {5001, 0, "Options", "Opties"},
  {5001, -1, "max Y", nullptr},
  {5001, -2, "min Y", nullptr},
  {5001, -3, "min X", nullptr},
  {5001, -4, "max X", nullptr},
  {5001, 5043, "label Y", nullptr},
  {5001, 5044, "label X", nullptr},
  {5001, 1, "OK", nullptr},
  {5001, 2, "Cancel", "Annuleren"},

  {5002, 0, "Edit point", nullptr},
  {5002, -1, "X", nullptr},
  {5002, -2, "Y", nullptr},
  {5002, 5018, "N.B.: X between %g and %g", nullptr},
  {5002, 1, "OK", nullptr},
  {5002, 2, "Cancel", "Annuleren"},

  // The FTP browse dialog, its new-folder question and the overwrite
  // question of a remote folder copy; only the last has Dutch texts.
  {0, 35005, "CopyFtpDirectory() called with invalid connection object.", nullptr},

  {5003, 0, "Open URL", nullptr},
  {5003, -1, "&URL:", nullptr},
  {5003, 5025, "&Browse", nullptr},
  {5003, -2, "Authentification", nullptr},
  {5003, -3, "Us&er:", nullptr},
  {5003, -4, "Pass&word:", nullptr},
  {5003, 5022, "&Save", nullptr},
  {5003, -5, "File load", nullptr},
  {5003, 5023, "Use cache/&proxy", nullptr},
  {5003, 5024, "&Reload", nullptr},
  {5003, -6, "Remote files", nullptr},
  {5003, 5030, "Up", nullptr},
  {5003, 5031, "New Folder", nullptr},
  {5003, 5032, "Delete", nullptr},
  {5003, 1, "OK", nullptr},
  {5003, 2, "Cancel", nullptr},

  {5004, 0, "New Folder", nullptr},
  {5004, -1, "Please enter the name of the new folder to be created", nullptr},
  {5004, -2, "Name:", nullptr},
  {5004, 1, "OK", nullptr},
  {5004, 2, "Cancel", nullptr},

  {5005, 0, "Overwrite file", nullptr},
  {5005, -1, "The destination folder on your harddisk already contains the file:",
   "Uw harde schijf bevat reeds een versie van dit bestand:"},
  {5005, -2, "Do you  want to overwrite it?", "Wilt u dit bestand overschrijven?"},
  {5005, 5038, "No", "Nee"},
  {5005, 5036, "Yes", "Ja"},
  {5005, 5037, "Yes to all", "Ja, allen"},
};

std::string Lookup(unsigned dialog, int control)
{
  const bool dutch = UserInterfaceLanguageIndex() == 1;
  for (const FrameworkText& text : kTexts)
    if (text.dialog == dialog && text.control == control)
      return dutch && text.dutch ? text.dutch : text.english;
  return std::string();
}
} // namespace

namespace ArdentaLib
{

std::string FrameworkString(unsigned id)
{
  return Lookup(0, static_cast<int>(id));
}

std::string FrameworkDialogText(unsigned dialog, int control)
{
  return dialog == 0 ? std::string() : Lookup(dialog, control);
}

std::string FormatFrameworkText(const std::string& format, const std::vector<std::string>& inserts)
{
  std::string text;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i)
  {
    if (format[i] != '%')
    {
      text += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%')
    {
      text += '%';
      ++i;
      continue;
    }
    // Flags, width, precision and length, then the conversion letter.
    size_t end = i + 1;
    while (end < format.size() && std::strchr("-+ #0123456789.*hlLqjzt", format[end]))
      ++end;
    if (end == format.size() || !std::isalpha(static_cast<unsigned char>(format[end])))
    {
      text += format[i];
      continue;
    }
    if (next < inserts.size())
      text += inserts[next];
    ++next;
    i = end;
  }
  return text;
}

} // namespace ArdentaLib
