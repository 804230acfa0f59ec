// The label editor: its properties and the caption that follows the value, the depth
// effects and faces checked pixel by pixel against the caption's shape worked out here,
// rotation at 0, 90 and 45 degrees, alignment, word wrap, auto size, the transparent
// background over a coloured parent and a sibling, the accelerator and the click, in the
// standard and flat looks (saved as PNG for a person to look at).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/editors/text/cxLabel.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"

using namespace guitest;

namespace {

constexpr TColor faceColor = clBlack;
constexpr TColor shadowColor = clBlue;
constexpr TColor labelColor = clWhite;

// Where the caption's letters are, drawn alone in AFont at (0, 0).
struct Shape {
  Integer Width = 0;
  Integer Height = 0;
  std::vector<bool> Ink;
  bool at(Integer X, Integer Y) const {
    return X >= 0 && Y >= 0 && X < Width && Y < Height && Ink[static_cast<size_t>(Y * Width + X)];
  }
};

Shape shapeOf(const std::string& AText, TFont* AFont, Integer AWidth, Integer AHeight) {
  TBitmap bitmap;
  bitmap.SetSize(AWidth, AHeight);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect{0, 0, AWidth, AHeight});
  canvas->Font()->Assign(AFont);
  canvas->Font()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsClear);
  RECT r{0, 0, AWidth, AHeight};
  canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
  DrawTextA(canvas->Handle(), AText.c_str(), static_cast<int>(AText.size()), &r, DT_LEFT | DT_TOP);
  Shape shape;
  shape.Width = AWidth;
  shape.Height = AHeight;
  for (Integer y = 0; y < AHeight; ++y)
    for (Integer x = 0; x < AWidth; ++x) shape.Ink.push_back(pixelAt(bitmap, x, y) == 0);
  return shape;
}

// The box around the pixels of AArea that differ from ABackground, relative to AArea's
// top-left.
TRect inkBox(TBitmap& ABitmap, TColor ABackground, const TRect& AArea) {
  const uint32_t background = ColorToRGB(ABackground);
  TRect box{INT_MAX, INT_MAX, -1, -1};
  for (Integer y = AArea.top; y < AArea.bottom; ++y)
    for (Integer x = AArea.left; x < AArea.right; ++x)
      if (pixelAt(ABitmap, x, y) != background) {
        box.left = std::min<Integer>(box.left, x - AArea.left);
        box.top = std::min<Integer>(box.top, y - AArea.top);
        box.right = std::max<Integer>(box.right, x + 1 - AArea.left);
        box.bottom = std::max<Integer>(box.bottom, y + 1 - AArea.top);
      }
  return box;
}

TRect labelArea(TcxLabel* ALabel) { return ALabel->GetLabelViewInfo()->LabelRect; }

Integer countColor(TBitmap& ABitmap, TColor AColor) {
  const uint32_t color = ColorToRGB(AColor);
  Integer count = 0;
  for (Integer y = 0; y < ABitmap.Height(); ++y)
    for (Integer x = 0; x < ABitmap.Width(); ++x) count += pixelAt(ABitmap, x, y) == color;
  return count;
}

int CALLBACK collectRasterFont(const LOGFONTA* AFont, const TEXTMETRICA*, DWORD AType, LPARAM AData) {
  if (AType & RASTER_FONTTYPE) reinterpret_cast<std::vector<std::string>*>(AData)->push_back(AFont->lfFaceName);
  return 1;
}

// A font that is not TrueType (a bitmap font of the system's) while it lives: one whose
// name the font mapper resolves to a raster font; Name() is "" when there is none. Wine's
// "System" bitmap font is added for this process when the prefix lists none (no editor's
// font has that name, and font handles made meanwhile stay cached), and taken away again.
class BitmapFont {
public:
  BitmapFont() {
    if (rasterNames().empty())
      for (const char* file : {"Z:\\usr\\share\\wine\\fonts\\vgasys.fon"})
        if (AddFontResourceExA(file, FR_PRIVATE, nullptr) > 0) added_.push_back(file);
    for (const std::string& name : rasterNames()) {
      TBitmap probe;
      probe.SetSize(1, 1);
      probe.Canvas()->Font()->SetName(name);
      probe.Canvas()->Font()->SetSize(8);
      probe.Canvas()->RequiredState({csHandleValid, csFontValid});
      TEXTMETRICA metrics{};
      GetTextMetricsA(probe.Canvas()->Handle(), &metrics);
      if ((metrics.tmPitchAndFamily & TMPF_TRUETYPE) == 0) {
        name_ = name;
        break;
      }
    }
  }
  ~BitmapFont() {
    for (const std::string& file : added_) RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr);
  }
  BitmapFont(const BitmapFont&) = delete;
  BitmapFont& operator=(const BitmapFont&) = delete;
  const std::string& Name() const { return name_; }

