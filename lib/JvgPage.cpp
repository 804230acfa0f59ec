/*
 * Implements a tab control that draws its own tabs. The window is created with owner drawing on,
 * so each tab arrives as a CN_DRAWITEM request; DrawTab gathers the style, font, glyph, gradient
 * and colours in effect into one record and hands it to PaintTab. The normal and the selected
 * style each have a turned copy of their font, which RebuildTabFonts must renew whenever a style
 * font or the caption direction changes. Image indexes are kept in the native tab items, not in
 * this class, and are read back for every draw. Setters that only affect painting invalidate the
 * control, while those that change window style bits recreate the window.
 */
#include "lib/JvgPage.h"

#include <algorithm>
#include <vector>

#include "lib/JvgUtils.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

namespace {

// The turn of the captions, in tenths of a degree counter-clockwise.
Integer escapementFor(TglLabelDir Direction) {
  // The angles fit the start points that turnedTextOrigin works out: fldDownUp gives 900, a
  // quarter turn, so the text climbs from a point near the bottom, and fldUpDown gives -900, so it
  // runs down from the top.
  switch (Direction) {
    case fldRightLeft: return -1800;
    case fldUpDown: return -900;
    case fldDownUp: return 900;
    default: return 0;
  }
}

}  // namespace

RTL_BEGIN_CLASS(TJvgPageControl)
  b.Message(CN_DRAWITEM, &TJvgPageControl::CNDrawItem);
  // The ANSI and the Unicode insert share one handler. It reads only the message result and never
  // the item's text, so the character width does not matter.
  b.Message(TCM_INSERTITEMA, &TJvgPageControl::TCMInsertItem);
  b.Message(TCM_INSERTITEMW, &TJvgPageControl::TCMInsertItem);
  b.Message(CM_FONTCHANGED, &TJvgPageControl::CMFontChanged);
  using T = TJvgPageControl;
  PUBLISH(Glyphs);
  PUBLISH(SingleGlyph).Default(false);
  PUBLISH(TabStyle);
  PUBLISH(TabSelectedStyle);
  PUBLISH(Wallpaper);
  PUBLISH(DrawGlyphsOption).Default(fwoNone);
  PUBLISH(LookLikeButtons).Default(false);
  PUBLISH(TabsPosition).Default(fsdTop);
  PUBLISH(Options).Default(TglTabOptions{ftoAutoFontDirection, ftoExcludeGlyphs});
  PUBLISH(FontDirection).Default(fldLeftRight);
  PUBLISH(Font).Stored(&T::IsFontStored);
  PUBLISH(TabStop).Default(false);
  PUBLISH(OnGetItemColor);
  PUBLISH(OnGetItemFontColor);
  PUBLISH(OnGetGradientColors);
RTL_END_CLASS

TJvgPageControl::TJvgPageControl(TComponent* AOwner) : TPageControl(AOwner) {
  // Agrees with the default published for TabStop; the two must change together, or a stream that
  // leaves out default values would read back differently.
  SetTabStop(false);
  tabStyle_.reset(new TJvgTabStyle(this));
  tabSelectedStyle_.reset(new TJvgTabStyle(this));
  wallpaper_.reset(new TJvgTabsWallpaper());
  normalFont_.reset(new TFont());
  selectedFont_.reset(new TFont());
  drawFont_.reset(new TFont());
  glyph_.reset(new TBitmap());
  glyphsChangeLink_.reset(new TChangeLink());
  glyphsChangeLink_->SetOnChange(TNotifyEvent(this, &TJvgPageControl::ImageListChanged));
  spareGradient_.reset(new TJvgGradient());

  // Normal tabs: light text on the shadow colour; the selected tab like a button face.
  tabStyle_->SetBackgrColor(clBtnShadow);
  tabStyle_->Font()->SetColor(clBtnHighlight);
  tabStyle_->Font()->SetName("Arial");
  tabStyle_->SetCaptionHAlign(fhaCenter);
  tabSelectedStyle_->SetBackgrColor(clBtnFace);
  tabSelectedStyle_->Font()->SetColor(clBtnText);
  tabSelectedStyle_->Font()->SetName("Arial");
  tabSelectedStyle_->SetCaptionHAlign(fhaCenter);

  // The handlers are attached after the defaults above are set, so that setup does not call back
  // into a half-made control. The single RebuildTabFonts at the end covers all of it.
  for (TJvgTabStyle* style : {tabStyle_.get(), tabSelectedStyle_.get()}) {
    style->SetOnChanged(TNotifyEvent(this, &TJvgPageControl::styleChanged));
    style->SetOnFontChanged(TNotifyEvent(this, &TJvgPageControl::styleFontChanged));
  }
  wallpaper_->SetOnChanged(TNotifyEvent(this, &TJvgPageControl::wallpaperChanged));
  // A control made in code is never loaded: its turned fonts are made here.
  RebuildTabFonts();
}

