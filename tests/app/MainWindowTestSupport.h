#pragma once
// The fixtures the main window's tests start from: a window made as on a first start (no
// settings left by an earlier window), shown and active, and freed at the test's end; and
// the same window beside a temporary folder for the files a test makes or copies; and that
// window with nwind's orders open.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "app/UPrincipal.h"
#include "cx/grid/cxGridDBTableView.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/native/XServerInput.h"
#include "platform/native/JetEngine.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"

namespace mainwindowtest {

// The lines of a string list, each ended by '\n'.
inline std::string lines(TStrings* Strings) {
  std::string all;
  for (Integer i = 0; i < Strings->Count(); ++i) all += Strings->Strings(i) + "\n";
  return all;
}

// The tree as the saved file would have it, with '\n' line ends.
inline std::string treeText(TTreeView* Tree) {
  std::string all;
  for (TTreeNode* n = Tree->Items()->GetFirstNode(); n; n = n->GetNext())
    all += std::string(n->Level(), '\t') + n->Text() + "\n";
  return all;
}

// A new, empty database file at Path (a drive-letter path).
inline native::JetDatabase createDatabase(const std::string& Path) {
  native::OpenOptions options;
  options.create = true;
  return native::JetDatabase(datatest::UnixPath(Path), options);
}

// The bytes of the file at Path (a drive-letter path); "" when it cannot be read.
inline std::string readFile(const std::string& Path) {
  std::ifstream in(datatest::UnixPath(Path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The sample survey database the build writes (build/data), seen from the test program in
// build/tests.
inline std::string sampleDatabase() { return ExpandFileName(ExtractFilePath(ParamStr(0)) + "..\\data\\amostra.db"); }

// The messages of the errors that reach the application's error display while it lives, in
// the order shown; the display is given back when it goes.
class ShownErrors : public TObject {
 public:
  ShownErrors() { Application->SetOnException(TExceptionEvent(this, &ShownErrors::OnException)); }
  ~ShownErrors() override { Application->SetOnException(TExceptionEvent()); }
  std::vector<std::string> Seen;

 private:
  void OnException(TObject*, const Exception& E) { Seen.push_back(E.Message()); }
};

// The characters of text handed to a window in the messages that put text in an edit control.
class TextHandedToWindow : public TWindowMessageObserver {
public:
  explicit TextHandedToWindow(HWND Window) : window_(Window) { AddWindowMessageObserver(this); }
  ~TextHandedToWindow() override { RemoveWindowMessageObserver(this); }
  TextHandedToWindow(const TextHandedToWindow&) = delete;
  TextHandedToWindow& operator=(const TextHandedToWindow&) = delete;

  void WindowMessage(HWND Window, const TMessage& Message, bool) override {
    if (Window != window_ || (Message.Msg != WM_SETTEXT && Message.Msg != EM_REPLACESEL)) return;
    if (const auto* text = reinterpret_cast<const char*>(Message.LParam)) Characters += std::strlen(text);
  }

  size_t Characters = 0;

private:
  HWND window_;
};

// While it lives, the calling thread reads files as an ordinary user does: the super-user's
// right to read past a file's permissions (the tests run as root) is set aside, and given back
// at its end. For a test run by an ordinary user nothing changes.
class WithoutReadOverride {
public:
  WithoutReadOverride() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    changed_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutReadOverride() {
    if (changed_) syscall(SYS_capset, &header_, saved_);
  }
  WithoutReadOverride(const WithoutReadOverride&) = delete;
  WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool changed_ = false;
};

// Things a user does while a long step of the window works (a run, "Abrir"), one after another,
// from a timer that the step's own message handling calls (the test's thread is inside the step
// meanwhile). Once Ready() holds, the step is held where it handed out its messages: the steps
// are made in a message loop of their own inside that call, as the step's handling would make
// them, so a step that goes faster than the user on a quiet machine, or the user slower on a
// loaded one, cannot end before every step is made. A step is done once its input has been taken
// from the queue and a few more rounds of messages have gone by (what the input brought about has
// been carried out); Seen then reads the outcome, with the step's name.
class UserDuringRun {
public:
  struct Step {
    std::string What;
    std::function<void()> Act;
  };

  UserDuringRun(std::function<bool()> Ready, std::vector<Step> Steps,
                std::function<void(const std::string&)> Seen)
      : ready_(std::move(Ready)), steps_(std::move(Steps)), seen_(std::move(Seen)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 10, tick);
  }
  ~UserDuringRun() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  UserDuringRun(const UserDuringRun&) = delete;
  UserDuringRun& operator=(const UserDuringRun&) = delete;

  // How many steps were carried out.
  size_t Done() const { return next_; }

private:
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    UserDuringRun* self = current_;
    if (!self || self->inStep_ || self->next_ >= self->steps_.size()) return;
    if (self->holding_) {
      // A message loop of the system's own inside the hold (a title bar's move) hands out this
      // timer too: the next step comes from there.
      self->oneStep();
      return;
    }
    if (!self->ready_()) return;
    self->holding_ = true;
    ScopeExit leave([self] { self->holding_ = false; });
    // The window's messages go through the application, with whatever filter the step set.
    while (self->next_ < self->steps_.size()) {
      self->oneStep();
      Application->ProcessMessages();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  void oneStep() {
    inStep_ = true;
    ScopeExit leave([this] { inStep_ = false; });
    step();
  }
  void step() {
    if (!acted_) {
      steps_[next_].Act();
      acted_ = true;
      quietTicks_ = 0;
      return;
    }
    if (HIWORD(GetQueueStatus(QS_INPUT)) & QS_INPUT) {
      quietTicks_ = 0;
      return;
    }
    if (++quietTicks_ < 3) return;
    seen_(steps_[next_].What);
    acted_ = false;
    ++next_;
  }

  static inline UserDuringRun* current_ = nullptr;
  std::function<bool()> ready_;
  std::vector<Step> steps_;
  std::function<void(const std::string&)> seen_;
  UINT_PTR timer_ = 0;
  size_t next_ = 0;
  bool acted_ = false;
  bool inStep_ = false;
  bool holding_ = false;
  Integer quietTicks_ = 0;
};

// Counts the shows of a progress dialog while it lives: a run or an "Abrir" started by a click
// ends within the click's handling, so its start is known by its box.
class ProgressShows : public TObject {
public:
  explicit ProgressShows(TJvProgressDialog* Dialog) : dialog_(Dialog) {
    dialog_->SetOnShow(TNotifyEvent(this, &ProgressShows::shown));
  }
  ~ProgressShows() override { dialog_->SetOnShow(TNotifyEvent()); }
  ProgressShows(const ProgressShows&) = delete;
  ProgressShows& operator=(const ProgressShows&) = delete;
  Integer Count() const { return count_; }

private:
  void shown(TObject*) { ++count_; }
  TJvProgressDialog* dialog_;
  Integer count_ = 0;
};

// The steps of a drag of Window's title bar by (By, By) on the display, as a user drags it: the
// press, two moves and the release.
inline std::vector<UserDuringRun::Step> titleBarDrag(HWND Window, Integer By) {
  auto from = std::make_shared<TPoint>();
  return {
      {"the press on the title bar",
       [=] {
         *from = guitest::nonClientPoint(Window, HTCAPTION);
         ASSERT_NE(from->x, -1) << "the window has a title bar";
         xserver::movePointer(from->x, from->y);
         xserver::leftButton(true);
       }},
      {"the title bar dragged", [=] { xserver::movePointer(from->x + By / 2, from->y + By / 2); }},
      {"the title bar dragged further", [=] { xserver::movePointer(from->x + By, from->y + By); }},
      {"the title bar released", [] { xserver::leftButton(false); }},
  };
}

}  // namespace mainwindowtest

class MainWindowTestBase : public guitest::GuiTest {
protected:
  // Checks exactly the named items of a check list.
  static void check(TCheckListBox* List, const std::vector<std::string>& Names) {
    for (Integer i = 0; i < List->Items()->Count(); ++i) List->SetChecked(i, false);
    for (const std::string& name : Names) {
      const Integer i = List->Items()->IndexOf(name);
      ASSERT_GE(i, 0) << name;
      List->SetChecked(i, true);
    }
  }
  void SetUp() override {
    GuiTest::SetUp();
    DeleteFile(ExtractFilePath(ParamStr(0)) + "Prj_Movandi.ini");
    if (asMainForm) {
      // As the program makes it: the application's main form, which its other forms (the
      // progress box) belong to.
      ASSERT_EQ(Application->MainForm(), nullptr);
      Application->CreateForm(form);
      own(form);
    } else {
      form = own(New<TFrmPrincipal>(nullptr));
    }
    guitest::showAndActivate(form);
    guitest::pumpFor(100);
  }

  TFrmPrincipal* form = nullptr;
  // Whether the window is made the application's main form.
  bool asMainForm = false;
};

// The main window with the sample survey table (the build's sample database, read only) open
// on the "Dados" page, and the paths to its grid's columns and header cells.
class SampleWindowTestBase : public MainWindowTestBase {
protected:
  void SetUp() override {
    MainWindowTestBase::SetUp();
    form->EdArquivo->SetFileName(mainwindowtest::sampleDatabase());
    form->edTabela->SetText("domicilios");
    form->BtnAbrirBanco->Click();
    ASSERT_TRUE(form->Tabela->Active()) << "the sample table should open";
    form->Paginas->SetActivePage(form->Dados);
    guitest::pumpUntil([&] { return site()->HandleAllocated() && IsWindowVisible(site()->Handle()); });
    guitest::pumpFor(100);
  }
  TcxGridDBTableView* view() { return form->GradeDBTableView1; }
  TcxGridSite* site() { return view()->Site(); }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view()->ViewInfo()); }
  TcxGridColumn* column(const std::string& AFieldName) {
    for (Integer i = 0; i < view()->ItemCount(); ++i)
      if (auto* c = dynamic_cast<TcxGridDBColumn*>(view()->Items(i)); c && c->DataBinding()->FieldName() == AFieldName)
        return c;
    return nullptr;
  }
  TcxGridColumnHeaderViewInfo* headerCell(TcxGridColumn* AColumn) {
    auto* header = static_cast<TcxGridColumnContainerViewInfo*>(viewInfo()->HeaderViewInfo());
    for (Integer i = 0; i < header->GetItemCount(); ++i)
      if (header->GetItem(i)->Column() == AColumn) return header->GetItem(i);
    return nullptr;
  }
  // The records of each value of a field, counted over the open table. The grid is told
  // nothing while the table is walked: followed record by record it would scroll and paint
  // for each of the thousands.
  std::map<std::string, Integer> countByValue(const std::string& AFieldName) {
    std::map<std::string, Integer> counts;
    TDataSet* table = form->Tabela;
    table->DisableControls();
    ScopeExit enable([table] { table->EnableControls(); });
    for (table->First(); !table->Eof(); table->Next()) ++counts[table->FieldByName(AFieldName)->AsString()];
    table->First();
    return counts;
  }
};

// The main window and a temporary folder (dir), made before the window and removed after it.
class MainWindowFilesTestBase : public MainWindowTestBase {
protected:
  void SetUp() override {
    dir = datatest::MakeTempDir();
    MainWindowTestBase::SetUp();
  }
  void TearDown() override {
    MainWindowTestBase::TearDown();
    datatest::RemoveTree(dir);
  }

