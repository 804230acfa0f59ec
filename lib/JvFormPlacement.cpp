/*
 * Saves a form's window placement, active control, chosen component properties and named values to
 * an application storage and brings them back. The placement component takes over the form's show,
 * close-query and destroy events: showing leads to LoadState, and an accepted close, or failing
 * that the destruction, to StoreState. Both work through WritePlacement and ReadPlacement, which
 * the form storage extends with its properties and values, and which also tell the attached links.
 * A window hook also enforces size limits or a fixed size.
 */
#include "lib/JvFormPlacement.h"

#include <algorithm>
#include <functional>

#include "lib/JvPropertyStorage.h"
#include "lib/JvUtils.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

// ---------------------------------------------------------------------------------------
// TJvWinMinMaxInfo

RTL_BEGIN_CLASS(TJvWinMinMaxInfo)
using M = TJvWinMinMaxInfo;
// Default tells the streaming system which value may be left out; it assigns nothing. Zero stands
// for "no limit set" in all eight properties.
b.Property("MaxPosLeft", &M::MaxPosLeft, &M::SetMaxPosLeft).Default(0);
b.Property("MaxPosTop", &M::MaxPosTop, &M::SetMaxPosTop).Default(0);
b.Property("MaxSizeHeight", &M::MaxSizeHeight, &M::SetMaxSizeHeight).Default(0);
b.Property("MaxSizeWidth", &M::MaxSizeWidth, &M::SetMaxSizeWidth).Default(0);
b.Property("MaxTrackHeight", &M::MaxTrackHeight, &M::SetMaxTrackHeight).Default(0);
b.Property("MaxTrackWidth", &M::MaxTrackWidth, &M::SetMaxTrackWidth).Default(0);
b.Property("MinTrackHeight", &M::MinTrackHeight, &M::SetMinTrackHeight).Default(0);
b.Property("MinTrackWidth", &M::MinTrackWidth, &M::SetMinTrackWidth).Default(0);
RTL_END_CLASS

void TJvWinMinMaxInfo::Assign(TPersistent* Source) {
  // The eight numbers are copied directly, so the owner's hook is updated once at the end and not
  // after each number. A source of another type goes to the base class.
  if (auto* other = dynamic_cast<TJvWinMinMaxInfo*>(Source)) {
    for (int i = 0; i < 8; ++i) v_[i] = other->v_[i];
    if (owner_) owner_->updateWinHook();
    return;
  }
  TPersistent::Assign(Source);
}

// True while all eight numbers are zero. The placement uses this to decide whether it needs its
// window hook at all.
bool TJvWinMinMaxInfo::DefaultMinMaxInfo() const {
  for (Integer v : v_)
    if (v != 0) return false;
  return true;
}

// Index must lie in 0 to 7, as it is not checked here. An unchanged value returns early, which
// spares the owner a needless hook update.
void TJvWinMinMaxInfo::setValue(int Index, Integer Value) {
  if (v_[Index] == Value) return;
  v_[Index] = Value;
  if (owner_) owner_->updateWinHook();
}

// ---------------------------------------------------------------------------------------
// TJvFormPlacementLink

TJvFormPlacementLink::~TJvFormPlacementLink() { SetPlacement(nullptr); }

