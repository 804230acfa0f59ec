// The bar manager's layout in the registry and in INI files: written and read back equal
// (bars, docking, floating positions, visibility, links with their user overrides, usage),
// bars added or hidden by the layout, vanished items dropped, old layouts replaced, a
// damaged or foreign layout refused whole, a failed write keeping the old file, the
// layout read at the end of loading and written when the form goes; and bars and usage
// data reset from the form's stored description (tests/fixtures/dx/BarResetForm.dfm).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarTypes.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

// The form of the stored description "BarResetForm.dfm" (resource TBARRESETFORM).
class TBarResetForm : public TForm {
  // The macro pair here and below registers the class and its two handlers with the run-time
  // library. A stored form description refers to event handlers by method name, so renaming a
  // handler means changing its registered name and the description too.
  RTL_DECLARE_CLASS(TBarResetForm, TForm)
public:
  explicit TBarResetForm(TComponent* AOwner) : TForm(AOwner) {}
  // The two counters are separate so that a test can see that one click reaches both the item's
  // own handler and the manager's. Both stand at 1 after a single click on Abrir.
  int abrirClicks = 0;
  int managerClicks = 0;
  void AbrirClick(TObject*) { ++abrirClicks; }
  void GerenteClickItem(TObject*, TdxBarItem*) { ++managerClicks; }
};

RTL_BEGIN_CLASS(TBarResetForm)
b.Method("AbrirClick", &TBarResetForm::AbrirClick);
b.Method("GerenteClickItem", &TBarResetForm::GerenteClickItem);
RTL_END_CLASS

namespace {

// Root of the layout in the registry. The fixture deletes this key before and after a test, so it
// must name nothing that a real program keeps. Tests append "\\Bar0", "\\Bar0\\ItemLink1" or
// "\\SubItem_Arquivo" to reach the parts of a layout.
const std::string kPath = "\\Software\\GeradorDeEstratosTestes\\Barras";

// Runs its loading end, as a form reader does.
class TLoadingManager : public TdxBarManager {
public:
  using TdxBarManager::TdxBarManager;
  // Managers built in code have no form reader to end their loading, so a test calls this at the
  // moment it wants the stored layout read.
  void FinishLoading() { Loaded(); }
};

// Everything a layout keeps, in one comparable text.
std::string linksOf(TdxBarItemLinks* Links) {
  // One line for each link, in index order, so a changed order shows as a difference too. A link
  // without an item prints "-". The user's picture is not in the text, only its bit in "ud"; the
  // glyph test compares pixels for that reason.
  std::string text;
  for (Integer j = 0; j < Links->Count(); ++j) {
    TdxBarItemLink* l = Links->Items(j);
    text += Format("  %s bg=%d ud=%d cap='%s' ps=%d w=%d vis=%d use=%d rec=%d\n", l->Item() ? l->Item()->Name() : "-",
                   Integer(l->BeginGroup()), static_cast<Integer>(l->UserDefine().ToBits()), l->UserCaption(),
                   static_cast<Integer>(l->UserPaintStyle()), l->UserWidth(), Integer(l->Visible()), l->UseCount(),
                   l->RecentIndex());
  }
  return text;
}

// Two managers count as equal when these texts are equal. A property missing from this text could
// get lost in saving or loading without a round-trip test failing, so a newly stored property has
// to be added here as well.
std::string layoutOf(TdxBarManager* M) {
  std::string text = Format("large=%d hint=%d shortcut=%d animations=%d recentFirst=%d fullAfterDelay=%d\n",
                            Integer(M->LargeIcons()), Integer(M->ShowHint()), Integer(M->ShowShortCutInHint()),
                            static_cast<Integer>(M->MenuAnimations()), Integer(M->MenusShowRecentItemsFirst()),
                            Integer(M->ShowFullMenusAfterDelay()));
  for (Integer i = 0; i < M->Bars()->Count(); ++i) {
    TdxBar* b = M->Bars()->Items(i);
    // The docked values and the current ones are printed apart because a floating bar still
    // remembers its docked place: after customize() Extra has DockingStyle dsNone but keeps a
    // docked site to return to.
    text += Format("bar '%s' docked=%d %d,%d one=%d row=%d float=%d,%d %dx%d dock=%d vis=%d\n", b->Caption(),
                   static_cast<Integer>(b->DockedDockingStyle()), b->DockedLeft(), b->DockedTop(), Integer(b->OneOnRow()),
                   b->Row(), b->FloatLeft(), b->FloatTop(), b->FloatClientWidth(), b->FloatClientHeight(),
                   static_cast<Integer>(b->DockingStyle()), Integer(b->Visible()));
    // Sites are compared by path and not by pointer, since each DesignedForm creates its own Doca.
    // Both forms of a round trip give the same text, "FormaTeste.Doca".
    text += Format("  site='%s' dockedSite='%s'\n", TdxBarManager::GetDockControlPath(b->DockControl()),
                   TdxBarManager::GetDockControlPath(b->DockedDockControl()));
    text += linksOf(b->ItemLinks());
  }
  // Sub-items hold links of their own that belong to no bar, so they are walked separately. Items
  // of other types are passed over.
  for (Integer i = 0; i < M->ItemCount(); ++i)
    if (auto* sub = dynamic_cast<TdxBarSubItem*>(M->Items(i))) text += "sub " + sub->Name() + "\n" + linksOf(sub->ItemLinks());
  return text;
}

std::string tempIni(const std::string& Name) { return IncludeTrailingPathDelimiter(GetTempDir()) + Name; }

// The text is rejoined from its lines, so comparisons made with it are about the lines and their
// order.
std::string fileText(const std::string& FileName) {
  TStringList list;
  list.LoadFromFile(FileName);
  return list.Text();
}

// The designed form: two docked bars and a menu sub-item.
struct DesignedForm {
  // The form owns the manager, the items and the dock site; the raw pointers here only refer to
  // them and end with it. Destroying a DesignedForm is therefore what the tests call the form's
  // end, and it makes a manager with StoreIn... set write its layout.
  std::unique_ptr<TForm> form;
  TLoadingManager* manager = nullptr;
  TdxBarButton *abrir = nullptr, *salvar = nullptr, *gerar = nullptr, *sair = nullptr;
  TdxBarSubItem* arquivo = nullptr;
  // An application dock site of the form.
  TdxBarDockControl* doca = nullptr;