TJvgPageControl::~TJvgPageControl() {
  glyphsChangeLink_.reset();  // unregisters from Glyphs
  // The list is only referred to, not owned, so it is let go here and not deleted.
  glyphs_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// Window

void TJvgPageControl::CreateParams(TCreateParams& Params) {
  TPageControl::CreateParams(Params);
  // These bits are applied when the window is created, which is why SetLookLikeButtons and
  // SetTabsPosition call RecreateWnd. TCS_RIGHT and TCS_BOTTOM are the same bit: TCS_VERTICAL
  // beside it makes it mean right.
  Params.Style |= TCS_OWNERDRAWFIXED;
  if (lookLikeButtons_) Params.Style |= TCS_BUTTONS;
  switch (tabsPosition_) {
    case fsdLeft: Params.Style |= TCS_VERTICAL; break;
    case fsdRight: Params.Style |= TCS_VERTICAL | TCS_RIGHT; break;
    case fsdBottom: Params.Style |= TCS_BOTTOM; break;
    default: break;
  }
}

void TJvgPageControl::CreateWnd() {
  // The base call must come first, since ImageListChanged sends only to an existing window.
  TPageControl::CreateWnd();
  // A new window (after a change of look) gets the glyph list again; its tabs got their
  // images as they were inserted.
  ImageListChanged(this);
}

void TJvgPageControl::Loaded() {
  TPageControl::Loaded();
  // RebuildTabFonts returns early while csReading is set, so style fonts and a direction read from
  // a form reach the turned fonts here.
  RebuildTabFonts();
  wallpaper_->PreferOwnBitmap();
}

void TJvgPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TPageControl::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  // The image and the glyph list belong to others. Dropping the reference when either goes keeps
  // the next draw from using a freed object.
  if (wallpaper_ && AComponent == wallpaper_->Image()) wallpaper_->SetImage(nullptr);
  if (AComponent == glyphs_) SetGlyphs(nullptr);
}

void TJvgPageControl::TCMInsertItem(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // The base handler leaves the new tab's index in Result, so it has to be read before Result is
  // overwritten below.
  const Integer index = static_cast<Integer>(Message.Result);
  // A refused insert (-1) stays a failure for the caller.
  if (index < 0) return;
  Message.Result = 0;
  if (!glyphs_) return;
  // With one shared glyph each tab shows image 0. Otherwise the tab takes the image of its own
  // index: in a list of three, a tab inserted at 2 gets image 2 and one inserted at 3 gets -1, no
  // image.
  if (singleGlyph_) SetTabImage(index, 0);
  else SetTabImage(index, index < glyphs_->Count() ? index : -1);
}

