// The side bar's layout (where headers, items and scroll buttons go) and its painters (how
// they look in each paint style).
#include <algorithm>
#include <cmath>

#include "dx/bars/dxsbar.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/GdiGuards.h"

namespace {

// Works out where headers, items and scroll buttons go, and paints the bar from those rectangles.
// Calculate builds the layout in stages, each resting on the one before, and hit testing, drop
// positions, painting and invalidation all read the result. Paint works from front to back: the
// parts it draws are cut out of the clip region, and the background then fills what is left. A new
// drawing step must therefore come before the fill and exclude its area, or come after it as the
// drop mark does. LayoutValid tells Paint whether the rectangles can be used as they are.
constexpr UINT kLargeCaptionFlags = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;  // 0x2811
// Used for measuring too. DrawItemCaption adds the ellipsis flag for drawing only.
constexpr UINT kSmallCaptionFlags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;                  // 0x0824
constexpr UINT kGroupCaptionFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

// The screen's device context for the scope.
class ScreenDC {
public:
  ScreenDC() : dc_(GetDC(nullptr)) {}
  ~ScreenDC() { ReleaseDC(nullptr, dc_); }
  // A copy would release the same device context twice.
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  operator HDC() const { return dc_; }

private:
  HDC dc_;
};

// The font's tmHeight on the screen device.
Integer fontHeight(TFont* Font) {
  ScreenDC dc;
  // Declared after the device context, so it is destroyed first and the selection ends before the
  // context is released.
  GdiSelection font(dc, Font->Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  return tm.tmHeight;
}

// Measures Text with Flags | DT_CALCRECT in Font on the screen device; R keeps its top-left.
void measureTextRect(TFont* Font, const std::string& Text, TRect& R, UINT Flags) {
  ScreenDC dc;
  GdiSelection font(dc, Font->Handle());
  RECT r = R;
  // DT_CALCRECT draws nothing. With word breaks it keeps the width given and moves the bottom
  // edge, while for a single line it moves the right edge.
  DrawTextA(dc, Text.c_str(), static_cast<int>(Text.size()), &r, Flags | DT_CALCRECT);
  R = r;
}

GdiRegion rectRegion(const TRect& R) { return GdiRegion(CreateRectRgn(R.left, R.top, R.right, R.bottom)); }

// Without an active group the bar counts as showing large icons.
bool isSmall(TdxSideBar* Bar) { return Bar->ActiveGroup() && Bar->ActiveGroup()->IconType() == dxsgSmallIcon; }

// Negative amounts shrink the rectangle, which is how the view infos inset their bounds.
TRect inflatedRect(TRect R, Integer DX, Integer DY) {
  R.left -= DX;
  R.top -= DY;
  R.right += DX;
  R.bottom += DY;
  return R;
}

TRect offset(TRect R, Integer DX, Integer DY) {
  R.left += DX;
  R.right += DX;
  R.top += DY;
  R.bottom += DY;
  return R;
}

// The right and bottom edges are outside, so two rectangles that touch don't both claim a point.
// An empty rectangle contains nothing, so a zeroed scroll button can't be hit.
bool contains(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }

// The longest prefix of Text whose width in the DC's font fits into Width.
std::string truncateText(HDC DC, const std::string& Text, Integer Width) {
  std::string result = Text;
  // Characters are dropped from the end one at a time and no ellipsis is added. If not even one
  // fits, the result is empty.
  while (!result.empty()) {
    SIZE sz{};
    GetTextExtentPoint32A(DC, result.c_str(), static_cast<int>(result.size()), &sz);
    if (sz.cx <= Width) break;
    result.pop_back();
  }
  return result;
}

}  // namespace

// =======================================================================================
// Item view infos
// =======================================================================================

RTL_BEGIN_CLASS(TdxSideGroupViewInfo)
RTL_END_CLASS

RTL_BEGIN_CLASS(TdxSideItemViewInfo)
RTL_END_CLASS

TRect TdxSideItemViewInfo::ImageBounds() const {
  // The frame stands outside the picture: an image area from 10 to 42 with an indent of 2 gives
  // bounds from 8 to 44.
  Integer indent = OwnerViewInfo->GetItemFrameIndent();
  return inflatedRect(ImageArea, indent, indent);
}

// Either part can reach higher: with small icons and a tall font the caption starts above the
// image.
Integer TdxSideItemViewInfo::Top() const { return std::min(ImageBounds().top, CaptionArea.top); }
Integer TdxSideItemViewInfo::Bottom() const { return std::max(ImageBounds().bottom, CaptionArea.bottom); }
// The last item of a group can be cut off at the bottom, and the scroll down button must then
// still appear.
bool TdxSideItemViewInfo::IsPartlyHidden() const { return Bottom() > OwnerViewInfo->ItemsRect.bottom; }

// The caption area is stretched to the edge of the image, so a click in the gap between picture
// and text still hits the item.
TRect TdxSideItemViewInfo::CaptionHitRect() const {
  TRect r = CaptionArea;
  if (isSmall(OwnerViewInfo->SideBar())) r.left = ImageArea.right;
  else r.top = ImageArea.bottom;
  return r;
}

Integer TdxSideItemViewInfo::ImageIndex() const {
  return isSmall(OwnerViewInfo->SideBar()) ? ViewedItem->SmallImage() : ViewedItem->LargeImage();
}

TCustomImageList* TdxSideItemViewInfo::Images() const {
  TdxSideBar* bar = OwnerViewInfo->SideBar();
  return isSmall(bar) ? bar->GetSmallImages() : bar->GetLargeImages();
}

void TdxSideItemViewInfo::GetDropMarkRect(Integer Position, TRect& Rect) const {
  Rect.left = OwnerViewInfo->ItemsRect.left;
  Rect.right = OwnerViewInfo->ItemsRect.right;
  if (Position == dxsbDropBefore) {
    // The mark takes a strip of 8 pixels just outside the item, and DrawDropMark runs its line
    // through the middle of it. Any position other than before or after gives the item's own
    // height.
    Rect.top = Top() - 8;
    Rect.bottom = Top();
  } else if (Position == dxsbDropAfter) {
    Rect.top = Bottom();
    Rect.bottom = Bottom() + 8;
  } else {
    Rect.top = Top();
    Rect.bottom = Bottom();
  }
}

RTL_BEGIN_CLASS(TdxSideItemW2KViewInfo)
RTL_END_CLASS

void TdxSideItemW2KViewInfo::GetFrameRect(TRect& Rect) const {
  // The frame spans the full items width and takes in the caption. With bounds from 50 to 86, a
  // caption ending at 100 and a space of 7, it runs from 43 to 106.
  Rect = ImageBounds();
  Rect.left = OwnerViewInfo->ItemsRect.left;
  Rect.right = OwnerViewInfo->ItemsRect.right;
  Rect.bottom = std::max(Rect.bottom, CaptionArea.bottom);
  Integer space = OwnerViewInfo->SideBar()->SpaceHeight();
  Rect.top -= space;
  Rect.bottom += space - 1;
}

// =======================================================================================
// Layout
// =======================================================================================

RTL_BEGIN_CLASS(TdxSideBarW2KViewInfo)
RTL_END_CLASS

RTL_BEGIN_CLASS(TdxSideBarViewInfo)
RTL_END_CLASS

TdxSideBarViewInfo::~TdxSideBarViewInfo() = default;

TdxSideBar* TdxSideBarViewInfo::SideBar() const { return OwnerPainter->OwnerSideBar; }

// Returns a new object that the caller must own. CalculateGroups puts it straight into
// GroupViewInfos.
TdxSideGroupViewInfo* TdxSideBarViewInfo::CreateGroupViewInfo(TdxSideGroup* Group, const TRect& Rect) {
  return new TdxSideGroupViewInfo(this, Group, Rect);
}

Integer TdxSideBarViewInfo::GetGroupHeight() {
  TdxSideBar* bar = SideBar();
  // The bar's own offset counts once above and once below the text: offset 3 and font height 13
  // give 19. Zero selects the style's default, which is added as it is, not doubled.
  Integer offset = bar->GroupHeightOffSet() ? 2 * bar->GroupHeightOffSet() : DefaultGroupOffset();
  return offset + fontHeight(bar->GroupFont());
}

void TdxSideBarViewInfo::GetBounds(TRect& Rect) { Rect = SideBar()->ClientRect(); }

Integer TdxSideBarViewInfo::GetItemSpacing() { return SideBar()->SpaceHeight(); }

RTL_BEGIN_CLASS(TdxSideBarStandardViewInfo)
RTL_END_CLASS

void TdxSideBarStandardViewInfo::GetBounds(TRect& Rect) {
  TdxSideBar* bar = SideBar();
  Rect = bar->ClientRect();
  if (bar->ShowGroups()) {
    // With a bevel of 1 and a single border of width 2 the inset is 3. A client area of 0, 0, 100,
    // 300 becomes 3, 3, 97, 297, and the shift of one pixel down makes it 3, 4, 97, 298.
    Integer inset = bar->BevelWidth() + (bar->BorderStyle() == bsSingle ? bar->BorderWidth() : 0);
    Rect = offset(inflatedRect(Rect, -inset, -inset), 0, 1);
  }
}

RTL_BEGIN_CLASS(TdxSideBarFlatViewInfo)
RTL_END_CLASS

void TdxSideBarFlatViewInfo::GetBounds(TRect& Rect) {
  TdxSideBar* bar = SideBar();
  // One pixel stays free at the left and right, and at the top when headers are shown.
  Rect = TRect{1, bar->ShowGroups() ? 1 : 0, bar->ClientWidth() - 1, bar->ClientHeight()};
}

RTL_BEGIN_CLASS(TdxSideBarXPViewInfo)
RTL_END_CLASS

void TdxSideBarXPViewInfo::GetBounds(TRect& Rect) {
  TdxSideBar* bar = SideBar();
  // As in the flat style, but with headers shown one pixel stays free at the bottom too.
  Rect = TRect{1, bar->ShowGroups() ? 1 : 0, bar->ClientWidth() - 1,
               bar->ShowGroups() ? bar->ClientHeight() - 1 : bar->ClientHeight()};
}

Integer TdxSideBarViewInfo::LargeImageWidth() const {
  TCustomImageList* l = SideBar()->GetLargeImages();
  // Without an image list the layout still reserves room for a picture of the usual large size.
  return l ? l->Width() : 32;
}
Integer TdxSideBarViewInfo::LargeImageHeight() const {
  TCustomImageList* l = SideBar()->GetLargeImages();
  return l ? l->Height() : 32;
}
Integer TdxSideBarViewInfo::SmallImageWidth() const {
  TCustomImageList* l = SideBar()->GetSmallImages();
  return l ? l->Width() : 16;
}
Integer TdxSideBarViewInfo::SmallImageHeight() const {
  TCustomImageList* l = SideBar()->GetSmallImages();
  return l ? l->Height() : 16;
}
Integer TdxSideBarViewInfo::SmallRowHeight() const {
  // A font height of 13 needs 15, so a 16 pixel image decides the row. A font height of 20 gives
  // 22.
  return std::max(fontHeight(SideBar()->ItemFont()) + 2, SmallImageHeight());
}

// Pointers to view infos obtained earlier die here, so callers look them up again instead of
// keeping them.
void TdxSideBarViewInfo::Clear() {
  GroupViewInfos.clear();
  ItemViewInfos.clear();
}

// The order is fixed: the items area lies between headers, items are laid out inside that area,
// and the scroll buttons depend on which items were laid out.
void TdxSideBarViewInfo::Calculate() {
  Clear();
  CalculateGroups();
  CalculateItemsRect();
  CalculateItems();
  CalculateScrollButtons();
  LayoutValid = true;
}

// The headers up to the active group stack downwards from the top, and the rest stand at the
// bottom with the items between them. Hidden groups take no room.
void TdxSideBarViewInfo::CalculateGroups() {
  TdxSideBar* bar = SideBar();
  TdxSideGroup* active = bar->ActiveGroup();
  if (!bar->ShowGroups() || !active) return;
  TRect b;
  GetBounds(b);
  const Integer h = GetGroupHeight();
  const Integer spacing = GetGroupSpacing();
  TdxSideGroups* groups = bar->Groups();
  const Integer activeIndex = active->Index();
  Integer y = b.top;
  for (Integer i = 0; i <= activeIndex; ++i) {
    TdxSideGroup* g = groups->Items(i);
    if (!g->Visible()) continue;
    GroupViewInfos.emplace_back(CreateGroupViewInfo(g, TRect{b.left, y, b.right, y + h}));
    y += h + spacing;
  }
  // The later groups stand against the bottom edge, as many as fit below the active one.
  y += spacing + bar->SpaceHeight() + h;
  // Adds up the height of the later headers, stopping once y passes the bottom edge. With h 20, no
  // spacing, a space of 7 and the first of four groups active, y starts at 47 and sum reaches 60.
  Integer sum = 0;
  for (Integer i = activeIndex + 1; i < groups->Count() && y < b.bottom; ++i) {
    if (!groups->Items(i)->Visible()) continue;
    y += h + spacing;
    sum += h + spacing;
  }
  // Continuing that example with a bottom of 300, the later headers start at 240, 260 and 280. The
  // loop below doesn't stop at the edge, so headers that were not counted land beneath it.
  y = b.bottom - sum;
  for (Integer i = activeIndex + 1; i < groups->Count(); ++i) {
    TdxSideGroup* g = groups->Items(i);
    if (!g->Visible()) continue;
    GroupViewInfos.emplace_back(CreateGroupViewInfo(g, TRect{b.left, y, b.right, y + h}));
    y += h + spacing;
  }
}

void TdxSideBarViewInfo::CalculateItemsRect() {
  GetBounds(ItemsRect);
  // This inset is the whole answer when no header is shown. Otherwise the header of the active
  // group sets the top, and the next header, if there is one, sets the bottom.
  ItemsRect = inflatedRect(ItemsRect, -1, -1);
  TdxSideGroup* active = SideBar()->ActiveGroup();
  for (size_t i = 0; i < GroupViewInfos.size(); ++i) {
    if (GroupViewInfos[i]->HeaderGroup != active) continue;
    ItemsRect.top = GroupViewInfos[i]->HeaderRect.bottom;
    if (i + 1 < GroupViewInfos.size()) ItemsRect.bottom = GroupViewInfos[i + 1]->HeaderRect.top;
    break;
  }
}

void TdxSideBarViewInfo::CalculateItems() {
  TdxSideGroup* active = SideBar()->ActiveGroup();
  if (!active) return;
  Integer y = ItemsRect.top;
  // Starting at the first shown item is what scrolls the list; earlier items get no view info at
  // all.
  for (Integer i = active->FirstShownItem(); i < active->ItemCount(); ++i) {
    y += GetItemSpacing();
    // An item that starts inside the area is kept even if it ends below it. IsPartlyHidden reports
    // that case.
    if (y >= ItemsRect.bottom) break;
    TdxSideItemViewInfo* info = CreateItemViewInfo(active->Items()->Items(i), y);
    ItemViewInfos.emplace_back(info);
    y = info->Bottom();
  }
}

// Returns a new object that the caller must own. Top is the upper limit of the item's slot, and
// the image starts one space below it.
TdxSideItemViewInfo* TdxSideBarViewInfo::CreateItemViewInfo(TdxSideBarItem* Item, Integer Top) {
  TdxSideBar* bar = SideBar();
  TdxSideItemViewInfo* info =
      IsW2KItems() ? new TdxSideItemW2KViewInfo(this, Item) : new TdxSideItemViewInfo(this, Item);
  TRect b;
  GetBounds(b);
  const Integer space = bar->SpaceHeight();
  const std::string caption = Item->Caption();
  if (!isSmall(bar)) {
    const Integer w = LargeImageWidth(), h = LargeImageHeight();
    // Centred in the bounds: from 1 to 101 with an image 32 wide, the left edge is 1 + 34 = 35.
    const Integer left = b.left + (b.right - b.left - w) / 2;
    info->ImageArea = TRect{left, space + Top, left + w, space + Top + h};
    TRect c = ItemsRect;
    c.top = info->ImageArea.bottom + space;
    measureTextRect(bar->ItemFont(), caption, c, kLargeCaptionFlags);
    // Measuring leaves the text at the left edge and narrows the rectangle to the widest line, so
    // it is shifted to the middle here. In an area 98 wide, a text of 40 moves by 29.
    c = offset(c, (ItemsRect.right - ItemsRect.left - (c.right - c.left)) / 2, 0);
    info->CaptionArea = c;
  } else {
    const Integer w = SmallImageWidth(), h = SmallImageHeight(), row = SmallRowHeight();
    // A row is at least as high as the image. With a row of 20 and an image of 16, the image moves
    // down by 2.
    Integer top = space + Top + (row > h ? (row - h) / 2 : 0);
    info->ImageArea = TRect{b.left + space, top, b.left + space + w, top + h};
    TRect c{info->ImageArea.right + space, space + Top, 0, space + Top + row};
    c.right = c.left;
    // Only the width of the measured copy is used. The height stays that of the row, so the text
    // can be centred beside the image.
    TRect m = c;
    measureTextRect(bar->ItemFont(), caption, m, kSmallCaptionFlags);
    c.right = m.right;
    // A long caption ends one space before the edge, and drawing then shortens it with an
    // ellipsis.
    c.right = std::min(c.right, ItemsRect.right - space);
    info->CaptionArea = c;
  }
  return info;
}

void TdxSideBarViewInfo::CalculateScrollButtons() {
  // Zeroed first, so a button that isn't needed keeps an empty rectangle from the early return or
  // the tests below.
  ScrollUpRect = ScrollDownRect = TRect{0, 0, 0, 0};
  if (ItemViewInfos.empty()) return;
  const Integer t = ItemsRect.top, r = ItemsRect.right, b = ItemsRect.bottom;
  const Integer space = SideBar()->SpaceHeight();
  TdxSideItemViewInfo* first = ItemViewInfos.front().get();
  TdxSideItemViewInfo* last = ItemViewInfos.back().get();
  // Shown once the list has been scrolled past item 0. With r 100, t 20 and a space of 7, the
  // button covers 77, 27 to 93, 43.
  if (first->ViewedItem->Index() > 0) ScrollUpRect = offset(TRect{r - 16, t, r, t + 16}, -space, space);
  TdxSideGroup* group = last->ViewedItem->OwnerGroup();
  // Needed when items follow the last one laid out, or when that one is cut off at the bottom.
  if ((group && last->ViewedItem->Index() != group->ItemCount() - 1) || last->IsPartlyHidden())
    ScrollDownRect = offset(TRect{r - 16, b - 16, r, b}, -space, -space);
}

TdxSideGroupViewInfo* TdxSideBarViewInfo::ActiveGroupViewInfo() const {
  return FindGroupViewInfo(SideBar()->ActiveGroup());
}

TdxSideGroupViewInfo* TdxSideBarViewInfo::FindGroupViewInfo(TdxSideGroup* Group) const {
  if (!Group) return nullptr;
  for (auto& g : GroupViewInfos)
    if (g->HeaderGroup == Group) return g.get();
  return nullptr;
}

// Returns null for an item outside the current layout, such as one scrolled away or in another
// group. Callers rely on this to skip it.
TdxSideItemViewInfo* TdxSideBarViewInfo::FindItemViewInfo(TdxSideBarItem* Item) const {
  if (!Item) return nullptr;
  for (auto& i : ItemViewInfos)
    if (i->ViewedItem == Item) return i.get();
  return nullptr;
}

TdxSideGroupViewInfo* TdxSideBarViewInfo::GetGroupViewInfoAt(const TPoint& P) const {
  for (auto& g : GroupViewInfos)
    if (contains(g->HeaderRect, P)) return g.get();
  return nullptr;
}

TdxSideGroup* TdxSideBarViewInfo::GetGroupAt(const TPoint& P) const {
  TdxSideGroupViewInfo* g = GetGroupViewInfoAt(P);
  return g ? g->HeaderGroup : nullptr;
}

TdxSideItemViewInfo* TdxSideBarViewInfo::GetItemViewInfoAt(const TPoint& P) const {
  for (auto& i : ItemViewInfos) {
    TRect frame;
    i->GetFrameRect(frame);
    // The frame covers the picture and, in some styles, the whole row. The caption is tested as
    // well because it can lie outside the frame.
    if (contains(i->CaptionHitRect(), P) || contains(frame, P)) return i.get();
  }
  return nullptr;
}

TdxSideBarItem* TdxSideBarViewInfo::GetItemAt(const TPoint& P) const {
  TdxSideItemViewInfo* i = GetItemViewInfoAt(P);
  return i ? i->ViewedItem : nullptr;
}

// Finds the first item that doesn't end above the point. With items at 30 to 70 and 80 to 120, y
// 50 gives the first item and no position, 75 gives before the second, and 130 gives after the
// last. An empty group gives before with a null item, and a point outside the area gives neither.
TdxSideItemViewInfo* TdxSideBarViewInfo::GetDropPosition(const TPoint& P, Integer& Position) const {
  Position = dxsbDropNone;
  if (!contains(ItemsRect, P)) return nullptr;
  Position = ItemViewInfos.empty() ? dxsbDropBefore : dxsbDropAfter;
  for (auto& i : ItemViewInfos) {
    if (i->Bottom() < P.y) continue;
    Position = i->Top() > P.y ? dxsbDropBefore : dxsbDropNone;
    return i.get();
  }
  return ItemViewInfos.empty() ? nullptr : ItemViewInfos.back().get();
}

bool TdxSideBarViewInfo::IsOverScrollUp(const TPoint& P) const { return contains(ScrollUpRect, P); }
bool TdxSideBarViewInfo::IsOverScrollDown(const TPoint& P) const { return contains(ScrollDownRect, P); }

// =======================================================================================
// Painters
// =======================================================================================

RTL_BEGIN_CLASS(TdxSideBarFlatPainter)
RTL_END_CLASS
RTL_BEGIN_CLASS(TdxSideBarW2KPainter)
RTL_END_CLASS

RTL_BEGIN_CLASS(TdxSideBarPainter)
RTL_END_CLASS

TdxSideBarPainter::~TdxSideBarPainter() = default;

TCanvas* TdxSideBarPainter::Canvas() const { return OwnerSideBar->Canvas(); }
HDC TdxSideBarPainter::DC() const {
  // Raw drawing calls use the canvas's current font, pen and brush.
  Canvas()->RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  return Canvas()->Handle();
}

// The clip region only shrinks during a paint: once a part is excluded, no later step of that
// paint can draw there.
void TdxSideBarPainter::ExcludeRect(const TRect& R) { ExcludeClipRect(DC(), R.left, R.top, R.right, R.bottom); }
void TdxSideBarPainter::IntersectRect(const TRect& R) { IntersectClipRect(DC(), R.left, R.top, R.right, R.bottom); }

void TdxSideBarPainter::Paint() {
  TdxSideBar* bar = OwnerSideBar;
  TdxSideBarViewInfo* vi = LayoutInfo.get();
  // A changed active group is animated first, and the normal painting then draws the final state
  // over it.
  if (bar->ActiveGroup() && bar->PrevActiveGroup() && bar->PrevActiveGroup() != bar->ActiveGroup() &&
      !vi->GroupViewInfos.empty())
    AnimateGroupChange();
  bar->ForgetPrevActiveGroup();
  if (!vi->LayoutValid) vi->Calculate();
  DrawGroups();
  DrawBorder();
  // The buttons lie over the items area, so they must be drawn and excluded before the items.
  DrawScrollButtons();
  DrawItems();
  // Nearly all that is still open in the clip region is empty space, so the fill doesn't wipe out
  // what is already drawn.
  FillBackground(bar->ClientRect());
  // The mark comes after the fill, which would otherwise cover it. The clip still keeps it off the
  // headers and buttons.
  DrawDropMark();
}

void TdxSideBarPainter::DrawGroups() {
  for (auto& g : LayoutInfo->GroupViewInfos) DrawGroup(g.get());
}

void TdxSideBarPainter::DrawItems() {
  for (auto& i : LayoutInfo->ItemViewInfos) DrawItem(i.get());
}

void TdxSideBarPainter::DrawItem(TdxSideItemViewInfo* ItemViewInfo) {
  DrawItemImage(ItemViewInfo);
  DrawItemCaption(ItemViewInfo);
}

void TdxSideBarPainter::FillBackground(const TRect& Rect) {
  TdxSideBar* bar = OwnerSideBar;
  TCanvas* c = Canvas();
  // A picture goes before a gradient, and a gradient before the plain colour. Small rectangles
  // such as captions come through here too, so all three must give the same pixels for a part as
  // for the whole bar.
  if (bar->BkPicture()->Graphic() && !bar->BkPicture()->Graphic()->Empty()) {
    DrawTiledPicture(c, bar->BkPicture(), Rect);
  } else if (bar->BkGround()->IsGradient()) {
    FillGradient(c, bar->BkGround()->BeginColor(), bar->BkGround()->EndColor(), bar->BkGround()->Step(),
                 bar->BkGround()->FillStyle() == bfsHorz, Rect, bar->ClientWidth(), bar->ClientHeight());
  } else {
    c->Brush()->SetColor(bar->Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(Rect);
  }
}

// The tiles are anchored at the canvas origin, not at Rect, so a piece painted alone joins up with
// its surroundings.
void DrawTiledPicture(TCanvas* Canvas, TPicture* Picture, const TRect& Rect) {
  TGraphic* g = Picture->Graphic();
  std::unique_ptr<TBitmap> temp;
  TBitmap* bmp = dynamic_cast<TBitmap*>(g);
  if (!bmp) {
    if (dynamic_cast<TIcon*>(g) || dynamic_cast<TMetafile*>(g)) {
      // Icons and metafiles can't be the source of BitBlt, so they are drawn once into a bitmap
      // that lives for this call.
      temp = std::make_unique<TBitmap>();
      temp->SetWidth(g->Width());
      temp->SetHeight(g->Height());
      temp->Canvas()->Draw(0, 0, g);
      bmp = temp.get();
    } else {
      // Other kinds of graphic aren't tiled, and the area gets the canvas's current brush.
      Canvas->FillRect(Rect);
      return;
    }
  }
  const Integer w = bmp->Width(), h = bmp->Height();
  // An empty bitmap would make the remainders below divide by zero.
  if (w <= 0 || h <= 0) return;
  HDC src = bmp->Canvas()->Handle();
  HDC dst = Canvas->Handle();
  for (Integer y = Rect.top; y < Rect.bottom;) {
    // The offset into the tile, kept positive for negative coordinates too. With h 32, y 50 gives
    // 18 and a first band of 14, which ends at 64 on a tile edge; y -5 gives 27.
    Integer oy = ((y % h) + h) % h;
    Integer bandH = std::min(h - oy, Rect.bottom - y);
    for (Integer x = Rect.left; x < Rect.right;) {
      Integer ox = ((x % w) + w) % w;
      Integer bandW = std::min(w - ox, Rect.right - x);
      BitBlt(dst, x, y, bandW, bandH, src, ox, oy, SRCCOPY);
      x += bandW;
    }
    y += bandH;
  }
}

// Paints bands of Step pixels, each in one colour. Horizontal means the bands lie flat and the
// colour changes from top to bottom, over the client size and not over Rect.
void FillGradient(TCanvas* Canvas, TColor BeginColor, TColor EndColor, Integer Step, bool Horizontal,
                  const TRect& Rect, Integer ClientWidth, Integer ClientHeight) {
  const COLORREF b = ColorToRGB(BeginColor), e = ColorToRGB(EndColor);
  const double span = Horizontal ? ClientHeight : ClientWidth;
  // A Step of zero would divide by zero below, and a negative one would move p the wrong way.
  if (span <= 0 || Step <= 0) return;
  // The change of each colour channel per band, negative when the channel falls. Red from 0 to 200
  // over 200 pixels with Step 10 gives 10.
  const double d[3] = {(GetRValue(e) - GetRValue(b)) * Step / span, (GetGValue(e) - GetGValue(b)) * Step / span,
                       (GetBValue(e) - GetBValue(b)) * Step / span};
  Integer p = Horizontal ? Rect.top : Rect.left;
  const Integer end = Horizontal ? Rect.bottom : Rect.right;
  // The colour at the start of Rect, so a partial fill begins with the shade for its position: at
  // p 25 in that example, red is 25.
  double c[3] = {GetRValue(b) + p * d[0] / Step, GetGValue(b) + p * d[1] / Step, GetBValue(b) + p * d[2] / Step};
  HDC dc = Canvas->Handle();
  while (p < end) {
    RECT band = Horizontal ? RECT{Rect.left, p, Rect.right, std::min(p + Step, end)}
                           : RECT{p, Rect.top, std::min(p + Step, end), Rect.bottom};
    GdiBrush brush(CreateSolidBrush(
        RGB(static_cast<Integer>(c[0]), static_cast<Integer>(c[1]), static_cast<Integer>(c[2]))));
    FillRect(dc, &band, brush.Handle());
    // Later bands start at multiples of Step: from p 25 with Step 10 the next starts are 30, 40
    // and 50.
    p = p - (p % Step) + Step;
    for (int k = 0; k < 3; ++k) c[k] += d[k];
  }
}

RTL_BEGIN_CLASS(TdxSideBarStandardPainter)
RTL_END_CLASS

void TdxSideBarStandardPainter::DrawGroup(TdxSideGroupViewInfo* GroupViewInfo) {
  TdxSideBar* bar = OwnerSideBar;
  TCanvas* c = Canvas();
  c->Font()->Assign(bar->GroupFont());
  c->Brush()->SetColor(clBtnFace);
  const TRect header = GroupViewInfo->HeaderRect;
  TRect inner = DrawButtonFace(c, header, 1, bsNew, true, false, false);
  std::string caption = truncateText(DC(), GroupViewInfo->HeaderGroup->Caption(), header.right - header.left);
  caption = truncateText(DC(), caption, inner.right - inner.left);
  // The button face is already painted, so the text must not fill its own background.
  SetBkMode(DC(), TRANSPARENT);
  RECT r = inner;
  DrawTextA(DC(), caption.c_str(), static_cast<int>(caption.size()), &r, kGroupCaptionFlags);
  ExcludeRect(header);
}

// The text is drawn first and its cell excluded, so the face is filled around it and the text
// isn't wiped and redrawn.
void TdxSideBarPainter::drawFlatGroup(TdxSideGroupViewInfo* GroupViewInfo, bool ActiveLine) {
  TdxSideBar* bar = OwnerSideBar;
  TCanvas* c = Canvas();
  c->Font()->Assign(bar->GroupFont());
  c->Brush()->SetColor(clBtnFace);
  c->Brush()->SetStyle(bsSolid);
  HDC dc = DC();
  const TRect header = GroupViewInfo->HeaderRect;
  TRect r = inflatedRect(header, -1, -1);
  const std::string caption = truncateText(dc, GroupViewInfo->HeaderGroup->Caption(), header.right - header.left);
  // The text cell is painted with the face colour: it is kept out of the fill below.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, ColorToRGB(clBtnFace));
  RECT rr = r;
  DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &rr, kGroupCaptionFlags);
  RECT t = r;
  DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &t,
            DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_CALCRECT);
  // A caption wider than the header was drawn with an ellipsis, so its cell is limited to the
  // header's inner width.
  if (t.right - t.left > r.right - r.left) {
    t.left = r.left;
    t.right = r.right;
  }
  const Integer tw = t.right - t.left, th = t.bottom - t.top;
  // Centres the measured cell where the text was drawn: in r from 1 to 99, a text of 40 covers 30
  // to 70.
  t.left = r.left + (r.right - r.left - tw) / 2;
  t.right = t.left + tw;
  t.top = r.top + (r.bottom - r.top - th) / 2;
  t.bottom = t.top + th;
  ExcludeRect(TRect(t));
  c->FillRect(r);
  // Back to the full header size, because the edges lie in the pixel left free above.
  r = inflatedRect(r, 1, 1);
  RECT e = r;
  const bool hot = bar->HotGroup() == GroupViewInfo->HeaderGroup;
  // Three looks: a thin raised edge normally, a heavier lower right edge under the mouse, and a
  // sunken edge while pressed.
  if (!hot) {
    DrawEdge(dc, &e, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    DrawEdge(dc, &e, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
  } else if (!bar->HotGroupPressed()) {
    DrawEdge(dc, &e, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    DrawEdge(dc, &e, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
    // Moves one pixel inwards, so the second line lies beside the first instead of over it.
    InflateRect(&e, -1, -1);
    DrawEdge(dc, &e, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
  } else {
    DrawEdge(dc, &e, BDR_SUNKENINNER, BF_LEFT | BF_TOP);
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RIGHT | BF_BOTTOM);
    InflateRect(&e, -1, -1);
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_LEFT | BF_TOP);
  }
  r = header;
  if (ActiveLine && GroupViewInfo->HeaderGroup == bar->ActiveGroup()) {
    // The line goes one pixel below the header, and the larger rectangle is then excluded so that
    // the items and the fill leave it alone.
    r.bottom += 1;
    RECT line = r;
    DrawEdge(dc, &line, BDR_RAISEDOUTER, BF_BOTTOM);
  }
  ExcludeRect(r);
}

void TdxSideBarPainter::drawSunkenBorder() {
  TdxSideBar* bar = OwnerSideBar;
  RECT r{0, 0, bar->ClientWidth(), bar->ClientHeight()};
  DrawEdge(DC(), &r, BDR_SUNKENOUTER, BF_RECT);
  // Narrows the clip region to the inside, so nothing drawn later can reach the border.
  IntersectRect(TRect{1, 1, bar->ClientWidth() - 1, bar->ClientHeight() - 1});
}

void TdxSideBarPainter::DrawItemImage(TdxSideItemViewInfo* ItemViewInfo) {
  TRect r = ItemViewInfo->ImageBounds();
  DrawItemBackground(ItemViewInfo, r);
  TCustomImageList* images = ItemViewInfo->Images();
  const Integer index = ItemViewInfo->ImageIndex();
  if (!images || index < 0 || index >= images->Count()) return;
  if (images->HandleAllocated())
    images->Draw(Canvas(), ItemViewInfo->ImageArea.left, ItemViewInfo->ImageArea.top, index, images->DrawingStyle(),
                 images->ImageType(), true);
  DrawItemFrame(ItemViewInfo);
  // The excluded area ends with the items area. Whatever an item cut off at the bottom would cover
  // beyond that is left to the background fill.
  r.bottom = std::min(r.bottom, LayoutInfo->ItemsRect.bottom);
  ExcludeRect(r);
}

void TdxSideBarPainter::DrawItemFrame(TdxSideItemViewInfo* ItemViewInfo) {
  TdxSideBarItem* item = ItemViewInfo->ViewedItem;
  if (!item->Enabled()) return;
  TdxSideBar* bar = OwnerSideBar;
  TRect f;
  ItemViewInfo->GetFrameRect(f);
  RECT e = f;
  // Selection and a pressed mouse button look the same, and both win over the raised frame of a
  // merely focused item.
  if (bar->SelectedItem() == item || (bar->FocusedItem() == item && bar->FocusedItemPressed()))
    DrawEdge(DC(), &e, BDR_SUNKENINNER, BF_RECT);
  else if (bar->FocusedItem() == item)
    DrawEdge(DC(), &e, BDR_RAISEDOUTER, BF_RECT);
  else
    return;
  const TRect ib = ItemViewInfo->ImageBounds();
  // A frame larger than the image isn't covered by the exclusion in DrawItemImage. Its four edge
  // lines are excluded one by one, which leaves the inside open for the caption and the
  // background.
  if (f.left < ib.left || f.top < ib.top) {
    ExcludeRect(TRect{f.left, f.top, f.right, f.top + 1});
    ExcludeRect(TRect{f.left, f.bottom - 1, f.right, f.bottom});
    ExcludeRect(TRect{f.left, f.top, f.left + 1, f.bottom});
    ExcludeRect(TRect{f.right - 1, f.top, f.right, f.bottom});
  }
}

void TdxSideBarPainter::DrawItemCaption(TdxSideItemViewInfo* ItemViewInfo) {
  TdxSideBar* bar = OwnerSideBar;
  TdxSideBarItem* item = ItemViewInfo->ViewedItem;
  UINT flags = isSmall(bar) ? kSmallCaptionFlags | DT_END_ELLIPSIS : kLargeCaptionFlags;
  TCanvas* c = Canvas();
  TRect r = ItemViewInfo->CaptionArea;
  // The caption area is excluded at the end, so the final fill won't reach it and the background
  // must be painted here.
  FillBackground(r);
  c->Font()->Assign(bar->ItemFont());
  c->Brush()->SetStyle(bsClear);
  HDC dc = DC();
  SetBkMode(dc, TRANSPARENT);
  // A caption that would start below the items area is not drawn at all. One that starts inside
  // and runs over is cut by the clip region.
  if (contains(LayoutInfo->ItemsRect, TPoint{r.left, r.top})) {
    const std::string caption = item->Caption();
    RECT rr = r;
    if (item->Enabled()) {
      DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &rr, flags);
    } else {
      const TColor old = c->Font()->Color();
      // Disabled text looks engraved: a light copy one pixel down and right, then the dark text
      // over it.
      c->Font()->SetColor(clBtnHighlight);
      RECT moved = rr;
      OffsetRect(&moved, 1, 1);
      // Fetched again after each colour change, so the new font colour is in the device context
      // before the raw call draws with it.
      dc = DC();
      DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &moved, flags);
      c->Font()->SetColor(clBtnShadow);
      dc = DC();
      DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &rr, flags);
      c->Font()->SetColor(old);
    }
  }
  // Undoes the clear style set above, which would leave later fills without colour.
  c->Brush()->SetStyle(bsSolid);
  ExcludeRect(r);
}

