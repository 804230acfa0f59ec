/*
 * Implements the timer, the bevelled panel, the drawing controls (bevel, image, shape, paint box)
 * and the radio group, with the descriptors that publish their properties. Setters share one
 * pattern: return when nothing changes, store the value, then ask for the smallest reaction that
 * shows it, be it a repaint, a new layout or a new window. The image and the shape also listen to
 * the picture, pen and brush they own, so a change made inside those objects redraws the control.
 * The radio group keeps one child button per line of its items, and its flags for reading and
 * updating hold back reactions while it changes the buttons itself.
 */
#include "platform/gui/ExtCtrls.h"

#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

// =======================================================================================
// Timer
// =======================================================================================

RTL_BEGIN_CLASS(TTimer)
  b.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  b.Property("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  b.Property("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer);
RTL_END_CLASS

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  // The system reports the timer to a window, so the timer makes one of its own; WM_TIMER reaches
  // wndProc only while the thread that made the timer runs a message loop.
  window_ = AllocateHWnd(TWndMethod(this, &TTimer::wndProc));
}

TTimer::~TTimer() {
  enabled_ = false;
  if (window_) {
    // The timer goes before its window, while the handle that identifies it is still valid.
    KillTimer(window_, 1);
    DeallocateHWnd(window_);
  }
  window_ = nullptr;
}

// Starts the system timer afresh from the current fields. It runs only with a non-zero interval,
// Enabled set and a handler assigned; otherwise it stays stopped. The count begins again each
// time: with an interval of 1000, assigning OnTimer after 900 ms puts the next tick a full 1000 ms
// later.
void TTimer::updateTimer() {
  KillTimer(window_, 1);
  if (interval_ != 0 && enabled_ && onTimer_ && window_)
    if (SetTimer(window_, 1, interval_, nullptr) == 0) throw EOutOfResources("Not enough timers available");
}

void TTimer::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  updateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (Value == interval_) return;
  interval_ = Value;
  updateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& Value) {
  onTimer_ = Value;
  updateTimer();
}

void TTimer::Timer() {
  if (onTimer_) onTimer_(this);
}

void TTimer::wndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    // An exception from the handler must not unwind through the system's message dispatch, which
    // called this procedure, so it is caught and handed on here.
    try {
      Timer();
    } catch (...) {
      handleCallbackException();
    }
    Message.Result = 0;
    return;
  }
  Message.Result = DefWindowProcA(window_, Message.Msg, Message.WParam, Message.LParam);
}

// =======================================================================================
// Frame3D
// =======================================================================================

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width) {
  Canvas->Pen()->SetWidth(1);
  // Right and bottom are exclusive on entry and are made inclusive for the pen, then turned back
  // at the end. Rect returns shrunk to what the frame leaves free: {0, 0, 100, 40} with Width 2
  // becomes {2, 2, 98, 38}. Callers rely on this to nest frames. A Width of zero or less draws
  // nothing and leaves Rect as it was.
  --Rect.bottom;
  --Rect.right;
  while (Width-- > 0) {
    // Polyline leaves out its last point, so the top right corner is left to the second line. The
    // bottom left pixel is drawn by both and ends in BottomColor.
    Canvas->Pen()->SetColor(TopColor);
    Canvas->Polyline({Point(Rect.left, Rect.bottom), Point(Rect.left, Rect.top), Point(Rect.right, Rect.top)});
    Canvas->Pen()->SetColor(BottomColor);
    // One pixel further left, so that the bottom line reaches the left edge's last pixel.
    Canvas->Polyline({Point(Rect.right, Rect.top), Point(Rect.right, Rect.bottom), Point(Rect.left - 1, Rect.bottom)});
    InflateRect(Rect, -1, -1);
  }
  ++Rect.bottom;
  ++Rect.right;
}

// =======================================================================================
// Panel
// =======================================================================================

RTL_BEGIN_CLASS(TCustomPanel)
  b.Message(CM_TEXTCHANGED, &TCustomPanel::CMTextChanged);
  b.Message(CM_CTL3DCHANGED, &TCustomPanel::CMCtl3DChanged);
  b.Message(CM_BORDERCHANGED, &TCustomPanel::CMBorderChanged);
  b.Message(WM_WINDOWPOSCHANGED, &TCustomPanel::WMWindowPosChanged);
