// The map catalogue under a virtual display on a copy of the demo project:
// its two tabs, adding, editing and removing region maps and overlay maps
// through their editors with the flags that mark the project modified, the
// field lists read from a region table, and the pen-style box.

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

#include "app/core/commandids.h"
#include "app/shell/mapcataloguedialog.h"
#include "app/ui/editbrowsectrl.h"
#include "app/ui/penstylecombobox.h"
#include "dialogtesting.h"
#include "framework/ui/gvcolourbutton.h"
#include "framework/ui/tests/pixels.h"
#include "project/mapdefinitions.h"
#include "shelltesting.h"

#include <chrono>

namespace
{
// The texts come back in the control's own order, so comparing with an expected vector checks
// order and count as well as content. It takes list boxes and combo boxes alike through their
// shared base; an empty control gives an empty vector.
std::vector<std::string> Items(const wxItemContainerImmutable& list)
{
  std::vector<std::string> items;
  for (unsigned i = 0; i < list.GetCount(); ++i)
    items.push_back(list.GetString(i).utf8_string());
  return items;
}

// The browse control is tried first, because a path field such as ID_MAP_TABLE is set through its
// SetPath; a plain text field is the second try. An id that matches neither is recorded as a
// non-fatal failure, so the calling test runs on.
void Type(wxDialog& dialog, int id, const std::string& text)
{
  if (auto* browse = Find<QuaskoEditBrowseCtrl>(dialog, id))
    browse->SetPath(text);
  else if (auto* edit = Find<wxTextCtrl>(dialog, id))
    edit->SetValue(wxString::FromUTF8(text));
  else
    ADD_FAILURE() << "no text field " << id;
}

class MapCatalogueTest : public DemoShellTest
{
protected:
  void SetUp() override
  {
    DemoShellTest::SetUp();
    // The dialog works on the document's own two lists, so what a click does through it is checked
    // through m_Doc. It is not run modally here; the tests press its buttons directly.
    m_Dialog = std::make_unique<QuaskoMapCatalogueDialog>(m_Frame, m_Doc->GetRegionMaps(), m_Doc->GetOverlayMaps());
  }
  // The guard is declared after the dialog and would be destroyed before it; resetting the dialog
  // here lets it go while the guard still stands.
  void TearDown() override { m_Dialog.reset(); }

  // Null is a plain answer here, not a failure: the removal test uses it to show that a map is
  // gone.
  QuaskoRegionMapDefinition* RegionMap(const std::string& name)
  {
    for (QuaskoRegionMapDefinition* map : m_Doc->GetRegionMaps().Items())
      if (map->GetName() == name)
        return map;
    return nullptr;
  }

  // The match is case sensitive and on the whole text. The assertion leaves only this helper, so a
  // test goes on after a name that is not found.
  void Select(const std::string& name)
  {
    const int item = m_Dialog->GetList()->FindString(wxString::FromUTF8(name), true);
    ASSERT_NE(item, wxNOT_FOUND) << name;
    m_Dialog->GetList()->SetSelection(item);
  }

  std::string Folder() const { return std::filesystem::path(m_Settings).parent_path().string(); }

  std::unique_ptr<QuaskoMapCatalogueDialog> m_Dialog;
  ModalGuard m_Guard;
};
} // namespace

TEST_F(MapCatalogueTest, OpensOnTheRegionMapsAndEachTabListsItsOwnKind)
{
  auto* tabs = Find<wxNotebook>(*m_Dialog, ID_MAP_TABS);
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->GetPageText(0), "Region maps");
  EXPECT_EQ(tabs->GetPageText(1), "Overlay maps");
  EXPECT_EQ(m_Dialog->GetTab(), 0);
  EXPECT_EQ(Items(*m_Dialog->GetList()), (std::vector<std::string>{"Cantons", "Districts"}));
  // SetSelection sends the page-change events that a user's click on the tab would;
  // ChangeSelection would send none.
  tabs->SetSelection(1);
  EXPECT_EQ(m_Dialog->GetTab(), 1);
  EXPECT_EQ(Items(*m_Dialog->GetList()), std::vector<std::string>{"Canton borders"});
  EXPECT_EQ(m_Dialog->GetList()->GetSelection(), wxNOT_FOUND);
  for (int id : {ID_MAP_ADD, ID_MAP_EDIT, ID_MAP_REMOVE})
    EXPECT_NE(m_Dialog->FindWindow(id), nullptr) << id;
}

