#pragma once
// The editor style: the edit buttons an editor's properties own, the style every editor is
// drawn with (the container style plus the button and popup values) and the style controller
// that lets editors share one.

#include <string>

#include "cx/editors/Forward.h"
#include "cx/foundation/cxContainer.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

// ---------------------------------------------------------------------------------------
// Edit style and edit buttons.

RTL_ENUM(TcxEditBorderStyle, ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat)
RTL_ENUM(TcxEditButtonStyle, btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat)
RTL_ENUM(TcxEditButtonTransparency, ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected)
RTL_ENUM(TcxEditPopupBorderStyle, epbsDefault, epbsSingle, epbsFrame3D, epbsFlat)
RTL_ENUM(TcxEditButtonKind, bkEllipsis, bkDown, bkGlyph)

// The editor style's own values, numbered after the container's eight; their assigned
// flags share the container style's AssignedValues set.
constexpr TcxContainerStyleValue svButtonStyle = static_cast<TcxContainerStyleValue>(8);
constexpr TcxContainerStyleValue svButtonTransparency = static_cast<TcxContainerStyleValue>(9);
constexpr TcxContainerStyleValue svPopupBorderStyle = static_cast<TcxContainerStyleValue>(10);
// The number of style values an editor style knows.
constexpr Integer cxEditStyleValueCount = 11;

// One button embedded in an editor (the ellipsis of a button edit, the arrow of a drop-down).
// Every change reaches the collection, hence the owning properties.
class TcxEditButton : public TCollectionItem {
  RTL_DECLARE_CLASS(TcxEditButton, TCollectionItem)
public:
  // Kind bkDown, visible. The first button of an editor that is being designed (and not
  // loaded) becomes the default button.
  explicit TcxEditButton(TCollection* Collection);
  ~TcxEditButton() override;
  // From another button, inside the collection's update bracket, through the setters.
  // Other sources go to the class library.
  void Assign(TPersistent* Source) override;

  bool Default() const { return FDefault; }
  // True first clears Default on every other button; each change is a change of the whole
  // collection.
  void SetDefault(bool Value);
  // Made (empty) on first read; its changes are changes of the button.
  TBitmap* GetGlyph();
  // Null frees the glyph; otherwise the bitmap is copied into the own glyph.
  void SetGlyph(TBitmap* Value);
  bool HasGlyph() const { return FGlyph != nullptr; }
  bool IsGlyphStored() const { return FGlyph && !FGlyph->Empty(); }
  TcxEditButtonKind Kind() const { return FKind; }
  void SetKind(TcxEditButtonKind Value);
  // False: the button sits at the right end of the editor.
  bool LeftAlignment() const { return FLeftAlignment; }
  void SetLeftAlignment(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // 0: the automatic width. Negative values are ignored.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

protected:
  void GlyphChanged(TObject* Sender) { Changed(false); }

private:
  friend class TcxEditButtons;
  bool FDefault = false;
  TBitmap* FGlyph = nullptr;
  TcxEditButtonKind FKind = bkDown;
  bool FLeftAlignment = false;
  bool FVisible = true;
  Integer FWidth = 0;
};

// The buttons of an editor, owned by its properties; any change of the collection or of a
// button reaches the change handler the owner sets.
class TcxEditButtons : public TCollection {
  RTL_DECLARE_CLASS(TcxEditButtons, TCollection)
public:
  explicit TcxEditButtons(TPersistent* AOwner);
  TPersistent* GetOwner() override { return FOwner; }
  TcxEditButton* GetItem(Integer Index) const { return static_cast<TcxEditButton*>(Items(Index)); }
  // The number of buttons whose Visible is set.
  Integer GetVisibleCount() const;
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

protected:
  void Update(TCollectionItem* Item) override { CollectionChanged(Item); }
  // The collection or one of its buttons changed: the owner's change handler runs.
  virtual void CollectionChanged(TCollectionItem* Item);
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  TPersistent* FOwner;
  TNotifyEvent FOnChange;
};

// An editor's style: the container style plus the drawing style of embedded buttons, when
// they are drawn transparently and the border of drop-down popups (style values 8 to 10).
// Outside in-place use each of these comes from the style, else from its controller chain,
// else from the Default... operation; an in-place style never consults a controller.
class TcxCustomEditStyle : public TcxContainerStyle {
  RTL_DECLARE_CLASS(TcxCustomEditStyle, TcxContainerStyle)
public:
  TcxCustomEditStyle(TPersistent* AOwner, bool AIsInplace);
  explicit TcxCustomEditStyle(const TCreateArgs* Args) : TcxCustomEditStyle(Args->Owner, Args->IsInplace) {}