// Keeps both sides in step: a link is in a placement's list exactly while its placement_ points
// there. It therefore leaves the old list before it joins the new one, and setting the same
// placement again does not add it twice.
void TJvFormPlacementLink::SetPlacement(TJvFormPlacement* Value) {
  if (placement_ == Value) return;
  if (placement_) {
    auto& links = placement_->links_;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
  placement_ = Value;
  if (placement_) placement_->links_.push_back(this);
}

RTL_IMPLEMENT_CLASS(TJvFormPlacementLink)

// ---------------------------------------------------------------------------------------
// TJvFormPlacement

RTL_BEGIN_CLASS(TJvFormPlacement)
using P = TJvFormPlacement;
b.Property("Active", &P::Active, &P::SetActive).Default(true);
b.Property("AppStorage", &P::AppStorage, &P::SetAppStorage);
b.Property("AppStoragePath", &P::AppStoragePath, &P::SetAppStoragePath);
b.Property("MinMaxInfo", &P::MinMaxInfo, &P::SetMinMaxInfo);
// The default depends on the owner, so no fixed value can be declared here; IsOptionsStored
// decides whether the set is streamed.
b.Property("Options", &P::Options, &P::SetOptions).NoDefaultValue().Stored(&P::IsOptionsStored);
b.Property("PreventResize", &P::PreventResize, &P::SetPreventResize).Default(false);
b.Property("Version", &P::Version, &P::SetVersion).Default(0);
b.Property("VersionCheck", &P::VersionCheck, &P::SetVersionCheck).Default(fpvcCheckGreaterEqual);
b.Property("OnSavePlacement", &P::OnSavePlacement, &P::SetOnSavePlacement);
b.Property("OnRestorePlacement", &P::OnRestorePlacement, &P::SetOnRestorePlacement);
RTL_END_CLASS

TJvFormPlacement::TJvFormPlacement(TComponent* AOwner) : TJvComponent(AOwner) {
  // The limits object must exist before anything calls updateWinHook, which reads it. The hook
  // starts without a control and gets the form only when there is something to enforce.
  minMaxInfo_.reset(new TJvWinMinMaxInfo(this));
  options_ = defaultOptions();
  winHook_.reset(new TJvWindowHook(nullptr));
  winHook_->SetAfterMessage(TJvHookMessageEvent(this, &TJvFormPlacement::WndMessage));
  // The default path is a placeholder that the setter replaces with the form's name when that is
  // already known.
  SetAppStoragePath("%FORM_NAME%");
}

// The links are detached by writing placement_ directly, because SetPlacement would erase entries
// from links_ while this loop walks it. Unhooking then gives the form its own event handlers back,
// so that it no longer calls into this object.
TJvFormPlacement::~TJvFormPlacement() {
  // The links outlive the placement: they just no longer have one.
  for (TJvFormPlacementLink* link : links_) link->placement_ = nullptr;
  links_.clear();
  UnhookFormEvents();
}

// Only a placement owned by a form starts with options; with another owner, or none, the set is
// empty. The active control is not among the defaults.
TPlacementOptions TJvFormPlacement::defaultOptions() const {
  if (Owner() && Owner()->InheritsFrom(TCustomForm::StaticClass())) return {fpState, fpSize, fpLocation};
  return {};
}

// Null when the owner is missing or is no form, so callers must test the result.
TCustomForm* TJvFormPlacement::Form() const {
  return Owner() && Owner()->InheritsFrom(TCustomForm::StaticClass()) ? static_cast<TCustomForm*>(Owner()) : nullptr;
}

// The free notification is moved along with the pointer: it lets Notification clear appStorage_
// when the storage is destroyed first, which would otherwise leave a dangling pointer.
void TJvFormPlacement::SetAppStorage(TJvCustomAppStorage* Value) {
  if (appStorage_ == Value) return;
  if (appStorage_) appStorage_->RemoveFreeNotification(this);
  appStorage_ = Value;
  if (appStorage_) appStorage_->FreeNotification(this);
}

// A path that is not empty ends in a backslash afterwards, which storedPath relies on when it
// appends to it. At run time, in a form named MainForm, "%FORM_NAME%" becomes "MainForm\". In the
// designer, or while the form has no name, the placeholder stays in the text.
void TJvFormPlacement::SetAppStoragePath(const std::string& Value) {
  std::string path = Value;
  if (!path.empty() && path.back() != '\\') path += '\\';
  if (!ComponentState().Contains(csDesigning) && Form() && !Form()->Name().empty())
    path = StringReplace(path, "%FORM_NAME%", Form()->Name(), {rfReplaceAll, rfIgnoreCase});
  appStoragePath_ = path;
}

// The border icons are settled before the hook, and updateWinHook reads the new preventResize_
// value, so the field has to be set first.
void TJvFormPlacement::SetPreventResize(bool Value) {
  if (preventResize_ == Value) return;
  preventResize_ = Value;
  updatePreventResize();
  updateWinHook();
}

void TJvFormPlacement::updatePreventResize() {
  TCustomForm* form = Form();
  if (!form || ComponentState().Contains(csDesigning)) return;
  // Changing the border icons may raise form events. With active_ off for that time, formDestroy
  // stores nothing; the earlier value is put back afterwards.
  const bool wasActive = active_;
  active_ = false;
  TBorderIcons icons = form->BorderIcons();
  // The maximise button comes back only if the form had it when its events were hooked and is not
  // a dialog, so a form designed without the button does not gain one.
  if (preventResize_) icons.Exclude(biMaximize);
  else if (defMaximize_ && form->BorderStyle() != bsDialog) icons.Include(biMaximize);
  form->SetBorderIcons(icons);
  active_ = wasActive;
}

void TJvFormPlacement::updateWinHook() {
  TCustomForm* form = Form();
  // While the component is still loading, its properties arrive one at a time; Loaded calls this
  // again when all of them are in.
  if (!form || ComponentState().Contains(csLoading)) return;
  // The hook is attached only while there is a limit or a fixed size to enforce, and is let go of
  // otherwise. When neither applies, the position for maximising is also reset, since an earlier
  // limit may have moved it.
  const bool needed = !minMaxInfo_->DefaultMinMaxInfo() || preventResize_;
  winHook_->SetControl(needed ? form : nullptr);
  winHook_->SetActive(needed);
  if (!preventResize_ && minMaxInfo_->DefaultMinMaxInfo()) RestoreMaximizedPlacement();
}

void TJvFormPlacement::Loaded() {
  // The flag has to be read before the inherited call, which clears csLoading. That call must in
  // turn come before updateWinHook, which does nothing while the flag is set.
  const bool loading = ComponentState().Contains(csLoading);
  TJvComponent::Loaded();
  if (!ComponentState().Contains(csDesigning)) {
    if (loading) HookFormEvents();
    updateWinHook();
  }
}

void TJvFormPlacement::Notification(TComponent* AComponent, TOperation Operation) {
  TJvComponent::Notification(AComponent, Operation);
  // Runs because SetAppStorage asked for a free notification; from here on, reads give their
  // defaults and writes do nothing.
  if (Operation == opRemove && AComponent == appStorage_) appStorage_ = nullptr;
}

// Keeps the form's handlers before putting its own in their place, so that these can call them on.
// The hooked_ test matters: a second pass would save the placement's own handlers, and formShow
// would then call itself without end.
void TJvFormPlacement::HookFormEvents() {
  TCustomForm* form = Form();
  if (!form || hooked_) return;
  savedShow_ = form->OnShow();
  savedCloseQuery_ = form->OnCloseQuery();
  savedDestroy_ = form->OnDestroy();
  form->SetOnShow(TNotifyEvent(this, &TJvFormPlacement::formShow));
  form->SetOnCloseQuery(TCloseQueryEvent(this, &TJvFormPlacement::formCloseQuery));
  form->SetOnDestroy(TNotifyEvent(this, &TJvFormPlacement::formDestroy));
  hooked_ = true;
  // Must be read before updatePreventResize, which may remove the button; otherwise the form's
  // original state would be lost.
  defMaximize_ = form->BorderIcons().Contains(biMaximize);
  if (preventResize_) updatePreventResize();
}

// The window hook is released even when the events were not hooked, as the two are set up
// independently. Clearing hooked_ allows a later HookFormEvents to start afresh.
void TJvFormPlacement::UnhookFormEvents() {
  winHook_->SetActive(false);
  winHook_->SetControl(nullptr);
  TCustomForm* form = Form();
  if (!form || !hooked_) return;
  form->SetOnShow(savedShow_);
  form->SetOnCloseQuery(savedCloseQuery_);
  form->SetOnDestroy(savedDestroy_);
  hooked_ = false;
}

// The state is loaded before the form's own OnShow handler runs, so that handler already sees
// restored values and may override them. A failure is reported but does not keep the form from
// showing.
void TJvFormPlacement::formShow(TObject* Sender) {
  if (IsStorageActive()) {
    try {
      LoadState();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  if (savedShow_) savedShow_(Sender);
}

void TJvFormPlacement::formCloseQuery(TObject* Sender, bool& CanClose) {
  // The form's own handler goes first because it may refuse the close, and then nothing is stored.
  if (savedCloseQuery_) savedCloseQuery_(Sender, CanClose);
  TCustomForm* form = Form();
  if (CanClose && IsStorageActive() && form && form->HandleAllocated()) {
    try {
      StoreState();
    } catch (...) {
      // The user is told once why the settings could not be saved: the form's destruction
      // that follows the close does not try, and tell, again.
      saved_ = true;
      if (Application) Application->HandleException(this);
    }
  }
}

// Covers forms destroyed without a stored close: saved_ is set by StoreState and cleared by
// LoadState, so a state saved at close is not written twice. Exceptions are handled here, so that
// the form's own handler still runs and the destruction goes on.
void TJvFormPlacement::formDestroy(TObject* Sender) {
  if (active_ && !saved_) {
    destroying_ = true;
    try {
      StoreState();
    } catch (...) {
      destroying_ = false;
      if (Application) Application->HandleException(this);
    }
    destroying_ = false;
  }
  if (savedDestroy_) savedDestroy_(Sender);
}

// Needs appStorage_ to be set; the read and write methods below test for it first. The storage may
// translate the name differently for reading and writing, hence the flag.
std::string TJvFormPlacement::valuePath(const std::string& Ident, bool Reading) const {
  const std::string name = appStorage_->TranslatePropertyName(nullptr, Ident, Reading);
  return JvJoinStoragePaths({appStoragePath_, name});
}

// This and the typed methods that follow share one rule: without a storage or a name, a read
// returns the caller's default and a write is silently dropped. Callers therefore need no test of
// their own.
std::string TJvFormPlacement::ReadString(const std::string& Ident, const std::string& Default) {
  if (!appStorage_ || Ident.empty()) return Default;
  return appStorage_->ReadString(valuePath(Ident, true), Default);
}
void TJvFormPlacement::WriteString(const std::string& Ident, const std::string& Value) {
  if (appStorage_ && !Ident.empty()) appStorage_->WriteString(valuePath(Ident, false), Value);
}
Integer TJvFormPlacement::ReadInteger(const std::string& Ident, Integer Default) {
  if (!appStorage_ || Ident.empty()) return Default;
  return appStorage_->ReadInteger(valuePath(Ident, true), Default);
}
void TJvFormPlacement::WriteInteger(const std::string& Ident, Integer Value) {
  if (appStorage_ && !Ident.empty()) appStorage_->WriteInteger(valuePath(Ident, false), Value);
}
bool TJvFormPlacement::ReadBoolean(const std::string& Ident, bool Default) {
  if (!appStorage_ || Ident.empty()) return Default;
  return appStorage_->ReadBoolean(valuePath(Ident, true), Default);
}
void TJvFormPlacement::WriteBoolean(const std::string& Ident, bool Value) {
  if (appStorage_ && !Ident.empty()) appStorage_->WriteBoolean(valuePath(Ident, false), Value);
}
Extended TJvFormPlacement::ReadFloat(const std::string& Ident, Extended Default) {
  if (!appStorage_ || Ident.empty()) return Default;
  return appStorage_->ReadFloat(valuePath(Ident, true), Default);
}
void TJvFormPlacement::WriteFloat(const std::string& Ident, Extended Value) {
  if (appStorage_ && !Ident.empty()) appStorage_->WriteFloat(valuePath(Ident, false), Value);
}
TDateTime TJvFormPlacement::ReadDateTime(const std::string& Ident, TDateTime Default) {
  if (!appStorage_ || Ident.empty()) return Default;
  return appStorage_->ReadDateTime(valuePath(Ident, true), Default);
}
void TJvFormPlacement::WriteDateTime(const std::string& Ident, TDateTime Value) {
  if (appStorage_ && !Ident.empty()) appStorage_->WriteDateTime(valuePath(Ident, false), Value);
}

// The version goes first, then the OnSavePlacement event, then the placement itself. An exception
// leaves before saved_ is set, so the state still counts as unsaved unless the caller decides
// otherwise.
void TJvFormPlacement::StoreState() {
  if (!appStorage_) return;
  // The form's settings reach the file whole, in one write: a program ended part way through
  // the save leaves the old settings or the new ones, never a mix.
  appStorage_->WriteAsOneSet([this] {
    WriteInteger("FormVersion", version_);
    if (onSavePlacement_) onSavePlacement_(this);
    WritePlacement();
  });
  saved_ = true;
}

void TJvFormPlacement::LoadState() {
  if (!appStorage_) return;
  // While a form restores its settings, a stored value that does not convert to its type reads
  // as its default, so one damaged value never stops the others from being restored (the
  // storage's own option is put back afterwards).
  TJvCustomAppStorageOptions* options = appStorage_->StorageOptions();
  const bool defaultBefore = options->DefaultIfReadConvertError();
  options->SetDefaultIfReadConvertError(true);
  ScopeExit restoreOption([options, defaultBefore] { options->SetDefaultIfReadConvertError(defaultBefore); });
  // Whatever was stored earlier is now being taken over, so later changes need a new save.
  saved_ = false;
  // A missing version reads as 0. With version_ at 2, a stored 1 is refused by both checks, and a
  // stored 3 passes only the greater-or-equal one.
  const Integer v = ReadInteger("FormVersion", 0);
  const bool accepted = versionCheck_ == fpvcNocheck || (versionCheck_ == fpvcCheckGreaterEqual && v >= version_) ||
                        (versionCheck_ == fpvcCheckEqual && v == version_);
  if (accepted) {
    ReadPlacement();
    // Set before the event, so that a handler already finds the placement marked as restored.
    restored_ = true;
    if (onRestorePlacement_) onRestorePlacement_(this);
    TCustomForm* form = Form();
    if (options_.Contains(fpActiveControl) && form) {
      const std::string name = ReadString("ActiveControl", "");
      // The control is looked up by name among the form's components. One that no longer exists,
      // is not a windowed control or cannot take the focus now is passed over, and the form keeps
      // its active control.
      if (auto* c = dynamic_cast<TWinControl*>(form->FindComponent(name)))
        if (c->CanFocus()) form->SetActiveControl(c);
    }
  }
  // Also set when the stored version was refused: the attempt to load is over, and the form goes
  // on with the values it has.
  restored_ = true;
  RestoreMaximizedPlacement();
}

// With fpActiveControl as the sole option there is no window geometry to write, so that part is
// skipped. The links are told in any case, even when the owner is no form.
void TJvFormPlacement::WritePlacement() {
  if (TCustomForm* form = Form()) {
    if (options_ != TPlacementOptions{fpActiveControl})
      JvStoreFormPlacement(form, appStorage_, appStoragePath_, options_);
    if (options_.Contains(fpActiveControl) && form->ActiveControl())
      WriteString("ActiveControl", form->ActiveControl()->Name());
  }
  tellLinks(true);
}

// The active control is not read here but in LoadState, after the OnRestorePlacement event.
void TJvFormPlacement::ReadPlacement() {
  TCustomForm* form = Form();
  if (form && options_ != TPlacementOptions{fpActiveControl})
    JvLoadFormPlacement(form, appStorage_, appStoragePath_, options_);
  tellLinks(false);
}

void TJvFormPlacement::tellLinks(bool Saved) {
  // A link may leave the list, or be freed, while it is told: walk a copy and skip the
  // links that are no longer in the list.
  const std::vector<TJvFormPlacementLink*> links = links_;
  // The search compares addresses only and does not touch the link, so it works for a link that an
  // earlier callback has freed.
  for (TJvFormPlacementLink* link : links) {
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) continue;
    if (Saved) link->PlacementSaved();
    else link->PlacementRestored();
  }
}

// Puts the top left corner of the maximised window back to its usual place. It leaves the window
// alone while a fixed size or any limit applies, since those may set that corner themselves.
void TJvFormPlacement::RestoreMaximizedPlacement() {
  TCustomForm* form = Form();
  if (!form || !form->HandleAllocated() || ComponentState().Contains(csLoading) || preventResize_ ||
      !minMaxInfo_->DefaultMinMaxInfo())
    return;
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  if (!GetWindowPlacement(form->Handle(), &p)) return;
  POINT frame{0, 0};
  switch (form->BorderStyle()) {
    case bsSingle:
    case bsToolWindow: frame = {GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)}; break;
    case bsSizeable:
    case bsSizeToolWin: frame = {GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)}; break;
    case bsDialog: frame = {GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)}; break;
    default: break;
  }
  // The border of a maximised window lies just outside the screen, so the corner is the negative
  // border width: a frame 4 pixels wide gives -4. Other border styles give 0.
  p.ptMaxPosition.x = -frame.x;
  p.ptMaxPosition.y = -frame.y;
  // SetWindowPlacement also applies showCmd, so without this line a hidden form would appear too
  // early.
  if (!IsWindowVisible(form->Handle())) p.showCmd = SW_HIDE;
  SetWindowPlacement(form->Handle(), &p);
}

