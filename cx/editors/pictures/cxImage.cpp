// The image editor.
#include "cx/editors/pictures/cxImage.h"

#include <algorithm>
#include <cmath>

#include "cx/editors/cxEditRepository.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/editors/support/cxExtEditUtils.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ExtDlgs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/JPEG.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UnitPtr.h"

namespace {

// Built on the first call of cxGraphicClassList and released in Finalize. The order matters: the
// first class in the list is the default graphic class of new image properties.
UnitPtr<std::vector<TGraphicClass>> graphicClasses;
UnitPtr<TImageList> menuImages;

// The graphic header data-aware graphic fields put before the graphic's stream.
constexpr Word graphicHeaderCount = 1;
constexpr Word graphicHeaderType = 0x0100;
constexpr Integer graphicHeaderSize = 8;

// Accepts the eight bytes as a header when the two words match and the little-endian length at
// offset 4 equals what follows the header. A value of 108 bytes passes with a stored length of
// 100; with 99 or 101 it is read as a bare graphic from its first byte.
bool isGraphicHeader(const uint8_t* ABytes, size_t ALength) {
  if (ALength < static_cast<size_t>(graphicHeaderSize)) return false;
  auto word = [&](size_t at) { return static_cast<Word>(ABytes[at] | (ABytes[at + 1] << 8)); };
  uint32_t size = static_cast<uint32_t>(ABytes[4]) | (static_cast<uint32_t>(ABytes[5]) << 8) |
                  (static_cast<uint32_t>(ABytes[6]) << 16) | (static_cast<uint32_t>(ABytes[7]) << 24);
  return word(0) == graphicHeaderCount && word(2) == graphicHeaderType && size == ALength - graphicHeaderSize;
}

// The menu's commands by tag.
constexpr Integer cmdCut = 0, cmdCopy = 1, cmdPaste = 2, cmdDelete = 3, cmdLoad = 4, cmdSave = 5, cmdCustom = 6;

// The order must follow the command tags from cmdCut to cmdSave, because createPopupMenu uses the
// tag itself as the image index. The custom command has no entry here; its glyph comes from the
// menu layout.
const char* const menuImageNames[] = {"CXMENUIMAGE_CUT",    "CXMENUIMAGE_COPY", "CXMENUIMAGE_PASTE",
                                      "CXMENUIMAGE_DELETE", "CXMENUIMAGE_LOAD", "CXMENUIMAGE_SAVE"};

}  // namespace

// ---------------------------------------------------------------------------------------
// Graphic classes and values.

const std::vector<TGraphicClass>& cxGraphicClassList() {
  // The returned reference points into the unit's list, so it must not be kept beyond Finalize,
  // which frees it.
  if (!graphicClasses) {
    graphicClasses = std::make_unique<std::vector<TGraphicClass>>();
    for (TGraphicClass cls : {TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                              TJPEGImage::StaticClass()})
      if (std::find(graphicClasses->begin(), graphicClasses->end(), cls) == graphicClasses->end())
        graphicClasses->push_back(cls);
  }
  return *graphicClasses;
}

TGraphicClass cxFindGraphicClass(const std::string& AName) {
  // Both sides are upper-cased, so the case of a class name in a stored form does not matter. An
  // unknown name gives null, which callers must tell apart from an empty name.
  const std::string name = AnsiUpperCase(AName);
  for (TGraphicClass cls : cxGraphicClassList())
    if (AnsiUpperCase(cls->ClassName()) == name) return cls;
  return nullptr;
}

std::string cxGraphicClassName(TGraphicClass AClass) { return AClass ? AClass->ClassName() : std::string(); }

void cxSetGraphicClassByName(const std::string& AName, const std::function<void(TGraphicClass)>& ASet) {
  // An empty name is a real value here, meaning no class, so it is passed on as null. An unknown
  // name does not reach ASet, and the class set before stays in place.
  if (AName.empty()) ASet(nullptr);
  else if (TGraphicClass cls = cxFindGraphicClass(AName)) ASet(cls);
}

void cxDefineGraphicClassEmptyMarker(TFiler* AFiler, const std::string& AMarkerName, bool AIsEmpty,
                                     const std::function<void(TGraphicClass)>& ASet) {
  // A missing class has no name to store, and a reader that finds no name would keep the
  // constructor's default class. The marker is written just when the class is null, and its
  // presence alone resets the class on reading; the boolean is read to move past it and its value
  // is ignored.
  AFiler->DefineProperty(
      AMarkerName,
      [ASet](TReader* Reader) {
        Reader->ReadBoolean();
        ASet(nullptr);
      },
      [](TWriter* Writer) { Writer->WriteBoolean(true); }, AIsEmpty);
}

