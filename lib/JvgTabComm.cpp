/*
 * Holds the settings that describe how a tab and the picture behind it look, and reports changes
 * to whoever listens; no drawing happens here. Value setters go through a helper that compares,
 * stores and then raises the change event, while font edits travel over an event of their own. The
 * wallpaper keeps its own bitmap beside a borrowed reference to an image component, and a flag
 * selects which of the two is used. That choice is resolved again at each query, so callers should
 * ask for the active bitmap when they need it and not keep the pointer.
 */
#include "lib/JvgTabComm.h"

#include "lib/JvgUtils.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiPublish.h"

// =======================================================================================
// TJvgTabStyle
// =======================================================================================

RTL_BEGIN_CLASS(TJvgTabStyle)
  using T = TJvgTabStyle;
  // Each Default repeats the member's initialiser in the header. A value equal to its default is
  // normally left out when a form is stored, so the two have to change together.
  PUBLISH(Borders).Default(AllGlSides());
  PUBLISH(BevelInner).Default(bvNone);
  PUBLISH(BevelOuter).Default(bvNone);
  PUBLISH(Bold).Default(false);
  PUBLISH(BackgrColor).Default(clBtnFace);
  PUBLISH(Font);
  PUBLISH(TextStyle).Default(fstNone);
  PUBLISH(CaptionHAlign).Default(fhaLeft);
  PUBLISH(CaptionVAlign).Default(fvaCenter);
  PUBLISH(GlyphHAlign).Default(fhaLeft);
  PUBLISH(GlyphVAlign).Default(fvaCenter);
  PUBLISH(Gradient);
RTL_END_CLASS

TJvgTabStyle::TJvgTabStyle(TControl* Control) : control_(Control) {
  font_.reset(new TFont());
  // Without a control the font keeps its own initial settings. The control is not owned, and
  // SetFont uses it again later, so it has to outlive such calls.
  if (control_) font_->Assign(control_->Font());
  font_->SetOnChange(TNotifyEvent(this, &TJvgTabStyle::fontChanged));
  gradient_.reset(new TJvgGradient());
}

TJvgTabStyle::~TJvgTabStyle() {
}

// Copies through the setters, so each differing value raises its own notification: a source
// differing in Bold and TextStyle raises two, before any from font or gradient. SetFont may
// enlarge the control's font as well.
void TJvgTabStyle::Assign(TPersistent* Source) {
  if (auto* style = dynamic_cast<TJvgTabStyle*>(Source)) {
    if (style == this) return;
    SetBorders(style->Borders());
    SetBevelInner(style->BevelInner());
    SetBevelOuter(style->BevelOuter());
    SetBold(style->Bold());
    SetBackgrColor(style->BackgrColor());
    SetFont(style->Font());
    SetTextStyle(style->TextStyle());
    SetCaptionHAlign(style->CaptionHAlign());
    SetCaptionVAlign(style->CaptionVAlign());
    SetGlyphHAlign(style->GlyphHAlign());
    SetGlyphVAlign(style->GlyphVAlign());
    SetGradient(style->Gradient());
    return;
  }
  TPersistent::Assign(Source);
}

void TJvgTabStyle::SetOnChanged(const TNotifyEvent& Value) {
  onChanged_ = Value;
  // The gradient gets the same handler, so its changes reach the listener without passing through
  // changed().
  gradient_->SetOnChanged(Value);
}

void TJvgTabStyle::changed() {
  if (onChanged_) onChanged_(this);
}

// Also reached when a caller edits the object returned by Font() directly, since the handler sits
// on the font itself.
void TJvgTabStyle::fontChanged(TObject*) {
  if (onFontChanged_) onFontChanged_(this);
}

void TJvgTabStyle::SetBorders(TglSides Value) { setValue(borders_, Value); }
void TJvgTabStyle::SetBevelInner(TBevelCut Value) { setValue(bevelInner_, Value); }
void TJvgTabStyle::SetBevelOuter(TBevelCut Value) { setValue(bevelOuter_, Value); }
void TJvgTabStyle::SetBold(bool Value) { setValue(bold_, Value); }
void TJvgTabStyle::SetBackgrColor(TColor Value) { setValue(backgrColor_, Value); }
void TJvgTabStyle::SetTextStyle(TglTextStyle Value) { setValue(textStyle_, Value); }
void TJvgTabStyle::SetCaptionHAlign(TglHorAlign Value) { setValue(captionHAlign_, Value); }
void TJvgTabStyle::SetCaptionVAlign(TglVertAlign Value) { setValue(captionVAlign_, Value); }
void TJvgTabStyle::SetGlyphHAlign(TglHorAlign Value) { setValue(glyphHAlign_, Value); }
void TJvgTabStyle::SetGlyphVAlign(TglVertAlign Value) { setValue(glyphVAlign_, Value); }

