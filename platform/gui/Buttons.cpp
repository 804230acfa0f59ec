// Buttons: glyph buttons and the button face.
#include "platform/gui/Buttons.h"

#include <algorithm>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/Themes.h"

// =======================================================================================
// Button face
// =======================================================================================

TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, Integer BevelWidth, TButtonStyle Style, bool IsRounded,
                     bool IsDown, bool IsFocused) {
  // Client's right and bottom are exclusive. The outline and fill come first because the corner
  // pixels, focus frame and bevel drawn later lie on top of them.
  TRect r = Client;
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetColor(clWindowFrame);
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Rectangle(r);
  if (Style == bsWin31) {
    if (IsRounded) {
      // The four outline corners are painted back to the face colour, which makes the frame look
      // rounded. The far corners are at right - 1 and bottom - 1 because the rectangle's edges are
      // exclusive.
      Canvas->SetPixels(r.left, r.top, clBtnFace);
      Canvas->SetPixels(r.left, r.bottom - 1, clBtnFace);
      Canvas->SetPixels(r.right - 1, r.top, clBtnFace);
      Canvas->SetPixels(r.right - 1, r.bottom - 1, clBtnFace);
    }
    if (IsFocused) {
      // Focus adds a second outline one pixel further in. The brush is cleared so that this
      // Rectangle leaves the filled face alone, and the next InflateRect then steps past both
      // outlines.
      InflateRect(r, -1, -1);
      Canvas->Brush()->SetStyle(bsClear);
      Canvas->Rectangle(r);
    }
    InflateRect(r, -1, -1);
    if (!IsDown) {
      Frame3D(Canvas, r, clBtnHighlight, clBtnShadow, BevelWidth);
    } else {
      Canvas->Pen()->SetColor(clBtnShadow);
      // A pressed face has a shadow line along the left and top edges only, in place of the
      // two-coloured bevel.
      Canvas->Polyline({Point(r.left, r.bottom - 1), Point(r.left, r.top), Point(r.right, r.top)});
    }
  } else {
    InflateRect(r, -1, -1);
    if (IsDown) {
      Canvas->Pen()->SetColor(clBtnShadow);
      Canvas->Polyline({Point(r.left, r.bottom - 1), Point(r.left, r.top), Point(r.right, r.top)});
    } else {
      // The raised look of the newer buttons: light top-left, a shadow inside the dark
      // bottom-right edge.
      Frame3D(Canvas, r, clBtnHighlight, clBtnShadow, BevelWidth);
    }
  }
  // The result is computed from Client, not from the shrunken r, so it does not depend on style,
  // focus or BevelWidth. A Client of (0,0,75,25) gives (1,1,73,23), or (2,2,74,24) when down,
  // which moves the content with the press.
  TRect face = Rect(Client.left + 1, Client.top + 1, Client.right - 2, Client.bottom - 2);
  if (IsDown) OffsetRect(face, 1, 1);
  return face;
}

// =======================================================================================
// Glyphs
// =======================================================================================

// The glyph of a button: the bitmap with its NumGlyphs images, and the drawing of the
// image of a state with the caption beside it.
class TButtonGlyph {
public:
  TButtonGlyph() {
    original_ = std::make_unique<TBitmap>();
    // A TNotifyEvent needs an object and a method, so edits made directly to the bitmap are routed
    // through sink_ to the owner's callback.
    original_->SetOnChange(TNotifyEvent(&sink_, &Sink::changed));
  }
  // The bitmap's event holds the address of this object's sink_, so the object must not be copied.
  TButtonGlyph(const TButtonGlyph&) = delete;
  TButtonGlyph& operator=(const TButtonGlyph&) = delete;

  TBitmap* Glyph() const { return original_.get(); }
  void SetGlyph(TBitmap* Value) {
    // Assign transfers the picture into the bitmap held here, so the button keeps its own
    // original_ whatever bitmap is passed in.
    original_->Assign(Value);
    // A bitmap as wide as a whole number of squares holds that many images (up to four).
    if (Value && Value->Height() > 0 && Value->Width() % Value->Height() == 0) {
      // A 32x16 bitmap gives 2 images, while an 80x16 one gives 5, which is over the limit and is
      // taken as a single image. When the width is not a multiple of the height, as with 20x16,
      // this block is skipped and the previous count stays in force.
      Integer glyphs = Value->Width() / Value->Height();
      numGlyphs_ = glyphs > 4 ? 1 : std::max(1, glyphs);
    }
    // Announced after the count is settled, so a repaint started from here slices the new bitmap
    // with the right number of images.
    changed();
  }
  TNumGlyphs NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(TNumGlyphs Value) {
    // Out-of-range counts are pulled into 1..4 rather than rejected. The lower bound also keeps
    // glyphSize from dividing by zero.
    Value = std::clamp(Value, 1, 4);
    if (numGlyphs_ == Value) return;
    numGlyphs_ = Value;
    changed();
  }
  void SetOnChange(const std::function<void()>& Value) { sink_.onChange = Value; }