void cxLoadPictureFromValue(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue) {
  // Anything but a byte string, Null included, empties the picture rather than raising, so callers
  // can pass a field value as it comes.
  if (VarType(AValue) != varString) {
    APicture->Assign(nullptr);
    return;
  }
  const std::string& bytes = AValue.RawString();
  try {
    // The stream reads straight from the variant's bytes, without copying them, so AValue must
    // stay unchanged until loading ends.
    TMemoryStreamReadOnly stream;
    stream.SetPointer(bytes.data(), static_cast<Int64>(bytes.size()));
    if (isGraphicHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
      stream.SetPosition(graphicHeaderSize);
    if (stream.Size() == 0) {
      APicture->Assign(nullptr);
      return;
    }
    // With a class, a new instance of it reads the bytes and is then handed to the picture, while
    // the unique_ptr frees the instance even when loading raises. Without a class the bytes are
    // taken to be a bitmap.
    if (AGraphicClass) {
      std::unique_ptr<TGraphic> graphic(static_cast<TGraphic*>(AGraphicClass->CreateInstance()));
      graphic->LoadFromStream(&stream);
      APicture->SetGraphic(graphic.get());
    } else {
      APicture->Bitmap()->LoadFromStream(&stream);
    }
  } catch (const Exception&) {
    // Bytes the class cannot read leave an empty picture instead of an error, so one bad record
    // does not stop a grid from painting. The old picture is dropped too, or it would appear to
    // belong to the new value.
    APicture->Assign(nullptr);
  }
}

Variant cxSavePictureToValue(TPicture* APicture) {
  TMemoryStream stream;
  // A picture without a graphic gives an empty string, not Null; GetEditValue tests for emptiness
  // first and returns Null itself. No graphic header is put in front, so a value loaded with one
  // is saved without it.
  if (APicture->Graphic()) APicture->Graphic()->SaveToStream(&stream);
  return Variant(std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())));
}

RTL_IMPLEMENT_CLASS(TMemoryStreamReadOnly)

// ---------------------------------------------------------------------------------------
// TcxPopupMenuLayout.

RTL_BEGIN_CLASS(TcxPopupMenuLayout)
  using T = TcxPopupMenuLayout;
  PUBLISH(MenuItems).Default(TcxPopupMenuLayout::DefaultMenuItems());
  PUBLISH(CustomMenuItemCaption);
  PUBLISH(CustomMenuItemGlyph).Stored(&T::IsCustomMenuItemGlyphStored);
RTL_END_CLASS

void TcxPopupMenuLayout::Assign(TPersistent* Source) {
  // Sets the fields without any change notice of its own;
  // TcxCustomImageProperties::SetPopupMenuLayout calls Changed after the copy.
  auto* source = dynamic_cast<TcxPopupMenuLayout*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  FMenuItems = source->MenuItems();
  FCustomMenuItemCaption = source->CustomMenuItemCaption();
  SetCustomMenuItemGlyph(source->CustomMenuItemGlyph());
}

TBitmap* TcxPopupMenuLayout::CustomMenuItemGlyph() {
  // The bitmap is created on first request, so callers get a non-null pointer, which stays owned
  // by the layout. Merely asking creates it, also in the source of an Assign.
  if (!FCustomMenuItemGlyph) FCustomMenuItemGlyph.reset(New<TBitmap>());
  return FCustomMenuItemGlyph.get();
}

void TcxPopupMenuLayout::SetCustomMenuItemGlyph(TBitmap* Value) {
  if (!Value) {
    FCustomMenuItemGlyph.reset();
    return;
  }
  // Assigning the layout's own glyph back is a no-op. Other bitmaps are copied into the layout's
  // bitmap, so the caller keeps ownership of Value.
  if (Value == FCustomMenuItemGlyph.get()) return;
  CustomMenuItemGlyph()->Assign(Value);
}

// ---------------------------------------------------------------------------------------
// TcxCustomImageProperties.

RTL_BEGIN_CLASS(TcxCustomImageProperties)
RTL_END_CLASS

TcxCustomImageProperties::TcxCustomImageProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner), FPopupMenuLayout(New<TcxPopupMenuLayout>()) {
  FGraphicClass = GetDefaultGraphicClass();
}

RTL_BEGIN_CLASS(TcxImageProperties)
  using T = TcxImageProperties;
  PUBLISH(Caption);
  PUBLISH(Center).Default(true);
  PUBLISH(CustomFilter);
  PUBLISH(GraphicClassName).Stored(&T::IsGraphicClassNameStored);
  PUBLISH(GraphicTransparency).Default(gtDefault);
  PUBLISH(ImmediatePost).Default(false);
  PUBLISH(PopupMenuLayout);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(ShowFocusRect).Default(true);
  PUBLISH(Stretch).Default(false);
  PUBLISH(OnAssignPicture);
  PUBLISH(OnChange);
  PUBLISH(OnCustomClick);
  PUBLISH(OnEditValueChanged);
RTL_END_CLASS

void TcxCustomImageProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomImageProperties*>(Source);
  // Another kind of source, or the object itself, is left to the base class.
  if (!source || source == this) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // The setters below may each call Changed; the lock holds these notices together until the copy
  // is done, so the editor does not react to half-copied properties.
  UpdateLock<TcxCustomEditProperties> update(this);
  TcxCustomEditProperties::Assign(Source);
  SetCaption(source->Caption());
  SetCenter(source->Center());
  SetCustomFilter(source->CustomFilter());
  SetGraphicClass(source->GetGraphicClass());
  SetGraphicTransparency(source->GraphicTransparency());
  SetPopupMenuLayout(source->PopupMenuLayout());
  SetStretch(source->Stretch());
  SetOnAssignPicture(source->OnAssignPicture());
  SetOnCustomClick(source->OnCustomClick());
}

TGraphicClass TcxCustomImageProperties::GetDefaultGraphicClass() {
  const auto& classes = cxGraphicClassList();
  return classes.empty() ? nullptr : classes.front();
}

TGraphicClass TcxCustomImageProperties::GetGraphicClass(bool ANotNil) {
  // The null class is a valid setting that means a bitmap is assumed on loading. Callers that need
  // a class to compare or create pass ANotNil and get TBitmap in its place.
  if (!FGraphicClass && ANotNil) return TBitmap::StaticClass();
  return FGraphicClass;
}

TClass TcxCustomImageProperties::GetEditClass() { return TcxCustomImage::StaticClass(); }
TClass TcxCustomImageProperties::GetViewDataClass() { return TcxImageViewData::StaticClass(); }
TClass TcxCustomImageProperties::GetViewInfoClass() { return TcxImageViewInfo::StaticClass(); }