void TJvgTabStyle::SetFont(TFont* Value) {
  if (!Value) return;
  // The font's own change raises the font notification.
  font_->Assign(Value);
  // The control's font only ever grows here: with the control at 8 points a 12-point Value is
  // copied to it, while with the control at 12 an 8-point Value leaves it alone.
  if (control_ && control_->Font()->Size() < Value->Size()) control_->Font()->Assign(Value);
}

// =======================================================================================
// TJvgTabsWallpaper
// =======================================================================================

RTL_BEGIN_CLASS(TJvgTabsWallpaper)
  using T = TJvgTabsWallpaper;
  PUBLISH(Bitmap);
  PUBLISH(Image);
  PUBLISH(FillCaptions).Default(true);
  PUBLISH(FillCaptionBakgr).Default(false);
  PUBLISH(FillClient).Default(false);
  PUBLISH(Tile).Default(true);
  PUBLISH(IncludeBevels).Default(true);
RTL_END_CLASS

TJvgTabsWallpaper::TJvgTabsWallpaper() : bitmap_(new TBitmap()) {}

TJvgTabsWallpaper::~TJvgTabsWallpaper() = default;

// Writes the fields directly, unlike the style's Assign, so the listener hears once, after all of
// them agree. The image component is shared, not copied.
void TJvgTabsWallpaper::Assign(TPersistent* Source) {
  if (auto* wallpaper = dynamic_cast<TJvgTabsWallpaper*>(Source)) {
    if (wallpaper == this) return;
    bitmap_->Assign(wallpaper->bitmap_.get());
    image_ = wallpaper->image_;
    imageInEffect_ = wallpaper->imageInEffect_;
    fillCaptions_ = wallpaper->fillCaptions_;
    fillCaptionBakgr_ = wallpaper->fillCaptionBakgr_;
    fillClient_ = wallpaper->fillClient_;
    tile_ = wallpaper->tile_;
    includeBevels_ = wallpaper->includeBevels_;
    changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TJvgTabsWallpaper::changed() {
  if (onChanged_) onChanged_(this);
}

void TJvgTabsWallpaper::setFlag(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  changed();
}

void TJvgTabsWallpaper::SetBitmap(TBitmap* Value) {
  bitmap_->Assign(Value);
  // The image reference stays set but is ignored until SetImage turns the flag on again.
  imageInEffect_ = false;
  changed();
}

void TJvgTabsWallpaper::SetImage(TImage* Value) {
  image_ = Value;
  // Decided at the moment of setting: an image that is null, or holds no bitmap with a size,
  // leaves the own bitmap in effect.
  imageInEffect_ = imageBitmap() != nullptr;
  changed();
}

void TJvgTabsWallpaper::SetFillCaptions(bool Value) { setFlag(fillCaptions_, Value); }
void TJvgTabsWallpaper::SetFillCaptionBakgr(bool Value) { setFlag(fillCaptionBakgr_, Value); }
void TJvgTabsWallpaper::SetFillClient(bool Value) { setFlag(fillClient_, Value); }
void TJvgTabsWallpaper::SetTile(bool Value) { setFlag(tile_, Value); }
void TJvgTabsWallpaper::SetIncludeBevels(bool Value) { setFlag(includeBevels_, Value); }

TBitmap* TJvgTabsWallpaper::imageBitmap() const {
  // Only a picture that already is a bitmap: asking the picture for one would convert
  // (and so change) the image's picture.
  if (!image_) return nullptr;
  // An icon, a metafile or an absent graphic fails the cast and counts as no bitmap.
  auto* bitmap = dynamic_cast<TBitmap*>(image_->Picture()->Graphic());
  return BitmapHasContent(bitmap) ? bitmap : nullptr;
}

// If the chosen image has lost its bitmap, the own one stands in while the flag stays on. The own
// bitmap exists from construction, so the result may be empty but not null; HasPicture tells the
// difference.
TBitmap* TJvgTabsWallpaper::ActiveBitmap() const {
  if (imageInEffect_)
    if (TBitmap* bitmap = imageBitmap()) return bitmap;
  return bitmap_.get();
}

bool TJvgTabsWallpaper::HasPicture() const { return BitmapHasContent(ActiveBitmap()); }

void TJvgTabsWallpaper::PreferOwnBitmap() {
  // Loading may set Image after Bitmap and so leave the image chosen; this reverses that choice
  // and keeps the reference.
  if (!bitmap_->Empty()) imageInEffect_ = false;
}

// =======================================================================================
// Registration
// =======================================================================================