private:
  static std::vector<std::string> rasterNames() {
    TBitmap probe;
    probe.SetSize(1, 1);
    std::vector<std::string> names;
    LOGFONTA all{};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(probe.Canvas()->Handle(), &all, collectRasterFont, reinterpret_cast<LPARAM>(&names), 0);
    return names;
  }
  std::vector<std::string> added_;
  std::string name_;
};

class LabelTest : public GuiTest {
protected:
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(40, 40, 640, 480);
    form->SetColor(clBtnFace);
    return form;
  }
  // A white label without auto size, in a bitmap font (never rotated, no smoothing).
  TcxLabel* newLabel(TForm* Form, Integer X, Integer Y, const std::string& ACaption, Integer W = 120,
                     Integer H = 40) {
    auto* label = New<TcxLabel>(Form);
    label->SetParent(Form);
    label->SetAutoSize(false);
    label->SetBounds(X, Y, W, H);
    label->Style()->LookAndFeel()->SetKind(lfStandard);
    label->Style()->SetColor(labelColor);
    label->Style()->Font()->SetName("MS Sans Serif");
    label->Style()->Font()->SetSize(8);
    label->Style()->Font()->SetColor(faceColor);
    label->Properties()->SetShadowedColor(shadowColor);
    label->SetCaption(ACaption);
    return label;
  }
  // A TrueType font, large enough for rotated ink to be measured.
  void useTrueType(TcxLabel* ALabel, Integer ASize = 16) {
    ALabel->Style()->Font()->SetName("Arial");
    ALabel->Style()->Font()->SetSize(ASize);
  }
};

// --- Properties and value.

TEST(LabelProperties, DepthOffsetByEffectAndOrientation) {
  TObjectPtr<TcxLabelProperties> p(New<TcxLabelProperties>(nullptr));
  p->SetDepth(5);
  struct Case {
    TcxLabelEffect Effect;
    TcxLabelOrientation Orientation;
    TPoint Offset;
  };
  const Case cases[] = {{cxleNormal, cxoRightBottom, {0, 0}}, {cxleFun, cxoLeft, {5, 0}},
                        {cxleCool, cxoRight, {5, 0}},        {cxleExtrude, cxoTop, {0, 5}},
                        {cxleExtrude, cxoBottom, {0, 5}},    {cxleCool, cxoLeftTop, {5, 5}},
                        {cxleFun, cxoRightBottom, {5, 5}}};
  for (const Case& c : cases) {
    p->SetLabelEffect(c.Effect);
    p->SetOrientation(c.Orientation);
    TPoint offset{-1, -1};
    p->GetDepthOffset(offset);
    EXPECT_EQ(c.Offset.x, offset.x) << c.Effect << " " << c.Orientation;
    EXPECT_EQ(c.Offset.y, offset.y) << c.Effect << " " << c.Orientation;
  }
}

TEST(LabelProperties, AssignCopiesTheLookAndTheGlyph) {
  TObjectPtr<TcxLabelProperties> source(New<TcxLabelProperties>(nullptr));
  source->SetLabelEffect(cxleCool);
  source->SetLabelStyle(cxlsOutLine);
  source->SetOrientation(cxoTop);
  source->SetDepth(4);
  source->SetShadowedColor(clRed);
  source->SetAngle(-90);
  source->SetPenWidth(3);
  source->SetWordWrap(true);
  source->SetTransparent(true);
  source->Glyph()->SetSize(3, 2);
  TObjectPtr<TcxLabelProperties> copy(New<TcxLabelProperties>(nullptr));
  copy->Assign(source.get());
  EXPECT_EQ(cxleCool, copy->LabelEffect());
  EXPECT_EQ(cxlsOutLine, copy->LabelStyle());
  EXPECT_EQ(cxoTop, copy->Orientation());
  EXPECT_EQ(4, copy->Depth());
  EXPECT_EQ(clRed, copy->ShadowedColor());
  EXPECT_EQ(-90, copy->Angle());
  EXPECT_EQ(3, copy->PenWidth());
  EXPECT_TRUE(copy->WordWrap());
  EXPECT_TRUE(copy->Transparent());
  ASSERT_TRUE(copy->HasGlyph());
  EXPECT_EQ(3, copy->Glyph()->Width());
  // A null glyph frees the own one.
  copy->SetGlyph(nullptr);
  EXPECT_FALSE(copy->HasGlyph());
}