TEST_F(MapCatalogueTest, AddingARegionMapFillsItsFieldsFromTheTableAndCancelLeavesAllAsItWas)
{
  const std::string table = Folder() + "/maps/cantons.csv";
  // The handler has to stand before the click, because the click returns only when the modal
  // editor has ended. Acted then tells whether an editor came up at all.
  OnModal<QuaskoEditRegionMap2Dialog> cancel([](QuaskoEditRegionMap2Dialog& editor) { editor.EndModal(wxID_CANCEL); });
  Click(*m_Dialog, ID_MAP_ADD);
  EXPECT_TRUE(cancel.Acted());
  EXPECT_EQ(m_Doc->GetRegionMaps().Size(), 2u);
  EXPECT_FALSE(m_Doc->GetRegionMaps().IsChanged());
  EXPECT_FALSE(m_Doc->GetOverlayMaps().IsChanged());

  OnModal<QuaskoEditRegionMap2Dialog> add([&](QuaskoEditRegionMap2Dialog& editor) {
    // The blanks round the name and the one before the raster path must be gone from the stored
    // definition, which is compared with the bare texts below.
    Type(editor, ID_MAP_NAME, "  Communes ");
    Type(editor, ID_MAP_RASTER, " " + Folder() + "/maps/cantons.asc");
    // Setting the table path fills the two field lists at once, so they are read after this line.
    // NAME holds text and is therefore missing from the id list: four entries against five.
    Type(editor, ID_MAP_TABLE, table);
    auto* ids = Find<wxComboBox>(editor, ID_MAP_ID_FIELD);
    auto* names = Find<wxComboBox>(editor, ID_MAP_NAME_FIELD);
    EXPECT_EQ(Items(*ids), (std::vector<std::string>{"ID", "DISTRICT", "AREA", "POP"})) << "the number fields";
    EXPECT_EQ(Items(*names), (std::vector<std::string>{"ID", "NAME", "DISTRICT", "AREA", "POP"}));
    // A new definition names no fields yet, so nothing is selected. Index 0 of the first list is
    // then ID, and index 1 of the second is NAME.
    EXPECT_EQ(ids->GetSelection(), wxNOT_FOUND);
    ids->SetSelection(0);
    names->SetSelection(1);
    auto* pens = Find<CPenStyleComboBox>(editor, ID_MAP_PEN_STYLE);
    ASSERT_NE(pens, nullptr);
    EXPECT_FALSE(pens->IsEnabled());
    EXPECT_EQ(pens->GetCount(), 3u);
    EXPECT_EQ(pens->GetSelection(), 0);
    Type(editor, ID_MAP_WIDTH, "0");
    // The two checks run in the order of a real OK, and the editor ends with wxID_OK only if both
    // pass. The catalogue adds the map on that result.
    editor.EndModal(editor.Validate() && editor.TransferDataFromWindow() ? wxID_OK : wxID_CANCEL);
  });
  Click(*m_Dialog, ID_MAP_ADD);
  ASSERT_TRUE(add.Acted());
  QuaskoRegionMapDefinition* added = RegionMap("Communes");
  ASSERT_NE(added, nullptr) << "the name trimmed";
  EXPECT_EQ(added->rasterPath, Folder() + "/maps/cantons.asc");
  EXPECT_EQ(added->tablePath, table);
  EXPECT_EQ(added->idField, "ID");
  EXPECT_EQ(added->nameField, "NAME");
  EXPECT_EQ(added->lineWidth, 1) << "width 0 stores 1";
  EXPECT_EQ(added->lineColour, 0u);
  EXPECT_TRUE(m_Doc->GetRegionMaps().IsChanged());
  EXPECT_FALSE(m_Doc->GetOverlayMaps().IsChanged());
  EXPECT_EQ(m_Dialog->GetList()->GetStringSelection(), "Communes");
}