void TcxCustomImageProperties::GetDisplayText(const Variant& AEditValue, std::string& AText) {
  AText = AEditValue.IsNull() ? std::string() : FCaption;
}

TcxEditSupportedOperations TcxCustomImageProperties::GetCapabilities() {
  return TcxCustomEditProperties::GetCapabilities() | esoAutoHeight;
}

void TcxCustomImageProperties::ValidateDisplayValue(Variant&, std::string&, bool&, TcxCustomEdit* AEdit) {
  auto* image = dynamic_cast<TcxCustomImage*>(AEdit);
  if (!image) return;
  {
    // The handler may replace the picture, which fires PictureChanged. The lock keeps that from
    // counting as a change of the edit value, and the scope guard releases it even when the
    // handler raises.
    image->LockEditValueChanging(true);
    ScopeExit unlock([image] { image->LockEditValueChanging(false); });
    if (FOnAssignPicture) FOnAssignPicture(this, image->Picture());
  }
  // The edit request is made with the modified flag off, and the flag's earlier state comes back
  // on leaving. Without the push and pop, validating would lose the fact that the user had changed
  // the picture.
  image->PushModifiedState();
  ScopeExit pop([image] { image->PopModifiedState(); });
  image->SetModified(false);
  image->RequestEditing();
}

void TcxCustomImageProperties::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TcxCustomImageProperties::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  Changed();
}

void TcxCustomImageProperties::SetCustomFilter(const std::string& Value) {
  if (FCustomFilter == Value) return;
  FCustomFilter = Value;
  Changed();
}

std::string TcxCustomImageProperties::GraphicClassName() const { return cxGraphicClassName(FGraphicClass); }

void TcxCustomImageProperties::SetGraphicClassName(const std::string& Value) {
  cxSetGraphicClassByName(Value, [this](TGraphicClass AClass) { SetGraphicClass(AClass); });
}

void TcxCustomImageProperties::SetGraphicClass(TGraphicClass Value) {
  if (FGraphicClass == Value) return;
  FGraphicClass = Value;
  Changed();
}

void TcxCustomImageProperties::SetGraphicTransparency(TcxImageTransparency Value) {
  if (FGraphicTransparency == Value) return;
  FGraphicTransparency = Value;
  Changed();
}

void TcxCustomImageProperties::SetPopupMenuLayout(TcxPopupMenuLayout* Value) {
  // The layout object is owned and lives as long as the properties, so its contents are copied and
  // the pointer is not replaced. Null is ignored, which keeps FPopupMenuLayout non-null for the
  // menu code.
  if (!Value || Value == FPopupMenuLayout.get()) return;
  FPopupMenuLayout->Assign(Value);
  Changed();
}

void TcxCustomImageProperties::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  Changed();
}

void TcxCustomImageProperties::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Changed();
}

void TcxCustomImageProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  cxDefineGraphicClassEmptyMarker(Filer, "IsGraphicClassNameEmpty", FGraphicClass == nullptr,
                                  [this](TGraphicClass AClass) { SetGraphicClass(AClass); });
}

// ---------------------------------------------------------------------------------------
// View info.

RTL_IMPLEMENT_CLASS(TcxImageViewInfo)

TcxImageViewInfo::~TcxImageViewInfo() {
  // Just a picture made by OwnPicture is deleted; one given through SetPicture belongs to the
  // editor.
  if (FOwnsPicture) delete FPicture;
}

void TcxImageViewInfo::SetPicture(TPicture* APicture) {
  // The early return also covers the picture this object owns: without it, that picture would be
  // deleted and then kept as a dangling pointer.
  if (FPicture == APicture) return;
  if (FOwnsPicture) delete FPicture;
  FPicture = APicture;
  FOwnsPicture = false;
}

TPicture* TcxImageViewInfo::OwnPicture() {
  // Returns the picture already set, borrowed or owned, and creates an owned one when there is
  // none. Repeated paints of cells thus reuse one picture object.
  if (!FPicture) {
    FPicture = New<TPicture>();
    FOwnsPicture = true;
  }
  return FPicture;
}

TRect TcxImageViewInfo::PictureRect() const {
  const TRect& client = ClientRect;
  const Integer cw = RectWidth(client), ch = RectHeight(client);
  const Integer pw = FPicture ? FPicture->Width() : 0, ph = FPicture ? FPicture->Height() : 0;
  TRect r;
  // The test for ch also guards the division below. A picture without size takes the plain path
  // and gives an empty rectangle.
  if (Stretch && pw > 0 && ph > 0 && ch > 0) {
    Integer w, h;
    // Compares the proportions to find the side that limits the size, so the picture fits whole
    // and keeps its shape. In a 200 by 100 client, a 50 by 50 picture has 2 >= 1 and becomes 100
    // by 100; a 400 by 100 picture has 2 < 4 and becomes 200 by 50.
    if (static_cast<double>(cw) / ch >= static_cast<double>(pw) / ph) {
      h = ch;
      w = ch * pw / ph;
    } else {
      w = cw;
      h = cw * ph / pw;
    }
    r = ::Bounds(client.left, client.top, w, h);
    if (Center) OffsetRect(&r, (cw - w) / 2, (ch - h) / 2);
    return r;
  }
  r = ::Bounds(client.left, client.top, pw, ph);
  // A picture larger than the client gets a negative offset when centred: 300 wide in 100 gives
  // -100, so its middle shows. Scrolling applies just to the uncentred case, where the offset
  // moves the picture up and left.
  if (Center) OffsetRect(&r, (cw - pw) / 2, (ch - ph) / 2);
  else OffsetRect(&r, -ScrollOffset.x, -ScrollOffset.y);
  return r;
}

