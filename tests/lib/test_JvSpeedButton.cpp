// The library's speed button: its defaults and stored properties, the frame and colour
// routines, group latching, presses and releases with the real mouse (inside, outside, one
// row below), flat and hot-tracked looks, auto-repeat, the drop-down menu, action links,
// accelerators, transparency, and the themed pressed look.
#include <windows.h>

#include <string>
#include <vector>

#include "ButtonTestSupport.h"
#include "TestFramework.h"
#include "ThemeTestSupport.h"
#include "lib/JvSpeedButton.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/MenusTestSupport.h"

namespace {

using guitest::hexOf;
using guitest::pixelAt;

using namespace buttontest;

// A one-cell 16 x 16 glyph: a red square (3,3)-(12,12) on fuchsia.
TBitmap* redSquareGlyph() {
  // The four-argument Rect ends before its right and bottom, so the red covers columns and rows 3
  // to 12, 100 pixels in all; the pixel counts in the painting tests rest on that. With a single
  // cell the callback can ignore its rectangle and index. The caller owns the returned bitmap, and
  // the callers here put it in a TObjectPtr.
  return makeStrip(1, 16, [](TCanvas* c, const TRect&, Integer) { fill(c, Rect(3, 3, 13, 13), clRed); });
}

// What the buttons report.
class ButtonLog : public TObject {
public:
  // One log serves every button a test adds through addButton, so the counts are sums over all of
  // them: two clicks on one button and one on another read as 3.
  int clicks = 0, dblClicks = 0, enters = 0, leaves = 0;
  std::vector<DWORD> clickTimes;
  bool throwOnClick = false;
  void Click(TObject*) {
    // The count and the time are taken before the throw, so a click that fails is still recorded.
    // The failing-repeat test relies on this to see exactly one click.
    ++clicks;
    clickTimes.push_back(GetTickCount());
    if (throwOnClick) throw Exception("click failed");
  }
  void DblClick(TObject*) { ++dblClicks; }
  void Enter(TObject*) { ++enters; }
  void Leave(TObject*) { ++leaves; }
};

// Only button flags are sent, with no movement, so the event lands wherever the pointer is at that
// moment. Callers place the pointer first. SendInput merely queues the event; nothing has been
// handled when this returns.
void sendMouse(DWORD Flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = Flags;
  SendInput(1, &in, sizeof in);
}

// Both strokes go out in a single SendInput call, so no other input can get between the key going
// down and coming up.
void sendKey(WORD Key) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = Key;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

// Base of all the button tests: a form of fixed size, one shared event log and a bitmap for screen
// captures, with visual styles off so that the classic drawing gives exact colours. A test adds
// its buttons, shows the form, drives the real mouse through press, moveTo and release, and calls
// capture before it reads any pixel.
class JvSpeedButtonTest : public guitest::GuiTest {
protected:
  // The style guard is a member and has therefore already done its switching; here its result is
  // only checked, before a form exists. The log has to be made before the first addButton, which
  // binds its handlers to it.
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(style.Ok()) << "the visual style could not be switched off";
    form = own(TForm::CreateNew(nullptr));
    form->SetBounds(100, 100, 420, 220);
    log.reset(new ButtonLog());
  }

  // The handlers point straight at the log object, so the log must not be replaced once a button
  // exists. Tests that need untouched defaults create the button themselves, since this sets its
  // bounds and events.
  TJvImageSpeedButton* addButton(Integer X, Integer Y, Integer W = 25, Integer H = 25) {
    auto* b = New<TJvImageSpeedButton>(form);
    b->SetParent(form);
    b->SetBounds(X, Y, W, H);
    b->SetOnClick(TNotifyEvent(log.get(), &ButtonLog::Click));
    b->SetOnDblClick(TNotifyEvent(log.get(), &ButtonLog::DblClick));
    b->SetOnMouseEnter(TNotifyEvent(log.get(), &ButtonLog::Enter));
    b->SetOnMouseLeave(TNotifyEvent(log.get(), &ButtonLog::Leave));
    return b;
  }

  void show() { guitest::showAndActivate(form); }
  // The mouse on a part of the form where no button is.
  void mouseAway() {
    // Tests that use this keep their buttons left of x = 100 and above y = 35, so this point is
    // clear of them. A new button near the lower right corner would break that.
    guitest::moveMouseTo(form->ClientToScreen(Point(400, 190)));
    guitest::pumpFor(40);
  }
  // Leaves the left button held down. That state belongs to the whole desktop, so each press needs
  // a release later in the test. P is in C's client coordinates.
  void press(TControl* C, const TPoint& P) {
    guitest::moveMouseTo(C->ClientToScreen(P));
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    guitest::pumpUntilInputTaken();
    guitest::pumpFor(40);
  }
  void moveTo(TControl* C, const TPoint& P) { guitest::moveMouseTo(C->ClientToScreen(P)); }
  void release(TControl* C, const TPoint& P) {
    // The pointer is moved first, so the button comes up exactly at P. P may lie outside C: (40,
    // 12) on a 25 pixel wide button is a release beside it.
    guitest::moveMouseTo(C->ClientToScreen(P));
    sendMouse(MOUSEEVENTF_LEFTUP);
    guitest::pumpUntilInputTaken();
    guitest::pumpFor(60);
  }
  // The form's pixels now; At reads one of a control's.
  void capture() { guitest::captureClient(form, shot); }
  // Reads the last capture, not the live screen, so a change shows only after another capture.
  // Adding Left and Top suits controls placed directly on the form: for a button at (10, 10), the
  // point (12, 12) is read from (22, 22) of the picture.
  uint32_t at(TControl* C, Integer X, Integer Y) { return pixelAt(shot, C->Left() + X, C->Top() + Y); }
  // Scans the full bounds including the frame and counts exact matches only; blended edge pixels
  // of smoothed text do not count.
  int countOf(TControl* C, uint32_t Colour) {
    int n = 0;
    for (Integer y = 0; y < C->Height(); ++y)
      for (Integer x = 0; x < C->Width(); ++x) n += at(C, x, y) == Colour;
    return n;
  }

  // Declared first, so it is built before and destroyed after the other members here. Themed tests
  // put a second guard on top of it in their own body, which ends before this one does.
  VisualStyleGuard style{false};
  TForm* form = nullptr;
  TObjectPtr<ButtonLog> log;
  TBitmap shot;
};

// ---------------------------------------------------------------------------------------
// Defaults and stored properties.