  // Draws the caption and the image of State in Client (moved by Offset); returns the
  // caption's rectangle.
  TRect Draw(TCanvas* Canvas, const TRect& Client, TPoint Offset, const std::string& Caption, TButtonLayout Layout,
             Integer Margin, Integer Spacing, TButtonState State, bool Transparent, Integer BiDiFlags) {
    // calcLayout fills both positions before anything is drawn. drawCaption receives textBounds by
    // value, so the shifting it does for disabled text does not reach the rectangle returned here.
    TPoint glyphPos{0, 0};
    TRect textBounds{0, 0, 0, 0};
    calcLayout(Canvas, Client, Offset, Caption, Layout, Margin, Spacing, glyphPos, textBounds, BiDiFlags);
    drawImage(Canvas, glyphPos, State);
    drawCaption(Canvas, Caption, textBounds, State, BiDiFlags);
    return textBounds;
  }

private:
  // Adapter between the bitmap's object-and-method event and a std::function. An unset callback is
  // simply ignored.
  struct Sink : public TObject {
    std::function<void()> onChange;
    void changed(TObject*) {
      if (onChange) onChange();
    }
  };

  // Needed beside the bitmap's own event because a new image count changes the drawing without
  // changing the bitmap.
  void changed() {
    if (sink_.onChange) sink_.onChange();
  }

  // Size of one image in the strip, or 0x0 for an empty bitmap, which the layout and drawing code
  // treat as "no glyph". The division drops a remainder: a width of 33 with 2 images gives 16
  // pixels each.
  TSize glyphSize() const {
    if (original_->Empty()) return TSize{0, 0};
    return TSize{original_->Width() / numGlyphs_, original_->Height()};
  }

  void calcLayout(TCanvas* Canvas, const TRect& Client, TPoint Offset, const std::string& Caption,
                  TButtonLayout Layout, Integer Margin, Integer Spacing, TPoint& GlyphPos, TRect& TextBounds,
                  Integer BiDiFlags) {
    // All positions are worked out relative to a client area starting at (0,0). Client's origin
    // and Offset are added once, at the end.
    TPoint clientSize{Client.right - Client.left, Client.bottom - Client.top};
    TSize glyph = glyphSize();
    TPoint textSize{0, 0};
    if (!Caption.empty()) {
      TextBounds = Rect(0, 0, clientSize.x, 0);
      // DrawTextA works on the raw handle, so the canvas must have its font selected there first,
      // or the text would be measured in another font. DT_CALCRECT only computes the rectangle and
      // draws nothing.
      Canvas->RequiredState(TCanvasStates{csHandleValid, csFontValid});
      DrawTextA(Canvas->Handle(), Caption.c_str(), static_cast<int>(Caption.size()), &TextBounds,
                DT_CALCRECT | BiDiFlags);
      textSize = Point(TextBounds.right - TextBounds.left, TextBounds.bottom - TextBounds.top);
    } else {
      TextBounds = Rect(0, 0, 0, 0);
    }
    TPoint textPos{0, 0};
    bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    // Glyph and text are centred across the direction they are laid out in.
    if (horizontal) {
      // Adding 1 before halving rounds an odd remainder up: a 16-pixel glyph in a height of 21
      // goes to (21 - 16 + 1) / 2 = 3. The coordinate along the layout direction is set later, in
      // the switch.
      GlyphPos.y = (clientSize.y - glyph.cy + 1) / 2;
      textPos.y = (clientSize.y - textSize.y + 1) / 2;
    } else {
      GlyphPos.x = (clientSize.x - glyph.cx + 1) / 2;
      textPos.x = (clientSize.x - textSize.x + 1) / 2;
    }
    // With only one of the two parts present there is nothing to separate. Zeroing Spacing also
    // takes a value of -1 out of the automatic cases below, so a lone glyph or caption is centred
    // when Margin is -1.
    if (textSize.x == 0 || glyph.cx == 0) Spacing = 0;
    Integer total = horizontal ? glyph.cx + textSize.x : glyph.cy + textSize.y;
    Integer room = horizontal ? clientSize.x : clientSize.y;
    // A Margin of -1 asks for automatic placement, and a Spacing of -1 for an automatic gap. With
    // room 75, glyph 16, text 30 and both at -1, each becomes (75 - 46) / 3 = 9, putting the glyph
    // at 9 and the text at 34.
    if (Margin == -1) {
      if (Spacing == -1) {
        // Margin, glyph, spacing, text and margin share the room evenly.
        Margin = (room - total) / 3;
        Spacing = Margin;
      } else {
        // The glyph, gap and text are centred as one block. With room 75, glyph 16, text 30 and
        // Spacing 4, Margin is (75 - 50 + 1) / 2 = 13, so the text starts at 33 and ends at 63.
        Margin = (room - (total + Spacing) + 1) / 2;
      }
    } else if (Spacing == -1) {
      // With a fixed margin the text is centred in what is left beyond the glyph. Room 75, Margin
      // 4, glyph 16 and text 30 give a gap of (75 - 20 - 30) / 2 = 12.
      Integer glyphExtent = horizontal ? glyph.cx : glyph.cy;
      Integer textExtent = horizontal ? textSize.x : textSize.y;
      Spacing = (room - (Margin + glyphExtent) - textExtent) / 2;
    }
    switch (Layout) {
      case blGlyphLeft:
        GlyphPos.x = Margin;
        textPos.x = GlyphPos.x + glyph.cx + Spacing;
        break;
      case blGlyphRight:
        // Right and bottom layouts count back from the far edge. With width 75, Margin 13, glyph
        // 16, Spacing 4 and text 30, the glyph goes to 46 and the text to 12.
        GlyphPos.x = clientSize.x - Margin - glyph.cx;
        textPos.x = GlyphPos.x - Spacing - textSize.x;
        break;
      case blGlyphTop:
        GlyphPos.y = Margin;
        textPos.y = GlyphPos.y + glyph.cy + Spacing;
        break;
      case blGlyphBottom:
        GlyphPos.y = clientSize.y - Margin - glyph.cy;
        textPos.y = GlyphPos.y - Spacing - textSize.y;
        break;
    }
    GlyphPos.x += Client.left + Offset.x;
    GlyphPos.y += Client.top + Offset.y;
    // TextBounds still has its origin at (0,0) from the measuring, so a single offset puts it in
    // canvas coordinates while keeping the measured size.
    OffsetRect(TextBounds, textPos.x + Client.left + Offset.x, textPos.y + Client.top + Offset.y);
  }