void TcxImageViewInfo::Paint(TcxCanvas* ACanvas) {
  HDC dc = ACanvas->Handle();
  TGraphic* graphic = FPicture ? FPicture->Graphic() : nullptr;
  // With nothing to draw, the whole editor is painted as background, with the caption in the
  // middle and the focus frame on top.
  if (!graphic || graphic->Empty()) {
    cxDrawEdit(ACanvas, this, true);
    if (!Caption.empty()) {
      ACanvas->SetFont(Font);
      ACanvas->Font()->SetColor(TextColor);
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->DrawFormattedText(Caption, ClientRect, cxAlignCenter | cxSingleLine, Enabled);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
    if (ShowFocusFrame) {
      ACanvas->SetBrushColor(clBlack);
      ACanvas->Canvas()->FrameRect(ClientRect);
    }
    return;
  }
  {
    const int saved = SaveDC(dc);
    ScopeExit restore([&] { RestoreDC(dc, saved); });
    // The client area is cut out while the border and background are drawn, because the picture
    // and the fill at the end paint it. Painting it twice would flicker. RestoreDC brings the
    // clipping back before the picture is drawn.
    ExcludeClipRect(dc, ClientRect.left, ClientRect.top, ClientRect.right, ClientRect.bottom);
    cxDrawEdit(ACanvas, this, true);
  }
  // A transparent graphic on an opaque editor goes onto the background colour first (a cached
  // bitmap); on a transparent editor it is drawn as it is, over what lies under the editor.
  TGraphic* drawn = graphic;
  if (!Transparent && graphic->Transparent()) {
    if (!FTempBitmap) FTempBitmap.reset(New<TBitmap>());
    FTempBitmap->SetPixelFormat(pfDevice);
    FTempBitmap->SetSize(graphic->Width(), graphic->Height());
    // The background is filled before the graphic is drawn, so its transparent parts show the
    // editor's colour. The bitmap has the graphic's own size; the stretching happens later, in
    // StretchDraw.
    FTempBitmap->Canvas()->Brush()->SetColor(BackgroundColor);
    FTempBitmap->Canvas()->FillRect(Rect(0, 0, graphic->Width(), graphic->Height()));
    FTempBitmap->Canvas()->Draw(0, 0, graphic);
    drawn = FTempBitmap.get();
  }
  const int saved = SaveDC(dc);
  ScopeExit restore([&] { RestoreDC(dc, saved); });
  TRect clip = ClientRect;
  if (ShowFocusFrame) {
    ACanvas->SetBrushColor(clBlack);
    ACanvas->Canvas()->FrameRect(ClientRect);
    // The picture is clipped one pixel inside the frame, or it would paint over the focus frame
    // just drawn.
    InflateRect(&clip, -1, -1);
  }
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  const TRect target = PictureRect();
  ACanvas->Canvas()->StretchDraw(target, drawn);
  TRect covered;
  IntersectRect(&covered, &target, &clip);
  // Fills what the picture leaves free, after drawing it and with its rectangle excluded, so no
  // pixel is painted twice. If the picture covers the clip area, nothing is left to fill; on a
  // transparent editor the free part must keep what lies beneath.
  if (!EqualRect(&covered, &clip) && !Transparent) {
    ExcludeClipRect(dc, target.left, target.top, target.right, target.bottom);
    ACanvas->SetBrushColor(BackgroundColor);
    ACanvas->Canvas()->FillRect(clip);
  }
}

// ---------------------------------------------------------------------------------------
// View data.

RTL_IMPLEMENT_CLASS(TcxImageViewData)

void TcxImageViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // With empty bounds the fields below keep their earlier values, as there is nothing to paint.
  if (IsRectEmpty(&ABounds)) return;
  auto* viewInfo = static_cast<TcxImageViewInfo*>(AViewInfo);
  TcxCustomImageProperties* properties = imageProperties();
  viewInfo->Caption = properties->Caption();
  viewInfo->Center = properties->Center();
  viewInfo->Stretch = properties->Stretch();
    viewInfo->ShowFocusFrame = properties->ShowFocusRect() && Focused && !IsInplace();
  // Reset on each calculation, since the view info is reused and an offset from an earlier state,
  // such as before Center was set, would shift the picture.
  viewInfo->ScrollOffset = TPoint{0, 0};
  auto* image = dynamic_cast<TcxCustomImage*>(Edit);
  if (image && !IsInplace()) {
    // A standalone editor lends its live picture to the view info, so painting needs no trip
    // through the edit value. In a container the picture comes from PrepareDrawValue instead.
    viewInfo->SetPicture(image->Picture());
    // A centred or stretched picture is not scrolled. Otherwise the bar positions become the
    // offset that PictureRect subtracts, which is why Scroll ends with a new calculation.
    if (!viewInfo->Center && !viewInfo->Stretch) {
      if (image->HScrollBar() && image->IsHScrollBarVisible()) viewInfo->ScrollOffset.x = image->HScrollBar()->Position();
      if (image->VScrollBar() && image->IsVScrollBarVisible()) viewInfo->ScrollOffset.y = image->VScrollBar()->Position();
    }
  }
}