void TdxSideBarPainter::DrawScrollButtons() {
  TdxSideBar* bar = OwnerSideBar;
  TdxSideBarViewInfo* vi = LayoutInfo.get();
  // DragOver sets the pressed flags to scroll during a drag. The buttons are not drawn pushed
  // then, because nobody is pressing them.
  const bool dragging = CurrentSideBarDrag() != nullptr;
  if (vi->IsScrollUpVisible()) {
    RECT r = vi->ScrollUpRect;
    DrawFrameControl(DC(), &r, DFC_SCROLL,
                     DFCS_SCROLLUP | (bar->ScrollUpPressed() && !dragging ? DFCS_PUSHED : 0));
    ExcludeRect(vi->ScrollUpRect);
  }
  if (vi->IsScrollDownVisible()) {
    RECT r = vi->ScrollDownRect;
    DrawFrameControl(DC(), &r, DFC_SCROLL,
                     DFCS_SCROLLDOWN | (bar->ScrollDownPressed() && !dragging ? DFCS_PUSHED : 0));
    ExcludeRect(vi->ScrollDownRect);
  }
}

void TdxSideBarPainter::DrawDropMark() {
  TdxSideBar* bar = OwnerSideBar;
  if (bar->DropPosition() == dxsbDropNone) return;
  TdxSideBarViewInfo* vi = LayoutInfo.get();
  TdxSideItemViewInfo* target = vi->FindItemViewInfo(bar->DropTargetItem());
  TRect r;
  if (target) target->GetDropMarkRect(bar->DropPosition(), r);
  else {
    // With no target in the layout, as in an empty group, the mark goes to the top of the items
    // area.
    r = vi->ItemsRect;
    r.bottom = r.top + 8;
  }
  r.left += bar->SpaceHeight();
  r.right -= bar->SpaceHeight();
  TCanvas* c = Canvas();
  const TColor oldBrush = c->Brush()->Color();
  const TColor oldPen = c->Pen()->Color();
  c->Brush()->SetColor(clBlack);
  c->Brush()->SetStyle(bsSolid);
  c->Pen()->SetColor(clBlack);
  // The middle of the strip, which is 8 pixels high in each case that gets here.
  const Integer y = r.top + 4;
  c->MoveTo(r.left + 9, y);
  c->LineTo(r.right - 9, y);
  // At either end of the list the arrow half pointing outwards is left off. With r.top 20 and y
  // 24, a middle mark spans 20 to 28, the first 24 to 28, and the last 20 to 24. Reading front()
  // is allowed because a target that was found means the list isn't empty.
  const bool firstMark = !target || (bar->DropPosition() == dxsbDropBefore && target == vi->ItemViewInfos.front().get());
  const bool lastMark = !target || (bar->DropPosition() == dxsbDropAfter && target == vi->ItemViewInfos.back().get());
  const Integer top = firstMark ? y : r.top;
  const Integer bottom = lastMark ? y : r.bottom;
  // For a half arrow, row y is its black edge, so the fill starts one pixel inside the half that
  // exists.
  const Integer d = firstMark && !lastMark ? 1 : (lastMark && !firstMark ? -1 : 0);
  c->Polyline({TPoint{r.left, top}, TPoint{r.left, bottom}, TPoint{r.left + 8, y}, TPoint{r.left, top}});
  // The fill spreads until it meets black. Without a target the arrow has no height and encloses
  // nothing, so filling would run out over the bar.
  if (top != bottom) c->FloodFill(r.left + 4, y + d, clBlack, fsBorder);
  c->Polyline({TPoint{r.right, top}, TPoint{r.right, bottom}, TPoint{r.right - 8, y}, TPoint{r.right, top}});
  if (top != bottom) c->FloodFill(r.right - 4, y + d, clBlack, fsBorder);
  c->Brush()->SetColor(oldBrush);
  c->Pen()->SetColor(oldPen);
}

