// The column filter drop-down on the sample survey table: its lines (special entries, then
// the column's values in their own order), choosing by mouse and keys, the rows a choice
// leaves, the entry that stands for the present condition, its size, and a list that
// cannot be built.
#include <algorithm>
#include <functional>
#include <set>

#include "FilterTestSupport.h"
#include "TestFramework.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "platform/rtl/SysUtils.h"

using namespace filtertest;
using namespace guitest;

namespace {

class GridFilterPopupTest : public SampleFilterTest {
protected:
  void SetUp() override {
    SampleFilterTest::SetUp();
    openSample();
  }
  // The distinct non-null texts of a field over the query's records, in the order the
  // class library compares cp1252 texts (AnsiCompareStr: dictionary order, an accented
  // letter beside its plain one), and whether a null was met.
  std::vector<std::string> distinctTexts(const std::string& AField, bool& AHasNull) {
    std::set<std::string> seen;
    eachValue(AField, AHasNull, [&](TField* F) { seen.insert(F->AsString()); });
    std::vector<std::string> result(seen.begin(), seen.end());
    std::sort(result.begin(), result.end(),
              [](const std::string& A, const std::string& B) { return AnsiCompareStr(A, B) < 0; });
    return result;
  }
  std::set<double> distinctNumbers(const std::string& AField, bool& AHasNull) {
    std::set<double> result;
    eachValue(AField, AHasNull, [&](TField* F) { result.insert(F->AsFloat()); });
    return result;
  }
  // Hands every non-null value of a field over the query's records to AOnValue.
  void eachValue(const std::string& AField, bool& AHasNull, const std::function<void(TField*)>& AOnValue) {
    AHasNull = false;
    for (q->First(); !q->Eof(); q->Next()) {
      TField* f = q->FieldByName(AField);
      if (f->IsNull())
        AHasNull = true;
      else
        AOnValue(f);
    }
  }
  Integer countOf(const std::string& AField, const std::string& AText) {
    Integer n = 0;
    for (q->First(); !q->Eof(); q->Next())
      if (!q->FieldByName(AField)->IsNull() && q->FieldByName(AField)->AsString() == AText) ++n;
    return n;
  }
  // The values behind the value lines of the open drop-down, as numbers.
  std::vector<double> valueNumbers() {
    std::vector<double> result;
    TcxDataFilterValueList* values = popup()->Values();
    for (Integer i = 0; i < values->Count(); ++i)
      if (values->Items(i).Kind == fviValue) result.push_back(values->Items(i).Value.AsDouble());
    return result;
  }
  std::vector<std::string> special(bool ABlanks) {
    std::vector<std::string> result{"(All)", "(Custom...)"};
    if (ABlanks) {
      result.push_back("(Blanks)");
      result.push_back("(NonBlanks)");
    }
    return result;
  }
};

TEST_F(GridFilterPopupTest, AccentedTextsFollowTheSpecialEntriesInDictionaryOrder) {
  bool hasNull = false;
  std::vector<std::string> states = distinctTexts("estado", hasNull);
  ASSERT_FALSE(hasNull);
  ASSERT_GT(states.size(), 5u);
  dropDown("estado");
  std::vector<std::string> expected = special(false);
  expected.insert(expected.end(), states.begin(), states.end());
  EXPECT_EQ(lines(), expected);
  // Worked out by hand for the sample's names: accents and case do not part a word from
  // its plain spelling, and the space sorts before the letters.
  std::vector<std::string> shown = lines();
  auto pos = [&](const char* s) { return std::find(shown.begin(), shown.end(), s) - shown.begin(); };
  for (auto [before, after] : {std::pair{"Amapá", "Amazonas"}, std::pair{"Pará", "Paraíba"},
                               std::pair{"Paraíba", "Paraná"}, std::pair{"Rio de Janeiro", "Rio Grande do Norte"},
                               std::pair{"Santa Catarina", "São Paulo"}, std::pair{"Goiás", "Maranhão"}}) {
    ASSERT_LT(pos(after), static_cast<long>(shown.size())) << after;
    EXPECT_LT(pos(before), pos(after)) << before << " before " << after;
  }
  EXPECT_EQ(popup()->ListBox()->GetCurrentIndex(), -1) << "no condition on the column: no current line";
}

// Numbers and dates come in the order of their values, blanks as the two special entries.
TEST_F(GridFilterPopupTest, NumbersAndDatesFollowInTheirValueOrderWithBlanksOffered) {
  for (const char* field : {"moradores", "area", "data_visita"}) {
    SCOPED_TRACE(field);
    bool hasNull = false;
    std::set<double> numbers = distinctNumbers(field, hasNull);
    dropDown(field);
    std::vector<std::string> shown = lines();
    std::vector<std::string> head = special(hasNull);
    ASSERT_GE(shown.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + head.size()), head);
    EXPECT_EQ(shown.size(), head.size() + numbers.size());
    EXPECT_EQ(valueNumbers(), std::vector<double>(numbers.begin(), numbers.end()));
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return !popupOpen(); }));
  }
  bool areaHasNull = false;
  distinctNumbers("area", areaHasNull);
  EXPECT_TRUE(areaHasNull) << "the sample's first hundred households have areas left blank";
}