TEST_F(JvSpeedButtonTest, StartsWithItsDefaultsAndStoresNoneOfThem) {
  // Not made with addButton, because that sets bounds and handlers and would hide the built-in 25
  // x 25 size.
  TJvImageSpeedButton* b = New<TJvImageSpeedButton>(form);
  b->SetName("Btn");
  b->SetParent(form);
  EXPECT_EQ(rectText(Rect(0, 0, 25, 25)), rectText(b->BoundsRect()));
  EXPECT_EQ(clBtnFace, b->Color());
  EXPECT_FALSE(b->ParentColor());
  EXPECT_TRUE(b->ParentFont());
  EXPECT_TRUE(b->ShowHint());
  EXPECT_FALSE(b->ParentShowHint());
  EXPECT_TRUE(b->ControlStyle() == (TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csReplicatable}));
  EXPECT_TRUE(b->DoubleBuffered());
  EXPECT_EQ(blGlyphTop, b->Layout());
  EXPECT_EQ(-1, b->Margin());
  EXPECT_EQ(1, b->Spacing());
  EXPECT_EQ(taCenter, b->Alignment());
  EXPECT_TRUE(b->GrayNewStyle());
  EXPECT_TRUE(b->GrayedInactive());
  EXPECT_TRUE(b->MarkDropDown());
  EXPECT_EQ(500, b->InitPause());
  EXPECT_EQ(100, b->RepeatInterval());
  EXPECT_EQ(dmpBottom, b->MenuPosition());
  EXPECT_TRUE(b->HotTrackFontOptions() == (TJvTrackFontOptions{hoFollowFont, hoPreserveColor, hoPreserveStyle}));
  EXPECT_FALSE(b->HotFrameOptions()->Enabled());
  EXPECT_EQ(hexOf(0xD2BDB6), hexOf(static_cast<uint32_t>(b->HotFrameOptions()->Color())));
  EXPECT_EQ(hexOf(0x6A240A), hexOf(static_cast<uint32_t>(b->HotFrameOptions()->FrameColor())));
  EXPECT_EQ(-1, b->ImageIndex());
  EXPECT_EQ(-1, b->HotTrackImageIndex());
  EXPECT_EQ(sdsUp, b->DrawState());
  EXPECT_EQ(nullptr, b->AutoRepeatTimer()) << "made on the first press only";

  const std::string text = textFormOf(form);
  // The button is nested in the form, so its properties are indented by four spaces and the form's
  // own by two. Searching for the line break, the four spaces and the trailing " =" keeps the
  // form's Color from matching, and also keeps Down from matching inside MarkDropDown.
  for (const char* name : {"AllowAllUp", "GroupIndex", "Down", "AllowTimer", "InitPause", "RepeatInterval",
                           "MenuPosition", "MarkDropDown", "Flat", "Transparent", "Style", "Layout", "Margin",
                           "Spacing", "Alignment", "WordWrap", "GrayNewStyle", "GrayedInactive", "HotTrack",
                           "HotTrackFontOptions", "ModalResult", "HintColor", "Color", "ShowHint", "ParentShowHint",
                           "ParentColor", "ImageIndex", "HotTrackImageIndex", "HotFrameOptions.Enabled",
                           "HotFrameOptions.Color", "HotFrameOptions.FrameColor"})
    EXPECT_EQ(std::string::npos, text.find("\n    " + std::string(name) + " ="))
        << "default " << name << " stored in:\n" << text;
}

TEST_F(JvSpeedButtonTest, StoredDescriptionSetsItsProperties) {
  // Nearly every value differs from the default checked in the test before, so a property that was
  // skipped in reading shows up. Down holds only for a button with a group, which is why
  // GroupIndex is given along with it.
  const std::string text =
      "object Form1: TForm\n  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
      "  object Btn: TJvImageSpeedButton\n    Left = 4\n    Top = 2\n    Width = 60\n    Height = 24\n"
      "    AllowAllUp = True\n    GroupIndex = 2\n    Down = True\n    AllowTimer = True\n    InitPause = 300\n"
      "    MenuPosition = dmpRight\n    Flat = True\n    Layout = blGlyphLeft\n    Margin = 3\n    Spacing = -1\n"
      "    Alignment = taLeftJustify\n    GrayedInactive = False\n    HotTrack = True\n"
      "    HotTrackFontOptions = [hoFollowFont]\n    HotFrameOptions.Enabled = True\n"
      "    HotFrameOptions.FrameColor = clRed\n    ModalResult = 1\n    Caption = 'Abrir'\n"
      "    HotTrackImageIndex = 2\n  end\nend\n";
  TForm* read = own(TForm::CreateNew(nullptr));
  TStringStream in(text);
  TMemoryStream binary;
  ObjectTextToBinary(&in, &binary);
  // The conversion leaves the stream at its end; without going back to 0 the reader would find
  // nothing.
  binary.SetPosition(0);
  binary.ReadComponent(read);
  auto* b = dynamic_cast<TJvImageSpeedButton*>(read->FindComponent("Btn"));
  // Must be an ASSERT: the lines below go through the pointer.
  ASSERT_NE(nullptr, b);
  EXPECT_TRUE(b->AllowAllUp());
  EXPECT_EQ(2, b->GroupIndex());
  EXPECT_TRUE(b->Down());
  EXPECT_TRUE(b->AllowTimer());
  EXPECT_EQ(300, b->InitPause());
  EXPECT_EQ(dmpRight, b->MenuPosition());
  EXPECT_TRUE(b->Flat());
  EXPECT_EQ(blGlyphLeft, b->Layout());
  EXPECT_EQ(3, b->Margin());
  EXPECT_EQ(-1, b->Spacing());
  EXPECT_EQ(taLeftJustify, b->Alignment());
  EXPECT_FALSE(b->GrayedInactive());
  EXPECT_TRUE(b->HotTrack());
  EXPECT_TRUE(b->HotTrackFontOptions() == TJvTrackFontOptions{hoFollowFont});
  EXPECT_TRUE(b->HotFrameOptions()->Enabled());
  EXPECT_EQ(clRed, b->HotFrameOptions()->FrameColor());
  EXPECT_EQ(mrOk, b->ModalResult());
  EXPECT_EQ(2, b->HotTrackImageIndex());
  // The way back: what was read is written again, and values that differ from the defaults have to
  // appear in the text.
  const std::string written = textFormOf(read);
  for (const char* line : {"GroupIndex = 2", "Down = True", "MenuPosition = dmpRight", "Spacing = -1",
                           "HotFrameOptions.Enabled = True", "ModalResult = 1"})
    EXPECT_NE(std::string::npos, written.find(line)) << "missing \"" << line << "\" in:\n" << written;
}

TEST_F(JvSpeedButtonTest, SettersKeepTheirRules) {
  TJvImageSpeedButton* b = addButton(10, 10);
  // Starting from 4 tells a refused value from a clamped one: if -2 were raised to the limit,
  // Margin would read -1 here instead of 4.
  b->SetMargin(4);
  b->SetMargin(-2);
  EXPECT_EQ(4, b->Margin()) << "below -1 is not taken";
  b->SetMargin(-1);
  EXPECT_EQ(-1, b->Margin());

  // A local object that dies with the test. A button that kept the pointer would be left with a
  // dangling one, so its values have to be copied into the button's own options.
  TJvSpeedButtonHotTrackOptions other;
  other.SetEnabled(true);
  other.SetColor(clLime);
  other.SetFrameColor(clNavy);
  b->SetHotFrameOptions(&other);
  EXPECT_NE(&other, b->HotFrameOptions()) << "the button keeps its own object";
  EXPECT_TRUE(b->HotFrameOptions()->Enabled());
  EXPECT_EQ(clLime, b->HotFrameOptions()->Color());
  EXPECT_EQ(clNavy, b->HotFrameOptions()->FrameColor());

  // The hot-track font follows the font, keeping what its options preserve.
  b->HotTrackFont()->SetColor(clRed);
  // The default options follow the font but preserve colour and style, so of the four changes made
  // to Font below only the name and the height may reach the hot font.
  b->HotTrackFont()->SetStyle(TFontStyles{fsUnderline});
  b->Font()->SetName("Arial");
  b->Font()->SetHeight(-19);
  b->Font()->SetColor(clBlue);
  b->Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_EQ("Arial", b->HotTrackFont()->Name());
  EXPECT_EQ(-19, b->HotTrackFont()->Height());
  EXPECT_EQ(clRed, b->HotTrackFont()->Color()) << "colour preserved";
  EXPECT_TRUE(b->HotTrackFont()->Style() == TFontStyles{fsUnderline}) << "style preserved";
  // Only hoFollowFont is left, and Font is not touched again: blue and bold arrive through the
  // change of options alone.
  b->SetHotTrackFontOptions({hoFollowFont});
  EXPECT_EQ(clBlue, b->HotTrackFont()->Color()) << "new options apply at once";
  EXPECT_TRUE(b->HotTrackFont()->Style() == TFontStyles{fsBold});
}