RTL_END_CLASS

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // The set is assigned, not added to, so it replaces the styles of the base constructor. csOpaque
  // fits Paint, which fills the client area itself, and WMWindowPosChanged reads it to decide
  // whether to erase.
  controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks, csReplicatable};
  width_ = 185;
  height_ = 41;
  SetBevelInner(bvNone);
  SetBevelOuter(bvRaised);
  SetBevelWidth(1);
  SetColor(clBtnFace);
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The border is part of the window's creation styles, so a later change of it takes effect only
  // through RecreateWnd, as SetBorderStyle and CMCtl3DChanged do.
  if (borderStyle_ == bsSingle) {
    if (NewStyleControls && Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  // With these class styles the system would repaint the whole panel on each change of size.
  // WMWindowPosChanged invalidates what is needed in their place, so the two must be changed
  // together.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // Each bevel that is present takes BevelWidth on every side: with both shown and a width of 2,
  // child controls are kept 4 pixels from the edges. Paint uses the same widths, so aligned
  // children do not cover the bevels.
  Integer bevel = 0;
  if (BevelOuter() != bvNone) bevel += BevelWidth();
  if (BevelInner() != bvNone) bevel += BevelWidth();
  InflateRect(Rect, -bevel, -bevel);
}

// Works from the outside in: each Frame3D call shrinks rect, so the inner bevel lies within the
// outer one and the fill covers just what remains. The caption is then centred in that same
// remainder.
void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  auto colors = [](TBevelCut cut, TColor& top, TColor& bottom) {
    top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top, bottom;
  if (BevelOuter() != bvNone) {
    colors(BevelOuter(), top, bottom);
    Frame3D(canvas, rect, top, bottom, BevelWidth());
  }
  if (BevelInner() != bvNone) {
    colors(BevelInner(), top, bottom);
    Frame3D(canvas, rect, top, bottom, BevelWidth());
  }
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(rect);
  std::string text = Caption();
  if (text.empty()) return;
  canvas->Brush()->SetStyle(bsClear);
  canvas->SetFont(Font());
  Integer h = canvas->TextHeight("W");
  // Centres one line of text by hand. With rect from 1 to 40 and a text height of 13, top becomes
  // (40 + 1 - 13) / 2 = 14 and bottom 27.
  rect.top = (rect.bottom + rect.top - h) / 2;
  rect.bottom = rect.top + h;
  UINT flags = DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE |
               (alignment_ == taLeftJustify ? DT_LEFT : alignment_ == taRightJustify ? DT_RIGHT : DT_CENTER);
  flags = DrawTextBiDiModeFlags(flags);
  // DrawTextA bypasses the canvas, so the canvas must first have its handle, font and brush ready
  // in the device context. The grey for a disabled panel is set on the context after that, so that
  // preparing the font does not replace it.
  canvas->RequiredState(TCanvasStates{csHandleValid, csFontValid, csBrushValid});
  if (!Enabled()) SetTextColor(canvas->Handle(), ColorToRGB(clGrayText));
  DrawTextA(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &rect, flags);
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  RecreateWnd();
}

void TCustomPanel::CMTextChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

void TCustomPanel::CMCtl3DChanged(TMessage& Message) {
  // Only a single border looks different with Ctl3D, since CreateParams then picks the sunken edge
  // over the plain line; without a border the window need not be made again.
  if (NewStyleControls && borderStyle_ == bsSingle) RecreateWnd();
  INHERITED_MESSAGE(Message);
}

void TCustomPanel::CMBorderChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

void TCustomPanel::WMWindowPosChanged(TWMWindowPosChanged& Message) {
  INHERITED_MESSAGE(Message);
  // Moves and changes of z-order carry SWP_NOSIZE and need no repaint. Without a handle there is
  // no client area to measure.
  if (!Message.WindowPos || (Message.WindowPos->flags & SWP_NOSIZE) || !HandleAllocated()) return;
  RECT client{};
  ::GetClientRect(WindowHandle(), &client);
  const TPoint before = clientSize_;
  clientSize_ = TPoint{client.right, client.bottom};
  // The window's size can change while the client area does not, so the client sizes are what is
  // compared.
  if (before.x == clientSize_.x && before.y == clientSize_.y) return;
  // The window class repaints only the area a change of size uncovers, not the whole panel at
  // every step of a drag; the bevel along the edges and the placed caption move with the size,
  // so they are asked for here, at their old places and their new ones.
  const BOOL erase = !ControlStyle().Contains(csOpaque);
  // A caption is placed relative to the whole client area, so any change of size moves it and the
  // whole panel is redrawn. A negative remembered width takes the same path, as there are then no
  // old edges to work from.
  if (fullRepaint_ || !Caption().empty() || before.x < 0) {
    InvalidateRect(WindowHandle(), nullptr, erase);
    return;
  }
  Integer bevel = 0;
  if (BevelOuter() != bvNone) bevel += BevelWidth();
  if (BevelInner() != bvNone) bevel += BevelWidth();
  if (bevel == 0) return;
  // Growing from 100 to 120 wide with a bevel of 2 invalidates 98 to 100, where the old edge would
  // otherwise stay as a line inside the panel, and 118 to 120, where the new edge belongs.
  for (Integer right : {before.x, clientSize_.x}) {
    RECT side{right - bevel, 0, right, client.bottom};
    InvalidateRect(WindowHandle(), &side, erase);
  }
  // The same for the bottom edge, at its old and its new height.
  for (Integer bottom : {before.y, clientSize_.y}) {
    RECT side{0, bottom - bevel, client.right, bottom};
    InvalidateRect(WindowHandle(), &side, erase);
  }
}

// =======================================================================================
// Bevel
// =======================================================================================

RTL_BEGIN_CLASS(TBevel)
  using T = TBevel;
  publishPlacement(b);
  PUBLISH(Constraints);
  PUBLISH(ParentShowHint).Default(true);
  PUBLISH(Shape).Default(bsBox);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(Style).Default(bsLowered);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
RTL_END_CLASS

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  controlStyle_ += TControlStyle{csReplicatable};
  width_ = 50;
  height_ = 50;
}

