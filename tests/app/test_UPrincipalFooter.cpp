// The footer of the main window's grid on "Dados": the stored view keeps its footer hidden
// (its stored footer summary names a field by name only, which no column shows), and once
// the footer is switched on for the sample survey table, its cells show the totals the
// database itself works out.
#include "app/UPrincipal.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataSummary.h"
#include "tests/app/MainWindowTestSupport.h"
#include "cx/grid/cxGridDBTableView.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"
#include "platform/native/SampleData.h"
#include "platform/rtl/SysUtils.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"

using namespace datatest;

namespace {

class MainWindowFooterTest : public MainWindowFilesTestBase {
protected:
  TcxGridDBColumn* columnOf(const std::string& AFieldName) {
    TcxGridDBTableView* view = form->GradeDBTableView1;
    for (Integer i = 0; i < view->ItemCount(); ++i) {
      auto* column = dynamic_cast<TcxGridDBColumn*>(view->Items(i));
      if (column && SameText(column->DataBinding()->FieldName(), AFieldName)) return column;
    }
    return nullptr;
  }
};

TEST_F(MainWindowFooterTest, TheSampleTablesTotalsShowInTheFooterCells) {
  const std::string path = dir + "\\amostra.db";
  native::sample::writeSurveyDatabase(UnixPath(path), 40);
  double moradores = 0;
  double linhas = 0;
  {
    native::JetDatabase db(UnixPath(path));
    native::QueryResult r = db.query("select sum(moradores), count(*) from domicilios");
    moradores = r.at(0, 0).toDouble();
    linhas = r.at(0, 1).toDouble();
  }
  ASSERT_EQ(linhas, 40);
  form->EdArquivo->SetFileName(path);
  form->edTabela->SetText("domicilios");
  form->BtnAbrirBanco->Click();
  ASSERT_TRUE(form->Tabela->Active());
  form->Paginas->SetActivePage(form->Dados);
  guitest::pumpFor(150);

  TcxGridDBTableView* view = form->GradeDBTableView1;
  auto* info = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  // As stored: one footer summary, by field name only, and no footer on screen.
  TcxDataSummary* summary = view->DataController()->Summary();
  ASSERT_EQ(summary->FooterSummaryItems()->Count(), 1);
  EXPECT_EQ(summary->FooterSummaryItems()->Items(0)->ItemLink(), nullptr);
  ASSERT_NE(info->FooterViewInfo(), nullptr);
  EXPECT_FALSE(info->FooterViewInfo()->GetVisible());
  EXPECT_EQ(info->ClientBounds().bottom, info->Bounds().bottom);

  TcxGridDBColumn* moradoresColumn = columnOf("moradores");
  TcxGridDBColumn* idColumn = columnOf("id");
  ASSERT_NE(moradoresColumn, nullptr);
  ASSERT_NE(idColumn, nullptr);
  auto* sum = As<TcxGridDBTableSummaryItem>(summary->FooterSummaryItems()->Add());
  sum->SetKind(skSum);
  sum->SetColumn(moradoresColumn);
  auto* count = As<TcxGridDBTableSummaryItem>(summary->FooterSummaryItems()->Add());
  count->SetKind(skCount);
  count->SetColumn(idColumn);
  view->OptionsView()->SetFooter(true);
  guitest::pumpFor(100);

  auto* footer = dynamic_cast<TcxGridFooterViewInfo*>(info->FooterViewInfo());
  ASSERT_NE(footer, nullptr);
  ASSERT_TRUE(footer->GetVisible());
  TcxGridColumnHeaderViewInfo* sumCell = footer->GetItem(moradoresColumn->VisibleIndex());
  TcxGridColumnHeaderViewInfo* countCell = footer->GetItem(idColumn->VisibleIndex());
  EXPECT_EQ(sumCell->Text, FormatFloat("0.00", moradores));
  EXPECT_EQ(countCell->Text, "40");
  EXPECT_EQ(footer->Bounds.bottom, info->Bounds().bottom) << "the footer ends the view";

  TBitmap page;
  guitest::captureWindow(form->Handle(), page);
  EXPECT_FALSE(guitest::savePng(page, "main-window-dados-footer").empty());
  EXPECT_TRUE(boxes().Calls().empty());
}

}  // namespace
