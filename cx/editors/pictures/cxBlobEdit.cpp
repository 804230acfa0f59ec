// The BLOB editor.
#include "cx/editors/pictures/cxBlobEdit.h"

#include <algorithm>

#include "cx/editors/cxEditRepository.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/editors/support/cxExtEditUtils.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UnitPtr.h"

namespace {

// One image list shared by the painting, layout and size code of the blob editors. Initialize
// fills it and Finalize empties it; the code that draws or measures icons tests it first, so an
// editor without images still paints its frame.
UnitPtr<TImageList> blobImages;

// The order matters: names come in pairs, the empty picture first and the filled one second, in
// the order blob, memo, picture, OLE. PrepareDrawValue computes an index into this list, so a memo
// with content is 2 + 1 = 3, CXBMBLOB_MEMO.
const char* const blobImageNames[] = {"CXBMBLOB_BLOB_NULL", "CXBMBLOB_BLOB", "CXBMBLOB_MEMO_NULL", "CXBMBLOB_MEMO",
                                      "CXBMBLOB_PICT_NULL", "CXBMBLOB_PICT", "CXBMBLOB_OLE_NULL",  "CXBMBLOB_OLE"};

// The memo's first 80 characters after its leading blanks, control characters as spaces.
std::string shortMemoText(const std::string& AText) {
  // The cast to unsigned char keeps bytes above 127 from counting as negative and so being skipped
  // as blanks.
  size_t start = 0;
  while (start < AText.size() && static_cast<unsigned char>(AText[start]) <= ' ') ++start;
  // For a text of blanks alone start equals the size, which substr accepts, giving an empty
  // string.
  std::string text = AText.substr(start, 80);
  // The result is drawn on a single line, so a tab or line break inside the memo becomes a space.
  // A CR LF pair gives two spaces.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return text;
}

// The memo pane's text as the user sees it. Its lines joined would end the value with a
// line break the user never typed, changing a stored memo on every edit.
std::string paneText(TcxPopupMemo* AMemo) {
  // Without a window there is no typed text to ask for, so the lines are the fallback.
  TWinControl* inner = AMemo->InnerEdit();
  if (!inner || !inner->HandleAllocated()) return AMemo->Lines()->Text();
  // The extra byte is for the terminating null that GetWindowTextA writes. For "abc" the buffer
  // has 4 bytes.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(inner->WindowHandle())) + 1, '\0');
  // The length asked for beforehand may be larger than the real one, so the string is cut to the
  // count actually copied, which leaves out the null.
  text.resize(static_cast<size_t>(GetWindowTextA(inner->WindowHandle(), text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

// AFull asks for the whole memo whatever the paint style, as GetDisplayText needs. Without it the
// text is what the closed editor draws: a fixed word from the resources, the start of the memo, or
// nothing. The icon style ends in the default branch with an empty text.
std::string cxGetBlobText(const Variant& AValue, TcxCustomBlobEditProperties* AProperties, bool AFull) {
  const TcxBlobEditKind kind = AProperties->BlobEditKind();
  const bool isString = VarIsStr(AValue);
  if (AFull && kind == bekMemo && isString) return AValue.AsString();
  switch (AProperties->BlobPaintStyle()) {
    case bpsDefault:
      // For memo and picture kinds this style tells whether a value is there and does not show the
      // content. The remaining kinds have no such text and give an empty string.
      if (kind == bekMemo)
        return cxGetResourceString(AValue.IsNull() ? &scxEditBlobNullText : &scxEditBlobText);
      if (kind == bekPict)
        return cxGetResourceString(AValue.IsNull() ? &scxEditBlobNullPicture : &scxEditBlobPicture);
      return std::string();
    case bpsText:
      if (kind == bekMemo && isString) return shortMemoText(AValue.AsString());
      return std::string();
    default:
      return std::string();
  }
}

// ---------------------------------------------------------------------------------------
// Properties.

RTL_BEGIN_CLASS(TcxCustomBlobEditProperties)
RTL_END_CLASS

TcxCustomBlobEditProperties::TcxCustomBlobEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  // These sizes and the immediate popup equal the defaults declared for the published properties
  // below; change both together, or a form could load with a value other than the one it was saved
  // with. The minimum width is replaced by makeButtons once the button captions are measured.
  SetPopupMinWidth(160);
  SetPopupMinHeight(140);
  SetPopupWidth(250);
  SetPopupHeight(200);
  SetImmediatePopup(true);
  // Written to the field directly, so construction sends no change notice.
  FPictureGraphicClass = GetDefaultPictureGraphicClass();
}

RTL_BEGIN_CLASS(TcxBlobEditProperties)
  using T = TcxBlobEditProperties;
  PUBLISH(AlwaysSaveData).Default(true);
  PUBLISH(BlobEditKind).Default(bekAuto);
  PUBLISH(BlobPaintStyle).Default(bpsIcon);
  PUBLISH(ImmediatePopup).Default(true);
  PUBLISH(ImmediatePost).Default(false);
  PUBLISH(MemoAutoReplace).Default(false);
  PUBLISH(MemoCharCase).Default(ecNormal);
  PUBLISH(MemoMaxLength).Default(0);
  PUBLISH(MemoOEMConvert).Default(false);
  PUBLISH(MemoScrollBars).Default(ssNone);
  PUBLISH(MemoWantReturns).Default(true);
  PUBLISH(MemoWantTabs).Default(true);
  PUBLISH(MemoWordWrap).Default(true);
  PUBLISH(PictureAutoSize).Default(true);
  PUBLISH(PictureFilter);
  // A null class has no name to store; DefineProperties records that case with a separate marker.
  PUBLISH(PictureGraphicClassName).Stored(&T::IsPictureGraphicClassNameStored);
  PUBLISH(PictureTransparency).Default(gtDefault);
  PUBLISH(PopupHeight).Default(200);
  PUBLISH(PopupWidth).Default(250);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(ShowExPopupItems).Default(true);
  PUBLISH(ShowPicturePopup).Default(true);
  PUBLISH(OnAssignPicture);
  PUBLISH(OnButtonClick);
  PUBLISH(OnChange);
  PUBLISH(OnCloseQuery);
  PUBLISH(OnCloseUp);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnInitPopup);
  PUBLISH(OnPopup);
  PUBLISH(OnValidate);
RTL_END_CLASS

void TcxCustomBlobEditProperties::Assign(TPersistent* Source) {
  // A source of another class gives a null pointer here. That case and assigning to itself are
  // left to the base class.
  auto* source = dynamic_cast<TcxCustomBlobEditProperties*>(Source);
  if (!source || source == this) {
    TcxCustomPopupEditProperties::Assign(Source);
    return;
  }
  // The lock lasts to the end of the method and so covers both the setters that call Changed and
  // the fields written directly, which raise no notice themselves.
  UpdateLock<TcxCustomEditProperties> update(this);
  TcxCustomPopupEditProperties::Assign(Source);
  FAlwaysSaveData = source->AlwaysSaveData();
  // This goes through the setter because the first button's kind has to follow the blob kind.
  SetBlobEditKind(source->BlobEditKind());
  SetBlobPaintStyle(source->BlobPaintStyle());
  SetImmediatePopup(source->ImmediatePopup());
  SetImmediatePost(source->ImmediatePost());
  FMemoAutoReplace = source->MemoAutoReplace();
  FMemoCharCase = source->MemoCharCase();
  FMemoMaxLength = source->MemoMaxLength();
  FMemoOEMConvert = source->MemoOEMConvert();
  FMemoScrollBars = source->MemoScrollBars();
  FMemoWantReturns = source->MemoWantReturns();
  FMemoWantTabs = source->MemoWantTabs();
  FMemoWordWrap = source->MemoWordWrap();
  FPictureAutoSize = source->PictureAutoSize();
  FPictureFilter = source->PictureFilter();
  SetPictureGraphicClass(source->GetPictureGraphicClass());
  FPictureTransparency = source->PictureTransparency();
  SetPopupHeight(source->PopupHeight());
  SetPopupWidth(source->PopupWidth());
  FShowExPopupItems = source->ShowExPopupItems();
  FShowPicturePopup = source->ShowPicturePopup();
  FOnAssignPicture = source->OnAssignPicture();
}

// The first registered graphic class serves as the default; with an empty list the result is null,
// and callers must cope with that.
TGraphicClass TcxCustomBlobEditProperties::GetDefaultPictureGraphicClass() {
  const auto& classes = cxGraphicClassList();
  return classes.empty() ? nullptr : classes.front();
}

// A null class is a valid setting. TBitmap stands in for it just for callers that pass ANotNil,
// and the stored field stays null.
TGraphicClass TcxCustomBlobEditProperties::GetPictureGraphicClass(bool ANotNil) {
  if (!FPictureGraphicClass && ANotNil) return TBitmap::StaticClass();
  return FPictureGraphicClass;
}

TClass TcxCustomBlobEditProperties::GetViewDataClass() { return TcxBlobEditViewData::StaticClass(); }
TClass TcxCustomBlobEditProperties::GetEditClass() { return TcxCustomBlobEdit::StaticClass(); }
TClass TcxCustomBlobEditProperties::GetViewInfoClass() { return TcxBlobEditViewInfo::StaticClass(); }
TClass TcxCustomBlobEditProperties::GetPopupWindowClass() { return TcxBlobEditPopupWindow::StaticClass(); }

// This reads the stored kind, not the effective one: while the kind is still bekAuto the text
// stays empty, even for a value that is not null.
void TcxCustomBlobEditProperties::GetDisplayText(const Variant& AEditValue, std::string& AText) {
  AText.clear();
  if (AEditValue.IsNull()) return;
  switch (FBlobEditKind) {
    case bekMemo: AText = cxGetBlobText(AEditValue, this, true); break;
    case bekPict: AText = cxGetResourceString(&scxEditBlobPicture); break;
    case bekOle: AText = "OLE"; break;
    case bekBlob: AText = "BLOB"; break;
    default: break;
  }
}

// The content is edited through the button's popup, so an editor whose buttons were all removed
// offers no editing.
TcxEditSupportedOperations TcxCustomBlobEditProperties::GetCapabilities() {
  return Buttons()->Count() > 0 ? esoEditing : TcxEditSupportedOperations(0);
}

// A memo counts as text as long as the provider has no handler that supplies the text itself. The
// effective kind is used, so this works before the kind is resolved.
TcxEditValueKind TcxCustomBlobEditProperties::GetEditValueKind(bool) {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return EffectiveBlobEditKind() == bekMemo && (!provider || !provider->HasGetTextHandler()) ? evsText : evsValue;
}

// Works out the kind without storing it. An explicit kind wins; for bekAuto the provider's number
// decides, 2 giving a picture, 3 a memo and 4 OLE. Other numbers, or no provider, give a plain
// blob, so the result is never bekAuto.
TcxBlobEditKind TcxCustomBlobEditProperties::EffectiveBlobEditKind() {
  if (FBlobEditKind != bekAuto) return FBlobEditKind;
  if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider()) {
    switch (provider->DefaultBlobKind()) {
      case 2: return bekPict;
      case 3: return bekMemo;
      case 4: return bekOle;
      default: return bekBlob;
    }
  }
  return bekBlob;
}

// Makes the automatic kind permanent: after the first call the stored kind is no longer bekAuto
// and later calls return at once. A provider that changes its answer afterwards has no effect
// here.
void TcxCustomBlobEditProperties::ResolveBlobEditKind() {
  if (FBlobEditKind != bekAuto) return;
  // Resolving happens while draw data is being prepared, and the setter calls Changed. A notice at
  // that point would lead back to a refresh of the editor, so changes are locked. The earlier lock
  // state is put back rather than cleared, which keeps an outer lock in force.
  const bool wasLocked = IsChangeLocked();
  SetChangeLocked(true);
  ScopeExit unlock([this, wasLocked] { SetChangeLocked(wasLocked); });
  SetBlobEditKind(EffectiveBlobEditKind());
}

void TcxCustomBlobEditProperties::SetBlobEditKind(TcxBlobEditKind Value) {
  if (FBlobEditKind == Value) return;
  FBlobEditKind = Value;
  // Only the first button follows the kind. The down arrow goes with memo and picture, the two
  // kinds for which CreatePopupControls builds a pane; the others get an ellipsis.
  if (Buttons()->Count() > 0)
    Buttons()->GetItem(0)->SetKind(Value == bekMemo || Value == bekPict ? bkDown : bkEllipsis);
  Changed();
}

void TcxCustomBlobEditProperties::SetBlobPaintStyle(TcxBlobPaintStyle Value) {
  if (FBlobPaintStyle == Value) return;
  FBlobPaintStyle = Value;
  Changed();
}

std::string TcxCustomBlobEditProperties::PictureGraphicClassName() const {
  return cxGraphicClassName(FPictureGraphicClass);
}

void TcxCustomBlobEditProperties::SetPictureGraphicClassName(const std::string& Value) {
  cxSetGraphicClassByName(Value, [this](TGraphicClass AClass) { SetPictureGraphicClass(AClass); });
}

void TcxCustomBlobEditProperties::SetPictureGraphicClass(TGraphicClass Value) {
  if (FPictureGraphicClass == Value) return;
  FPictureGraphicClass = Value;
  Changed();
}

void TcxCustomBlobEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomPopupEditProperties::DefineProperties(Filer);
  // The constructor picks a default class, so leaving out an empty name would bring that default
  // back on loading. The marker lets a null class survive saving.
  cxDefineGraphicClassEmptyMarker(Filer, "IsPictureGraphicClassNameEmpty", FPictureGraphicClass == nullptr,
                                  [this](TGraphicClass AClass) { SetPictureGraphicClass(AClass); });
}

// ---------------------------------------------------------------------------------------
// View info and view data.

RTL_IMPLEMENT_CLASS(TcxBlobEditViewInfo)

void TcxBlobEditViewInfo::MoveBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::MoveBy(DX, DY);
  // The base class does not know the icon's rectangle, so it has to be shifted here by the same
  // amounts, or the icon would stay behind when the view info is moved.
  OffsetRect(&IconRect, DX, DY);
}

