// The GDI guards: an owned object is deleted exactly when its owner lets it go (scope end,
// reset, move), never once released; a selection puts the DC's former object back however
// the scope ends; a memory DC is deleted.
#include "platform/gui/GdiGuards.h"

#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestFramework.h"

namespace {

bool alive(HGDIOBJ Object) { return GetObjectType(Object) != 0; }

// One kind of GDI object: how to make one and the object type GDI reports for it.
struct Kind {
  const char* name;
  std::function<HGDIOBJ()> make;
  DWORD type;
};

std::vector<Kind> kinds() {
  return {
      {"brush", [] { return static_cast<HGDIOBJ>(CreateSolidBrush(RGB(1, 2, 3))); }, OBJ_BRUSH},
      {"pen", [] { return static_cast<HGDIOBJ>(CreatePen(PS_SOLID, 1, RGB(1, 2, 3))); }, OBJ_PEN},
      {"font", [] { return static_cast<HGDIOBJ>(CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma")); }, OBJ_FONT},
      {"region", [] { return static_cast<HGDIOBJ>(CreateRectRgn(0, 0, 4, 4)); }, OBJ_REGION},
      {"bitmap", [] { return static_cast<HGDIOBJ>(CreateBitmap(4, 4, 1, 32, nullptr)); }, OBJ_BITMAP},
  };
}

TEST(GdiObject, DeletesItsObjectAtScopeEndAndWhenReplaced) {
  for (const Kind& k : kinds()) {
    HGDIOBJ first = k.make();
    ASSERT_EQ(GetObjectType(first), k.type) << k.name;
    HGDIOBJ second = k.make();
    {
      GdiObject<HGDIOBJ> owner(first);
      EXPECT_EQ(owner.Handle(), first) << k.name;
      owner.Reset(owner.Handle());
      EXPECT_TRUE(alive(first)) << k.name << ": resetting to the same handle keeps it";
      owner.Reset(second);
      EXPECT_FALSE(alive(first)) << k.name << ": replaced, the first object is deleted";
      EXPECT_TRUE(alive(second)) << k.name;
    }
    EXPECT_FALSE(alive(second)) << k.name << ": deleted when its owner goes";
  }
}

TEST(GdiObject, AReleasedOrMovedObjectIsDeletedOnlyByItsLastOwner) {
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  {
    GdiBrush owner(brush);
    EXPECT_EQ(owner.Release(), brush);
    EXPECT_FALSE(owner) << "released: it owns nothing";
  }
  EXPECT_TRUE(alive(brush)) << "a released object survives its former owner";

  GdiBrush outer;
  {
    GdiBrush inner(brush);
    outer = std::move(inner);
    EXPECT_EQ(inner.Handle(), nullptr);
  }
  EXPECT_TRUE(alive(brush)) << "the moved-from owner does not delete";
  GdiBrush last(std::move(outer));
  last.Reset();
  EXPECT_FALSE(alive(brush)) << "the last owner deletes";
}

TEST(GdiSelection, PutsTheFormerObjectBackHoweverTheScopeEnds) {
  MemoryDC dc(nullptr);
  ASSERT_NE(dc.Handle(), nullptr);
  HGDIOBJ original = GetCurrentObject(dc, OBJ_PEN);
  GdiPen red(CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
  GdiPen blue(CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
  struct Case {
    const char* name;
    bool throws;
    bool twice;
  };
  for (const Case& c : {Case{"normal end", false, false}, Case{"exception", true, false},
                        Case{"selected twice", false, true}}) {
    try {
      GdiSelection selection(dc, red.Handle());
      EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), red.Handle()) << c.name;
      if (c.twice) {
        selection.Select(blue.Handle());
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), blue.Handle()) << c.name;
      }
      if (c.throws) throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), original) << c.name << ": the DC's own pen is back";
  }
  {
    GdiSelection nothing(dc, nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), original) << "a null object selects nothing";
  }
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), original);
}

// Declared in the usual order (object, DC, selection), the guards leave nothing behind: the
// bitmap is deselected before the DC goes and deleted last.
TEST(GdiSelection, GuardsDeclaredInOrderFreeBitmapAndDCTogether) {
  HBITMAP raw = nullptr;
  HDC rawDC = nullptr;
  {
    GdiBitmap bitmap(CreateBitmap(8, 8, 1, 32, nullptr));
    raw = bitmap.Handle();
    MemoryDC dc(nullptr);
    rawDC = dc.Handle();
    GdiSelection selection(dc, bitmap.Handle());
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), raw);
    RECT r{0, 0, 8, 8};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  EXPECT_FALSE(alive(raw)) << "the bitmap is deleted";
  EXPECT_EQ(GetObjectType(rawDC), 0u) << "the memory DC is deleted";
}

}  // namespace