void TcxImageViewData::PrepareDrawValue(TcxCanvas*, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) {
  auto* viewInfo = static_cast<TcxImageViewInfo*>(AViewInfo);
  TcxCustomImageProperties* properties = imageProperties();
  if (!VarIsStr(AEditValue)) {
    // The picture object is kept and just emptied, ready for the next value; without one there is
    // no need to create it.
    if (viewInfo->Picture()) viewInfo->Picture()->Assign(nullptr);
  } else {
    cxLoadPictureFromValue(viewInfo->OwnPicture(), properties->GetGraphicClass(false), AEditValue);
  }
  TGraphic* graphic = viewInfo->Picture() ? viewInfo->Picture()->Graphic() : nullptr;
  // Set after each load, because loading makes a new graphic that has its own flag. With gtDefault
  // the graphic's own setting stands.
  if (properties->GraphicTransparency() != gtDefault && graphic)
    graphic->SetTransparent(properties->GraphicTransparency() == gtTransparent);
}

TSize TcxImageViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                           const TcxEditSizeProperties& AEditSizeProperties) {
  auto* image = dynamic_cast<TcxCustomImage*>(Edit);
  // A standalone editor sizes to its picture at full size, which is what AutoSize uses; without an
  // editor there is nothing to measure.
  if (!IsInplace()) {
    if (!image) return TSize{0, 0};
    return TSize{image->Picture()->Width(), image->Picture()->Height()};
  }
  if (image) {
    // An editor open in a cell reports its present size less the borders, so opening it does not
    // change the height of the row.
    const TRect border = GetBorderExtent();
    return TSize{image->Width() - border.left - border.right, image->Height() - border.top - border.bottom};
  }
  // The height of a cell that has neither a picture value nor a caption.
  TSize size{0, 15};
  TcxCustomImageProperties* properties = imageProperties();
  if (VarIsStr(AEditValue)) {
    TPicture picture;
    cxLoadPictureFromValue(&picture, properties->GetGraphicClass(false), AEditValue);
    size = TSize{picture.Width(), picture.Height()};
    const Integer width = AEditSizeProperties.Width;
    // A stretched picture takes the given width and a height in proportion: 300 by 200 in a width
    // of 100 gives 66.67, so 67. The check on the picture's width keeps an unreadable value, which
    // loads as empty, from dividing by zero.
    if (properties->Stretch() && width > 0 && picture.Width() > 0) {
      // Rounded half to even, as the platform's rounding does.
      size = TSize{width, static_cast<Integer>(std::nearbyint(static_cast<double>(picture.Height()) * width /
                                                                picture.Width()))};
    }
  } else if (!properties->Caption().empty()) {
    ACanvas->SetFont(GetStyle()->Font());
    size = ACanvas->GetTextExtent(properties->Caption());
  }
  return size;
}

// ---------------------------------------------------------------------------------------
// TcxCustomImage.

RTL_BEGIN_CLASS(TcxCustomImage)
RTL_END_CLASS

TcxCustomImage::TcxCustomImage(TComponent* AOwner) : TcxCustomEdit(AOwner), FPicture(New<TPicture>()) {
  // From here on, changes to the picture, by code, clipboard, file or value, arrive in
  // PictureChanged, so the methods that alter FPicture send no notice themselves.
  FPicture->SetOnChange(TNotifyEvent(this, &TcxCustomImage::PictureChanged));
  SetBounds(Left(), Top(), 140, 100);
}

void TcxCustomImage::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  // The editor keeps the size it is given: the base sets auto size on while it constructs.
  SetAutoSize(false);
}

RTL_BEGIN_CLASS(TcxImage)
  using T = TcxImage;
  PUBLISH(Align).Default(alNone);
  PUBLISH(Anchors).Default(TAnchors{akLeft, akTop});
  PUBLISH(AutoSize).Default(false);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(ParentColor).Default(false);
  PUBLISH(ParentShowHint).Default(true);
  PUBLISH(Picture);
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

void TcxCustomImage::BeforeDestruction() {
  // The picture's change must not reach an editor that is going.
  FPicture->SetOnChange(TNotifyEvent());
  TcxCustomEdit::BeforeDestruction();
}

TcxCustomImage::~TcxCustomImage() = default;

TClass TcxCustomImage::GetPropertiesClass() { return TcxImageProperties::StaticClass(); }

TGraphicClass TcxCustomImage::GetGraphicClass(bool ANotNil) {
  return GetActiveImageProperties()->GetGraphicClass(ANotNil);
}

// Copies into the editor's own picture object, so the change handler stays attached and the caller
// keeps Value.
void TcxCustomImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

bool TcxCustomImage::isPictureEmpty() const { return !FPicture->Graphic() || FPicture->Graphic()->Empty(); }

Variant TcxCustomImage::GetEditValue() {
  // An empty picture is Null, not an empty string, so clearing the picture clears the field.
  if (isPictureEmpty()) return Null();
  return cxSavePictureToValue(FPicture.get());
}

void TcxCustomImage::InternalSetEditValue(const Variant& Value) {
  {
    // While the flag is set, PictureChanged does not report a change: a value coming from the
    // record is not an edit. The flag's former state returns even if the load raises.
    ScopedRestore restore(FIsSettingValue);
    FIsSettingValue = true;
    if (VarIsStr(Value)) cxLoadPictureFromValue(FPicture.get(), GetGraphicClass(false), Value);
    else FPicture->Assign(nullptr);
    // Must follow the load, so that a freshly shown value starts out unmodified.
    SetModified(false);
  }
}