void TcxBlobEditViewInfo::Paint(TcxCanvas* ACanvas) {
  HDC dc = ACanvas->Handle();
  TRect clipBox;
  // Painting is skipped when the area to be redrawn does not touch this editor.
  if (GetClipBox(dc, &clipBox) != NULLREGION) {
    TRect visible;
    if (!IntersectRect(&visible, &clipBox, &Bounds)) return;
  }
  // PrepareDrawValue sets -1 when the editor shows text instead of an icon. Frame and background
  // go first, then the text over them.
  if (ImageIndex == -1) {
    cxDrawEdit(ACanvas, this, true);
    if (!Text.empty()) {
      ACanvas->SetFont(Font);
      // A clear brush keeps the text from filling its own background. It is set back to solid
      // below for whatever is drawn next.
      ACanvas->Brush()->SetStyle(bsClear);
      const Integer flags = cxAlignLeft | cxAlignVCenter | cxSingleLine | cxShowEndEllipsis;
      // A disabled text is drawn twice: a highlight copy one pixel down and to the right, then the
      // normal text on top, which makes it look engraved.
      if (!Enabled) {
        TRect shadow = TextRect;
        OffsetRect(&shadow, 1, 1);
        ACanvas->Font()->SetColor(clBtnHighlight);
        ACanvas->DrawFormattedText(Text, shadow, flags);
      }
      ACanvas->Font()->SetColor(TextColor);
      ACanvas->DrawFormattedText(Text, TextRect, flags);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
  } else if (blobImages) {
    {
      // The icon may be larger than a small editor, so it is clipped to the client area. The inner
      // block ends before the frame is drawn, which removes this clip in time.
      const int saved = SaveDC(dc);
      ScopeExit restore([&] { RestoreDC(dc, saved); });
      TRect iconClip;
      IntersectRect(&iconClip, &IconRect, &ClientRect);
      IntersectClipRect(dc, iconClip.left, iconClip.top, iconClip.right, iconClip.bottom);
      // A transparent editor shows the icon over what lies under it.
      if (Transparent)
        blobImages->Draw(ACanvas->Canvas(), IconRect.left, IconRect.top, ImageIndex, Enabled);
      else
        cxDrawImageListImage(ACanvas, blobImages.get(), ImageIndex, nullptr, Enabled, BackgroundColor, IconRect);
    }
    const int saved = SaveDC(dc);
    ScopeExit restore([&] { RestoreDC(dc, saved); });
    // The icon is already on the canvas; cutting its rectangle out keeps the background fill from
    // painting over it, and no pixel of it is painted twice.
    if (!Transparent) ExcludeClipRect(dc, IconRect.left, IconRect.top, IconRect.right, IconRect.bottom);
    cxDrawEdit(ACanvas, this, !Transparent);
  } else {
    cxDrawEdit(ACanvas, this, true);
  }
  if (ShowFocus) {
    TRect focus = ClientRect;
    InflateRect(&focus, -1, -1);
    ACanvas->Brush()->SetColor(BackgroundColor);
    ACanvas->Font()->SetColor(clWindowText);
    ACanvas->DrawFocusFrame(focus);
  }
}

RTL_IMPLEMENT_CLASS(TcxBlobEditViewData)

void TcxBlobEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                                    TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The base class goes first because the icon is placed from the ClientRect it fills in.
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* viewInfo = static_cast<TcxBlobEditViewInfo*>(AViewInfo);
  const TRect& client = viewInfo->ClientRect;
  const Integer w = blobImages ? blobImages->Width() : 0, h = blobImages ? blobImages->Height() : 0;
  // Centres the icon: a client area of 100 by 20 at the origin and an icon of 16 by 16 give left
  // 42 and top 2. A client area smaller than the icon gives a negative offset, which Paint clips.
  // Without images the rectangle is empty.
  viewInfo->IconRect = ::Bounds(client.left + (RectWidth(client) - w) / 2, client.top + (RectHeight(client) - h) / 2, w, h);
  viewInfo->ShowFocus = false;
  // An editor that has no window yet draws nothing: its kind stays unresolved until it shows.
  if (Edit && Edit->HandleAllocated()) {
    auto* edit = dynamic_cast<TcxCustomBlobEdit*>(Edit);
    // The focus frame belongs to a standalone editor with its popup closed. An editor placed
    // inside another control, or one whose popup is open, shows none.
    viewInfo->ShowFocus = Focused && !IsInplace() && !(edit && edit->HasPopupWindow());
    PrepareDrawValue(ACanvas, Edit->EditValue(), AViewInfo);
  }
}