TEST_F(MapCatalogueTest, TheFieldListsFollowTheTablePath)
{
  QuaskoRegionMapDefinition* cantons = RegionMap("Cantons");
  ASSERT_NE(cantons, nullptr);
  const std::string texts = Folder() + "/texts.csv";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // editor reads it. Both of its columns hold text, which leaves the id list empty further down.
  std::ofstream(texts) << "CODE,LABEL\nA,x\n";
  QuaskoEditRegionMap2Dialog editor(m_Frame, *cantons);
  auto* ids = Find<wxComboBox>(editor, ID_MAP_ID_FIELD);
  auto* names = Find<wxComboBox>(editor, ID_MAP_NAME_FIELD);
  EXPECT_EQ(ids->GetStringSelection(), "ID") << "the definition's fields selected on opening";
  EXPECT_EQ(names->GetStringSelection(), "NAME");
  EXPECT_EQ(m_Messages.Count(), 0u);

  Type(editor, ID_MAP_TABLE, texts);
  EXPECT_EQ(ids->GetCount(), 0u) << "text fields only";
  EXPECT_EQ(Items(*names), (std::vector<std::string>{"CODE", "LABEL"}));

  Type(editor, ID_MAP_TABLE, Folder() + "/missing.csv");
  EXPECT_EQ(names->GetCount(), 0u);
  EXPECT_EQ(m_Messages.Last().text, "The file '" + Folder() + "/missing.csv' cannot be found or cannot be read.");
  // The count is taken after the message for the missing file, so that clearing the path can be
  // shown to add none.
  const std::size_t shown = m_Messages.Count();
  Type(editor, ID_MAP_TABLE, "");
  EXPECT_EQ(m_Messages.Count(), shown) << "an empty path shows nothing";

  // A width that is no number keeps the dialog open and the map as it was.
  Type(editor, ID_MAP_WIDTH, "wide");
  EXPECT_FALSE(editor.TransferDataFromWindow());
  EXPECT_EQ(m_Messages.Last().text, "Please enter an integer.");
  EXPECT_EQ(cantons->tablePath, Folder() + "/maps/cantons.csv");
}

TEST_F(MapCatalogueTest, ATypedTablePathIsCheckedWhenTheFieldIsLeftOrAtOK)
{
  QuaskoRegionMapDefinition* cantons = RegionMap("Cantons");
  ASSERT_NE(cantons, nullptr);
  QuaskoEditRegionMap2Dialog editor(m_Frame, *cantons);
  // The editor is shown without a modal loop because keyboard focus, on which this test turns,
  // needs a visible window.
  editor.Show();
  auto* table = Find<QuaskoEditBrowseCtrl>(editor, ID_MAP_TABLE);
  auto* name = Find<wxTextCtrl>(editor, ID_MAP_NAME);
  ASSERT_TRUE(table && name);
  wxTextCtrl* edit = table->GetEdit();
  edit->SetFocus();
  ASSERT_TRUE(TulmorTesting::PumpEventsUntil([edit] { return edit->HasFocus(); }));
  edit->Clear();
  const std::string typed = Folder() + "/maps/nothing.csv";
  // The path is appended one character at a time, so the field changes once for each key as in
  // real typing, and passes through many half-typed paths that do not exist.
  for (char key : typed)
    edit->AppendText(wxString(key));
  EXPECT_EQ(m_Messages.Count(), 0u) << "no message while typing: " << m_Messages.Last().text;

  // Leaving the field reads it, once.
  const std::string message = "The file '" + typed + "' cannot be found or cannot be read.";
  name->SetFocus();
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([this] { return m_Messages.Count() > 0; }));
  // The condition cannot come true, so this pumps events for the whole 100 ms and gives a second
  // message time to appear before the count is checked.
  TulmorTesting::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(100));
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(m_Messages.Last().text, message);
  EXPECT_EQ(Find<wxComboBox>(editor, ID_MAP_NAME_FIELD)->GetCount(), 0u);

  // Typed and OK pressed at once: read at OK, which keeps the dialog open.
  m_Messages.Clear();
  edit->SetFocus();
  ASSERT_TRUE(TulmorTesting::PumpEventsUntil([edit] { return edit->HasFocus(); }));
  // The added letter makes the path differ from the one read when the field was left, and the
  // focus stays in the field, so only OK is left to read it.
  edit->AppendText("x");
  EXPECT_EQ(m_Messages.Count(), 0u);
  EXPECT_FALSE(editor.TransferDataFromWindow());
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(m_Messages.Last().text, "The file '" + typed + "x' cannot be found or cannot be read.");
  EXPECT_EQ(cantons->tablePath, Folder() + "/maps/cantons.csv") << "the map as it was";

  // A good table typed is taken at OK.
  m_Messages.Clear();
  edit->SetValue(wxString::FromUTF8(Folder() + "/maps/cantons.csv"));
  EXPECT_TRUE(editor.TransferDataFromWindow());
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  editor.Hide();
}