bool TcxCustomImage::CanPasteFromClipboard() {
  // Asks for a format that can be turned into the configured class. JPEG accepts a bitmap because
  // PasteFromClipboard converts it; icons have no paste, so the answer is false whatever the
  // clipboard holds.
  TGraphicClass cls = GetActiveImageProperties()->GetGraphicClass(false);
  if (cls == TBitmap::StaticClass() || cls == TJPEGImage::StaticClass()) return Clipboard()->HasFormat(CF_BITMAP);
  if (cls == TMetafile::StaticClass()) return Clipboard()->HasFormat(CF_METAFILEPICT);
  if (cls == TIcon::StaticClass()) return false;
  return Clipboard()->HasFormat(CF_PICTURE);
}

void TcxCustomImage::CopyToClipboard() {
  if (FPicture->Graphic()) Clipboard()->Assign(FPicture.get());
}

void TcxCustomImage::Clear() {
  // RequestEditing may refuse, for example when the editor is read-only; the picture then stays.
  if (RequestEditing()) FPicture->SetGraphic(nullptr);
}

void TcxCustomImage::CutToClipboard() {
  // The copy must come first, since Clear drops the graphic. If editing is refused, the picture is
  // still copied and nothing is removed.
  CopyToClipboard();
  Clear();
}

void TcxCustomImage::PasteFromClipboard() {
  // The clipboard is checked first, so a paste that cannot succeed does not put the record into
  // edit mode.
  if (!CanPasteFromClipboard() || !RequestEditing()) return;
  if (!Clipboard()->HasFormat(CF_BITMAP)) {
    FPicture->Assign(Clipboard());
    return;
  }
  if (GetGraphicClass(true) == TJPEGImage::StaticClass()) {
    // The clipboard holds a plain bitmap, but the value must be stored as JPEG. The bitmap goes
    // into a JPEG image, JPEGNeeded compresses it, and the picture gets the result; a bare bitmap
    // would be saved in a format the JPEG class cannot load back.
    TJPEGImage jpeg;
    TBitmap bitmap;
    bitmap.Assign(Clipboard());
    jpeg.Assign(&bitmap);
    jpeg.JPEGNeeded();
    FPicture->SetGraphic(&jpeg);
  } else {
    FPicture->Bitmap()->Assign(Clipboard());
  }
}

void TcxCustomImage::CustomClick() {
  const TNotifyEvent& event = GetActiveImageProperties()->OnCustomClick();
  if (event) event(this);
}

void TcxCustomImage::applyTransparency() {
  TcxImageTransparency transparency = GetActiveImageProperties()->GraphicTransparency();
  if (transparency == gtDefault || isPictureEmpty()) return;
  TNotifyEvent saved = FPicture->OnChange();
  // Setting the transparency makes the graphic report a change, which would call PictureChanged,
  // and so this method, again. The handler is detached for that one step and put back on any exit.
  FPicture->SetOnChange(TNotifyEvent());
  ScopeExit restore([&] { FPicture->SetOnChange(saved); });
  FPicture->Graphic()->SetTransparent(transparency == gtTransparent);
}

void TcxCustomImage::PictureChanged(TObject*) {
  // The common end of loading, pasting, clearing and setting a value: it applies the transparency,
  // returns the scroll bars to the start, reports the change and repaints.
  if (IsDestroying()) return;
  LockChangeEvents(true);
  {
    ScopeExit unlock([this] { LockChangeEvents(false); });
    applyTransparency();
    if (!IsLoading()) {
      // A new picture may be smaller than the old one, so a kept position could lie outside it.
      // The offsets are applied before the inner bounds are worked out again.
      if (HScrollBar()) HScrollBar()->SetPosition(0);
      if (VScrollBar()) VScrollBar()->SetPosition(0);
      applyScrollOffsets();
      AdjustInnerControlBounds();
    }
    if (!FIsSettingValue) {
      // The modified mark is set just for keys and menu commands, which raise FIsUserAction. A
      // picture assigned by code reports its change without counting as user input.
      if (FIsUserAction) SetModifiedAfterEnter(true);
      DoChange();
      RefreshAtCursor(false);
    }
  }
  // Posting waits until the change events are unlocked again, and goes through ValidateInput
  // first, so OnAssignPicture can still alter the picture before it is stored.
  if (GetActiveImageProperties()->ImmediatePost() && CanPostEditValue() && ValidateInput())
    PostEditValue(false);
}

void TcxCustomImage::PropertiesChanged(TObject* Sender) {
  if (IsDestroying()) return;
  // Transparency, centring or stretching may be what changed, so the picture is treated as new
  // before the scroll bars are worked out from the new settings.
  PictureChanged(Sender);
  UpdateScrollBars();
  TcxCustomEdit::PropertiesChanged(Sender);
}

// An empty picture measures 0 by 0, so auto size would shrink the editor to almost nothing on a
// form being designed, where it could hardly be picked up again.
bool TcxCustomImage::CanAutoSizeEditor() { return !(isPictureEmpty() && IsDesigning()); }

// An open file dialog takes the real focus. Counting as focused meanwhile keeps the editor from
// acting as if the user had left it.
bool TcxCustomImage::Focused() { return FIsDialogShowing || TcxCustomEdit::Focused(); }

// --- Scroll bars.

void TcxCustomImage::InitScrollBarsParameters() {
  if (IsInplace()) return;
  const TRect client = GetViewInfo()->ClientRect;
  TcxCustomImageProperties* properties = GetActiveImageProperties();
  // In these cases the picture is fitted, centred or absent, so no range is set and there is
  // nothing to scroll.
  if (IsRectEmpty(&client) || AutoSize() || properties->Center() || properties->Stretch() || isPictureEmpty())
    return;
  auto position = [](TcxScrollBar* ABar) { return ABar ? ABar->Position() : 0; };
  // The range is in pixels and the page is the visible part. A picture 300 wide in a client of 100
  // gives 0 to 299 with a page of 100, so the last useful position is 200.
  SetScrollBarInfo(sbHorizontal, 0, FPicture->Width() - 1, 8, RectWidth(client), position(HScrollBar()), true, true);
  SetScrollBarInfo(sbVertical, 0, FPicture->Height() - 1, 8, RectHeight(client), position(VScrollBar()), true, true);
}