void TcxBlobEditViewData::PrepareDrawValue(TcxCanvas*, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) {
  auto* viewInfo = static_cast<TcxBlobEditViewInfo*>(AViewInfo);
  TcxCustomBlobEditProperties* properties = blobProperties();
  // Has to come before the kind is read below, so that the switch never sees bekAuto and its
  // default branch means a plain blob.
  properties->ResolveBlobEditKind();
  if (properties->BlobPaintStyle() == bpsIcon) {
    viewInfo->Text.clear();
    Integer index = 0;
    switch (properties->BlobEditKind()) {
      case bekMemo: index = 2; break;
      case bekPict: index = 4; break;
      case bekOle: index = 6; break;
      default: index = 0; break;
    }
    // The filled picture directly follows the empty one of its kind. An empty value counts as null
    // here, so a memo holding an empty string keeps index 2.
    if (!cxIsVariantNullOrEmpty(AEditValue)) ++index;
    viewInfo->ImageIndex = index;
  } else {
    viewInfo->Text = cxGetBlobText(AEditValue, properties, false);
    viewInfo->ImageIndex = -1;
  }
}

TSize TcxBlobEditViewData::InternalGetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                      const TcxEditSizeProperties& AEditSizeProperties) {
  TcxCustomBlobEditProperties* properties = blobProperties();
  // Measures the text that would be drawn, not the full memo. In the icon style that text is
  // empty, and the icon's width is added instead.
  TSize size = TcxCustomDropDownEditViewData::InternalGetEditContentSize(
      ACanvas, Variant(cxGetBlobText(AEditValue, properties, false)), AEditSizeProperties);
  if (properties->BlobPaintStyle() == bpsIcon && blobImages) size.cx += blobImages->Width();
  return size;
}