  void drawImage(TCanvas* Canvas, TPoint Pos, TButtonState State) {
    TSize size = glyphSize();
    if (size.cx == 0 || size.cy == 0) return;
    // The state's ordinal is the position of its image in the strip, so the enum order and the
    // order of the images must agree.
    Integer index = static_cast<Integer>(State);
    // A strip with a single image has no disabled version, so one is made from the first image.
    // With two or more images the strip's own disabled image is used as it is.
    bool makeDisabled = State == bsDisabled && numGlyphs_ < 2;
    // States without an image of their own fall back to the first one.
    if (index >= numGlyphs_) index = 0;
    // The chosen image is copied into a separate 24-bit bitmap, so that the pixel loop and
    // TransparentBlt can both address it from (0,0).
    TObjectPtr<TBitmap> image(new TBitmap());
    image->SetPixelFormat(pf24bit);
    image->SetSize(size.cx, size.cy);
    image->Canvas()->CopyRect(Rect(0, 0, size.cx, size.cy), original_->Canvas(),
                              Bounds(index * size.cx, 0, size.cx, size.cy));
    // The mask strips the high byte, leaving only the colour bits to compare with pixels.
    auto transparent = static_cast<COLORREF>(ColorToRGB(static_cast<TColor>(original_->TransparentColor() & 0xFFFFFF)));
    HDC dc = Canvas->Handle();
    if (makeDisabled) {
      // The dark pixels of the image, embossed: a light copy below right, a shadow above.
      COLORREF light = static_cast<COLORREF>(ColorToRGB(clBtnHighlight));
      COLORREF shadow = static_cast<COLORREF>(ColorToRGB(clBtnShadow));
      HDC src = image->Canvas()->Handle();
      // The light copy is finished before the shadow pass begins. In a single pass, the light
      // pixel of one point would overwrite the shadow pixel of its lower-right neighbour.
      for (int pass = 0; pass < 2; ++pass)
        for (Integer y = 0; y < size.cy; ++y)
          for (Integer x = 0; x < size.cx; ++x) {
            COLORREF c = GetPixel(src, x, y);
            if (c == transparent) continue;
            // Pale pixels are left out of the embossing. The limit is a channel sum of 576, so
            // (192,192,192) is skipped and (128,128,128) is drawn.
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 0xC0) continue;
            if (pass == 0) SetPixel(dc, Pos.x + x + 1, Pos.y + y + 1, light);
            else SetPixel(dc, Pos.x + x, Pos.y + y, shadow);
          }
      return;
    }
    TransparentBlt(dc, Pos.x, Pos.y, size.cx, size.cy, image->Canvas()->Handle(), 0, 0, size.cx, size.cy,
                   transparent);
  }

  void drawCaption(TCanvas* Canvas, const std::string& Caption, TRect TextBounds, TButtonState State,
                   Integer BiDiFlags) {
    if (Caption.empty()) return;
    // The clear brush keeps the text from painting a background box over the button face.
    Canvas->Brush()->SetStyle(bsClear);
    UINT flags = DT_CENTER | DT_VCENTER | static_cast<UINT>(BiDiFlags);
    // TextBounds is captured by reference, so each call draws at the rectangle's current, possibly
    // shifted, position. The state is required again on each call because the font colour has just
    // changed.
    auto draw = [&](TColor color) {
      Canvas->Font()->SetColor(color);
      Canvas->RequiredState(TCanvasStates{csHandleValid, csFontValid, csBrushValid});
      DrawTextA(Canvas->Handle(), Caption.c_str(), static_cast<int>(Caption.size()), &TextBounds, flags);
    };
    if (State == bsDisabled) {
      // The highlight copy is drawn one pixel down and right first, and the shadow copy then goes
      // over it at the true position, giving engraved text.
      OffsetRect(TextBounds, 1, 1);
      draw(clBtnHighlight);
      OffsetRect(TextBounds, -1, -1);
      draw(clBtnShadow);
    } else {
      // Enabled text uses the font colour already on the canvas. Both painters call SetFont before
      // Draw, which matters because the disabled branch leaves the font in the shadow colour.
      Canvas->RequiredState(TCanvasStates{csHandleValid, csFontValid, csBrushValid});
      DrawTextA(Canvas->Handle(), Caption.c_str(), static_cast<int>(Caption.size()), &TextBounds, flags);
    }
  }

  TNumGlyphs numGlyphs_ = 1;
  Sink sink_;
  // After the sink: the bitmap goes first.
  std::unique_ptr<TBitmap> original_;
};

