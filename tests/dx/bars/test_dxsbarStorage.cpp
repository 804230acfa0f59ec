// The side bar's groups and items kept in the registry: written and read back, bound items
// found again in the store, old groups removed, and a missing or damaged layout read as
// the groups the side bar already has, with nothing lost and nothing raised.
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "dx/bars/dxsbar.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Saves side bars under one registry key, loads them into fresh bars and compares the results as
// text built by sideBarLayoutOf. The fixture deletes the key around each test, so no layout
// carries over to the next. Items get values derived from their index, which lets the expected
// strings be worked out by hand, and writeValue spoils single values of a saved layout. Several
// loading bars first get a group of their own, so that replaced groups can be told from kept ones.
const std::string kSideBarPath = "\\Software\\GeradorDeEstratosTestes\\BarraLateral";

// Opens its loading step, as a form reader does at its end.
class TLoadingSideBar : public TdxSideBar {
public:
  using TdxSideBar::TdxSideBar;
  void FinishLoading() { Loaded(); }
};

// Flattens a bar to one string, with items as caption/custom data/hint/large image/small
// image/tag. Empty texts leave their slashes side by side, as in "Guardado///7/-1/0;". A visible
// group, a group without small icons and an unbound item get no marker.
std::string sideBarLayoutOf(TdxSideBar* Bar) {
  std::string text;
  for (Integer i = 0; i < Bar->Groups()->Count(); ++i) {
    TdxSideGroup* g = Bar->Groups()->Items(i);
    text += g->Caption() + (g->IconType() == dxsgSmallIcon ? "(small)" : "") + (g->Visible() ? "" : "(hidden)") + "[";
    for (Integer j = 0; j < g->ItemCount(); ++j) {
      TdxSideBarItem* item = g->Items()->Items(j);
      text += Format("%s/%s/%s/%d/%d/%d%s;", item->Caption(), item->CustomData(), item->Hint(), item->LargeImage(),
                     item->SmallImage(), item->Tag(), item->StoredItem() ? "/bound" : "");
    }
    text += "]";
  }
  return text;
}

class SideBarStorageTest : public ::testing::Test {
protected:
  void SetUp() override {
    clearKey();
    form.reset(New<TForm>(nullptr));
    bar = newBar();
  }
  void TearDown() override {
    // The form goes first: a bar that stores its layout writes it when deleted, and clearing the
    // key afterwards removes that too.
    form.reset();
    clearKey();
  }
  static void clearKey() {
    TRegistry reg;
    reg.DeleteKey(kSideBarPath);
  }
  TLoadingSideBar* newBar() {
    // The form owns the bar, so tests need not delete it.
    auto* b = new TLoadingSideBar(form.get());
    b->SetParent(form.get());
    return b;
  }
  // Item 2 of "Projetos" becomes Projetos2/dados2/dica2/2/12/102. An Items of 0 gives an empty
  // group.
  TdxSideGroup* group(TdxSideBar* Bar, const std::string& Caption, Integer Items) {
    TdxSideGroup* g = Bar->Groups()->Add();
    g->SetCaption(Caption);
    for (Integer i = 0; i < Items; ++i) {
      TdxSideBarItem* item = g->Items()->Add();
      item->SetCaption(Caption + IntToStr(i));
      item->SetCustomData("dados" + IntToStr(i));
      item->SetHint("dica" + IntToStr(i));
      item->SetLargeImage(i);
      item->SetSmallImage(10 + i);
      item->SetTag(100 + i);
    }
    return g;
  }
  // Creates the key if it is absent. A failed ASSERT_TRUE leaves only this helper, and the calling
  // test goes on.
  static void writeValue(const std::string& Key, const std::function<void(TRegistry&)>& Write) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    Write(reg);
  }

  std::unique_ptr<TForm> form;
  TLoadingSideBar* bar = nullptr;
};

TEST_F(SideBarStorageTest, GroupsAndItemsAreWrittenAndReadBack) {
  group(bar, "Projetos", 3)->SetIconType(dxsgSmallIcon);
  group(bar, "Vazio", 0)->SetVisible(false);
  bar->SaveToRegistry(kSideBarPath);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSideBarPath, false));
    EXPECT_EQ(reg.ReadInteger("GroupCount"), 2);
    // The path starts with a backslash, so it is taken from the root key and not from the key
    // opened before.
    ASSERT_TRUE(reg.OpenKey(kSideBarPath + "\\Group0", false));
    EXPECT_EQ(reg.ReadString("Caption"), "Projetos");
    EXPECT_EQ(reg.ReadInteger("IconType"), 1);
    EXPECT_EQ(reg.ReadInteger("ItemCount"), 3);
    ASSERT_TRUE(reg.OpenKey(kSideBarPath + "\\Group0\\Item2", false));
    EXPECT_EQ(reg.ReadString("CustomData"), "dados2");
    EXPECT_TRUE(reg.ReadBool("IsDefault"));
    EXPECT_FALSE(reg.ValueExists("StoredItem")) << "written only for a bound item";
  }
  TLoadingSideBar* other = newBar();
  group(other, "Do formulário", 1);
  other->LoadFromRegistry(kSideBarPath);
  EXPECT_EQ(sideBarLayoutOf(other),
            "Projetos(small)[Projetos0/dados0/dica0/0/10/100;Projetos1/dados1/dica1/1/11/101;"
            "Projetos2/dados2/dica2/2/12/102;]Vazio[]")
      << "the form's groups are replaced; every group comes back visible";
}