// Slides the old picture out before the new group is painted, scrolling the pixels already on the
// screen. The layout is calculated for the new group first, so the slide covers the area its items
// will take.
void TdxSideBarPainter::AnimateGroupChange() {
  TdxSideBar* bar = OwnerSideBar;
  TdxSideBarViewInfo* vi = LayoutInfo.get();
  TdxSideGroup* prev = bar->PrevActiveGroup();
  TdxSideGroup* active = bar->ActiveGroup();
  if (!vi->LayoutValid) vi->Calculate();
  TRect bounds;
  vi->GetBounds(bounds);
  TRect r = vi->ItemsRect;
  r.left = bounds.left;
  r.right = bounds.right;
  for (size_t i = 0; i < vi->GroupViewInfos.size(); ++i) {
    if (vi->GroupViewInfos[i]->HeaderGroup != active) continue;
    r.top = vi->GroupViewInfos[i]->HeaderRect.bottom;
    if (i + 1 < vi->GroupViewInfos.size()) r.bottom = vi->GroupViewInfos[i + 1]->HeaderRect.top;
  }
  // Going to an earlier group moves the picture down, going to a later one moves it up.
  const Integer direction = active->Index() < prev->Index() ? 1 : -1;
  Integer step = 1;
  DWORD t0 = GetTickCount();
  const Integer groupHeight = vi->GetGroupHeight();
  // Each round takes step pixels off the area, so it ends when about one header's height is left.
  while (groupHeight < r.bottom - r.top) {
    RECT clip = r;
    // No flags are given, so the uncovered strip isn't invalidated and has to be filled by hand
    // below.
    ScrollWindowEx(bar->Handle(), 0, step * direction, &clip, &clip, nullptr, nullptr, 0);
    TRect strip = direction > 0 ? TRect{r.left, r.top, r.right, r.top + step} : TRect{r.left, r.bottom - step, r.right, r.bottom};
    FillBackground(strip);
    if (direction > 0) r.top += step;
    else r.bottom -= step;
    // The step grows by 2 after each 50 ms or so: 1, then 3, then 5. A slow screen or a tall bar
    // thus gets larger jumps instead of a longer wait. The unsigned difference stays right when
    // the tick count wraps.
    if (GetTickCount() - t0 > 50) {
      step += 2;
      t0 = GetTickCount();
    }
  }
  bar->ForgetPrevActiveGroup();
}