TEST(LabelProperties, DisplayTextAndRegistration) {
  TObjectPtr<TcxLabelProperties> p(New<TcxLabelProperties>(nullptr));
  struct Case {
    Variant Value;
    std::string Text;
  };
  const Case cases[] = {{Null(), ""}, {Variant(42), "42"}, {Variant(std::string("Estrato")), "Estrato"}};
  for (const Case& c : cases) {
    std::string text = "x";
    p->GetDisplayText(c.Value, text);
    EXPECT_EQ(c.Text, text);
  }
  EXPECT_EQ(evsText, p->GetEditValueKind(false));
  EXPECT_EQ(TcxFilterTextEditHelper::Instance(),
            cxGetFilterEditsController()->FindHelper(TcxLabelProperties::StaticClass()));
  EXPECT_EQ(TcxLabelProperties::StaticClass(), cxGetEditorRegistry()->FindByClassName("TcxLabelProperties"));
  EXPECT_EQ("Label|Represents a Label", cxGetEditorRegistry()->GetDescriptionByClass(TcxLabelProperties::StaticClass()));
}

TEST_F(LabelTest, CaptionAndValueFollowEachOther) {
  TForm* form = newForm();
  TcxLabel* label = newLabel(form, 10, 10, "Começo");
  EXPECT_EQ("Começo", label->EditValue().AsString());
  label->SetEditValue(Variant(12));
  EXPECT_EQ("12", label->Caption());
  EXPECT_EQ(12, label->EditValue().AsInteger());  // the value keeps its kind
  label->SetEditValue(Null());
  EXPECT_EQ("", label->Caption());
  EXPECT_TRUE(label->EditValue().IsNull());
  label->SetCaption("Tamanho");
  EXPECT_EQ("Tamanho", label->EditValue().AsString());
}

// --- Effects and faces, each pixel of the label worked out from the caption's shape.

struct EffectCase {
  const char* Name;
  TcxLabelEffect Effect;
  TcxLabelStyle Style;
  TcxLabelOrientation Orientation;
  Integer Depth;
  // Offsets of the copies in drawing order with their colours, then the face's offset.
  std::vector<std::pair<TPoint, TColor>> Copies;
  TPoint Face;
  // "" for a bitmap font.
  std::string FontName = "MS Sans Serif";
};

TEST_F(LabelTest, EffectsAndFacesPixelByPixelInBothLooks) {
  const TColor highlight = clBtnHighlight;
  const TColor btnShadow = clBtnShadow;
  // Fun with depth 2 blends white to blue at 1/2 (0xFF, 0xFF, 0xFF) -> (0xFF, 0x7F, 0x7F)
  // in (B, G, R) and at 2/2 (blue itself, beside the face).
  const TColor halfBlue = static_cast<TColor>(0xFF7F7F);
  const std::vector<EffectCase> cases = {
      {"normal", cxleNormal, cxlsNormal, cxoRightBottom, 3, {}, {0, 0}},
      {"extrude-right-bottom", cxleExtrude, cxlsNormal, cxoRightBottom, 3,
       {{{3, 3}, shadowColor}, {{2, 2}, shadowColor}, {{1, 1}, shadowColor}}, {0, 0}},
      {"cool-left", cxleCool, cxlsNormal, cxoLeft, 4, {{{0, 0}, shadowColor}}, {4, 0}},
      {"cool-bottom", cxleCool, cxlsNormal, cxoBottom, 4, {{{0, 4}, shadowColor}}, {0, 0}},
      {"fun-right", cxleFun, cxlsNormal, cxoRight, 2, {{{2, 0}, halfBlue}, {{1, 0}, shadowColor}}, {0, 0}},
      {"extrude-left-top", cxleExtrude, cxlsNormal, cxoLeftTop, 2,
       {{{0, 0}, shadowColor}, {{1, 1}, shadowColor}}, {2, 2}},
      {"raised", cxleNormal, cxlsRaised, cxoRightBottom, 0, {{{0, 0}, highlight}}, {1, 1}},
      {"lowered", cxleNormal, cxlsLowered, cxoRightBottom, 0, {{{2, 2}, highlight}}, {1, 1}},
      // A raised face's extra pixel (e = 1) widens the depth: the copy at e + 3, the
      // highlight back at 0 and the face at (1, 1).
      {"raised-cool-right", cxleCool, cxlsRaised, cxoRight, 3, {{{4, 0}, shadowColor}, {{0, 0}, highlight}},
       {1, 1}},
      // Not TrueType: the outline draws the plain face and no outline.
      {"outline-bitmap-font", cxleNormal, cxlsOutLine, cxoRightBottom, 0, {}, {0, 0}, ""},
  };
  const BitmapFont bitmap;
  const std::string bitmapFont = bitmap.Name();
  ASSERT_NE("", bitmapFont);
  TForm* form = newForm();
  std::vector<TcxLabel*> labels;
  for (size_t i = 0; i < cases.size(); ++i)
    for (Integer look = 0; look < 2; ++look) {
      TcxLabel* label =
          newLabel(form, 10 + look * 300, 10 + static_cast<Integer>(i) * 42, "Wg Ab", 120, 36);
      label->Style()->LookAndFeel()->SetKind(look == 0 ? lfStandard : lfFlat);
      label->Properties()->SetLabelEffect(cases[i].Effect);
      label->Properties()->SetLabelStyle(cases[i].Style);
      label->Properties()->SetOrientation(cases[i].Orientation);
      label->Properties()->SetDepth(static_cast<Word>(cases[i].Depth));
      label->Style()->Font()->SetName(cases[i].FontName.empty() ? bitmapFont : cases[i].FontName);
      labels.push_back(label);
    }
  showAndActivate(form);
  pumpUntilIdle();
  for (size_t i = 0; i < labels.size(); ++i) {
    const EffectCase& c = cases[i / 2];
    TcxLabel* label = labels[i];
    TBitmap shot;
    captureClient(label, shot);
    // The text is placed from the label rectangle's top-left (inside the editor's frame).
    const TRect area = label->GetLabelViewInfo()->LabelRect;
    const Shape shape = shapeOf("Wg Ab", label->Style()->Font(), shot.Width(), shot.Height());
    Integer mismatches = 0;
    std::string first;
    for (Integer y = area.top; y < area.bottom; ++y)
      for (Integer x = area.left; x < area.right; ++x) {
        const Integer lx = x - area.left;
        const Integer ly = y - area.top;
        TColor expected = labelColor;
        for (const auto& [offset, color] : c.Copies)
          if (shape.at(lx - offset.x, ly - offset.y)) expected = color;
        if (shape.at(lx - c.Face.x, ly - c.Face.y)) expected = faceColor;
        const uint32_t actual = pixelAt(shot, x, y);
        if (actual != static_cast<uint32_t>(ColorToRGB(expected))) {
          if (mismatches++ == 0)
            first = std::to_string(x) + "," + std::to_string(y) + " " + hexOf(actual) + " expected " +
                    hexOf(ColorToRGB(expected));
        }
      }
    EXPECT_EQ(0, mismatches) << c.Name << " look " << i % 2 << ": first at " << first;
  }
  TBitmap all;
  captureClient(form, all);
  EXPECT_FALSE(savePng(all, "cx-label-effects").empty());
}