TEST_F(MapCatalogueTest, EditingTakesOverTheCopyAndRemovingAsksFirst)
{
  QuaskoRegionMapDefinition* cantons = RegionMap("Cantons");
  ASSERT_NE(cantons, nullptr);
  Select("Cantons");
  // The editor's values reach the definition in place, so pointers such as cantons, held from
  // before the edit, stay good.
  OnModal<QuaskoEditRegionMap2Dialog> edit([&](QuaskoEditRegionMap2Dialog& editor) {
    EXPECT_EQ(Find<wxTextCtrl>(editor, ID_MAP_NAME)->GetValue(), "Cantons");
    Find<GvColourButton>(editor, ID_MAP_COLOUR)->SetColour(RGB(255, 0, 0));
    Type(editor, ID_MAP_WIDTH, "3");
    editor.EndModal(editor.TransferDataFromWindow() ? wxID_OK : wxID_CANCEL);
  });
  Click(*m_Dialog, ID_MAP_EDIT);
  ASSERT_TRUE(edit.Acted());
  EXPECT_EQ(RegionMap("Cantons"), cantons) << "the same definition, edited";
  EXPECT_EQ(cantons->lineWidth, 3);
  EXPECT_EQ(cantons->lineColour, RGB(255, 0, 0));
  EXPECT_EQ(cantons->idField, "ID");
  EXPECT_TRUE(m_Doc->GetRegionMaps().IsChanged());
  EXPECT_EQ(m_Dialog->GetList()->GetStringSelection(), "Cantons");

  // The edit has set the flag, so it is cleared to show what the removal alone does to it.
  m_Doc->GetRegionMaps().SetChanged(false);
  Select("Districts");
  // The answer is queued before the click, since the question is asked and answered while the
  // click runs.
  m_Messages.QueueAnswer(ArdentaLib::IDNO);
  Click(*m_Dialog, ID_MAP_REMOVE);
  EXPECT_EQ(m_Messages.Last().text, "Are you sure you want to remove 'Districts' from the list?");
  // The mask keeps the button bits alone, so an icon or default-button flag would not matter.
  EXPECT_EQ(m_Messages.Last().flags & ArdentaLib::MB_TYPEMASK, ArdentaLib::MB_YESNO);
  EXPECT_EQ(m_Doc->GetRegionMaps().Size(), 2u);
  EXPECT_FALSE(m_Doc->GetRegionMaps().IsChanged());
  // Districts is still selected after No, so the second click asks about the same map without
  // selecting it again.
  m_Messages.QueueAnswer(ArdentaLib::IDYES);
  Click(*m_Dialog, ID_MAP_REMOVE);
  EXPECT_EQ(Items(*m_Dialog->GetList()), std::vector<std::string>{"Cantons"});
  EXPECT_EQ(RegionMap("Districts"), nullptr);
  EXPECT_TRUE(m_Doc->GetRegionMaps().IsChanged());

  // Without a selection the buttons do nothing.
  m_Dialog->GetList()->SetSelection(wxNOT_FOUND);
  const std::size_t boxes = m_Messages.Count();
  Click(*m_Dialog, ID_MAP_REMOVE);
  Click(*m_Dialog, ID_MAP_EDIT);
  EXPECT_EQ(m_Messages.Count(), boxes);
}