  explicit DesignedForm(bool Loading = false) {
    form.reset(New<TForm>(nullptr));
    // The form's name and the manager's name together prefix the INI sections, as in
    // "FormaTeste.Gerente.Bar0". The tests that edit the file spell that prefix out, so these
    // names cannot change alone.
    form->SetName("FormaTeste");
    form->SetBounds(40, 40, 420, 200);
    manager = new TLoadingManager(form.get());
    manager->SetName("Gerente");
    abrir = button("Abrir");
    salvar = button("Salvar");
    gerar = button("Gerar");
    sair = button("Sair");
    arquivo = new TdxBarSubItem(form.get());
    arquivo->SetName("Arquivo");
    arquivo->SetCaption("&Arquivo");
    // The order fixes the indexes used later: 0 is Abrir, 1 is Salvar and 2 is Sair. Three links
    // also make "SubItem_Arquivo\\ItemLink2" the last key of this menu in the registry.
    for (TdxBarItem* item : {static_cast<TdxBarItem*>(abrir), static_cast<TdxBarItem*>(salvar),
                             static_cast<TdxBarItem*>(sair)})
      arquivo->ItemLinks()->Add()->SetItem(item);
    TdxBar* principal = manager->Bars()->Add();
    principal->SetCaption("Principal");
    principal->SetDockingStyle(dsTop);
    // The casts give the braced list one element type, which a range-for needs because Arquivo is
    // a sub-item and the others are buttons. The resulting indexes are 0 Arquivo, 1 Abrir and 2
    // Gerar, and tests address the links by them.
    for (TdxBarItem* item : {static_cast<TdxBarItem*>(arquivo), static_cast<TdxBarItem*>(abrir),
                             static_cast<TdxBarItem*>(gerar)})
      principal->ItemLinks()->Add()->SetItem(item);
    principal->SetVisible(true);
    TdxBar* extra = manager->Bars()->Add();
    extra->SetCaption("Extra");
    extra->SetDockingStyle(dsTop);
    // Both bars dock at the top, so the second gets a row of its own instead of sharing row 0 with
    // Principal.
    extra->SetRow(1);
    extra->ItemLinks()->Add()->SetItem(salvar);
    extra->ItemLinks()->Add()->SetItem(sair);
    extra->SetVisible(true);
    // No bar stands on this site as designed. It is there for customize(), so that a loaded site
    // can be told from the designed one.
    doca = new TdxBarDockControl(form.get());
    doca->SetName("Doca");
    doca->SetParent(form.get());
    doca->SetBarManager(manager);
    (void)Loading;
  }
  TdxBarButton* button(const std::string& Name) {
    auto* b = new TdxBarButton(form.get());
    b->SetName(Name);
    b->SetCaption(Name);
    return b;
  }
  TdxBar* bar(Integer I) const { return manager->Bars()->Items(I); }

  // What a user does to the designed form.
  void customize() {
    // These values are chosen to differ from the designed ones. If a value were set to what the
    // design already has, a layout that forgot to store it would still compare equal.
    manager->SetLargeIcons(true);
    manager->SetShowHint(false);
    manager->SetShowShortCutInHint(true);
    manager->SetMenuAnimations(TdxBarMenuAnimations::maSlide);
    manager->SetMenusShowRecentItemsFirst(false);
    manager->SetShowFullMenusAfterDelay(false);
    TdxBar* principal = bar(0);
    principal->SetDockingStyle(dsLeft);
    principal->SetDockedLeft(3);
    principal->SetDockedTop(17);
    principal->SetOneOnRow(true);
    principal->SetFloatLeft(210);
    // A negative coordinate, as on a screen above or left of the primary one, checks that the sign
    // survives both stores.
    principal->SetFloatTop(-30);
    principal->SetFloatClientWidth(150);
    principal->SetFloatClientHeight(44);
    principal->SetCaption("Minha barra");
    principal->SetDockControl(doca);
    TdxBarItemLink* gerarLink = principal->ItemLinks()->Items(2);
    gerarLink->SetBeginGroup(true);
    gerarLink->SetUserCaption("Gerar &já");
    gerarLink->SetUserWidth(64);
    principal->ItemLinks()->Items(1)->SetUserPaintStyle(psCaptionGlyph);
    // Abrir gets two uses and Gerar one, but Gerar's comes last. In this sequence Gerar heads the
    // recency list that the round-trip test looks at, so moving these calls changes the expected
    // front link.
    principal->ItemLinks()->Items(1)->UseLink(1);
    principal->ItemLinks()->Items(1)->UseLink(1);
    gerarLink->UseLink(1);
    TdxBar* extra = bar(1);
    // Extra ends up floating and hidden, with one hidden link, while Principal is docked and
    // visible. Between them the two bars cover both branches of the layout.
    extra->SetDockingStyle(dsNone);
    extra->SetFloatLeft(300);
    extra->SetFloatTop(120);
    extra->SetFloatClientWidth(90);
    extra->SetFloatClientHeight(30);
    extra->ItemLinks()->Items(0)->SetVisible(false);
    extra->SetVisible(false);
    // Floating, it returns to the application site when docked again.
    extra->SetDockedDockControl(doca);
    // A change inside the menu as well, because sub-item links are stored apart from those of the
    // bars and could fail on their own.
    TdxBarItemLink* sairLink = arquivo->ItemLinks()->Items(2);
    sairLink->SetBeginGroup(true);
    sairLink->UseLink(1);
    arquivo->ItemLinks()->Items(0)->SetUserCaption("Abrir tabela...");
  }
};

class BarStorageTest : public ::testing::Test {
protected:
  // Cleaning up first as well as last keeps the leftovers of an interrupted run out of the next
  // one. Some tests depend on starting with no layout at all.
  void SetUp() override {
    clearKey();
    ini = tempIni("barras_layout_teste.ini");
    // Windows refuses to delete a read-only file, and the failed-write test makes this one
    // read-only, so the attribute goes first. When there is no file both calls simply fail and
    // their results are ignored.
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(ini.c_str());
  }
  void TearDown() override {
    clearKey();
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(ini.c_str());
  }
  static void clearKey() {
    TRegistry reg;
    reg.DeleteKey(kPath);
  }
  // The key is created when it is missing, so this can plant old keys as well as alter saved ones.
  // The ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  static void writeValue(const std::string& Key, const std::function<void(TRegistry&)>& Write) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    Write(reg);
  }
  // TMemIniFile edits a copy in memory, and without UpdateFile the change would never reach the
  // disk. With no file present it starts empty, which lets a test plant sections before the first
  // save.
  void editIni(const std::function<void(TMemIniFile&)>& Edit) {
    TMemIniFile file(ini);
    Edit(file);
    file.UpdateFile();
  }
  std::string ini;
};