// ---------------------------------------------------------------------------------------
// The panes and the popup window.

namespace {

// The result of a key in a pane: 1 accept, 2 cancel, 0 none.
TModalResult paneKeyResult(TcxCustomBlobEdit* AEdit, Word Key, TShiftState Shift, bool AWantsReturns) {
  // F4, Alt+Up, Alt+Down and Escape close the popup. Escape cancels; the others accept when
  // AlwaysSaveData is set and cancel otherwise. Alt+F4 is let through, so the system can still use
  // it.
  const bool alt = Shift.Contains(ssAlt);
  if ((Key == VK_F4 && !alt) || Key == VK_ESCAPE || (alt && (Key == VK_UP || Key == VK_DOWN)))
    return AEdit->GetActiveBlobProperties()->AlwaysSaveData() && Key != VK_ESCAPE ? mrOk : mrCancel;
  // With a pane that wants returns, a plain Return starts a new line and Ctrl+Return accepts.
  if (Key == VK_RETURN && (!AWantsReturns || Shift.Contains(ssCtrl))) return mrOk;
  return mrNone;
}

}  // namespace

RTL_BEGIN_CLASS(TcxPopupMemo)
RTL_END_CLASS

void TcxPopupMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (BlobEdit) {
    const TModalResult result =
        paneKeyResult(BlobEdit, Key, Shift, BlobEdit->GetActiveBlobProperties()->MemoWantReturns());
    // The result is passed on even when it is mrNone: this clears an earlier one, so that
    // DoEditKeyPress does not go on swallowing characters.
    BlobEdit->SetPopupModalResult(result);
    if (result != mrNone) {
      Key = 0;
      return;
    }
  }
  TcxMemo::DoEditKeyDown(Key, Shift);
}

