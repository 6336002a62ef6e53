/*
 * Keeps the library's messages and dialog texts in one constant table and fills in their inserts.
 * FrameworkString and FrameworkDialogText both search the table through Lookup, which picks the
 * language at each call. FrameworkMessage hands the message it finds to FormatFrameworkText, which
 * replaces the conversions one after another. Inserts are matched by position alone, so the order
 * of the conversions in a text is part of its contract with the callers.
 */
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
  // For dialog 0 this is the message's number. A pair of dialog and control should occur once: the
  // search stops at the first match, so a second row with the same pair would not be reached.
  int control;
  // Must not be null: the lookup falls back on it, and a std::string cannot be made from a null
  // pointer.
  const char* english;
  // The Dutch must take the same inserts in the same order as the English, because
  // FrameworkMessage gets one list whatever the language. Text 35168, for example, takes the part,
  // the rows left empty, the row number and the limit in both.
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

  // Opening a workbook: its refusals, each naming the file and the reason;
  // the reasons end the sentences of 35105 and 35106.
  {0, 35100, "The workbook '%s' is larger than 100 MB and is not opened.",
   "De werkmap '%s' is groter dan 100 MB en wordt niet geopend."},
  {0, 35101, "The workbook '%s' is protected by a password. Workbooks protected by a password cannot be opened here.",
   "De werkmap '%s' is met een wachtwoord beveiligd. Met een wachtwoord beveiligde werkmappen kunnen hier niet worden "
   "geopend."},
  {0, 35102, "The workbook '%s' is in the older Excel format (.xls). Only .xlsx workbooks can be opened here.",
   "De werkmap '%s' heeft de oudere Excel-indeling (.xls). Alleen .xlsx-werkmappen kunnen hier worden geopend."},
  {0, 35103, "The file '%s' is not an Excel workbook (.xlsx).", "Het bestand '%s' is geen Excel-werkmap (.xlsx)."},
  {0, 35104, "The file '%s' is not an Excel workbook (.xlsx), or it is damaged.",
   "Het bestand '%s' is geen Excel-werkmap (.xlsx), of het is beschadigd."},
  {0, 35105, "The file '%s' cannot be opened as an Excel workbook (.xlsx): %s",
   "Het bestand '%s' kan niet als Excel-werkmap (.xlsx) worden geopend: %s"},
  {0, 35106, "The workbook '%s' cannot be read whole: %s", "De werkmap '%s' kan niet volledig worden gelezen: %s"},
  {0, 35107, "the sheet name '%s' is not one a workbook allows.", "de bladnaam '%s' is in een werkmap niet toegestaan."},
  {0, 35108, "it has cells outside the limits of a sheet.", "ze heeft cellen buiten de grenzen van een blad."},
  {0, 35109, "a cell holds a text longer than 32767 characters.", "een cel bevat een tekst van meer dan 32767 tekens."},
  {0, 35110, "a part of it is damaged or in a form this program does not read.",
   "een deel ervan is beschadigd of heeft een vorm die dit programma niet leest."},
  {0, 35111, "The workbook '%s' has no sheet.", "De werkmap '%s' heeft geen blad."},
  {0, 35112, "The workbook '%s' does not fit into memory.", "De werkmap '%s' past niet in het geheugen."},
  {0, 35113,
   "The workbook '%s' cannot be opened: its path holds a brace ('{' or '}') without its partner, and no link to it "
   "could be made in the temporary folder.",
   "De werkmap '%s' kan niet worden geopend: het pad ervan bevat een accolade ('{' of '}') zonder tegenhanger, en in "
   "de tijdelijke map kon geen koppeling ernaar worden gemaakt."},

  // A workbook's zip directory, read from its own records; 35120 frames the
  // kinds of damage after it.
  {0, 35120, "its zip directory is damaged: %s.", "de zip-inhoudsopgave ervan is beschadigd: %s."},
  {0, 35121, "the file cannot be opened as a regular file", "het bestand kan niet als gewoon bestand worden geopend"},
  {0, 35122, "a record lies past the end of the file", "een record ligt voorbij het einde van het bestand"},
  {0, 35123, "the file cannot be read", "het bestand kan niet worden gelezen"},
  {0, 35124, "the file is too short for an end record", "het bestand is te kort voor een eindrecord"},
  {0, 35125, "it has no end record", "ze heeft geen eindrecord"},
  {0, 35126, "it spans several disks", "ze beslaat meerdere schijven"},
  {0, 35127, "its zip64 end record does not lie before its locator",
   "haar zip64-eindrecord ligt niet vóór de verwijzing ernaar"},
  {0, 35128, "its zip64 locator points to no zip64 end record",
   "haar zip64-verwijzing wijst naar geen zip64-eindrecord"},
  {0, 35129, "its end record points to a zip64 end record that is missing",
   "haar eindrecord wijst naar een zip64-eindrecord dat ontbreekt"},
  {0, 35130, "the zip64 field of part %s lacks a number", "het zip64-veld van deel %s mist een getal"},
  {0, 35131, "an extra sub-field of part %s runs past its extra field",
   "een extra subveld van deel %s loopt voorbij het extra veld"},
  {0, 35132, "part %s lacks the zip64 field its sizes point to",
   "deel %s mist het zip64-veld waarnaar de groottes verwijzen"},
  {0, 35133, "it does not end where its end record starts", "ze eindigt niet waar haar eindrecord begint"},
  {0, 35134, "it is too short for the parts it lists", "ze is te kort voor de delen die ze opsomt"},
  {0, 35135, "part %s of it is missing", "deel %s ervan ontbreekt"},
  {0, 35136, "part %s of it runs past its end", "deel %s ervan loopt voorbij haar einde"},
  {0, 35137, "part %s does not lie before the directory", "deel %s ligt niet vóór de inhoudsopgave"},
  {0, 35138, "the sizes of stored part %s differ", "de groottes van het opgeslagen deel %s verschillen"},
  {0, 35139, "it holds more than the parts it lists", "ze bevat meer dan de delen die ze opsomt"},
  {0, 35140, "the local header of part %s does not agree with its entry",
   "de lokale kop van deel %s stemt niet overeen met de vermelding ervan"},
  {0, 35141, "parts %s and %s take the same bytes of the file", "de delen %s en %s nemen dezelfde bytes van het bestand in"},
  {0, 35142, "part %s has no local header where its entry points",
   "deel %s heeft geen lokale kop waar de vermelding ervan naar wijst"},
  {0, 35150, "its zip directory lists %s parts, more than the %s a workbook has.",
   "de zip-inhoudsopgave ervan somt %s delen op, meer dan de %s van een werkmap."},
  {0, 35151, "its zip directory takes %s bytes, more than the %s a workbook's takes.",
   "de zip-inhoudsopgave ervan beslaat %s bytes, meer dan de %s van die van een werkmap."},
  {0, 35152, "its zip directory gives part %s a name of %s bytes, more than the %s a workbook's part has.",
   "de zip-inhoudsopgave ervan geeft deel %s een naam van %s bytes, meer dan de %s van een deel van een werkmap."},
  {0, 35153, "its zip directory gives part %s an extra field of %s bytes, more than the %s a workbook's part has.",
   "de zip-inhoudsopgave ervan geeft deel %s een extra veld van %s bytes, meer dan de %s van een deel van een "
   "werkmap."},
  {0, 35154, "its zip directory gives part %s a comment of %s bytes, more than the %s a workbook's part has.",
   "de zip-inhoudsopgave ervan geeft deel %s een opmerking van %s bytes, meer dan de %s van een deel van een "
   "werkmap."},
  {0, 35155, "its zip directory gives part %s more extra sub-fields than the %s a workbook's part has.",
   "de zip-inhoudsopgave ervan geeft deel %s meer extra subvelden dan de %s van een deel van een werkmap."},
  {0, 35156, "its part %s is packed by method %s, which this program cannot unpack.",
   "het deel %s ervan is verpakt met methode %s, die dit programma niet kan uitpakken."},
  {0, 35157, "its part %s is encrypted, which this program cannot read.",
   "het deel %s ervan is versleuteld; dit programma kan het niet lezen."},

  // What the spreadsheet reader would hold of a workbook, counted before it
  // reads it.
  {0, 35160, "its part '%s' holds a tag longer than %s.", "het deel '%s' ervan bevat een tag van meer dan %s."},
  {0, 35161, "its part '%s' declares a document type, which no workbook does.",
   "het deel '%s' ervan declareert een documenttype, wat geen werkmap doet."},
  {0, 35162, "its part '%s' unpacks to more than %s.", "het deel '%s' ervan beslaat uitgepakt meer dan %s."},
  {0, 35163, "it unpacks to more than %s.", "ze beslaat uitgepakt meer dan %s."},
  {0, 35164, "its sheets span more than %s cells (rows times the widest row), more than this program reads.",
   "haar bladen beslaan meer dan %s cellen (rijen maal de breedste rij), meer dan dit programma leest."},
  {0, 35165, "it holds more than %s of text, more than this program reads.",
   "ze bevat meer dan %s tekst, meer dan dit programma leest."},
  {0, 35166, "it shares more than %s texts between its cells, more than this program reads.",
   "ze deelt meer dan %s teksten tussen haar cellen, meer dan dit programma leest."},
  {0, 35167, "it lists more than %s sheets.", "ze somt meer dan %s bladen op."},
  {0, 35168, "its part '%s' leaves %s rows empty before row %s, more than the %s empty rows in a row the spreadsheet "
             "reader reads.",
   "het deel '%s' ervan laat %s rijen leeg vóór rij %s, meer dan de %s lege rijen op een rij die de "
   "spreadsheetlezer leest."},
};

