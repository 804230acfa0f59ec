#pragma once
// The filter builder: a control that shows filter criteria as an indented tree of rows and
// lets the user edit them. Group rows combine their children with a Boolean operator;
// condition rows read "item operator value(s)". Every row starts with a button that opens
// the row menu; the Boolean operator, the item and the operator are underlined words that
// open a drop-down list; values are edited in place with the editor the item's kind calls
// for (the filter value editors of cxFilterControlUtils).
//
// The control is linked to a component that offers the filterable items and owns the
// criteria to be changed (IcxFilterControl; the grid's record views implement it).
// ApplyFilter writes the rows into the link's criteria; the criteria can also be saved to
// and loaded from a ".flt" file, which holds the binary criteria stream and nothing else.
//
// Layout, hit testing and painting are TcxFilterControlViewInfo's: every row is laid out
// on one line, painted into an off-screen bitmap and copied to the window at once.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cx/data/cxDataStorage.h"
#include "cx/data/cxFilter.h"
#include "cx/editors/Forward.h"
#include "cx/editors/cxEditProperties.h"
#include "cx/editors/cxEditViewInfo.h"
#include "cx/editors/support/cxFilterControlUtils.h"
#include "cx/foundation/cxControls.h"
#include "cx/foundation/cxFormats.h"
#include "cx/foundation/cxGraphics.h"
#include "cx/foundation/cxLookAndFeelPainters.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Menus.h"

class TcxCustomFilterControl;
class TcxGroupViewInfo;
class TcxConditionViewInfo;
class TcxFilterControlViewInfo;

// ---------------------------------------------------------------------------------------
// The link.

// What a component offers the filter builder: its filterable items (0 .. count - 1) and the
// criteria the builder changes.
struct IcxFilterControl : public IInterface {
  RTL_INTERFACE_ID(0xB9890E09, 0x5400, 0x428D, 0x8F, 0x72, 0x1F, 0xF8, 0xFD, 0x15, 0x93, 0x7C)
  virtual std::string GetItemCaption(Integer AIndex) = 0;
  virtual Integer GetItemCount() = 0;
  // May be null.
  virtual TcxFilterCriteria* GetCriteria() = 0;
  // The object written into the criteria for the item.
  virtual TObject* GetItemLink(Integer AIndex) = 0;
  virtual std::string GetItemFieldName(Integer AIndex) = 0;
  // May be null.
  virtual TcxCustomEditProperties* GetItemProperties(Integer AIndex) = 0;
  // May be null.
  virtual TcxValueTypeClass GetItemValueType(Integer AIndex) = 0;

protected:
  ~IcxFilterControl() = default;
};

// A filter builder that takes its link component from a dialog runner.
struct IcxFilterControlLinkTarget : public IInterface {
  RTL_INTERFACE_ID(0xD2369F8D, 0x3B22, 0x41A8, 0x88, 0x1E, 0xB0, 0x1B, 0xEB, 0x62, 0x4B, 0x7D)
  virtual void SetLinkComponent(TComponent* AValue) = 0;

protected:
  ~IcxFilterControlLinkTarget() = default;
};

// ---------------------------------------------------------------------------------------
// The control's own criteria.

// Item links pass through the stream unchanged: they are the values the link gave.
class TcxFilterControlCriteria : public TcxFilterCriteria {
  RTL_DECLARE_CLASS(TcxFilterControlCriteria, TcxFilterCriteria)
public:
  using TConstructorArg = TcxCustomFilterControl*;
  explicit TcxFilterControlCriteria(TcxCustomFilterControl* AControl) : FControl(AControl) {}

  TcxCustomFilterControl* Control() const { return FControl; }
  Integer GetIDByItemLink(TObject* AItemLink) override;
  TObject* GetItemLinkByID(Integer AID) override;
  // The link items of the own criteria: copied from and to the link's criteria.
  void AssignItems(TcxFilterCriteria* Source) override { TcxFilterCriteria::AssignItems(Source); }

protected:
  TClass GetItemClass() override;
  void CopyEventHandlers(TcxFilterCriteria*) override {}

private:
  TcxCustomFilterControl* FControl;
};