// Runs after the form has handled the message, so Msg.Result and the structure behind LParam
// already hold the normal answer, which is corrected here.
void TJvFormPlacement::WndMessage(TObject*, TMessage& Msg, bool&) {
  TCustomForm* form = Form();
  if (preventResize_ && form) {
    switch (Msg.Msg) {
      case WM_GETMINMAXINFO:
        // Smallest and largest size are both set to the present one, which rules out resizing. A
        // hidden window is exempt, so LoadState can still give the form its stored size before it
        // appears.
        if (form->HandleAllocated() && IsWindowVisible(form->Handle())) {
          auto* info = reinterpret_cast<MINMAXINFO*>(Msg.LParam);
          info->ptMinTrackSize = {form->Width(), form->Height()};
          info->ptMaxTrackSize = {form->Width(), form->Height()};
          Msg.Result = 1;
        }
        break;
      case WM_NCHITTEST:
        // The codes from HTLEFT to HTBOTTOMRIGHT are consecutive and cover the borders and
        // corners. Reporting HTNOWHERE instead means that the mouse finds no edge to drag.
        if (Msg.Result >= HTLEFT && Msg.Result <= HTBOTTOMRIGHT) Msg.Result = HTNOWHERE;
        break;
      case WM_INITMENUPOPUP:
        // The high word is nonzero only for the window menu, so the form's other popup menus keep
        // their items unchanged.
        if (HIWORD(Msg.LParam) != 0) {
          HMENU menu = reinterpret_cast<HMENU>(Msg.WParam);
          EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
          EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
          Msg.Result = 1;
        }
        break;
      default: break;
    }
    // A fixed size takes precedence: the individual limits below are not looked at while it is on.
    return;
  }
  if (Msg.Msg == WM_GETMINMAXINFO && !minMaxInfo_->DefaultMinMaxInfo()) {
    auto* info = reinterpret_cast<MINMAXINFO*>(Msg.LParam);
    const TJvWinMinMaxInfo& m = *minMaxInfo_;
    // A zero leaves the system's own number in place. With only MinTrackWidth set to 300, the
    // window cannot be dragged narrower than 300 pixels and everything else stays as it was.
    if (m.MaxPosLeft()) info->ptMaxPosition.x = m.MaxPosLeft();
    if (m.MaxPosTop()) info->ptMaxPosition.y = m.MaxPosTop();
    if (m.MaxSizeWidth()) info->ptMaxSize.x = m.MaxSizeWidth();
    if (m.MaxSizeHeight()) info->ptMaxSize.y = m.MaxSizeHeight();
    if (m.MaxTrackWidth()) info->ptMaxTrackSize.x = m.MaxTrackWidth();
    if (m.MaxTrackHeight()) info->ptMaxTrackSize.y = m.MaxTrackHeight();
    if (m.MinTrackWidth()) info->ptMinTrackSize.x = m.MinTrackWidth();
    if (m.MinTrackHeight()) info->ptMinTrackSize.y = m.MinTrackHeight();
    Msg.Result = 1;
  }
}