void TcxPopupMemo::DoEditKeyPress(char& Key) {
  // A key that closes the popup also produces a character, such as the Return. The close is merely
  // posted at that time, so the pane is still alive and would insert the character into the text
  // about to be saved.
  if (BlobEdit && BlobEdit->PopupWindow() && BlobEdit->PopupWindow()->ModalResult() != mrNone) {
    Key = 0;
    return;
  }
  TcxMemo::DoEditKeyPress(Key);
}

RTL_BEGIN_CLASS(TcxPopupImage)
RTL_END_CLASS

void TcxPopupImage::KeyDown(Word& Key, TShiftState Shift) {
  if (BlobEdit) {
    // A picture has no use for Return, so it accepts even without Ctrl.
    const TModalResult result = paneKeyResult(BlobEdit, Key, Shift, false);
    BlobEdit->SetPopupModalResult(result);
    if (result != mrNone) {
      Key = 0;
      return;
    }
  }
  TcxImage::KeyDown(Key, Shift);
}

RTL_BEGIN_CLASS(TcxBlobEditPopupWindow)
RTL_END_CLASS

void TcxBlobEditPopupWindow::PassCharToFocus(char AChar) {
  auto* edit = dynamic_cast<TcxCustomBlobEdit*>(GetOwnerEdit());
  auto* memo = edit ? dynamic_cast<TcxPopupMemo*>(edit->PopupPane()) : nullptr;
  // With MemoAutoReplace the character that opened the popup replaces the whole memo instead of
  // being added to it. A read-only memo or another pane takes the base class's way.
  if (memo && !memo->Properties()->GetReadOnly() && edit->GetActiveBlobProperties()->MemoAutoReplace()) {
    memo->SetInternalDisplayValue(Variant(std::string(1, AChar)));
    // The caret goes behind the new character so that typing goes on after it. The text was set by
    // code, so the modified mark has to be set by hand.
    memo->SetSelectionStart(1);
    memo->SetModifiedAfterEnter(true);
    return;
  }
  TcxPopupEditPopupWindow::PassCharToFocus(AChar);
}

// ---------------------------------------------------------------------------------------
// The editor.

RTL_BEGIN_CLASS(TcxCustomBlobEdit)
  b.Message(CM_BLOBCLOSEPOPUP, &TcxCustomBlobEdit::CMBlobClosePopup);
RTL_END_CLASS

TcxCustomBlobEdit::TcxCustomBlobEdit(TComponent* AOwner) : TcxCustomPopupEdit(AOwner) {
  // With csSetCaption the control's name would be put into its text at design time, and the text
  // of this editor is its value.
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  SetTabStop(true);
}

RTL_BEGIN_CLASS(TcxBlobEdit)
  using T = TcxBlobEdit;
  PUBLISH(Anchors).Default(TAnchors{akLeft, akTop});
  PUBLISH(AutoSize).Default(true);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(EditValue);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(ParentColor).Default(false);
  PUBLISH(ParentFont).Default(true);
  PUBLISH(ParentShowHint).Default(true);
  PUBLISH(PopupMenu);
  b.Property("Properties", &T::Properties, &T::SetProperties);
  PUBLISH(RepositoryItem);
  PUBLISH(Style);
  PUBLISH(TabOrder).Default(-1);
  PUBLISH(TabStop).Default(true);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  PUBLISH(OnEditing);
  publishFocusEvents(b);
  publishKeyEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

void TcxCustomBlobEdit::BeforeDestruction() {
  // Done while the object is still whole, since it calls methods and reads the properties, and
  // before the base class starts its own cleanup.
  DestroyPopupControls();
  TcxCustomPopupEdit::BeforeDestruction();
}

TcxCustomBlobEdit::~TcxCustomBlobEdit() = default;

TClass TcxCustomBlobEdit::GetPropertiesClass() { return TcxBlobEditProperties::StaticClass(); }

void TcxCustomBlobEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  // With no modal loop of its own, the popup does not close just because a modal result is set.
  // SetPopupModalResult posts a message for that.
  if (PopupWindow()) PopupWindow()->SetRunsModalLoop(false);
}

void TcxCustomBlobEdit::SetPopupModalResult(TModalResult AResult) {
  if (!PopupWindow()) return;
  PopupWindow()->SetModalResult(AResult);
  // Posted and not called directly: closing destroys the pane and the buttons, and this runs
  // inside their own key and click handlers. They must have returned before they are deleted.
  if (AResult != mrNone && HandleAllocated()) PostMessageA(WindowHandle(), CM_BLOBCLOSEPOPUP, 0, 0);
}

void TcxCustomBlobEdit::CMBlobClosePopup(TMessage&) {
  // Tested again, because by the time the message arrives the popup may be closed already or a
  // later key may have reset the result to mrNone.
  if (HasPopupWindow() && PopupWindow()->ModalResult() != mrNone) PopupWindow()->CloseUp(true);
}

void TcxCustomBlobEdit::buttonClick(TObject* Sender) {
  // The button's own click has set the popup's modal result already.
  if (auto* button = dynamic_cast<TcxButton*>(Sender)) SetPopupModalResult(button->ModalResult());
}

// The pane accepts edits exactly when the editor itself may be modified.
void TcxCustomBlobEdit::PopupControlEditing(TObject*, bool& CanEdit) { CanEdit = CanModify(); }

void TcxCustomBlobEdit::PopupContentChanged(TObject*) {
  // A read-only popup has no OK button. Otherwise the first change enables it, since makeButtons
  // leaves it disabled for an unmodified pane.
  if (!FOKButton) return;
  FOKButton->SetEnabled(true);
  FOKButton->SetDefault(true);
}

void TcxCustomBlobEdit::FireInitPopup() {
  // The pane must exist before the base class goes on, so that the popup has its content when it
  // is initialised.
  CreatePopupControls();
  TcxCustomPopupEdit::FireInitPopup();
}

