// The customizing form's dialogs: the name dialog (toolbars and categories) and the
// new-item dialog.
#include "cx/foundation/cxClasses.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarContainerItems.h"
#include "dx/bars/dxBarCustForm.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarStrs.h"
#include "platform/gui/FormsApplication.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The dialogs take the open customizing form's font.
void takeCustomizingFont(TForm* Dialog) {
  // With no customizing form open, the dialog keeps the font it was built with.
  if (TdxBarCustomizingForm* form = openCustomizingForm()) Dialog->Font()->Assign(form->Font());
}

}  // namespace

// =======================================================================================
// Name dialog
// =======================================================================================

RTL_BEGIN_CLASS(TdxBarNameEd)
  using T = TdxBarNameEd;
  b.Field("LName", &T::LName);
  b.Field("EName", &T::EName);
  b.Field("BOK", &T::BOK);
  b.Field("BCancel", &T::BCancel);
  b.Method("ENameChange", &T::ENameChange);
  b.Method("FormCloseQuery", &T::FormCloseQuery);
RTL_END_CLASS

TdxBarNameEd::TdxBarNameEd(TComponent* AOwner) : TForm(AOwner) {}

// Prepares the dialog and has to run before ShowModal. Kind 0 names a toolbar, and there Mode 0
// means add and other modes mean rename. Any other Kind names a category, with Mode 0, 1 and 2 for
// add, insert and rename. Manager and Bar are kept for FormCloseQuery, which uses them to look for
// a caption already in use.
void TdxBarNameEd::Setup(const std::string& Name, Integer Kind, Integer Mode, TdxBarManager* Manager, TdxBar* Bar) {
  takeCustomizingFont(this);
  FKind = Kind;
  FManager = Manager;
  FBar = Bar;
  if (Kind == 0) {
    SetCaption(cxGetResourceString(Mode == 0 ? &dxSBAR_ADDTOOLBAR : &dxSBAR_RENAMETOOLBAR));
    LName->SetCaption(cxGetResourceString(&dxSBAR_TOOLBARNAME));
  } else {
    const TResStringRec* captions[] = {&dxSBAR_ADDCATEGORY, &dxSBAR_INSERTCATEGORY, &dxSBAR_RENAMECATEGORY};
    // The range check keeps the index inside the three-entry array: Mode 2 picks the rename
    // caption, while -1 or 5 falls back to the add caption.
    SetCaption(cxGetResourceString(captions[Mode >= 0 && Mode <= 2 ? Mode : 0]));
    LName->SetCaption(cxGetResourceString(&dxSBAR_CATEGORYNAME));
  }
  EName->SetText(Name);
  BOK->SetCaption(cxGetResourceString(&dxSBAR_OK));
  // The starting text follows the same rule that ENameChange applies while the user types: no
  // name, no OK.
  BOK->SetEnabled(!Name.empty());
  BCancel->SetCaption(cxGetResourceString(&dxSBAR_CANCEL));
  SetActiveControl(EName);
}

void TdxBarNameEd::ENameChange(TObject*) { BOK->SetEnabled(!EName->Text().empty()); }

void TdxBarNameEd::FormCloseQuery(TObject*, bool& CanClose) {
  // Cancelling, naming a category and running without a manager all close unchecked; uniqueness is
  // demanded of toolbar captions alone.
  if (ModalResult() != mrOk || FKind != 0 || !FManager) return;
  const std::string name = EName->Text();
  TdxBar* existing = FManager->BarByCaption(name);
  // Renaming a toolbar and leaving its caption as it was finds the toolbar itself, which is no
  // clash. When FBar is null, any toolbar found blocks the close.
  if (!existing || existing == FBar) return;
  Application->MessageBox(Format(cxGetResourceString(&dxSBAR_TOOLBAREXISTS), {name}), Application->Title(),
                          MB_OK | MB_ICONERROR);
  CanClose = false;
}

// Name goes in as the starting text and is overwritten on OK; after a cancel the caller's string
// is unchanged. Nothing is created or renamed here, so acting on the new name is left to the
// caller.
bool EditName(std::string& Name, Integer Kind, Integer Mode, TdxBarManager* Manager, TdxBar* Bar) {
  // The dialog has no owner component: the smart pointer frees it on return, so the text must be
  // read before then.
  TObjectPtr<TdxBarNameEd> dialog(New<TdxBarNameEd>(nullptr));
  dialog->Setup(Name, Kind, Mode, Manager, Bar);
  if (dialog->ShowModal() != mrOk) return false;
  Name = dialog->EName->Text();
  return true;
}