// ---------------------------------------------------------------------------------------
// Placement routines

std::string JvScreenSizeSuffix() {
  // On a screen of 1920 by 1080 pixels this gives "(1920x1080)". The text is part of the stored
  // names, so a change in its format would orphan existing entries.
  return Format("(%dx%d)", {Screen ? Screen->Width() : GetSystemMetrics(SM_CXSCREEN),
                            Screen ? Screen->Height() : GetSystemMetrics(SM_CYSCREEN)});
}

std::string JvReadResolutionValue(TJvCustomAppStorage* Storage, const std::string& Path, const std::string& Name,
                                  const std::string& Default) {
  // The entry for the present screen size wins, for example "NormPos(1920x1080)"; if there is
  // none, the plain "NormPos" is read, which holds what was last written on any screen.
  const std::string suffixed = JvJoinStoragePaths({Path, Name + JvScreenSizeSuffix()});
  if (Storage->ValueStored(suffixed)) return Storage->ReadString(suffixed, Default);
  return Storage->ReadString(JvJoinStoragePaths({Path, Name}), Default);
}

// Writes the value twice: once under the name for this screen size and once under the plain name,
// which serves as the fallback on screens that have no entry yet.
void JvWriteResolutionValue(TJvCustomAppStorage* Storage, const std::string& Path, const std::string& Name,
                            const std::string& Value) {
  Storage->WriteString(JvJoinStoragePaths({Path, Name + JvScreenSizeSuffix()}), Value);
  Storage->WriteString(JvJoinStoragePaths({Path, Name}), Value);
}