class TcxFilterControlCriteriaItem : public TcxFilterCriteriaItem {
  RTL_DECLARE_CLASS(TcxFilterControlCriteriaItem, TcxFilterCriteriaItem)
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  Variant GetDataValue(Integer) override { return Null(); }
  // Asked from the link for the first link item whose link is this item's; empty when the
  // control has no link or no item has that link.
  std::string GetFieldCaption() override;
  std::string GetFieldName() override;
  TClass GetOperatorClass() override;

private:
  TcxCustomFilterControl* control();
};

// ---------------------------------------------------------------------------------------
// Rows.

// The part of a row a point, the focus or the hover stands on.
enum TcxFilterControlHitPart : Integer {
  fhpNone,
  fhpButton,
  fhpBoolOperator,
  fhpItem,
  fhpOperator,
  fhpValue,
  fhpAddCondition,
  fhpAddValue,
};

class TcxCustomRowViewInfo;

struct TcxFilterControlHitInfo {
  TcxFilterControlHitPart HitPart = fhpNone;
  TPoint MousePos{0, 0};
  TShiftState Shift;
  TcxCustomRowViewInfo* Row = nullptr;
  Integer ValueIndex = -1;
};

// What is open over the control.
enum TcxFilterControlPopupState : Integer {
  fpsNone,
  fpsRowMenu,
  fpsItemList,
  fpsBoolOperatorList,
  fpsOperatorList,
  fpsValueEditor,
};

// One row: its parent group, depth and geometry. A group owns its child rows; destroying a
// row takes it out of its parent's list.
class TcxCustomRowViewInfo : public TObject {
  RTL_DECLARE_CLASS(TcxCustomRowViewInfo, TObject)
public:
  TcxCustomRowViewInfo(TcxCustomFilterControl* AControl, TcxCustomFilterCriteriaItem* ACriteriaItem,
                       TcxGroupViewInfo* AParent);

  virtual Integer CalcWidth();
  virtual void Calculate(const TRect& ARowBounds);
  virtual void HitTest(const TPoint& P, TcxFilterControlHitInfo& AHitInfo);
  virtual bool IsComplete() { return true; }

  TcxCustomFilterControl* Control() const { return FControl; }
  TcxGroupViewInfo* Parent() const { return FParent; }
  bool IsLast();
  Integer Level();

  TRect RowRect{0, 0, 0, 0};
  TRect ButtonRect{0, 0, 0, 0};
  std::string ButtonText;
  TcxButtonState ButtonState = cxbsNormal;
  Integer Indent = 0;

protected:
  // Measures AText in AFont and places it at ALeft, centred in the row: size = extent + 2.
  TRect placeText(const std::string& AText, TFont* AFont, Integer ALeft);

private:
  TcxCustomFilterControl* FControl;
  TcxGroupViewInfo* FParent;
};

class TcxGroupViewInfo : public TcxCustomRowViewInfo {
  RTL_DECLARE_CLASS(TcxGroupViewInfo, TcxCustomRowViewInfo)
public:
  TcxGroupViewInfo(TcxCustomFilterControl* AControl, TcxCustomFilterCriteriaItem* ACriteriaItem,
                   TcxGroupViewInfo* AParent);
  ~TcxGroupViewInfo() override;

  Integer CalcWidth() override;
  void Calculate(const TRect& ARowBounds) override;
  void HitTest(const TPoint& P, TcxFilterControlHitInfo& AHitInfo) override;

  TcxFilterBoolOperatorKind BoolOperator = fboAnd;
  std::string Caption;
  std::string BoolOperatorText;
  TRect BoolOperatorRect{0, 0, 0, 0};
  TRect CaptionRect{0, 0, 0, 0};

  Integer RowCount() const { return static_cast<Integer>(FRows.size()); }
  TcxCustomRowViewInfo* Rows(Integer AIndex) const { return FRows[static_cast<size_t>(AIndex)]; }
  // Takes ARow as the last child (it must have this group as its parent).
  void AddRow(TcxCustomRowViewInfo* ARow) { FRows.push_back(ARow); }
  void RemoveRow(TcxCustomRowViewInfo* ARow);
  // Destroys the child rows, the last first.
  void ClearRows();

private:
  std::vector<TcxCustomRowViewInfo*> FRows;  // owned
};

class TcxValuesViewInfo;