namespace {

// Indexed directly by the enum, so the entries must stay in the order of TBitBtnKind, as must
// those in kindModalResult.
const char* kindCaption(TBitBtnKind Kind) {
  static const char* const captions[] = {"",     "OK",      "Cancel", "&Help",   "&Yes", "&No",
                                         "&Close", "Abort", "&Retry", "&Ignore", "&All"};
  return captions[Kind];
}

// Help and Close map to mrNone because TBitBtn::Click gives them actions of their own. SetKind
// assigns these values, and Kind compares against them to detect manual changes.
TModalResult kindModalResult(TBitBtnKind Kind) {
  static const TModalResult results[] = {mrNone, mrOk,    mrCancel, mrNone,   mrYes, mrNo,
                                         mrNone, mrAbort, mrRetry,  mrIgnore, mrAll};
  return results[Kind];
}

// The glyph of a standard kind, drawn here: a check for OK and Yes, a cross for Cancel,
// No and Abort, a question mark for Help ... on an olive background (the transparent
// colour). Two images: enabled, and disabled (grey).
void drawKindGlyph(TBitBtnKind Kind, TBitmap* Bitmap) {
  // The strip is 32x16, which TButtonGlyph::SetGlyph reads as two square images.
  const Integer size = 16;
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(size * 2, size);
  TCanvas* c = Bitmap->Canvas();
  c->Brush()->SetColor(clOlive);
  c->FillRect(Rect(0, 0, size * 2, size));
  for (Integer image = 0; image < 2; ++image) {
    Integer x = image * size;
    bool grey = image == 1;
    // The same shapes are drawn twice, 16 pixels apart, and the second time in grey. With two
    // images present, drawImage does not emboss, so the second one has to look disabled by itself.
    auto pen = [&](TColor color, Integer width) {
      c->Pen()->SetColor(grey ? clGray : color);
      c->Pen()->SetWidth(width);
    };
    switch (Kind) {
      case bkOK:
      case bkYes:
        pen(clGreen, 3);
        c->Polyline({Point(x + 3, 8), Point(x + 6, 11), Point(x + 12, 4)});
        break;
      case bkAll:
        pen(clGreen, 2);
        c->Polyline({Point(x + 1, 8), Point(x + 4, 11), Point(x + 9, 4)});
        c->Polyline({Point(x + 6, 8), Point(x + 9, 11), Point(x + 14, 4)});
        break;
      case bkCancel:
      case bkNo:
      case bkAbort:
        pen(clRed, 3);
        c->MoveTo(x + 4, 4);
        c->LineTo(x + 12, 12);
        c->MoveTo(x + 12, 4);
        c->LineTo(x + 4, 12);
        break;
      case bkHelp:
        c->Font()->SetColor(grey ? clGray : clNavy);
        c->Font()->SetStyle(TFontStyles{fsBold});
        c->Font()->SetHeight(-13);
        // The text is drawn with a clear brush so the olive around the question mark survives and
        // stays transparent. The brush is set back to solid afterwards.
        c->Brush()->SetStyle(bsClear);
        c->TextOut(x + 4, 1, "?");
        c->Brush()->SetStyle(bsSolid);
        break;
      case bkClose:
        pen(clNavy, 1);
        c->Brush()->SetColor(grey ? clSilver : clTeal);
        c->Rectangle(x + 3, 2, x + 11, 14);
        pen(clBlack, 2);
        c->MoveTo(x + 8, 8);
        c->LineTo(x + 15, 8);
        break;
      case bkRetry:
        pen(clGreen, 2);
        c->Brush()->SetStyle(bsClear);
        c->Arc(x + 3, 3, x + 13, 13, x + 13, 8, x + 8, 3);
        c->Brush()->SetStyle(bsSolid);
        c->Polyline({Point(x + 11, 2), Point(x + 8, 3), Point(x + 10, 6)});
        break;
      case bkIgnore:
        pen(clNavy, 2);
        c->MoveTo(x + 3, 8);
        c->LineTo(x + 13, 8);
        break;
      case bkCustom:
        break;
    }
  }
}

}  // namespace

// =======================================================================================
// TBitBtn
// =======================================================================================

RTL_BEGIN_CLASS(TBitBtn)
  b.Message(CN_DRAWITEM, &TBitBtn::CNDrawItem);
  // The CN_ messages are the parent's owner-draw notifications reflected back to the control. They
  // arrive because CreateParams makes the button owner-drawn.
  b.Message(CN_MEASUREITEM, &TBitBtn::CNMeasureItem);
  b.Message(WM_LBUTTONDBLCLK, &TBitBtn::WMLButtonDblClk);
  b.Message(CM_FONTCHANGED, &TBitBtn::CMFontChanged);
  b.Message(CM_ENABLEDCHANGED, &TBitBtn::CMEnabledChanged);
  b.Message(CM_SYSCOLORCHANGE, &TBitBtn::CMSysColorChange);
  using T = TBitBtn;
  // The glyph and its image count are stored only for custom buttons. For a standard kind, SetKind
  // draws them again when Kind is set.
  PUBLISH(Glyph).Stored(&T::IsCustom);
  PUBLISH(Kind).Default(bkCustom);
  PUBLISH(Layout).Default(blGlyphLeft);
  PUBLISH(Margin).Default(-1);
  PUBLISH(NumGlyphs).Default(1).Stored(&T::IsCustom);
  PUBLISH(Style).Default(bsAutoDetect);
  PUBLISH(Spacing).Default(4);
RTL_END_CLASS

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {
  glyph_ = std::make_unique<TButtonGlyph>();
  // Capturing this is sound because the button owns glyph_, so the callback cannot outlive it.
  glyph_->SetOnChange([this] { glyphChanged(this); });
  canvas_ = MakeControlCanvas(this);
  controlStyle_ += TControlStyle{csReflector};
}

// Defined here because destroying the unique_ptr needs the complete TButtonGlyph, which only this
// source file defines.
TBitBtn::~TBitBtn() = default;

