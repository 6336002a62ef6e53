// The result tables and the flow diagram of a copy of the demo project when
// a later model run ends, run as the user runs it from the model-run view:
// every open window shows the new run's numbers without a new choice, read
// once, with the grid's selection and place kept. (A run that is cancelled
// or fails: test_computemodelview.cpp.)

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/choice.h>

#include "app/docview/diagramrules.h"
#include "app/docview/modelinputediting.h"
#include "app/shell/computemodelview.h"
#include "app/shell/flowdiagramframe.h"
#include "app/shell/flowdiagramview.h"
#include "app/shell/quaskougctrl.h"
#include "app/shell/resulttableframe.h"
#include "app/shell/resulttableview.h"
#include "app/shell/sectortreectrl.h"
#include "app/shell/selectsubstanceandsourceview.h"
#include "app/ui/quaskostatusbar.h"
#include "project/diffusesource.h"
#include "project/emissionfactor.h"
#include "project/quaskodoc.h"
#include "project/sector.h"
#include "project/substance.h"
#include "dialogtesting.h"
#include "shelltesting.h"

namespace
{
// One open window of results: its selection pane and what it shows.
struct ResultWindow
{
  int kind = 0;
  QuaskoSelectSubstanceAndSourceView* pane = nullptr;
  // Null for the flow diagram.
  QuaskoResultTableView* table = nullptr;
  QuaskoFlowDiagramView* diagram = nullptr;

  // The texts the user reads: every cell of the grid, or every box of the
  // diagram.
  std::vector<std::string> Shown() const
  {
    std::vector<std::string> texts;
    if (table)
    {
      const QuaskoUGCtrl& grid = *table->GetGrid();
      for (int row = 0; row < grid.GetNumberRows(); ++row)
        for (int column = 0; column < grid.GetNumberCols(); ++column)
          texts.push_back(grid.GetCellValue(row, column).utf8_string());
    }
    else
      for (const QuaskoFlowDiagramBox& box : FlowDiagramBoxes())
        texts.push_back(diagram->GetBoxText(box.fileName));
    return texts;
  }
};

class ResultWindowsAfterRunTest : public DemoRunShellTest
{
protected:
  // Opens the window of that kind and chooses substance 0 of group 0 and
  // the root sector in its pane, as the user does.
  ResultWindow Open(int kind)
  {
    ResultWindow window;
    window.kind = kind;
    wxWindow* frame = dynamic_cast<wxWindow*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kind)));
    if (auto* tables = dynamic_cast<QuaskoResultTableFrame*>(frame))
    {
      window.pane = tables->GetSelectionPane();
      window.table = tables->GetTableView();
    }
    else if (auto* flow = dynamic_cast<QuaskoFlowDiagramFrame*>(frame))
    {
      window.pane = flow->GetSelectionView();
      window.diagram = flow->GetDiagramView();
    }
    EXPECT_NE(window.pane, nullptr) << "kind " << kind;
    if (!window.pane)
      return window;
    PumpIdle();
    for (wxChoice* combo : {window.pane->GetGroupCombo(), window.pane->GetSubstanceCombo()})
    {
      combo->SetSelection(0);
      wxCommandEvent chosen(wxEVT_CHOICE, combo->GetId());
      chosen.SetInt(0);
      combo->ProcessWindowEvent(chosen);
    }
    QuaskoSectorTreeCtrl* tree = window.pane->GetTree();
    tree->SelectItem(tree->FindItem(&m_Doc->GetRootSector(), tree->GetRootItem()));
    PumpIdle();
    return window;
  }

  // Sewer losses of 10 % in place of 4 %, which changes what reaches the
  // water, and the first diffuse source's emission factor doubled, which
  // changes the gross emission too.
  void ChangeInputs()
  {
    auto* doc = dynamic_cast<QuaskoDoc*>(m_Doc);
    ASSERT_NE(doc, nullptr);
    const QuaskoInputRow* loss = nullptr;
    for (const QuaskoInputRow& row : SewageSystemInputRows())
      if (std::string(row.input) == kLossSewageSystemInput)
        loss = &row;
    ASSERT_NE(loss, nullptr);
    ASSERT_EQ(ApplyInputText(*doc, *loss, "10"), QuaskoInputApplied::Stored);

    std::function<QuaskoDiffuseSource*(QuaskoNode*)> factored = [&](QuaskoNode* node) -> QuaskoDiffuseSource* {
      QuaskoEmissionParameters parameters;
      if (auto* source = dynamic_cast<QuaskoDiffuseSource*>(node))
        return source->GetEmissionParameters(m_Substance, parameters) &&
                   parameters.GetFactors().kind == QuaskoEmissionFactor::kNumber && parameters.GetFactors().number > 0
                 ? source
                 : nullptr;
      if (auto* sector = dynamic_cast<QuaskoSector*>(node))
        for (QuaskoNode* child : sector->GetChildren())
          if (QuaskoDiffuseSource* found = factored(child))
            return found;
      return nullptr;
    };
    QuaskoDiffuseSource* source = factored(&m_Doc->GetRootSector());
    ASSERT_NE(source, nullptr);
    QuaskoEmissionParameters parameters;
    ASSERT_TRUE(source->GetEmissionParameters(m_Substance, parameters));
    QuaskoEmissionFactor factor = parameters.GetFactors();
    factor.number *= 2;
    source->SetEmissionFactor(factor, m_Substance);
  }

  // The model-run view with substance 0 of group 0 and the root sector
  // chosen; it becomes the active window.
  QuaskoComputeModelView* ComputeView()
  {
    auto* view = dynamic_cast<QuaskoComputeModelView*>(CChildFrame::ActiveViewOf(
      dynamic_cast<wxWindow*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindComputeModel)))));
    if (!view)
      return nullptr;
    for (int id : {QuaskoComputeModelView::kGroupComboId, QuaskoComputeModelView::kSubstanceComboId})
    {
      auto* box = Find<wxChoice>(*view, id);
      box->SetSelection(0);
      wxCommandEvent chosen(wxEVT_CHOICE, id);
      chosen.SetEventObject(box);
      chosen.SetInt(0);
      box->GetEventHandler()->ProcessEvent(chosen);
    }
    auto* tree = Find<QuaskoSectorTreeCtrl>(*view, QuaskoComputeModelView::kSectorTreeId);
    tree->SelectItem(tree->FindItem(&m_Doc->GetRootSector(), tree->GetRootItem()));
    return view;
  }

  // The compute button, then the events up to the run's end (the status
  // bar says so when the run's end has been handled).
  void Compute(QuaskoComputeModelView& view)
  {
    wxStatusBar* status = m_Frame->GetQuaskoStatusBar();
    status->SetStatusText(wxEmptyString, 0);
    ModalGuard guard(120000);
    view.OnCompute();
    ASSERT_TRUE(TulmorTesting::PumpEventsUntil([&] { return status->GetStatusText(0).StartsWith("Model run ended: "); },
                                               std::chrono::seconds(120)))
      << status->GetStatusText(0);
  }

  // Asserts that the window shows what the same choice made anew shows.
  static void ExpectSameAsANewChoice(const ResultWindow& window)
  {
    const std::vector<std::string> shown = window.Shown();
    const QuaskoResultChoice choice = window.pane->GetChoice();
    window.pane->SelectionChanged().emit(choice.group, choice.substance, choice.node);
    EXPECT_EQ(shown, window.Shown()) << "a new choice shows other numbers";
  }
};
} // namespace