// Checks the copying routine by itself, without a button. Each case states for six attributes
// whether the source's value must arrive, and comparing that flag with the outcome catches a wrong
// copy as well as a missing one. The preserve options only take away from hoFollowFont; without it
// nothing is copied.
TEST_F(JvSpeedButtonTest, TrackFontCopiesOnlyWhatItsOptionsLetThrough) {
  TFont source;
  source.SetName("Arial");
  source.SetHeight(-20);
  source.SetColor(clRed);
  source.SetStyle(TFontStyles{fsItalic});
  source.SetPitch(fpFixed);
  source.SetCharset(TFontCharset(ANSI_CHARSET));
  struct Case {
    const char* Name;
    TJvTrackFontOptions Options;
    bool Name_, Height, Colour, Style, Pitch, Charset;
  };
  const Case cases[] = {
      {"not following", {}, false, false, false, false, false, false},
      {"following everything", {hoFollowFont}, true, true, true, true, true, true},
      {"preserving name and height", {hoFollowFont, hoPreserveName, hoPreserveHeight}, false, false, true, true, true,
       true},
      {"preserving pitch and charset", {hoFollowFont, hoPreservePitch, hoPreserveCharSet}, true, true, true, true,
       false, false},
      {"preserve options alone", {hoPreserveColor}, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    TFont track;
    // A starting charset other than the source's, so that a copied one can be recognised.
    track.SetCharset(TFontCharset(SYMBOL_CHARSET));
    const TFont fresh;
    JvApplyTrackFont(&track, &source, c.Options);
    EXPECT_EQ(c.Name_, track.Name() == "Arial") << c.Name;
    EXPECT_EQ(c.Height, track.Height() == -20) << c.Name;
    EXPECT_EQ(c.Colour, track.Color() == clRed) << c.Name;
    EXPECT_EQ(c.Style, track.Style() == TFontStyles{fsItalic}) << c.Name;
    EXPECT_EQ(c.Pitch, track.Pitch() == fpFixed) << c.Name;
    EXPECT_EQ(c.Charset, track.Charset() == TFontCharset(ANSI_CHARSET)) << c.Name;
  }
}

// ---------------------------------------------------------------------------------------
// Colours and frames.

TEST_F(JvSpeedButtonTest, LightenAndDarkenMove64PerChannelWithinRange) {
  // Each channel moves by 0x40 and stops at 0x00 or 0xFF. Here 20+40, 40+40 and 80+40 give 60, 80
  // and C0. Darkening 0x204030 brings all three to 0, and lightening 0xF0E0D0 takes all three past
  // FF, so they stay at FF; none may carry into its neighbour.
  EXPECT_EQ(hexOf(0x6080C0), hexOf(static_cast<uint32_t>(JvLightenColor(TColor(0x204080)))));
  EXPECT_EQ(hexOf(0x000000), hexOf(static_cast<uint32_t>(JvDarkenColor(TColor(0x204030)))));
  EXPECT_EQ(hexOf(0xFFFFFF), hexOf(static_cast<uint32_t>(JvLightenColor(TColor(0xF0E0D0)))));
  EXPECT_EQ(hexOf(0x103050), hexOf(static_cast<uint32_t>(JvDarkenColor(TColor(0x507090)))));
  const uint32_t face = rgb(clBtnFace);
  // The same sum done by hand on the resolved colour, channel by channel; the shift binds tighter
  // than the |. A system colour is an index and not an RGB value, so adding to it unresolved would
  // give nonsense.
  const uint32_t lighter = std::min(0xFFu, (face & 0xFF) + 64) | std::min(0xFFu, ((face >> 8) & 0xFF) + 64) << 8 |
                           std::min(0xFFu, ((face >> 16) & 0xFF) + 64) << 16;
  EXPECT_EQ(hexOf(lighter), hexOf(static_cast<uint32_t>(JvLightenColor(clBtnFace)))) << "system colours resolved";
}

// The face is 0x808080, so the lightened edge is 0xC0C0C0 and the darkened one 0x404040. Two
// opposite corners and the pixels just inside them are compared, which tells apart the one-line
// and two-line frames.
TEST_F(JvSpeedButtonTest, FrameOfEachStyleDrawsItsEdgesAndReturnsTheInside) {
  const TColor face = TColor(0x808080);
  const uint32_t L = 0xC0C0C0, D = 0x404040, F = rgb(clWindowFrame), C = 0x808080, S = rgb(clBtnShadow);
  // Fills the bitmap beforehand. Where a case expects it, the frame must not have drawn: the flat
  // frames have a single line, yet the inside they return still starts at 2, leaving an untouched
  // ring between.
  constexpr uint32_t none = 0x336699;  // untouched
  struct Case {
    const char* Name;
    bool Down, Flat;
    TButtonStyle Style;
    uint32_t TopLeft, BottomRight, InnerTopLeft, InnerBottomRight;
    TRect Inside;
  };
  // In the case "down, new" the outer corners are window frame and light, the inner ones dark and
  // face, and the inside loses 3 pixels on each side: 20 x 20 becomes (3, 3, 17, 17). Pressed in
  // the old style, only the upper left has an inner shadow line, so the pixel at (18, 18) stays
  // untouched.
  const Case cases[] = {
      {"down, new", true, false, bsNew, F, L, D, C, Rect(3, 3, 17, 17)},
      {"down, new, flat", true, true, bsNew, D, L, none, none, Rect(2, 2, 18, 18)},
      {"down, old, flat", true, true, bsWin31, F, L, none, none, Rect(2, 2, 18, 18)},
      {"down, old", true, false, bsWin31, F, F, S, none, Rect(2, 2, 18, 18)},
      {"up, new", false, false, bsNew, L, F, C, D, Rect(3, 3, 17, 17)},
      {"up, new, flat", false, true, bsNew, L, D, none, none, Rect(2, 2, 18, 18)},
      {"up, old, flat", false, true, bsWin31, L, F, none, none, Rect(2, 2, 18, 18)},
      {"up, old", false, false, bsWin31, F, F, L, D, Rect(3, 3, 17, 17)},
      {"up, auto-detected is new", false, false, bsAutoDetect, L, F, C, D, Rect(3, 3, 17, 17)},
  };
  for (const Case& c : cases) {
    TBitmap b;
    // A fixed pixel format keeps the colours exact whatever the depth of the screen.
    b.SetPixelFormat(pf24bit);
    b.SetSize(20, 20);
    fill(b.Canvas(), Rect(0, 0, 20, 20), TColor(none));
    const TRect inside = JvDrawSpeedButtonFrame(b.Canvas(), Rect(0, 0, 20, 20), c.Down, c.Flat, c.Style, face);
    EXPECT_EQ(rectText(c.Inside), rectText(inside)) << c.Name;
    EXPECT_EQ(hexOf(c.TopLeft), hexOf(pixelAt(b, 0, 0))) << c.Name;
    EXPECT_EQ(hexOf(c.BottomRight), hexOf(pixelAt(b, 19, 19))) << c.Name;
    EXPECT_EQ(hexOf(c.InnerTopLeft), hexOf(pixelAt(b, 1, 1))) << c.Name;
    EXPECT_EQ(hexOf(c.InnerBottomRight), hexOf(pixelAt(b, 18, 18))) << c.Name;
  }
}

TEST_F(JvSpeedButtonTest, DropDownMenuOriginFollowsPositionAndAlignment) {
  TJvImageSpeedButton* b = addButton(10, 10, 30, 20);
  EXPECT_EQ(0, b->DropDownMenuOrigin().x) << "no menu";
  EXPECT_EQ(0, b->DropDownMenuOrigin().y);
  auto* menu = New<TPopupMenu>(form);
  b->SetDropDownMenu(menu);
  struct Case {
    TJvDropDownMenuPos Position;
    TPopupAlignment Alignment;
    Integer X, Y;
  };
  // The button is 30 x 20. Below it, y is the height, 20, and x is -1, 31 or 15: one pixel outside
  // either edge, or the middle. To the right, a left-aligned menu starts at x = 30, one row above
  // the button; a right-aligned one hangs from -1, on the other side. Centred menus go below in
  // both positions.
  const Case cases[] = {{dmpBottom, paLeft, -1, 20}, {dmpBottom, paRight, 31, 20}, {dmpBottom, paCenter, 15, 20},
                        {dmpRight, paLeft, 30, -1},  {dmpRight, paRight, -1, -1},  {dmpRight, paCenter, 15, 20}};
  for (const Case& c : cases) {
    b->SetMenuPosition(c.Position);
    menu->SetAlignment(c.Alignment);
    const TPoint p = b->DropDownMenuOrigin();
    EXPECT_EQ(c.X, p.x) << c.Position << "/" << c.Alignment;
    EXPECT_EQ(c.Y, p.y) << c.Position << "/" << c.Alignment;
  }
  // Freed behind the button's back. The button must drop its pointer, or the next press would open
  // a menu that no longer exists.
  menu->Free();
  EXPECT_EQ(nullptr, b->DropDownMenu()) << "a freed menu is forgotten";
  EXPECT_FALSE(b->OpenDropDownMenu(Point(0, 0), true)) << "nothing to open";
}

// ---------------------------------------------------------------------------------------
// Groups.

TEST_F(JvSpeedButtonTest, DownLatchesOneButtonPerGroupAndParent) {
  form->HandleNeeded();
  TJvImageSpeedButton* a = addButton(10, 10);
  TJvImageSpeedButton* b = addButton(40, 10);
  TJvImageSpeedButton* other = addButton(70, 10);
  TJvImageSpeedButton* plain = addButton(100, 10);
  for (TJvImageSpeedButton* x : {a, b}) x->SetGroupIndex(1);
  other->SetGroupIndex(2);
  // Latched beforehand as a control: nothing done to group 1 below may change it.
  other->SetDown(true);

  a->SetDown(true);
  EXPECT_TRUE(a->Down());
  EXPECT_EQ(sdsExclusive, a->DrawState());
  b->SetDown(true);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down()) << "the group keeps one button down";
  EXPECT_EQ(sdsUp, a->DrawState());
  EXPECT_TRUE(other->Down()) << "another group is not touched";
  b->SetDown(false);
  EXPECT_TRUE(b->Down()) << "without AllowAllUp a down button cannot be set up";

  // Set on a, which is up at this point, and read from b, so the value must have travelled through
  // the group. The same SetDown(false) that was refused above then succeeds.
  a->SetAllowAllUp(true);
  EXPECT_TRUE(b->AllowAllUp()) << "the group shares AllowAllUp";
  EXPECT_FALSE(other->AllowAllUp());
  b->SetDown(false);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(sdsUp, b->DrawState());

  plain->SetDown(true);
  EXPECT_FALSE(plain->Down()) << "a button of no group is never down";
  EXPECT_EQ(0, log->clicks) << "setting Down does not click";
}