// --- Round trips.

struct Store {
  // Gives both stores one signature, so that a test body can run over each of them in a loop. The
  // name only labels failures.
  const char* name;
  std::function<void(TdxBarManager*, const std::string& Ini)> save;
  std::function<bool(TdxBarManager*, const std::string& Ini)> load;
};

// The registry entries ignore the file name they are given and use kPath.
const Store kStores[] = {
    {"ini", [](TdxBarManager* M, const std::string& F) { M->SaveLayoutToIni(F); },
     [](TdxBarManager* M, const std::string& F) { return M->LoadLayoutFromIni(F); }},
    {"registry", [](TdxBarManager* M, const std::string&) { M->SaveLayoutToRegistry(kPath); },
     [](TdxBarManager* M, const std::string&) { return M->LoadLayoutFromRegistry(kPath); }},
};

TEST_F(BarStorageTest, LayoutReadsBackEqualFromIniAndRegistry) {
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.name);
    std::string saved;
    {
      // The customized form lives in a scope of its own, so it is gone before the fresh one, which
      // has the same names, is created. What the fresh form shows can then have come only from the
      // store.
      DesignedForm user;
      user.customize();
      saved = layoutOf(user.manager);
      store.save(user.manager, ini);
    }
    DesignedForm fresh;
    // Without this check the test would prove nothing if customize() had no effect, because a load
    // that did nothing would also compare equal.
    ASSERT_NE(layoutOf(fresh.manager), saved) << "the customized layout must differ from the designed one";
    EXPECT_TRUE(store.load(fresh.manager, ini));
    EXPECT_EQ(layoutOf(fresh.manager), saved);
    // The recency ranking came back with the counts: the most used link leads.
    EXPECT_EQ(fresh.bar(0)->ItemLinks()->RecencyList().front()->Item(), fresh.gerar);
  }
}

TEST_F(BarStorageTest, UserGlyphTravelsThroughTheRegistryOnly) {
  // A red square with one blue pixel off the diagonal. Swapped axes would move the pixel from
  // (5,7) to (7,5), and a picture stored upside down would move it to (5,8), so either mistake
  // shows at the checked position.
  TBitmap glyph;
  glyph.SetWidth(16);
  glyph.SetHeight(16);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(Rect(0, 0, 16, 16));
  glyph.Canvas()->SetPixels(5, 7, clBlue);
  {
    DesignedForm user;
    user.bar(0)->ItemLinks()->Items(1)->SetUserGlyph(&glyph);
    user.manager->SaveLayoutToRegistry(kPath);
    user.manager->SaveLayoutToIni(ini);
  }
  DesignedForm fromRegistry;
  ASSERT_TRUE(fromRegistry.manager->LoadLayoutFromRegistry(kPath));
  TdxBarItemLink* link = fromRegistry.bar(0)->ItemLinks()->Items(1);
  // The bit is checked fatally before the picture is read, so that a link that came back without
  // one stops the test here.
  ASSERT_TRUE(link->UserDefine().Contains(udGlyph));
  ASSERT_EQ(link->UserGlyph()->Width(), 16);
  EXPECT_EQ(link->UserGlyph()->Canvas()->Pixels(5, 7), clBlue);
  EXPECT_EQ(link->UserGlyph()->Canvas()->Pixels(0, 0), clRed);

  // The INI form keeps no picture, so the link must not claim one.
  DesignedForm fromIni;
  ASSERT_TRUE(fromIni.manager->LoadLayoutFromIni(ini));
  EXPECT_FALSE(fromIni.bar(0)->ItemLinks()->Items(1)->UserDefine().Contains(udGlyph));
}

TEST_F(BarStorageTest, StoredBarCountAddsOrHidesBars) {
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.name);
    {
      DesignedForm user;
      // A third bar that the designed form lacks. Loading has to create it, taking the fresh
      // manager from two bars to three.
      TdxBar* added = user.manager->Bars()->Add();
      added->SetCaption("Nova");
      added->SetDockingStyle(dsBottom);
      added->ItemLinks()->Add()->SetItem(user.gerar);
      added->SetVisible(true);
      store.save(user.manager, ini);
    }
    DesignedForm more;
    ASSERT_TRUE(store.load(more.manager, ini));
    ASSERT_EQ(more.manager->Bars()->Count(), 3);
    EXPECT_EQ(more.bar(2)->Caption(), "Nova");
    EXPECT_EQ(more.bar(2)->DockingStyle(), dsBottom);
    EXPECT_TRUE(more.bar(2)->Visible());
    // Eight characters are two spaces of indent, the five letters of "Gerar" and the space after
    // them, so the first link must be exactly that item.
    EXPECT_EQ(linksOf(more.bar(2)->ItemLinks()).substr(0, 8), "  Gerar ");

    {
      DesignedForm user;
      // This save goes over the three-bar layout from above and leaves a stored count of one. The
      // next form designs two bars, and loading hides the second but does not delete it, so the
      // count stays 2.
      user.manager->Bars()->Delete(1);
      store.save(user.manager, ini);
    }
    DesignedForm fewer;
    ASSERT_TRUE(store.load(fewer.manager, ini));
    ASSERT_EQ(fewer.manager->Bars()->Count(), 2);
    EXPECT_TRUE(fewer.bar(0)->Visible());
    EXPECT_FALSE(fewer.bar(1)->Visible()) << "a bar the layout does not hold is hidden";
  }
}