namespace {
Integer pixelsPerInch() { return Screen ? Screen->PixelsPerInch() : 96; }

// Word N (from 1) of a comma-separated text as an integer, Default when it is not one.
Integer wordAsInt(const std::string& Text, Integer N, Integer Default) {
  return StrToIntDef(Trim(JvNthWord(N, Text, Set<char>{','})), Default);
}
}  // namespace

// Writes all four numbers of each position even if just the size or just the location is wanted;
// JvLoadFormPlacement picks out what its own options ask for.
void JvStoreFormPlacement(TCustomForm* Form, TJvCustomAppStorage* Storage, const std::string& Path,
                          TPlacementOptions Options) {
  if (!Form || !Storage || Options == TPlacementOptions{fpActiveControl}) return;
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  GetWindowPlacement(Form->Handle(), &p);
  // When the whole application is minimised, the main form's own window may not report it, so the
  // state is set by hand.
  if (Application && Form == Application->MainForm() && JvIsApplicationMinimized()) p.showCmd = SW_SHOWMINIMIZED;
  // This flag makes the system use the stored icon position when the placement is set again.
  if (Form->FormStyle() == fsMDIChild && Form->WindowState() == wsMinimized) p.flags |= WPF_SETMINPOSITION;
  if (Options.Contains(fpState)) Storage->WriteInteger(JvJoinStoragePaths({Path, "ShowCmd"}), p.showCmd);
  if (Options.Contains(fpSize) || Options.Contains(fpLocation)) {
    Storage->WriteInteger(JvJoinStoragePaths({Path, "Flags"}), p.flags);
    // The coordinates are pixels, so the density they were taken at is kept beside them for the
    // comparison on loading.
    Storage->WriteInteger(JvJoinStoragePaths({Path, "PixelsPerInch"}), pixelsPerInch());
    JvWriteResolutionValue(Storage, Path, "MinMaxPos",
                           Format("%d,%d,%d,%d", {p.ptMinPosition.x, p.ptMinPosition.y, p.ptMaxPosition.x,
                                                  p.ptMaxPosition.y}));
    JvWriteResolutionValue(Storage, Path, "NormPos",
                           Format("%d,%d,%d,%d", {p.rcNormalPosition.left, p.rcNormalPosition.top,
                                                  p.rcNormalPosition.right, p.rcNormalPosition.bottom}));
  }
}