void TBitBtn::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  // The button type bits give way to owner drawing (a default look is drawn here).
  Params.Style = (Params.Style & ~0x0Fu) | BS_OWNERDRAW;
}

void TBitBtn::SetButtonStyle(bool ADefault) {
  // The default look is kept in isFocused_ and drawn by CNDrawItem, rather than applied as a
  // window style that would replace BS_OWNERDRAW. Despite its name, the field is not the keyboard
  // focus, which comes from ODS_FOCUS.
  if (ADefault == isFocused_) return;
  isFocused_ = ADefault;
  Refresh();
}

void TBitBtn::CNMeasureItem(TWMMeasureItem& Message) {
  Message.MeasureItemStruct->itemWidth = static_cast<UINT>(Width());
  Message.MeasureItemStruct->itemHeight = static_cast<UINT>(Height());
  Message.Result = 1;
}

void TBitBtn::CNDrawItem(TWMDrawItem& Message) {
  DRAWITEMSTRUCT& dis = *Message.DrawItemStruct;
  TRect r = ClientRect();
  bool isDown = (dis.itemState & ODS_SELECTED) != 0;
  bool isDefault = isFocused_;
  bool hasFocus = (dis.itemState & ODS_FOCUS) != 0;
  // Disabled takes precedence over pressed, both here and in the choice of themed element.
  TButtonState state = !Enabled() ? bsDisabled : isDown ? bsDown : bsUp;
  // The device context belongs to this message only. The canvas borrows it here and must let go of
  // it before the method returns.
  canvas_->SetHandle(dis.hDC);
  TThemeServices* themes = ThemeServices();
  if (themes->ThemesEnabled()) {
    TThemedButton element = !Enabled() ? tbPushButtonDisabled : isDown ? tbPushButtonPressed
                            : isDefault ? tbPushButtonDefaulted : tbPushButtonNormal;
    TThemedElementDetails details = themes->GetElementDetails(element);
    // The parent's background goes in first because themed button shapes can have transparent
    // parts, such as rounded corners. ContentRect then narrows r to the area inside the border for
    // the glyph and caption.
    themes->DrawParentBackground(WindowHandle(), dis.hDC, &details, true);
    themes->DrawElement(dis.hDC, details, r);
    r = themes->ContentRect(dis.hDC, details, r);
  } else if (style_ == bsWin31 || style_ == bsNew) {
    r = DrawButtonFace(canvas_.get(), r, 1, style_, true, isDown, isDefault || hasFocus);
  } else {
    // DFCS_ADJUSTRECT makes DrawFrameControl shrink r to the inside of the frame, so the layout
    // that follows stays clear of the border.
    UINT flags = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (isDown) flags |= DFCS_PUSHED;
    if (dis.itemState & ODS_DISABLED) flags |= DFCS_INACTIVE;
    // The default button has a dark outline the frame control does not draw.
    if (hasFocus || isDefault) {
      canvas_->Pen()->SetColor(clWindowFrame);
      canvas_->Pen()->SetWidth(1);
      canvas_->Brush()->SetStyle(bsClear);
      canvas_->Rectangle(r);
      InflateRect(r, -1, -1);
    }
    if (isDown) {
      canvas_->Pen()->SetColor(clBtnShadow);
      canvas_->Brush()->SetStyle(bsSolid);
      canvas_->Brush()->SetColor(clBtnFace);
      canvas_->Rectangle(r);
      InflateRect(r, -1, -1);
    } else {
      DrawFrameControl(dis.hDC, &r, DFC_BUTTON, flags);
    }
  }
  if (isDown && !themes->ThemesEnabled()) OffsetRect(r, 1, 1);
  canvas_->SetFont(Font());
  glyph_->Draw(canvas_.get(), r, Point(0, 0), Caption(), layout_, margin_, spacing_, state, false, DrawTextBiDiModeFlags(0));
  if (hasFocus) {
    // Starts again from ClientRect because r has by now been shrunk and perhaps shifted. The focus
    // rectangle therefore stays in place while the button is pressed.
    TRect focus = ClientRect();
    InflateRect(focus, -4, -4);
    canvas_->Pen()->SetColor(clWindowFrame);
    canvas_->Brush()->SetColor(clBtnFace);
    DrawFocusRect(dis.hDC, &focus);
  }
  canvas_->SetHandle(nullptr);
  Message.Result = 1;
}

void TBitBtn::WMLButtonDblClk(TWMMouse& Message) {
  // A quick second click is one more click of the button.
  Perform(WM_LBUTTONDOWN, Message.Keys, PointToLParam(Point(Message.XPos, Message.YPos)));
}

void TBitBtn::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

void TBitBtn::CMEnabledChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

