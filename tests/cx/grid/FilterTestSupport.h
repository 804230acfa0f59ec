#pragma once
// The fixture of the filter box and filter drop-down tests: the sample survey table's first
// hundred households (accented state names, whole numbers, areas with blanks, visit dates)
// in a data-set table view on a shown form, with the paths to the header filter buttons,
// the drop-down and its lines, and the filter box.
#include <string>
#include <vector>

#include "DBGridTestSupport.h"
#include "TestFramework.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/editors/choices/cxListBox.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewFilterBoxInfo.h"
#include "cx/grid/cxGridTableViewFilterPopup.h"
#include "platform/gui/GuiTestSupport.h"

namespace filtertest {

class SampleFilterTest : public gridtest::DBGridFileTest {
protected:
  void openSample(TcxLookAndFeelKind AKind = lfStandard) {
    openGrid(gridtest::sampleDatabase(),
             "select id, estado, moradores, area, data_visita from domicilios where id <= 100",
             TRect{60, 60, 960, 660}, TRect{0, 0, 880, 560});
    if (HasFatalFailure()) return;
    grid->LookAndFeel()->SetKind(AKind);
    grid->LookAndFeel()->SetNativeStyle(false);
    for (Integer i = 0; i < view->ItemCount(); ++i) view->Items(i)->SetWidth(150);
    showGrid(true);
  }

  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridTableController* controller() { return static_cast<TcxGridTableController*>(view->Controller()); }
  TcxGridFilterPopup* popup() { return controller()->ExistingFilterPopup(); }
  bool popupOpen() { return controller()->IsFilterPopupOpen(); }
  TcxDataFilterCriteria* filter() { return view->DataController()->Filter(); }
  TcxGridFilterViewInfo* filterBox() { return dynamic_cast<TcxGridFilterViewInfo*>(viewInfo()->FilterViewInfo()); }

  TcxGridDBColumn* column(const std::string& AFieldName) {
    for (Integer i = 0; i < view->ItemCount(); ++i)
      if (auto* c = dynamic_cast<TcxGridDBColumn*>(view->Items(i)); c->DataBinding()->FieldName() == AFieldName) return c;
    ADD_FAILURE() << "no column " << AFieldName;
    return nullptr;
  }
  TcxGridColumnHeaderViewInfo* headerCell(TcxGridColumn* AColumn) {
    auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(viewInfo()->HeaderViewInfo());
    for (Integer i = 0; header && i < header->GetItemCount(); ++i)
      if (header->GetItem(i)->Column() == AColumn) return header->GetItem(i);
    return nullptr;
  }
  TcxGridColumnHeaderFilterButtonViewInfo* filterButton(TcxGridColumn* AColumn) {
    TcxGridColumnHeaderViewInfo* cell = headerCell(AColumn);
    for (Integer i = 0; cell && i < cell->GetAreaCount(); ++i)
      if (auto* button = dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(cell->GetArea(i))) return button;
    return nullptr;
  }

  // A real click on the column's header filter button, then the drop-down open.
  void dropDown(const std::string& AFieldName) {
    TcxGridColumnHeaderFilterButtonViewInfo* button = filterButton(column(AFieldName));
    ASSERT_NE(button, nullptr) << AFieldName << " has a filter button";
    guitest::clickAt(view->Site(), guitest::centreOf(button->Bounds));
    ASSERT_TRUE(guitest::pumpUntil([&] { return popupOpen(); })) << "the drop-down of " << AFieldName << " opens";
    guitest::pumpUntilIdle();
  }
  std::vector<std::string> lines() {
    std::vector<std::string> result;
    TStrings* items = popup()->ListBox()->Items();
    for (Integer i = 0; i < items->Count(); ++i) result.push_back(items->Strings(i));
    return result;
  }
  Integer lineIndex(const std::string& AText) {
    std::vector<std::string> all = lines();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == AText) return static_cast<Integer>(i);
    ADD_FAILURE() << "no line " << AText;
    return -1;
  }
  // The list-box point of line AIndex (which must be in view).
  TPoint linePoint(Integer AIndex) {
    TcxListBox* box = popup()->ListBox();
    const Integer h = box->ItemHeight();
    return TPoint{box->InnerListBox()->ClientWidth() / 2, (AIndex - box->TopIndex()) * h + h / 2};
  }
  // A real click on line AIndex of the open drop-down.
  void clickLine(Integer AIndex) {
    guitest::clickAt(popup()->ListBox()->InnerListBox(), linePoint(AIndex));
    ASSERT_TRUE(guitest::pumpUntil([&] { return !popupOpen(); })) << "a click on a line closes the drop-down";
    guitest::pumpUntilIdle();
  }
  // The rows the view shows, as the texts of a field.
  std::vector<std::string> rowTexts(const std::string& AFieldName) {
    std::vector<std::string> result;
    TcxCustomDataController* dc = view->DataController();
    Integer index = column(AFieldName)->Index();
    for (Integer row = 0; row < dc->GetRowCount(); ++row) {
      Variant v;
      dc->GetRowValue(row, index, v);
      result.push_back(VarIsNull(v) ? std::string("<null>") : VarToStr(v));
    }
    return result;
  }
};

}  // namespace filtertest