// Starts from the window's present placement and replaces only the parts that are wanted and
// stored, so a missing entry leaves the present value. Geometry comes first and the window state
// after it.
void JvLoadFormPlacement(TCustomForm* Form, TJvCustomAppStorage* Storage, const std::string& Path,
                         TPlacementOptions Options) {
  if (!Form || !Storage || Options == TPlacementOptions{fpActiveControl}) return;
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  GetWindowPlacement(Form->Handle(), &p);
  // Keeps a form that is not yet visible from being shown by SetWindowPlacement below.
  if (!IsWindowVisible(Form->Handle())) p.showCmd = SW_HIDE;
  const bool wantSize = Options.Contains(fpSize), wantLocation = Options.Contains(fpLocation);
  if (wantSize || wantLocation) {
    p.flags = Storage->ReadInteger(JvJoinStoragePaths({Path, "Flags"}), static_cast<Integer>(p.flags));
    bool dataFound = false;
    const std::string minMax = JvReadResolutionValue(Storage, Path, "MinMaxPos", "");
    if (!minMax.empty()) {
      dataFound = true;
      if (wantLocation) p.ptMinPosition = {wordAsInt(minMax, 1, 0), wordAsInt(minMax, 2, 0)};
      if (wantSize) p.ptMaxPosition = {wordAsInt(minMax, 3, 0), wordAsInt(minMax, 4, 0)};
    }
    const std::string norm = JvReadResolutionValue(Storage, Path, "NormPos", "");
    if (!norm.empty()) {
      dataFound = true;
      RECT& r = p.rcNormalPosition;
      if (wantLocation) {
        r.left = wordAsInt(norm, 1, Form->Left());
        r.top = wordAsInt(norm, 2, Form->Top());
      } else {
        r.left = Form->Left();
        r.top = Form->Top();
      }
      if (wantSize) {
        // Right and bottom are rebuilt from the stored width and height, so the size is right even
        // if the location is not restored. With "100,50,500,350" stored and the form left at 20,
        // the right edge is 500 + 20 - 100 = 420, which keeps the width of 400.
        r.right = wordAsInt(norm, 3, Form->Width()) + r.left - wordAsInt(norm, 1, Form->Left());
        r.bottom = wordAsInt(norm, 4, Form->Height()) + r.top - wordAsInt(norm, 2, Form->Top());
      } else {
        r.right = r.left + Form->Width();
        r.bottom = r.top + Form->Height();
      }
    }
    const Integer storedPpi = Storage->ReadInteger(JvJoinStoragePaths({Path, "PixelsPerInch"}), pixelsPerInch());
    // A rectangle from another density would come out at the wrong size: one stored at 96 is not
    // applied at 120. The window state further down is restored all the same.
    if (dataFound && storedPpi == pixelsPerInch()) {
      RECT& r = p.rcNormalPosition;
      // A form whose border cannot be dragged keeps its present size, so a size stored by an
      // earlier design does not distort it.
      if (Form->BorderStyle() != bsSizeable && Form->BorderStyle() != bsSizeToolWin) {
        r.right = r.left + Form->Width();
        r.bottom = r.top + Form->Height();
      }
      if (r.left < r.right) {
        if (!Form->ComponentState().Contains(csDesigning)) {
          // Position has to change along with the rectangle, or the form would choose its own
          // place or size again when it is shown. With only one of the two restored, poDefault
          // narrows to the setting that leaves just the other one to the system. Designed forms
          // are not touched.
          if (wantSize && wantLocation) {
            if (Form->Position() != poDesigned) Form->SetPosition(poDesigned);
          } else if (wantLocation) {
            if (Form->Position() == poDefault) Form->SetPosition(poDefaultSizeOnly);
            else if (Form->Position() != poDesigned) Form->SetPosition(poDesigned);
          } else if (Form->Position() == poDefault) {
            Form->SetPosition(poDefaultPosOnly);
          }
        }
        SetWindowPlacement(Form->Handle(), &p);
      }
    }
  }
  if (Options.Contains(fpState)) {
    // While no main form is known yet, the form being loaded counts as the main one.
    const bool isMain = !Application || !Application->MainForm() || Application->MainForm() == Form;
    TWindowState state = wsNormal;
    if (isMain && (Form->FormStyle() == fsMDIForm || (Form->FormStyle() == fsNormal && Form->Position() == poDefault)))
      state = wsMaximized;
    // With nothing stored, SW_HIDE comes back and matches no case, so the state chosen above
    // remains: maximised for a main MDI form or a normal main form still at poDefault, otherwise
    // normal.
    switch (Storage->ReadInteger(JvJoinStoragePaths({Path, "ShowCmd"}), SW_HIDE)) {
      case SW_SHOWNORMAL:
      case SW_SHOW:
      case SW_RESTORE: state = wsNormal; break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE: state = wsMinimized; break;
      case SW_SHOWMAXIMIZED: state = wsMaximized; break;
      default: break;
    }
    // Minimising the main form means minimising the application. The form itself is set to normal,
    // and the command is posted, not sent, so that it runs once the current work, such as showing
    // the form, is done.
    if (state == wsMinimized && isMain) {
      Form->SetWindowState(wsNormal);
      if (Application) PostMessageA(Application->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
      return;
    }
    Form->SetWindowState(state);
  }
  Form->Invalidate();
}

// ---------------------------------------------------------------------------------------
// Stored properties

namespace {
// A "Component.Property" line cut at its first '.', both parts trimmed (empty when the
// line has no '.').
void splitStoredPropLine(const std::string& Line, std::string& CompName, std::string& PropName) {
  // Positions count from 1. In "Edit1.Font.Name" the dot is at 6, so the parts are "Edit1" and
  // "Font.Name"; a dot at the very start gives an empty component name.
  const Integer dot = Pos(".", Line);
  CompName = dot > 0 ? Trim(Copy(Line, 1, dot - 1)) : std::string();
  PropName = dot > 0 ? Trim(Copy(Line, dot + 1, 0x7FFFFFFF)) : std::string();
}
}  // namespace

// Works in two directions. Binding looks up each line's component by name and attaches it as the
// line's object; the other direction rewrites the names from the attached objects, so "Edit1.Text"
// turns into "NameEdit.Text" after a rename.
void JvBindStoredPropComponents(TComponent* Owner, TStrings* List, bool Binding) {
  // Goes backwards because deleting a line moves the later ones up.
  for (Integer i = List->Count() - 1; i >= 0; --i) {
    std::string compName, propName;
    splitStoredPropLine(List->Strings(i), compName, propName);
    if (Binding) {
      TComponent* comp = (!compName.empty() && !propName.empty() && Owner) ? Owner->FindComponent(compName) : nullptr;
      if (!comp) {
        // A line without both parts, or whose component the owner does not have, can never be
        // stored or restored, so it is dropped.
        List->Delete(i);
        continue;
      }
      List->SetObjects(i, comp);
    } else if (auto* comp = dynamic_cast<TComponent*>(List->Objects(i))) {
      // Lines without an attached component keep their text.
      if (!propName.empty()) List->SetStrings(i, comp->Name() + "." + propName);
    }
  }
}

RTL_BEGIN_CLASS(TJvFormStorage)
using S = TJvFormStorage;
b.Property("StoredProps", &S::StoredProps, &S::SetStoredProps);
b.Property("StoredValues", &S::StoredValues, &S::SetStoredValues);
b.Property("StoredPropsPath", &S::StoredPropsPath, &S::SetStoredPropsPath);
b.Property("StoredValuesPath", &S::StoredValuesPath, &S::SetStoredValuesPath);
RTL_END_CLASS

TJvFormStorage::TJvFormStorage(TComponent* AOwner) : TJvFormPlacement(AOwner) {
  storedProps_.reset(new TStringList());
  storedValues_.reset(new TJvStoredValues(this));
}

TJvFormStorage::~TJvFormStorage() {
}

// Binding waits until loading is over, when the owner's components can be found by name. In the
// designer the lines stay as they are, since binding would delete those that do not resolve yet.
void TJvFormStorage::Loaded() {
  TJvFormPlacement::Loaded();
  if (ComponentState().Contains(csDesigning)) return;
  JvBindStoredPropComponents(Owner(), storedProps_.get(), true);
  // Lets Notification remove the lines of a component that is freed before this one.
  for (Integer i = 0; i < storedProps_->Count(); ++i)
    if (auto* comp = dynamic_cast<TComponent*>(storedProps_->Objects(i))) comp->FreeNotification(this);
}

void TJvFormStorage::Notification(TComponent* AComponent, TOperation Operation) {
  TJvFormPlacement::Notification(AComponent, Operation);
  // A notification may come in while the list does not exist yet, because it is created only after
  // the base constructor has run.
  if (Operation != opRemove || !storedProps_) return;
  // Several lines may belong to one component, so the loop does not stop at the first match.
  for (Integer i = storedProps_->Count() - 1; i >= 0; --i)
    if (storedProps_->Objects(i) == AComponent) storedProps_->Delete(i);
}

// Called before storing and reading, so that the keys follow the components' present names.
void TJvFormStorage::refreshNames() { JvBindStoredPropComponents(Owner(), storedProps_.get(), false); }

std::string TJvFormStorage::storedPropsFullPath() const {
  return JvJoinStoragePaths({AppStoragePath(), storedPropsPath_});
}

namespace {
// Calls Do with the property storage and property of every line of List bound to a component
// whose property is found.
void forEachStoredProp(TStringList* List, TJvCustomAppStorage* Storage, const std::string& Path,
                       const std::function<void(TJvPropertyStorage&, PPropInfo)>& Do) {
  // Lines without a component, and properties that the component does not have, are skipped
  // without an error.
  for (Integer i = 0; i < List->Count(); ++i) {
    auto* comp = dynamic_cast<TComponent*>(List->Objects(i));
    if (!comp) continue;
    std::string compName, propName;
    splitStoredPropLine(List->Strings(i), compName, propName);
    TJvPropertyStorage props(comp, Storage, Path);
    if (PPropInfo prop = props.Properties().Find(propName)) Do(props, prop);
  }
}
}  // namespace

// Unlike reading, this lets an exception through, so a failed write reaches StoreState and the
// state is not marked as saved.
void TJvFormStorage::WriteStoredProps() {
  if (!AppStorage()) return;
  refreshNames();
  forEachStoredProp(storedProps_.get(), AppStorage(), storedPropsFullPath(),
                    [](TJvPropertyStorage& props, PPropInfo prop) { props.StoreAnyProperty(prop); });
}

void TJvFormStorage::ReadStoredProps() {
  if (!AppStorage()) return;
  refreshNames();
  forEachStoredProp(storedProps_.get(), AppStorage(), storedPropsFullPath(), [](TJvPropertyStorage& props, PPropInfo prop) {
    try {
      props.LoadAnyProperty(prop);
    } catch (const Exception&) {
      // A property whose stored value cannot be taken keeps its value; the others are still
      // restored, and restoring never stops the form's show.
    }
  });
}

// Null when the owner is missing or does not implement the interface; the extra step with the
// owner is then left out.
IStorageHandler* TJvFormStorage::ownerStorageHandler() const {
  void* handler = nullptr;
  if (Owner() && Owner()->GetInterface(IStorageHandler::IID(), &handler)) return static_cast<IStorageHandler*>(handler);
  return nullptr;
}

// The order is geometry and links, the owner's handler, properties, then named values.
// ReadPlacement uses the same order, so on loading a later step may overwrite what an earlier one
// has set.
void TJvFormStorage::WritePlacement() {
  TJvFormPlacement::WritePlacement();
  if (!AppStorage()) return;
  if (IStorageHandler* handler = ownerStorageHandler()) handler->WriteToStorage(AppStorage(), AppStoragePath());
  WriteStoredProps();
  storedValues_->WriteAll();
}

void TJvFormStorage::ReadPlacement() {
  TJvFormPlacement::ReadPlacement();
  if (!AppStorage()) return;
  // Set early, so that the owner's handler and the OnRestore events already find the component
  // marked as restored.
  restored_ = true;
  if (IStorageHandler* handler = ownerStorageHandler()) handler->ReadFromStorage(AppStorage(), AppStoragePath());
  ReadStoredProps();
  storedValues_->ReadAll();
}

// ---------------------------------------------------------------------------------------
// Stored values

TJvStoredValues::TJvStoredValues(TPersistent* AOwner) : TOwnedCollection(AOwner, TJvStoredValue::StaticClass()) {}

// Null when the collection belongs to something other than a form storage; its items then neither
// save nor restore. GetOwner is not const, which is why the cast is needed.
TJvFormStorage* TJvStoredValues::Storage() const {
  return dynamic_cast<TJvFormStorage*>(const_cast<TJvStoredValues*>(this)->GetOwner());
}

// Names are compared without regard to case; the result is the first match, or -1.
Integer TJvStoredValues::IndexOf(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name(), Name)) return i;
  return -1;
}