// One value of a condition.
class TcxValueInfo : public TObject {
  RTL_DECLARE_CLASS(TcxValueInfo, TObject)
public:
  TcxValueInfo() = default;
  ~TcxValueInfo() override;
  Variant Value;
  std::string ValueText;
  TRect ValueRect{0, 0, 0, 0};
  // Paints the value; remade for the properties each layout.
  TcxCustomEditViewInfo* ViewInfo() const { return FViewInfo.get(); }
  void SetViewInfo(TcxCustomEditViewInfo* AViewInfo) { FViewInfo.reset(AViewInfo); }

private:
  TObjectPtr<TcxCustomEditViewInfo> FViewInfo;
};

class TcxValuesViewInfo : public TObject {
  RTL_DECLARE_CLASS(TcxValuesViewInfo, TObject)
public:
  explicit TcxValuesViewInfo(TcxConditionViewInfo* ACondition) : FCondition(ACondition) {}

  virtual void HitTest(const TPoint& P, TcxFilterControlHitInfo& AHitInfo);

  Integer Count() const { return static_cast<Integer>(FValues.size()); }
  TcxValueInfo* Values(Integer AIndex) const { return FValues[static_cast<size_t>(AIndex)].get(); }
  TcxValueInfo* AddValue(const Variant& AValue, const std::string& AText);
  void Delete(Integer AIndex);
  void Clear() { FValues.clear(); }
  // Places the values after the operator (from AX on).
  void Calculate(Integer AX);

  std::string Separator;
  TRect AddButtonRect{0, 0, 0, 0};
  TcxButtonState AddButtonState = cxbsNormal;

private:
  TcxConditionViewInfo* FCondition;
  std::vector<TObjectPtr<TcxValueInfo>> FValues;
};

class TcxConditionViewInfo : public TcxCustomRowViewInfo {
  RTL_DECLARE_CLASS(TcxConditionViewInfo, TcxCustomRowViewInfo)
public:
  // Built from ACriteriaItem (a TcxFilterCriteriaItem) when given, else with the link's
  // first item; raises "Não pode construir filtro a partir da origem" when the item's link
  // is not offered.
  TcxConditionViewInfo(TcxCustomFilterControl* AControl, TcxCustomFilterCriteriaItem* ACriteriaItem,
                       TcxGroupViewInfo* AParent);
  ~TcxConditionViewInfo() override;

  Integer CalcWidth() override;
  void Calculate(const TRect& ARowBounds) override;
  void HitTest(const TPoint& P, TcxFilterControlHitInfo& AHitInfo) override;
  bool IsComplete() override { return !ItemText.empty() && !OperatorText().empty(); }
  virtual bool HasValues();
  virtual void InitValueEditing();

  void SetItemIndex(Integer AIndex);
  void SetOperator(TcxFilterBuilderOperatorKind AKind);
  // Fits the value list to the operator (see the class comment of the control).
  void FitValues(bool AKeepValues);
  std::string OperatorText();

  Integer ItemIndex = -1;
  TObject* ItemLink = nullptr;
  std::string ItemText;
  TcxFilterBuilderOperatorKind Operator = bokNone;
  TRect ItemRect{0, 0, 0, 0};
  TRect OperatorRect{0, 0, 0, 0};
  TcxFilterEditHelperClass Helper = nullptr;
  TcxFilterBuilderOperatorKinds SupportedOperators = 0;
  TcxValueTypeClass ValueType = nullptr;
  TcxValuesViewInfo* Values() const { return FValues.get(); }
  TcxCustomEditProperties* EditorProperties() const { return FEditorProperties.get(); }
  TcxCustomEditData*& EditData() { return FEditData; }

private:
  void freeEditData();
  TObjectPtr<TcxValuesViewInfo> FValues;
  TObjectPtr<TcxCustomEditProperties> FEditorProperties;
  TcxCustomEditData* FEditData = nullptr;  // owned
};

// ---------------------------------------------------------------------------------------
// Layout and painting.