// =======================================================================================
// New-item dialog
// =======================================================================================

RTL_BEGIN_CLASS(TdxBarItemAddEditor)
  using T = TdxBarItemAddEditor;
// The macro makes the registered string and the member pointer from one name, so the two cannot
// drift apart.
#define FIELD(Name) b.Field(#Name, &T::Name)
  FIELD(Label1); FIELD(Label2); FIELD(Label3); FIELD(Label4); FIELD(ComboBox1); FIELD(ComboBox2); FIELD(Edit1);
  FIELD(Edit2); FIELD(BOk); FIELD(BCancel);
#undef FIELD
  b.Method("ComboBox1Click", &T::ComboBox1Click);
  b.Method("BOkClick", &T::BOkClick);
  b.Method("FormShow", &T::FormShow);
RTL_END_CLASS

TdxBarItemAddEditor::TdxBarItemAddEditor(TComponent* AOwner) : TForm(AOwner) {}

TdxBarItemAddEditor::~TdxBarItemAddEditor() = default;

// Fills both combo boxes, picks their starting rows and proposes a name. It must run before
// ShowModal, and Manager must not be null because its categories are read at once.
void TdxBarItemAddEditor::Setup(TdxBarManager* Manager, Integer CategoryIndex) {
  takeCustomizingFont(this);
  FManager = Manager;
  ComboBox2->Items()->Assign(Manager->Categories());
  const Integer count = ComboBox2->Items()->Count();
  // With 4 categories, index 2 stays 2, while -1 or 7 becomes 0. With no categories the box gets
  // -1, meaning no selection.
  ComboBox2->SetItemIndex(CategoryIndex >= 0 && CategoryIndex < count ? CategoryIndex : (count > 0 ? 0 : -1));
  ComboBox1->Items()->Clear();
  // Each row carries its class descriptor in the object slot. That pointer is not a real TObject,
  // so it must not be used or freed as one; selectedClass casts it back.
  for (Integer i = 0; i < RegisteredItemClassCount(); ++i)
    ComboBox1->Items()->AddObject(GetRegisteredItemClass(i)->ClassName(),
                                  reinterpret_cast<TObject*>(const_cast<TClassDesc*>(GetRegisteredItemClass(i))));
  ComboBox1->SetItemIndex(ComboBox1->Items()->Count() > 0 ? 0 : -1);
  // Called by hand so that the preselected class gets its proposed name in Edit1 before the dialog
  // is shown.
  ComboBox1Click(ComboBox1);
}

// Reverses the cast made in Setup. Null means that no class row is selected, and callers have to
// check for it.
TClass TdxBarItemAddEditor::selectedClass() {
  const Integer index = ComboBox1->ItemIndex();
  if (index < 0) return nullptr;
  return reinterpret_cast<TClass>(ComboBox1->Items()->Objects(index));
}

// Picking a class replaces whatever Edit1 holds with a new unique name for that class, including a
// name the user has typed.
void TdxBarItemAddEditor::ComboBox1Click(TObject*) {
  TClass itemClass = selectedClass();
  if (!itemClass || !FManager) return;
  std::string name;
  MakeUniqueItemName(FManager, itemClass, name);
  Edit1->SetText(name);
}

// Focus can be given once the window is showing, so this is done here and not in Setup.
void TdxBarItemAddEditor::FormShow(TObject*) {
  if (Edit1->CanFocus()) Edit1->SetFocus();
}