// --- Rotation.

TEST_F(LabelTest, RotatedTextIsCentredAndTurned) {
  const BitmapFont bitmap;
  const std::string bitmapFont = bitmap.Name();
  ASSERT_NE("", bitmapFont);
  TForm* form = newForm();
  struct Case {
    Integer Angle;
    bool TrueType;
  };
  const Case cases[] = {{0, true}, {90, true}, {45, true}, {-90, true}, {90, false}};
  std::vector<TcxLabel*> labels;
  for (size_t i = 0; i < std::size(cases); ++i) {
    TcxLabel* label = newLabel(form, 10 + static_cast<Integer>(i) * 120, 10, "WWWWW", 110, 110);
    if (cases[i].TrueType) useTrueType(label);
    else label->Style()->Font()->SetName(bitmapFont);
    label->Style()->LookAndFeel()->SetKind(i % 2 ? lfFlat : lfStandard);
    label->Properties()->SetAngle(cases[i].Angle);
    labels.push_back(label);
  }
  showAndActivate(form);
  pumpUntilIdle();
  for (size_t i = 0; i < labels.size(); ++i) {
    TcxLabel* label = labels[i];
    TBitmap shot;
    captureClient(label, shot);
    const TRect ink = inkBox(shot, labelColor, labelArea(label));
    ASSERT_GT(ink.right, ink.left) << cases[i].Angle;
    const Integer inkW = ink.right - ink.left;
    const Integer inkH = ink.bottom - ink.top;
    // The run's length in the font, unturned.
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas()->Font()->Assign(label->Style()->Font());
    const Integer run = probe.Canvas()->TextWidth("WWWWW");
    const bool turned = cases[i].TrueType && cases[i].Angle % 360 != 0;
    if (!turned) {
      // Drawn in the rectangle from its top-left, the run lying flat.
      EXPECT_LE(ink.left, 2) << cases[i].Angle;
      EXPECT_LE(ink.top, 6) << cases[i].Angle;
      EXPECT_NEAR(run, inkW, 3) << cases[i].Angle;
      EXPECT_GT(inkW, inkH) << cases[i].Angle;
      continue;
    }
    // Turned: the ink's centre is the label rectangle's centre, within the glyphs' bearings.
    const TRect area = labelArea(label);
    EXPECT_NEAR((area.right - area.left) / 2, (ink.left + ink.right) / 2, 4) << cases[i].Angle;
    EXPECT_NEAR((area.bottom - area.top) / 2, (ink.top + ink.bottom) / 2, 4) << cases[i].Angle;
    if (std::abs(cases[i].Angle) == 90) {
      EXPECT_NEAR(run, inkH, 3) << cases[i].Angle;
      EXPECT_LT(inkW, inkH / 2) << cases[i].Angle;
    } else {
      // At 45 degrees the run spans run * cos 45 each way, plus the letters' height.
      EXPECT_GT(inkW, run * 7 / 10 - 2);
      EXPECT_NEAR(inkW, inkH, 4);
    }
  }
  TBitmap all;
  captureClient(form, all);
  EXPECT_FALSE(savePng(all, "cx-label-rotation").empty());
}