  std::string dir;
};

// The main window with nwind's orders (a copy of the sample in the temporary folder) open on
// the "Dados" page.
class OrdersWindowTestBase : public MainWindowFilesTestBase {
protected:
  void openOrders() {
    std::string sample = "Z:" + DataFilePath("nwind.mdb");
    for (char& c : sample)
      if (c == '/') c = '\\';
    const std::string copy = dir + "\\nwind.mdb";
    ASSERT_TRUE(CopyFileA(sample.c_str(), copy.c_str(), FALSE)) << sample;
    form->EdArquivo->SetFileName(copy);
    form->edTabela->SetText("orders");
    form->BtnAbrirBanco->Click();
    ASSERT_TRUE(form->Tabela->Active());
    form->Paginas->SetActivePage(form->Dados);
    guitest::pumpFor(150);
  }
  // The grid's column of the field named (a failure when there is none).
  TcxGridDBColumn* columnOf(const std::string& AFieldName) {
    TcxGridDBTableView* view = form->GradeDBTableView1;
    for (Integer i = 0; i < view->ItemCount(); ++i)
      if (auto* column = dynamic_cast<TcxGridDBColumn*>(view->Items(i)))
        if (column->DataBinding()->Field() && column->DataBinding()->Field()->FieldName() == AFieldName) return column;
    ADD_FAILURE() << "no column of " << AFieldName;
    return nullptr;
  }
};