void TBitBtn::CMSysColorChange(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

void TBitBtn::Click() {
  switch (kind_) {
    case bkClose:
      // Closing the form replaces the normal click: TButton::Click is not reached. Without a
      // parent form the button behaves like an ordinary one.
      if (TCustomForm* form = GetParentForm(this)) {
        form->Close();
        return;
      }
      break;
    case bkHelp: {
      TControl* control = this;
      while (control && control->HelpContext() == 0) control = control->Parent();
      if (control && Application) {
        Application->HelpContext(control->HelpContext());
        return;
      }
      break;
    }
    default:
      break;
  }
  TButton::Click();
}

TBitmap* TBitBtn::Glyph() const { return glyph_->Glyph(); }

void TBitBtn::SetGlyph(TBitmap* Value) {
  glyph_->SetGlyph(Value);
  // Marks the picture as replaced by hand, which makes the next Kind() call report bkCustom.
  // SetKind avoids this by going to glyph_ directly and clearing the flag.
  modifiedGlyph_ = true;
  Invalidate();
}

void TBitBtn::glyphChanged(TObject*) { Invalidate(); }

TNumGlyphs TBitBtn::NumGlyphs() const { return glyph_->NumGlyphs(); }

void TBitBtn::SetNumGlyphs(TNumGlyphs Value) {
  glyph_->SetNumGlyphs(Value);
  Invalidate();
}

TBitBtnKind TBitBtn::Kind() {
  // A standard button changed by hand (default, cancel, result or glyph) is a custom one.
  if (kind_ != bkCustom) {
    // This getter can change state: on the first mismatch kind_ becomes bkCustom and stays so
    // until SetKind is called. The tests mirror what SetKind assigns, so the two must be changed
    // together. An OK button whose ModalResult was set to mrNone, for example, becomes custom
    // here.
    bool wantsDefault = kind_ == bkOK || kind_ == bkYes;
    bool wantsCancel = kind_ == bkCancel || kind_ == bkNo;
    if (wantsDefault != Default() || wantsCancel != Cancel() || ModalResult() != kindModalResult(kind_) ||
        modifiedGlyph_)
      kind_ = bkCustom;
  }
  return kind_;
}

void TBitBtn::SetKind(TBitBtnKind Value) {
  if (Value == kind_) return;
  // Switching to bkCustom changes only the kind; caption, glyph, result and the default and cancel
  // flags keep their values.
  if (Value != bkCustom) {
    SetDefault(Value == bkOK || Value == bkYes);
    SetCancel(Value == bkCancel || Value == bkNo);
    // While the component is loading, a caption that has already been read is kept, and the
    // standard one is used only if there is none yet.
    if (!ComponentState().Contains(csLoading) || Caption().empty()) SetCaption(kindCaption(Value));
    SetModalResult(kindModalResult(Value));
    TObjectPtr<TBitmap> glyph(new TBitmap());
    drawKindGlyph(Value, glyph.get());
    glyph_->SetGlyph(glyph.get());
    glyph_->SetNumGlyphs(2);
    modifiedGlyph_ = false;
  }
  // Assigned last, so a Kind() call made while the properties above are half changed cannot leave
  // bkCustom behind.
  kind_ = Value;
  Invalidate();
}

bool TBitBtn::IsCustom() { return Kind() == bkCustom; }

bool TBitBtn::IsCustomCaption() { return Caption() != kindCaption(kind_); }

void TBitBtn::SetLayout(TButtonLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TBitBtn::SetMargin(Integer Value) {
  // -1 is the lowest value accepted, since it asks calcLayout for automatic placement.
  if (margin_ == Value || Value < -1) return;
  margin_ = Value;
  Invalidate();
}

void TBitBtn::SetSpacing(Integer Value) {
  if (spacing_ == Value) return;
  spacing_ = Value;
  Invalidate();
}

void TBitBtn::SetStyle(TButtonStyle Value) {
  if (style_ == Value) return;
  style_ = Value;
  Invalidate();
}

void TBitBtn::ActionChange(TObject* Sender, bool CheckDefaults) {
  TButton::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action || !action->ActionList() || !action->ActionList()->Images() || action->ImageIndex() < 0) return;
  // With CheckDefaults set, a glyph the button already has wins over the action's image.
  if (CheckDefaults && !Glyph()->Empty()) return;
  TCustomImageList* images = action->ActionList()->Images();
  if (action->ImageIndex() >= images->Count()) return;
  TObjectPtr<TBitmap> bitmap(new TBitmap());
  images->GetBitmap(action->ImageIndex(), bitmap.get());
  SetGlyph(bitmap.get());
  // SetGlyph guesses the count from the proportions, and a 32x16 list image would be taken for
  // two. An image from the list is one picture, so the count is forced back to 1.
  SetNumGlyphs(1);
}

// =======================================================================================
// TSpeedButton
// =======================================================================================

RTL_BEGIN_CLASS(TSpeedButton)
  b.Message(CM_BUTTONPRESSED, &TSpeedButton::CMButtonPressed);
  b.Message(CM_DIALOGCHAR, &TSpeedButton::CMDialogChar);
  b.Message(CM_ENABLEDCHANGED, &TSpeedButton::CMEnabledChanged);
  b.Message(CM_FONTCHANGED, &TSpeedButton::CMFontChanged);
  b.Message(CM_TEXTCHANGED, &TSpeedButton::CMTextChanged);
  b.Message(CM_MOUSEENTER, &TSpeedButton::CMMouseEnter);
  b.Message(CM_MOUSELEAVE, &TSpeedButton::CMMouseLeave);
  b.Message(CM_SYSCOLORCHANGE, &TSpeedButton::CMSysColorChange);
  using T = TSpeedButton;
  PUBLISH(Action);
  PUBLISH(AllowAllUp).Default(false);
  publishPlacement(b);
  PUBLISH(BiDiMode).Stored(&T::IsBiDiModeStored);
  PUBLISH(Constraints);
  // SetDown turns its value into false while groupIndex_ is 0, so GroupIndex has to be applied
  // before Down when a button is loaded.
  PUBLISH(GroupIndex).Default(0);
  PUBLISH(Down).Default(false);
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(Flat).Default(false);
  PUBLISH(Font).Stored(&T::IsFontStored);
  PUBLISH(Glyph);
  PUBLISH(Layout).Default(blGlyphLeft);
  PUBLISH(Margin).Default(-1);
  PUBLISH(NumGlyphs).Default(1);
  publishParentFlags(b);
  PUBLISH(PopupMenu);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(Spacing).Default(4);
  PUBLISH(Transparent).Default(true);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnClick).Stored(&T::IsOnClickStored);
  PUBLISH(OnDblClick);
  publishMouseEvents(b);