TEST_F(MapCatalogueTest, TheCommandRunsTheCatalogueAndAnAddedOverlayMapMarksTheProjectModified)
{
  // The fixture's own catalogue goes first; the one tested here is opened by the menu command.
  m_Dialog.reset();
  ASSERT_FALSE(m_Doc->IsModified());
  OnModal<QuaskoMapCatalogueDialog> catalogue([](QuaskoMapCatalogueDialog& dialog) {
    dialog.SelectTab(QuaskoMapCatalogueDialog::TAB_OVERLAY_MAPS);
    // The handler for the inner editor is set up inside the outer one, because it must exist while
    // Add runs and the catalogue is open.
    OnModal<QuaskoEditOverlayMapDialog> add([](QuaskoEditOverlayMapDialog& editor) {
      Type(editor, ID_MAP_NAME, "Rivers");
      Type(editor, ID_MAP_SHAPE, "rivers.shp ");
      Type(editor, ID_MAP_WIDTH, "12");
      editor.EndModal(editor.TransferDataFromWindow() ? wxID_OK : wxID_CANCEL);
    });
    dialog.Add();
    EXPECT_TRUE(add.Acted());
    dialog.EndModal(wxID_OK);
  });
  wxCommandEvent command(wxEVT_MENU, ToolkitId(kCommandMapCatalogue));
  m_Frame->ProcessEvent(command);
  ASSERT_TRUE(catalogue.Acted());
  ASSERT_EQ(m_Doc->GetOverlayMaps().Size(), 2u);
  // An added map goes to the end of the list: Canton borders keeps index 0, and Rivers gets 1.
  QuaskoOverlayMapDefinition* rivers = m_Doc->GetOverlayMaps().At(1);
  EXPECT_EQ(rivers->name, "Rivers");
  EXPECT_EQ(rivers->shapePath, "rivers.shp");
  EXPECT_EQ(rivers->lineWidth, 12) << "typed widths are not held to the spin range";
  EXPECT_TRUE(m_Doc->GetOverlayMaps().IsChanged());
  EXPECT_TRUE(m_Doc->IsModified());
}

TEST_F(MapCatalogueTest, TheOlderListEditsTheBorderShapeToo)
{
  QuaskoRegionMapsDialog list(m_Frame, m_Doc->GetRegionMaps());
  EXPECT_EQ(Items(*list.GetList()), (std::vector<std::string>{"Cantons", "Districts"}));
  list.GetList()->SetSelection(0);
  OnModal<QuaskoEditRegionMapDialog> edit([](QuaskoEditRegionMapDialog& editor) {
    Type(editor, ID_MAP_SHAPE, " borders.shp ");
    editor.EndModal(editor.TransferDataFromWindow() ? wxID_OK : wxID_CANCEL);
  });
  list.Edit();
  ASSERT_TRUE(edit.Acted());
  EXPECT_EQ(RegionMap("Cantons")->GetShape(), "borders.shp");
  EXPECT_TRUE(m_Doc->GetRegionMaps().IsChanged());
}

TEST(CPenStyleComboBox, DrawsAOnePixelLineAcrossItsItemInTheSelectionColours)
{
  // The frame is a top-level window and is released through Destroy at the end, which takes the
  // box, its child, with it.
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "pens");
  auto* box = new CPenStyleComboBox(frame, ID_MAP_PEN_STYLE);
  box->AppendPenStyle(wxEmptyString, 0);
  using PixelTesting::PixelOf;
  for (bool selected : {false, true})
  {
    // The bitmap starts in a colour that is neither white nor black, so a pixel left undrawn does
    // not pass for either.
    wxBitmap bitmap = PixelTesting::FilledBitmap(40, 15, wxColour(1, 2, 3));
    {
      // The block ends the memory DC before the bitmap is converted, as a bitmap should not be
      // read while it is selected into a DC.
      wxMemoryDC dc(bitmap);
      box->DrawStyleItem(dc, wxRect(0, 0, 40, 15), 0, selected);
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxColour background = selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : *wxWHITE;
    const wxColour line = selected ? *wxWHITE : *wxBLACK;
    // An item 15 pixels high has its middle at row 15 / 2 = 7. Columns 1 and 38 lie near the two
    // ends of the 40 pixel width, so the line has to run right across; rows 6 and 8 must be
    // background.
    for (int x : {1, 20, 38})
      EXPECT_EQ(PixelOf(image, x, 7), line) << selected << " at " << x;
    EXPECT_EQ(PixelOf(image, 20, 6), background) << "one pixel thick";
    EXPECT_EQ(PixelOf(image, 20, 8), background);
  }
  frame->Destroy();
}