class TcxFilterControlPainter : public TObject {
  RTL_DECLARE_CLASS(TcxFilterControlPainter, TObject)
public:
  explicit TcxFilterControlPainter(TcxCustomFilterControl* AControl) : FControl(AControl) {}
  virtual void DrawRow(TcxCustomRowViewInfo* ARow);
  TcxCustomFilterControl* Control() const { return FControl; }

private:
  void drawLevelLines(TcxCanvas* ACanvas, TcxCustomRowViewInfo* ARow);
  void drawValues(TcxCanvas* ACanvas, TcxConditionViewInfo* ACondition);
  TcxCustomFilterControl* FControl;
};

class TcxFilterControlViewInfo : public TObject {
  RTL_DECLARE_CLASS(TcxFilterControlViewInfo, TObject)
public:
  using TConstructorArg = TcxCustomFilterControl*;
  explicit TcxFilterControlViewInfo(TcxCustomFilterControl* AControl);

  virtual void CalculateFocusRect();
  virtual void HitTest(TShiftState AShift, const TPoint& P, TcxFilterControlHitInfo& AHitInfo);

  void Calculate();
  void Paint(TCanvas* ACanvas);
  // Recalculates ARow in its own rectangle and invalidates that rectangle.
  void InvalidateRow(TcxCustomRowViewInfo* ARow);
  // Recomputes the add-condition button state and the focus rectangle; invalidates the
  // button when its state changed.
  void UpdateAddConditionButton();
  // Draws AText at X, Y in the canvas's font, embossed when the view is not enabled.
  void DrawText(const std::string& AText, Integer X, Integer Y);
  TcxButtonState CalcAddConditionState();

  TcxCustomFilterControl* Control() const { return FControl; }
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  TBitmap* Bitmap() const { return FBitmap.get(); }
  TcxFilterControlPainter* Painter() const { return FPainter.get(); }

  bool Enabled = false;
  Integer RowHeight = 0;
  Integer MinValueWidth = 0;
  Integer MaxRowWidth = 0;
  std::string AddConditionCaption;
  TRect AddConditionRect{0, 0, 0, 0};
  TcxButtonState AddConditionButtonState = cxbsNormal;
  TRect FocusRect{0, 0, 0, 0};

private:
  TcxCustomFilterControl* FControl;
  TObjectPtr<TBitmap> FBitmap;
  TObjectPtr<TcxCanvas> FCanvas;
  TObjectPtr<TcxFilterControlPainter> FPainter;
};

// ---------------------------------------------------------------------------------------
// The control.

class TcxCustomFilterControl : public TcxControl, public IcxFormatChangeListener, public IcxMouseTrackingCaller {
  RTL_DECLARE_CLASS(TcxCustomFilterControl, TcxControl)
public:
  explicit TcxCustomFilterControl(TComponent* AOwner);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TcxCustomFilterControl() override;

  RTL_IINTERFACE_METHODS
  void FormatChanged() override { Refresh(); }
  void MouseLeave() override { MouseLeave(nullptr); }
  using TcxControl::MouseLeave;

  // --- The added virtual operations.
  virtual void CreateInternalControls();
  virtual void DestroyInternalControls();
  // Writes the rows into the link's criteria (only while linked and the link has criteria).
  virtual void ApplyFilter();
  virtual TcxCustomEditProperties* GetDefaultProperties() { return FDefaultProperties.get(); }
  virtual TClass GetCriteriaClass() { return TcxFilterControlCriteria::StaticClass(); }
  virtual TClass GetViewInfoClass() { return TcxFilterControlViewInfo::StaticClass(); }
  virtual void FillItemList(TStrings* AStrings);
  virtual void FillOperatorList(TStrings* AStrings);
  virtual void AdjustSupportedOperators(TcxFilterBuilderOperatorKinds& AMask);
  virtual void AdjustOperatorClass(TClass& AOperatorClass) {}
  virtual std::string GetFilterCaption();
  virtual IcxFilterControl* GetLink() { return nullptr; }
  virtual std::string GetFilterText();
  virtual void ShowRowMenu();
  virtual void SelectBoolOperator();
  virtual void SelectOperator();
  virtual void SelectItem();
  // AActivateKind: 1 by key (AKey), 2 by mouse (the hot hit's point and shift), else plainly.
  virtual void EditValue(Integer AActivateKind, char AKey);
  virtual void Clear();
  virtual bool AreRowsComplete();