RTL_END_CLASS

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Mouse capture keeps move and release messages coming after the pointer leaves the button,
  // which the dragging_ logic depends on. csOpaque is left out, in line with the published default
  // of Transparent.
  controlStyle_ = TControlStyle{csCaptureMouse, csDoubleClicks};
  width_ = 23;
  height_ = 22;
  SetColor(clBtnFace);
  SetParentColor(true);
  glyph_ = std::make_unique<TButtonGlyph>();
  glyph_->SetOnChange([this] { glyphChanged(this); });
}

TSpeedButton::~TSpeedButton() = default;

TBitmap* TSpeedButton::Glyph() const { return glyph_->Glyph(); }

void TSpeedButton::SetGlyph(TBitmap* Value) {
  glyph_->SetGlyph(Value);
  Invalidate();
}

void TSpeedButton::glyphChanged(TObject*) { Invalidate(); }

TNumGlyphs TSpeedButton::NumGlyphs() const { return glyph_->NumGlyphs(); }

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  glyph_->SetNumGlyphs(Value);
  Invalidate();
}

void TSpeedButton::Paint() {
  // state_ is brought into line with Enabled here, at paint time. Disabling also abandons a press
  // in progress, and enabling again restores bsExclusive for a grouped button that is down.
  if (!Enabled()) {
    state_ = bsDisabled;
    dragging_ = false;
  } else if (state_ == bsDisabled) {
    state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
  }
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  TRect paintRect = Rect(0, 0, Width(), Height());
  bool pressed = state_ == bsDown || state_ == bsExclusive;
  TThemeServices* themes = ThemeServices();
  if (themes->ThemesEnabled()) {
    TThemedToolBar element = !Enabled() ? ttbButtonDisabled
                             : pressed ? ttbButtonPressed
                             : mouseInControl_ ? ttbButtonHot
                                               : ttbButtonNormal;
    TThemedElementDetails details;
    // Flat buttons use the toolbar parts of the theme and the others use push-button parts. Both
    // follow the same precedence: disabled, pressed, hot, normal.
    if (flat_) {
      details = themes->GetElementDetails(element);
    } else {
      TThemedButton button = !Enabled() ? tbPushButtonDisabled : pressed ? tbPushButtonPressed
                             : mouseInControl_ ? tbPushButtonHot : tbPushButtonNormal;
      details = themes->GetElementDetails(button);
    }
    // Only a button that is both flat and transparent lets what lies behind it show through.
    if (!transparent_ || !flat_) {
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(paintRect);
    }
    themes->DrawElement(canvas->Handle(), details, paintRect);
    paintRect = themes->ContentRect(canvas->Handle(), details, paintRect);
  } else if (!flat_) {
    UINT flags = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (pressed) flags |= DFCS_PUSHED;
    DrawFrameControl(canvas->Handle(), &paintRect, DFC_BUTTON, flags);
  } else {
    // A flat button gets its edge only when pressed, hovered or in the designer, where it would
    // otherwise be hard to see. BF_MIDDLE also fills the inside unless the button is transparent.
    if (pressed || (mouseInControl_ && state_ != bsDisabled) || ComponentState().Contains(csDesigning)) {
      DrawEdge(canvas->Handle(), &paintRect, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
               (transparent_ ? 0u : static_cast<UINT>(BF_MIDDLE)) | BF_RECT);
    } else if (!transparent_) {
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(paintRect);
    }
    // DrawEdge leaves paintRect unchanged without BF_ADJUST. Insetting whether or not an edge was
    // drawn keeps the glyph from jumping when the pointer enters.
    InflateRect(paintRect, -1, -1);
  }
  TPoint offset{0, 0};
  if (pressed) {
    // A button stuck down (of a group) shows a dithered face while the mouse is elsewhere.
    if (state_ == bsExclusive && (!flat_ || !mouseInControl_) && !themes->ThemesEnabled()) {
      canvas->Brush()->SetBitmap(AllocPatternBitmap(clBtnFace, clBtnHighlight));
      canvas->FillRect(paintRect);
      // Detaches the pattern so that later fills on this canvas use a plain brush again.
      canvas->Brush()->SetBitmap(nullptr);
    }
    offset = Point(1, 1);
  }
  glyph_->Draw(canvas, paintRect, offset, Caption(), layout_, margin_, spacing_, state_, transparent_,
               DrawTextBiDiModeFlags(0));
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // A button that is already down keeps its bsExclusive look, but dragging_ is still set so that
  // MouseMove and MouseUp follow the press.
  if (!down_) {
    state_ = bsDown;
    Invalidate();
  }
  dragging_ = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!dragging_) return;
  bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
  // An up button pops up and sinks again as the pointer leaves and returns. A down button looks
  // the same either way, so no repaint is triggered for it.
  TButtonState newState = inside ? (down_ ? bsExclusive : bsDown) : (down_ ? bsExclusive : bsUp);
  if (newState != state_) {
    state_ = newState;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!dragging_) return;
  // Cleared before anything else happens, so code run from Click does not find the button still
  // dragging.
  dragging_ = false;
  bool doClick = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
  if (groupIndex_ == 0) {
    state_ = bsUp;
    Invalidate();
  } else if (doClick) {
    // SetDown may refuse: a down button without AllowAllUp stays down when clicked again. The
    // Repaint shows the pressed look at once, before the click handler runs.
    SetDown(!down_);
    if (down_) Repaint();
  } else {
    if (down_) state_ = bsExclusive;
    Repaint();
  }
  // Comes last so that the handler sees the new Down value.
  if (doClick) Click();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::updateExclusive() {
  // Groups exist only among the children of one parent, because the announcement goes out through
  // Parent()->Broadcast. The message carries the group number and the sender, which
  // CMButtonPressed reads back.
  if (groupIndex_ == 0 || !Parent()) return;
  TMessage message;
  message.Msg = CM_BUTTONPRESSED;
  message.WParam = static_cast<WPARAM>(groupIndex_);
  message.LParam = reinterpret_cast<LPARAM>(this);
  message.Result = 0;
  Parent()->Broadcast(message);
}