void TJvgPageControl::CNDrawItem(TWMDrawItem& Message) {
  DRAWITEMSTRUCT& drawItem = *Message.DrawItemStruct;
  if (drawItem.CtlType != ODT_TAB) {
    INHERITED_MESSAGE(Message);
    return;
  }
  const int saved = SaveDC(drawItem.hDC);
  {
    // Restores the DC on every way out, including an exception from one of the event handlers
    // DrawTab calls.
    ScopeExit atEnd([&] { RestoreDC(drawItem.hDC, saved); });
    DrawTab(drawItem);
  }
  Message.Result = 1;
}

void TJvgPageControl::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (!tabStyle_) return;  // still being made
  // The style fonts are updated first because the turned fonts are built from them.
  if (options_.Contains(ftoInheriteTabFonts)) inheritTabFonts();
  RebuildTabFonts();
}

// ---------------------------------------------------------------------------------------
// Drawing

void TJvgPageControl::DrawTab(const DRAWITEMSTRUCT& DrawItem) {
  const Integer index = static_cast<Integer>(DrawItem.itemID);
  // The record is a member reused for every tab, so each field has to be set on each call. A field
  // added to it and not set here would carry over from the tab drawn before.
  TDRAWTABSTRUCT& info = drawInfo_;
  info.DrawItem = DrawItem;
  info.Caption = index >= 0 && index < Tabs()->Count() ? Tabs()->Strings(index) : std::string();

  info.Glyph = nullptr;
  const Integer image = GetTabImage(index);
  // An index the list does not have (SetTabImage takes any) shows no glyph.
  if (glyphs_ && image >= 0 && image < glyphs_->Count()) {
    // A fresh bitmap, so that nothing of the last tab's glyph shows through masked pixels.
    glyph_->SetSize(0, 0);
    // If the list cannot deliver the picture, Glyph stays null and the tab is drawn without one.
    if (glyphs_->GetBitmap(image, glyph_.get())) info.Glyph = glyph_.get();
  }

  // A disabled tab is drawn as a normal one, even when selected.
  TJvgTabStyle* style = tabStyle_.get();
  TFont* turned = normalFont_.get();
  if (!(DrawItem.itemState & ODS_DISABLED) && (DrawItem.itemState & ODS_SELECTED)) {
    // Only style and font are switched here. PaintTab still tests ODS_SELECTED in DrawItem, so a
    // disabled selected tab keeps the selected tab's box shape.
    style = tabSelectedStyle_.get();
    turned = selectedFont_.get();
  }
  // Working on a copy keeps a colour chosen by the handler for this tab out of the turned font the
  // other tabs use.
  drawFont_->Assign(turned);
  if (onGetItemFontColor_) {
    TColor color = drawFont_->Color();
    onGetItemFontColor_(this, index, color);
    drawFont_->SetColor(color);
  }
  info.Style = style;
  info.Font = drawFont_.get();

  info.GlyphOption = drawGlyphsOption_;
  info.Wallpaper = wallpaper_.get();
  info.ClientR = ClientRect();
  info.TabsCount = Tabs()->Count();
  info.ButtonLook = lookLikeButtons_;
  info.Position = tabsPosition_;
  info.Options = options_;
  info.FontDirection = fontDirection_;

  // The handler gets a copy of the style's gradient; what it leaves there is drawn.
  info.Gradient = style->Gradient();
  if (onGetGradientColors_) {
    // Copied afresh for every tab, so what the handler changed for the last one is gone. If the
    // handler leaves a null pointer, the style's own gradient set above stays in use.
    spareGradient_->Assign(style->Gradient());
    TJvgGradient* gradient = spareGradient_.get();
    onGetGradientColors_(this, index, gradient);
    if (gradient) info.Gradient = gradient;
  }

  TColor background = style->BackgrColor();
  if (onGetItemColor_) onGetItemColor_(this, index, background);
  info.BackgrColor = background;
  info.FlatButtons = Style() == tsFlatButtons;
  PaintTab(info);
}