TEST_F(BarStorageTest, LinkOfAVanishedItemIsDroppedAndOthersKeepTheirOrder) {
  {
    DesignedForm user;
    user.manager->SaveLayoutToIni(ini);
    user.manager->SaveLayoutToRegistry(kPath);
  }
  // The stored links of Principal are now Arquivo, Apagado and Gerar, and no item is called
  // Apagado. Gerar has to move from index 1 + 1 down to index 1, with no empty link left in the
  // gap. The INI section carries the form and manager names; the registry key does not, as its
  // path already sets the layout apart.
  editIni([](TMemIniFile& F) { F.WriteString("FormaTeste.Gerente.Bar0.ItemLink1", "ItemName", "Apagado"); });
  writeValue(kPath + "\\Bar0\\ItemLink1", [](TRegistry& R) { R.WriteString("ItemName", "Apagado"); });
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.name);
    DesignedForm form;
    ASSERT_TRUE(store.load(form.manager, ini));
    TdxBarItemLinks* links = form.bar(0)->ItemLinks();
    ASSERT_EQ(links->Count(), 2);
    EXPECT_EQ(links->Items(0)->Item(), form.arquivo);
    EXPECT_EQ(links->Items(1)->Item(), form.gerar);
  }
}

// --- Replacing an old layout.

TEST_F(BarStorageTest, SavingReplacesTheOldLayoutAndKeepsOtherManagersSections) {
  // Bar7 lies beyond the two bars of this form, so writing the new layout does not overwrite it;
  // it goes only if old sections are removed first. The section of the manager named Outro shares
  // the form's name but must stay.
  editIni([](TMemIniFile& F) {
    F.WriteString("FormaTeste.Outro.Main", "BarCount", "0");
    F.WriteString("formateste.gerente.Bar9", "Row", "0");
    F.WriteString("FormaTeste.Gerente.Bar7", "Row", "2");
  });
  // The old key has a subkey, so removing Bar7 has to work for nested keys and not just for an
  // empty one.
  writeValue(kPath + "\\Bar7\\ItemLink0", [](TRegistry& R) { R.WriteString("ItemName", "Gerar"); });
  DesignedForm user;
  user.manager->SaveLayoutToIni(ini);
  // The first save is compared with the second, not with the planted file. A save that appended
  // sections or changed their order would differ here.
  const std::string once = fileText(ini);
  user.manager->SaveLayoutToIni(ini);
  EXPECT_EQ(fileText(ini), once) << "saving twice must give the same file";
  TMemIniFile file(ini);
  EXPECT_TRUE(file.SectionExists("FormaTeste.Outro.Main"));
  EXPECT_FALSE(file.SectionExists("FormaTeste.Gerente.Bar7")) << "an old bar section of this manager stays";

  user.manager->SaveLayoutToRegistry(kPath);
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(kPath + "\\Bar7")) << "an old bar key stays under the path";
  // These are the last links of Extra, which has two, and of Arquivo, which has three. Their
  // presence shows that the clearing did not take the new keys with it.
  EXPECT_TRUE(reg.KeyExists(kPath + "\\Bar1\\ItemLink1"));
  EXPECT_TRUE(reg.KeyExists(kPath + "\\SubItem_Arquivo\\ItemLink2"));
}

TEST_F(BarStorageTest, IniBarSectionWithoutRowIsSkipped) {
  {
    DesignedForm user;
    user.customize();
    user.manager->SaveLayoutToIni(ini);
  }
  // A missing Row in an INI section means that the bar is passed over and the rest still loads.
  // That differs from a Row that is no number, which refuses the whole layout, and from the
  // registry, where a missing Row refuses it too.
  editIni([](TMemIniFile& F) { F.DeleteKey("FormaTeste.Gerente.Bar0", "Row"); });
  DesignedForm form;
  ASSERT_TRUE(form.manager->LoadLayoutFromIni(ini));
  // The stored caption was "Minha barra", so the designed one shows that nothing of the section
  // was applied. Bar 1 below does take its stored floating state.
  EXPECT_EQ(form.bar(0)->Caption(), "Principal") << "the bar without a row must keep its own values";
  EXPECT_FALSE(form.bar(0)->Visible()) << "every bar is hidden before the stored ones are applied";
  EXPECT_EQ(form.bar(1)->DockingStyle(), dsNone);
}

// --- Damaged and foreign layouts.