void TSpeedButton::SetDown(bool Value) {
  // A button outside any group cannot stay down.
  if (groupIndex_ == 0) Value = false;
  if (Value == down_) return;
  // Without AllowAllUp a down button cannot be released through this setter. It comes up when
  // another button of the group goes down, since CMButtonPressed writes down_ directly.
  if (down_ && !allowAllUp_) return;
  down_ = Value;
  if (Value) {
    // From bsDown the button already looks pressed, and MouseUp repaints it after this call.
    if (state_ == bsUp) Invalidate();
    state_ = bsExclusive;
    updateExclusive();
  } else {
    state_ = bsUp;
    Repaint();
  }
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (allowAllUp_ == Value) return;
  allowAllUp_ = Value;
  // Passes the new setting on to the rest of the group. The receivers store it directly rather
  // than through this setter, so the broadcast does not set off others.
  updateExclusive();
}

void TSpeedButton::SetFlat(bool Value) {
  if (flat_ == Value) return;
  flat_ = Value;
  Invalidate();
}

void TSpeedButton::SetGroupIndex(Integer Value) {
  if (groupIndex_ == Value) return;
  groupIndex_ = Value;
  // Tells the new group about this button: if it is down, a member that is down there comes up,
  // and the members take over its AllowAllUp.
  updateExclusive();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(Integer Value) {
  if (margin_ == Value || Value < -1) return;
  margin_ = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(Integer Value) {
  if (spacing_ == Value) return;
  spacing_ = Value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
  if (transparent_ == Value) return;
  transparent_ = Value;
  // csOpaque states that the control covers its whole area, so it must be off whenever the
  // parent's background has to show through.
  if (Value) controlStyle_.Exclude(csOpaque);
  else controlStyle_.Include(csOpaque);
  Invalidate();
}

void TSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  // A broadcast made during loading can miss siblings that do not exist yet or have no group
  // number, so a down button announces itself again.
  if (down_) updateExclusive();
}

void TSpeedButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TGraphicControl::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  // The group comes before the checked state because SetDown has no effect in group 0.
  if (!CheckDefaults || groupIndex_ == 0) SetGroupIndex(action->GroupIndex());
  if (!CheckDefaults || !down_) SetDown(action->Checked());
}

void TSpeedButton::CMButtonPressed(TMessage& Message) {
  if (static_cast<Integer>(Message.WParam) != groupIndex_) return;
  auto* sender = reinterpret_cast<TSpeedButton*>(Message.LParam);
  if (sender == this) return;
  // If A is down in group 1 and B is clicked, B.SetDown(true) broadcasts and A releases itself
  // here, unchecking its action too. A sender that is up releases nobody and only passes on its
  // AllowAllUp.
  if (sender->Down() && down_) {
    down_ = false;
    state_ = bsUp;
    if (auto* action = dynamic_cast<TCustomAction*>(Action())) action->SetChecked(false);
    Invalidate();
  }
  allowAllUp_ = sender->AllowAllUp();
}

void TSpeedButton::CMDialogChar(TCMDialogChar& Message) {
  // The accelerator works only for a button the user could also click: enabled, visible and on a
  // showing parent. Setting Result marks the key as handled.
  if (IsAccel(Message.CharCode, Caption()) && Enabled() && Visible() && Parent() && Parent()->Showing()) {
    Click();
    Message.Result = 1;
  }
}

void TSpeedButton::CMEnabledChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

void TSpeedButton::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

void TSpeedButton::CMTextChanged(TMessage&) { Invalidate(); }

void TSpeedButton::CMMouseEnter(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (!mouseInControl_ && Enabled()) {
    mouseInControl_ = true;
    // Only flat and themed buttons look different under the mouse, so the others skip the repaint.
    if (flat_ || ThemeServices()->ThemesEnabled()) Repaint();
  }
}

void TSpeedButton::CMMouseLeave(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // Enabled is not checked here, so the hover flag is also cleared if the button was disabled
  // while the pointer was over it.
  if (mouseInControl_) {
    mouseInControl_ = false;
    if (flat_ || ThemeServices()->ThemesEnabled()) Invalidate();
  }
}

void TSpeedButton::CMSysColorChange(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

// =======================================================================================
// Class descriptors
// =======================================================================================

namespace ButtonsUnit {

void Initialize() {
  // Registration lets the classes be found by name, as when a stored form is loaded. Finalize
  // takes back both registrations.
  RegisterClass(TBitBtn::StaticClass());
  RegisterClass(TSpeedButton::StaticClass());
}

void Finalize() {
  UnRegisterClass(TBitBtn::StaticClass());
  UnRegisterClass(TSpeedButton::StaticClass());
}

}  // namespace ButtonsUnit