void TdxSideBarPainter::invalidateRgn(HRGN Rgn) { InvalidateRgn(OwnerSideBar->Handle(), Rgn, TRUE); }

void TdxSideBarPainter::InvalidateGroup(TdxSideGroup* Group) {
  TdxSideGroupViewInfo* g = LayoutInfo->FindGroupViewInfo(Group);
  if (!g) return;
  RECT r = g->HeaderRect;
  InvalidateRect(OwnerSideBar->Handle(), &r, TRUE);
}

void TdxSideBarPainter::InvalidateItemsArea() {
  TRect b;
  LayoutInfo->GetBounds(b);
  GdiRegion rgn = rectRegion(b);
  // Cutting the headers out keeps them from being erased and redrawn when only the items change.
  for (auto& g : LayoutInfo->GroupViewInfos)
    CombineRgn(rgn.Handle(), rgn.Handle(), rectRegion(g->HeaderRect).Handle(), RGN_DIFF);
  invalidateRgn(rgn.Handle());
}

void TdxSideBarPainter::InvalidateScrollButtons() {
  TdxSideBarViewInfo* vi = LayoutInfo.get();
  if (!vi->IsScrollUpVisible() && !vi->IsScrollDownVisible()) return;
  RECT u = vi->ScrollUpRect, d = vi->ScrollDownRect, r;
  // UnionRect ignores an empty rectangle, so with one button visible just that button is
  // repainted. With both, the union also takes in the strip between them.
  UnionRect(&r, &u, &d);
  InvalidateRect(OwnerSideBar->Handle(), &r, TRUE);
}