// Builds the popup's pane, hands it to the properties as the popup control, fills it from the edit
// value and then adds the buttons. PopupWindowClosed throws all of this away again, so each
// opening starts from the current value.
void TcxCustomBlobEdit::CreatePopupControls() {
  TcxCustomBlobEditProperties* properties = GetActiveBlobProperties();
  properties->ResolveBlobEditKind();
  if (!PopupWindow()) CreatePopupWindow();
  const bool readOnly = properties->GetReadOnly();
  if (properties->BlobEditKind() == bekMemo) {
    // A pane of the other kind fails the cast and is replaced by the reset below, which also
    // deletes it.
    auto* memo = dynamic_cast<TcxPopupMemo*>(FPopupControl.get());
    if (!memo) {
      FPopupControl.reset(memo = New<TcxPopupMemo>(nullptr));
      // The pane fills the popup rather than taking the height of its text.
      memo->SetAutoSize(false);
      memo->SetOnEditing(TcxEditEditingEvent(this, &TcxCustomBlobEdit::PopupControlEditing));
    }
    memo->SetParent(PopupWindow());
    memo->BlobEdit = this;
    memo->Style()->SetBorderStyle(ebsNone);
    TcxCustomMemoProperties* memoProperties = memo->Properties();
    memoProperties->SetCharCase(properties->MemoCharCase());
    memoProperties->SetMaxLength(properties->MemoMaxLength());
    memoProperties->SetOEMConvert(properties->MemoOEMConvert());
    memoProperties->SetScrollBars(properties->MemoScrollBars());
    memoProperties->SetWantReturns(properties->MemoWantReturns());
    memoProperties->SetWantTabs(properties->MemoWantTabs());
    memoProperties->SetWordWrap(properties->MemoWordWrap());
    memoProperties->SetReadOnly(readOnly);
    properties->SetPopupSysPanelStyle(true);
    properties->SetPopupAutoSize(false);
    properties->SetPopupControl(memo);
    // The value is loaded before the change handler is attached further down, so filling a new
    // pane does not enable the OK button.
    memo->SetEditValue(EditValue());
    memo->Style()->LookAndFeel()->SetMasterLookAndFeel(PopupLookAndFeel());
    memo->Style()->SetFont(GetStyle()->Font());
    memo->Style()->SetColor(GetStyle()->Color());
    memoProperties->SetOnChange(TNotifyEvent(this, &TcxCustomBlobEdit::PopupContentChanged));
  } else if (properties->BlobEditKind() == bekPict) {
    auto* image = dynamic_cast<TcxPopupImage*>(FPopupControl.get());
    if (!image) {
      FPopupControl.reset(image = New<TcxPopupImage>(nullptr));
      image->SetOnEditing(TcxEditEditingEvent(this, &TcxCustomBlobEdit::PopupControlEditing));
    }
    image->SetParent(PopupWindow());
    image->BlobEdit = this;
    image->Style()->SetBorderStyle(ebsNone);
    TcxImageProperties* imageProperties = image->Properties();
    imageProperties->SetShowFocusRect(false);
    imageProperties->SetStretch(true);
    imageProperties->SetCustomFilter(properties->PictureFilter());
    imageProperties->SetGraphicTransparency(properties->PictureTransparency());
    // The picture's menu has three forms: all default items, the same without loading and saving,
    // or none at all. ShowPicturePopup decides first.
    TcxPopupMenuItems items = TcxPopupMenuLayout::DefaultMenuItems();
    if (!properties->ShowPicturePopup()) {
      items = TcxPopupMenuItems();
    } else if (!properties->ShowExPopupItems()) {
      items.Exclude(pmiLoad);
      items.Exclude(pmiSave);
    }
    imageProperties->PopupMenuLayout()->SetMenuItems(items);
    imageProperties->SetReadOnly(readOnly);
    imageProperties->SetGraphicClass(properties->GetPictureGraphicClass());
    properties->SetPopupControl(image);
    properties->SetPopupSysPanelStyle(true);
    {
      // Loading the stored value is not an edit by the user.
      const TNotifyEvent noChange;
      imageProperties->SetOnChange(noChange);
      cxLoadPictureFromValue(image->Picture(), properties->GetPictureGraphicClass(), EditValue());
      // The modified mark decides both whether OK starts enabled and whether closing stores
      // anything, so loading must not leave it set.
      image->SetModified(false);
    }
    image->Style()->LookAndFeel()->SetMasterLookAndFeel(PopupLookAndFeel());
    imageProperties->SetOnChange(TNotifyEvent(this, &TcxCustomBlobEdit::PopupContentChanged));
    properties->SetPopupAutoSize(properties->PictureAutoSize());
  } else {
    // Other kinds have no pane and no buttons. LayoutPopupWindow recognises this by the missing
    // Cancel button and leaves the layout to the base class.
    return;
  }
  makeButtons();
}