// --- Alignment, word wrap and auto size.

TEST_F(LabelTest, AlignmentPlacesTheText) {
  TForm* form = newForm();
  struct Case {
    TAlignment Horz;
    TcxEditVertAlignment Vert;
  };
  const Case cases[] = {{taLeftJustify, taTopJustify}, {taRightJustify, taBottomJustify}, {taCenter, taVCenter}};
  std::vector<TcxLabel*> labels;
  for (size_t i = 0; i < std::size(cases); ++i) {
    TcxLabel* label = newLabel(form, 10, 10 + static_cast<Integer>(i) * 70, "Hj", 120, 60);
    label->Properties()->GetAlignment()->SetHorz(cases[i].Horz);
    label->Properties()->GetAlignment()->SetVert(cases[i].Vert);
    labels.push_back(label);
  }
  showAndActivate(form);
  pumpUntilIdle();
  TBitmap probe;
  probe.SetSize(1, 1);
  probe.Canvas()->Font()->Assign(labels[0]->Style()->Font());
  const TSize text = probe.Canvas()->TextExtent("Hj");
  const TRect area = labelArea(labels[0]);
  const Integer w = area.right - area.left;
  const Integer h = area.bottom - area.top;
  const Integer expectedLeft[] = {0, w - text.cx, (w - text.cx) / 2};
  const Integer expectedTop[] = {0, h - text.cy, (h - text.cy) / 2};
  for (size_t i = 0; i < labels.size(); ++i) {
    TBitmap shot;
    captureClient(labels[i], shot);
    const Shape shape = shapeOf("Hj", labels[i]->Style()->Font(), text.cx, text.cy);
    Integer mismatches = 0;
    for (Integer y = area.top; y < area.bottom; ++y)
      for (Integer x = area.left; x < area.right; ++x) {
        const bool ink = shape.at(x - area.left - expectedLeft[i], y - area.top - expectedTop[i]);
        mismatches += (pixelAt(shot, x, y) == ColorToRGB(faceColor)) != ink;
      }
    EXPECT_EQ(0, mismatches) << i;
  }
}

TEST_F(LabelTest, WordWrapBreaksBetweenWords) {
  TForm* form = newForm();
  TcxLabel* wrapped = newLabel(form, 10, 10, "palavra palavra", 60, 60);
  wrapped->Properties()->SetWordWrap(true);
  TcxLabel* single = newLabel(form, 100, 10, "palavra palavra", 60, 60);
  showAndActivate(form);
  pumpUntilIdle();
  TBitmap probe;
  probe.SetSize(1, 1);
  probe.Canvas()->Font()->Assign(wrapped->Style()->Font());
  const Integer line = probe.Canvas()->TextHeight("Wg");
  TBitmap shot;
  captureClient(wrapped, shot);
  const TRect wrappedInk = inkBox(shot, labelColor, labelArea(wrapped));
  captureClient(single, shot);
  const TRect singleInk = inkBox(shot, labelColor, labelArea(single));
  EXPECT_GT(wrappedInk.bottom, line);  // a second line
  EXPECT_LE(singleInk.bottom, line);
  // The single line runs out of the label rectangle.
  EXPECT_EQ(labelArea(single).right - labelArea(single).left, singleInk.right);
}