void TdxSideBarPainter::InvalidateItem(TdxSideBarItem* Item) {
  TdxSideItemViewInfo* i = LayoutInfo->FindItemViewInfo(Item);
  if (!i) return;
  GdiRegion rgn = rectRegion(inflatedRect(i->ImageArea, 1, 1));
  CombineRgn(rgn.Handle(), rgn.Handle(), rectRegion(i->CaptionArea).Handle(), RGN_OR);
  // Items can run past the bottom of their area. Without this cut the header below would be
  // repainted as well.
  CombineRgn(rgn.Handle(), rgn.Handle(), rectRegion(LayoutInfo->ItemsRect).Handle(), RGN_AND);
  invalidateRgn(rgn.Handle());
}

void TdxSideBarPainter::InvalidateItemFrame(TdxSideBarItem* Item) {
  TdxSideItemViewInfo* i = LayoutInfo->FindItemViewInfo(Item);
  if (!i) return;
  TRect f;
  i->GetFrameRect(f);
  GdiRegion rgn = rectRegion(inflatedRect(f, 1, 1));
  // The picture itself is taken out, so moving the focus redraws the frame without making the
  // image flicker.
  CombineRgn(rgn.Handle(), rgn.Handle(), rectRegion(i->ImageArea).Handle(), RGN_DIFF);
  CombineRgn(rgn.Handle(), rgn.Handle(), rectRegion(LayoutInfo->ItemsRect).Handle(), RGN_AND);
  invalidateRgn(rgn.Handle());
}

