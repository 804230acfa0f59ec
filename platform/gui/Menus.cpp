/*
 * Builds and runs Win32 menus from a tree of items: a menu object holds a hidden root item, and
 * each item creates its HMENU when first asked and fills it from its sub-items. A change to an
 * item climbs through its parents to the menu, and the entries concerned are put in the HMENU
 * again on the way. Input comes back as window messages; the item is found by command id, by HMENU
 * or by shortcut, its actions are updated and its click runs. Popup menus share one window whose
 * messages go through PopupList, which Initialize must have created before popup menus are made.
 */
#include "platform/gui/Menus.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/rtl/SysUtils.h"

// Null before Initialize and after Finalize, so popup menus test it before they join, leave or
// borrow its window.
TPopupList* PopupList = nullptr;
// Called with the hint of the item highlighted in a popup menu, and with an empty text when the
// selection belongs to no item. It may stay null, in which case hints are dropped.
void (*MenuHintHook)(const std::string& Hint) = nullptr;
// The characters that may be given as automatic hot keys. Letters stand here in upper case because
// a caption's characters are raised to upper case before they are looked up. The order has no
// effect: the first usable character of the caption is taken, not the first one here.
std::string ValidMenuHotkeys = "1234567890QWERTYUIOPASDFGHJKLZXCVBNM";