void TBevel::SetShape(TBevelShape Value) {
  if (shape_ == Value) return;
  shape_ = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (style_ == Value) return;
  style_ = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  // The light comes from the top left: a lowered bevel has its dark side first, a raised one its
  // bright side first.
  TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
  Integer w = Width(), h = Height();
  // Takes inclusive corners, hence the w - 1 and h - 1 of the callers. Unlike Frame3D, the second
  // line stops short of the bottom left pixel, which keeps the first colour.
  auto bevelRect = [&](const TRect& r, TColor topLeft, TColor bottomRight) {
    canvas->Pen()->SetColor(topLeft);
    canvas->Polyline({Point(r.left, r.bottom), Point(r.left, r.top), Point(r.right, r.top)});
    canvas->Pen()->SetColor(bottomRight);
    canvas->Polyline({Point(r.right, r.top), Point(r.right, r.bottom), Point(r.left, r.bottom)});
  };
  // LineTo leaves out its end point, so callers pass w or h to have the line reach the last pixel,
  // w - 1 or h - 1.
  auto line = [&](TColor c, Integer x1, Integer y1, Integer x2, Integer y2) {
    canvas->Pen()->SetColor(c);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  switch (shape_) {
    case bsBox: bevelRect(Rect(0, 0, w - 1, h - 1), first, second); break;
    case bsFrame:
      // Two boxes, the inner one with the colours swapped: an etched (or bumped) frame.
      bevelRect(Rect(1, 1, w - 1, h - 1), second, second);
      // In a 50 x 50 control the first box runs along 1 and 49 and this one along 0 and 48. They
      // cross at two pixels, where this one, drawn last, wins, so the order matters.
      bevelRect(Rect(0, 0, w - 2, h - 2), first, first);
      break;
    case bsTopLine:
      line(first, 0, 0, w, 0);
      line(second, 0, 1, w, 1);
      break;
    case bsBottomLine:
      line(first, 0, h - 2, w, h - 2);
      line(second, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(first, 0, 0, 0, h);
      line(second, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(first, w - 2, 0, w - 2, h);
      line(second, w - 1, 0, w - 1, h);
      break;
    case bsSpacer: break;
  }
}

// =======================================================================================
// Image
// =======================================================================================

RTL_BEGIN_CLASS(TImage)
  using T = TImage;
  publishPlacement(b);
  PUBLISH(AutoSize).Default(false);
  PUBLISH(Center).Default(false);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(IncrementalDisplay).Default(false);
  PUBLISH(ParentShowHint).Default(true);
  PUBLISH(Picture);
  PUBLISH(PopupMenu);
  PUBLISH(Proportional).Default(false);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(Stretch).Default(false);
  PUBLISH(Transparent).Default(false);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  PUBLISH(OnDblClick);
  publishDragEvents(b);
  publishMouseEvents(b);
  PUBLISH(OnProgress);
RTL_END_CLASS

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  controlStyle_ += TControlStyle{csReplicatable};
  picture_ = std::make_unique<TPicture>();
  // The picture reports its changes here, so loading or drawing into it redraws the control
  // without a call from the owner.
  picture_->SetOnChange(TNotifyEvent(this, &TImage::PictureChanged));
  picture_->SetOnProgress(TProgressEvent(this, &TImage::progress));
  width_ = 105;
  height_ = 105;
}

TImage::~TImage() = default;

// Has two meanings, chosen by drawing_: during Paint it is the control's own canvas, at other
// times that of the picture's bitmap, so that a program's drawing is kept in the picture. An empty
// picture first gets a bitmap of the control's present size.
TCanvas* TImage::Canvas() {
  if (drawing_) return TGraphicControl::Canvas();
  if (!picture_->Graphic()) {
    TObjectPtr<TBitmap> bitmap(new TBitmap());
    bitmap->SetSize(Width(), Height());
    picture_->SetGraphic(bitmap.get());
  }
  // Icons, metafiles and other graphics that are not bitmaps cannot be drawn into this way.
  if (!dynamic_cast<TBitmap*>(picture_->Graphic()))
    throw EInvalidOperation("Can only modify an image if it contains a bitmap");
  return picture_->Bitmap()->Canvas();
}

// Gives where the picture goes in client coordinates. Proportional alone only shrinks a picture
// that is too large; together with Stretch it also enlarges a small one.
TRect TImage::DestRect() {
  Integer w = picture_->Width(), h = picture_->Height();
  Integer cw = ClientWidth(), ch = ClientHeight();
  if (stretch_ || (proportional_ && (w > cw || h > ch))) {
    // The test for zero sizes keeps the aspect ratio from dividing by zero; an empty picture takes
    // the plain stretch branch.
    if (proportional_ && w > 0 && h > 0) {
      double aspect = static_cast<double>(w) / h;
      // Fits the longer side first, then corrects if the other side does not fit. A 200 x 100
      // picture in a 100 x 40 client has an aspect of 2: it first becomes 100 x 50, and as 50
      // exceeds 40 it ends as 80 x 40.
      if (w > h) {
        w = cw;
        h = static_cast<Integer>(cw / aspect);
        if (h > ch) {
          h = ch;
          w = static_cast<Integer>(ch * aspect);
        }
      } else {
        h = ch;
        w = static_cast<Integer>(ch * aspect);
        if (w > cw) {
          w = cw;
          h = static_cast<Integer>(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r = Rect(0, 0, w, h);
  // The offset may be negative: a picture 300 wide in a client 100 wide starts at -100, so its
  // middle is shown and both sides are cut.
  if (center_) OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  // Names the base class on purpose: drawing_ is not set yet, so the image's own Canvas would give
  // the bitmap's canvas, or fail for an icon.
  TCanvas* canvas = TGraphicControl::Canvas();
  if (ComponentState().Contains(csDesigning)) {
    canvas->Pen()->SetStyle(psDash);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(0, 0, Width(), Height());
  }
  // The flag is restored to its former value, not to false, so a nested Paint does not end the
  // outer one's state, and ScopeExit restores it on an exception too. While it is set,
  // PictureChanged calls Update and does not invalidate the control being painted.
  bool saved = drawing_;
  drawing_ = true;
  {
    ScopeExit atEnd([&] { drawing_ = saved; });
    if (picture_->Graphic()) canvas->StretchDraw(DestRect(), picture_->Graphic());
  }
}

bool TImage::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  // An empty picture leaves the proposed size alone; otherwise the control would shrink to
  // nothing.
  if (picture_->Width() > 0 && picture_->Height() > 0) {
    NewWidth = picture_->Width();
    NewHeight = picture_->Height();
  }
  return true;
}

void TImage::PictureChanged(TObject*) {
  if (AutoSize() && picture_->Width() > 0 && picture_->Height() > 0)
    SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
  if (TGraphic* g = picture_->Graphic()) {
    // Metafiles and icons are left out of the Transparent setting. Comparing first avoids a
    // needless change to the graphic, and should the change be reported back to this method, the
    // second pass finds the values equal and goes no deeper.
    if (!dynamic_cast<TMetafile*>(g) && !dynamic_cast<TIcon*>(g) && g->Transparent() != transparent_)
      g->SetTransparent(transparent_);
    // csOpaque says that nothing behind the control shows through. A picture of 100 x 200 in a
    // control of 105 x 105 that is not stretched leaves a strip free, so the flag is removed and
    // the background gets painted.
    bool covers = !g->Transparent() && (stretch_ || (picture_->Width() >= Width() && picture_->Height() >= Height()));
    if (covers) controlStyle_.Include(csOpaque);
    else controlStyle_.Exclude(csOpaque);
  }
  if (drawing_) Update();
  else Invalidate();
}

void TImage::progress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                      const std::string& Msg) {
  // The repaint happens at once, not through a later message, so the part decoded so far is
  // visible before the handler runs and while loading goes on.
  if (incrementalDisplay_ && RedrawNow) Repaint();
  if (onProgress_) onProgress_(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

void TImage::SetCenter(bool Value) {
  if (center_ == Value) return;
  center_ = Value;
  PictureChanged(this);
}

void TImage::SetProportional(bool Value) {
  if (proportional_ == Value) return;
  proportional_ = Value;
  PictureChanged(this);
}

void TImage::SetStretch(bool Value) {
  if (stretch_ == Value) return;
  stretch_ = Value;
  // Goes through PictureChanged and not just Invalidate, because stretching has a part in deciding
  // csOpaque.
  PictureChanged(this);
}

void TImage::SetTransparent(bool Value) {
  if (transparent_ == Value) return;
  transparent_ = Value;
  PictureChanged(this);
}

// =======================================================================================
// Shape
// =======================================================================================

RTL_BEGIN_CLASS(TShape)
  using T = TShape;
  publishPlacement(b);
  PUBLISH(Brush);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(Constraints);
  PUBLISH(ParentShowHint).Default(true);
  PUBLISH(Pen);
  PUBLISH(Shape).Default(stRectangle);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
  controlStyle_ += TControlStyle{csReplicatable};
  width_ = 65;
  height_ = 65;
  pen_ = std::make_unique<TPen>();
  // Pen and brush can be changed in place, without passing through a setter of the shape, so their
  // own change events ask for the repaint.
  pen_->SetOnChange(TNotifyEvent(this, &TShape::StyleChanged));
  brush_ = std::make_unique<TBrush>();
  brush_->SetOnChange(TNotifyEvent(this, &TShape::StyleChanged));
}

TShape::~TShape() = default;

void TShape::StyleChanged(TObject*) { Invalidate(); }

void TShape::SetShape(TShapeType Value) {
  if (shape_ == Value) return;
  shape_ = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* canvas = Canvas();
  canvas->SetPen(pen_.get());
  canvas->SetBrush(brush_.get());
  // The pen is centred on the outline, so the figure is drawn in by half its width to stay inside
  // the control. At 65 x 65 with a pen of 3, x is 1 and w is 63; the outline runs from 1 to 63 and
  // its ink covers 0 to 64.
  Integer x = pen_->Width() / 2;
  Integer y = x;
  Integer w = Width() - pen_->Width() + 1;
  Integer h = Height() - pen_->Width() + 1;
  // A pen of width 0 still draws one pixel, so w and h must come out as they do for width 1: 65 +
  // 1 - 1 = 65.
  if (pen_->Width() == 0) {
    --w;
    --h;
  }
  Integer s = std::min(w, h);
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    // The figures with equal sides use the shorter side and are centred along the longer one: with
    // w = 100 and h = 60, s is 60 and x moves by 20.
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = s;
    h = s;
  }
  switch (shape_) {
    case stRectangle:
    case stSquare: canvas->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    case stRoundSquare: canvas->RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
    case stEllipse:
    case stCircle: canvas->Ellipse(x, y, x + w, y + h); break;
  }
}

// =======================================================================================
// Paint box
// =======================================================================================

RTL_BEGIN_CLASS(TPaintBox)
  using T = TPaintBox;
  publishPlacement(b);
  publishLook(b, clBtnFace);
  publishDragProperties(b);
  PUBLISH(ParentColor).Default(true);
  publishParentFlags(b);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  PUBLISH(OnDblClick);
  publishDragEvents(b);
  publishMouseEvents(b);
  PUBLISH(OnPaint);
RTL_END_CLASS

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
  controlStyle_ += TControlStyle{csReplicatable};
  width_ = 105;
  height_ = 105;
}

void TPaintBox::Paint() {
  TCanvas* canvas = Canvas();
  // Prepares the canvas with the control's font and colour for the OnPaint handler. Outside the
  // designer nothing is drawn here, so the box shows only what the handler draws.
  canvas->SetFont(Font());
  canvas->Brush()->SetColor(Color());
  if (ComponentState().Contains(csDesigning)) {
    canvas->Pen()->SetStyle(psDash);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(0, 0, Width(), Height());
  }
  if (onPaint_) onPaint_(this);
}

// =======================================================================================
// Radio group
// =======================================================================================

// A radio button of a radio group: it exists for one line of the group's items, reports
// its click to the group and obeys the group's CanModify.
class TGroupButton : public TRadioButton {
  RTL_DECLARE_CLASS(TGroupButton, TRadioButton)
public:
  explicit TGroupButton(TCustomRadioGroup* Group) : TRadioButton(Group) {
    // Stays hidden until ArrangeButtons has given it its place, so it does not appear at a default
    // position first.
    SetVisible(false);
    SetEnabled(Group->Enabled());
    SetParentShowHint(false);
    SetOnClick(TNotifyEvent(Group, &TCustomRadioGroup::buttonClick));
    SetParent(Group);
  }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    TRadioButton::KeyDown(Key, Shift);
    // The group sees the key after the button has handled it, so the group's key events also work
    // while the focus is in one of its buttons.
    if (auto* group = dynamic_cast<TCustomRadioGroup*>(Parent())) group->KeyDown(Key, Shift);
  }

  void KeyPress(char& Key) override {
    TRadioButton::KeyPress(Key);
    auto* group = dynamic_cast<TCustomRadioGroup*>(Parent());
    if (!group) return;
    group->KeyPress(Key);
    // Clearing the key keeps these two from acting on the button when the group may not be
    // modified.
    if ((Key == VK_BACK || Key == ' ') && !group->CanModify()) Key = '\0';
  }

  void CNCommand(TWMCommand& Message) {
    // Checking a button can itself bring about another click command; one that arrives while the
    // first is being handled is dropped. ScopeExit lifts the guard even when a handler throws.
    if (inClick_) return;
    inClick_ = true;
    {
      ScopeExit atEnd([&] { inClick_ = false; });
      auto* group = dynamic_cast<TCustomRadioGroup*>(Parent());
      // The button acts on a click only when the command is passed on, so a refusal by CanModify
      // leaves the group's choice as it was.
      if ((Message.NotifyCode == BN_CLICKED || Message.NotifyCode == BN_DOUBLECLICKED) && group && group->CanModify())
        INHERITED_MESSAGE(Message);
    }
  }

private:
  bool inClick_ = false;
};

RTL_BEGIN_CLASS(TCustomRadioGroup)
  b.Message(CM_ENABLEDCHANGED, &TCustomRadioGroup::CMEnabledChanged);
  b.Message(CM_FONTCHANGED, &TCustomRadioGroup::CMFontChanged);
  b.Message(WM_SIZE, &TCustomRadioGroup::WMSize);
RTL_END_CLASS

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner) {
  controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks, csParentBackground};
  items_ = std::make_unique<TStringList>();
  items_->SetOnChange(TNotifyEvent(this, &TCustomRadioGroup::itemsChange));
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // The buttons go with the group (as its owned components); forget them first.
  buttons_.clear();
  // Detached so that a change reported while the list is being destroyed cannot call into a group
  // that is already partly gone.
  items_->SetOnChange(TNotifyEvent());
}

TRadioButton* TCustomRadioGroup::Buttons(Integer Index) const {
  if (Index < 0 || Index >= ButtonCount()) throw EListError(Format("List index out of bounds (%d)", Index));
  return buttons_[static_cast<size_t>(Index)];
}

void TCustomRadioGroup::buttonClick(TObject* Sender) {
  // Set while updateButtons checks a button itself: that is no new choice, so it must raise no
  // click.
  if (updating_) return;
  auto it = std::find(buttons_.begin(), buttons_.end(), Sender);
  // The index is stored before Click, so the handler already reads the new choice. A sender that
  // is not in the list gives -1.
  itemIndex_ = it == buttons_.end() ? -1 : static_cast<Integer>(it - buttons_.begin());
  TControl::Changed();
  Click();
}

void TCustomRadioGroup::itemsChange(TObject*) {
  if (reading_) return;
  // The choice keeps its position, not its text: a line inserted above it leaves the same index on
  // another item. When the list shrinks, the index moves to the last line, from 4 to 2 with three
  // lines left, and to -1 with none.
  if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
  updateButtons();
}

void TCustomRadioGroup::setButtonCount(Integer Value) {
  while (ButtonCount() < Value) buttons_.push_back(new TGroupButton(this));
  while (ButtonCount() > Value) {
    TGroupButton* last = buttons_.back();
    // Taken off the list before it is freed, so buttons_ does not hold a dead pointer while the
    // button's destruction runs.
    buttons_.pop_back();
    last->Free();
  }
}

void TCustomRadioGroup::updateButtons() {
  setButtonCount(items_->Count());
  // Existing buttons are reused by position and only get new captions, so a change of the items
  // makes or frees no more buttons than the difference in count.
  for (Integer i = 0; i < ButtonCount(); ++i) buttons_[static_cast<size_t>(i)]->SetCaption(items_->Strings(i));
  if (itemIndex_ >= 0) {
    updating_ = true;
    buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(true);
    updating_ = false;
  }
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::ArrangeButtons() {
  // The test for an empty list also protects the divisions below, as perColumn would be 0. During
  // reading, ReadState lays the buttons out once at the end.
  if (buttons_.empty() || reading_) return;
  Integer lineHeight = 13;
  {
    // The font is measured on the screen's context, so this works before the group has a window.
    // The inner block ends the font's selection before the context is released.
    HDC dc = GetDC(nullptr);
    TEXTMETRICA tm{};
    {
      const GdiSelection font(dc, Font()->Handle());
      GetTextMetricsA(dc, &tm);
    }
    ReleaseDC(nullptr, dc);
    lineHeight = tm.tmHeight;
  }
  Integer columns = std::max(1, columns_);
  // Rounds up, and buttons fill column after column: 7 buttons in 3 columns give 3 per column,
  // placed 3, 3 and 1.
  Integer perColumn = (ButtonCount() + columns - 1) / columns;
  Integer buttonWidth = (Width() - 10) / columns;
  Integer room = Height() - lineHeight - 5;
  Integer buttonHeight = room / perColumn;
  // Pixels that do not divide evenly are shared above and below. For a height of 105, a line
  // height of 13 and 4 rows, room is 87, a row gets 21, and of the 3 left over 1 goes on top: 14 +
  // 1 = 15.
  Integer topMargin = lineHeight + 1 + (room % perColumn) / 2;
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TGroupButton* button = buttons_[static_cast<size_t>(i)];
    button->SetBiDiMode(BiDiMode());
    // With 3 per column, button 4 lands in column 1, row 1. For right to left reading the columns
    // are mirrored, so the first one is at the right.
    Integer left = (i / perColumn) * buttonWidth + 8;
    if (UseRightToLeftAlignment()) left = ClientWidth() - left - buttonWidth;
    button->SetBounds(left, (i % perColumn) * buttonHeight + topMargin, buttonWidth, buttonHeight);
    button->SetVisible(true);
  }
}

void TCustomRadioGroup::SetItemIndex(Integer Value) {
  // While properties are read the buttons may not exist yet, so the value is kept unclamped and
  // ReadState has updateButtons apply it afterwards.
  if (reading_) {
    itemIndex_ = Value;
    return;
  }
  // An index past the end selects the last button; with no buttons both limits are -1, so the
  // result is -1 and buttons_ is not touched.
  Value = std::clamp(Value, -1, ButtonCount() - 1);
  if (itemIndex_ == Value) return;
  if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(false);
  // Stored between the two checks, so a click raised by checking the new button finds the index
  // already right.
  itemIndex_ = Value;
  if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(true);
}

void TCustomRadioGroup::SetColumns(Integer Value) {
  Value = std::clamp(Value, 1, 16);
  if (columns_ == Value) return;
  columns_ = Value;
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::ReadState(TReader* Reader) {
  reading_ = true;
  {
    // The flag must be down before updateButtons runs, because ArrangeButtons does nothing while
    // it is set.
    ScopeExit atEnd([&] { reading_ = false; });
    TCustomGroupBox::ReadState(Reader);
  }
  updateButtons();
}

void TCustomRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  ArrangeButtons();
}

void TCustomRadioGroup::CMEnabledChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // The buttons are controls of their own with their own enabled state, so the group's state is
  // copied to them.
  for (TGroupButton* button : buttons_) button->SetEnabled(Enabled());
}