TEST_F(BarStorageTest, DamagedIniLayoutIsRefusedWhole) {
  // One bad value is put into an otherwise good layout, so a refusal can be traced to that value.
  // The section is given without the form and manager prefix, which the loop adds.
  struct Damage {
    const char* what;
    const char* section;
    const char* ident;
    const char* value;
  };
  const Damage damages[] = {
      {"a row that is no number", "Bar1", "Row", "primeira"},
      {"a docking style past the last", "Bar1", "DockingStyle", "9"},
      {"a docked style below the first", "Bar0", "DockedDockingStyle", "-1"},
      {"user-define bits of no override", "Bar1.ItemLink1", "UserDefine", "99"},
      {"a paint style past the last", "Bar0.ItemLink2", "UserPaintStyle", "7"},
      {"a bar count beyond any manager", "Main", "BarCount", "2000000000"},
      {"a link count beyond any bar", "Bar0", "ItemLinkCount", "-5"},
      {"a boolean that is text", "Bar1", "Visible", "sim"},
      {"menu animations past the last", "Main", "MenuAnimations", "5"},
      {"a shortcut-in-hint flag that is text", "Main", "ShowShortCutInHint", "talvez"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    {
      // The file is not deleted between passes. The new save replaces this manager's sections, and
      // the damage of the previous pass goes with them.
      DesignedForm user;
      user.customize();
      user.manager->SaveLayoutToIni(ini);
    }
    editIni([&](TMemIniFile& F) {
      F.WriteString(std::string("FormaTeste.Gerente.") + damage.section, damage.ident, damage.value);
    });
    DesignedForm form;
    const std::string before = layoutOf(form.manager);
    EXPECT_FALSE(form.manager->LoadLayoutFromIni(ini));
    // Some of the damage sits in the last bar or its links, after values that are good and differ
    // from the design. Loading therefore has to check everything before it changes the first
    // property.
    EXPECT_EQ(layoutOf(form.manager), before) << "nothing of a damaged layout may be applied";
  }
}

TEST_F(BarStorageTest, DamagedRegistryLayoutIsRefusedWhole) {
  // Registry values have types and sizes, so damage here can be a wrong kind of value as well as a
  // wrong number. That is why a case is a function and not a text to write.
  struct Damage {
    const char* what;
    std::function<void(TRegistry&)> damage;
  };
  const Damage damages[] = {
      {"a bar value missing", [](TRegistry& R) {
         // The key must already exist, hence false: a mistyped path fails here instead of creating
         // a new key that the loader would never look at.
         ASSERT_TRUE(R.OpenKey(kPath + "\\Bar1", false));
         R.DeleteValue("Row");
       }},
      {"a number stored as text", [](TRegistry& R) {
         ASSERT_TRUE(R.OpenKey(kPath + "\\Bar1", false));
         // The digit would be a fitting number, but it is stored as a string. The loader has to
         // look at the type and not convert the text.
         R.WriteString("DockingStyle", "3");
       }},
      {"a docking style past the last", [](TRegistry& R) {
         ASSERT_TRUE(R.OpenKey(kPath + "\\Bar0", false));
         R.WriteInteger("DockingStyle", 12);
       }},
      {"a user-define of two bytes", [](TRegistry& R) {
         ASSERT_TRUE(R.OpenKey(kPath + "\\Bar0\\ItemLink1", false));
         // Read as a little-endian number the two bytes would still give 1, so only a check of the
         // size can refuse them. The next case writes the same value with a single byte.
         const Byte two[2] = {1, 0};
         R.WriteBinaryData("UserDefine", two, 2);
       }},
      {"a glyph that is no picture", [](TRegistry& R) {
         ASSERT_TRUE(R.OpenKey(kPath + "\\Bar0\\ItemLink1", false));
         // The bit claims a user picture, which makes the loader read UserGlyph. The junk is 20
         // bytes, 19 characters and the closing zero, and the failure to read it must end in a
         // refusal and not in an exception.
         const Byte glyphBit = 2;
         R.WriteBinaryData("UserDefine", &glyphBit, 1);
         const char junk[] = "not a bitmap at all";
         R.WriteBinaryData("UserGlyph", junk, sizeof junk);
       }},
      {"a sub-item link without its values", [](TRegistry& R) {
         ASSERT_TRUE(R.OpenKey(kPath + "\\SubItem_Arquivo\\ItemLink0", false));
         R.DeleteValue("BeginGroup");
       }},
      {"a bar count beyond any manager", [](TRegistry& R) {
         ASSERT_TRUE(R.OpenKey(kPath, false));
         // The number is valid as an integer, so it has to be held against a limit before bars are
         // created from it.
         R.WriteInteger("BarCount", 1 << 30);
       }},
      {"menu animations below the first", [](TRegistry& R) {
         ASSERT_TRUE(R.OpenKey(kPath, false));
         R.WriteInteger("MenuAnimations", -1);
       }},
      {"a dock-site path that is a number", [](TRegistry& R) {
         ASSERT_TRUE(R.OpenKey(kPath + "\\Bar1", false));
         R.WriteInteger("DockedDockControl", 4);
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // The damage can add values that a plain save might not touch, such as UserGlyph, so each case
    // starts from an empty key.
    clearKey();
    {
      DesignedForm user;
      user.customize();
      user.manager->SaveLayoutToRegistry(kPath);
    }
    {
      TRegistry reg;
      damage.damage(reg);
    }
    DesignedForm form;
    const std::string before = layoutOf(form.manager);
    EXPECT_FALSE(form.manager->LoadLayoutFromRegistry(kPath));
    EXPECT_EQ(layoutOf(form.manager), before) << "nothing of a damaged layout may be applied";
  }
}

TEST_F(BarStorageTest, MissingLayoutLoadsNothing) {
  // Nothing was saved in this test, so both the valid places and the empty names must give false
  // and leave the form as it was. Saving under an empty name has to return quietly and must not
  // fall back on the test's INI file.
  DesignedForm form;
  const std::string before = layoutOf(form.manager);
  EXPECT_FALSE(form.manager->LoadLayoutFromRegistry(kPath));
  EXPECT_FALSE(form.manager->LoadLayoutFromRegistry(""));
  EXPECT_FALSE(form.manager->LoadLayoutFromIni(ini));
  EXPECT_FALSE(form.manager->LoadLayoutFromIni(""));
  EXPECT_EQ(layoutOf(form.manager), before);
  form.manager->SaveLayoutToRegistry("");
  form.manager->SaveLayoutToIni("");
  EXPECT_FALSE(FileExists(ini));
}

TEST_F(BarStorageTest, RegistryPathIsNormalised) {
  DesignedForm user;
  user.customize();
  // The path loses its leading backslash and gains a trailing one, and must still lead to the key
  // the other tests use. The load below tries the trailing one with the leading one in place.
  user.manager->SaveLayoutToRegistry(kPath.substr(1) + "\\");
  TRegistry reg;
  EXPECT_TRUE(reg.KeyExists(kPath + "\\Bar0"));
  DesignedForm form;
  EXPECT_TRUE(form.manager->LoadLayoutFromRegistry(kPath + "\\"));
  EXPECT_EQ(layoutOf(form.manager), layoutOf(user.manager));
}

// --- Writing whole or not at all.

TEST_F(BarStorageTest, FailedIniWriteKeepsTheOldFile) {
  DesignedForm user;
  user.manager->SaveLayoutToIni(ini);
  const std::string old = fileText(ini);
  // Read-only is the way to make the write fail. The form is customized afterwards, so that a
  // write that went through after all would change the text compared below.
  ASSERT_TRUE(SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY));
  user.customize();
  EXPECT_THROW(user.manager->SaveLayoutToIni(ini), EFCreateError);
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(fileText(ini), old);
  // No temporary file is left beside it.
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((ExtractFilePath(ini) + "~sv*.tmp").c_str(), &found);
  // The handle is closed only when the search found something; closing does not change the
  // variable, so the comparison after it still tells whether a temporary file was there.
  if (h != INVALID_HANDLE_VALUE) FindClose(h);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
}

// --- At loading and at the form's end.

TEST_F(BarStorageTest, ManagerLoadsAtLoadingEndAndSavesWhenItsFormGoes) {
  std::string saved;
  {
    DesignedForm user;
    user.manager->SetStoreInIniFile(true);
    user.manager->SetIniFileName(ini);
    user.manager->SetStoreInRegistry(true);
    user.manager->SetRegistryPath(kPath);
    user.customize();
    // Taken before the scope closes, because the destruction of the form at the brace is what
    // writes both stores.
    saved = layoutOf(user.manager);
  }
  ASSERT_TRUE(FileExists(ini)) << "the form's end must write the INI layout";
  TRegistry reg;
  ASSERT_TRUE(reg.KeyExists(kPath + "\\Bar0")) << "the form's end must write the registry layout";

  // Has the same form and manager names as the saved layout, so only the missing StoreIn...
  // settings keep it from loading.
  DesignedForm off;
  off.manager->FinishLoading();
  EXPECT_NE(layoutOf(off.manager), saved) << "without StoreIn... nothing is loaded";

  DesignedForm on;
  on.manager->SetStoreInIniFile(true);
  on.manager->SetIniFileName(ini);
  on.manager->FinishLoading();
  EXPECT_EQ(layoutOf(on.manager), saved);
  // Switched off again so that the end of this form writes no INI file.
  on.manager->SetStoreInIniFile(false);
}

TEST(BarManagerCanReset, OnlyAManagerReadOnceFromItsFormWithAllowResetCanReset) {
  // Both steps use a form with no stored description. Resetting needs that description as its
  // source, so ending the load by hand is not enough to allow it.
  DesignedForm made;
  EXPECT_FALSE(made.manager->CanReset()) << "made in code: there is no designed state to read back";
  made.manager->FinishLoading();
  EXPECT_FALSE(made.manager->CanReset()) << "ending a load that read no stored description gives none either";
}

TEST(BarDockControlPath, PathNamesTheOwnerChainAndResolvesBack) {
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  form->SetName("FormaDoca");
  auto* panel = new TPanel(form.get());
  panel->SetName("Doca");
  panel->SetParent(form.get());
  // The path is built from the names of the owners, outermost first, joined by dots. A control
  // without an owner, like the one below, gives just its own name.
  EXPECT_EQ(TdxBarManager::GetDockControlPath(panel), "FormaDoca.Doca");
  EXPECT_EQ(TdxBarManager::FindDockControlByPath("FormaDoca.Doca"), panel);
  EXPECT_EQ(TdxBarManager::FindDockControlByPath("FormaDoca.Outra"), nullptr);
  EXPECT_EQ(TdxBarManager::FindDockControlByPath(""), nullptr);
  auto* unowned = new TPanel(nullptr);
  // The panel has neither owner nor parent to free it, so the pointer here does.
  std::unique_ptr<TPanel> hold(unowned);
  unowned->SetName("Solta");
  EXPECT_EQ(TdxBarManager::GetDockControlPath(unowned), "Solta");
}

// --- Reset from the stored form.

// The registry path the stored form keeps its layout under.
const std::string kResetPath = "\\Software\\GeradorDeEstratosTestes\\BarrasReset";

void clearResetKey() {
  TRegistry reg;
  reg.DeleteKey(kResetPath);
}

class BarResetTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The key has to be empty before the form is created, because the form reads the layout under
    // it at its loading end. A leftover layout would end up in "designed" and make each later
    // comparison meaningless.
    clearResetKey();
    form.reset(New<TBarResetForm>(nullptr));
    manager = dynamic_cast<TdxBarManager*>(form->FindComponent("Gerente"));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the pointers
    // without checking them again.
    ASSERT_NE(manager, nullptr);
    bar = manager->Bars()->Items(0);
    abrir = manager->ItemByName("Abrir");
    gerar = manager->ItemByName("Gerar");
    sair = manager->ItemByName("Sair");
    designed = linksOf(bar->ItemLinks());
    manager->SetOnBarBeforeReset(TdxBarEvent(&log, &ResetLog::Before));
    manager->SetOnBarAfterReset(TdxBarEvent(&log, &ResetLog::After));
  }
  void TearDown() override {
    // The form goes first because its end writes the layout under the key. Cleared the other way
    // round, the key would be back after the test. It also ends the manager while the log that its
    // events point to still exists.
    form.reset();
    clearResetKey();
  }
  // The caption is noted at the moment of the event, which shows whether the bar had already been
  // changed: a full reset gives "before:Minha" and then "after:Principal".
  struct ResetLog : TObject {
    std::vector<std::string> events;
    void Before(TObject*, TdxBar* Bar) { events.push_back("before:" + Bar->Caption()); }
    void After(TObject*, TdxBar* Bar) { events.push_back("after:" + Bar->Caption()); }
  };

  // What a user does to the toolbar.
  void customize() {
    bar->SetCaption("Minha");
    bar->SetDockingStyle(dsLeft);
    bar->SetOneOnRow(false);
    bar->SetRow(2);
    // The designed order is Abrir, Gerar, Sair. Deleting index 1 leaves Abrir and Sair, and the
    // added link moves to the front, giving Sair, Abrir, Sair. There are three links again, so a
    // comparison of counts alone would miss the change.
    TdxBarItemLinks* links = bar->ItemLinks();
    links->Items(0)->SetUserCaption("Abrir tabela");
    links->Delete(1);
    TdxBarItemLink* added = links->Add();
    added->SetItem(sair);
    added->SetIndex(0);
  }

  std::unique_ptr<TBarResetForm> form;
  TdxBarManager* manager = nullptr;
  TdxBar* bar = nullptr;
  TdxBarItem *abrir = nullptr, *gerar = nullptr, *sair = nullptr;
  std::string designed;
  ResetLog log;
  std::vector<std::string>& events = log.events;
};

