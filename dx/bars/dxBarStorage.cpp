// dxBarStorage: the bar manager's layout kept in the registry and in INI files, and the
// reset of bars and usage data from the owner form's stored description.
//
// A layout holds the manager's options, every bar's caption, docking, position and
// visibility, the links of bars and named sub-items with their user overrides, and the
// links' usage (use count and place in the recency list). Loading reads the whole layout
// into plain records and checks it before anything is applied, so that a damaged,
// truncated or foreign layout leaves the bars exactly as they were.
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cctype>
#include <cstring>
#include <set>

#include "cx/foundation/cxClasses.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarStrs.h"
#include "dx/bars/dxBarTypes.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Raised while a layout is read when it cannot be this manager's layout; caught by the
// load routines, which then apply nothing.
struct LayoutDamaged {};

// Set while a temporary form is read for a reset.
bool readingTemporaryForm = false;

// Larger counts come from foreign or damaged data, never from a manager.
constexpr Integer kMaxStoredCount = 4096;

// One stored link as plain data: the item is kept by name and looked up only when applyLinks runs.
// The optional fields separate "not stored" from a stored value, so an absent Visible or UseCount
// leaves the new link as it was created.
struct LinkLayout {
  std::string ItemName;
  bool BeginGroup = false;
  // Bit set of the user's overrides: 1 caption, 2 glyph, 4 paint style, 8 width. A value of 5
  // therefore means that the caption and the paint style were changed on this link.
  Byte UserDefine = 0;
  std::string UserCaption;
  // The picture is decoded while the layout is read, so broken picture data is found before any
  // bar changes. It stays null when no glyph was stored.
  std::shared_ptr<TBitmap> UserGlyph;
  Integer UserPaintStyle = 0;
  Integer UserWidth = 0;
  std::optional<bool> Visible;
  std::optional<Integer> UseCount, RecentIndex;
};
using LinksLayout = std::vector<LinkLayout>;

// One stored bar. Index is its place in the manager's bar collection and its only identity: bars
// are matched by position, not by caption. The initial values below double as the fallbacks for a
// bar that an INI layout adds beyond the existing ones.
struct BarLayout {
  Integer Index = 0;
  std::string Caption;
  Integer DockedDockingStyle = dsTop, DockedLeft = 0, DockedTop = 0;
  bool OneOnRow = false;
  Integer Row = 0, FloatLeft = 0, FloatTop = 0, FloatClientWidth = 0, FloatClientHeight = 0;
  // Used only when DockControl leads to no dock site; a site that is found takes precedence in
  // applyLayout.
  Integer DockingStyle = 0;
  bool Visible = false;
  // Dock-site paths (empty: the form's own sites).
  std::string DockedDockControl, DockControl;
  LinksLayout Links;
};

// A snapshot of a live bar that readIniLayout uses as the source of defaults. Index, Visible and
// Links stay at their initial values because the reader fills them in itself.
BarLayout currentBar(const TdxBar* Bar) {
  BarLayout result;
  result.Caption = Bar->Caption();
  result.DockedDockingStyle = Bar->DockedDockingStyle();
  result.DockedLeft = Bar->DockedLeft();
  result.DockedTop = Bar->DockedTop();
  result.OneOnRow = Bar->OneOnRow();
  result.Row = Bar->Row();
  result.FloatLeft = Bar->FloatLeft();
  result.FloatTop = Bar->FloatTop();
  result.FloatClientWidth = Bar->FloatClientWidth();
  result.FloatClientHeight = Bar->FloatClientHeight();
  result.DockingStyle = Bar->DockingStyle();
  result.DockedDockControl = TdxBarManager::GetDockControlPath(Bar->DockedDockControl());
  result.DockControl = TdxBarManager::GetDockControlPath(Bar->DockControl());
  return result;
}

// The whole layout between reading and applying. The readers only fill this record and applyLayout
// only consumes it, which is what lets a load fail halfway without a trace. An empty optional
// leaves the manager's present setting alone.
struct ManagerLayout {
  std::optional<bool> LargeIcons, ShowHint, ShowShortCutInHint;
  std::optional<bool> MenusShowRecentItemsFirst, ShowFullMenusAfterDelay;
  std::optional<Integer> MenuAnimations;
  // Tells a stored count of zero, which hides the existing bars, from a layout without a bar
  // count, which leaves the bars alone.
  bool HasBars = false;
  std::vector<BarLayout> Bars;
  // Holds pointers to the manager's live sub-items, so the record must be applied before any of
  // them can be freed. The load routines do so right after reading.
  std::vector<std::pair<TdxBarSubItem*, LinksLayout>> SubItems;
};

// The four override bits a link can store. The same mask limits what is written and rejects what
// is read, so a new kind of override needs a bit here, a value in both readers and writers, and a
// line in applyLinks.
constexpr Byte kUserDefineBits = 0x0F;

Byte userDefineByte(TdxBarUserDefines Value) { return static_cast<Byte>(Value.ToBits() & kUserDefineBits); }

// Leaves the reader at once by exception. The load routine catches it and returns false before
// applyLayout is reached, so this must not be called once applying has begun.
void check(bool Condition) {
  if (!Condition) throw LayoutDamaged();
}

// Both ends belong to the range: with limits 0 and 4096, a count of 4096 passes and 4097 is
// damage.
void checkRange(Integer Value, Integer Low, Integer High) { check(Value >= Low && Value <= High); }

// Brings a key path to the form the other routines build on, with a leading backslash and no
// trailing one: "Software\Demo\" becomes "\Software\Demo", to which "\Bar0" can be appended. An
// empty path stays empty, and the callers treat that as nothing to do.
std::string normalizedRegistryPath(std::string Path) {
  if (Path.empty()) return Path;
  // Without the leading backslash TRegistry takes a path as relative to the key that is currently
  // open.
  if (Path.front() != '\\') Path.insert(Path.begin(), '\\');
  if (Path.size() > 1 && Path.back() == '\\') Path.pop_back();
  return Path;
}

// The common start of the section names of one manager, such as "MainForm.BarManager1.", followed
// by "Main", "Bar0" or "SubItem_" and a name. The closing dot matters when old sections are
// erased: without it, saving BarManager1 would also match the sections of BarManager10.
std::string iniPrefix(const TdxBarManager* Manager) {
  const TCustomForm* form = Manager->OwnerForm();
  return (form ? form->Name() : std::string()) + "." + Manager->Name() + ".";
}

// Decides at saving whether use counts and recency places are written. Both the manager's style
// and the setting of these links must ask for them.
bool storesUsage(const TdxBarManager* Manager, const TdxBarItemLinks* Links) {
  return Manager->IsRecentItemsStyle() && Links->UseRecentItems();
}

// Collects the sub-items that can be stored, in item order. The name is the storage key, so one
// without a name could not be found again. Both writers and both readers go through this list and
// so agree on the set.
std::vector<TdxBarSubItem*> namedSubItems(const TdxBarManager* Manager) {
  std::vector<TdxBarSubItem*> result;
  for (Integer i = 0; i < Manager->ItemCount(); ++i)
    if (auto* sub = dynamic_cast<TdxBarSubItem*>(Manager->Items(i)))
      if (!sub->Name().empty()) result.push_back(sub);
  return result;
}

// --- Applying a checked layout.