// --- XP.

TColor dxSideBarXPHighlightColor() {
  const COLORREF btn = ColorToRGB(clBtnFace), hl = ColorToRGB(clHighlight), win = ColorToRGB(clWindow);
  // With a pure black or white button face the mixture is skipped and the plain highlight colour
  // is used.
  if (btn == RGB(0, 0, 0) || btn == RGB(255, 255, 255)) return static_cast<TColor>(hl);
  auto mix = [](Integer b, Integer h, Integer w) {
    // The weights add up to 100, but one is negative, so the sum can leave the byte range. Button
    // 192, highlight 0 and window 255 give -4 + 0 + 184 = 180, while button 0 with 255 for the
    // others gives 261 and is cut to 255.
    return std::clamp(MulDiv(b, -2, 100) + MulDiv(h, 30, 100) + MulDiv(w, 72, 100), 0, 255);
  };
  COLORREF c = RGB(mix(GetRValue(btn), GetRValue(hl), GetRValue(win)), mix(GetGValue(btn), GetGValue(hl), GetGValue(win)),
                   mix(GetBValue(btn), GetBValue(hl), GetBValue(win)));
  // Taken to the nearest colour the screen can show. The temporary device context lives until the
  // end of this statement.
  c = GetNearestColor(ScreenDC(), c);
  return static_cast<TColor>(c);
}