TEST_F(GridFilterPopupTest, EscClosesWithoutFilteringAndTheButtonPopsUp) {
  dropDown("estado");
  TcxGridColumnHeaderFilterButtonViewInfo* button = filterButton(column("estado"));
  EXPECT_EQ(button->State(), gcsPressed);
  EXPECT_TRUE(view->IsControlFocused()) << "the open drop-down holds the grid's focus";
  pressKey(VK_DOWN);
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return !popupOpen(); }));
  EXPECT_TRUE(filter()->IsEmpty());
  EXPECT_EQ(view->DataController()->GetRowCount(), 100);
  EXPECT_NE(filterButton(column("estado"))->State(), gcsPressed);
  EXPECT_EQ(popup()->ListBox()->Items()->Count(), 0) << "a closed drop-down keeps no lines";
}

TEST_F(GridFilterPopupTest, ASecondPressOnTheButtonClosesTheDropDown) {
  dropDown("moradores");
  clickAt(view->Site(), guitest::centreOf(filterButton(column("moradores"))->Bounds));
  ASSERT_TRUE(pumpUntil([&] { return !popupOpen(); }));
  pumpUntilIdle();
  EXPECT_FALSE(popupOpen()) << "the press that closed it does not open it again";
  EXPECT_NE(filterButton(column("moradores"))->State(), gcsPressed);
  dropDown("moradores");  // the next press opens it
}

TEST_F(GridFilterPopupTest, AValueChosenByMouseLeavesItsRowsAndIsCurrentOnTheNextOpening) {
  const std::string state = "Goiás";
  const Integer expected = countOf("estado", state);
  ASSERT_GT(expected, 0);
  dropDown("estado");
  const Integer line = lineIndex(state);
  // Hot tracking: the line under the mouse becomes current.
  moveMouseTo(popup()->ListBox()->InnerListBox()->ClientToScreen(linePoint(line)));
  ASSERT_TRUE(pumpUntil([&] { return popup()->ListBox()->GetCurrentIndex() == line; }));
  clickLine(line);
  EXPECT_TRUE(filter()->Active());
  std::vector<std::string> rows = rowTexts("estado");
  EXPECT_EQ(static_cast<Integer>(rows.size()), expected);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), state), expected);
  ASSERT_NE(filterBox(), nullptr);
  EXPECT_TRUE(filterBox()->GetVisible());
  EXPECT_EQ(filterBox()->Text, "(estado = Goiás)");

  dropDown("estado");
  EXPECT_EQ(popup()->ListBox()->GetCurrentIndex(), lineIndex(state)) << "the present condition's line";
  // "(All)" by keys takes the column's condition away; the filter stays switched on.
  pressKey(VK_HOME);
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !popupOpen(); }));
  EXPECT_TRUE(filter()->IsEmpty());
  EXPECT_TRUE(filter()->Active());
  EXPECT_EQ(view->DataController()->GetRowCount(), 100);
}