// Builds the item while the dialog is still up. Setting the modal result to mrNone on a failure
// withdraws the close, so ShowModal goes on running and the user can try again.
void TdxBarItemAddEditor::BOkClick(TObject*) {
  TClass itemClass = selectedClass();
  if (!itemClass || !FManager) {
    SetModalResult(mrNone);
    return;
  }
  // The item belongs to the manager's form if there is one, otherwise to the manager's own owner.
  // The cast gives both branches of the conditional the same pointer type.
  TComponent* owner = FManager->OwnerForm() ? static_cast<TComponent*>(FManager->OwnerForm()) : FManager->Owner();
  // The smart pointer holds the new object until all the setters have succeeded, so the early
  // return below destroys it.
  TObjectPtr<TObject> made(itemClass->CreateInstance(owner));
  auto* item = dynamic_cast<TdxBarItem*>(made.get());
  if (!item) {
    SetModalResult(mrNone);
    return;
  }
  try {
    item->SetName(Edit1->Text());
    item->SetCategory(ComboBox2->ItemIndex());
    item->SetCaption(Edit2->Text());
  } catch (const Exception&) {
    // A name the item refuses (not an identifier, or taken) keeps the dialog open with a
    // fresh proposal; the item goes.
    made.reset();
    // The reset comes first, so the half-made item has already left its owner when a new name is
    // sought.
    ComboBox1Click(ComboBox1);
    SetModalResult(mrNone);
    return;
  }
  // From here on the owner component is responsible for the item. Without the release, the smart
  // pointer would destroy it on return and leave FCreatedItem dangling.
  FCreatedItem = item;
  (void)made.release();
}

// Returns null on cancel. A returned item belongs to the component chosen in BOkClick, not to the
// dialog, so it outlives the dialog's destruction here.
TdxBarItem* AddNewItem(TdxBarManager* Manager, Integer CategoryIndex) {
  TObjectPtr<TdxBarItemAddEditor> dialog(New<TdxBarItemAddEditor>(nullptr));
  dialog->Setup(Manager, CategoryIndex);
  if (dialog->ShowModal() != mrOk) return nullptr;
  return dialog->CreatedItem();
}

// =======================================================================================
// Group items dialog
// =======================================================================================

RTL_BEGIN_CLASS(TfrmAddGroupItems)
  using T = TfrmAddGroupItems;
#define FIELD(Name) b.Field(#Name, &T::Name)
  FIELD(pnlList); FIELD(lbGroupItems); FIELD(pnlButtons); FIELD(btnOk); FIELD(btnCancel);
#undef FIELD
  b.Method("lbGroupItemsDrawItem", &T::lbGroupItemsDrawItem);
  b.Method("lbGroupItemsMeasureItem", &T::lbGroupItemsMeasureItem);
RTL_END_CLASS

namespace {
// Rows starting with this mark are headings.
constexpr char kHeadingMark = '~';
}  // namespace

TfrmAddGroupItems::TfrmAddGroupItems(TComponent* AOwner) : TForm(AOwner) {}

// The list's window procedure points at a method of this form. Putting the old one back keeps
// later messages to the list from reaching a form that is being destroyed.
TfrmAddGroupItems::~TfrmAddGroupItems() {
  if (lbGroupItems && FOldListProc) lbGroupItems->SetWindowProc(FOldListProc);
}

void TfrmAddGroupItems::listWndProc(TMessage& Message) {
  // The rows paint everything: erasing would only flicker.
  if (Message.Msg == WM_ERASEBKGND) {
    // A nonzero result tells Windows that the background has been dealt with. The space below the
    // last row is then painted by lbGroupItemsDrawItem.
    Message.Result = 1;
    return;
  }
  FOldListProc(Message);
  // The right half of each row moves with the width: redraw it all.
  if (Message.Msg == WM_SIZE && lbGroupItems->HandleAllocated()) InvalidateRect(lbGroupItems->Handle(), nullptr, FALSE);
}

// Lists the other groups first, then the items of each category, under marked headings. A group or
// item row carries its object, while a heading carries none, which is how GetSelection tells them
// apart.
void TfrmAddGroupItems::Fill(TdxBarGroup* Group) {
  FGroup = Group;
  // Hooks the list once, however often Fill runs. A second pass would save listWndProc as its own
  // predecessor and make it call itself without end.
  if (!FOldListProc) {
    FOldListProc = lbGroupItems->WindowProc();
    lbGroupItems->SetWindowProc(TWndMethod(this, &TfrmAddGroupItems::listWndProc));
  }
  TStrings* rows = lbGroupItems->Items();
  rows->Clear();
  TdxBarManager* manager = Group->BarManager();
  if (!manager) return;
  // A single group would be Group itself and leave the heading with no rows. With 3 groups, the
  // heading is followed by the 2 others.
  if (manager->GroupCount() > 1) {
    rows->Add(std::string(1, kHeadingMark) + "< Groups >");
    for (Integer i = 0; i < manager->GroupCount(); ++i)
      if (manager->Groups(i) != Group) rows->AddObject(manager->Groups(i)->Name(), manager->Groups(i));
  }
  for (Integer c = 0; c < manager->Categories()->Count(); ++c) {
    TList items;
    manager->GetItemsByCategory(c, &items);
    std::vector<TdxBarItem*> visible;
    for (Integer i = 0; i < items.Count(); ++i) {
      auto* item = static_cast<TdxBarItem*>(items.Items(i));
      // At design time all items of the category are offered; otherwise an item has to be visible
      // in the current mode.
      if (manager->IsDesigning() || item->IsVisibleInMode()) visible.push_back(item);
    }
    // A category with nothing to offer gets no heading either.
    if (visible.empty()) continue;
    rows->Add(std::string(1, kHeadingMark) + manager->Categories()->Strings(c));
    for (TdxBarItem* item : visible) rows->AddObject(item->Caption(), item);
  }
}