TEST_F(LabelTest, AutoSizeFitsTheTextAndTheEffects) {
  const BitmapFont bitmap;
  const std::string bitmapFont = bitmap.Name();
  ASSERT_NE("", bitmapFont);
  TForm* form = newForm();
  struct Case {
    TcxLabelEffect Effect;
    TcxLabelStyle Style;
    Integer Depth;
    Integer Angle;
    bool TrueType;
    Integer ExtraW;  // e + dx
    Integer ExtraH;  // e + dy
    bool Swapped;
  };
  const Case cases[] = {{cxleNormal, cxlsNormal, 0, 0, false, 0, 0, false},
                        {cxleCool, cxlsRaised, 4, 0, false, 1 + 4, 1 + 4, false},
                        {cxleExtrude, cxlsNormal, 3, 0, false, 3, 3, false},
                        {cxleNormal, cxlsNormal, 0, 90, true, 0, 0, true},
                        {cxleNormal, cxlsNormal, 0, 90, false, 0, 0, false}};
  std::vector<TcxLabel*> labels;
  for (size_t i = 0; i < std::size(cases); ++i) {
    TcxLabel* label = newLabel(form, 10, 10 + static_cast<Integer>(i) * 80, "Amostra");
    if (cases[i].TrueType) useTrueType(label);
    else if (cases[i].Angle != 0) label->Style()->Font()->SetName(bitmapFont);
    label->Properties()->SetLabelEffect(cases[i].Effect);
    label->Properties()->SetLabelStyle(cases[i].Style);
    label->Properties()->SetDepth(static_cast<Word>(cases[i].Depth));
    label->Properties()->SetAngle(cases[i].Angle);
    labels.push_back(label);
  }
  showAndActivate(form);
  for (TcxLabel* label : labels) label->SetAutoSize(true);
  pumpUntilIdle();
  for (size_t i = 0; i < labels.size(); ++i) {
    TcxLabel* label = labels[i];
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas()->Font()->Assign(label->Style()->Font());
    RECT r{0, 0, 0, 0};
    probe.Canvas()->RequiredState({csHandleValid, csFontValid});
    DrawTextA(probe.Canvas()->Handle(), "Amostra", 7, &r, DT_CALCRECT | DT_LEFT | DT_TOP);
    Integer w = r.right;
    Integer h = r.bottom;
    if (cases[i].Swapped) std::swap(w, h);
    // Around the content, the editor's frame (its client rectangle's inset).
    const TRect client = label->GetLabelViewInfo()->ClientRect;
    const Integer frameW = client.left + label->Width() - client.right;
    const Integer frameH = client.top + label->Height() - client.bottom;
    EXPECT_EQ(4, frameW);
    EXPECT_EQ(w + cases[i].ExtraW + frameW, label->Width()) << i;
    EXPECT_EQ(h + cases[i].ExtraH + frameH, label->Height()) << i;
  }
}

// Aligned to the top, an auto-sized label takes its parent's width and its text's height;
// aligned to the left, its parent's height and its text's width.
TEST_F(LabelTest, AutoSizeKeepsTheAlignedDimension) {
  TForm* form = newForm();
  TcxLabel* top = newLabel(form, 0, 0, "Topo");
  top->SetAlign(alTop);
  TcxLabel* left = newLabel(form, 0, 0, "Lado");
  left->SetAlign(alLeft);
  showAndActivate(form);
  top->SetAutoSize(true);
  left->SetAutoSize(true);
  pumpUntilIdle();
  TBitmap probe;
  probe.SetSize(1, 1);
  probe.Canvas()->Font()->Assign(top->Style()->Font());
  const TSize topText = probe.Canvas()->TextExtent("Topo");
  const TSize leftText = probe.Canvas()->TextExtent("Lado");
  const Integer frame = 4;
  EXPECT_EQ(form->ClientWidth(), top->Width());
  EXPECT_EQ(topText.cy + frame, top->Height());
  EXPECT_EQ(leftText.cx + frame, left->Width());
  EXPECT_EQ(form->ClientHeight() - top->Height(), left->Height());
}

// --- Transparency.

TEST_F(LabelTest, TransparentLabelShowsTheParentAndTheSiblingBehind) {
  TForm* form = newForm();
  const TColor parentColor = static_cast<TColor>(0x40C0FF);
  form->SetColor(parentColor);
  // A red windowed sibling before the labels in the child order, under their left halves.
  auto* sibling = newLabel(form, 10, 10, "", 60, 100);
  sibling->SetParentColor(false);
  sibling->Style()->SetColor(clRed);
  TcxLabel* transparent = newLabel(form, 40, 10, "", 80, 40);
  transparent->Properties()->SetTransparent(true);
  TcxLabel* opaque = newLabel(form, 40, 60, "", 80, 40);
  TcxLabel* onParent = newLabel(form, 200, 10, "Texto", 80, 40);
  onParent->Properties()->SetTransparent(true);
  showAndActivate(form);
  pumpUntilIdle();
  TBitmap shot;
  captureClient(transparent, shot);
  // The sibling's red shows at form x 12 .. 67 (inside its 2-pixel frame in the parent's
  // colour): the label's columns 0 .. 27; from column 30 on, the form.
  EXPECT_EQ(hexOf(ColorToRGB(clRed)), hexOf(pixelAt(shot, 5, 20)));
  EXPECT_EQ(hexOf(ColorToRGB(clRed)), hexOf(pixelAt(shot, 27, 20)));
  EXPECT_EQ(hexOf(ColorToRGB(parentColor)), hexOf(pixelAt(shot, 30, 20)));
  EXPECT_EQ(hexOf(ColorToRGB(parentColor)), hexOf(pixelAt(shot, 75, 35)));
  captureClient(opaque, shot);
  EXPECT_EQ(hexOf(ColorToRGB(labelColor)), hexOf(pixelAt(shot, 5, 20)));
  // The text over the parent's colour: only the face and the parent show.
  captureClient(onParent, shot);
  EXPECT_GT(countColor(shot, faceColor), 10);
  EXPECT_EQ(shot.Width() * shot.Height(), countColor(shot, faceColor) + countColor(shot, parentColor));
  // Moved, it shows what is behind its new place.
  transparent->SetLeft(200);
  transparent->SetTop(100);
  pumpUntilIdle();
  captureClient(transparent, shot);
  EXPECT_EQ(hexOf(ColorToRGB(parentColor)), hexOf(pixelAt(shot, 5, 20)));
  TBitmap all;
  captureClient(form, all);
  EXPECT_FALSE(savePng(all, "cx-label-transparent").empty());
}