TEST_F(SideBarStorageTest, BoundItemsAreFoundAgainInTheStoreByName) {
  auto* store = new TdxSideBarStore(form.get());
  auto* stored = new TdxStoredSideItem(form.get());
  stored->SetName("ItemGuardado");
  stored->JoinStore(store);
  stored->SetCaption("Guardado");
  stored->SetLargeImage(7);
  bar->SetStore(store);
  TdxSideGroup* g = group(bar, "G", 0);
  g->Items()->Add()->SetStoredItem(stored);
  bar->SaveToRegistry(kSideBarPath);

  TLoadingSideBar* same = newBar();
  // The store has to be set before the load, which looks the bound item up in it.
  same->SetStore(store);
  same->LoadFromRegistry(kSideBarPath);
  EXPECT_EQ(sideBarLayoutOf(same), "G[Guardado///7/-1/0/bound;]");
  // Changed after the load, so only a live binding can show the new caption; a copied value would
  // still read "Guardado".
  stored->SetCaption("Mudou");
  EXPECT_EQ(same->Groups()->Items(0)->Items()->Items(0)->Caption(), "Mudou") << "bound and showing the stored values";

  // A store without that name: the item comes back unbound with the saved values.
  auto* otherStore = new TdxSideBarStore(form.get());
  TLoadingSideBar* other = newBar();
  other->SetStore(otherStore);
  other->LoadFromRegistry(kSideBarPath);
  // The caption is the one saved before stored was changed to "Mudou", so it comes from the
  // registry and not from the stored item.
  EXPECT_EQ(sideBarLayoutOf(other), "G[Guardado///7/-1/0;]");
}

TEST_F(SideBarStorageTest, SavingRemovesGroupsOfAnEarlierRunAndACountOfZeroKeepsTheForm) {
  group(bar, "Um", 1);
  group(bar, "Dois", 1);
  group(bar, "Três", 1);
  bar->SaveToRegistry(kSideBarPath);
  // Deleting the group takes it out of the collection, so the second save writes only Group0 and
  // Group1. The Group2 key left by the first save has to be removed by that save.
  delete bar->Groups()->Items(2);
  bar->SaveToRegistry(kSideBarPath);
  {
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(kSideBarPath + "\\Group2"));
    EXPECT_TRUE(reg.KeyExists(kSideBarPath + "\\Group1\\Item0"));
  }
  // Only the count changes; the keys of both groups stay, so the load must go by the count and not
  // by the subkeys it could find.
  writeValue(kSideBarPath, [](TRegistry& reg) { reg.WriteInteger("GroupCount", 0); });
  TLoadingSideBar* other = newBar();
  group(other, "Do formulário", 1);
  const std::string before = sideBarLayoutOf(other);
  other->LoadFromRegistry(kSideBarPath);
  EXPECT_EQ(sideBarLayoutOf(other), before);
}

// A damaged or missing value leaves the side bar with the groups it had (before: the
// groups were removed first and the read error left the load half done).
TEST_F(SideBarStorageTest, AMissingOrDamagedLayoutIsReadAsTheGroupsTheSideBarHas) {
  group(bar, "A", 2);
  group(bar, "B", 1);
  bar->SaveToRegistry(kSideBarPath);
  struct Case {
    const char* what;
    // The lambdas need no captures, because clearKey and writeValue are static and the path is a
    // namespace constant.
    std::function<void()> damage;
  } cases[] = {
      {"no key at all", [] { clearKey(); }},
      {"an item's LargeImage is text",
       [] { writeValue(kSideBarPath + "\\Group1\\Item0", [](TRegistry& r) { r.WriteString("LargeImage", "x"); }); }},
      {"a group's IconType is missing",
       [] { writeValue(kSideBarPath + "\\Group1", [](TRegistry& r) { r.DeleteValue("IconType"); }); }},
      {"a group's IconType is out of range",
       [] { writeValue(kSideBarPath + "\\Group0", [](TRegistry& r) { r.WriteInteger("IconType", 9); }); }},
      {"an item's Tag is missing",
       [] { writeValue(kSideBarPath + "\\Group0\\Item1", [](TRegistry& r) { r.DeleteValue("Tag"); }); }},
  };
  for (const Case& c : cases) {
    // Writes a whole layout again, so each case meets only its own damage and not that of the case
    // before.
    bar->SaveToRegistry(kSideBarPath);
    c.damage();
    TLoadingSideBar* other = newBar();
    group(other, "Do formulário", 2);
    const std::string before = sideBarLayoutOf(other);
    EXPECT_NO_THROW(other->LoadFromRegistry(kSideBarPath)) << c.what;
    // With the damage in Group1, Group0 still reads well, so a load that replaced groups while
    // reading would show up here.
    EXPECT_EQ(sideBarLayoutOf(other), before) << c.what;
    EXPECT_EQ(other->ActiveGroup(), other->Groups()->Items(0)) << c.what;
  }
}

TEST_F(SideBarStorageTest, TheSideBarKeepsItsLayoutBetweenRunsWhenAskedTo) {
  bar->SetStoreInRegistry(true);
  bar->SetRegistryPath(kSideBarPath);
  group(bar, "Guardado", 2);
  delete bar;  // writes the layout
  TLoadingSideBar* next = newBar();
  next->SetStoreInRegistry(true);
  next->SetRegistryPath(kSideBarPath);
  group(next, "Do formulário", 1);
  // Loading happens in this step, so the flag, the path and the form's own group have to be in
  // place before it.
  next->FinishLoading();
  EXPECT_EQ(sideBarLayoutOf(next), "Guardado[Guardado0/dados0/dica0/0/10/100;Guardado1/dados1/dica1/1/11/101;]");
  EXPECT_EQ(next->ActiveGroup(), next->Groups()->Items(0));
  // With storing off, the bar does not write its layout again when the form frees it in TearDown.
  next->SetStoreInRegistry(false);
}

}  // namespace