void TcxCustomImage::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (IsInplace()) return;
  TcxScrollBar* bar = AScrollBarKind == sbHorizontal ? static_cast<TcxScrollBar*>(HScrollBar()) : VScrollBar();
  if (!bar) return;
  if (AScrollCode == scLineUp) AScrollPos = bar->Position() - 8;
  else if (AScrollCode == scLineDown) AScrollPos = bar->Position() + 8;
  const Integer size = AScrollBarKind == sbHorizontal ? FPicture->Width() : FPicture->Height();
  // Stops when the far edge of the picture meets the edge of the client. With a picture of 300 and
  // a page of 100, a line down from 196 asks for 204 and gets 200.
  AScrollPos = std::min(AScrollPos, size - bar->PageSize());
  bar->SetPosition(AScrollPos);
  // Read back because the bar may limit the position; the caller must see the one in force.
  AScrollPos = bar->Position();
  applyScrollOffsets();
}

void TcxCustomImage::UpdateScrollBars() {
  TcxCustomEdit::UpdateScrollBars();
  applyScrollOffsets();
}

void TcxCustomImage::applyScrollOffsets() {
  if (!HandleAllocated() || IsInplace()) return;
  // The calculation copies the bar positions into the view info, so it must run before the repaint
  // is asked for. Background erasing is off, as Paint covers the client area itself.
  CalculateViewInfoAtCursor();
  InvalidateRect(WindowHandle(), &GetViewInfo()->ClientRect, FALSE);
}

// --- Keys and the context menu.

void TcxCustomImage::KeyDown(Word& Key, TShiftState Shift) {
  // The base class runs the key events first, and a handler there may free the editor. The guard
  // is then cleared, and no member may be touched after that.
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  TcxCustomEdit::KeyDown(Key, Shift);
  if (!guard) return;  // a key handler freed the editor
  RemoveDestroyGuard(&guard);
  ScopedRestore restore(FIsUserAction);
  FIsUserAction = true;
  // The modifiers must match exactly, so Ctrl+Shift+Insert does nothing here. These are the older
  // clipboard keys; the letter shortcuts arrive as characters in KeyPress.
  const bool shiftOnly = Shift == TShiftState{ssShift};
  const bool ctrlOnly = Shift == TShiftState{ssCtrl};
  if (Key == VK_INSERT && shiftOnly) PasteFromClipboard();
  else if (Key == VK_INSERT && ctrlOnly) CopyToClipboard();
  else if (Key == VK_DELETE && shiftOnly) CutToClipboard();
}

void TcxCustomImage::KeyPress(char& Key) {
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  TcxCustomEdit::KeyPress(Key);
  if (!guard) return;
  RemoveDestroyGuard(&guard);
  ScopedRestore restore(FIsUserAction);
  FIsUserAction = true;
  switch (Key) {
    // Control characters carry the letter's place in the alphabet: Ctrl+C is 3, Ctrl+V is 22 and
    // Ctrl+X is 24.
    case 3: CopyToClipboard(); break;
    case 22: PasteFromClipboard(); break;
    case 24: CutToClipboard(); break;
    default: break;
  }
}

void TcxCustomImage::DoContextPopup(TPoint MousePos, bool& Handled) {
  // A menu assigned by the application takes precedence, and an empty set of items turns the
  // built-in menu off.
  if (PopupMenu() || GetActiveImageProperties()->PopupMenuLayout()->MenuItems().Empty()) {
    TcxCustomEdit::DoContextPopup(MousePos, Handled);
    return;
  }
  Handled = true;
  // A menu opened from the keyboard has no mouse position and arrives as -1, -1; it is shown near
  // the top left corner of the editor.
  if (MousePos.x == -1 && MousePos.y == -1) MousePos = TPoint{10, 10};
  const TPoint screen = ClientToScreen(MousePos);
  PreparedPopupMenu()->Popup(screen.x, screen.y);
}

void TcxCustomImage::createPopupMenu() {
  FPopupMenu.reset(New<TPopupMenu>(nullptr));
  FPopupMenu->SetImages(menuImages.get());
  for (Integer tag = cmdCut; tag <= cmdCustom; ++tag) {
    auto* item = New<TMenuItem>(FPopupMenu.get());
    item->SetTag(tag);
    if (tag <= cmdSave) item->SetImageIndex(tag);
    item->SetOnClick(TNotifyEvent(this, &TcxCustomImage::menuItemClick));
    FPopupMenu->Items()->Add(item);
    // The lines after delete and save take places in the item list: load, tag 4, sits at position
    // 5, and custom, tag 6, at position 8. PreparedPopupMenu relies on these positions, so a new
    // item means changing its tables too.
    if (tag == cmdDelete || tag == cmdSave) {
      auto* separator = NewLine();
      separator->SetTag(-1);
      FPopupMenu->Items()->Add(separator);
    }
  }
}

