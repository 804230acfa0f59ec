#pragma once
// The tabular view the header-dragging tests share: three text columns (Cidade, Nome,
// Valor, 90 pixels each) on a 440 x 280 grid in the standard look without the native
// style, 20-pixel data rows, and the helpers that find header cells and drag on the grid's
// site with the real mouse. A test fills the records, hooks its events and calls
// relayout() in its own SetUp.
#include <functional>
#include <string>

#include "TableViewTestSupport.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "platform/gui/GuiTestSupport.h"

namespace tabletest {

template <class TView> class ThreeColumnViewFixture : public TableViewFixture<TView> {
protected:
  void SetUp() override {
    TableViewFixture<TView>::SetUp();
    this->grid->LookAndFeel()->SetKind(lfStandard);
    this->grid->LookAndFeel()->SetNativeStyle(false);
    this->form->SetBounds(100, 100, 460, 320);
    this->grid->SetBounds(0, 0, 440, 280);
    this->view->OptionsView()->SetDataRowHeight(20);
    cidade = addTextColumn(this->view, "Cidade", 90);
    nome = addTextColumn(this->view, "Nome", 90);
    valor = addTextColumn(this->view, "Valor", 90);
  }
  void relayout() {
    this->grid->LayoutChanged();
    guitest::pumpFor(20);
  }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(this->view->ViewInfo()); }
  TcxGridColumnContainerViewInfo* header() {
    return static_cast<TcxGridColumnContainerViewInfo*>(viewInfo()->HeaderViewInfo());
  }
  TcxGridColumnHeaderViewInfo* headerCell(TcxGridColumn* AColumn) {
    for (Integer i = 0; i < header()->GetItemCount(); ++i)
      if (header()->GetItem(i)->Column() == AColumn) return header()->GetItem(i);
    return nullptr;
  }
  // The captions of the header's cells, left to right.
  std::string headerOrder() {
    std::string s;
    for (Integer i = 0; i < header()->GetItemCount(); ++i)
      s += (s.empty() ? "" : " ") + header()->GetItem(i)->Column()->Caption();
    return s;
  }
  // The running header drag, null when none runs.
  TcxGridColumnHeaderMovingObject* moving() {
    if (this->view->Site()->DragAndDropState() != ddsInProcess) return nullptr;
    return dynamic_cast<TcxGridColumnHeaderMovingObject*>(this->view->Site()->GetDragAndDropObject());
  }
  // A press where the last one was, within the double-click time, is a double click,
  // which starts no drag: each drag waits that long first.
  void waitForDoubleClickTime() { guitest::waitPastDoubleClickTime(); }
  // Drags on the grid's site from AFrom to ATo, lets AWhile look at the running drag, then
  // releases and lays the grid out again.
  void drag(const TPoint& AFrom, const TPoint& ATo, const std::function<void()>& AWhile = nullptr) {
    waitForDoubleClickTime();
    guitest::pressAndDrag(this->view->Site(), AFrom, ATo);
    guitest::pumpFor(30);
    if (AWhile) AWhile();
    guitest::releaseMouse();
    guitest::pumpFor(30);
    relayout();
  }

  TcxGridColumn* cidade = nullptr;
  TcxGridColumn* nome = nullptr;
  TcxGridColumn* valor = nullptr;
};

}  // namespace tabletest