// --- TrueType faces: outline and glyph.

TEST_F(LabelTest, OutlineAndGlyphFaceWithTrueType) {
  TForm* form = newForm();
  TcxLabel* thin = newLabel(form, 10, 10, "OW", 120, 60);
  TcxLabel* thick = newLabel(form, 140, 10, "OW", 120, 60);
  TcxLabel* filled = newLabel(form, 270, 10, "OW", 120, 60);
  for (TcxLabel* label : {thin, thick, filled}) {
    useTrueType(label, 28);
    label->Style()->Font()->SetStyle(TFontStyles{fsBold});
  }
  thin->Properties()->SetLabelStyle(cxlsOutLine);
  thick->Properties()->SetLabelStyle(cxlsOutLine);
  thick->Properties()->SetPenWidth(3);
  TBitmap glyph;
  glyph.SetSize(2, 2);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{0, 0, 2, 2});
  filled->Properties()->SetGlyph(&glyph);
  showAndActivate(form);
  pumpUntilIdle();
  TBitmap shot;
  captureClient(thin, shot);
  const Integer thinInk = countColor(shot, faceColor);
  captureClient(thick, shot);
  const Integer thickInk = countColor(shot, faceColor);
  EXPECT_GT(thinInk, 20);
  EXPECT_GT(thickInk, thinInk * 3 / 2);
  // The outline is hollow: the middle of the thick "O"'s stroke is not all ink the way a
  // filled face is; a filled face has far more ink than the thin outline.
  captureClient(filled, shot);
  const Integer red = countColor(shot, clRed);
  EXPECT_GT(red, thinInk);
  EXPECT_EQ(0, countColor(shot, faceColor));
  TBitmap all;
  captureClient(form, all);
  EXPECT_FALSE(savePng(all, "cx-label-outline-glyph").empty());
}

// --- Accelerator and click.

class LabelClickLog : public TObject {
public:
  void Clicked(TObject*) { ++Count; }
  Integer Count = 0;
};

TEST_F(LabelTest, AcceleratorFocusesTheFocusControlAndClickFires) {
  TForm* form = newForm();
  TcxLabel* label = newLabel(form, 10, 10, "&Nome");
  auto* edit = New<TEdit>(form);
  edit->SetParent(form);
  edit->SetBounds(10, 60, 100, 24);
  auto* other = New<TEdit>(form);
  other->SetParent(form);
  other->SetBounds(10, 100, 100, 24);
  label->SetFocusControl(label);  // refused
  EXPECT_EQ(nullptr, label->FocusControl());
  label->SetFocusControl(edit);
  showAndActivate(form);
  other->SetFocus();
  pumpUntil([&] { return other->Focused(); });
  pressWith({VK_MENU}, 'N');
  EXPECT_TRUE(pumpUntil([&] { return edit->Focused(); }));
  // A focus control that cannot take the focus: the key is answered, the focus stays.
  other->SetFocus();
  pumpUntil([&] { return other->Focused(); });
  edit->SetEnabled(false);
  EXPECT_EQ(1, label->Perform(CM_DIALOGCHAR, 'n', 0));
  pumpUntilIdle();
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(0, label->Perform(CM_DIALOGCHAR, 'x', 0));
  // A standalone label never takes the focus, not even on a click, but clicks.
  LabelClickLog log;
  label->SetOnClick(TNotifyEvent(&log, &LabelClickLog::Clicked));
  clickAt(label, TPoint{20, 10});
  EXPECT_TRUE(pumpUntil([&] { return log.Count == 1; }));
  EXPECT_FALSE(label->Focused());
  // A freed focus control is forgotten.
  edit->Free();
  EXPECT_EQ(nullptr, label->FocusControl());
}

}  // namespace