TEST_F(ResultWindowsAfterRunTest, EveryOpenTableAndTheFlowDiagramShowTheNextRunsNumbersWithoutANewChoice)
{
  struct Before
  {
    std::vector<std::string> shown;
    int rebuilds = 0;
    QuaskoUGCtrl::Place place;
  };
  std::vector<ResultWindow> windows;
  std::vector<Before> before;
  for (int kind : {kViewKindSummaryTable, kViewKindTop10Table, kViewKindSingleTable, kViewKindTreatmentPlantTable,
                   kViewKindDetailedTable, kViewKindFlowDiagram})
  {
    SCOPED_TRACE(kind);
    const ResultWindow window = Open(kind);
    ASSERT_NE(window.pane, nullptr);
    Before was;
    if (QuaskoResultTableView* table = window.table)
    {
      // A block per canton makes the detailed table taller than its window.
      if (kind == kViewKindDetailedTable)
        ChooseInCombo(kCommandRegionMapCombo, "Cantons");
      // The user's place in the grid: a block of the last row's cells, the
      // current cell in it, scrolled down to it.
      QuaskoUGCtrl& grid = *table->GetGrid();
      const int last = grid.GetNumberRows() - 1;
      ASSERT_GE(last, 0);
      grid.SetGridCursor(last, 1);
      grid.SelectBlock(last, 0, last, 1);
      grid.MakeCellVisible(last, 1);
      was.place = grid.GetPlace();
      EXPECT_TRUE(kind != kViewKindDetailedTable || was.place.viewY > 0) << "scrolled";
      was.rebuilds = table->GetState().GetRebuildCount();
    }
    was.shown = window.Shown();
    ASSERT_FALSE(was.shown.empty());
    windows.push_back(window);
    before.push_back(was);
  }

  ChangeInputs();
  QuaskoComputeModelView* run = ComputeView();
  ASSERT_NE(run, nullptr);
  Compute(*run);
  EXPECT_TRUE(m_Messages.Boxes().empty()) << m_Messages.Last().text;

  for (std::size_t i = 0; i < windows.size(); ++i)
  {
    const ResultWindow& window = windows[i];
    SCOPED_TRACE(window.kind);
    EXPECT_NE(window.Shown(), before[i].shown) << "still the previous run's numbers";
    if (QuaskoResultTableView* table = window.table)
    {
      EXPECT_EQ(table->GetState().GetRebuildCount(), before[i].rebuilds + 1) << "read once";
      const QuaskoUGCtrl::Place place = table->GetGrid()->GetPlace();
      EXPECT_EQ(place.cursorRow, before[i].place.cursorRow);
      EXPECT_EQ(place.cursorColumn, before[i].place.cursorColumn);
      EXPECT_EQ(place.viewY, before[i].place.viewY);
      EXPECT_EQ(place.selection.size(), 1u);
      if (place.selection.size() == 1u)
      {
        EXPECT_EQ(place.selection[0].top, before[i].place.cursorRow);
        EXPECT_EQ(place.selection[0].right, 1);
      }
    }
    ExpectSameAsANewChoice(window);
  }
}