void TJvgPageControl::RebuildTabFonts() {
  // Nothing to do while the control is still being made or read.
  if (!normalFont_ || ComponentState().Contains(csReading)) return;
  const Integer escapement = escapementFor(fontDirection_);
  normalFont_->SetHandle(MakeRotatedFont(tabStyle_->Font(), escapement));
  // A GDI font handle carries no colour, so the colour is copied separately.
  normalFont_->SetColor(tabStyle_->Font()->Color());
  selectedFont_->SetHandle(MakeRotatedFont(tabSelectedStyle_->Font(), escapement));
  selectedFont_->SetColor(tabSelectedStyle_->Font()->Color());
}

void TJvgPageControl::styleChanged(TObject*) { Invalidate(); }

// Unlike styleChanged, this must renew the turned fonts before repainting, because drawing uses
// them and not the style's font.
void TJvgPageControl::styleFontChanged(TObject*) {
  RebuildTabFonts();
  Invalidate();
}

void TJvgPageControl::wallpaperChanged(TObject*) {
  // The image may live on another form: its going must reach this control too.
  if (TImage* image = wallpaper_->Image()) image->FreeNotification(this);
  Invalidate();
}

// ---------------------------------------------------------------------------------------
// Glyphs

void TJvgPageControl::ImageListChanged(TObject*) {
  // Without a window nothing is sent; CreateWnd calls this again once there is one. A null list
  // detaches the former one from the tabs.
  if (HWND h = WindowHandle())
    SendMessageA(h, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(glyphs_ ? glyphs_->Handle() : nullptr));
}

void TJvgPageControl::SetTabImage(Integer TabIndex, Integer ImageIndex) {
  HWND h = WindowHandle();
  if (!h) return;
  TCITEMA item{};
  // The mask limits the update to the image, so the tab's text and data stay as they are.
  item.mask = TCIF_IMAGE;
  item.iImage = ImageIndex;
  SendMessageA(h, TCM_SETITEMA, static_cast<WPARAM>(TabIndex), reinterpret_cast<LPARAM>(&item));
  TRect r{};
  // For an index without a tab the message fails and nothing is invalidated; otherwise only that
  // tab is repainted.
  if (SendMessageA(h, TCM_GETITEMRECT, static_cast<WPARAM>(TabIndex), reinterpret_cast<LPARAM>(&r)))
    InvalidateRect(h, &r, TRUE);
}

Integer TJvgPageControl::GetTabImage(Integer TabIndex) {
  HWND h = WindowHandle();
  // No list, no window and a failed query all give -1, the same answer as a tab without an image.
  if (!glyphs_ || !h) return -1;
  TCITEMA item{};
  item.mask = TCIF_IMAGE;
  if (!SendMessageA(h, TCM_GETITEMA, static_cast<WPARAM>(TabIndex), reinterpret_cast<LPARAM>(&item))) return -1;
  return item.iImage;
}

void TJvgPageControl::assignGlyphsToTabs() {
  if (!glyphs_) return;
  const Integer tabs = Tabs()->Count();
  // Tabs past the end of the list are left alone, where an insert would give them -1: with five
  // tabs and three images, tabs 0 to 2 get images 0 to 2, and tabs 3 and 4 keep what they had.
  for (Integer i = 0; i < tabs; ++i) {
    if (singleGlyph_) SetTabImage(i, 0);
    else if (i < glyphs_->Count()) SetTabImage(i, i);
  }
}

void TJvgPageControl::SetGlyphs(TCustomImageList* Value) {
  if (glyphs_ == Value) return;
  if (glyphs_) {
    // A list that is going has already let its links go.
    if (glyphsChangeLink_->Sender() == glyphs_) glyphs_->UnRegisterChanges(glyphsChangeLink_.get());
    glyphs_->RemoveFreeNotification(this);
  }
  glyphs_ = Value;
  if (glyphs_) {
    glyphs_->RegisterChanges(glyphsChangeLink_.get());
    glyphs_->FreeNotification(this);
  }
  ImageListChanged(this);
  if (glyphs_) {
    // Images are dealt out only if none of these tabs has one, so indexes set earlier survive a
    // change of list. With four tabs and two images, only tabs 0 and 1 are looked at.
    const Integer first = std::min(Tabs()->Count(), glyphs_->Count());
    bool anyImage = false;
    for (Integer i = 0; i < first && !anyImage; ++i) anyImage = GetTabImage(i) != -1;
    if (!anyImage) assignGlyphsToTabs();
  }
  Invalidate();
}