namespace {

// --- In place: the view data's text flags and a value drawn without an editor.

TObjectPtr<TcxCustomEditStyle> newInplaceStyle() {
  return TObjectPtr<TcxCustomEditStyle>(static_cast<TcxCustomEditStyle*>(
      TcxContainerStyle::CreateOfClass(TcxLabelEditStyle::StaticClass(), nullptr, true)));
}

TEST(LabelInplace, DrawTextFlags) {
  TObjectPtr<TcxLabelProperties> p(New<TcxLabelProperties>(nullptr));
  TObjectPtr<TcxCustomEditStyle> style = newInplaceStyle();
  TObjectPtr<TcxCustomLabelViewData> data(static_cast<TcxCustomLabelViewData*>(p->CreateViewData(style.get(), true)));
  struct Case {
    bool WordWrap;
    Integer Angle;
    Integer PaintOptions;
    TAlignment Horz;
    Integer Flags;
  };
  // No prefix 0x800; word break 0x10 only for an unturned angle; end ellipsis 0x8000; right 2.
  const Case cases[] = {{false, 0, 0, taLeftJustify, 0x800},          {true, 0, 0, taLeftJustify, 0x810},
                        {true, 360, 0, taLeftJustify, 0x810},         {true, 90, 0, taLeftJustify, 0x800},
                        {false, 0, epoShowEndEllipsis, taRightJustify, 0x8802}};
  for (const Case& c : cases) {
    p->SetWordWrap(c.WordWrap);
    p->SetAngle(c.Angle);
    p->GetAlignment()->SetHorz(c.Horz);
    data->PaintOptions = c.PaintOptions;
    EXPECT_EQ(c.Flags, data->GetDrawTextFlags()) << c.WordWrap << " " << c.Angle;
  }
}

// An in-place style made without an owner and without a font measures a value in the
// default font, as it draws it; given a font, it measures in that font.
TEST(LabelInplace, AStyleWithoutAFontMeasuresInTheDefaultFont) {
  TObjectPtr<TcxLabelProperties> p(New<TcxLabelProperties>(nullptr));
  TObjectPtr<TcxCustomEditStyle> style = newInplaceStyle();
  ASSERT_EQ(style->Font(), nullptr);
  TObjectPtr<TcxCustomLabelViewData> data(static_cast<TcxCustomLabelViewData*>(p->CreateViewData(style.get(), true)));
  TBitmap target;
  target.SetSize(10, 10);
  TcxCanvas canvas(target.Canvas());
  const Variant value(std::string("Valor medido"));
  TSize withoutFont{0, 0};
  ASSERT_NO_THROW(withoutFont = data->GetEditContentSize(&canvas, value, TcxEditSizeProperties()));
  TFont defaultFont;
  style->SetFont(&defaultFont);
  ASSERT_EQ(style->Font(), &defaultFont);
  const TSize withDefault = data->GetEditContentSize(&canvas, value, TcxEditSizeProperties());
  EXPECT_EQ(withoutFont.cx, withDefault.cx);
  EXPECT_EQ(withoutFont.cy, withDefault.cy);
  TFont large;
  large.SetSize(defaultFont.Size() * 3);
  style->SetFont(&large);
  const TSize withLarge = data->GetEditContentSize(&canvas, value, TcxEditSizeProperties());
  EXPECT_GT(withLarge.cx, withDefault.cx);
  EXPECT_GT(withLarge.cy, withDefault.cy);
  style->SetFont(nullptr);
}

TEST(LabelInplace, ValueDrawnInPlaceOnItsBackgroundOrTheTarget) {
  TObjectPtr<TcxLabelProperties> p(New<TcxLabelProperties>(nullptr));
  TObjectPtr<TcxCustomEditStyle> style = newInplaceStyle();
  TObjectPtr<TcxCustomLabelViewData> data(static_cast<TcxCustomLabelViewData*>(p->CreateViewData(style.get(), true)));
  TObjectPtr<TcxCustomLabelViewInfo> info(new TcxCustomLabelViewInfo());
  info->IsInplace = true;
  for (bool transparent : {false, true}) {
    TBitmap target;
    target.SetSize(100, 24);
    target.Canvas()->Brush()->SetColor(clLime);
    target.Canvas()->FillRect(TRect{0, 0, 100, 24});
    TcxCanvas canvas(target.Canvas());
    info->Font = style->Font();
    data->Calculate(&canvas, TRect{0, 0, 100, 24}, TPoint{-1, -1}, cxmbNone, TShiftState(), info.get(), false);
    data->PrepareDrawValue(&canvas, Variant(std::string("Valor")), info.get());
    EXPECT_EQ("Valor", info->Text);
    info->Transparent = transparent;
    info->SetBackgroundColor(clWhite);
    info->TextColor = clBlack;
    info->DrawLabel(&canvas);
    const TRect ink = inkBox(target, transparent ? clLime : clWhite, info->LabelRect);
    ASSERT_GT(ink.right, ink.left) << transparent;
    // The text starts after the in-place left margin.
    const TRect margins = cxLookupTextMargins(taLeftJustify, true);
    EXPECT_GE(ink.left, margins.left) << transparent;
    const Integer background = countColor(target, transparent ? clLime : clWhite);
    EXPECT_GT(background, 100 * 24 / 2) << transparent;
    if (!transparent) EXPECT_EQ(0, countColor(target, clLime));
  }
}

}  // namespace