TJvStoredValue* TJvStoredValues::FindByName(const std::string& Name) const {
  const Integer i = IndexOf(Name);
  return i >= 0 ? Items(i) : nullptr;
}

// Groups the items into one write even when called on its own, outside StoreState. Without a
// storage the items are still asked, but each Save returns at once.
void TJvStoredValues::WriteAll() {
  TJvFormStorage* s = Storage();
  auto writeAll = [this] {
    for (int i = 0; i < Count(); ++i) Items(i)->Save();
  };
  if (s && s->AppStorage()) s->AppStorage()->WriteAsOneSet(writeAll);
  else writeAll();
}

void TJvStoredValues::ReadAll() {
  // Restore deals with unconvertible values itself, so one such item does not keep the following
  // ones from being read.
  for (int i = 0; i < Count(); ++i) Items(i)->Restore();
}

RTL_BEGIN_CLASS(TJvStoredValue)
using V = TJvStoredValue;
b.Property("Name", &V::Name, &V::SetName);
b.Property("Value", &V::Value, &V::SetValue);
b.Property("KeyString", &V::KeyString, &V::SetKeyString);
b.Property("OnSave", &V::OnSave, &V::SetOnSave);
b.Property("OnRestore", &V::OnRestore, &V::SetOnRestore);
RTL_END_CLASS