void applyLinks(TdxBarManager* Manager, TdxBarItemLinks* Links, const LinksLayout& Layout, bool BarLinks) {
  // The stored links replace the present ones instead of being merged with them, so from here on
  // the list holds just what the layout yields.
  Links->Clear();
  // Usage is gathered first and applied after the loop, because a place in the recency list has
  // meaning only once the links it is relative to exist.
  std::vector<std::pair<Integer, TdxBarItemLink*>> recent, counts;
  const bool recentMode = Links->IsRecentMode();
  for (const LinkLayout& data : Layout) {
    // A link whose item is gone under its stored name is dropped; the others keep their order.
    TdxBarItem* item = Manager->ItemByName(data.ItemName);
    if (!item) continue;
    TdxBarItemLink* link = Links->Add();
    link->SetItem(item);
    link->SetBeginGroup(data.BeginGroup);
    const TdxBarUserDefines defines = TdxBarUserDefines::FromBits(data.UserDefine);
    // The bits decide which stored values count. An INI layout delivers a caption, paint style and
    // width for each link, if only as defaults; those whose bit is not set are ignored by the
    // tests below.
    link->SetUserDefine(defines);
    if (defines.Contains(udCaption)) link->SetUserCaption(data.UserCaption);
    if (defines.Contains(udGlyph) && data.UserGlyph) link->SetUserGlyph(data.UserGlyph.get());
    if (defines.Contains(udPaintStyle)) link->SetUserPaintStyle(static_cast<TdxBarPaintStyle>(data.UserPaintStyle));
    if (defines.Contains(udWidth)) link->SetUserWidth(data.UserWidth);
    // Visibility belongs to links on bars. For sub-items the readers never fill Visible, and
    // BarLinks is false as well.
    if (BarLinks && data.Visible) link->SetVisible(*data.Visible);
    if (recentMode) {
      if (data.UseCount) counts.emplace_back(*data.UseCount, link);
      // A negative index means that the link had no stored place; it is left out of the reordering
      // instead of being moved to the front.
      if (data.RecentIndex && *data.RecentIndex >= 0) recent.emplace_back(*data.RecentIndex, link);
    }
  }
  // The designed most-recently-used flags first; the stored usage then overrides them.
  Links->ApplyRecentData(true);
  for (std::size_t i = 0; i < counts.size(); ++i) counts[i].second->SetUseCount(counts[i].first);
  // Placed in rising order, each link lands at its stored position.
  std::stable_sort(recent.begin(), recent.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // For links A, B and C stored at 2, 0 and 1 the sorted order is B, C, A, so the moves are B to
  // 0, C to 1 and A to 2.
  for (const auto& [position, link] : recent) link->MoveInRecency(position);
}

// A stored dock-site path back to a site of this manager; null for none or one that is gone.
// A path that starts with the manager's own form's name is looked up in that form first:
// another open instance of the same form class has the same name.
TdxBarDockControl* resolvedDockControl(TdxBarManager* Manager, const std::string& Path) {
  // An empty path is the normal case of a bar without a dock site of its own; the caller then
  // falls back to the plain docking style.
  if (Path.empty()) return nullptr;
  if (TCustomForm* form = Manager->OwnerForm()) {
    // The dot is part of the comparison, so that a form named "Main" does not claim a path that
    // begins with "Main2.".
    const std::string own = form->Name() + ".";
    if (!form->Name().empty() && Path.compare(0, own.size(), own) == 0) {
      TComponent* component = form;
      std::string::size_type start = own.size();
      // Descends one name at a time. For "Form1.Frame1.Dock1" the start is 6, so Frame1 is looked
      // up in the form and Dock1 in Frame1. A name that is not found makes component null, which
      // ends the loop and lets the search below have its turn.
      while (component && start <= Path.size()) {
        const auto dot = Path.find('.', start);
        component = component->FindComponent(Path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
      }
      auto* site = dynamic_cast<TdxBarDockControl*>(component);
      if (site && site->BarManager() == Manager) return site;
    }
  }
  // Reached for sites that the own form does not yield, such as those on another form. The manager
  // is compared here too, since a path may lead to a dock site that serves a different manager.
  auto* site = dynamic_cast<TdxBarDockControl*>(TdxBarManager::FindDockControlByPath(Path));
  return site && site->BarManager() == Manager ? site : nullptr;
}

// Puts a fully read layout in place: options first, then bars, then the links of sub-items. The
// enum casts below rely on the range checks made while reading, so a record from any other source
// has to pass checkLink and checkBar first.
void applyLayout(TdxBarManager* Manager, const ManagerLayout& Layout) {
  // The dock sites neither redraw nor lay out until the whole layout is in place.
  const bool wasLocked = Manager->LockUpdate();
  Manager->SetLockUpdate(true);
  // Puts back the previous lock state, not simply false, so a caller that had already locked the
  // manager keeps its lock. It also runs when a setter below throws.
  ScopeExit unlock([Manager, wasLocked] { Manager->SetLockUpdate(wasLocked); });
  if (Manager->IsRecentItemsStyle()) {
    if (Layout.MenusShowRecentItemsFirst) Manager->SetMenusShowRecentItemsFirst(*Layout.MenusShowRecentItemsFirst);
    if (Layout.ShowFullMenusAfterDelay) Manager->SetShowFullMenusAfterDelay(*Layout.ShowFullMenusAfterDelay);
  }
  if (Layout.LargeIcons) Manager->SetLargeIcons(*Layout.LargeIcons);
  if (Layout.MenuAnimations) Manager->SetMenuAnimations(static_cast<TdxBarMenuAnimations>(*Layout.MenuAnimations));
  if (Layout.ShowHint) Manager->SetShowHint(*Layout.ShowHint);
  if (Layout.ShowShortCutInHint) Manager->SetShowShortCutInHint(*Layout.ShowShortCutInHint);
  TdxBars* bars = Manager->Bars();
  // Without a stored bar count neither the hiding nor the loop runs, and the bars stay as they
  // are.
  if (Layout.HasBars) {
    // Bars the layout does not mention stay hidden.
    for (Integer i = 0; i < bars->Count(); ++i) bars->Items(i)->SetVisible(false);
    for (const BarLayout& data : Layout.Bars) {
      while (bars->Count() <= data.Index) bars->Add();
      // The loop above guarantees that this index exists. With three bars and a stored Index of 5
      // it adds three more. The readers keep indexes below kMaxStoredCount, which bounds the
      // growth.
      TdxBar* bar = bars->Items(data.Index);
      applyLinks(Manager, bar->ItemLinks(), data.Links, true);
      bar->SetCaption(data.Caption);
      bar->SetDockedDockControl(resolvedDockControl(Manager, data.DockedDockControl));
      bar->SetDockedDockingStyle(static_cast<TdxBarDockingStyle>(data.DockedDockingStyle));
      bar->SetDockedLeft(data.DockedLeft);
      bar->SetDockedTop(data.DockedTop);
      bar->SetOneOnRow(data.OneOnRow);
      bar->SetRow(data.Row);
      bar->SetFloatLeft(data.FloatLeft);
      bar->SetFloatTop(data.FloatTop);
      bar->SetFloatClientWidth(data.FloatClientWidth);
      bar->SetFloatClientHeight(data.FloatClientHeight);
      // A dock site that can still be found settles the docking, and the stored style is not used.
      // Otherwise the bar is detached from any site first and the style then decides its place.
      if (TdxBarDockControl* site = resolvedDockControl(Manager, data.DockControl)) {
        bar->SetDockControl(site);
      } else {
        bar->SetDockControl(nullptr);
        bar->SetDockingStyle(static_cast<TdxBarDockingStyle>(data.DockingStyle));
      }
      // Shown or hidden where it was kept, without the docking that a bar shown anew does.
      const bool wasRestoring = bars->Restoring();
      bars->SetRestoring(true);
      ScopeExit restored([bars, wasRestoring] { bars->SetRestoring(wasRestoring); });
      // Visibility comes last, when links, caption and position are already set, so the bar does
      // not appear in a half-restored state. The guard above ends with each pass of the loop and
      // thus covers this call alone.
      bar->SetVisible(data.Visible);
    }
  }
  for (const auto& [sub, links] : Layout.SubItems) applyLinks(Manager, sub->ItemLinks(), links, false);
}

// Guards what applyLinks casts or hands on without a look. It runs on each link before the link is
// kept, and a single bad link rejects the whole layout.
void checkLink(const LinkLayout& Link) {
  check((Link.UserDefine & ~kUserDefineBits) == 0);
  checkRange(Link.UserPaintStyle, psStandard, psCaptionGlyph);
  checkRange(Link.UserWidth, 0, 0xFFFF);
  // The upper limit is the largest value of the type, so in effect only negative counts are
  // refused.
  if (Link.UseCount) checkRange(*Link.UseCount, 0, std::numeric_limits<Integer>::max());
  // -1 is a legal value here: it stands for a link without a place in the recency list.
  if (Link.RecentIndex) checkRange(*Link.RecentIndex, -1, kMaxStoredCount);
}

// Covers the two values that applyLayout casts to an enum. Positions, sizes and rows are taken
// over without a range.
void checkBar(const BarLayout& Bar) {
  checkRange(Bar.DockedDockingStyle, dsNone, dsBottom);
  checkRange(Bar.DockingStyle, dsNone, dsBottom);
}

// --- Registry.

// Reads one value of the open key; a missing value or one of another kind is damage.
template <class F> auto regRead(F Read) -> decltype(Read()) {
  // Turns the registry class's own exceptions into LayoutDamaged, so that the loader has one type
  // to catch. Values that may rightly be absent are tested with ValueExists before they are read
  // through this.
  try {
    return Read();
  } catch (const Exception&) {
    throw LayoutDamaged();
  }
}

// Opens and closes its keys on the shared registry object, so the caller must not have a key open
// at the call. A key that cannot be opened gives an empty list, and a key without a count is read
// as having no links.
LinksLayout readRegistryLinks(TRegistry& Reg, const std::string& Key, bool BarLinks, bool RecentMode) {
  LinksLayout result;
  if (!Reg.OpenKeyReadOnly(Key)) return result;
  Integer count = 0;
  if (Reg.ValueExists("ItemLinkCount")) count = regRead([&] { return Reg.ReadInteger("ItemLinkCount"); });
  Reg.CloseKey();
  // Tested before the loop, so that a garbage count cannot cause millions of attempts to open
  // keys.
  checkRange(count, 0, kMaxStoredCount);
  for (Integer j = 0; j < count; ++j) {
    // Gaps in the numbering are normal. The writer counts all links but skips those whose item has
    // no name: three links with a nameless middle one give a count of 3 and the keys ItemLink0 and
    // ItemLink2.
    if (!Reg.OpenKeyReadOnly(Key + "\\ItemLink" + IntToStr(j))) continue;
    ScopeExit close([&Reg] { Reg.CloseKey(); });
    LinkLayout link;
    link.ItemName = regRead([&] { return Reg.ReadString("ItemName"); });
    link.BeginGroup = regRead([&] { return Reg.ReadBool("BeginGroup"); });
    // The value goes into a single byte, so any other stored size is rejected before the read.
    check(Reg.GetDataSize("UserDefine") == 1);
    regRead([&] { return Reg.ReadBinaryData("UserDefine", &link.UserDefine, 1); });
    // From here a value is read only when its bit is set, and then it must be there: a set bit
    // without its value counts as damage.
    if (link.UserDefine & 1) link.UserCaption = regRead([&] { return Reg.ReadString("UserCaption"); });
    if (link.UserDefine & 2) {
      const Integer size = Reg.GetDataSize("UserGlyph");
      // Rejects an empty or absent picture and keeps the buffer size below from being zero or
      // negative.
      check(size > 0);
      std::vector<char> bytes(size);
      regRead([&] { return Reg.ReadBinaryData("UserGlyph", bytes.data(), size); });
      TMemoryStream stream;
      stream.WriteBuffer(bytes.data(), size);
      // Writing left the position at the end; the bitmap has to be loaded from the first byte.
      stream.SetPosition(0);
      link.UserGlyph = std::make_shared<TBitmap>();
      try {
        link.UserGlyph->LoadFromStream(&stream);
      } catch (const Exception&) {
        throw LayoutDamaged();
      }
    }
    if (link.UserDefine & 4) link.UserPaintStyle = regRead([&] { return Reg.ReadInteger("UserPaintStyle"); });
    if (link.UserDefine & 8) link.UserWidth = regRead([&] { return Reg.ReadInteger("UserWidth"); });
    if (BarLinks && Reg.ValueExists("Visible")) link.Visible = regRead([&] { return Reg.ReadBool("Visible"); });
    // Usage is optional even in recent mode, because the layout may have been saved while usage
    // was not being stored.
    if (RecentMode) {
      if (Reg.ValueExists("UseCount")) link.UseCount = regRead([&] { return Reg.ReadInteger("UseCount"); });
      if (Reg.ValueExists("RecentIndex")) link.RecentIndex = regRead([&] { return Reg.ReadInteger("RecentIndex"); });
    }
    checkLink(link);
    result.push_back(std::move(link));
  }
  return result;
}

// The counterpart of readRegistryLinks, with the same key and value names; a change to one needs
// the same change in the other. It too must be called with no key open on Reg.
void writeRegistryLinks(TRegistry& Reg, const std::string& Key, TdxBarItemLinks* Links, bool BarLinks,
                        bool Usage) {
  if (!Reg.OpenKey(Key, true)) return;
  // Counts all links, including those skipped below, so that the reader's loop reaches the highest
  // number in use.
  Reg.WriteInteger("ItemLinkCount", Links->Count());
  Reg.CloseKey();
  for (Integer j = 0; j < Links->Count(); ++j) {
    TdxBarItemLink* link = Links->Items(j);
    // Loading finds the item by its name alone, so a link without an item or with a nameless one
    // cannot be restored.
    if (!link->Item() || link->Item()->Name().empty()) continue;
    if (!Reg.OpenKey(Key + "\\ItemLink" + IntToStr(j), true)) continue;
    ScopeExit close([&Reg] { Reg.CloseKey(); });
    Reg.WriteString("ItemName", link->Item()->Name());
    Reg.WriteBool("BeginGroup", link->BeginGroup());
    const Byte defines = userDefineByte(link->UserDefine());
    Reg.WriteBinaryData("UserDefine", &defines, 1);
    if (defines & 1) Reg.WriteString("UserCaption", link->UserCaption());
    if (defines & 2) {
      TMemoryStream stream;
      link->UserGlyph()->SaveToStream(&stream);
      Reg.WriteBinaryData("UserGlyph", stream.Memory(), static_cast<Integer>(stream.Size()));
    }
    if (defines & 4) Reg.WriteInteger("UserPaintStyle", link->UserPaintStyle());
    if (defines & 8) Reg.WriteInteger("UserWidth", link->UserWidth());
    if (BarLinks) Reg.WriteBool("Visible", link->Visible());
    if (Usage) {
      Reg.WriteInteger("UseCount", link->UseCount());
      Reg.WriteInteger("RecentIndex", link->RecentIndex());
    }
  }
}

// Expects the layout's root key to be open on Reg. The options are read from it and it is then
// closed, since the bars and sub-items below open keys of their own by full path. Options that
// were not stored stay empty in the record.
ManagerLayout readRegistryLayout(TdxBarManager* Manager, TRegistry& Reg, const std::string& Path) {
  ManagerLayout layout;
  if (Manager->IsRecentItemsStyle()) {
    if (Reg.ValueExists("MenusShowRecentItemsFirst"))
      layout.MenusShowRecentItemsFirst = regRead([&] { return Reg.ReadBool("MenusShowRecentItemsFirst"); });
    if (Reg.ValueExists("ShowFullMenusAfterDelay"))
      layout.ShowFullMenusAfterDelay = regRead([&] { return Reg.ReadBool("ShowFullMenusAfterDelay"); });
  }
  if (Reg.ValueExists("LargeIcons")) layout.LargeIcons = regRead([&] { return Reg.ReadBool("LargeIcons"); });
  if (Reg.ValueExists("MenuAnimations")) {
    layout.MenuAnimations = regRead([&] { return Reg.ReadInteger("MenuAnimations"); });
    // Checked here because applyLayout casts the number straight to the enum.
    checkRange(*layout.MenuAnimations, static_cast<Integer>(TdxBarMenuAnimations::maNone),
               static_cast<Integer>(TdxBarMenuAnimations::maFade));
  }
  if (Reg.ValueExists("ShowHint")) layout.ShowHint = regRead([&] { return Reg.ReadBool("ShowHint"); });
  if (Reg.ValueExists("ShowShortCutInHint"))
    layout.ShowShortCutInHint = regRead([&] { return Reg.ReadBool("ShowShortCutInHint"); });
  // -1 stands for "no count stored" and leaves HasBars false. Any other negative number fails the
  // range check below.
  Integer barCount = -1;
  if (Reg.ValueExists("BarCount")) barCount = regRead([&] { return Reg.ReadInteger("BarCount"); });
  Reg.CloseKey();
  if (barCount != -1) {
    checkRange(barCount, 0, kMaxStoredCount);
    layout.HasBars = true;
    TdxBars* bars = Manager->Bars();
    for (Integer i = 0; i < barCount; ++i) {
      const std::string key = Path + "\\Bar" + IntToStr(i);
      // A number without a key is passed over rather than treated as damage; the bar at that
      // position then stays hidden after applying.
      if (!Reg.KeyExists(key)) continue;
      BarLayout bar;
      bar.Index = i;
      // Links of a bar the form does not define yet are read as for a bar with recent items.
      const bool recentMode = i < bars->Count() ? bars->Items(i)->ItemLinks()->IsRecentMode()
                                                : Manager->IsRecentItemsStyle();
      // Comes before the bar's own key is opened, because the function opens and closes keys on
      // the same registry object and would end with this one closed.
      bar.Links = readRegistryLinks(Reg, key, true, recentMode);
      check(Reg.OpenKeyReadOnly(key));
      ScopeExit close([&Reg] { Reg.CloseKey(); });
      bar.Caption = regRead([&] { return Reg.ReadString("Caption"); });
      // The writer stores the path only for a bar that has such a site, so its absence is normal
      // and leaves the path empty. The values read without a ValueExists test are required.
      if (Reg.ValueExists("DockedDockControl"))
        bar.DockedDockControl = regRead([&] { return Reg.ReadString("DockedDockControl"); });
      bar.DockedDockingStyle = regRead([&] { return Reg.ReadInteger("DockedDockingStyle"); });
      bar.DockedLeft = regRead([&] { return Reg.ReadInteger("DockedLeft"); });
      bar.DockedTop = regRead([&] { return Reg.ReadInteger("DockedTop"); });
      bar.OneOnRow = regRead([&] { return Reg.ReadBool("OneOnRow"); });
      bar.Row = regRead([&] { return Reg.ReadInteger("Row"); });
      bar.FloatLeft = regRead([&] { return Reg.ReadInteger("FloatLeft"); });
      bar.FloatTop = regRead([&] { return Reg.ReadInteger("FloatTop"); });
      bar.FloatClientWidth = regRead([&] { return Reg.ReadInteger("FloatClientWidth"); });
      bar.FloatClientHeight = regRead([&] { return Reg.ReadInteger("FloatClientHeight"); });
      if (Reg.ValueExists("DockControl")) bar.DockControl = regRead([&] { return Reg.ReadString("DockControl"); });
      bar.DockingStyle = regRead([&] { return Reg.ReadInteger("DockingStyle"); });
      bar.Visible = regRead([&] { return Reg.ReadBool("Visible"); });
      checkBar(bar);
      layout.Bars.push_back(std::move(bar));
    }
  }
  // Driven by the sub-items the manager has now, not by the keys found. A stored sub-item that no
  // longer exists is ignored, and a new one without a key keeps its present links.
  for (TdxBarSubItem* sub : namedSubItems(Manager)) {
    const std::string key = Path + "\\SubItem_" + sub->Name();
    if (!Reg.KeyExists(key)) continue;
    layout.SubItems.emplace_back(sub, readRegistryLinks(Reg, key, false, sub->ItemLinks()->IsRecentMode()));
  }
  return layout;
}

// --- INI.

// Integers and booleans must read as numbers where present; anything else is damage.
Integer iniInt(TMemIniFile& Ini, const std::string& Section, const std::string& Ident, Integer Default) {
  // An absent value gives Default, " 12 " gives 12, and "abc" makes the layout damaged. The INI
  // class's own ReadInteger would quietly return the default for unreadable text and so hide the
  // damage.
  if (!Ini.ValueExists(Section, Ident)) return Default;
  Integer value = 0;
  check(TryStrToInt(Trim(Ini.ReadString(Section, Ident, "")), value));
  return value;
}

bool iniBool(TMemIniFile& Ini, const std::string& Section, const std::string& Ident, bool Default) {
  // Any number other than 0 counts as true, while a word such as "yes" is damage, since the text
  // goes through iniInt.
  return iniInt(Ini, Section, Ident, Default ? 1 : 0) != 0;
}

// More lenient than the registry reader: a value that is left out takes a default, and only
// unreadable or out-of-range numbers reject the layout.
LinksLayout readIniLinks(TMemIniFile& Ini, const std::string& Section, bool BarLinks, bool RecentMode) {
  LinksLayout result;
  const Integer count = iniInt(Ini, Section, "ItemLinkCount", 0);
  checkRange(count, 0, kMaxStoredCount);
  for (Integer j = 0; j < count; ++j) {
    const std::string section = Section + ".ItemLink" + IntToStr(j);
    LinkLayout link;
    link.ItemName = Ini.ReadString(section, "ItemName", "");
    // Covers the numbers that the writer counted but did not write, whose sections do not exist
    // and so give no name.
    if (link.ItemName.empty()) continue;
    link.BeginGroup = iniBool(Ini, section, "BeginGroup", false);
    const Integer defines = iniInt(Ini, section, "UserDefine", 0);
    // Tested on the full integer, before it is narrowed to a byte; otherwise 257 would pass as 1.
    // After the check the glyph bit is taken out: 11 (caption, glyph and width) becomes 9.
    checkRange(defines, 0, kUserDefineBits);
    // The INI form keeps no glyph: its bit is dropped rather than left with an empty picture.
    link.UserDefine = static_cast<Byte>(defines & ~2);
    link.UserCaption = Ini.ReadString(section, "UserCaption", "");
    link.UserPaintStyle = iniInt(Ini, section, "UserPaintStyle", 0);
    // The default of 100 has an effect only when the width bit is set but the value was left out.
    link.UserWidth = iniInt(Ini, section, "UserWidth", 100);
    if (BarLinks) link.Visible = iniBool(Ini, section, "Visible", true);
    if (RecentMode) {
      // Links without stored usage get a count of 0 and, through the index of -1, no move in the
      // recency list.
      link.UseCount = iniInt(Ini, section, "UseCount", 0);
      link.RecentIndex = iniInt(Ini, section, "RecentIndex", -1);
    }
    checkLink(link);
    result.push_back(std::move(link));
  }
  return result;
}

// Unlike the registry writer this stores the caption, paint style and width whatever the override
// bits say; on loading the bits decide which of them are used. The glyph itself is not written.
void writeIniLinks(TMemIniFile& Ini, const std::string& Section, TdxBarItemLinks* Links, bool BarLinks, bool Usage) {
  Ini.WriteInteger(Section, "ItemLinkCount", Links->Count());
  for (Integer j = 0; j < Links->Count(); ++j) {
    TdxBarItemLink* link = Links->Items(j);
    if (!link->Item() || link->Item()->Name().empty()) continue;
    const std::string section = Section + ".ItemLink" + IntToStr(j);
    const Byte defines = userDefineByte(link->UserDefine());
    Ini.WriteString(section, "ItemName", link->Item()->Name());
    Ini.WriteBool(section, "BeginGroup", link->BeginGroup());
    Ini.WriteInteger(section, "UserDefine", defines);
    Ini.WriteString(section, "UserCaption", link->UserCaption());
    Ini.WriteInteger(section, "UserPaintStyle", link->UserPaintStyle());
    Ini.WriteInteger(section, "UserWidth", link->UserWidth());
    if (BarLinks) Ini.WriteBool(section, "Visible", link->Visible());
    if (Usage) {
      Ini.WriteInteger(section, "UseCount", link->UseCount());
      Ini.WriteInteger(section, "RecentIndex", link->RecentIndex());
    }
  }
}

// Options the file leaves out are taken from the manager itself, so applying them changes nothing.
// A file that says nothing about this manager therefore yields a layout that leaves options and
// bars as they are.
ManagerLayout readIniLayout(TdxBarManager* Manager, TMemIniFile& Ini) {
  const std::string prefix = iniPrefix(Manager);
  const std::string main = prefix + "Main";
  ManagerLayout layout;
  if (Manager->IsRecentItemsStyle()) {
    layout.MenusShowRecentItemsFirst =
        iniBool(Ini, main, "MenusShowRecentItemsFirst", Manager->MenusShowRecentItemsFirst());
    layout.ShowFullMenusAfterDelay = iniBool(Ini, main, "ShowFullMenusAfterDelay", Manager->ShowFullMenusAfterDelay());
  }
  layout.LargeIcons = iniBool(Ini, main, "LargeIcons", Manager->LargeIcons());
  layout.MenuAnimations = iniInt(Ini, main, "MenuAnimations", static_cast<Integer>(Manager->MenuAnimations()));
  checkRange(*layout.MenuAnimations, static_cast<Integer>(TdxBarMenuAnimations::maNone),
               static_cast<Integer>(TdxBarMenuAnimations::maFade));
  layout.ShowHint = iniBool(Ini, main, "ShowHint", Manager->ShowHint());
  layout.ShowShortCutInHint = iniBool(Ini, main, "ShowShortCutInHint", Manager->ShowShortCutInHint());
  const Integer barCount = iniInt(Ini, main, "BarCount", -1);
  if (barCount >= 0) {
    checkRange(barCount, 0, kMaxStoredCount);
    layout.HasBars = true;
    TdxBars* bars = Manager->Bars();
    // The writer gives each bar a Row, so the value doubles as the mark of a real bar section.
    // With a count of 3 but no section for Bar1, the default of -1000 makes the loop pass over
    // number 1 and go on with Bar2.
    for (Integer i = 0; i < barCount; ++i) {
      const std::string section = prefix + "Bar" + IntToStr(i);
      // A bar section without a row is not a stored bar.
      if (iniInt(Ini, section, "Row", -1000) < -999) continue;
      // Values the section leaves out keep the bar's own; a bar the layout adds starts
      // from a new bar's.
      BarLayout bar = i < bars->Count() ? currentBar(bars->Items(i)) : BarLayout();
      const bool recentMode = i < bars->Count() ? bars->Items(i)->ItemLinks()->IsRecentMode()
                                                : Manager->IsRecentItemsStyle();
      bar.Index = i;
      bar.Links = readIniLinks(Ini, section, true, recentMode);
      bar.Caption = Ini.ReadString(section, "Caption", bar.Caption);
      bar.DockedDockControl = Ini.ReadString(section, "DockedDockControl", "");
      bar.DockedDockingStyle = iniInt(Ini, section, "DockedDockingStyle", bar.DockedDockingStyle);
      bar.DockedLeft = iniInt(Ini, section, "DockedLeft", bar.DockedLeft);
      bar.DockedTop = iniInt(Ini, section, "DockedTop", bar.DockedTop);
      bar.OneOnRow = iniBool(Ini, section, "OneOnRow", bar.OneOnRow);
      bar.Row = iniInt(Ini, section, "Row", bar.Row);
      bar.FloatLeft = iniInt(Ini, section, "FloatLeft", bar.FloatLeft);
      bar.FloatTop = iniInt(Ini, section, "FloatTop", bar.FloatTop);
      bar.FloatClientWidth = iniInt(Ini, section, "FloatClientWidth", bar.FloatClientWidth);
      bar.FloatClientHeight = iniInt(Ini, section, "FloatClientHeight", bar.FloatClientHeight);
      bar.DockControl = Ini.ReadString(section, "DockControl", "");
      bar.DockingStyle = iniInt(Ini, section, "DockingStyle", bar.DockingStyle);
      bar.Visible = iniBool(Ini, section, "Visible", false);
      checkBar(bar);
      layout.Bars.push_back(std::move(bar));
    }
  }
  for (TdxBarSubItem* sub : namedSubItems(Manager)) {
    const std::string section = prefix + "SubItem_" + sub->Name();
    if (iniInt(Ini, section, "ItemLinkCount", -1) < 0) continue;
    layout.SubItems.emplace_back(sub, readIniLinks(Ini, section, false, sub->ItemLinks()->IsRecentMode()));
  }
  return layout;
}

}  // namespace

// =======================================================================================
// Registry
// =======================================================================================

void TdxBarManager::SaveLayoutToRegistry(const std::string& Path) {
  const std::string path = normalizedRegistryPath(Path);
  // Nothing is written for an empty path. This matters because the next step deletes the subkeys
  // found under the path.
  if (path.empty()) return;
  TRegistry reg;
  if (!reg.OpenKey(path, true)) return;
  // The old layout goes first so that no bar or link of it survives under the new one.
  {
    TStringList names;
    reg.GetKeyNames(&names);
    reg.CloseKey();
    // Deletes each subkey under the path, whatever its name, so the path must belong to this
    // layout alone. The names were copied first and the key closed, hence the full path here and
    // the reopening below. Values directly in the key are not deleted, only overwritten later.
    for (Integer i = 0; i < names.Count(); ++i) reg.DeleteKey(path + "\\" + names.Strings(i));
    if (!reg.OpenKey(path, true)) return;
  }
  if (IsRecentItemsStyle()) {
    reg.WriteBool("MenusShowRecentItemsFirst", MenusShowRecentItemsFirst());
    reg.WriteBool("ShowFullMenusAfterDelay", ShowFullMenusAfterDelay());
  }
  reg.WriteBool("LargeIcons", LargeIcons());
  reg.WriteInteger("MenuAnimations", static_cast<Integer>(MenuAnimations()));
  reg.WriteBool("ShowHint", ShowHint());
  reg.WriteBool("ShowShortCutInHint", ShowShortCutInHint());
  reg.WriteInteger("BarCount", FBars->Count());
  // The root key is done with; bars and sub-items open their own keys by full path.
  reg.CloseKey();
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    const std::string key = path + "\\Bar" + IntToStr(i);
    if (!reg.OpenKey(key, true)) continue;
    {
      ScopeExit close([&reg] { reg.CloseKey(); });
      reg.WriteString("Caption", bar->Caption());
      if (bar->DockedDockControl()) reg.WriteString("DockedDockControl", GetDockControlPath(bar->DockedDockControl()));
      reg.WriteInteger("DockedDockingStyle", bar->DockedDockingStyle());
      reg.WriteInteger("DockedLeft", bar->DockedLeft());
      reg.WriteInteger("DockedTop", bar->DockedTop());
      reg.WriteBool("OneOnRow", bar->OneOnRow());
      reg.WriteInteger("Row", bar->Row());
      reg.WriteInteger("FloatLeft", bar->FloatLeft());
      reg.WriteInteger("FloatTop", bar->FloatTop());
      reg.WriteInteger("FloatClientWidth", bar->FloatClientWidth());
      reg.WriteInteger("FloatClientHeight", bar->FloatClientHeight());
      if (bar->DockControl()) reg.WriteString("DockControl", GetDockControlPath(bar->DockControl()));
      reg.WriteInteger("DockingStyle", bar->DockingStyle());
      reg.WriteBool("Visible", bar->Visible());
    }
    // Runs after the inner block has closed the bar's key, because the links are written through
    // the same registry object.
    writeRegistryLinks(reg, key, bar->ItemLinks(), true, storesUsage(this, bar->ItemLinks()));
  }
  for (TdxBarSubItem* sub : namedSubItems(this))
    writeRegistryLinks(reg, path + "\\SubItem_" + sub->Name(), sub->ItemLinks(), false,
                       storesUsage(this, sub->ItemLinks()));
}

