// A bound view's columns and their data controller: the lines a column's filter drop-down
// offers (the column's distinct values, adjusted by the column's events), the view found as
// the data controller's owner, and a field's focus request opening the editor on its column.
#include <memory>
#include <string>

#include "DBGridTestSupport.h"
#include "GridTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxDBDataController.h"
#include "cx/grid/cxGridDBTableView.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"

using namespace datatest;
using namespace gridtest;
using namespace guitest;

namespace {

// Shows ages as "N anos" in filter texts, and lists only the adults.
class TColumnEvents : public TObject {
  RTL_DECLARE_CLASS(TColumnEvents, TObject)
public:
  TColumnEvents() = default;
  void FilterDisplayText(TcxCustomGridTableItem*, const Variant& AValue, std::string& AText) {
    if (!VarIsNull(AValue)) AText += " anos";
  }
  void FilterValues(TcxCustomGridTableItem*, TcxDataFilterValueList* AList) {
    for (Integer i = AList->Count() - 1; i >= 0; --i)
      if (AList->Items(i).Kind == fviValue && AList->Items(i).Value.AsInteger() < 21) AList->Delete(i);
  }
};
RTL_IMPLEMENT_CLASS(TColumnEvents)

// A data controller that belongs to no view.
class TPlainController : public TcxDBDataController {
  RTL_DECLARE_CLASS(TPlainController, TcxDBDataController)
public:
  explicit TPlainController(TComponent* AOwner) : TcxDBDataController(AOwner) {}
  TObject* GetItem(Integer) override { return nullptr; }
};
RTL_IMPLEMENT_CLASS(TPlainController)

// The people file (Id, Nome, Idade) in a bound view on a shown window.
class GridFilterValuesTest : public DBGridFileTest {
protected:
  void SetUp() override {
    DBGridFileTest::SetUp();
    makeFile("pessoas.db", WritePeopleFile);
    openGridOnFile("select * from Pessoas", Bounds(100, 100, 400, 300), Bounds(0, 0, 300, 200));
    form->Show();
    grid->LayoutChanged();
  }
  void execute(const std::string& ASql) {
    q->Close();
    native::JetDatabase(UnixPath(path)).execute(ASql);
    q->Open();
  }
};

TEST_F(GridFilterValuesTest, AColumnsFilterLinesAreItsValuesAsTheColumnShowsThem) {
  execute("insert into Pessoas values (6, 'Fábio', null)");
  TcxGridColumn* idade = column("Idade");
  ASSERT_NE(idade, nullptr);
  TStringList lines;
  TObjectPtr<TcxDataFilterValueList> list(view->DataController()->Filter()->CreateValueList());
  idade->DataBinding()->GetFilterStrings(&lines, list.get());
  EXPECT_EQ(lines.CommaText(), "(All),(Custom...),(Blanks),(NonBlanks),19,28,30,45,52");

  TColumnEvents events;
  idade->SetOnGetFilterDisplayText(TcxGridGetFilterDisplayTextEvent(&events, &TColumnEvents::FilterDisplayText));
  idade->SetOnGetFilterValues(TcxGridGetFilterValuesEvent(&events, &TColumnEvents::FilterValues));
  lines.Add("a line from before");
  idade->DataBinding()->GetFilterStrings(&lines, list.get());
  EXPECT_EQ(lines.CommaText(),
            "(All),(Custom...),(Blanks),(NonBlanks),\"28 anos\",\"30 anos\",\"45 anos\",\"52 anos\"");
  ASSERT_EQ(lines.Count(), list->Count());
  for (Integer i = 0; i < lines.Count(); ++i) EXPECT_EQ(lines.Objects(i), &list->Items(i)) << i;
  // The entry a condition on the column stands for.
  idade->DataBinding()->AddToFilter(nullptr, foEqual, Variant(45));
  EXPECT_EQ(list->GetIndexByCriteriaItem(view->DataController()->Filter()->FindItemByItemLink(idade)), 6);
}

// A text column of a data set compared by the locale, as the program's grid compares it:
// each spelling is a line of its own, once however many records hold it, in the locale's
// order (small letters before capitals, an accent after its plain letter).
TEST_F(GridFilterValuesTest, EachSpellingOfATextIsOneLineInTheLocalesOrder) {
  execute("insert into Pessoas values (6, 'ana', 1), (7, 'ANA', 2), (8, 'ána', 3), (9, 'ana', 4), "
          "(10, null, 5), (11, 'Ana', 6), (12, 'eva', 7)");
  view->DataController()->SetOptions(view->DataController()->Options() + TcxDataControllerOptions{dcoAnsiSort});
  TcxGridColumn* nome = column("Nome");
  ASSERT_NE(nome, nullptr);
  TStringList lines;
  TObjectPtr<TcxDataFilterValueList> list(view->DataController()->Filter()->CreateValueList());
  nome->DataBinding()->GetFilterStrings(&lines, list.get());
  EXPECT_EQ(lines.CommaText(), "(All),(Custom...),(Blanks),(NonBlanks),ana,Ana,ANA,ána,Bruno,Carla,Duarte,eva,Eva");
  // Without case, the first spelling met of each name stands for all of them.
  view->DataController()->Filter()->SetOptions({fcoCaseInsensitive});
  nome->DataBinding()->GetFilterStrings(&lines, list.get());
  EXPECT_EQ(lines.CommaText(), "(All),(Custom...),(Blanks),(NonBlanks),Ana,ána,Bruno,Carla,Duarte,Eva");
}

TEST_F(GridFilterValuesTest, TheDataControllerNamesItsViewAsItsOwner) {
  IcxGridDataControllerOwner* owner = cxGridDataControllerOwner(view->DataController());
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->GetGridView(), view);
  TcxGridTableView* unbound = New<TcxGridTableView>(form);
  ASSERT_NE(cxGridDataControllerOwner(unbound->DataController()), nullptr);
  EXPECT_EQ(cxGridDataControllerOwner(unbound->DataController())->GetGridView(), unbound);
  // A data controller outside the grid offers no owner.
  TObjectPtr<TPlainController> plain(New<TPlainController>(nullptr));
  EXPECT_EQ(cxGridDataControllerOwner(plain.get()), nullptr);
}

TEST_F(GridFilterValuesTest, AFieldsFocusRequestOpensTheEditorOnItsColumn) {
  grid->SetFocus();
  TcxGridColumn* idade = column("Idade");
  TcxGridColumn* nome = column("Nome");
  q->FieldByName("Idade")->FocusControl();
  EXPECT_TRUE(idade->Editing()) << "the editor opens on the field's column";
  EXPECT_TRUE(idade->Focused());
  // A column that may not be edited does not take the request.
  nome->Options()->SetEditing(false);
  q->FieldByName("Nome")->FocusControl();
  EXPECT_FALSE(nome->Editing());
}

}  // namespace