TEST_F(BarResetTest, PlainResetRestoresTheLinksAndKeepsTheBarWhereTheUserPutIt) {
  customize();
  ASSERT_NE(linksOf(bar->ItemLinks()), designed);
  bar->Reset();
  EXPECT_EQ(linksOf(bar->ItemLinks()), designed);
  // The designed state is read through a temporary form with items of its own. The restored links
  // must point to the items of this form, as the temporary ones do not outlive the reset.
  EXPECT_EQ(bar->ItemLinks()->Items(0)->Item(), abrir) << "links must hold the form's own items";
  EXPECT_EQ(bar->Caption(), "Minha");
  EXPECT_EQ(bar->DockingStyle(), dsLeft);
  EXPECT_EQ(bar->Row(), 2);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(events, (std::vector<std::string>{"before:Minha", "after:Minha"}));
  // The items were not replaced: their handlers still run.
  bar->ItemLinks()->Items(0)->Item()->Click();
  EXPECT_EQ(form->abrirClicks, 1);
  EXPECT_EQ(form->managerClicks, 1);
  // Still the three designed items, so the reset left no copies in the manager.
  EXPECT_EQ(manager->ItemCount(), 3);
}

TEST_F(BarResetTest, ResetToolbarShowsTheDesignedButtonsAgain) {
  guitest::showAndActivate(form.get());
  customize();
  // Removes the Sair link that customize() put in front, leaving two links. The reset must bring
  // back a third button on screen and not only new contents for the existing ones.
  bar->ItemLinks()->Delete(0);
  guitest::pumpUntilIdle();
  bar->Reset();
  guitest::pumpUntilIdle();
  ASSERT_NE(bar->Control(), nullptr) << "the visible bar keeps its window";
  const auto& shown = bar->ItemLinks()->ShownLinks();
  ASSERT_EQ(shown.size(), 3u);
  // Laid out one after the other down the left edge, Gerar after its group separator.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // A plain reset keeps the user's dsLeft, so the buttons run downwards and the tops must grow.
    // On a top edge this check would not hold.
    const TRect& r = shown[i]->ItemRect();
    EXPECT_GT(r.bottom - r.top, 0) << "link " << i << " has no room";
    if (i > 0) EXPECT_GT(r.top, shown[i - 1]->ItemRect().top) << "link " << i << " out of order";
  }
  // Strictly greater, because buttons that touch have an equal edge; the gap is the separator.
  EXPECT_GT(shown[1]->ItemRect().top, shown[0]->ItemRect().bottom) << "the separator before Gerar takes room";
  TBitmap shot;
  guitest::captureWindow(form->Handle(), shot);
  guitest::savePng(shot, "bar_reset_plain");
}