// Leaves one pixel above and one below the text, matching the top + 1 at which rows are drawn: a
// text height of 13 gives rows of 15.
void TfrmAddGroupItems::lbGroupItemsMeasureItem(TWinControl*, Integer, Integer& Height) {
  Height = lbGroupItems->Canvas()->TextHeight("Qq") + 2;
}

void TfrmAddGroupItems::lbGroupItemsDrawItem(TWinControl*, Integer Index, TRect R, TOwnerDrawState State) {
  TCanvas* canvas = lbGroupItems->Canvas();
  const std::string text = lbGroupItems->Items()->Strings(Index);
  TObject* object = lbGroupItems->Items()->Objects(Index);
  if (!text.empty() && text[0] == kHeadingMark) {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Font()->SetColor(clBtnText);
    canvas->FillRect(R);
    canvas->TextOut(R.left + 2, R.top + 1, text.substr(1));
  } else {
    const bool selected = State.Contains(odSelected);
    const bool member = FGroup && object && FGroup->IndexOfMember(static_cast<TComponent*>(object)) >= 0;
    // An item or group already in FGroup is written in the button face colour on the window
    // colour, even while its row is selected.
    if (member) {
      canvas->Brush()->SetColor(clWindow);
      canvas->Font()->SetColor(clBtnFace);
    } else {
      canvas->Brush()->SetColor(selected ? clHighlight : clWindow);
      canvas->Font()->SetColor(selected ? clHighlightText : clWindowText);
    }
    canvas->FillRect(R);
    auto* item = dynamic_cast<TdxBarItem*>(object);
    // Item rows are split in two. For a row from 0 to 200 the caption gets 0 to 100, the dividing
    // line stands at 100 and the name gets 101 to 200. Group rows fail the item cast and use the
    // full width.
    const Integer half = R.left + RectWidth(R) / 2;
    TRect left = R;
    if (item) left.right = half;
    canvas->TextRect(left, left.left, left.top + 1, "   " + text);
    if (item) {
      canvas->Pen()->SetColor(selected ? clHighlightText : clWindowText);
      canvas->MoveTo(half, R.top);
      canvas->LineTo(half, R.bottom);
      TRect right = Rect(half + 1, R.top, R.right, R.bottom);
      canvas->TextRect(right, right.left, right.top + 1, "   " + item->Name());
    }
  }
  // Erasing is suppressed in listWndProc, so the last row also has to paint the empty space
  // beneath it; otherwise old pixels would stay there.
  if (Index == lbGroupItems->Items()->Count() - 1 && R.bottom < lbGroupItems->ClientHeight()) {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(Rect(R.left, R.bottom, R.right, lbGroupItems->ClientHeight()));
  }
}

// Adds to List without clearing it. Selected headings drop out because they carry no object.
void TfrmAddGroupItems::GetSelection(TList* List) {
  for (Integer i = 0; i < lbGroupItems->Items()->Count(); ++i)
    if (lbGroupItems->Selected(i) && lbGroupItems->Items()->Objects(i)) List->Add(lbGroupItems->Items()->Objects(i));
}

// Group must not be null, since Fill reads its manager. On cancel List is left as it was; on OK it
// receives pointers to existing groups and items, which the dialog does not own.
bool AddGroupItems(TdxBarGroup* Group, TList* List) {
  TObjectPtr<TfrmAddGroupItems> dialog(New<TfrmAddGroupItems>(nullptr));
  dialog->Fill(Group);
  if (dialog->ShowModal() != mrOk) return false;
  dialog->GetSelection(List);
  return true;
}