TPopupMenu* TcxCustomImage::PreparedPopupMenu() {
  // The items are created once, but captions, visibility and enabled states are set again on each
  // call, since the properties, the picture and the clipboard may have changed since the last one.
  if (!FPopupMenu) createPopupMenu();
  TMenuItem* items = FPopupMenu->Items();
  static const TResStringRec* const captions[] = {&scxEditPictureMenuCut,    &scxEditPictureMenuCopy,
                                                  &scxEditPictureMenuPaste,  &scxEditPictureMenuDelete,
                                                  &scxEditPictureMenuLoad,   &scxEditPictureMenuSaveAs};
  // Item positions: 0 cut, 1 copy, 2 paste, 3 delete, 4 line, 5 load, 6 save, 7 line, 8 custom.
  static const Integer positions[] = {0, 1, 2, 3, 5, 6};
  for (Integer i = 0; i < 6; ++i) items->Items(positions[i])->SetCaption(cxGetResourceString(captions[i]));
  TcxPopupMenuLayout* layout = GetActiveImageProperties()->PopupMenuLayout();
  const TcxPopupMenuItems shown = layout->MenuItems();
  static const TcxPopupMenuItem kinds[] = {pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom};
  static const Integer allPositions[] = {0, 1, 2, 3, 5, 6, 8};
  for (Integer i = 0; i < 7; ++i) items->Items(allPositions[i])->SetVisible(shown.Contains(kinds[i]));
  // A line belongs to the group below it and is hidden with it, so the menu does not end in a
  // stray line.
  items->Items(4)->SetVisible(shown.Contains(pmiLoad) || shown.Contains(pmiSave));
  items->Items(7)->SetVisible(shown.Contains(pmiCustom));
  TMenuItem* custom = items->Items(8);
  custom->SetCaption(layout->CustomMenuItemCaption());
  TBitmap* glyph = layout->CustomMenuItemGlyph();
  glyph->SetTransparent(true);
  custom->SetBitmap(glyph);

  // Commands that alter the picture need CanModify; copy and save just read it and stay available
  // in a read-only editor. Icons have no clipboard support here, so cut and copy are off for them.
  const bool canModify = CanModify();
  const bool empty = isPictureEmpty();
  const bool icon = GetActiveImageProperties()->GetGraphicClass(false) == TIcon::StaticClass();
  items->Items(0)->SetEnabled(canModify && !empty && !icon);
  items->Items(1)->SetEnabled(!empty && !icon);
  items->Items(2)->SetEnabled(canModify && CanPasteFromClipboard());
  items->Items(3)->SetEnabled(canModify && !empty);
  items->Items(5)->SetEnabled(canModify);
  items->Items(6)->SetEnabled(!empty);
  custom->SetEnabled(true);
  return FPopupMenu.get();
}

void TcxCustomImage::menuItemClick(TObject* Sender) {
  if (auto* item = dynamic_cast<TMenuItem*>(Sender)) RunMenuCommand(item->Tag());
}

void TcxCustomImage::RunMenuCommand(Integer ATag) {
  // Marks what follows as the user's doing, so PictureChanged sets the modified flag. The blocks
  // are nested safely because the former state is restored, not simply cleared.
  ScopedRestore restore(FIsUserAction);
  FIsUserAction = true;
  switch (ATag) {
    case cmdCut: CutToClipboard(); break;
    case cmdCopy: CopyToClipboard(); break;
    case cmdPaste: PasteFromClipboard(); break;
    case cmdDelete: Clear(); break;
    case cmdLoad: LoadPicture(); break;
    case cmdSave: SavePicture(); break;
    case cmdCustom: CustomClick(); break;
    default: break;
  }
}

void TcxCustomImage::LoadPicture() {
  // Checked before the dialog opens, so the user is not asked for a file that could not be taken.
  // Editing itself is requested after the choice is confirmed, and a cancelled dialog leaves the
  // record alone.
  if (!CanModify()) return;
  TcxCustomImageProperties* properties = GetActiveImageProperties();
  TObjectPtr<TOpenPictureDialog> dialog(New<TOpenPictureDialog>(nullptr));
  dialog->SetFilter(!properties->CustomFilter().empty() ? properties->CustomFilter()
                                                         : GraphicFilter(properties->GetGraphicClass(false)));
  bool confirmed;
  {
    ScopedRestore restore(FIsDialogShowing);
    FIsDialogShowing = true;
    confirmed = dialog->Execute();
  }
  // A file the class library cannot read raises here; the picture keeps what it had.
  if (confirmed && RequestEditing()) FPicture->LoadFromFile(dialog->FileName());
}

void TcxCustomImage::SavePicture() {
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic) return;
  TcxCustomImageProperties* properties = GetActiveImageProperties();
  TObjectPtr<TSavePictureDialog> dialog(New<TSavePictureDialog>(Application));
  dialog->SetFilter(!properties->CustomFilter().empty() ? properties->CustomFilter()
                                                         : GraphicFilter(graphic->ClassType()));
  // The filter and extension follow the graphic actually held, not the configured class, since
  // SaveToFile writes it in its own format.
  dialog->SetDefaultExt(GraphicExtension(graphic->ClassType()));
  ScopedRestore restore(FIsDialogShowing);
  FIsDialogShowing = true;
  if (dialog->Execute()) FPicture->SaveToFile(dialog->FileName());
}

// Null before Initialize and after Finalize; the list remains owned by the unit.
TCustomImageList* cxImageMenuImages() { return menuImages.get(); }

namespace cxImageUnit {

void Initialize() {
  // Must run before the first context menu is created, because createPopupMenu takes the image
  // list pointer at that moment and does not ask again.
  menuImages = cxLoadResourceImageList(menuImageNames, clDefault);
  cxGetEditorRegistry()->Register(TcxImageProperties::StaticClass(), cxGetResourceString(&scxEditRegImage));
}

void Finalize() {
  menuImages.reset();
  graphicClasses.reset();
}

}  // namespace cxImageUnit