// Returns true once a layout has been read and applied. False means an empty path, a key that does
// not open or damaged data, and in each of these cases the bars have not been touched.
bool TdxBarManager::LoadLayoutFromRegistry(const std::string& Path) {
  const std::string path = normalizedRegistryPath(Path);
  if (path.empty()) return false;
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(path)) return false;
  ManagerLayout layout;
  try {
    layout = readRegistryLayout(this, reg, path);
  } catch (const LayoutDamaged&) {
    return false;
  }
  // Placed outside the try block, so that only reading can be answered with false; an exception
  // from a setter goes on to the caller.
  applyLayout(this, layout);
  return true;
}

// =======================================================================================
// INI files
// =======================================================================================

void TdxBarManager::SaveLayoutToIni(const std::string& FileName) {
  if (FileName.empty()) return;
  // The file is edited in memory, and the disk file changes only with UpdateFile at the end. An
  // exception on the way leaves the old file as it was.
  TMemIniFile ini(FileName);
  // The sections are matched case-sensitively: another manager's or form's stay.
  const std::string prefix = iniPrefix(this);
  TStringList sections;
  ini.ReadSections(&sections);
  // Erases this manager's old sections, so that links or bars that have since been removed do not
  // come back at the next load. The names sit in a list of their own, so erasing does not disturb
  // the loop.
  for (Integer i = 0; i < sections.Count(); ++i)
    if (sections.Strings(i).compare(0, prefix.size(), prefix) == 0) ini.EraseSection(sections.Strings(i));
  const std::string main = prefix + "Main";
  if (IsRecentItemsStyle()) {
    ini.WriteBool(main, "MenusShowRecentItemsFirst", MenusShowRecentItemsFirst());
    ini.WriteBool(main, "ShowFullMenusAfterDelay", ShowFullMenusAfterDelay());
  }
  ini.WriteBool(main, "LargeIcons", LargeIcons());
  ini.WriteInteger(main, "MenuAnimations", static_cast<Integer>(MenuAnimations()));
  ini.WriteBool(main, "ShowHint", ShowHint());
  ini.WriteBool(main, "ShowShortCutInHint", ShowShortCutInHint());
  ini.WriteInteger(main, "BarCount", FBars->Count());
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    const std::string section = prefix + "Bar" + IntToStr(i);
    ini.WriteString(section, "Caption", bar->Caption());
    if (bar->DockedDockControl())
      ini.WriteString(section, "DockedDockControl", GetDockControlPath(bar->DockedDockControl()));
    ini.WriteInteger(section, "DockedDockingStyle", bar->DockedDockingStyle());
    ini.WriteInteger(section, "DockedLeft", bar->DockedLeft());
    ini.WriteInteger(section, "DockedTop", bar->DockedTop());
    ini.WriteBool(section, "OneOnRow", bar->OneOnRow());
    ini.WriteInteger(section, "Row", bar->Row());
    ini.WriteInteger(section, "FloatLeft", bar->FloatLeft());
    ini.WriteInteger(section, "FloatTop", bar->FloatTop());
    ini.WriteInteger(section, "FloatClientWidth", bar->FloatClientWidth());
    ini.WriteInteger(section, "FloatClientHeight", bar->FloatClientHeight());
    if (bar->DockControl()) ini.WriteString(section, "DockControl", GetDockControlPath(bar->DockControl()));
    ini.WriteInteger(section, "DockingStyle", bar->DockingStyle());
    ini.WriteBool(section, "Visible", bar->Visible());
    writeIniLinks(ini, section, bar->ItemLinks(), true, storesUsage(this, bar->ItemLinks()));
  }
  for (TdxBarSubItem* sub : namedSubItems(this))
    writeIniLinks(ini, prefix + "SubItem_" + sub->Name(), sub->ItemLinks(), false,
                  storesUsage(this, sub->ItemLinks()));
  ini.UpdateFile();
}