RTL_BEGIN_CLASS(TdxSideBarXPPainter)
RTL_END_CLASS

void TdxSideBarXPPainter::DrawItemBackground(TdxSideItemViewInfo* ItemViewInfo, const TRect& Rect) {
  TdxSideBar* bar = OwnerSideBar;
  TdxSideBarItem* item = ItemViewInfo->ViewedItem;
  if (bar->SelectedItem() == item || bar->FocusedItem() == item) {
    Canvas()->Brush()->SetColor(dxSideBarXPHighlightColor());
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->FillRect(Rect);
  } else {
    // The image area is excluded after drawing, so an item without highlight needs its background
    // painted now.
    FillBackground(Rect);
  }
}

void TdxSideBarXPPainter::DrawItemFrame(TdxSideItemViewInfo* ItemViewInfo) {
  TdxSideBar* bar = OwnerSideBar;
  TdxSideBarItem* item = ItemViewInfo->ViewedItem;
  if (bar->SelectedItem() != item && bar->FocusedItem() != item) return;
  TCanvas* c = Canvas();
  const TColor old = c->Brush()->Color();
  c->Brush()->SetColor(clHighlight);
  // The frame runs along the inside edge of the image bounds, so the exclusion in DrawItemImage
  // already covers it.
  c->FrameRect(ItemViewInfo->ImageBounds());
  c->Brush()->SetColor(old);
}

// Here focus changes the fill behind the picture as well as the frame, so the whole image bounds
// are repainted, not just a ring around the image.
void TdxSideBarXPPainter::InvalidateItemFrame(TdxSideBarItem* Item) {
  TdxSideItemViewInfo* i = LayoutInfo->FindItemViewInfo(Item);
  if (!i) return;
  RECT r = i->ImageBounds();
  InvalidateRect(OwnerSideBar->Handle(), &r, TRUE);
}