void TJvStoredValue::Assign(TPersistent* Source) {
  // The name is copied straight into its field, so the duplicate test in SetName does not run
  // here.
  if (auto* other = dynamic_cast<TJvStoredValue*>(Source)) {
    name_ = other->name_;
    value_ = other->value_;
    keyString_ = other->keyString_;
    onSave_ = other->onSave_;
    onRestore_ = other->onRestore_;
    return;
  }
  TCollectionItem::Assign(Source);
}

std::string TJvStoredValue::DisplayName() const { return name_.empty() ? TCollectionItem::DisplayName() : name_; }

void TJvStoredValue::SetName(const std::string& Value) {
  if (auto* values = dynamic_cast<TJvStoredValues*>(Collection())) {
    // The item may find itself, which allows a change of case alone: "user" can become "User". A
    // match with another item raises the exception before the name is touched.
    const Integer other = values->IndexOf(Value);
    if (other >= 0 && values->Items(other) != this) throw EJvException("String list does not allow duplicates");
  }
  name_ = Value;
}

TJvFormStorage* TJvStoredValue::storage() const {
  auto* values = dynamic_cast<TJvStoredValues*>(Collection());
  return values ? values->Storage() : nullptr;
}

// Call this only when storage() is not null, as Save and Restore make sure. The application path
// ends in a backslash, so the collection's path can be appended directly: "MainForm\" and "Values"
// give "MainForm\Values".
std::string TJvStoredValue::storedPath() const {
  TJvFormStorage* s = storage();
  auto* values = static_cast<TJvStoredValues*>(Collection());
  return JvJoinStoragePaths({s->AppStoragePath() + values->Path(), name_});
}

namespace {
enum class StoredKind { Integer, Float, Date, Boolean, Text };
StoredKind kindOf(const Variant& V) {
  // The mask strips the array and by-reference flags and leaves the basic type. Types not listed
  // here, strings among them, are stored as text.
  switch (VarType(V) & varTypeMask) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord: return StoredKind::Integer;
    case varSingle:
    case varDouble:
    case varCurrency: return StoredKind::Float;
    case varDate: return StoredKind::Date;
    case varBoolean: return StoredKind::Boolean;
    default: return StoredKind::Text;
  }
}
}  // namespace

// Does nothing without a storage or a name, since there would be no key to write under.
void TJvStoredValue::Save() {
  TJvFormStorage* s = storage();
  if (!s || !s->AppStorage() || name_.empty()) return;
  TJvCustomAppStorage* st = s->AppStorage();
  // The event gets a copy, so a handler can change what is written without changing Value. The
  // kind is determined afterwards and follows the changed value.
  Variant v = value_;
  if (onSave_) onSave_(this, v);
  const std::string path = storedPath();
  // With a key string the value is always written as encoded text, whatever its kind; Restore
  // needs the same key string to read it back.
  if (!keyString_.empty()) {
    st->WriteString(path, JvKeyXorToHex(keyString_, VarToStr(v)));
    return;
  }
  switch (kindOf(v)) {
    case StoredKind::Integer: st->WriteInteger(path, v.AsInteger()); break;
    case StoredKind::Float: st->WriteFloat(path, v.AsExtended()); break;
    case StoredKind::Date: st->WriteDateTime(path, v.AsDateTime()); break;
    case StoredKind::Boolean: st->WriteBoolean(path, v.AsBoolean()); break;
    case StoredKind::Text: st->WriteString(path, VarToStr(v)); break;
  }
}

// The present value plays two parts: it is the default for a missing entry, and its kind selects
// the read method. An item meant to hold a number should therefore have a number in Value before
// it is restored.
void TJvStoredValue::Restore() {
  TJvFormStorage* s = storage();
  if (!s || !s->AppStorage() || name_.empty()) return;
  TJvCustomAppStorage* st = s->AppStorage();
  const std::string path = storedPath();
  Variant v;
  try {
    if (!keyString_.empty()) {
      // The default is encoded first, because the result is decoded either way. The value comes
      // back as text here, also if it was a number before.
      v = JvKeyXorFromHex(keyString_, st->ReadString(path, JvKeyXorToHex(keyString_, VarToStr(value_))));
    } else {
      switch (kindOf(value_)) {
        case StoredKind::Integer: v = st->ReadInteger(path, value_.AsInteger()); break;
        case StoredKind::Float: v = static_cast<double>(st->ReadFloat(path, value_.AsExtended())); break;
        case StoredKind::Date: v = VarFromDateTime(st->ReadDateTime(path, value_.AsDateTime())); break;
        case StoredKind::Boolean: v = st->ReadBoolean(path, value_.AsBoolean()); break;
        case StoredKind::Text: v = st->ReadString(path, VarToStr(value_)); break;
      }
    }
  } catch (const EConvertError&) {
    // A stored text that is no value of this kind reads as the default (the present value).
    v = value_;
  }
  // The handler sees the value before it is taken over and may replace it; value_ still holds the
  // old one during the call.
  if (onRestore_) onRestore_(this, v);
  value_ = v;
}

// ---------------------------------------------------------------------------------------
// Class registrations

RTL_IMPLEMENT_CLASS(TJvStoredValues)