// Follows one group through clicks and a broken-off press. A click on a button that is already
// down still counts as a click although nothing changes, hence three clicks for a, b and b again.
TEST_F(JvSpeedButtonTest, GroupedButtonsToggleWithTheMouseAndReleasingOutsideKeepsTheLatch) {
  TJvImageSpeedButton* a = addButton(10, 10);
  TJvImageSpeedButton* b = addButton(40, 10);
  for (TJvImageSpeedButton* x : {a, b}) x->SetGroupIndex(1);
  show();
  guitest::clickAt(a, Point(12, 12));
  EXPECT_TRUE(a->Down());
  guitest::clickAt(b, Point(12, 12));
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  guitest::clickAt(b, Point(12, 12));
  EXPECT_TRUE(b->Down()) << "no AllowAllUp: a click leaves it down";
  EXPECT_EQ(3, log->clicks);

  // Pressed while down, released away from it: still latched, no click.
  press(b, Point(12, 12));
  // A latched button that is pressed keeps showing sdsExclusive and does not change to sdsDown;
  // only Pressing tells that the mouse is holding it.
  EXPECT_EQ(sdsExclusive, b->DrawState());
  EXPECT_TRUE(b->Pressing());
  moveTo(b, Point(40, 12));
  release(b, Point(40, 12));
  EXPECT_FALSE(b->Pressing());
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(sdsExclusive, b->DrawState());
  EXPECT_EQ(3, log->clicks);

  // With AllowAllUp a release inside toggles it up.
  b->SetAllowAllUp(true);
  guitest::clickAt(b, Point(12, 12));
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(sdsUp, b->DrawState());
  EXPECT_EQ(4, log->clicks);
}

// ---------------------------------------------------------------------------------------
// Pressing and releasing.

TEST_F(JvSpeedButtonTest, PressShowsDownInsideAndReleaseOneRowBelowDoesNotClick) {
  // 25 x 25, so columns and rows 0 to 24 are inside and 25 is the first one outside. The test
  // crosses that border both ways while the button is held, and the drawn state has to follow each
  // time.
  TJvImageSpeedButton* b = addButton(10, 10);
  show();
  press(b, Point(12, 12));
  EXPECT_EQ(sdsDown, b->DrawState());
  EXPECT_TRUE(b->Pressing());
  moveTo(b, Point(12, 25));
  EXPECT_EQ(sdsUp, b->DrawState()) << "y = ClientHeight is outside";
  moveTo(b, Point(12, 24));
  EXPECT_EQ(sdsDown, b->DrawState()) << "the last row is inside";
  moveTo(b, Point(12, 25));
  release(b, Point(12, 25));
  EXPECT_EQ(0, log->clicks);
  EXPECT_EQ(sdsUp, b->DrawState());
  EXPECT_FALSE(b->Pressing());

  press(b, Point(24, 24));
  release(b, Point(24, 24));
  EXPECT_EQ(1, log->clicks) << "the bottom-right pixel is inside";
  EXPECT_FALSE(b->Down());
}

TEST_F(JvSpeedButtonTest, DoubleClickRaisesItsEventOnlyWhileDown) {
  TJvImageSpeedButton* plain = addButton(10, 10);
  TJvImageSpeedButton* latched = addButton(40, 10);
  latched->SetGroupIndex(1);
  latched->SetDown(true);
  show();
  // A plain button is up again before the second press, so no double-click is reported, but both
  // presses click: 2 clicks. The latched button stays down between the presses, as its group does
  // not allow all up, and so adds one double-click and two more clicks: 4.
  guitest::doubleClickAt(plain, Point(12, 12));
  EXPECT_EQ(0, log->dblClicks);
  EXPECT_EQ(2, log->clicks) << "both presses click";
  guitest::doubleClickAt(latched, Point(12, 12));
  EXPECT_EQ(1, log->dblClicks);
  EXPECT_EQ(4, log->clicks);
}