  // --- Public operations.
  void LoadFromFile(const std::string& AFileName);
  // A stream that is damaged or names items the link does not offer is refused with
  // "Não pode construir filtro a partir da origem"; the rows and criteria stay as they were.
  void LoadFromStream(TStream* AStream);
  // The file is written whole or not at all.
  void SaveToFile(const std::string& AFileName);
  void SaveToStream(TStream* AStream);
  void AddCondition(TcxCustomRowViewInfo* ARow);
  void AddGroup();
  void AddValue();
  void RemoveRow();
  void RemoveFocused();
  void RemoveValue();
  bool IsLinked();
  // Ends value editing; accepting posts the editor's value into the focused value.
  void EndEditing(bool AAccept);
  void Refresh();
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();

  // --- Focus and scrolling.
  void SetFocusedPart(TcxFilterControlHitPart APart, Integer AValueIndex = -1);
  void FocusNextPart(bool AForTab);
  void FocusPrevPart(bool AForTab);
  void FocusNextRow(bool AForTab);
  void FocusPrevRow(bool AForTab);
  void MakeFocusedPartVisible();
  bool HotTrackActive();
  bool HasFocusOrEditor();

  // --- State.
  TcxFilterControlCriteria* Criteria() const { return FCriteria.get(); }
  TcxGroupViewInfo* Root() const { return FRoot.get(); }
  Integer RowCount() const { return static_cast<Integer>(FRows.size()); }
  TcxCustomRowViewInfo* Rows(Integer AIndex) const { return FRows[static_cast<size_t>(AIndex)]; }
  Integer IndexOfRow(TcxCustomRowViewInfo* ARow) const;
  TcxFilterControlHitInfo& FocusedInfo() { return FFocused; }
  TcxFilterControlHitInfo& HotInfo() { return FHot; }
  TcxCustomRowViewInfo* FocusedRow() const { return FFocused.Row; }
  TcxFilterControlPopupState PopupState() const { return FPopupState; }
  TcxFilterControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxComboBox* Combo() const { return FCombo; }
  TPopupMenu* RowMenu() const { return FRowMenu; }
  TcxCustomEdit* ValueEditor() const { return FValueEditor; }
  TcxCustomEditStyle* ValueStyle() const { return FValueStyle; }
  Integer TopRow() const { return FTopRow; }
  void SetTopRow(Integer Value);
  Integer LeftOffset() const { return FLeftOffset; }
  void SetLeftOffset(Integer Value);