void TJvgPageControl::SetSingleGlyph(bool Value) {
  // There is no early return for an equal value: setting it again deals the images out anew, over
  // indexes set through SetTabImage.
  singleGlyph_ = Value;
  assignGlyphsToTabs();
}

// ---------------------------------------------------------------------------------------
// Styles, fonts and look

void TJvgPageControl::SetTabStyle(TJvgTabStyle* Value) {
  if (!Value) return;
  // The values are copied into the control's own style object, so the caller keeps Value and the
  // handlers attached in the constructor stay in place.
  tabStyle_->Assign(Value);
  RebuildTabFonts();
}

void TJvgPageControl::SetTabSelectedStyle(TJvgTabStyle* Value) {
  if (!Value) return;
  tabSelectedStyle_->Assign(Value);
  RebuildTabFonts();
}

void TJvgPageControl::SetWallpaper(TJvgTabsWallpaper* Value) {
  if (Value) wallpaper_->Assign(Value);
}

void TJvgPageControl::SetDrawGlyphsOption(TglWallpaperOption Value) {
  if (drawGlyphsOption_ == Value) return;
  drawGlyphsOption_ = Value;
  Invalidate();
}

void TJvgPageControl::SetLookLikeButtons(bool Value) {
  if (lookLikeButtons_ == Value) return;
  lookLikeButtons_ = Value;
  RecreateWnd();
}

TglLabelDir TJvgPageControl::directionFor(TglSide Side) const {
  switch (Side) {
    case fsdLeft: return fldDownUp;
    case fsdRight: return fldUpDown;
    default: return fldLeftRight;
  }
}

void TJvgPageControl::SetTabsPosition(TglSide Value) {
  if (tabsPosition_ == Value) return;
  tabsPosition_ = Value;
  // During loading the direction is not derived from the side, so a stored FontDirection is not
  // overwritten. At other times moving the tabs to fsdLeft, for example, gives fldDownUp and an
  // escapement of 900.
  if (options_.Contains(ftoAutoFontDirection) && !ComponentState().Contains(csLoading))
    SetFontDirection(directionFor(Value));
  RecreateWnd();
}

void TJvgPageControl::SetOptions(TglTabOptions Value) {
  options_ = Value;
  // Turning the option on takes effect at once, replacing a direction set by hand with the one for
  // the current side.
  if (options_.Contains(ftoAutoFontDirection)) SetFontDirection(directionFor(tabsPosition_));
  Invalidate();
}

void TJvgPageControl::SetFontDirection(TglLabelDir Value) {
  if (fontDirection_ == Value) return;
  fontDirection_ = Value;
  RebuildTabFonts();
  Invalidate();
}

void TJvgPageControl::SetFont(TFont* Value) {
  // The base call comes first, because inheritTabFonts copies from Font().
  TPageControl::SetFont(Value);
  if (options_.Contains(ftoInheriteTabFonts)) inheritTabFonts();
}

void TJvgPageControl::inheritTabFonts() {
  tabStyle_->Font()->Assign(Font());
  tabSelectedStyle_->Font()->Assign(Font());
}

// ---------------------------------------------------------------------------------------
// Registration

namespace JvgPageUnit {

namespace {
// Both calls below use this one list, so Finalize removes just what Initialize registered.
std::vector<TClass> jvgPageClasses() { return {TJvgPageControl::StaticClass()}; }
}  // namespace

void Initialize() { RegisterClasses(jvgPageClasses()); }

void Finalize() { UnRegisterClasses(jvgPageClasses()); }

}  // namespace JvgPageUnit