TEST_F(JvSpeedButtonTest, ClickGivesTheFormTheModalResultAndAltAcceleratorClicks) {
  TJvImageSpeedButton* b = addButton(10, 10, 60, 25);
  b->SetModalResult(mrRetry);
  // Called directly, without a mouse or a visible form; the modal result must come from Click
  // itself and not from the mouse handling.
  b->Click();
  EXPECT_EQ(mrRetry, form->ModalResult());
  EXPECT_EQ(1, log->clicks);

  b->SetCaption("&Gravar");
  // The last argument is the key message's lParam. Its bit 29, 0x20000000, is set while Alt is
  // held, so 0 stands for the letter typed alone. A result of 1 means the button took the key. The
  // lower-case g has to match the capital in the caption.
  EXPECT_EQ(0, b->Perform(CM_DIALOGCHAR, 'g', 0)) << "without Alt";
  EXPECT_EQ(0, b->Perform(CM_DIALOGCHAR, 'x', 0x20000000)) << "another letter";
  EXPECT_EQ(1, log->clicks);
  EXPECT_EQ(1, b->Perform(CM_DIALOGCHAR, 'g', 0x20000000));
  EXPECT_EQ(2, log->clicks);
  b->SetEnabled(false);
  EXPECT_EQ(0, b->Perform(CM_DIALOGCHAR, 'g', 0x20000000)) << "disabled";
  EXPECT_EQ(2, log->clicks);
}

// ---------------------------------------------------------------------------------------
// Auto-repeat.