void TcxCustomBlobEdit::makeButtons() {
  TcxCustomBlobEditProperties* properties = GetActiveBlobProperties();
  const bool readOnly = properties->GetReadOnly();
  TcxCanvas* canvas = GetCanvas();
  // Captions are measured in the editor's font, which the buttons get as well, so the font has to
  // be set before any width or height is taken.
  canvas->SetFont(GetStyle()->Font());
  auto textWidth = [canvas](const std::string& AText) { return canvas->TextWidth(AText); };
  if (!FCancelButton) {
    FCancelButton.reset(New<TcxButton>(nullptr));
    FCancelButton->SetOnClick(TNotifyEvent(this, &TcxCustomBlobEdit::buttonClick));
  }
  FCancelButton->SetParent(PopupWindow());
  FCancelButton->SetUseSystemPaint(false);
  // With a read-only value there is nothing to cancel, so the button reads as a plain close
  // button.
  FCancelButton->SetCaption(cxGetResourceString(readOnly ? &scxEditCloseButton : &scxEditCancelButton));
  FCancelButton->SetCancel(true);
  FCancelButton->SetModalResult(mrCancel);
  FCancelButton->Font()->Assign(GetStyle()->Font());
  FCancelButton->LookAndFeel()->SetMasterLookAndFeel(PopupLookAndFeel());
  // The button height grows with the font: a text height of 13 gives 20, and 16 gives 25, as
  // MulDiv rounds to the nearest whole number.
  const Integer height = MulDiv(canvas->TextHeight("Wg"), 20, 13);
  FCancelButton->SetHeight(height);
  // The two zeros add a margin that scales with the font.
  Integer width = textWidth(FCancelButton->Caption() + "00");
  if (!readOnly) {
    if (!FOKButton) {
      FOKButton.reset(New<TcxButton>(nullptr));
      FOKButton->SetOnClick(TNotifyEvent(this, &TcxCustomBlobEdit::buttonClick));
    }
    FOKButton->SetParent(PopupWindow());
    FOKButton->SetUseSystemPaint(false);
    FOKButton->SetCaption(cxGetResourceString(&scxEditOKButton));
    FOKButton->SetEnabled(FPopupControl->Modified());
    FOKButton->SetModalResult(mrOk);
    FOKButton->Font()->Assign(GetStyle()->Font());
    FOKButton->LookAndFeel()->SetMasterLookAndFeel(PopupLookAndFeel());
    width = std::max(width, textWidth(FOKButton->Caption() + "00"));
    FOKButton->SetBounds(0, 0, width, height);
  } else {
    // An OK button left from an editable popup has to go: the layout and PopupContentChanged take
    // its presence to mean that the value can be edited.
    FOKButton.reset();
  }
  // Set last because the width is the larger of both captions; the two buttons end up equally
  // wide.
  FCancelButton->SetWidth(width);
  FButtonWidth = width;
  PopupWindow()->SetSysPanelMinimumHeight(height + height / 3);
  // Keeps the popup from shrinking below its buttons. With height 20 and width 50, two buttons
  // need 2 * (6 + 50) = 112 pixels, plus a scroll bar's width and 10 more.
  properties->SetPopupMinWidth((FOKButton ? 2 : 1) * (height / 3 + width) + GetSystemMetrics(SM_CXVSCROLL) +
                               height / 2);
}

void TcxCustomBlobEdit::DestroyPopupControls() {
  // The properties hold a plain pointer to the pane, so it is cleared before the pane is deleted.
  // A popup control that is not this editor's own pane is left alone.
  if (FPopupControl && GetActiveProperties())
    if (GetActivePopupProperties()->PopupControl() == FPopupControl.get())
      GetActivePopupProperties()->SetPopupControl(nullptr);
  FOKButton.reset();
  FCancelButton.reset();
  FPopupControl.reset();
}

TWinControl* TcxCustomBlobEdit::GetPopupFocusControl() {
  if (FPopupControl) return FPopupControl.get();
  return TcxCustomPopupEdit::GetPopupFocusControl();
}

void TcxCustomBlobEdit::CalculatePopupContentSize(TSize& ASize) {
  TcxCustomBlobEditProperties* properties = GetActiveBlobProperties();
  auto* image = dynamic_cast<TcxPopupImage*>(FPopupControl.get());
  if (image && properties->BlobEditKind() == bekPict && properties->PictureAutoSize()) {
    // The popup takes the picture's size plus four pixels each way: a picture of 100 by 50 gives
    // 104 by 54.
    ASize = TSize{image->Picture()->Width() + 4, image->Picture()->Height() + 4};
    return;
  }
  TcxCustomPopupEdit::CalculatePopupContentSize(ASize);
}

void TcxCustomBlobEdit::LayoutPopupWindow() {
  if (!FCancelButton) {
    TcxCustomPopupEdit::LayoutPopupWindow();
    return;
  }
  GetStyle()->SetPopupCloseButton(false);
  // The base layout has to run first, because the grip rectangle and its corner are read from the
  // view info below.
  TcxCustomPopupEdit::LayoutPopupWindow();
  TcxCustomEditPopupWindow* popup = PopupWindow();
  const Integer h = FCancelButton->Height(), w = FButtonWidth;
  const Integer panel = popup->GetSysPanelMinimumHeight();
  TcxCustomEditPopupWindowViewInfo* info = popup->GetViewInfo();
  const TRect& grip = info->SizeGripRect;
  const bool gripAtRight = !info->GripAtLeft();
  // The distance from the popup's right edge to Cancel's left edge. With width 50, height 20 and a
  // grip 16 wide at the right it is 50 + 3 + 16 = 69; with the grip at the left, 50 + 3 + 3 = 56.
  const Integer right = w + h / 6 + (gripAtRight ? RectWidth(grip) : h / 6);
  Integer top;
  TAnchors anchors;
  // The buttons share the panel with the size grip, at the bottom or at the top. With height 20,
  // panel 26 and a grip ending at 200, top is 200 - 20 - 3 + 2 = 179. The anchors hold the buttons
  // in that corner while the popup is resized.
  if (!info->GripAtTop()) {
    top = grip.bottom - h - (panel - h) / 2 + 2;
    anchors = TAnchors{akRight, akBottom};
  } else {
    top = grip.top + (panel - h) / 2 - 2;
    anchors = TAnchors{akTop, akRight};
  }
  FCancelButton->SetBounds(popup->Width() - right, top, w, h);
  FCancelButton->SetAnchors(anchors);
  if (FOKButton) {
    // OK stands to the left of Cancel with a gap of a third of the button height.
    FOKButton->SetBounds(FCancelButton->Left() - h / 3 - w, top, w, h);
    FOKButton->SetAnchors(anchors);
  }
}