  // From another editor style: the editor values and PopupCloseButton, then the container
  // style's assign, with one change notice. Other sources go to the container style.
  void Assign(TPersistent* Source) override;
  // In place: the own colour. Otherwise the colour assigned here or up the controller
  // chain; else the parent's colour of an editor (not in place) that follows its parent;
  // else DefaultColor.
  TColor GetVisibleColor() override;
  // The editor values: assigned here or up the controller chain.
  bool IsValueAssigned(TcxContainerStyleValue AValue) override;
  Integer GetStyleValueCount() override { return cxEditStyleValueCount; }
  bool GetStyleValueName(TcxContainerStyleValue AValue, std::string& AName) override;

  virtual TcxEditButtonStyle DefaultButtonStyle() { return btsDefault; }
  virtual TcxEditButtonTransparency DefaultButtonTransparency() { return ebtNone; }
  virtual TcxEditPopupBorderStyle DefaultPopupBorderStyle() { return epbsDefault; }

  // The values in effect; setting one marks it assigned (also when equal to the default).
  TcxEditButtonStyle GetButtonStyle();
  void SetButtonStyle(TcxEditButtonStyle Value);
  TcxEditButtonTransparency GetButtonTransparency();
  void SetButtonTransparency(TcxEditButtonTransparency Value);
  TcxEditPopupBorderStyle GetPopupBorderStyle();
  void SetPopupBorderStyle(TcxEditPopupBorderStyle Value);
  bool PopupCloseButton() const { return FPopupCloseButton; }
  void SetPopupCloseButton(bool Value);

  // The value assigned here or up the controller chain; false when none is.
  bool FindButtonStyle(TcxEditButtonStyle& AValue);
  bool FindButtonTransparency(TcxEditButtonTransparency& AValue);
  bool FindPopupBorderStyle(TcxEditPopupBorderStyle& AValue);

  // The container style's values under the editor's types.
  using TcxContainerStyle::SetBorderStyle;
  using TcxContainerStyle::SetStyleController;
  TcxEditBorderStyle GetBorderStyle() { return static_cast<TcxEditBorderStyle>(BorderStyle()); }
  void SetBorderStyle(TcxEditBorderStyle Value) { SetBorderStyle(static_cast<TcxContainerBorderStyle>(Value)); }
  TcxContainerStyleValues GetAssignedValues() { return AssignedValues(); }
  // The controller when it is an editor style controller.
  TcxEditStyleController* GetStyleController();
  void SetStyleController(TcxEditStyleController* Value);
  // The owner when it is an editor.
  TcxCustomEdit* GetOwnerEdit() const;

  // Stored: assigned and not among the values the owning editor ignores.
  bool IsBorderStyleStored() { return isValueStored(csvBorderStyle); }
  bool IsButtonStyleStored() { return isValueStored(svButtonStyle); }
  bool IsButtonTransparencyStored() { return isValueStored(svButtonTransparency); }
  bool IsPopupBorderStyleStored() { return isValueStored(svPopupBorderStyle); }

private:
  template <class V> bool findEditValue(TcxContainerStyleValue AValue, V TcxCustomEditStyle::*AField, V& AResult);
  template <class V> V valueInEffect(TcxContainerStyleValue AValue, V TcxCustomEditStyle::*AField, V ADefault);

  TcxEditButtonStyle FButtonStyle = btsDefault;
  TcxEditButtonTransparency FButtonTransparency = ebtNone;
  TcxEditPopupBorderStyle FPopupBorderStyle = epbsDefault;
  bool FPopupCloseButton = true;
};

// The editor style that is published; it adds nothing else.
class TcxEditStyle : public TcxCustomEditStyle {
  RTL_DECLARE_CLASS(TcxEditStyle, TcxCustomEditStyle)
public:
  TcxEditStyle(TPersistent* AOwner, bool AIsInplace) : TcxCustomEditStyle(AOwner, AIsInplace) {}
  explicit TcxEditStyle(const TCreateArgs* Args) : TcxCustomEditStyle(Args) {}
};

// A style controller whose own style is an editor style, so that editors can share the
// editor values too.
class TcxEditStyleController : public TcxStyleController {
  RTL_DECLARE_CLASS(TcxEditStyleController, TcxStyleController)
public:
  explicit TcxEditStyleController(TComponent* AOwner) : TcxStyleController(AOwner) {}
  TClass GetStyleClass() override { return TcxEditStyle::StaticClass(); }
  TcxEditStyle* GetStyle() const { return static_cast<TcxEditStyle*>(Style()); }
  // Assigns into the own style.
  void SetStyle(TcxEditStyle* Value) { TcxStyleController::SetStyle(Value); }
};