std::string Lookup(unsigned dialog, int control)
{
  // Read anew at each call, so a change of language shows in the next text fetched, not in strings
  // already handed out.
  const bool dutch = UserInterfaceLanguageIndex() == 1;
  // Both numbers must match, since controls 1 and 2 occur in several dialogs. In Dutch, control 2
  // of dialog 5002 gives "Annuleren", while control 2 of dialog 102 has a null Dutch text and
  // gives "Cancel".
  for (const FrameworkText& text : kTexts)
    if (text.dialog == dialog && text.control == control)
      return dutch && text.dutch ? text.dutch : text.english;
  // An unknown pair raises no error, so a mistyped number shows up only as a missing text.
  return std::string();
}
} // namespace

namespace ArdentaLib
{

// Gives the raw text: conversions such as the two in message 138 are still in it. FrameworkMessage
// is the call that fills them.
std::string FrameworkString(unsigned id)
{
  return Lookup(0, static_cast<int>(id));
}

std::string FrameworkDialogText(unsigned dialog, int control)
{
  // Dialog 0 is refused because its rows are messages: without this test, dialog 0 with control
  // 138 would answer "%s and %s" as if that were a dialog text.
  return dialog == 0 ? std::string() : Lookup(dialog, control);
}

// Messages nest by formatting the inner one first and passing the result as an insert. Message
// 35124 put into 35120 gives "its zip directory is damaged: the file is too short for an end
// record.", which can then be the second insert of 35105, after the file name. The full stop comes
// from 35120, which is why 35124 has none.
std::string FrameworkMessage(unsigned id, const std::vector<std::string>& inserts)
{
  return FormatFrameworkText(FrameworkString(id), inserts);
}

// Copies the format byte by byte and swaps each conversion for an insert. UTF-8 characters of
// several bytes, as in "vóór", pass through whole because none of their bytes equals '%'. Inserts
// are appended without being scanned, so a file name such as "50%s.xlsx" keeps its percent sign
// and uses up no insert.
std::string FormatFrameworkText(const std::string& format, const std::vector<std::string>& inserts)
{
  std::string text;
  // Index of the insert that the next conversion takes; it may run past the end of inserts, hence
  // the check before its use.
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i)
  {
    if (format[i] != '%')
    {
      text += format[i];
      continue;
    }
    // Must come before the scan for a conversion. Without it the first sign would be copied and
    // the second taken as a new start, so "%%d" would use up an insert.
    if (i + 1 < format.size() && format[i + 1] == '%')
    {
      text += '%';
      ++i;
      continue;
    }
    // Flags, width, precision and length, then the conversion letter.
    size_t end = i + 1;
    // In "%-8.2lf" the scan passes "-8.2l" and stops at 'f'. A space counts as a flag, so a
    // literal percent sign before a word must be doubled: "5% of" would have "% o" taken as a
    // conversion. A '*' is passed over too and takes no insert of its own.
    while (end < format.size() && std::strchr("-+ #0123456789.*hlLqjzt", format[end]))
      ++end;
    // No letter follows, as in "5%)" or with '%' at the very end: the sign is kept as text and
    // copying resumes right behind it, so the flags passed over are copied as well. The cast is
    // needed because isalpha is undefined for negative values other than EOF, and a byte of a
    // UTF-8 character can be negative as a char.
    if (end == format.size() || !std::isalpha(static_cast<unsigned char>(format[end])))
    {
      text += format[i];
      continue;
    }
    // The kind, width and precision of the conversion have no effect on the insert. With the
    // single insert "a", "%s and %s" becomes "a and ".
    if (next < inserts.size())
      text += inserts[next];
    ++next;
    // Stops on the conversion letter itself, since the loop's increment steps past it; end + 1
    // would swallow the character after it.
    i = end;
  }
  return text;
}

} // namespace ArdentaLib