  // --- Properties.
  TFont* FontBoolOperator() const { return FFonts[0].get(); }
  void SetFontBoolOperator(TFont* Value) { FFonts[0]->Assign(Value); }
  TFont* FontItem() const { return FFonts[1].get(); }
  void SetFontItem(TFont* Value) { FFonts[1]->Assign(Value); }
  TFont* FontCondition() const { return FFonts[2].get(); }
  void SetFontCondition(TFont* Value) { FFonts[2]->Assign(Value); }
  TFont* FontValue() const { return FFonts[3].get(); }
  void SetFontValue(TFont* Value) { FFonts[3]->Assign(Value); }
  bool IsFontStored(Integer AIndex) const;
  bool IsFontBoolOperatorStored() const { return IsFontStored(0); }
  bool IsFontItemStored() const { return IsFontStored(1); }
  bool IsFontConditionStored() const { return IsFontStored(2); }
  bool IsFontValueStored() const { return IsFontStored(3); }
  bool HotTrackOnUnfocused() const { return FHotTrackOnUnfocused; }
  void SetHotTrackOnUnfocused(bool Value);
  const std::string& NullString() const { return FNullString; }
  void SetNullString(const std::string& Value);
  bool IsNullStringStored() const;
  bool ShowLevelLines() const { return FShowLevelLines; }
  void SetShowLevelLines(bool Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  const TNotifyEvent& OnApplyFilter() const { return FOnApplyFilter; }
  void SetOnApplyFilter(const TNotifyEvent& Value) { FOnApplyFilter = Value; }

  // The shared texts: operator kinds 1-26 and Boolean kinds 0-3.
  static std::string OperatorText(Integer AKind);
  static std::string BoolOperatorText(Integer AKind);

  // --- TcxControl hooks.
  Integer GetBorderSize() override;
  void BoundsChanged() override;
  void FocusChanged() override;
  void FontChanged() override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void InitScrollBars() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  void MouseEnter(TControl* AControl) override;
  void MouseLeave(TControl* AControl) override;
  void SetEnabled(bool Value) override;
  void SetParent(TWinControl* AParent) override;

protected:
  void Paint() override;
  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WMGetDlgCode(TMessage& Message);

  // Rebuilds the rows from the own criteria.
  void RebuildRows();
  // Makes the flat list again: the root, then every row depth first.
  void RebuildFlatList();
  // Refills the own criteria from the rows when every row is complete.
  void UpdateCriteria();
  virtual void LinkChanged();
  void DoActionForPart(const TcxFilterControlHitInfo& AHit, Integer AActivateKind, char AKey);

  // The handlers of the internal controls.
  void ComboExit(TObject* Sender);
  void ComboKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ComboKeyPress(TObject* Sender, char& Key);
  void ComboCloseUp(TObject* Sender);
  // The word lists show their entries in the part's font without its style.
  void ComboPopup(TObject* Sender);
  void MenuClick(TObject* Sender);
  void EditorExit(TObject* Sender);
  void EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FontPartChanged(TObject* Sender);

  friend class TcxFilterControlViewInfo;
  friend class TcxConditionViewInfo;

private:
  void clearRows();
  void buildGroup(TcxGroupViewInfo* AGroup, TcxFilterCriteriaItemList* AList);
  void writeGroup(TcxGroupViewInfo* AGroup, TcxFilterCriteriaItemList* AList);
  void showWordList(TcxFilterControlPopupState AState, const TRect& ARect, TFont* AFont, const std::string& AText);
  void hideCombo();
  // Refills the shared combo's entries with its change notices held.
  void fillCombo(const std::function<void(TStringList*)>& AFill);
  TcxGroupViewInfo* nearestGroup(TcxCustomRowViewInfo* ARow);
  void updateHot(TShiftState AShift, const TPoint& P);

  TObjectPtr<TcxFilterControlCriteria> FCriteria;
  TObjectPtr<TcxGroupViewInfo> FRoot;
  std::vector<TcxCustomRowViewInfo*> FRows;
  TObjectPtr<TcxFilterControlViewInfo> FViewInfo;
  TcxFilterControlHitInfo FFocused;
  TcxFilterControlHitInfo FHot;
  TcxFilterControlPopupState FPopupState = fpsNone;
  Integer FTopRow = 0;
  Integer FLeftOffset = 0;
  Integer FLockCount = 0;
  TcxComboBox* FCombo = nullptr;  // owned
  TcxCustomEditStyle* FValueStyle = nullptr;  // owned by the control
  TPopupMenu* FRowMenu = nullptr;  // owned by the control
  std::unique_ptr<TcxInplaceEditList> FEditList;
  TObjectPtr<TcxCustomEditProperties> FDefaultProperties;
  TcxCustomEdit* FValueEditor = nullptr;  // cached in FEditList
  TObjectPtr<TFont> FFonts[4];
  bool FHotTrackOnUnfocused = true;
  std::string FNullString;
  bool FShowLevelLines = true;
  bool FWantTabs = false;
  bool FEndingEditing = false;
  TcxFilterControlHitPart FPendingListPart = fhpNone;
  TNotifyEvent FOnApplyFilter;
};

class TcxFilterControl : public TcxCustomFilterControl, public IcxFilterControlLinkTarget {
  RTL_DECLARE_CLASS(TcxFilterControl, TcxCustomFilterControl)
public:
  explicit TcxFilterControl(TComponent* AOwner) : TcxCustomFilterControl(AOwner) {}
  ~TcxFilterControl() override;

  RTL_IINTERFACE_METHODS
  IcxFilterControl* GetLink() override;

  TComponent* LinkComponent() const { return FLinkComponent; }
  // A component without IcxFilterControl is ignored; null clears the link and the rows.
  void SetLinkComponent(TComponent* Value) override;

protected:
  // A destroyed link component clears the link.
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponent* FLinkComponent = nullptr;
};

namespace cxFilterControlUnit {
void Initialize();
void Finalize();
}  // namespace cxFilterControlUnit