TEST_F(JvSpeedButtonTest, HeldButtonRepeatsAfterThePauseWhileThePointerStaysOnIt) {
  TJvImageSpeedButton* b = addButton(10, 10);
  b->SetAllowTimer(true);
  show();
  moveTo(b, Point(12, 12));
  // How the timer stands once the press is handled.
  bool timerEnabled = false;
  Cardinal timerInterval = 0;
  // Reads the timer right after the press has been handled. Looking later from the test would be a
  // race: once the first tick has come, the interval is no longer InitPause but RepeatInterval.
  TObjectPtr<guitest::AfterMessage> pressed(new guitest::AfterMessage(b, WM_LBUTTONDOWN, [&] {
    if (TTimer* timer = b->AutoRepeatTimer()) {
      timerEnabled = timer->Enabled();
      timerInterval = timer->Interval();
    }
  }));
  // Taken before the press is sent, so the real press can only be later and the lower bounds below
  // stay valid.
  const DWORD start = GetTickCount();
  sendMouse(MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(guitest::pumpUntil([&] { return pressed->Seen(); })) << "the press reaches the button";
  EXPECT_TRUE(timerEnabled) << "the press starts the timer";
  EXPECT_EQ(b->InitPause(), timerInterval) << "the first repeat waits for the pause";
  // With the default 500 and 100 ms, the first click comes after about 500 ms and the fifth after
  // about 900. Allowing 20 ms, the loop below demands at least 480 for click 0, 580 for click 1
  // and 880 for click 4.
  ASSERT_TRUE(guitest::pumpUntil([&] { return log->clicks >= 5; })) << "held, the button repeats";
  // A busy machine makes a timer late, never early: the times below are lower bounds that hold
  // under any load (a few milliseconds of the clock's grain allowed).
  for (size_t k = 0; k < log->clickTimes.size(); ++k)
    EXPECT_GE(log->clickTimes[k] - start, b->InitPause() + k * b->RepeatInterval() - 20u)
        << "click " << k << " came too soon: nothing before the first pause, then one each repeat interval at most";
  EXPECT_EQ(b->RepeatInterval(), b->AutoRepeatTimer()->Interval()) << "after the pause, a click each repeat interval";

  // Off the button the repeats stop, and so does the release there.
  moveTo(b, Point(40, 12));
  // Counted after the pointer has left. The 350 ms that follow are more than three repeat
  // intervals, so a timer still clicking would be noticed.
  const int held = log->clicks;
  guitest::pumpFor(350);
  EXPECT_EQ(held, log->clicks);
  release(b, Point(40, 12));
  EXPECT_EQ(held, log->clicks);
  // Releasing only disables the timer; the object stays until AllowTimer is turned off below.
  EXPECT_FALSE(b->AutoRepeatTimer()->Enabled());

  b->SetAllowTimer(false);
  EXPECT_EQ(nullptr, b->AutoRepeatTimer()) << "turning it off frees the timer";
}

TEST_F(JvSpeedButtonTest, FailingRepeatClickStopsTheTimer) {
  TJvImageSpeedButton* b = addButton(10, 10);
  b->SetAllowTimer(true);
  log->throwOnClick = true;
  // In place before the press, because the exception is raised later, from a timer tick during
  // pumping, and not from a call this test makes.
  CaughtExceptions caught;
  show();
  press(b, Point(12, 12));
  ASSERT_TRUE(guitest::pumpUntil([&] { return log->clicks > 0; })) << "held, the button repeats";
  // The failed click stops the timer, so no tick can click again.
  ASSERT_TRUE(guitest::pumpUntil([&] { return !b->AutoRepeatTimer()->Enabled(); }))
      << "the failing click stops the timer";
  EXPECT_EQ(1, log->clicks) << "one repeat, then no more";
  ASSERT_EQ(1u, caught.Messages().size());
  EXPECT_EQ("click failed", caught.Messages()[0]);
  // The mouse button is still held. Leaving the control first means the release does not click,
  // which would throw once more.
  moveTo(b, Point(40, 12));
  release(b, Point(40, 12));
}

// ---------------------------------------------------------------------------------------
// Drop-down menu.

// Closes the drop-down menu the way a user does: the press that opened it is released and
// the button is clicked again (the click that closes a menu stays queued for the window
// under the mouse). Should the button open the menu again, Esc ends it.
class MenuCloser : public TObject {
public:
  int popups = 0;
  // Runs as the menu is about to show, and only queues input for the menu's own message loop to
  // take up. The first two popups each queue a closing click; from the third on Esc is sent
  // instead, so a button that keeps opening its menu cannot hold the test for ever.
  void Popup(TObject*) {
    ++popups;
    if (popups > 2) {
      sendKey(VK_ESCAPE);
      return;
    }
    // The order matters: the first release ends the press that opened the menu, and only then can
    // a new press and release form the click that closes it.
    sendMouse(MOUSEEVENTF_LEFTUP);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
  }
};

TEST_F(JvSpeedButtonTest, PressOpeningTheMenuDoesNotClickAndTheClosingClickIsNotAPress) {
  TJvImageSpeedButton* b = addButton(10, 10, 40, 25);
  auto* menu = New<TPopupMenu>(form);
  auto* item = New<TMenuItem>(menu);
  item->SetCaption("Item");
  menu->Items()->Add(item);
  TObjectPtr<MenuCloser> closer(new MenuCloser());
  menu->SetOnPopup(TNotifyEvent(closer.get(), &MenuCloser::Popup));
  b->SetDropDownMenu(menu);
  show();
  guitest::moveMouseTo(b->ClientToScreen(Point(20, 12)));
  // Only the press is sent here; its release comes from MenuCloser::Popup. The pumping after it
  // has to last until the menu has opened, closed and let the queued click through.
  sendMouse(MOUSEEVENTF_LEFTDOWN);
  guitest::pumpFor(300);
  EXPECT_EQ(1, closer->popups) << "the closing click did not open it again";
  EXPECT_EQ(0, log->clicks);
  EXPECT_EQ(static_cast<TComponent*>(b), menu->PopupComponent()) << "shown for the button";
  EXPECT_FALSE(b->MenuOpen());
  EXPECT_FALSE(b->Pressing());
  EXPECT_EQ(sdsUp, b->DrawState());

  // Without AutoPopup a press is an ordinary click.
  menu->SetAutoPopup(false);
  guitest::clickAt(b, Point(20, 12));
  EXPECT_EQ(1, closer->popups);
  EXPECT_EQ(1, log->clicks);
}

// ---------------------------------------------------------------------------------------
// Action links.

// Lets a test run the action change that respects the button's own values (the one
// finishing a load runs).
class ProbeButton : public TJvImageSpeedButton {
public:
  using TJvImageSpeedButton::TJvImageSpeedButton;
  using TJvImageSpeedButton::ActionChange;
};

// Adds an action with caption, image index 1 and group 3, whose list carries its own images, and a
// second image list for the button. The two lists are distinct objects, so a test can tell by
// pointer whose images a button uses.
class JvSpeedButtonActionTest : public JvSpeedButtonTest {
protected:
  void SetUp() override {
    JvSpeedButtonTest::SetUp();
    listImages = New<TImageList>(form);
    ownImages = New<TImageList>(form);
    for (TImageList* l : {listImages, ownImages})
      for (int i = 0; i < 3; ++i) {
        // Three equal pictures make the indexes 0 to 2 valid in both lists; the tests compare
        // indexes, not pixels. The bitmap is freed at the end of each pass.
        TObjectPtr<TBitmap> g(redSquareGlyph());
        l->AddMasked(g.get(), TColor(kKey));
      }
    actions = New<TActionList>(form);
    actions->SetImages(listImages);
    action = New<TAction>(form);
    action->SetActionList(actions);
    action->SetCaption("Salvar");
    action->SetImageIndex(1);
    action->SetGroupIndex(3);
  }
  TImageList* listImages = nullptr;
  TImageList* ownImages = nullptr;
  TActionList* actions = nullptr;
  TAction* action = nullptr;
};

// Walks through when the button takes over the action's values. Values it had before linking, here
// its own list and index 2, give way to the action's list and index 1. The group is the exception:
// it is left alone until button and action hold the same one.
TEST_F(JvSpeedButtonActionTest, ImagesImageIndexAndGroupFollowTheActionWhileLinked) {
  TJvImageSpeedButton* b = addButton(10, 10, 60, 25);
  b->SetImages(ownImages);
  b->SetImageIndex(2);
  b->SetAction(action);
  EXPECT_EQ(listImages, b->Images()) << "taken from the action list";
  EXPECT_EQ(1, b->ImageIndex());
  EXPECT_EQ("Salvar", b->Caption());
  EXPECT_EQ(0, b->GroupIndex()) << "an action change does not set the group";
  EXPECT_FALSE(b->IsImageIndexStored()) << "the action supplies it";

  action->SetImageIndex(0);
  EXPECT_EQ(0, b->ImageIndex()) << "linked: follows";
  b->ActionLink()->SetImageIndex(2);
  EXPECT_EQ(2, b->ImageIndex()) << "the link passes a new index on while linked";
  // The action holds 0 at this point, so 1 is the button's own value: it counts as stored, and the
  // link's next index, 0, is ignored.
  b->SetImageIndex(1);
  EXPECT_TRUE(b->IsImageIndexStored()) << "a value of its own is stored";
  b->ActionLink()->SetImageIndex(0);
  EXPECT_EQ(1, b->ImageIndex()) << "and no longer follows the link";
  action->SetImageIndex(2);
  EXPECT_EQ(2, b->ImageIndex()) << "a change of the action itself is taken whole";

  action->SetGroupIndex(5);
  EXPECT_EQ(0, b->GroupIndex()) << "different groups are not linked";
  // Now both hold 5, which ties them, and the action's step to 6 is followed. The earlier step
  // from 3 to 5 was not, as the button was at 0.
  b->SetGroupIndex(5);
  action->SetGroupIndex(6);
  EXPECT_EQ(6, b->GroupIndex());
}

TEST_F(JvSpeedButtonActionTest, CheckedDrivesDownOnlyInAGroupWithAllowAllUp) {
  form->HandleNeeded();
  TJvImageSpeedButton* b = addButton(10, 10, 60, 25);
  b->SetAction(action);
  // The action's own group, set in SetUp. That alone is not enough: the first SetChecked(true)
  // must leave the button up.
  b->SetGroupIndex(3);
  action->SetChecked(true);
  EXPECT_FALSE(b->Down()) << "without AllowAllUp the link does not tie them";
  // Back to unchecked, so that the SetChecked(true) after AllowAllUp is a real change and gets
  // passed on.
  action->SetChecked(false);
  b->SetAllowAllUp(true);
  action->SetChecked(true);
  EXPECT_TRUE(b->Down());
  action->SetChecked(false);
  EXPECT_FALSE(b->Down());
}

TEST_F(JvSpeedButtonActionTest, ChangeRespectingDefaultsKeepsTheButtonsOwnImages) {
  auto* own = New<ProbeButton>(form);
  own->SetImages(ownImages);
  own->SetImageIndex(2);
  own->SetAction(action);
  // Linking has just replaced both values with the action's, so they are set a second time. Now
  // ActionChange with true finds values of the button's own and has to leave them.
  own->SetImages(ownImages);
  own->SetImageIndex(2);
  own->ActionChange(action, true);
  EXPECT_EQ(ownImages, own->Images());
  EXPECT_EQ(2, own->ImageIndex());

  auto* bare = New<ProbeButton>(form);
  bare->SetAction(action);
  // Takes the list away again, and the index falls to -1 with it. With nothing of its own left,
  // the button accepts both from the action in the next change.
  bare->SetImages(nullptr);
  EXPECT_EQ(-1, bare->ImageIndex()) << "no list, no index";
  bare->ActionChange(action, true);
  EXPECT_EQ(listImages, bare->Images());
  EXPECT_EQ(1, bare->ImageIndex());

  // The fixture's pointer is cleared as well, since the list is gone. The button must let go of
  // both the list and the index that pointed into it.
  listImages->Free();
  listImages = nullptr;
  EXPECT_EQ(nullptr, bare->Images()) << "a freed list is forgotten";
  EXPECT_EQ(-1, bare->ImageIndex());
}

// ---------------------------------------------------------------------------------------
// Painting.

class JvSpeedButtonPaintTest : public JvSpeedButtonTest {
protected:
  // The bitmap is freed on return while the button paints it much later, so this relies on
  // SetGlyph keeping a copy of its own.
  TJvImageSpeedButton* glyphButton(Integer X, Integer Y, Integer W = 25, Integer H = 25) {
    TJvImageSpeedButton* b = addButton(X, Y, W, H);
    TObjectPtr<TBitmap> g(redSquareGlyph());
    b->SetGlyph(g.get());
    return b;
  }
};

TEST_F(JvSpeedButtonPaintTest, FlatButtonShowsItsFrameAndColourOnlyUnderTheMouse) {
  TJvImageSpeedButton* b = glyphButton(10, 10);
  b->SetFlat(true);
  show();
  EXPECT_TRUE(JvIsForegroundThread()) << "the form of this thread is active";
  mouseAway();
  // The pointer may have been over the button when the form appeared, so both counts start again
  // once it is known to be away.
  log->enters = log->leaves = 0;
  capture();
  EXPECT_FALSE(b->MouseInside());
  EXPECT_EQ(hexOf(rgb(clBtnFace)), hexOf(at(b, 0, 0))) << "no frame";
  // The 16 pixel glyph sits in the middle of 25, starting near 4, which puts its red square at
  // about 7 to 16; (12, 12) is well inside it. Three equal channels mean a gray.
  EXPECT_EQ(hexOf(0x4C4C4C), hexOf(at(b, 12, 12))) << "glyph grayed while inactive";

  guitest::moveMouseTo(b->ClientToScreen(Point(12, 12)));
  guitest::pumpUntil([&] { return b->MouseInside(); });
  capture();
  EXPECT_TRUE(b->MouseInside());
  EXPECT_EQ(1, log->enters);
  // The same edges as the case "up, new, flat" in the frame test: lighter at the upper left,
  // darker at the lower right.
  EXPECT_EQ(hexOf(static_cast<uint32_t>(JvLightenColor(clBtnFace))), hexOf(at(b, 0, 0))) << "flat raised frame";
  EXPECT_EQ(hexOf(static_cast<uint32_t>(JvDarkenColor(clBtnFace))), hexOf(at(b, 24, 24)));
  EXPECT_EQ(hexOf(0x0000FF), hexOf(at(b, 12, 12))) << "glyph in colour";

  mouseAway();
  guitest::pumpUntil([&] { return !b->MouseInside(); });
  capture();
  EXPECT_EQ(1, log->leaves);
  EXPECT_EQ(hexOf(rgb(clBtnFace)), hexOf(at(b, 0, 0)));

  b->SetGrayedInactive(false);
  capture();
  EXPECT_EQ(hexOf(0x0000FF), hexOf(at(b, 12, 12))) << "GrayedInactive off keeps the colour";
}

TEST_F(JvSpeedButtonPaintTest, HotTrackingShowsTheHotFontAndFrameUnderTheMouse) {
  TJvImageSpeedButton* b = addButton(10, 10, 60, 25);
  b->SetCaption("Mm");
  b->SetHotTrack(true);
  b->HotTrackFont()->SetColor(clRed);
  b->HotFrameOptions()->SetEnabled(true);
  b->HotFrameOptions()->SetColor(clYellow);
  b->HotFrameOptions()->SetFrameColor(clNavy);
  show();
  mouseAway();
  capture();
  // Red is used by the hot font alone, so any red pixel would mean the hot look is showing too
  // early. The button is not flat and keeps its ordinary raised frame meanwhile.
  EXPECT_EQ(0, countOf(b, 0x0000FF)) << "caption in the normal font";
  EXPECT_EQ(hexOf(static_cast<uint32_t>(JvLightenColor(clBtnFace))), hexOf(at(b, 0, 0)));
  guitest::moveMouseTo(b->ClientToScreen(Point(30, 12)));
  guitest::pumpUntil([&] { return b->MouseInside(); });
  capture();
  // Only pixels of exactly the font's colour are counted, and smoothing can leave few of them in
  // thin letters, hence the low bound.
  EXPECT_GT(countOf(b, 0x0000FF), 5) << "caption in the hot font's colour";
  // Colours are held as blue, green, red from the high byte down, so navy reads 0x800000 and the
  // yellow fill 0x00FFFF. The hot frame has one colour all round, unlike the raised one with its
  // light and dark edges.
  EXPECT_EQ(hexOf(0x800000), hexOf(at(b, 0, 0))) << "hot frame";
  EXPECT_EQ(hexOf(0x800000), hexOf(at(b, 59, 24)));
  EXPECT_EQ(hexOf(0x00FFFF), hexOf(at(b, 3, 3))) << "hot fill";
}

TEST_F(JvSpeedButtonPaintTest, LatchedHotFramedButtonIsCheckeredAndAPlainLatchedOneDithered) {
  form->HandleNeeded();
  TJvImageSpeedButton* hot = addButton(10, 10, 40, 25);
  hot->SetGroupIndex(1);
  hot->SetHotTrack(true);
  hot->HotFrameOptions()->SetEnabled(true);
  hot->HotFrameOptions()->SetColor(clYellow);
  hot->SetDown(true);
  TJvImageSpeedButton* plain = addButton(60, 10, 40, 25);
  plain->SetGroupIndex(2);
  plain->SetDown(true);
  show();
  mouseAway();
  capture();
  // Two neighbours in one row must differ in a checkered fill. Which colour comes first depends on
  // where the pattern starts, so both orders are accepted. Neither button has a caption or glyph
  // that could cover these points.
  const uint32_t a = at(hot, 20, 4), b = at(hot, 21, 4);
  EXPECT_NE(a, b);
  EXPECT_TRUE((a == 0x00FFFF && b == rgb(clWindow)) || (b == 0x00FFFF && a == rgb(clWindow)))
      << hexOf(a) << " " << hexOf(b);
  const uint32_t c = at(plain, 20, 4), d = at(plain, 21, 4);
  EXPECT_TRUE((c == rgb(clBtnFace) && d == rgb(clBtnHighlight)) || (d == rgb(clBtnFace) && c == rgb(clBtnHighlight)))
      << hexOf(c) << " " << hexOf(d);
}

TEST_F(JvSpeedButtonPaintTest, DisabledButtonEmbossesGlyphAndCaption) {
  TJvImageSpeedButton* b = glyphButton(10, 10, 60, 40);
  b->SetCaption("Mm");
  b->SetEnabled(false);
  show();
  capture();
  EXPECT_EQ(sdsDisabled, b->DrawState());
  EXPECT_EQ(0, countOf(b, 0x0000FF)) << "no red left";
  // The 3 pixels along each side are left out because the raised frame draws there, partly in the
  // window frame colour, which may itself be black.
  int black = 0;  // inside the frame
  for (Integer y = 3; y < b->Height() - 3; ++y)
    for (Integer x = 3; x < b->Width() - 3; ++x) black += at(b, x, y) == 0x000000;
  EXPECT_EQ(0, black) << "no caption in the font colour";
  EXPECT_GT(countOf(b, rgb(clBtnShadow)), 60) << "embossed glyph and caption";
  b->SetEnabled(true);
  capture();
  // The red square has 100 pixels, so more than 60 proves that the glyph is back in colour without
  // depending on every pixel.
  EXPECT_GT(countOf(b, 0x0000FF), 60) << "colour back when enabled";
}

TEST_F(JvSpeedButtonPaintTest, TransparentButtonShowsItsParentAndTheSiblingBelow) {
  form->SetColor(clYellow);
  // Made before the button and therefore below it. The shape covers x 10 to 29 and the button
  // starts at 20, so the button's point (5, 20) is over the shape and (30, 20) is over the bare
  // form.
  auto* shape = New<TShape>(form);
  shape->SetParent(form);
  shape->SetBounds(10, 10, 20, 40);
  shape->Brush()->SetColor(clLime);
  shape->Pen()->SetColor(clLime);
  TJvImageSpeedButton* b = addButton(20, 10, 40, 40);
  b->SetTransparent(true);
  show();
  capture();
  EXPECT_EQ(hexOf(0x00FF00), hexOf(at(b, 5, 20))) << "the shape below";
  EXPECT_EQ(hexOf(0x00FFFF), hexOf(at(b, 30, 20))) << "the form below";
  b->SetTransparent(false);
  capture();
  EXPECT_EQ(hexOf(rgb(clBtnFace)), hexOf(at(b, 5, 20)));
  // Without double buffering the button paints straight to the screen, a separate path that must
  // give the same two colours.
  b->SetDoubleBuffered(false);
  b->SetTransparent(true);
  capture();
  EXPECT_EQ(hexOf(0x00FF00), hexOf(at(b, 5, 20))) << "the same without the memory bitmap";
  EXPECT_EQ(hexOf(0x00FFFF), hexOf(at(b, 30, 20)));
}

TEST_F(JvSpeedButtonPaintTest, SystemColourChangeDropsTheCachedImages) {
  TJvImageSpeedButton* b = glyphButton(10, 10);
  show();
  capture();
  // Checked first, since an empty cache after the message proves nothing unless painting had
  // filled it. Cached images contain system colours, so keeping them would show the old ones after
  // a change.
  ASSERT_NE(nullptr, b->ButtonGlyph()->CacheList()) << "painting made the images";
  b->Perform(CM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(nullptr, b->ButtonGlyph()->CacheList());
  EXPECT_EQ(-1, b->ButtonGlyph()->StateIndex(sdsUp));
}

TEST_F(JvSpeedButtonPaintTest, ThemedPressShiftsTheGlyphOnePixelRightAndNotTheCaption) {
  VisualStyleGuard themed(true);
  ASSERT_TRUE(themed.Ok()) << "the visual style could not be switched on";
  TJvImageSpeedButton* b = glyphButton(10, 10, 60, 50);
  b->SetCaption("Mm");
  show();
  // The bounding box of the matching pixels inside the button's border, from row Top on.
  auto bounds = [&](auto match, Integer Top) {
    // Starts inside out, so a search without a match leaves left greater than right, and the
    // ASSERTs on the boxes fail. Here right and bottom are the last matching pixels, not one past
    // them.
    TRect r = Rect(1000, 1000, -1, -1);
    for (Integer y = Top; y < b->Height() - 4; ++y)
      for (Integer x = 4; x < b->Width() - 4; ++x)
        if (match(at(b, x, y))) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          r.right = std::max(r.right, x);
          r.bottom = std::max(r.bottom, y);
        }
    return r;
  };
  auto isRed = [](uint32_t c) { return c == 0x0000FF; };
  // Accepts near-black as well as black, because the caption's edges are smoothed. The glyph's red
  // has a full red channel and never matches.
  auto isText = [](uint32_t c) { return (c & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && ((c >> 16) & 0xFF) < 0x40; };
  // The pointer is over the button in both captures, so the hot look is the same and the press is
  // the only difference. The point is in the lower right corner, well inside the bounds.
  guitest::moveMouseTo(b->ClientToScreen(Point(55, 45)));
  guitest::pumpUntil([&] { return b->MouseInside(); });
  capture();
  const TRect glyphUp = bounds(isRed, 4);
  ASSERT_GT(glyphUp.bottom, glyphUp.top);
  // The caption lies below the glyph.
  const TRect textUp = bounds(isText, glyphUp.bottom + 3);
  ASSERT_GT(textUp.right, textUp.left);
  press(b, Point(55, 45));
  capture();
  const TRect glyphDown = bounds(isRed, 4), textDown = bounds(isText, glyphUp.bottom + 3);
  // Released before the remaining checks, so a failing ASSERT there cannot leave the mouse button
  // held for the tests that follow.
  release(b, Point(55, 45));
  ASSERT_GT(glyphUp.right, glyphUp.left);
  EXPECT_EQ(rectText(Rect(glyphUp.left + 1, glyphUp.top, glyphUp.right + 1, glyphUp.bottom)), rectText(glyphDown));
  EXPECT_EQ(rectText(textUp), rectText(textDown));
}

// A row of buttons in their states, saved as a picture for a person to look at (plain and
// themed).
class JvSpeedButtonRowTest : public JvSpeedButtonPaintTest, public ::testing::WithParamInterface<bool> {};

TEST_P(JvSpeedButtonRowTest, RowOfButtonsInTheirStates) {
  const bool themed = GetParam();
  VisualStyleGuard look(themed);
  ASSERT_TRUE(look.Ok()) << "the visual style could not be switched";
  form->SetBounds(100, 100, 560, 170);
  TObjectPtr<TBitmap> g(redSquareGlyph());
  std::vector<TJvImageSpeedButton*> row;
  auto add = [&](const char* caption) {
    // Buttons are 60 wide at steps of 64, starting at 8. The eighth begins at 456 and ends at 516,
    // which is why the form is made wider than in the other tests.
    TJvImageSpeedButton* b = addButton(8 + static_cast<Integer>(row.size()) * 64, 10, 60, 46);
    b->SetCaption(caption);
    b->SetGlyph(g.get());
    row.push_back(b);
    return b;
  };
  add("Up");
  TJvImageSpeedButton* down = add("Down");
  down->SetGroupIndex(1);
  down->SetDown(true);
  TJvImageSpeedButton* flat = add("Flat");
  flat->SetFlat(true);
  TJvImageSpeedButton* hot = add("Hot");
  hot->SetFlat(true);
  add("Off")->SetEnabled(false);
  TJvImageSpeedButton* menu = add("Menu");
  menu->SetLayout(blGlyphLeft);
  menu->SetDropDownMenu(New<TPopupMenu>(form));
  TJvImageSpeedButton* frame = add("Frame");
  frame->SetHotTrack(true);
  frame->HotFrameOptions()->SetEnabled(true);
  frame->SetGroupIndex(2);
  frame->SetDown(true);
  TJvImageSpeedButton* right = add("Right");
  right->SetLayout(blGlyphRight);
  right->SetFlat(true);
  // A second row: the other layouts, spacing and margin.
  auto add2 = [&](const char* caption, Integer x, Integer w, Integer h, TButtonLayout layout) {
    TJvImageSpeedButton* b = addButton(x, 64, w, h);
    b->SetCaption(caption);
    b->SetGlyph(g.get());
    b->SetLayout(layout);
    return b;
  };
  add2("Bottom", 8, 60, 46, blGlyphBottom);
  add2("Spread", 72, 120, 30, blGlyphLeft)->SetSpacing(-1);
  TJvImageSpeedButton* margin = add2("Margin 2", 196, 120, 30, blGlyphLeft);
  margin->SetMargin(2);
  margin->SetSpacing(6);
  add2("Two\r\nlines", 320, 80, 46, blGlyphLeft);
  show();
  // Only this one is under the pointer. The button "Flat" has the same settings, so the two
  // colours checked at the end differ by the hovering alone.
  guitest::moveMouseTo(hot->ClientToScreen(Point(30, 20)));
  guitest::pumpUntil([&] { return hot->MouseInside(); });
  capture();
  // Each look gets its own name, so the themed run does not overwrite the plain picture.
  EXPECT_FALSE(guitest::savePng(shot, themed ? "jvspeedbutton-row-themed" : "jvspeedbutton-row").empty());
  EXPECT_EQ(hexOf(0x4C4C4C), hexOf(at(flat, 30, 12))) << "flat, not hot: gray glyph";
  EXPECT_EQ(hexOf(0x0000FF), hexOf(at(hot, 30, 12))) << "flat, hot: colour";
}

// Runs the row twice, with false for the plain look and true for the themed one.
INSTANTIATE_TEST_SUITE_P(PlainAndThemed, JvSpeedButtonRowTest, ::testing::Bool());

}  // namespace