TEST_F(GridFilterPopupTest, BlanksAndNonBlanksByKeysAndMouse) {
  bool hasNull = false;
  std::set<double> areas = distinctNumbers("area", hasNull);
  ASSERT_TRUE(hasNull);
  Integer blanks = 0;
  for (q->First(); !q->Eof(); q->Next()) blanks += q->FieldByName("area")->IsNull() ? 1 : 0;

  dropDown("area");
  pressKey(VK_HOME);
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  ASSERT_EQ(popup()->ListBox()->GetCurrentIndex(), 2);
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !popupOpen(); }));
  std::vector<std::string> rows = rowTexts("area");
  EXPECT_EQ(static_cast<Integer>(rows.size()), blanks);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "<null>"), blanks);
  // A query data set writes the comparison with null as IS.
  EXPECT_EQ(filterBox()->Text, "(area IS blank)");

  dropDown("area");
  EXPECT_EQ(popup()->ListBox()->GetCurrentIndex(), lineIndex("(Blanks)"));
  clickLine(lineIndex("(NonBlanks)"));
  rows = rowTexts("area");
  EXPECT_EQ(static_cast<Integer>(rows.size()), 100 - blanks);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "<null>"), 0);
  EXPECT_EQ(filterBox()->Text, "(area IS NOT blank)");
}

TEST_F(GridFilterPopupTest, ANumberAndADateChosenLeaveTheirRows) {
  dropDown("moradores");
  clickLine(lineIndex("3"));
  std::vector<std::string> rows = rowTexts("moradores");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "3"), static_cast<long>(rows.size()));
  EXPECT_EQ(filterBox()->Text, "(moradores = 3)");

  // A second column's condition joins the first.
  dropDown("data_visita");
  const Integer first = lineIndex("(All)") + 2;  // the earliest visit
  const double earliest = popup()->Values()->Items(first).Value.AsDouble();
  clickLine(first);
  TcxCustomDataController* dc = view->DataController();
  ASSERT_EQ(dc->GetRowCount(), 1);
  Variant date, people;
  dc->GetRowValue(0, column("data_visita")->Index(), date);
  dc->GetRowValue(0, column("moradores")->Index(), people);
  EXPECT_DOUBLE_EQ(date.AsDouble(), earliest);
  EXPECT_EQ(VarToStr(people), "3");
}

// The list shows MaxDropDownCount lines at most, with a scroll bar beside them when there
// are more; it is as wide as the widest line + 4, and never narrower than the header.
TEST_F(GridFilterPopupTest, TheListIsSizedByItsLinesAndNeverNarrowerThanTheHeader) {
  struct Case {
    const char* field;
    Integer columnWidth;
    Integer maxCount;
  } cases[] = {{"area", 40, 15}, {"area", 40, 0}, {"estado", 40, 15}, {"estado", 400, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " width " + std::to_string(c.columnWidth) + " max " +
                 std::to_string(c.maxCount));
    view->Filtering()->SetMaxDropDownCount(c.maxCount);
    column(c.field)->SetWidth(c.columnWidth);
    grid->LayoutChanged();
    pumpUntilIdle();
    dropDown(c.field);
    TcxListBox* box = popup()->ListBox();
    const Integer count = box->Items()->Count();
    const Integer rows = c.maxCount != 0 && count > c.maxCount ? c.maxCount : count;
    TCanvas* canvas = box->InnerListBox()->Canvas();
    EXPECT_EQ(box->ItemHeight(), canvas->TextHeight("Qq"));
    EXPECT_EQ(box->Height(), rows * box->ItemHeight());
    Integer widest = 0;
    for (Integer i = 0; i < count; ++i) widest = std::max(widest, canvas->TextWidth(box->Items()->Strings(i)));
    Integer width = widest + 4 + (count > rows ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    const TRect header = headerCell(column(c.field))->Bounds;
    const Integer indents = popup()->GetHorzClientIndent();
    if (header.right - header.left > indents + width) width = header.right - header.left - indents;
    EXPECT_EQ(box->Width(), width);
    EXPECT_EQ(popup()->Width(), width + indents);
    // Right edges of the drop-down and of the header line up; it opens under the header.
    EXPECT_EQ(popup()->Left() + popup()->Width(), view->Site()->ClientToScreen(TPoint{header.right, 0}).x);
    // Under the filter button when the screen has room below.
    if (c.maxCount != 0) {
      const TRect button = filterButton(column(c.field))->Bounds;
      EXPECT_EQ(popup()->Top(), view->Site()->ClientToScreen(TPoint{0, button.bottom}).y);
    }
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return !popupOpen(); }));
  }
}