namespace {

const char* const SMenuIndexError = "Menu index out of range";
const char* const SMenuReinserted = "Menu inserted twice";
const char* const SMenuNotFound = "Sub-menu is not in menu";
const char* const SOutOfResources = "Out of system resources";

// --- Command ids ---------------------------------------------------------------------
// Every item gets an id unique in the program, reused after the item goes. Id 0 is never
// given, so that it cannot be mistaken for "no command".
std::vector<bool>& commandPool() {
  // The index is the id and true means taken; slot 0 starts taken for that reason. Being local to
  // the function, the pool exists as soon as the first item asks for an id, even if that item is
  // made during static initialization.
  static std::vector<bool> pool(1, true);
  return pool;
}

// Gives the lowest free id and lengthens the pool only when there is no gap. With 1, 2 and 3 taken
// and 2 released, the next item gets 2 and the one after it 4. The search is linear in the number
// of ids ever in use at once.
Word uniqueCommand() {
  auto& pool = commandPool();
  for (size_t i = 1; i < pool.size(); ++i)
    if (!pool[i]) {
      pool[i] = true;
      return static_cast<Word>(i);
    }
  // At 65536 slots the ids up to 65535 are all taken, and the next would be 65536, which a Word
  // cannot hold: it would turn into 0.
  if (pool.size() > 0xFFFF) throw EMenuError(SOutOfResources);
  pool.push_back(true);
  return static_cast<Word>(pool.size() - 1);
}

// Id 0 and ids the pool never reached are ignored, so slot 0 stays taken.
void releaseCommand(Word command) {
  auto& pool = commandPool();
  if (command != 0 && command < pool.size()) pool[command] = false;
}

// --- Key names -------------------------------------------------------------------------
struct KeyName {
  Byte Key;
  const char* Name;
};

// Names of the keys outside the ranges ShortCutToText spells out, as the keys of a US
// keyboard are labelled, so that the text does not depend on the layout in use.
const KeyName kSpecialKeyNames[] = {
    {VK_CANCEL, "Break"},       {VK_PAUSE, "Pause"},      {VK_CAPITAL, "Caps Lock"},  {VK_SNAPSHOT, "Print Screen"},
    {VK_APPS, "Application"},   {VK_MULTIPLY, "Num *"},   {VK_ADD, "Num +"},          {VK_SUBTRACT, "Num -"},
    {VK_DECIMAL, "Num Del"},    {VK_DIVIDE, "Num /"},     {VK_NUMLOCK, "Num Lock"},   {VK_SCROLL, "Scroll Lock"},
    {VK_OEM_1, ";"},            {VK_OEM_PLUS, "="},       {VK_OEM_COMMA, ","},        {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."},       {VK_OEM_2, "/"},          {VK_OEM_3, "`"},            {VK_OEM_4, "["},
    {VK_OEM_5, "\\"},           {VK_OEM_6, "]"},          {VK_OEM_7, "'"},
};

// The order matters: keyName finds a name by adding the key's distance from the start of its run,
// so each run must follow the virtual key codes (Space to Down, Ins to Del). A name put in between
// would shift the ones after it.
const char* const kMenuKeyCaps[] = {"BkSp", "Tab",  "Esc",   "Enter", "Space", "PgUp", "PgDn", "End",
                                    "Home", "Left", "Up",    "Right", "Down",  "Ins",  "Del"};
enum { mkcBkSp = 0, mkcEsc = 2, mkcEnter = 3, mkcSpace = 4, mkcIns = 13 };  // indexes of kMenuKeyCaps
const char* const kShiftCap = "Shift+";
const char* const kCtrlCap = "Ctrl+";
const char* const kAltCap = "Alt+";

// The name of a virtual key, or an empty text if it has none, which both directions of the
// shortcut conversion take as "not a shortcut key". Page Down, for instance, is 0x22: index 4 +
// 0x22 - 0x20 = 6, which is "PgDn".
std::string keyName(Byte key) {
  if (key == 0x08 || key == 0x09) return kMenuKeyCaps[mkcBkSp + key - 0x08];
  if (key == 0x0D) return kMenuKeyCaps[mkcEnter];
  if (key == 0x1B) return kMenuKeyCaps[mkcEsc];
  if (key >= 0x20 && key <= 0x28) return kMenuKeyCaps[mkcSpace + key - 0x20];
  if (key >= 0x2D && key <= 0x2E) return kMenuKeyCaps[mkcIns + key - 0x2D];
  if (key >= 0x30 && key <= 0x39) return std::string(1, static_cast<char>(key));
  if (key >= 0x41 && key <= 0x5A) return std::string(1, static_cast<char>(key));
  // The digits of the numeric pad get the same names as those of the main row, so their text
  // cannot tell the two apart.
  if (key >= 0x60 && key <= 0x69) return std::string(1, static_cast<char>('0' + key - 0x60));
  // 0x70 gives F1 and 0x87 gives F24.
  if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x6F);
  for (const KeyName& k : kSpecialKeyNames)
    if (k.Key == key) return k.Name;
  return "";
}

// Removes Front from the start of Text (without regard to case) when Text starts with it.
bool takeFront(std::string& text, const char* front) {
  size_t n = std::strlen(front);
  // The length is tested first, so a text shorter than the prefix never matches.
  if (text.size() < n || AnsiStrLIComp(text.c_str(), front, static_cast<Cardinal>(n)) != 0) return false;
  text.erase(0, n);
  return true;
}

// Text with every '&' doubled, so it shows as typed in a caption.
std::string escapeHotkeys(const std::string& text) {
  // Turns a text from StripHotkey back into a caption: "R&D" becomes "R&&D". Without it a plain
  // '&' in the text would be read as the mark of a hot key.
  std::string r;
  for (char c : text) {
    if (c == cHotkeyPrefix) r += cHotkeyPrefix;
    r += c;
  }
  return r;
}

// --- Drawing helpers ----------------------------------------------------------------------

// The system's menu font as a new GDI font (the caller's TFont adopts it).
HFONT menuFont(bool bold) {
  // Makes a new font at each call, so whoever takes it must also free it. The answer is null when
  // the system does not give its metrics.
  NONCLIENTMETRICSA ncm{};
  // The system reads the size to learn which form of the structure it is to fill, so it must be
  // set before the call.
  ncm.cbSize = sizeof(ncm);
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) return nullptr;
  if (bold) ncm.lfMenuFont.lfWeight = FW_BOLD;
  return CreateFontIndirectA(&ncm.lfMenuFont);
}

// A canvas over a DC it does not own, with the menu font, for one owner-draw message.
class MenuCanvas {
public:
  // The DC's state is saved while the members are initialized, before the canvas is given the DC
  // and can select anything into it.
  explicit MenuCanvas(HDC dc) : saved_(SaveDC(dc)), dc_(dc) {
    canvas_.SetHandle(dc);
    if (HFONT f = menuFont(false)) canvas_.Font()->SetHandle(f);
  }
  ~MenuCanvas() {
    // The canvas lets go of the DC before its state is restored. The restore puts the DC's former
    // font, brush and pen back, so that none of the canvas's own objects is still selected when
    // canvas_ is destroyed after this body.
    canvas_.SetHandle(nullptr);
    RestoreDC(dc_, saved_);
  }
  MenuCanvas(const MenuCanvas&) = delete;
  MenuCanvas& operator=(const MenuCanvas&) = delete;
  TCanvas* get() { return &canvas_; }

private:
  int saved_;
  HDC dc_;
  TCanvas canvas_;
};

constexpr Integer kGlyphMargin = 3;  // around the image or check mark column
constexpr Integer kTextGap = 8;      // between that column and the caption

}  // namespace

// =======================================================================================
// Shortcuts
// =======================================================================================

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // The key takes the low byte and the shift keys are flags above it, so a larger key code would
  // run into the flags. 0 stands for no shortcut everywhere in this unit.
  if (Key > 0xFF) return 0;
  TShortCut r = Key;
  if (Shift.Contains(ssShift)) r += scShift;
  if (Shift.Contains(ssCtrl)) r += scCtrl;
  if (Shift.Contains(ssAlt)) r += scAlt;
  return r;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) {
  // What is left without the flags is the key. Shift is emptied before it is filled, so nothing
  // the caller had in it remains.
  Key = ShortCut & ~(scShift | scCtrl | scAlt);
  Shift = TShiftState();
  if (ShortCut & scShift) Shift.Include(ssShift);
  if (ShortCut & scCtrl) Shift.Include(ssCtrl);
  if (ShortCut & scAlt) Shift.Include(ssAlt);
}

// The shift keys are written in a fixed order, Shift, Ctrl, Alt. A key without a name gives an
// empty text even when shift keys are set. Ctrl with key 0x74 gives "Ctrl+F5", since 0x74 - 0x6F
// is 5.
std::string ShortCutToText(TShortCut ShortCut) {
  std::string name = keyName(static_cast<Byte>(ShortCut & 0xFF));
  if (name.empty()) return "";
  std::string r;
  if (ShortCut & scShift) r += kShiftCap;
  if (ShortCut & scCtrl) r += kCtrlCap;
  if (ShortCut & scAlt) r += kAltCap;
  return r + name;
}

// Accepts the prefixes in any order and any case, with "^" as another way to write Ctrl, and gives
// 0 for a text that names no key. "Alt+Shift+Del" loses "Alt+", then "Shift+", and the "Del" left
// over is found at 0x2E.
TShortCut TextToShortCut(const std::string& Text) {
  std::string text = Text;
  TShortCut shift = 0;
  for (;;) {
    if (takeFront(text, kShiftCap)) shift |= scShift;
    else if (takeFront(text, "^")) shift |= scCtrl;
    else if (takeFront(text, kCtrlCap)) shift |= scCtrl;
    else if (takeFront(text, kAltCap)) shift |= scAlt;
    else break;
  }
  if (text.empty()) return 0;
  // The key is sought by comparing the text with what keyName gives for each code, so both
  // directions share one set of names. The lowest code wins where two keys share a name: "5" gives
  // the main row's 0x35, not the numeric pad's 0x65.
  for (Word key = 0x08; key <= 0xFF; ++key) {
    std::string name = keyName(static_cast<Byte>(key));
    if (!name.empty() && AnsiCompareText(text, name) == 0) return static_cast<TShortCut>(key | shift);
  }
  return 0;
}

TShortCut shortCutOfKeyMessage(const TWMKey& Message) {
  // TWMKey overlays TMessage: the key is WParam's low word, the key data LParam.
  const auto& m = reinterpret_cast<const TMessage&>(Message);
  TShortCut r = static_cast<Byte>(m.WParam & 0xFF);
  if (r == 0) return 0;
  // A negative state means the key is down. GetKeyState answers for the moment the message being
  // handled was queued, not for the present moment, so a quick release of Ctrl does not lose the
  // shortcut.
  if (GetKeyState(VK_SHIFT) < 0) r += scShift;
  if (GetKeyState(VK_CONTROL) < 0) r += scCtrl;
  // Alt is read from the message itself: bit 29 of a key message's LParam is set while Alt is
  // held.
  if (m.LParam & 0x20000000) r += scAlt;
  return r;
}

// The caption as a user reads it. "Save && E&xit" becomes "Save & Exit": the pair leaves one '&',
// and the mark before the x goes. A lone '&' at the very end goes too.
std::string StripHotkey(const std::string& Text) {
  std::string r;
  r.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == cHotkeyPrefix) {
      // "&&" keeps one '&'; a lone '&' goes.
      if (i + 1 < Text.size() && Text[i + 1] == cHotkeyPrefix) {
        r += cHotkeyPrefix;
        ++i;
      }
      continue;
    }
    r += Text[i];
  }
  return r;
}

// The character after the last lone '&', in the case it was typed, or an empty text. "&File" gives
// "F", "&a&b" gives "b" and "R&&D" gives nothing, because the second '&' of a pair is stepped
// over. The loop stops one short of the end, so there is a character after each '&' it looks at.
std::string GetHotkey(const std::string& Text) {
  std::string r;
  for (size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != cHotkeyPrefix) continue;
    ++i;
    if (Text[i] != cHotkeyPrefix) r = std::string(1, Text[i]);
  }
  return r;
}

// Ignores case and hot key marks, so "&Open" equals "open". The action link relies on this: an
// item whose '&' was moved by the automatic hot keys still counts as having its action's caption.
bool AnsiSameCaption(const std::string& Text1, const std::string& Text2) {
  return AnsiSameText(StripHotkey(Text1), StripHotkey(Text2));
}

bool IsAltGRPressed() { return GetKeyState(VK_RMENU) < 0; }

RTL_IMPLEMENT_CLASS(EMenuError)

TOwnerDrawState OwnerDrawStateOf(UINT ItemState) {
  // The bits are carried over one by one, so several states can hold together; a bit not tested
  // here is dropped.
  TOwnerDrawState s;
  if (ItemState & ODS_SELECTED) s.Include(odSelected);
  if (ItemState & ODS_GRAYED) s.Include(odGrayed);
  if (ItemState & ODS_DISABLED) s.Include(odDisabled);
  if (ItemState & ODS_CHECKED) s.Include(odChecked);
  if (ItemState & ODS_FOCUS) s.Include(odFocused);
  if (ItemState & ODS_DEFAULT) s.Include(odDefault);
  if (ItemState & ODS_HOTLIGHT) s.Include(odHotLight);
  if (ItemState & ODS_INACTIVE) s.Include(odInactive);
  if (ItemState & ODS_NOACCEL) s.Include(odNoAccel);
  if (ItemState & ODS_NOFOCUSRECT) s.Include(odNoFocusRect);
  if (ItemState & ODS_COMBOBOXEDIT) s.Include(odComboBoxEdit);
  return s;
}

// =======================================================================================
// TMenuActionLink
// =======================================================================================

RTL_IMPLEMENT_CLASS(TMenuActionLink)

TMenuActionLink::TMenuActionLink(TObject* AClient) : TActionLink(AClient) { AssignClient(AClient); }

// FClient becomes null for an object that is not a menu item. The tests and setters below use it
// without a check, so a link has to be made for a TMenuItem, as SetAction does.
void TMenuActionLink::AssignClient(TObject* AClient) { FClient = dynamic_cast<TMenuItem*>(AClient); }

// A property counts as linked while the item still has the action's value. Giving the item a value
// of its own therefore ends the link for that property alone, without any flag to keep. The
// inherited test comes first, so the values are compared only when it holds. The tests that follow
// work the same way.
bool TMenuActionLink::IsAutoCheckLinked() {
  return TActionLink::IsAutoCheckLinked() && FClient->AutoCheck() == CustomAction()->AutoCheck();
}
bool TMenuActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && AnsiSameCaption(FClient->Caption(), CustomAction()->Caption());
}
bool TMenuActionLink::IsCheckedLinked() {
  return TActionLink::IsCheckedLinked() && FClient->Checked() == CustomAction()->Checked();
}
bool TMenuActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}
bool TMenuActionLink::IsGroupIndexLinked() {
  return TActionLink::IsGroupIndexLinked() && FClient->GroupIndex() == CustomAction()->GroupIndex();
}
bool TMenuActionLink::IsHelpContextLinked() {
  return TActionLink::IsHelpContextLinked() && FClient->HelpContext() == CustomAction()->HelpContext();
}
bool TMenuActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient->Hint() == CustomAction()->Hint();
}
bool TMenuActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && FClient->ImageIndex() == CustomAction()->ImageIndex();
}
bool TMenuActionLink::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && FClient->ShortCut() == CustomAction()->ShortCut();
}
bool TMenuActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == CustomAction()->Visible();
}
// Goes through Action() rather than CustomAction(), and tests it for null before comparing the two
// handlers.
bool TMenuActionLink::IsOnExecuteLinked() {
  return TActionLink::IsOnExecuteLinked() && Action() && FClient->OnClick() == Action()->OnExecute();
}

// A setter passes a new value on only if the item still matches the action's present one. The
// action therefore has to call it before it stores the new value itself; otherwise the two would
// already differ and the item would be left behind. This holds for each setter below.
void TMenuActionLink::SetAutoCheck(bool Value) {
  if (IsAutoCheckLinked()) FClient->SetAutoCheck(Value);
}
void TMenuActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TMenuActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FClient->SetChecked(Value);
}
void TMenuActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TMenuActionLink::SetGroupIndex(Integer Value) {
  if (IsGroupIndexLinked()) FClient->SetGroupIndex(static_cast<Byte>(Value));
}
void TMenuActionLink::SetHelpContext(THelpContext Value) {
  if (IsHelpContextLinked()) FClient->SetHelpContext(Value);
}
void TMenuActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TMenuActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) FClient->SetImageIndex(Value);
}
void TMenuActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
void TMenuActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}
void TMenuActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) FClient->SetOnClick(Value);
}

// =======================================================================================
// TMenuItem
// =======================================================================================

RTL_BEGIN_CLASS(TMenuItem)
  b.Property("Action", &TMenuItem::Action, &TMenuItem::SetAction);
  b.Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck)
      .Default(false)
      .Stored(&TMenuItem::IsAutoCheckStored);
  b.Property("AutoHotkeys", &TMenuItem::AutoHotkeys, &TMenuItem::SetAutoHotkeys).Default(maParent);
  b.Property("AutoLineReduction", &TMenuItem::AutoLineReduction, &TMenuItem::SetAutoLineReduction)
      .Default(maParent);
  b.Property("Bitmap", &TMenuItem::Bitmap, &TMenuItem::SetBitmap).Stored(&TMenuItem::IsBitmapStored);
  b.Property("Break", &TMenuItem::Break, &TMenuItem::SetBreak).Default(mbNone);
  b.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption).Stored(&TMenuItem::IsCaptionStored);
  b.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked)
      .Default(false)
      .Stored(&TMenuItem::IsCheckedStored);
  b.Property("SubMenuImages", &TMenuItem::SubMenuImages, &TMenuItem::SetSubMenuImages);
  b.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
  b.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled)
      .Default(true)
      .Stored(&TMenuItem::IsEnabledStored);
  b.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex)
      .Default(0)
      .Stored(&TMenuItem::IsGroupIndexStored);
  b.Property("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext)
      .Default(0)
      .Stored(&TMenuItem::IsHelpContextStored);
  b.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint).Stored(&TMenuItem::IsHintStored);
  b.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex)
      .Default(-1)
      .Stored(&TMenuItem::IsImageIndexStored);
  b.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
  b.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut)
      .Default(0)
      .Stored(&TMenuItem::IsShortCutStored);
  b.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible)
      .Default(true)
      .Stored(&TMenuItem::IsVisibleStored);
  b.Property("OnClick", &TMenuItem::OnClick, &TMenuItem::SetOnClick).Stored(&TMenuItem::IsOnClickStored);
  b.Property("OnDrawItem", &TMenuItem::OnDrawItem, &TMenuItem::SetOnDrawItem);
  b.Property("OnAdvancedDrawItem", &TMenuItem::OnAdvancedDrawItem, &TMenuItem::SetOnAdvancedDrawItem);
  b.Property("OnMeasureItem", &TMenuItem::OnMeasureItem, &TMenuItem::SetOnMeasureItem);
RTL_END_CLASS

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), command_(uniqueCommand()) {}

TMenuItem::~TMenuItem() {
  // Marks the item as being destroyed first: the change reports and rebuilds below check for that
  // state and return at once.
  Destroying();
  // The parent takes this item out of its list and fills its own Win32 menu again without it, so
  // this item's HMENU is no longer attached there when it is destroyed further down.
  if (parent_) parent_->Remove(this);
  // Detach the sub-menus before freeing the items that own them (DestroyMenu would
  // destroy attached sub-menus with this one).
  if (handle_)
    while (GetMenuItemCount(handle_) > 0) RemoveMenu(handle_, 0, MF_BYPOSITION);
  while (!items_.empty()) {
    // Each sub-item leaves the list and loses its parent before it is freed. Its destructor would
    // otherwise call Remove on this item while the list is being emptied.
    TMenuItem* item = items_.back();
    items_.pop_back();
    item->parent_ = nullptr;
    item->Free();
  }
  if (handle_) DestroyMenu(handle_);
  handle_ = nullptr;
  actionLink_.reset();
  SetSubMenuImages(nullptr);
  // The id goes back only when no entry with it is left, neither in the parent's menu nor here;
  // from now on the next new item may get it.
  releaseCommand(command_);
}

// --- Sub-items -------------------------------------------------------------------------

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Add(std::initializer_list<TMenuItem*> AItems) {
  for (TMenuItem* item : AItems) Add(item);
}

// From here on this item owns the new one: the destructor frees whatever is still in the list.
// Null is ignored, an index equal to Count() appends, and an item that already has a parent, even
// this one, is refused until it is removed there.
void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->parent_) throw EMenuError(SMenuReinserted);
  if (Index < 0 || Index > Count()) throw EMenuError(SMenuIndexError);
  items_.insert(items_.begin() + Index, Item);
  Item->parent_ = this;
  // Without a Win32 menu there is nothing to refresh, as Handle() will fill it from the list when
  // it is first needed.
  if (handle_) RebuildHandle();
  // The first sub-item turns this item into a sub-menu: the parent's entry changes too.
  MenuChanged(Count() == 1);
}

// Takes the item out without freeing it, so the caller has to free it or insert it elsewhere.
void TMenuItem::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) throw EMenuError(SMenuIndexError);
  TMenuItem* item = items_[static_cast<size_t>(Index)];
  items_.erase(items_.begin() + Index);
  item->parent_ = nullptr;
  if (ComponentState().Contains(csDestroying)) return;
  if (handle_) RebuildHandle();
  // When the last sub-item has gone, this item turns from a sub-menu back into a plain entry, so
  // the parent's menu has to be rebuilt as well.
  MenuChanged(Count() == 0);
}

void TMenuItem::Remove(TMenuItem* Item) {
  Integer i = IndexOf(Item);
  if (i < 0) throw EMenuError(SMenuNotFound);
  Delete(i);
}

// Frees the sub-items from the last to the first. The loop ends because each item's destructor
// removes it from this list.
void TMenuItem::Clear() {
  while (!items_.empty()) items_.back()->Free();
}

// Looks at the direct sub-items only, ignoring case and hot key marks; the first match is
// returned, or null.
TMenuItem* TMenuItem::Find(const std::string& ACaption) const {
  for (TMenuItem* item : items_)
    if (AnsiSameCaption(item->caption_, ACaption)) return item;
  return nullptr;
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == Item) return static_cast<Integer>(i);
  return -1;
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError(SMenuIndexError);
  return items_[static_cast<size_t>(Index)];
}

Integer TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

// Value is the index the item has afterwards, and one out of range is brought to the nearest end.
// Moving A to 2 in A B C D first leaves B C D, and inserting at 2 gives B C A D.
void TMenuItem::SetMenuIndex(Integer Value) {
  if (!parent_) return;
  // Kept in a local because Remove clears parent_.
  TMenuItem* parent = parent_;
  Integer count = parent->Count();
  Value = std::clamp(Value, 0, count - 1);
  if (Value == MenuIndex()) return;
  parent->Remove(this);
  parent->Insert(Value, this);
}

TMenuItem* TMenuItem::NewTopLine() {
  TMenuItem* line = ::NewLine();
  Insert(0, line);
  return line;
}

TMenuItem* TMenuItem::NewBottomLine() {
  TMenuItem* line = ::NewLine();
  Add(line);
  return line;
}

TMenuItem* TMenuItem::InsertNewLineBefore(TMenuItem* AItem) {
  // The place is looked up before the line is created, so that a failed search does not leave an
  // unowned line behind.
  Integer i = IndexOf(AItem);
  if (i < 0) throw EMenuError(SMenuNotFound);
  TMenuItem* line = ::NewLine();
  Insert(i, line);
  return line;
}

TMenuItem* TMenuItem::InsertNewLineAfter(TMenuItem* AItem) {
  Integer i = IndexOf(AItem);
  if (i < 0) throw EMenuError(SMenuNotFound);
  TMenuItem* line = ::NewLine();
  Insert(i + 1, line);
  return line;
}

// --- Acting -----------------------------------------------------------------------------

void TMenuItem::Click() {
  if (!enabled_) return;
  bool designing = ComponentState().Contains(csDesigning);
  TBasicAction* action = Action();
  // An action that checks itself is left to do so; the item follows it.
  bool actionChecks = action && actionLink_->IsAutoCheckLinked();
  // The check mark changes before the handler runs, so OnClick already sees the new state.
  if (autoCheck_ && !designing && !actionChecks) SetChecked(!checked_);
  // A handler of the item's own takes the place of the action. If the handler is just the action's
  // OnExecute, the click goes through the link's Execute instead. An item without an action simply
  // runs its handler.
  if (onClick_ && action && !(onClick_ == action->OnExecute())) onClick_(this);
  else if (!designing && action) actionLink_->Execute(this);
  else if (onClick_) onClick_(this);
}

void TMenuItem::InitiateAction() {
  if (actionLink_) actionLink_->Update();
}

void TMenuItem::InitiateActions() {
  // Works on a copy, because updating an action runs program code that may add or remove items. An
  // item that has left the list meanwhile is skipped; the test compares its pointer without
  // touching the object.
  std::vector<TMenuItem*> items = items_;
  for (TMenuItem* item : items)
    if (IndexOf(item) >= 0) item->InitiateAction();
}

// --- Automatic hot keys and lines ----------------------------------------------------------

bool TMenuItem::isAutoHotkeys() const {
  // The nearest item upwards with a setting of its own decides. If all of them defer to their
  // parent, the root asks the menu. A tree that belongs to no menu gets no automatic hot keys.
  for (const TMenuItem* item = this; item; item = item->parent_) {
    if (item->autoHotkeys_ != maParent) return item->autoHotkeys_ == maAutomatic;
    if (!item->parent_) return item->menu_ && item->menu_->AutoHotkeys() == maAutomatic;
  }
  return false;
}

// The same climb as for the hot keys, with the menu's setting for lines at the top.
bool TMenuItem::isAutoLineReduction() const {
  for (const TMenuItem* item = this; item; item = item->parent_) {
    if (item->autoLineReduction_ != maParent) return item->autoLineReduction_ == maAutomatic;
    if (!item->parent_) return item->menu_ && item->menu_->AutoLineReduction() == maAutomatic;
  }
  return false;
}

bool TMenuItem::RethinkHotkeys() { return internalRethinkHotkeys(false); }

bool TMenuItem::RethinkLines() { return internalRethinkLines(false); }

// Keeps the hot keys already unique among the sub-items; gives every other captioned
// sub-item the first character of its caption that is in ValidMenuHotkeys and not taken.
bool TMenuItem::internalRethinkHotkeys(bool force) {
  // With "&Open", "&Options" and "Print", the first pass keeps O for the first item and puts the
  // other two in the waiting list. The second pass finds O taken and gives P to make "O&ptions";
  // then P is taken for "Print", which becomes "P&rint". An item with no free character keeps its
  // caption. The answer tells whether any caption here or below changed.
  bool changed = false;
  if (force || (!ComponentState().Contains(csDesigning) && isAutoHotkeys())) {
    std::string used;  // upper-case hot keys taken
    std::vector<TMenuItem*> needing;
    for (TMenuItem* item : items_) {
      // Items that are not shown, lines and empty captions take no part, and a hot key in the
      // caption of a hidden item does not count as taken.
      if (!item->visible_ || item->IsLine() || item->caption_.empty()) continue;
      std::string key = AnsiUpperCase(GetHotkey(item->caption_));
      // The first item with a given hot key keeps it; later ones with the same key have to find
      // another.
      if (!key.empty() && used.find(key[0]) == std::string::npos) used += key[0];
      else needing.push_back(item);
    }
    for (TMenuItem* item : needing) {
      std::string plain = StripHotkey(item->caption_);
      for (size_t i = 0; i < plain.size(); ++i) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(plain[i])));
        if (ValidMenuHotkeys.find(c) == std::string::npos || used.find(c) != std::string::npos) continue;
        used += c;
        // The caption is put together again from the stripped text, so the old mark disappears and
        // each literal '&' is doubled again on both sides of the new mark. SetCaption also has the
        // Win32 menu rebuilt.
        item->SetCaption(escapeHotkeys(plain.substr(0, i)) + cHotkeyPrefix + escapeHotkeys(plain.substr(i)));
        changed = true;
        break;
      }
    }
  }
  // Each sub-menu starts with its own empty set of taken keys, as hot keys need to be unique only
  // within one open menu. Without force, each level also asks its own automatic setting.
  for (TMenuItem* item : std::vector<TMenuItem*>(items_))
    if (item->Count() > 0 && item->internalRethinkHotkeys(force)) changed = true;
  return changed;
}

// Hides the separator lines that would separate nothing: at the start, at the end, and
// after another line (counting visible items only).
bool TMenuItem::internalRethinkLines(bool force) {
  // For line, Open, line, line, Exit, line: the first is hidden because the start counts as a
  // line, the second is shown, the third is hidden because it follows a line, and the last is
  // shown at first but hidden after the loop because nothing came after it. Open, line, Exit
  // remain.
  bool changed = false;
  bool reduce = force || (!ComponentState().Contains(csDesigning) && isAutoLineReduction());
  std::vector<bool> before;
  // The old flags are kept for comparison, since the loop clears them all before it decides again.
  for (TMenuItem* item : items_) before.push_back(item->lineHidden_);
  bool afterLine = true;  // the start counts as a line
  TMenuItem* lastLine = nullptr;
  for (TMenuItem* item : items_) {
    // The flag is separate from visible_, so the program's own setting is never changed, and a
    // line hidden earlier comes back once it separates something again or reduction is turned off.
    item->lineHidden_ = false;
    if (!item->visible_) continue;
    if (item->IsLine()) {
      if (reduce && afterLine) {
        item->lineHidden_ = true;
      } else {
        afterLine = true;
        lastLine = item;
      }
    } else {
      afterLine = false;
      // An ordinary visible item after a line means that the line does separate something, so it
      // is no longer a candidate for hiding at the end.
      lastLine = nullptr;
    }
  }
  if (reduce && lastLine) lastLine->lineHidden_ = true;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->lineHidden_ != before[i]) changed = true;
  // The Win32 menu is filled again only if some line appeared or disappeared.
  if (changed && handle_) RebuildHandle();
  for (TMenuItem* item : std::vector<TMenuItem*>(items_))
    if (item->Count() > 0 && item->internalRethinkLines(force)) changed = true;
  return changed;
}

// --- The Win32 menu ----------------------------------------------------------------------

HMENU TMenuItem::Handle() {
  if (!handle_) {
    // The root item lets its menu choose the kind of handle, a bar or a popup; any other item is a
    // sub-menu and always a popup. The handle is stored before the entries are added because
    // populateMenu appends to handle_.
    handle_ = menu_ ? menu_->CreateMenuHandle() : CreatePopupMenu();
    if (!handle_) throw EMenuError(SOutOfResources);
    populateMenu();
  }
  return handle_;
}

void TMenuItem::populateMenu() {
  TMenu* menu = GetParentMenu();
  bool rightToLeft = menu && menu->IsRightToLeft();
  for (TMenuItem* item : items_) item->appendTo(handle_, rightToLeft);
}

void TMenuItem::rebuildItems() {
  if (!handle_ || ComponentState().Contains(csDestroying)) return;
  // While the item is being read from a stream its sub-items are still arriving, so the rebuild is
  // only noted and Loaded does it once.
  if (ComponentState().Contains(csReading)) {
    streamedRebuild_ = true;
    return;
  }
  while (GetMenuItemCount(handle_) > 0) RemoveMenu(handle_, 0, MF_BYPOSITION);
  // The entries were removed, not deleted: RemoveMenu leaves the sub-menus' handles alive, and
  // they are attached again here. The HMENU itself stays the same, so a window or parent menu that
  // uses it notices no change of handle.
  populateMenu();
}

void TMenuItem::RebuildHandle() {
  if (!handle_ || ComponentState().Contains(csDestroying)) return;
  rebuildItems();
  MenuChanged(false);
}

bool TMenuItem::isTopLevel() const {
  // True for items in the bar itself: their parent is the root of a main menu. They get no
  // shortcut text, and are measured and drawn without an image column.
  return parent_ && !parent_->parent_ && parent_->menu_ && Is<TMainMenu>(parent_->menu_);
}

bool TMenuItem::isOwnerDraw() const {
  // One reason is enough: the menu asks for it as a whole, the parent has images for its
  // sub-items, or the item has a bitmap that is not empty.
  TMenu* menu = GetParentMenu();
  if (menu && menu->IsOwnerDraw()) return true;
  if (parent_ && parent_->subMenuImages_) return true;
  return bitmap_ && !bitmap_->Empty();
}

void TMenuItem::appendTo(HMENU menu, bool rightToLeft) {
  // Skipped items have no entry at all, so a position in the Win32 menu can be lower than the
  // item's index here. Code that works with positions must skip the same items.
  if (!visible_ || lineHidden_) return;
  MENUITEMINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_CHECKMARKS;
  std::string text = caption_;
  // Asking a sub-menu for its handle creates and fills it if need be, so adding one item can build
  // a whole branch. Only an item without sub-items shows a shortcut, put after a tab so that the
  // system aligns it at the right.
  if (!items_.empty()) info.hSubMenu = Handle();
  else if (shortCut_ != 0 && !isTopLevel()) text += "\t" + ShortCutToText(shortCut_);
  info.fType = (radioItem_ ? MFT_RADIOCHECK : 0) | (IsLine() ? MFT_SEPARATOR : 0) |
               (rightToLeft ? MFT_RIGHTORDER | MFT_RIGHTJUSTIFY : 0) | (isOwnerDraw() ? MFT_OWNERDRAW : 0);
  if (break_ == mbBreak) info.fType |= MFT_MENUBREAK;
  if (break_ == mbBarBreak) info.fType |= MFT_MENUBARBREAK;
  info.fState = (checked_ ? MFS_CHECKED : MFS_UNCHECKED) | (enabled_ ? MFS_ENABLED : MFS_DISABLED | MFS_GRAYED) |
                (default_ ? MFS_DEFAULT : 0);
  // This id comes back in WM_COMMAND and leads to the item again through FindItem.
  info.wID = command_;
  // The system hands this pointer back when it asks to have the entry measured or drawn, where
  // itemOfData looks it up.
  info.dwItemData = reinterpret_cast<ULONG_PTR>(this);
  // A separator has no text. For the others, the local copy of the text must last until the
  // insertion below, since the structure holds only a pointer to it.
  if (!IsLine()) {
    info.fMask |= MIIM_STRING;
    info.dwTypeData = text.data();
    info.cch = static_cast<UINT>(text.size());
  }
  // Position -1 adds the entry at the end, so the entries keep the order of the list.
  InsertMenuItemA(menu, static_cast<UINT>(-1), TRUE, &info);
}

void TMenuItem::MenuChanged(bool Rebuild) {
  if (ComponentState().Contains(csDestroying)) return;
  // The source is null when the change concerns the root, that is, the menu as a whole. Rebuild
  // asks the parent to fill its menu again, because this item's entry lives there.
  TMenuItem* source = (!parent_ && menu_) ? nullptr : this;
  if (parent_) parent_->subItemChanged(source, Rebuild);
  else if (menu_) menu_->MenuChanged(menu_, source, Rebuild);
}

void TMenuItem::subItemChanged(TMenuItem* Source, bool Rebuild) {
  if (ComponentState().Contains(csDestroying)) return;
  // Only the direct parent refills its menu; further up the report goes on with false, as the
  // entries there are unaffected. A new caption for Open under File refills File's popup, while
  // the bar is merely told.
  if (Rebuild) rebuildItems();
  if (parent_) parent_->subItemChanged(Source, false);
  else if (menu_) menu_->MenuChanged(menu_, Source, Rebuild);
}

void TMenuItem::Loaded() {
  TComponent::Loaded();
  // Makes up for the rebuilds put off while reading, however many there were, with a single one.
  if (streamedRebuild_) {
    streamedRebuild_ = false;
    RebuildHandle();
  }
}

// --- Structure ----------------------------------------------------------------------------

TCustomImageList* TMenuItem::GetImageList() const {
  // Starts at the parent, because an item's own SubMenuImages are for its sub-items, not for
  // itself. The nearest list upwards wins, and the menu's Images come last.
  for (const TMenuItem* p = parent_; p; p = p->parent_) {
    if (p->subMenuImages_) return p->subMenuImages_;
    if (!p->parent_ && p->menu_) return p->menu_->Images();
  }
  return nullptr;
}

// Only the root knows its menu, so the climb goes all the way up; an item outside a menu gets
// null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->parent_) item = item->parent_;
  return item->menu_;
}

// The root item is kept out of sight: items directly under it name the menu as their parent, and
// SetParentComponent turns the menu back into its root item.
TComponent* TMenuItem::GetParentComponent() const {
  if (parent_ && parent_->menu_) return parent_->menu_;
  return parent_;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // The item has to leave its old parent first, since Insert refuses one that has a parent. With a
  // Value that is neither a menu nor an item it ends up without any.
  if (parent_) parent_->Remove(this);
  if (auto* menu = dynamic_cast<TMenu*>(Value)) menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(Value)) item->Add(this);
}

void TMenuItem::ReadState(TReader* Reader) {
  TComponent* parent = Reader->Parent();
  if (auto* menu = dynamic_cast<TMenu*>(parent)) {
    // An item already in the right place is left there; removing and adding it again would move it
    // to the end.
    if (parent_ != menu->Items()) SetParentComponent(menu);
  } else if (auto* item = dynamic_cast<TMenuItem*>(parent)) {
    if (parent_ != item) SetParentComponent(item);
  }
  TComponent::ReadState(Reader);
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Only items owned by Root are passed on, so items with another owner or none are left out. The
  // copy allows Proc to change the list.
  for (TMenuItem* item : std::vector<TMenuItem*>(items_))
    if (item->Owner() == Root) Proc(item);
}

void TMenuItem::SetChildOrder(TComponent* Child, int Order) {
  auto* item = dynamic_cast<TMenuItem*>(Child);
  if (item && item->parent_ == this) item->SetMenuIndex(Order);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The action detaches its links before its free notifications go out: a link left
  // without an action means the action is gone.
  if (actionLink_ && (!actionLink_->Action() || AComponent == actionLink_->Action())) actionLink_.reset();
  if (AComponent == subMenuImages_) {
    subMenuImages_ = nullptr;  // the list has already let go of its links
    MenuChanged(true);
  }
}

// --- Actions --------------------------------------------------------------------------------

TBasicAction* TMenuItem::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

// Taking the action away leaves the item with the values it last had; only the link goes.
void TMenuItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    actionLink_.reset();
    return;
  }
  if (!actionLink_) actionLink_ = std::make_unique<TMenuActionLink>(this);
  actionLink_->SetAction(Value);
  actionLink_->SetOnChange(TNotifyEvent(this, &TMenuItem::doActionChange));
  // If the action is itself still loading, only the properties the item has at their defaults are
  // filled in, so that values already set on the item are kept.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
  // Asks to be told when the action is destroyed, so that Notification can drop the link.
  Value->FreeNotification(this);
}

void TMenuItem::doActionChange(TObject* Sender) {
  if (Sender == Action()) ActionChange(Sender, false);
}

void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  // Without CheckDefaults everything is copied. With it, a property is taken over only while it
  // has its default: an item that already has a caption keeps it, while one whose hint is still
  // empty gets the action's.
  if (!CheckDefaults || !autoCheck_) SetAutoCheck(action->AutoCheck());
  if (!CheckDefaults || caption_.empty()) SetCaption(action->Caption());
  if (!CheckDefaults || !checked_) SetChecked(action->Checked());
  if (!CheckDefaults || enabled_) SetEnabled(action->Enabled());
  if (!CheckDefaults || helpContext_ == 0) SetHelpContext(action->HelpContext());
  if (!CheckDefaults || hint_.empty()) SetHint(action->Hint());
  // The group matters for radio items only, so other items keep the number they have.
  if (radioItem_ && (!CheckDefaults || groupIndex_ == 0)) SetGroupIndex(static_cast<Byte>(action->GroupIndex()));
  if (!CheckDefaults || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
  if (!CheckDefaults || shortCut_ == scNone) SetShortCut(action->ShortCut());
  if (!CheckDefaults || visible_) SetVisible(action->Visible());
  if (!CheckDefaults || !onClick_) SetOnClick(action->OnExecute());
}

// A value is written to the stream unless it still follows the action, which supplies it again. As
// soon as the item differs from its action, the value counts as its own and is stored. The tests
// below do the same for the other properties.
bool TMenuItem::IsCaptionStored() const { return !actionLink_ || !actionLink_->IsCaptionLinked(); }
bool TMenuItem::IsCheckedStored() const { return !actionLink_ || !actionLink_->IsCheckedLinked(); }
bool TMenuItem::IsEnabledStored() const { return !actionLink_ || !actionLink_->IsEnabledLinked(); }
bool TMenuItem::IsHelpContextStored() const { return !actionLink_ || !actionLink_->IsHelpContextLinked(); }
bool TMenuItem::IsHintStored() const { return !actionLink_ || !actionLink_->IsHintLinked(); }
bool TMenuItem::IsGroupIndexStored() const { return !actionLink_ || !actionLink_->IsGroupIndexLinked(); }
bool TMenuItem::IsImageIndexStored() const { return !actionLink_ || !actionLink_->IsImageIndexLinked(); }
bool TMenuItem::IsShortCutStored() const { return !actionLink_ || !actionLink_->IsShortCutLinked(); }
bool TMenuItem::IsVisibleStored() const { return !actionLink_ || !actionLink_->IsVisibleLinked(); }
bool TMenuItem::IsAutoCheckStored() const { return !actionLink_ || !actionLink_->IsAutoCheckLinked(); }
bool TMenuItem::IsOnClickStored() const { return !actionLink_ || !actionLink_->IsOnExecuteLinked(); }

// --- Properties -----------------------------------------------------------------------------

// Stores a value the Win32 menu shows and has the parent's menu rebuilt.
template <class V> void TMenuItem::changeShown(V& field, const V& value) {
  // Setting the same value again ends here and costs no rebuild.
  if (value == field) return;
  field = value;
  MenuChanged(true);
}

void TMenuItem::SetAutoCheck(bool Value) { autoCheck_ = Value; }

void TMenuItem::SetAutoHotkeys(TMenuItemAutoFlag Value) { changeShown(autoHotkeys_, Value); }

void TMenuItem::SetAutoLineReduction(TMenuItemAutoFlag Value) { changeShown(autoLineReduction_, Value); }

TBitmap* TMenuItem::Bitmap() {
  // The bitmap is created on first request, so merely reading the property makes an empty one.
  // Hence the drawing and owner-draw tests ask for Empty() as well as for the pointer.
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>();
    bitmap_->SetOnChange(TNotifyEvent(this, &TMenuItem::bitmapChanged));
  }
  return bitmap_.get();
}

void TMenuItem::SetBitmap(TBitmap* Value) { Bitmap()->Assign(Value); }

void TMenuItem::bitmapChanged(TObject*) { MenuChanged(true); }

void TMenuItem::SetBreak(TMenuBreak Value) { changeShown(break_, Value); }

void TMenuItem::SetCaption(const std::string& Value) { changeShown(caption_, Value); }

void TMenuItem::SetChecked(bool Value) {
  if (Value == checked_) return;
  checked_ = Value;
  // Checking a radio item unchecks the others of its group. The calls do not go round in circles,
  // because the others are set to false and that does not reach this branch.
  if (Value && radioItem_) turnSiblingsOff();
  MenuChanged(true);
}

void TMenuItem::turnSiblingsOff() {
  if (!parent_) return;
  // Only radio items with the same group number under the same parent are touched. The list is
  // copied because each SetChecked reports a change, which may run program code.
  for (TMenuItem* item : std::vector<TMenuItem*>(parent_->items_))
    if (item != this && item->radioItem_ && item->groupIndex_ == groupIndex_) item->SetChecked(false);
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
  if (Value == subMenuImages_) return;
  if (subMenuImages_) {
    // The link is taken off only if it is still registered with this list. The field is tested
    // too, as the link is created only when a list is first set.
    if (subMenuImagesLink_ && subMenuImagesLink_->Sender() == subMenuImages_)
      subMenuImages_->UnRegisterChanges(subMenuImagesLink_.get());
    subMenuImages_->RemoveFreeNotification(this);
  }
  subMenuImages_ = Value;
  if (subMenuImages_) {
    if (!subMenuImagesLink_) {
      subMenuImagesLink_ = std::make_unique<TChangeLink>();
      subMenuImagesLink_->SetOnChange(TNotifyEvent(this, &TMenuItem::subMenuImagesChanged));
    }
    subMenuImages_->RegisterChanges(subMenuImagesLink_.get());
    subMenuImages_->FreeNotification(this);
  }
  if (!ComponentState().Contains(csDestroying)) {
    // Having a list makes the sub-items owner-drawn and losing it ends that, so their entries have
    // to be made anew. It is this item's own menu that is refilled, not its parent's.
    rebuildItems();
    MenuChanged(false);
  }
}

void TMenuItem::subMenuImagesChanged(TObject*) {
  rebuildItems();
  MenuChanged(false);
}

void TMenuItem::SetDefault(bool Value) {
  if (Value == default_) return;
  // One default item per menu.
  if (Value && parent_)
    for (TMenuItem* item : parent_->items_)
      if (item != this && item->default_) {
        // The field is cleared directly rather than through SetDefault: the one rebuild at the end
        // covers every entry of this menu.
        item->default_ = false;
      }
  default_ = Value;
  MenuChanged(true);
}

void TMenuItem::SetEnabled(bool Value) { changeShown(enabled_, Value); }

void TMenuItem::SetGroupIndex(Byte Value) {
  if (Value == groupIndex_) return;
  groupIndex_ = Value;
  // An item that is checked when it joins a group takes over as the checked one there, so a group
  // keeps a single check mark. SetRadioItem does the same when a checked item becomes a radio
  // item.
  if (checked_ && radioItem_) turnSiblingsOff();
  MenuChanged(true);
}

void TMenuItem::SetImageIndex(TImageIndex Value) { changeShown(imageIndex_, Value); }

void TMenuItem::SetRadioItem(bool Value) {
  if (Value == radioItem_) return;
  radioItem_ = Value;
  if (checked_ && radioItem_) turnSiblingsOff();
  MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut Value) { changeShown(shortCut_, Value); }

void TMenuItem::SetVisible(bool Value) { changeShown(visible_, Value); }

void TMenuItem::SetOnDrawItem(const TMenuDrawItemEvent& Value) {
  onDrawItem_ = Value;
  MenuChanged(true);
}

void TMenuItem::SetOnAdvancedDrawItem(const TAdvancedMenuDrawItemEvent& Value) {
  onAdvancedDrawItem_ = Value;
  MenuChanged(true);
}

void TMenuItem::SetOnMeasureItem(const TMenuMeasureItemEvent& Value) {
  onMeasureItem_ = Value;
  MenuChanged(true);
}

// --- Owner drawing --------------------------------------------------------------------------

void TMenuItem::MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height) {
  if (IsLine()) {
    Width = 0;
    // A line needs no width of its own, since the other items decide how wide the menu is.
    Height = GetSystemMetrics(SM_CYMENUSIZE) / 2;
  } else {
    // Measured without the hot key marks, which take no room when the caption is drawn.
    TSize text = ACanvas->TextExtent(StripHotkey(caption_));
    TCustomImageList* images = GetImageList();
    Integer glyphWidth = images ? images->Width() : GetSystemMetrics(SM_CXMENUCHECK);
    Integer glyphHeight = images ? images->Height() : GetSystemMetrics(SM_CYMENUCHECK);
    // The bitmap counts only where there is no image list, and it can only enlarge the column
    // beyond the check mark's size.
    if (bitmap_ && !bitmap_->Empty() && !images) {
      glyphWidth = std::max(glyphWidth, bitmap_->Width());
      glyphHeight = std::max(glyphHeight, bitmap_->Height());
    }
    if (isTopLevel()) {
      Width = text.cx + kTextGap;
      Height = std::max<Integer>(text.cy + 4, GetSystemMetrics(SM_CYMENU));
    } else {
      // With a 16 pixel glyph and a caption 50 wide this is 6 + 16 + 8 + 50 + 8 = 88; a shortcut
      // text 40 wide adds 40 + 16 and makes 144.
      Width = 2 * kGlyphMargin + glyphWidth + kTextGap + text.cx + kTextGap;
      if (shortCut_ != 0 && items_.empty()) Width += ACanvas->TextWidth(ShortCutToText(shortCut_)) + 2 * kTextGap;
      Height = std::max<Integer>(text.cy + 4, glyphHeight + 2 * kGlyphMargin);
    }
  }
  // The handler runs last and gets the computed size, so it can leave it, adjust it or replace it.
  if (onMeasureItem_) onMeasureItem_(this, ACanvas, Width, Height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel) {
  // Exactly one of the three draws: the handler with the full state comes first, then the simple
  // one, which learns only whether the item is selected, then the default look.
  if (onAdvancedDrawItem_) onAdvancedDrawItem_(this, ACanvas, ARect, State);
  else if (onDrawItem_) onDrawItem_(this, ACanvas, ARect, State.Contains(odSelected));
  else drawDefault(ACanvas, ARect, State, TopLevel);
}

// For callers with no draw message at hand: the state is put together from the item's own
// properties instead of the system's flags.
void TMenuItem::DrawItem(TCanvas* ACanvas, const TRect& ARect, bool Selected) {
  TOwnerDrawState state;
  if (Selected) state.Include(odSelected);
  if (!enabled_) state.Include(odDisabled);
  if (checked_) state.Include(odChecked);
  AdvancedDrawItem(ACanvas, ARect, state, isTopLevel());
}

// The default look: the menu's colours, the image (or bitmap, or a check mark / radio dot)
// in a column at the left, the caption with its hot key underlined, and the shortcut text
// at the right.
void TMenuItem::drawDefault(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, bool topLevel) {
  bool selected = state.Contains(odSelected) || state.Contains(odHotLight);
  bool disabled = !enabled_ || state.Contains(odDisabled) || state.Contains(odGrayed);
  canvas->Brush()->SetStyle(bsSolid);
  // A disabled item gets no highlight under the mouse; its grey text would be hard to read on it.
  canvas->Brush()->SetColor(selected && !disabled ? clHighlight : topLevel ? clMenuBar : clMenu);
  canvas->FillRect(rect);
  HDC dc = canvas->Handle();
  if (IsLine()) {
    TRect line = rect;
    // Centres the two pixel high etched line: in a row of 10 pixels it starts (10 - 2) / 2 = 4
    // below the top.
    line.top += (RectHeight(rect) - 2) / 2;
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  TRect textRect = rect;
  if (!topLevel) {
    TCustomImageList* images = GetImageList();
    Integer glyphWidth = images ? images->Width() : GetSystemMetrics(SM_CXMENUCHECK);
    TRect glyph = Rect(rect.left + kGlyphMargin, rect.top, rect.left + kGlyphMargin + glyphWidth, rect.bottom);
    // An index outside the list counts as no image, and the column falls back to the bitmap or the
    // check mark.
    bool hasImage = images && imageIndex_ >= 0 && imageIndex_ < images->Count();
    if (hasImage) {
      Integer y = glyph.top + (RectHeight(glyph) - images->Height()) / 2;
      // The image takes the place where the tick would go, so a checked item shows a sunken frame
      // around its image instead.
      if (checked_) {
        TRect frame = Rect(glyph.left - 1, y - 1, glyph.right + 1, y + images->Height() + 1);
        DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
      }
      images->Draw(canvas, glyph.left, y, imageIndex_, !disabled);
    } else if (bitmap_ && !bitmap_->Empty()) {
      canvas->Draw(glyph.left, glyph.top + (RectHeight(glyph) - bitmap_->Height()) / 2, bitmap_.get());
    } else if (checked_) {
      TColor ink = disabled ? clGrayText : selected ? clHighlightText : clMenuText;
      canvas->Pen()->SetColor(ink);
      canvas->Brush()->SetColor(ink);
      Integer cx = (glyph.left + glyph.right) / 2, cy = (glyph.top + glyph.bottom) / 2;
      if (radioItem_) {
        canvas->Ellipse(cx - 3, cy - 3, cx + 3, cy + 3);
      } else {
        for (Integer d = 0; d < 3; ++d) {  // a three-pixel-thick tick
          canvas->MoveTo(cx - 4, cy - 1 + d);
          canvas->LineTo(cx - 1, cy + 2 + d);
          canvas->LineTo(cx + 5, cy - 4 + d);
        }
      }
    }
    // The caption starts after the full glyph column even when that is empty, so captions line up
    // as long as the items share one glyph width.
    textRect.left = glyph.right + kTextGap;
    textRect.right -= kTextGap;
  }
  if (default_) canvas->Font()->SetHandle(menuFont(true));
  canvas->Font()->SetColor(disabled ? clGrayText : selected ? clHighlightText : clMenuText);
  canvas->Brush()->SetStyle(bsClear);
  // The text is drawn by GDI directly, behind the canvas's back, so the canvas must first select
  // its font and brush into the DC.
  canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
  SetBkMode(dc, TRANSPARENT);
  UINT flags = DT_SINGLELINE | DT_VCENTER | (topLevel ? DT_CENTER : DT_LEFT);
  // The system says when hot keys should not be underlined, as before the user has touched the
  // keyboard.
  if (state.Contains(odNoAccel)) flags |= DT_HIDEPREFIX;
  DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &textRect, flags);
  // Drawn in the same rectangle as the caption but from the right; the two do not meet because
  // MeasureItem made room for both.
  if (!topLevel && shortCut_ != 0 && items_.empty()) {
    std::string keys = ShortCutToText(shortCut_);
    DrawTextA(dc, keys.c_str(), static_cast<int>(keys.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }
}

// =======================================================================================
// TMenu
// =======================================================================================

RTL_BEGIN_CLASS(TMenu)
  b.Property("AutoHotkeys", &TMenu::AutoHotkeys, &TMenu::SetAutoHotkeys).Default(maAutomatic);
  b.Property("AutoLineReduction", &TMenu::AutoLineReduction, &TMenu::SetAutoLineReduction).Default(maAutomatic);
  b.Property("BiDiMode", &TMenu::BiDiMode, &TMenu::SetBiDiMode).Default(bdLeftToRight);
  b.Property("Images", &TMenu::Images, &TMenu::SetImages);
  b.Property("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(false);
  b.Property("ParentBiDiMode", &TMenu::ParentBiDiMode, &TMenu::SetParentBiDiMode).Default(true);
RTL_END_CLASS

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(nullptr), imageChangeLink_(new TChangeLink()) {
  items_ = new TMenuItem(this);
  // Only the root item gets this pointer. It marks the top of the tree, and the other items reach
  // the menu by climbing to it.
  items_->menu_ = this;
  imageChangeLink_->SetOnChange(TNotifyEvent(this, &TMenu::imageListChange));
}

TMenu::~TMenu() {
  Destroying();
  // The images are let go while the change link still exists, since it has to be unregistered from
  // the list first.
  SetImages(nullptr);
  imageChangeLink_.reset();
  TMenuItem* items = items_;
  // The menu and its root forget each other before the root is freed, so a message or change
  // report arriving meanwhile finds no half-destroyed tree.
  items_ = nullptr;
  items->menu_ = nullptr;
  items->Free();
}

HMENU TMenu::CreateMenuHandle() { return CreatePopupMenu(); }

HMENU TMenu::Handle() { return items_->Handle(); }

void TMenu::SetWindowHandle(HWND Value) { windowHandle_ = Value; }

bool TMenu::IsRightToLeft() const { return biDiMode_ != bdLeftToRight; }

namespace {
// The item under Root (not Root itself) that satisfies Pred, depth first.
template <class P> TMenuItem* findUnder(TMenuItem* root, P pred) {
  for (Integer i = 0; i < root->Count(); ++i) {
    TMenuItem* item = root->Items(i);
    if (pred(item)) return item;
    if (TMenuItem* found = findUnder(item, pred)) return found;
  }
  return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindItem(NativeUInt Value, TFindItemKind Kind) const {
  if (!items_) return nullptr;
  return findUnder(items_, [&](TMenuItem* item) {
    switch (Kind) {
      case fkCommand: return item->Command() == Value;
      // Reads the field rather than calling Handle(), which would create a Win32 menu for every
      // item the search passes.
      case fkHandle: return item->handle_ != nullptr && reinterpret_cast<NativeUInt>(item->handle_) == Value;
      // Without the first test a search for 0 would match every item that has no shortcut.
      case fkShortCut: return item->ShortCut() != 0 && item->ShortCut() == Value;
    }
    return false;
  });
}

// An item without a help context takes that of the nearest parent that has one; 0 means none was
// found up to the root.
THelpContext TMenu::GetHelpContext(NativeUInt Value, bool ByCommand) const {
  TMenuItem* item = FindItem(Value, ByCommand ? fkCommand : fkHandle);
  while (item && item->HelpContext() == 0) item = item->Parent();
  return item ? item->HelpContext() : 0;
}

bool TMenu::DispatchCommand(Word ACommand) {
  TMenuItem* item = FindItem(ACommand, fkCommand);
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::DispatchPopup(HMENU AMenu) {
  TMenuItem* item = FindItem(reinterpret_cast<NativeUInt>(AMenu), fkHandle);
  if (!item) return false;
  // The order counts: updating the actions can change captions and visibility, and the hot keys
  // and lines are worked out from those. The root is not found by this search, so
  // TPopupMenu::Popup does the same steps for its own top level.
  if (!item->ComponentState().Contains(csDesigning)) item->InitiateActions();
  item->RethinkHotkeys();
  item->RethinkLines();
  item->Click();
  return true;
}

bool TMenu::IsShortCut(TWMKey& Message) {
  TShortCut shortCut = shortCutOfKeyMessage(Message);
  if (shortCut == 0) return false;
  TMenuItem* item = nullptr;
  // Updating the item's action may move the shortcut to another item: look again then.
  for (int attempt = 0; attempt < 8; ++attempt) {
    item = FindItem(shortCut, fkShortCut);
    if (!item) return false;
    item->InitiateAction();
    // Settled once the updated item still has the shortcut. The number of attempts is limited so
    // that actions passing a shortcut back and forth cannot keep the loop going.
    if (item->ShortCut() == shortCut) break;
  }
  if (item->ShortCut() != shortCut) return false;
  try {
    // Open the parents from the top, as choosing the item with the mouse would.
    std::vector<TMenuItem*> parents;
    // Collected from the item upwards, leaving out the root, which has no parent; the loop below
    // goes through them in reverse, from the top.
    for (TMenuItem* p = item->Parent(); p && p->Parent(); p = p->Parent()) parents.push_back(p);
    bool reachable = true;
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
      TMenuItem* parent = *it;
      parent->InitiateActions();
      // Under a disabled parent the item could not be reached with the mouse, so the shortcut does
      // not run it either.
      if (!parent->Enabled()) {
        reachable = false;
        break;
      }
      parent->Click();
    }
    // The parents' handlers may have changed things, so the actions around the item are updated
    // once more before its Enabled is trusted.
    if (item->Parent()) item->Parent()->InitiateActions();
    if (reachable && item->Enabled()) item->Click();
  } catch (...) {
    handleCallbackException();
  }
  // The key counts as used even when the item was disabled or its handler failed, so it is not
  // handled a second time elsewhere.
  return true;
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) { items_->GetChildren(Proc, Root); }

void TMenu::SetChildOrder(TComponent* Child, int Order) { items_->SetChildOrder(Child, Order); }

void TMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  // No report goes out while the menu is loading or being destroyed, when its tree is not
  // complete.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  DoChange(Source, Rebuild);
}

void TMenu::DoChange(TMenuItem* Source, bool Rebuild) {
  if (onChange_) onChange_(this, Source, Rebuild);
}

void TMenu::UpdateItems() {
  // Refills every Win32 menu of the tree that exists; rebuildItems passes over items without a
  // handle. It is used rather than RebuildHandle so that listeners hear of one change, reported at
  // the end, not one per item.
  std::function<void(TMenuItem*)> rebuild = [&](TMenuItem* item) {
    item->rebuildItems();
    for (Integer i = 0; i < item->Count(); ++i) rebuild(item->Items(i));
  };
  if (!items_) return;
  rebuild(items_);
  items_->MenuChanged(false);
}

// There is no parent to defer to at the top, so maParent becomes maAutomatic. The climb in
// isAutoHotkeys relies on finding a definite answer here.
void TMenu::SetAutoHotkeys(TMenuAutoFlag Value) { autoHotkeys_ = Value == maParent ? maAutomatic : Value; }

void TMenu::SetAutoLineReduction(TMenuAutoFlag Value) {
  autoLineReduction_ = Value == maParent ? maAutomatic : Value;
}

void TMenu::SetBiDiMode(TBiDiMode Value) {
  if (Value == biDiMode_) return;
  biDiMode_ = Value;
  // A direction set directly no longer follows the parent's. The entries are rebuilt because each
  // carries its own right-to-left flags.
  parentBiDiMode_ = false;
  UpdateItems();
}

void TMenu::SetOwnerDraw(bool Value) {
  if (Value == ownerDraw_) return;
  ownerDraw_ = Value;
  UpdateItems();
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (Value == images_) return;
  if (images_) {
    if (imageChangeLink_ && imageChangeLink_->Sender() == images_) images_->UnRegisterChanges(imageChangeLink_.get());
    images_->RemoveFreeNotification(this);
  }
  images_ = Value;
  if (images_) {
    images_->RegisterChanges(imageChangeLink_.get());
    images_->FreeNotification(this);
  }
  if (!ComponentState().Contains(csDestroying)) UpdateItems();
}

void TMenu::imageListChange(TObject* Sender) {
  if (Sender == images_) UpdateItems();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) {
    images_ = nullptr;  // the list has already let go of its links
    if (!ComponentState().Contains(csDestroying)) UpdateItems();
  }
}

namespace {
// The item of a menu whose dwItemData is Data, checked against the menu's tree.
TMenuItem* itemOfData(TMenuItem* root, ULONG_PTR data) {
  auto* wanted = reinterpret_cast<TMenuItem*>(data);
  // The pointer is compared, never followed, before it is known to be in the tree. Data from
  // another menu's entry therefore gives null, and that menu can be asked instead.
  return findUnder(root, [&](TMenuItem* item) { return item == wanted; });
}
}  // namespace

bool TMenu::dispatchMeasureItem(MEASUREITEMSTRUCT& Measure) {
  if (Measure.CtlType != ODT_MENU || !items_) return false;
  TMenuItem* item = itemOfData(items_, Measure.itemData);
  if (!item) return false;
  // A measuring request brings no DC with it, so the screen's is borrowed to measure the text.
  HDC dc = GetDC(nullptr);
  {
    // The inner block ends the canvas's life, and with it restores the DC, before the DC is
    // released.
    MenuCanvas canvas(dc);
    Integer width = static_cast<Integer>(Measure.itemWidth);
    Integer height = static_cast<Integer>(Measure.itemHeight);
    item->MeasureItem(canvas.get(), width, height);
    // A handler may have set a negative size, which would become a huge number as a UINT: -1 would
    // turn into 4294967295.
    Measure.itemWidth = static_cast<UINT>(std::max(width, 0));
    Measure.itemHeight = static_cast<UINT>(std::max(height, 0));
  }
  ReleaseDC(nullptr, dc);
  return true;
}

bool TMenu::dispatchDrawItem(const DRAWITEMSTRUCT& Draw) {
  if (Draw.CtlType != ODT_MENU || !items_) return false;
  TMenuItem* item = itemOfData(items_, Draw.itemData);
  if (!item) return false;
  MenuCanvas canvas(Draw.hDC);
  item->AdvancedDrawItem(canvas.get(), Draw.rcItem, OwnerDrawStateOf(Draw.itemState), item->isTopLevel());
  return true;
}

bool TMenu::ProcessMenuChar(TMessage& Message) {
  if (!items_) return false;
  auto menu = reinterpret_cast<HMENU>(Message.LParam);
  // The root is compared separately because FindItem searches only below it.
  TMenuItem* parent = items_->handle_ == menu ? items_ : FindItem(reinterpret_cast<NativeUInt>(menu), fkHandle);
  if (!parent) return false;
  std::string key = AnsiUpperCase(std::string(1, static_cast<char>(LOWORD(Message.WParam))));
  // Positions in the Win32 menu: only visible items (and lines not reduced away) are in it.
  std::vector<Integer> matches;
  Integer position = 0;
  Integer selected = -1;
  for (Integer i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Visible() || item->lineHidden_) continue;
    // Remembers which entry is highlighted, so that repeated presses of the same key can move on
    // from there. It stays -1 if there is none.
    if (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_HILITE) selected = position;
    if (item->Enabled() && AnsiUpperCase(GetHotkey(item->Caption())) == key) matches.push_back(position);
    ++position;
  }
  if (matches.empty()) {
    Message.Result = MAKELRESULT(0, MNC_IGNORE);
  } else if (matches.size() == 1) {
    Message.Result = MAKELRESULT(matches[0], MNC_EXECUTE);
  } else {
    // Several items share the key: move to the next one after the highlighted item.
    Integer next = matches[0];
    // With matches at 1, 4 and 6 and the highlight on 4 the next is 6; from 6 none is greater and
    // the first, 1, stays chosen. With nothing highlighted it is 1 as well.
    for (Integer m : matches)
      if (m > selected) {
        next = m;
        break;
      }
    Message.Result = MAKELRESULT(next, MNC_SELECT);
  }
  return true;
}

TMenuItem* TMenu::itemOfMenuSelect(WPARAM WParam, LPARAM LParam) const {
  UINT id = LOWORD(WParam);
  UINT flags = HIWORD(WParam);
  auto menu = reinterpret_cast<HMENU>(LParam);
  if (flags == 0xFFFF && !menu) return nullptr;  // the menu closed
  // For an entry that opens a sub-menu the system sends its position in the menu, not a command
  // id, so the item is found by the sub-menu's handle.
  if (flags & MF_POPUP) {
    if (!menu) return nullptr;
    return FindItem(reinterpret_cast<NativeUInt>(GetSubMenu(menu, static_cast<int>(id))), fkHandle);
  }
  return FindItem(id, fkCommand);
}

// =======================================================================================
// TMainMenu
// =======================================================================================

RTL_BEGIN_CLASS(TMainMenu)
  b.Property("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge).Default(false);
  b.Property("OnChange", &TMainMenu::OnChange, &TMainMenu::SetOnChange);
RTL_END_CLASS

HMENU TMainMenu::CreateMenuHandle() { return CreateMenu(); }

void TMainMenu::SetWindowHandle(HWND Value) {
  TMenu::SetWindowHandle(Value);
  if (Value) {
    // The bar is never opened like a popup, so its hot keys and lines are worked out when it gets
    // its window.
    Items()->RethinkHotkeys();
    Items()->RethinkLines();
  }
}

void TMainMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  HWND window = WindowHandle();
  // The system does not repaint the bar by itself after its menu changes. HandleAllocated is asked
  // before Handle(), which would otherwise create the menu just to compare it, and GetMenu makes
  // sure that the window shows this menu and not another.
  if (window && IsWindow(window) && Items() && Items()->HandleAllocated() &&
      GetMenu(window) == Items()->Handle())
    DrawMenuBar(window);
  TMenu::MenuChanged(Sender, Source, Rebuild);
}

// =======================================================================================
// TPopupMenu
// =======================================================================================

RTL_BEGIN_CLASS(TPopupMenu)
  b.Property("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
  b.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
  b.Property("HelpContext", &TPopupMenu::HelpContext, &TPopupMenu::SetHelpContext).Default(0);
  b.Property("MenuAnimation", &TPopupMenu::MenuAnimation, &TPopupMenu::SetMenuAnimation)
      .Default(TMenuAnimation());
  b.Property("TrackButton", &TPopupMenu::TrackButton, &TPopupMenu::SetTrackButton).Default(tbRightButton);
  b.Property("OnChange", &TPopupMenu::OnChange, &TPopupMenu::SetOnChange);
  b.Property("OnClose", &TPopupMenu::OnClose, &TPopupMenu::SetOnClose);
  b.Property("OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::SetOnPopup);
RTL_END_CLASS

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {
  if (PopupList) {
    // Popup menus have no window of their own; they borrow the list's, which passes the messages
    // on to them.
    SetWindowHandle(PopupList->Window());
    PopupList->Add(this);
  }
}

TPopupMenu::~TPopupMenu() {
  Destroying();
  // Leaves the list before the base class takes the items apart, so that no message is passed to a
  // menu on its way out.
  if (PopupList) PopupList->Remove(this);
  SetPopupComponent(nullptr);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (Value == popupComponent_) return;
  if (popupComponent_) popupComponent_->RemoveFreeNotification(this);
  popupComponent_ = Value;
  // Notification then clears the pointer when the component is destroyed, so it does not outlive
  // it.
  if (popupComponent_) popupComponent_->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == popupComponent_) popupComponent_ = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (onPopup_) onPopup_(Sender);
}

void TPopupMenu::DoClose() {
  if (onClose_) onClose_(this);
}

void TPopupMenu::Popup(Integer X, Integer Y) {
  // The row is chosen by the reading direction and the column by the alignment, so the columns
  // must keep the order of TPopupAlignment. Right to left swaps the sides: paLeft then gives
  // TPM_RIGHTALIGN.
  static const UINT alignFlags[2][3] = {{TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN},
                                        {TPM_RIGHTALIGN, TPM_LEFTALIGN, TPM_CENTERALIGN}};
  // Stored before OnPopup runs, so that the handler can see where the menu will open.
  popupPoint_ = Point(X, Y);
  DoPopup(this);
  // Comes after OnPopup, so that items the handler adds or changes are updated and get their hot
  // keys and lines too.
  Items()->InitiateActions();
  Items()->RethinkHotkeys();
  Items()->RethinkLines();
  UINT flags = alignFlags[IsRightToLeft() ? 1 : 0][alignment_];
  flags |= trackButton_ == tbLeftButton ? TPM_LEFTBUTTON : TPM_RIGHTBUTTON;
  if (menuAnimation_.Contains(maLeftToRight)) flags |= TPM_HORPOSANIMATION;
  if (menuAnimation_.Contains(maRightToLeft)) flags |= TPM_HORNEGANIMATION;
  if (menuAnimation_.Contains(maTopToBottom)) flags |= TPM_VERPOSANIMATION;
  if (menuAnimation_.Contains(maBottomToTop)) flags |= TPM_VERNEGANIMATION;
  if (menuAnimation_.Contains(maNone)) flags |= TPM_NOANIMATION;
  HWND owner = PopupList ? PopupList->Window() : WindowHandle();
  // Does not return until the menu has closed, which is why OnClose can simply follow it. The
  // handle is requested only now, with the items in their final state.
  TrackPopupMenu(Items()->Handle(), flags, X, Y, 0, owner, nullptr);
  DoClose();
}

void TPopupMenu::CloseMenu() { EndMenu(); }

// =======================================================================================
// TPopupList
// =======================================================================================

RTL_IMPLEMENT_CLASS(TPopupList)

TPopupList::TPopupList() { window_ = AllocateHWnd(TWndMethod(this, &TPopupList::mainWndProc)); }

TPopupList::~TPopupList() {
  if (window_) DeallocateHWnd(window_);
  window_ = nullptr;
}

void TPopupList::mainWndProc(TMessage& Message) {
  // An exception must not leave a window procedure and pass through the system's code that called
  // it, so it is handed to the handler here.
  try {
    WndProc(Message);
  } catch (...) {
    handleCallbackException();
  }
}

void TPopupList::WndProc(TMessage& Message) {
  // Each message is offered to the popup menus in turn until one recognizes the id, handle or item
  // data as its own. A message no menu claims goes on to the default handling.
  switch (Message.Msg) {
    case WM_COMMAND:
      for (Integer i = 0; i < Count(); ++i)
        if (menuAt(i)->DispatchCommand(LOWORD(Message.WParam))) {
          Message.Result = 0;
          return;
        }
      break;
    case WM_INITMENUPOPUP:
      for (Integer i = 0; i < Count(); ++i)
        if (menuAt(i)->DispatchPopup(reinterpret_cast<HMENU>(Message.WParam))) {
          Message.Result = 0;
          return;
        }
      break;
    case WM_MENUSELECT:
      for (Integer i = 0; i < Count(); ++i)
        if (TMenuItem* item = menuAt(i)->itemOfMenuSelect(Message.WParam, Message.LParam)) {
          if (MenuHintHook) MenuHintHook(item->Hint());
          Message.Result = 0;
          return;
        }
      // Nothing of ours is highlighted, as when the menu closes, so the hint shown before is
      // cleared.
      if (MenuHintHook) MenuHintHook("");
      break;
    case WM_MENUCHAR:
      for (Integer i = 0; i < Count(); ++i)
        if (menuAt(i)->ProcessMenuChar(Message)) return;
      break;
    case WM_MEASUREITEM:
      for (Integer i = 0; i < Count(); ++i)
        if (menuAt(i)->dispatchMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam))) {
          Message.Result = TRUE;
          return;
        }
      break;
    case WM_DRAWITEM:
      for (Integer i = 0; i < Count(); ++i)
        if (menuAt(i)->dispatchDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam))) {
          Message.Result = TRUE;
          return;
        }
      break;
  }
  Message.Result = DefWindowProcA(window_, Message.Msg, Message.WParam, Message.LParam);
}

// =======================================================================================
// Builders
// =======================================================================================

namespace {
// The builders below make items without an owner; here a whole branch gets the menu's. Items that
// already have an owner keep it, but their sub-items are still visited. Without an owner nothing
// is assigned, and the items are freed through the menu's tree alone.
void giveOwner(TComponent* owner, TMenuItem* item) {
  if (!owner) return;
  if (!item->Owner()) owner->InsertComponent(item);
  for (Integer i = 0; i < item->Count(); ++i) giveOwner(owner, item->Items(i));
}

void fillMenu(TMenu* menu, std::initializer_list<TMenuItem*> items) {
  for (TMenuItem* item : items) {
    giveOwner(menu->Owner(), item);
    menu->Items()->Add(item);
  }
}
}  // namespace

TMainMenu* NewMenu(TComponent* Owner, const std::string& AName, std::initializer_list<TMenuItem*> AItems) {
  auto* menu = new TMainMenu(Owner);
  if (!AName.empty()) menu->SetName(AName);
  fillMenu(menu, AItems);
  return menu;
}

TPopupMenu* NewPopupMenu(TComponent* Owner, const std::string& AName, TPopupAlignment Alignment, bool AutoPopup,
                         std::initializer_list<TMenuItem*> AItems) {
  auto* menu = new TPopupMenu(Owner);
  if (!AName.empty()) menu->SetName(AName);
  menu->SetAlignment(Alignment);
  menu->SetAutoPopup(AutoPopup);
  fillMenu(menu, AItems);
  return menu;
}

TMenuItem* NewSubMenu(const std::string& ACaption, THelpContext hCtx, const std::string& AName,
                      std::initializer_list<TMenuItem*> AItems, bool AEnabled) {
  auto* item = new TMenuItem(nullptr);
  item->SetCaption(ACaption);
  item->SetHelpContext(hCtx);
  if (!AName.empty()) item->SetName(AName);
  item->SetEnabled(AEnabled);
  // The sub-items are handed over with the branch: they have no owner yet, and get one when the
  // branch is put into a menu by fillMenu.
  for (TMenuItem* sub : AItems) item->Add(sub);
  return item;
}

TMenuItem* NewItem(const std::string& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   const TNotifyEvent& AOnClick, THelpContext hCtx, const std::string& AName) {
  auto* item = new TMenuItem(nullptr);
  item->SetCaption(ACaption);
  item->SetShortCut(AShortCut);
  item->SetChecked(AChecked);
  item->SetEnabled(AEnabled);
  item->SetOnClick(AOnClick);
  item->SetHelpContext(hCtx);
  if (!AName.empty()) item->SetName(AName);
  return item;
}

TMenuItem* NewLine() {
  auto* item = new TMenuItem(nullptr);
  item->SetCaption(cLineCaption);
  return item;
}

namespace MenusUnit {

void Initialize() {
  PopupList = new TPopupList();
  RegisterClasses({TMenuItem::StaticClass(), TMainMenu::StaticClass(), TPopupMenu::StaticClass()});
}

void Finalize() {
  UnRegisterClass(TPopupMenu::StaticClass());
  UnRegisterClass(TMainMenu::StaticClass());
  UnRegisterClass(TMenuItem::StaticClass());
  delete PopupList;
  // Popup menus destroyed after this point see null and do not try to leave the deleted list.
  PopupList = nullptr;
}

}  // namespace MenusUnit