bool TdxBarManager::LoadLayoutFromIni(const std::string& FileName) {
  // A file that does not exist is refused here; otherwise it would read as an empty layout and the
  // load would report success.
  if (FileName.empty() || !FileExists(FileName)) return false;
  TMemIniFile ini(FileName);
  ManagerLayout layout;
  try {
    layout = readIniLayout(this, ini);
  } catch (const LayoutDamaged&) {
    return false;
  }
  applyLayout(this, layout);
  return true;
}

// =======================================================================================
// Dock-site paths
// =======================================================================================

std::string TdxBarManager::GetDockControlPath(TControl* DockControl) {
  if (!DockControl) return std::string();
  // Builds the path from the inside out by putting each owner's name in front: Dock1 in Frame1 on
  // Form1 gives "Form1.Frame1.Dock1". The walk ends at the first owner without a name.
  std::string path = DockControl->Name();
  for (TComponent* owner = DockControl->Owner(); owner && !owner->Name().empty(); owner = owner->Owner())
    path = owner->Name() + "." + path;
  return path;
}

// Reverses GetDockControlPath: the path is split at its dots, the first name is looked up among
// the global components, and each further name among the components owned by the one before. The
// result may be any control, so callers test its class and manager themselves.
TControl* TdxBarManager::FindDockControlByPath(const std::string& Path) {
  if (Path.empty()) return nullptr;
  std::vector<std::string> names;
  std::string::size_type start = 0;
  for (;;) {
    const auto dot = Path.find('.', start);
    names.push_back(Path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  TComponent* component = FindGlobalComponent(names.front());
  // Stops at the first name that is not found; the cast below then returns null.
  for (std::size_t i = 1; component && i < names.size(); ++i) component = component->FindComponent(names[i]);
  return dynamic_cast<TControl*>(component);
}

// =======================================================================================
// At loading and at the form's end
// =======================================================================================

void TdxBarManager::SetStoreInRegistry(bool Value) {
  FStoreInRegistry = Value;
  watchOwnerForm();
}

void TdxBarManager::SetStoreInIniFile(bool Value) {
  FStoreInIniFile = Value;
  watchOwnerForm();
}

void TdxBarManager::watchOwnerForm() {
  // Asks to be told when the owner form goes, which is needed only if a layout is to be saved
  // then. Switching both options off does not withdraw the request; saveStoredLayout tests the
  // options again itself.
  if ((FStoreInRegistry || FStoreInIniFile) && FOwnerForm) FOwnerForm->FreeNotification(this);
}

void TdxBarManager::loadStoredLayout() {
  // The temporary form of a reset contains a copy of this manager with the same storage options.
  // Without the second test it would load the user's layout over the designed state that the reset
  // is after.
  if (IsDesigning() || readingTemporaryForm) return;
  if (FStoreInRegistry) LoadLayoutFromRegistry(FRegistryPath);
  // With both options on, the INI layout is applied second and overrides the registry's values
  // wherever it has its own.
  if (FStoreInIniFile) LoadLayoutFromIni(FIniFileName);
}

// Runs as the owner form goes (its window is gone, its components are not): a layout
// that cannot be written is reported to the application and the form's destruction goes on.
void TdxBarManager::saveStoredLayout() {
  if (IsDesigning() || (!FStoreInRegistry && !FStoreInIniFile)) return;
  try {
    if (FStoreInRegistry) SaveLayoutToRegistry(FRegistryPath);
    if (FStoreInIniFile) SaveLayoutToIni(FIniFileName);
  } catch (const Exception& E) {
    if (Application) Application->ShowException(E);
  }
}

// =======================================================================================
// Reset from the stored form
// =======================================================================================

namespace {

// The temporary form holds the manager alone, so the references of its block (items,
// image lists) are names of the owner form's components: they are read as such.
class OwnerFormReferences : public TObject {
public:
  explicit OwnerFormReferences(const std::string& FormName) : FFormName(FormName) {}
  void Rename(TReader*, std::string& Name) {
    // "ImageList1" becomes "MainForm.ImageList1", which leads to the component on the real form. A
    // name that already contains a dot is taken as complete and left alone.
    if (!Name.empty() && Name.find('.') == std::string::npos) Name = FFormName + "." + Name;
  }

private:
  std::string FFormName;
};

// The owner form's stored description as text lines; false when its class has none.
bool readFormText(const TCustomForm* Form, TStringList& Lines) {
  const HINSTANCE module = FindResourceHInstance(FindClassHInstance(Form->ClassType()));
  const std::string name = Form->ClassName();
  // The description is a resource named after the form's class. Looking for it first lets a form
  // without one end in false instead of an exception from the stream.
  if (!module || !FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(10))) return false;
  TResourceStream resource(module, name, MAKEINTRESOURCEA(10));
  TMemoryStream text;
  // The description may be stored as text or in binary form; either way the lines come out as
  // text, which is what buildTemporaryText cuts up.
  if (TestStreamFormat(&resource) == sofText) {
    text.CopyFrom(&resource, 0);
  } else {
    resource.SetPosition(0);
    ObjectBinaryToText(&resource, &text);
  }
  text.SetPosition(0);
  Lines.LoadFromStream(&text);
  return true;
}

// "OnClick = Handler": an event binding, which the temporary form cannot resolve.
bool isEventLine(const std::string& Line) {
  // "OnClick = Button1Click" matches. The capital letter required after "On" keeps properties such
  // as "OneOnRow = True", whose third letter is small.
  const std::string text = Trim(Line);
  return text.size() > 2 && text[0] == 'O' && text[1] == 'n' && std::isupper(static_cast<unsigned char>(text[2])) &&
         text.find(" = ") != std::string::npos;
}

// The temporary form's text: its header, the owner form's first two size lines, the
// manager's block without event bindings, and its end. False when the description holds
// no complete block of this manager.
bool buildTemporaryText(const TStringList& Lines, const TdxBarManager* Manager, TStringList& Out) {
  // The whole trimmed line has to match, so both the manager's name and its class are needed to
  // find the block.
  const std::string header = "object " + Manager->Name() + ": " + Manager->ClassName();
  Integer start = -1;
  for (Integer i = 5; i < Lines.Count(); ++i)
    if (Trim(Lines.Strings(i)) == header) {
      start = i;
      break;
    }
  if (start < 0) return false;
  Out.Add("object TempForm: TdxBarTempForm");
  Integer sizes = 0;
  for (Integer i = 1; i < Lines.Count() && sizes < 2; ++i) {
    const std::string line = Lines.Strings(i);
    // Exactly two spaces of indentation mark the form's own properties; lines of nested components
    // are indented further and are skipped.
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
    // Each name is compared right after the indentation, so "Width =" does not match inside a
    // "ClientWidth =" line. The search stops after two hits.
    for (const char* key : {"Width =", "Height =", "ClientWidth =", "ClientHeight ="})
      if (line.compare(2, std::strlen(key), key) == 0) {
        Out.Add(line);
        ++sizes;
        break;
      }
  }
  const std::string first = Lines.Strings(start);
  // The block ends at an "end" with the same indentation as its header. Nested objects and
  // collections close with a deeper one, so theirs are copied like any other line.
  const std::string end = first.substr(0, first.find_first_not_of(' ')) + "end";
  Out.Add(first);
  for (Integer i = start + 1; i < Lines.Count(); ++i) {
    const std::string line = Lines.Strings(i);
    if (isEventLine(line)) continue;
    Out.Add(line);
    if (line == end) {
      Out.Add("end");
      return true;
    }
  }
  // The lines ran out before the block was closed, so the text in Out is incomplete and must not
  // be used.
  return false;
}

// Accepts a null form, so callers can pass on the result of ResetFromFormResource without testing
// it. The manager returned belongs to that form and lives no longer than it.
TdxBarManager* temporaryManager(TCustomForm* Form, const TdxBarManager* Manager) {
  return Form ? dynamic_cast<TdxBarManager*>(Form->FindComponent(Manager->Name())) : nullptr;
}

// The usage flags of Links and of the sub-items they open, from the temporary form.
void copyUsage(TdxBarItemLinks* Links, TdxBarItemLinks* Source, TCustomForm* Temporary,
               std::set<const TdxBarItemLinks*>& Done) {
  // Sub-items can open each other in a circle. Each list is entered in Done on its first visit, so
  // it is handled once and the recursion ends.
  if (!Done.insert(Links).second) return;
  Links->CopyMostRecentlyUsed(Source);
  for (Integer i = 0; i < Links->Count(); ++i) {
    auto* sub = dynamic_cast<TdxBarSubItem*>(Links->Items(i)->Item());
    if (!sub || Done.count(sub->ItemLinks())) continue;
    auto* from = dynamic_cast<TdxBarSubItem*>(Temporary->FindComponent(sub->Name()));
    if (!from) continue;
    // The sub-item gets its complete designed link list here, not just usage flags. This precedes
    // the recursion because CopyMostRecentlyUsed pairs the two lists by position.
    sub->ItemLinks()->Assign(from->ItemLinks());
    copyUsage(sub->ItemLinks(), from->ItemLinks(), Temporary, Done);
  }
}

}  // namespace

bool TdxBarManager::IsReadingTemporaryForm() { return readingTemporaryForm; }

void TdxBarManager::DoBarBeforeReset(TdxBar* Bar) {
  if (FOnBarBeforeReset) FOnBarBeforeReset(this, Bar);
}

void TdxBarManager::DoBarAfterReset(TdxBar* Bar) {
  if (FOnBarAfterReset) FOnBarAfterReset(this, Bar);
}

// Builds a temporary form that holds a copy of this manager as it was designed: form text, cut
// down to the manager's block, turned into binary and read into a new form. The result is null
// without an owner form, a stored description or a complete block. The caller owns the form and
// must keep it while using anything in it.
std::unique_ptr<TCustomForm> TdxBarManager::ResetFromFormResource() {
  TCustomForm* owner = OwnerForm();
  if (!owner) return nullptr;
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  ScopeExit restoreCursor([cursor] { Screen->SetCursor(cursor); });
  TStringList lines, temporary;
  if (!readFormText(owner, lines) || !buildTemporaryText(lines, this, temporary)) return nullptr;
  TMemoryStream text, binary;
  temporary.SaveToStream(&text);
  text.SetPosition(0);
  ObjectTextToBinary(&text, &binary);
  binary.SetPosition(0);
  std::unique_ptr<TCustomForm> form(TForm::CreateNew(nullptr));
  // Declared before the reader, which calls into it for each reference it meets, so that it
  // outlives the reader.
  OwnerFormReferences references(owner->Name());
  {
    // Puts the flag back even if reading throws; left set, it would keep later managers from
    // loading their stored layouts.
    ScopedRestore<bool> restoreFlag(readingTemporaryForm);
    readingTemporaryForm = true;
    TReader reader(&binary);
    reader.SetOnReferenceName(TReader::TReferenceNameEvent(&references, &OwnerFormReferences::Rename));
    reader.ReadRootComponent(form.get());
  }
  // The temporary manager never touches the stored layout.
  if (TdxBarManager* manager = temporaryManager(form.get(), this)) {
    manager->SetStoreInIniFile(false);
    manager->SetStoreInRegistry(false);
  }
  return form;
}

void TdxBarManager::ResetUsageData() {
  // Held until the end of the function, because source and its links live inside this form.
  std::unique_ptr<TCustomForm> temporary = ResetFromFormResource();
  TdxBarManager* source = temporaryManager(temporary.get(), this);
  if (!source) return;
  // Sub-items are matched by name, and one the description does not contain keeps its usage. Only
  // the usage flags are copied: links the user added or moved stay where they are.
  for (TdxBarItem* item : FItems)
    if (auto* sub = dynamic_cast<TdxBarSubItem*>(item))
      if (auto* from = dynamic_cast<TdxBarSubItem*>(temporary->FindComponent(sub->Name())))
        sub->ItemLinks()->CopyMostRecentlyUsed(from->ItemLinks());
  // Bars are matched by position. If the user has added bars, those past the designed count keep
  // their usage.
  for (Integer i = 0; i < FBars->Count() && i < source->Bars()->Count(); ++i)
    FBars->Items(i)->ItemLinks()->CopyMostRecentlyUsed(source->Bars()->Items(i)->ItemLinks());
}

void TdxBarManager::ResetUsageDataWithConfirmation() {
  // The second button, No, is the default, so pressing Enter by habit does not discard the usage
  // data.
  if (Application->MessageBox(cxGetResourceString(&dxSBAR_WANTTORESETUSAGEDATA), Application->Title(),
                              MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES)
    ResetUsageData();
}

void TdxBarItemLinks::CopyMostRecentlyUsed(TdxBarItemLinks* Source) {
  // Links are paired by position, not by item, and the shorter list sets the limit: with five
  // links here and three in Source, the last two keep their flags.
  for (Integer i = 0; i < Count() && i < Source->Count(); ++i)
    Items(i)->StoreMostRecentlyUsed(Source->Items(i)->MostRecentlyUsed());
  ApplyRecentData(false);
  PackRecencyList();
}

void TdxBar::Reset() {
  TdxBarManager* manager = BarManager();
  if (!manager) return;
  std::unique_ptr<TCustomForm> temporary = manager->ResetFromFormResource();
  TdxBarManager* source = temporaryManager(temporary.get(), manager);
  // A bar the user added has no designed state.
  if (!source || Index() >= source->Bars()->Count()) return;
  // Points into the temporary form, which therefore has to live until the end of this function.
  TdxBar* from = source->Bars()->Items(Index());
  // Raised only after the designed bar has been found, so handlers are not told of a reset that
  // cannot take place.
  manager->DoBarBeforeReset(this);
  std::set<const TdxBarItemLinks*> done;
  // A full reset takes over the whole designed bar, while the other branch replaces its links and
  // leaves the bar's remaining properties alone. Both then restore the sub-items reached through
  // those links.
  if (manager->UseFullReset()) {
    const bool visible = Visible();
    // The bar is hidden while its properties and links are exchanged. Its earlier visibility is
    // put back afterwards, so a reset neither opens a closed bar nor closes an open one.
    SetVisible(false);
    Assign(from);
    copyUsage(ItemLinks(), from->ItemLinks(), temporary.get(), done);
    SetVisible(visible);
  } else {
    ItemLinks()->Assign(from->ItemLinks());
    copyUsage(ItemLinks(), from->ItemLinks(), temporary.get(), done);
  }
  manager->DoBarAfterReset(this);
}

void TdxBar::ResetWithConfirmation() {
  if (Application->MessageBox(Format(cxGetResourceString(&dxSBAR_WANTTORESETTOOLBAR), {Caption()}),
                              Application->Title(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK)
    Reset();
}