TEST_F(GridFilterPopupTest, TheOpenDropDownAsItLooks) {
  dropDown("estado");
  pressKey(VK_DOWN);
  pumpUntilIdle();
  TBitmap shot;
  captureWindow(form->Handle(), shot);
  TBitmap drop;
  captureWindow(popup()->Handle(), drop);
  savePng(drop, "filter_dropdown");
  // The single frame, then the lines on the window colour.
  EXPECT_EQ(pixelAt(drop, 0, drop.Height() / 2), static_cast<uint32_t>(ColorToRGB(clWindowText)));
  EXPECT_EQ(pixelAt(drop, drop.Width() - 1, 5), static_cast<uint32_t>(ColorToRGB(clWindowText)));
  const Integer h = popup()->ListBox()->ItemHeight();
  const Integer last = popup()->ListBox()->Items()->Count() - 1;
  EXPECT_EQ(pixelAt(drop, 100, 1 + std::min(last, 14) * h + h / 2),
            static_cast<uint32_t>(ColorToRGB(clWindow)));
  // The current line on the highlight colour.
  const Integer current = popup()->ListBox()->GetCurrentIndex();
  ASSERT_GE(current, 0);
  EXPECT_EQ(pixelAt(drop, 100, 1 + current * h + h / 2), static_cast<uint32_t>(ColorToRGB(clHighlight)));
  savePng(shot, "filter_dropdown_form");
  pressKey(VK_ESCAPE);
}

// A handler that fails while the list is built: the failure is shown, nothing opens and no
// line is kept, the button is up again, and the next press opens the list.
TEST_F(GridFilterPopupTest, AListThatCannotBeBuiltLeavesNothingOpen) {
  struct Failing : TObject {
    bool Fail = true;
    void Values(TcxCustomGridTableItem*, TcxDataFilterValueList*) {
      if (Fail) throw Exception("lista indisponível");
    }
  } handler;
  TcxGridDBColumn* estado = column("estado");
  estado->SetOnGetFilterValues(TcxGridGetFilterValuesEvent(&handler, &Failing::Values));
  clickAt(view->Site(), guitest::centreOf(filterButton(estado)->Bounds));
  ASSERT_TRUE(pumpUntil([&] { return !boxes().Calls().empty(); })) << "the failure is shown";
  EXPECT_NE(boxes().Calls()[0].Text.find("lista indisponível"), std::string::npos) << boxes().Calls()[0].Text;
  expectBoxes();
  pumpUntilIdle();
  EXPECT_FALSE(popupOpen());
  ASSERT_NE(popup(), nullptr);
  EXPECT_EQ(popup()->Texts()->Count(), 0);
  EXPECT_EQ(popup()->ListBox()->Items()->Count(), 0);
  EXPECT_EQ(popup()->FilterButton(), nullptr);
  EXPECT_NE(filterButton(estado)->State(), gcsPressed);
  EXPECT_TRUE(filter()->IsEmpty());

  handler.Fail = false;
  dropDown("estado");
  EXPECT_GT(lines().size(), 2u);
  pressKey(VK_ESCAPE);
}

}  // namespace