void TCustomRadioGroup::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // The row positions depend on the height of the font, so a new font needs a new layout.
  ArrangeButtons();
}

void TCustomRadioGroup::WMSize(TWMSize& Message) {
  INHERITED_MESSAGE(Message);
  ArrangeButtons();
}

// =======================================================================================
// Class descriptors
// =======================================================================================

RTL_BEGIN_CLASS(TPanel)
  using T = TPanel;
  publishPlacement(b);
  PUBLISH(Alignment).Default(taCenter);
  PUBLISH(AutoSize).Default(false);
  PUBLISH(BevelInner).Default(bvNone);
  PUBLISH(BevelOuter).Default(bvRaised);
  PUBLISH(BevelWidth).Default(1);
  PUBLISH(BorderWidth).Default(0);
  PUBLISH(BorderStyle).Default(bsNone);
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  publishLook(b, clBtnFace);
  publishDragProperties(b);
  PUBLISH(FullRepaint).Default(true);
  PUBLISH(Locked).Default(false);
  PUBLISH(ParentBackground).Default(false);
  PUBLISH(ParentColor).Default(false);
  publishParentFlags(b);
  publishWindowFlags(b, false);
  PUBLISH(OnCanResize);
  PUBLISH(OnClick);
  PUBLISH(OnConstrainedResize);
  PUBLISH(OnContextPopup);
  PUBLISH(OnDblClick);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishMouseEvents(b);
  PUBLISH(OnResize);