TEST_F(BarResetTest, FullResetRestoresCaptionDockingAndOptionsAndKeepsVisibility) {
  manager->SetUseFullReset(true);
  customize();
  // Hidden before the reset, as visibility is the one thing here that even a full reset must not
  // bring back.
  bar->SetVisible(false);
  bar->Reset();
  EXPECT_EQ(linksOf(bar->ItemLinks()), designed);
  EXPECT_EQ(bar->Caption(), "Principal");
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  EXPECT_TRUE(bar->OneOnRow());
  EXPECT_EQ(bar->Row(), 0);
  EXPECT_EQ(bar->FloatLeft(), 276);
  EXPECT_FALSE(bar->Visible()) << "a reset keeps the bar's visibility";
  EXPECT_EQ(events, (std::vector<std::string>{"before:Minha", "after:Principal"}));
}

TEST_F(BarResetTest, TemporaryFormLoadsNoStoredLayout) {
  // The user's layout is under the path the form names; a new form reads it at its loading end.
  manager->SetUseFullReset(true);
  customize();
  form.reset();
  ASSERT_TRUE(TRegistry().KeyExists(kResetPath + "\\Bar0")) << "the form's end writes the layout it names";
  form.reset(New<TBarResetForm>(nullptr));
  // The earlier form is gone, and the fixture's manager, bar and item pointers went with it. Only
  // manager and bar are fetched again here, so the item pointers must not be used further down,
  // and the new manager has no reset log attached.
  manager = dynamic_cast<TdxBarManager*>(form->FindComponent("Gerente"));
  ASSERT_NE(manager, nullptr);
  bar = manager->Bars()->Items(0);
  ASSERT_EQ(bar->Caption(), "Minha") << "the stored layout is read when the form is made";
  manager->SetUseFullReset(true);
  // The designed state, not the stored layout, comes back.
  bar->Reset();
  EXPECT_EQ(bar->Caption(), "Principal");
  EXPECT_EQ(linksOf(bar->ItemLinks()), designed);
}

TEST_F(BarResetTest, BarAddedAtRunTimeOrFormWithoutDescriptionIsLeftAlone) {
  // The form's description knows nothing of this bar, so Reset has nothing to restore and must
  // return before it raises the first event.
  TdxBar* added = manager->Bars()->Add();
  added->SetCaption("Nova");
  added->ItemLinks()->Add()->SetItem(gerar);
  added->Reset();
  EXPECT_EQ(added->ItemLinks()->Count(), 1);
  EXPECT_EQ(added->Caption(), "Nova");
  EXPECT_TRUE(events.empty()) << "no reset events for a bar without a designed state";

  DesignedForm plain;
  EXPECT_EQ(plain.manager->ResetFromFormResource(), nullptr);
  const std::string before = layoutOf(plain.manager);
  plain.bar(0)->Reset();
  plain.manager->ResetUsageData();
  EXPECT_EQ(layoutOf(plain.manager), before);
}

TEST_F(BarResetTest, AllowResetDecidesWhetherAManagerReadFromItsFormCanReset) {
  EXPECT_TRUE(manager->CanReset()) << "read once from the form's stored description";
  manager->SetAllowReset(false);
  EXPECT_FALSE(manager->CanReset());
  manager->SetAllowReset(true);
  EXPECT_TRUE(manager->CanReset());
}