void TcxCustomBlobEdit::PopupWindowClosed(TObject* Sender, bool ACloseQuery) {
  // Change events stay locked until the method returns, so the steps of storing the value do not
  // raise them one by one.
  LockChangeEvents(true);
  ScopeExit unlock([this] { LockChangeEvents(false); });
  TcxCustomPopupEdit::PopupWindowClosed(Sender, ACloseQuery);
  TcxCustomBlobEditProperties* properties = GetActiveBlobProperties();
  const TModalResult result = PopupWindow() ? PopupWindow()->ModalResult() : mrNone;
  // OK stores a modified pane and Cancel drops it. Closing without a result, as by a click
  // elsewhere, stores it if AlwaysSaveData is set. RequestEditing comes last, so permission is
  // asked for only when there is something to store.
  if (FPopupControl && FPopupControl->Modified() &&
      (result == mrOk || (result != mrCancel && properties->AlwaysSaveData())) && RequestEditing()) {
    if (auto* memo = dynamic_cast<TcxPopupMemo*>(FPopupControl.get())) {
      SetInternalEditValue(Variant(paneText(memo)));
      SetModifiedAfterEnter(true);
    } else if (auto* image = dynamic_cast<TcxPopupImage*>(FPopupControl.get())) {
      SetInternalEditValue(image->EditValue());
      SetModifiedAfterEnter(true);
      AssignPicture();
    }
    // Posting waits until the new value is in place and has passed validation.
    if (properties->ImmediatePost() && CanPostEditValue() && ValidateInput()) PostEditValue();
  }
  // The pane must outlive the code above, which reads its text or picture; it is deleted whether
  // or not anything was stored.
  DestroyPopupControls();
  RefreshAtCursor(false);
}

void TcxCustomBlobEdit::AssignPicture() {
  auto* image = dynamic_cast<TcxPopupImage*>(FPopupControl.get());
  if (!image) return;
  {
    // The handler may work on the picture while value changes are locked. The block ends the lock
    // before editing is requested below.
    LockEditValueChanging(true);
    ScopeExit unlock([this] { LockEditValueChanging(false); });
    if (const auto& event = GetActiveBlobProperties()->OnAssignPicture()) event(this, image->Picture());
  }
  // The modified state is saved, cleared for the call to RequestEditing and put back on leaving,
  // so the mark set by the caller is kept.
  PushModifiedState();
  ScopeExit pop([this] { PopModifiedState(); });
  SetModified(false);
  RequestEditing();
}

void TcxCustomBlobEdit::PropertiesChanged(TObject* Sender) {
  // While the editor is being destroyed a notice is ignored, since the parts it would refresh may
  // be gone.
  if (IsDestroying()) return;
  TcxCustomPopupEdit::PropertiesChanged(Sender);
  RefreshAtCursor(false);
  if (HasPopupWindow())
    if (auto* image = dynamic_cast<TcxPopupImage*>(FPopupControl.get()))
      image->Properties()->SetGraphicClass(GetActiveBlobProperties()->GetPictureGraphicClass());
}

std::string TcxCustomBlobEdit::GetControlText() {
  if (IsDesigning()) return VarToStr(EditValue());
  if (GetActiveBlobProperties()->BlobEditKind() != bekMemo) return std::string();
  // While the popup is open the pane's text counts, including typing not yet stored; otherwise the
  // stored value does.
  if (HasPopupWindow())
    if (auto* memo = dynamic_cast<TcxPopupMemo*>(FPopupControl.get())) return paneText(memo);
  return VarIsStr(EditValue()) ? EditValue().AsString() : std::string();
}

bool TcxCustomBlobEdit::SetControlText(const std::string& AText) {
  if (IsDesigning()) {
    SetEditValue(Variant(AText));
    return true;
  }
  // False tells the caller that this kind takes no text. While designing, the text has already
  // gone straight into the edit value.
  if (GetActiveBlobProperties()->BlobEditKind() != bekMemo) return false;
  // With the popup open the text goes into the pane as if typed, and reaches the edit value when
  // the popup closes and stores it. With it closed the edit value is set at once.
  auto* memo = HasPopupWindow() ? dynamic_cast<TcxPopupMemo*>(FPopupControl.get()) : nullptr;
  if (memo)
    memo->SetTextAsUserInput(AText);
  else
    SetEditValue(Variant(AText));
  return true;
}

void TcxCustomBlobEdit::SetTextAsUserInput(const std::string& AText) {
  if (GetActiveBlobProperties()->BlobEditKind() != bekMemo) return;
  if (HasPopupWindow())
    SetControlText(AText);
  else
    TcxCustomPopupEdit::SetTextAsUserInput(AText);
}

// Null before Initialize and after Finalize. The list stays owned here, so callers must not delete
// it or keep the pointer past Finalize.
TCustomImageList* cxBlobEditImages() { return blobImages.get(); }

namespace cxBlobEditUnit {

void Initialize() {
  blobImages = cxLoadResourceImageList(blobImageNames, clOlive);
  cxGetEditorRegistry()->Register(TcxBlobEditProperties::StaticClass(), cxGetResourceString(&scxEditRegBlobEdit));
}

void Finalize() {
  // Painting an icon-style editor after this draws just the frame, as the image list is tested
  // before use.
  blobImages.reset();
}

}  // namespace cxBlobEditUnit