RTL_END_CLASS

RTL_BEGIN_CLASS(TGroupButton)
  b.Message(CN_COMMAND, &TGroupButton::CNCommand);
RTL_END_CLASS

RTL_BEGIN_CLASS(TRadioGroup)
  using T = TRadioGroup;
  publishPlacement(b);
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  publishLook(b, clBtnFace);
  PUBLISH(Columns).Default(1);
  publishDragProperties(b);
  PUBLISH(Items);
  PUBLISH(ItemIndex).Default(-1);
  PUBLISH(ParentBackground).Default(true);
  PUBLISH(ParentColor).Default(true);
  publishParentFlags(b);
  publishWindowFlags(b, false);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  publishFocusEvents(b);
RTL_END_CLASS

namespace ExtCtrlsUnit {

namespace {
// One list serves both Initialize and Finalize, so what is registered and what is withdrawn stay
// the same. TGroupButton is not in it: the group makes those buttons itself in setButtonCount.
std::vector<TClass> extCtrlsClasses() {
  return {TTimer::StaticClass(), TPanel::StaticClass(),    TBevel::StaticClass(),     TImage::StaticClass(),
          TShape::StaticClass(), TPaintBox::StaticClass(), TRadioGroup::StaticClass()};
}
}  // namespace

void Initialize() {
  RegisterClasses(extCtrlsClasses());
}

void Finalize() {
  UnRegisterClasses(extCtrlsClasses());
}

}  // namespace ExtCtrlsUnit