// The toolbar's mark, "&Add or Remove Buttons", "&Reset Toolbar" and OK to the question,
// clicked as a user does.
void resetThroughQuickWindow(TdxBar* Bar) {
  // An ASSERT that fails here leaves only this function, so the calling test goes on to its own
  // checks. The form must be shown and active beforehand, as the clicks go to real windows.
  TdxBarControl* toolbar = Bar->Control();
  ASSERT_TRUE(toolbar && toolbar->HasMark());
  auto centre = [](const TRect& R) { return Point((R.left + R.right) / 2, (R.top + R.bottom) / 2); };
  guitest::clickAt(toolbar, guitest::centreOf(toolbar->MarkRect()));
  TdxBarQuickControl* quick = TdxBarQuickControl::Current();
  ASSERT_NE(quick, nullptr);
  guitest::clickAt(quick, guitest::centreOf(quick->ItemLinks()->ShownLinks().back()->ItemRect()));
  TCustomdxBarControl* rows = nullptr;
  // The list of rows opens in a window of its own, perhaps not at once. The condition stores the
  // pointer while it waits, so rows is set when the wait succeeds.
  ASSERT_TRUE(guitest::pumpUntil([&] { return (rows = quick->AddRemoveItem()->ItemLinks()->BarControl()) != nullptr; }));
  guitest::pumpUntilIdle();
  TdxBarItemLink* resetRow = nullptr;
  for (TdxBarItemLink* row : rows->ItemLinks()->ShownLinks())
    if (row->Item()->Caption() == "&Reset Toolbar") resetRow = row;
  ASSERT_NE(resetRow, nullptr) << "a manager read from its form offers the reset";
  EXPECT_TRUE(resetRow->BeginGroup());
  // Has to exist before the click, because the question appears while the click is handled and
  // would otherwise wait for a real user.
  guitest::MessageBoxLog boxes(IDOK);
  guitest::clickAt(rows, guitest::centreOf(resetRow->ItemRect()));
  guitest::pumpUntil([&] { return TdxBarQuickControl::Current() == nullptr; });
  guitest::pumpUntilIdle();
  EXPECT_EQ(boxes.Calls().size(), 1u) << "after the question";
  EXPECT_EQ(TdxBarQuickControl::Current(), nullptr) << "the window closed";
}

TEST_F(BarResetTest, TheQuickCustomizationWindowResetsTheToolbar) {
  EXPECT_TRUE(manager->CanReset()) << "read once from the form's stored description";
  guitest::showAndActivate(form.get());
  TdxBarItemLinks* links = bar->ItemLinks();
  links->Items(0)->SetUserCaption("Abrir tabela");
  links->Delete(1);
  guitest::pumpUntilIdle();
  resetThroughQuickWindow(bar);
  EXPECT_EQ(linksOf(bar->ItemLinks()), designed) << "the designed buttons are back";
}

// A full reset gives back what the form designed also for the bar's site, the styles it
// may not take and its font: the bar leaves the application's site for its own edge.
TEST_F(BarResetTest, AFullResetBringsBackTheSiteTheDockingLimitsAndTheFont) {
  manager->SetUseFullReset(true);
  guitest::showAndActivate(form.get());
  auto* site = new TdxBarDockControl(form.get());
  site->SetParent(form.get());
  site->SetBarManager(manager);
  site->SetAlign(dalBottom);
  bar->SetDockControl(site);
  bar->SetNotDocking(TdxBarDockingStyles{dsLeft, dsRight});
  bar->Font()->SetHeight(-20);
  guitest::pumpUntilIdle();
  // Checks that the bar has really moved and has its own font. Otherwise the expectations after
  // the reset could hold without the reset having done anything.
  ASSERT_TRUE(bar->UseOwnFont()) << "changing the bar's font gives it its own";
  ASSERT_EQ(bar->Control()->DockControl(), site);
  resetThroughQuickWindow(bar);
  EXPECT_EQ(bar->DockControl(), nullptr);
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  // The control is asked for again after the reset and not kept from before, since the bar changes
  // its site in between.
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_NE(bar->Control()->DockControl(), site) << "back on the form's top edge";
  EXPECT_EQ(bar->Control()->DockingStyle(), dsTop);
  EXPECT_TRUE(bar->NotDocking() == TdxBarDockingStyles{}) << "no styles refused, as designed";
  EXPECT_FALSE(bar->UseOwnFont());
  EXPECT_EQ(bar->Font()->Height(), manager->Font()->Height()) << "the manager's font again";
}

TEST_F(BarResetTest, ResetAsksFirstAndCancelChangesNothing) {
  customize();
  const std::string changed = linksOf(bar->ItemLinks());
  {
    // The scope ends the Cancel answers before the log with OK is set up further down.
    guitest::MessageBoxLog boxes(IDCANCEL);
    bar->ResetWithConfirmation();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].Text, "Are you sure you want to reset the changes made to the 'Minha' toolbar?");
    EXPECT_EQ(boxes.Calls()[0].Caption, Application->Title());
    EXPECT_EQ(boxes.Calls()[0].Flags, MB_OKCANCEL | MB_ICONEXCLAMATION);
  }
  EXPECT_EQ(linksOf(bar->ItemLinks()), changed);
  guitest::MessageBoxLog boxes(IDOK);
  bar->ResetWithConfirmation();
  EXPECT_EQ(linksOf(bar->ItemLinks()), designed);
}

TEST_F(BarResetTest, UsageResetBringsBackTheDesignedRecentCommands) {
  TdxBarItemLinks* links = bar->ItemLinks();
  ASSERT_FALSE(links->Items(2)->MostRecentlyUsed()) << "the description marks Sair as rarely used";
  // Both flags are turned against the design, so the reset has to set one and clear the other.
  // Setting or clearing all of them would fail.
  links->Items(2)->SetMostRecentlyUsed(true);
  links->Items(0)->SetMostRecentlyUsed(false);
  {
    guitest::MessageBoxLog boxes(IDNO);
    manager->ResetUsageDataWithConfirmation();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    // The second button, No, is the default, so pressing Enter by habit does not discard the usage
    // data.
    EXPECT_EQ(boxes.Calls()[0].Flags, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    EXPECT_NE(boxes.Calls()[0].Text.find("   Are you sure you want to proceed?"), std::string::npos);
  }
  EXPECT_TRUE(links->Items(2)->MostRecentlyUsed());
  guitest::MessageBoxLog boxes(IDYES);
  manager->ResetUsageDataWithConfirmation();
  EXPECT_TRUE(links->Items(0)->MostRecentlyUsed());
  EXPECT_TRUE(links->Items(1)->MostRecentlyUsed());
  EXPECT_FALSE(links->Items(2)->MostRecentlyUsed());
  EXPECT_EQ(links->Items(2)->UseCount(), 0);
  // The rarely used command goes to the end of the recency list.
  EXPECT_EQ(links->RecencyList().back(), links->Items(2));
}

}  // namespace
