// Published defaults against fresh objects. A form writer leaves out every property that
// holds its declared default, and a form reader starts from a freshly made component, so
// a fresh component must hold each default its class declares: one that does not comes
// back from a stored form with a value nobody gave it. The walk covers every component
// class the program implements and the objects those publish (Font, Brush, options...).
#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "TestFramework.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"

namespace published_defaults_test {

// ---------------------------------------------------------------------------------------
// The walk.

bool hasOrdinalDefault(PPropInfo p) {
  switch (p->PropType->Kind) {
    case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkInt64:
      return p->Default != NoDefault;
    default:
      return false;
  }
}

std::string valueText(PPropInfo p, Int64 v) {
  if (p->PropType->Kind == tkEnumeration) {
    std::string name = GetEnumName(p->PropType, static_cast<int>(v));
    if (!name.empty()) return name;
  }
  if (p->PropType->Kind == tkSet) return SetToString(p, v);
  return std::to_string(v);
}

// Checks one fresh object: every ordinal property with a declared default, then the
// objects it publishes that are its own parts (not other components, which the walk
// makes fresh on their own). Visited is per fresh object: a freed object's address is
// reused by the next one.
class DefaultsWalk {
public:
  struct Finding {
    std::string Path;  // "TButton.Font.Pitch"
    std::string Text;  // what differs, or what went wrong
  };

  void Check(TObject* obj, const std::string& path) {
    std::set<const TObject*> visited;
    checkObject(obj, path, visited, 0);
  }

  std::vector<Finding> Findings;
  std::set<std::string> Checked;  // paths of the properties compared

private:
  void checkObject(TObject* obj, const std::string& path, std::set<const TObject*>& visited, int depth) {
    if (!visited.insert(obj).second || depth > 8) return;
    for (PPropInfo p : GetPropList(obj)) {
      const std::string propPath = path + "." + p->Name;
      try {
        if (hasOrdinalDefault(p)) {
          Int64 value = GetOrdProp(obj, p);
          Checked.insert(propPath);
          if (value != p->Default)
            Findings.push_back({propPath, "declared default " + valueText(p, p->Default) + ", fresh value " +
                                              valueText(p, value)});
        } else if (p->PropType->Kind == tkClass) {
          TObject* part = GetObjectProp(obj, p);
          if (part && !Is<TComponent>(part)) checkObject(part, propPath, visited, depth + 1);
        }
      } catch (const std::exception& e) {
        Findings.push_back({propPath, std::string("reading it raised: ") + e.what()});
      }
    }
  }
};

std::string describe(const std::vector<DefaultsWalk::Finding>& findings) {
  std::ostringstream out;
  for (const auto& f : findings) out << "\n  " << f.Path << ": " << f.Text;
  return out.str();
}

// ---------------------------------------------------------------------------------------
// A component with a wrong declared default on itself and on a part it publishes: the
// walk must name both, and nothing else.

class TDefaultsProbePart : public TPersistent {
  RTL_DECLARE_CLASS(TDefaultsProbePart, TPersistent)
public:
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value) { alignment_ = Value; }
  Integer Spacing() const { return spacing_; }
  void SetSpacing(Integer Value) { spacing_ = Value; }

private:
  TAlignment alignment_ = taCenter;
  Integer spacing_ = 2;
};

class TDefaultsProbe : public TComponent {
  RTL_DECLARE_CLASS(TDefaultsProbe, TComponent)
public:
  explicit TDefaultsProbe(TComponent* AOwner) : TComponent(AOwner), part_(std::make_unique<TDefaultsProbePart>()) {}
  Integer Level() const { return level_; }
  void SetLevel(Integer Value) { level_ = Value; }
  bool Active() const { return active_; }
  void SetActive(bool Value) { active_ = Value; }
  TShiftState Keys() const { return keys_; }
  void SetKeys(TShiftState Value) { keys_ = Value; }
  TDefaultsProbePart* Part() const { return part_.get(); }
  void SetPart(TDefaultsProbePart*) {}
  TComponent* Link() const { return Owner(); }
  void SetLink(TComponent*) {}

private:
  Integer level_ = 5;
  bool active_ = true;
  TShiftState keys_{ssCtrl};
  std::unique_ptr<TDefaultsProbePart> part_;
};

RTL_BEGIN_CLASS(TDefaultsProbePart)
  b.Property("Alignment", &TDefaultsProbePart::Alignment, &TDefaultsProbePart::SetAlignment).Default(taLeftJustify);
  b.Property("Spacing", &TDefaultsProbePart::Spacing, &TDefaultsProbePart::SetSpacing).Default(2);
RTL_END_CLASS

RTL_BEGIN_CLASS(TDefaultsProbe)
  b.Property("Level", &TDefaultsProbe::Level, &TDefaultsProbe::SetLevel).Default(3);
  b.Property("Active", &TDefaultsProbe::Active, &TDefaultsProbe::SetActive).Default(true);
  b.Property("Keys", &TDefaultsProbe::Keys, &TDefaultsProbe::SetKeys).Default(TShiftState{ssCtrl});
  b.Property("Part", &TDefaultsProbe::Part, &TDefaultsProbe::SetPart);
  // A reference to another component (its owner here) is not one of its parts.
  b.Property("Link", &TDefaultsProbe::Link, &TDefaultsProbe::SetLink);
RTL_END_CLASS

// ---------------------------------------------------------------------------------------
// Differences kept on purpose.

struct Accepted {
  const char* Path;  // class made fresh, then the property path; "*.Name" for any class
  const char* Why;
};
const Accepted kAccepted[] = {
    // The walk's own probe, wrong on purpose (see the first test).
    {"TDefaultsProbe.Level", "the walk's probe"},
    {"TDefaultsProbe.Part.Alignment", "the walk's probe"},
    {"*.TabOrder", "a control placed on a parent takes the next tab position; the -1 default keeps every "
                   "position stored"},
    {"TCheckListBox.ItemHeight", "a standard-style list measures its items from its font; the stored value is "
                                 "used by owner-drawn lists only"},
    {"TdxBarManager.Font.Pitch", "the bars' font is a copy of the system's menu font"},
    // Grid items: hidden until a view takes them in (see TcxCustomGridTableItem::FVisible).
    {"TcxCustomGridTableItem.Visible", "shown by the view that takes it in"},
    {"TcxGridColumn.Visible", "shown by the view that takes it in"},
    {"TcxGridDBColumn.Visible", "shown by the view that takes it in"},
    // Parts the editors and pages make for themselves: never read from a stored form.
    {"TcxControlScrollBar.Visible", "a scrolling control's own bar, shown when there is something to scroll"},
    {"TcxComboBoxListBox.Style", "the drop-down list of a combo box, made by the editor"},
    {"TcxComboBoxListBox.BorderStyle", "the drop-down list of a combo box, made by the editor"},
    {"TcxCustomColorComboBoxListBox.Style", "the drop-down list of a colour combo box, made by the editor"},
    {"TcxCustomColorComboBoxListBox.BorderStyle", "the drop-down list of a colour combo box, made by the editor"},
    {"TcxImageComboBoxListBox.Style", "the drop-down list of an image combo box, made by the editor"},
    {"TcxImageComboBoxListBox.BorderStyle", "the drop-down list of an image combo box, made by the editor"},
    {"TcxCustomEditListBox.Style", "an editor's inner list, made by the editor"},
    {"TcxCustomEditListBox.BorderStyle", "an editor's inner list, made by the editor"},
    {"TcxCustomInnerListBox.BorderStyle", "an editor's inner list, made by the editor"},
    {"TcxInnerListBox.BorderStyle", "the list inside a TcxListBox, made by the list box"},
    {"TcxInnerListBox.TabStop", "the list inside a TcxListBox, made by the list box (which takes the focus)"},
    {"TcxCustomInnerMemo.Cursor", "a memo editor's inner window, made by the editor"},
    {"TcxCustomInnerMemo.BorderStyle", "a memo editor's inner window, made by the editor"},
    {"TcxCustomInnerMemo.Color", "a memo editor's inner window, made by the editor"},
    {"TcxCustomInnerMemo.ParentColor", "a memo editor's inner window, made by the editor"},
    {"TcxCustomInnerMemo.TabStop", "a memo editor's inner window, made by the editor"},
    {"TJvEditButton.ShowHint", "the button of an edit with a button, made by the edit"},
    {"TJvEditButton.ParentShowHint", "the button of an edit with a button, made by the edit"},
    {"TJvgPageControl.TabStyle.BackgrColor", "the tab styles' look is set by the page control that owns them"},
    {"TJvgPageControl.TabStyle.CaptionHAlign", "the tab styles' look is set by the page control that owns them"},
    {"TJvgPageControl.TabSelectedStyle.CaptionHAlign", "the tab styles' look is set by the page control that owns "
                                                       "them"},
    // Windows made in code with their own look, never read from a stored form.
    {"TcxPopupWindow.AutoScroll", "an editor's drop-down window"},
    {"TcxPopupWindow.BorderStyle", "an editor's drop-down window"},
    {"TcxPopupWindow.FormStyle", "an editor's drop-down window"},
    {"TcxFilterDialog.AutoScroll", "the column filter dialog, made by its show routine from its own description"},
    {"TcxFilterDialog.BorderIcons", "the column filter dialog, made by its show routine from its own description"},
    {"TcxFilterDialog.BorderStyle", "the column filter dialog, made by its show routine from its own description"},
    {"TcxFilterDialog.Position", "the column filter dialog, made by its show routine from its own description"},
    {"TdxBarItemAddEditor.AutoScroll", "the bar new-item dialog, made by its show routine from its own description"},
    {"TdxBarItemAddEditor.BorderIcons", "the bar new-item dialog, made by its show routine from its own description"},
    {"TdxBarItemAddEditor.BorderStyle", "the bar new-item dialog, made by its show routine from its own description"},
    {"TdxBarItemAddEditor.FormStyle", "the bar new-item dialog, made by its show routine from its own description"},
    {"TdxBarItemAddEditor.Position", "the bar new-item dialog, made by its show routine from its own description"},
    {"TdxBarNameEd.AutoScroll", "the bar name dialog, made by its show routine from its own description"},
    {"TdxBarNameEd.BorderIcons", "the bar name dialog, made by its show routine from its own description"},
    {"TdxBarNameEd.BorderStyle", "the bar name dialog, made by its show routine from its own description"},
    {"TdxBarNameEd.FormStyle", "the bar name dialog, made by its show routine from its own description"},
    {"TdxBarNameEd.Position", "the bar name dialog, made by its show routine from its own description"},
    {"TfrmAddGroupItems.BorderIcons", "the group items dialog, made by its show routine from its own description"},
    {"TfrmAddGroupItems.Position", "the group items dialog, made by its show routine from its own description"},
    {"TfrmProgress.AutoScroll", "the progress dialog, made in code"},
    {"TfrmProgress.BorderIcons", "the progress dialog, made in code"},
    {"TfrmProgress.BorderStyle", "the progress dialog, made in code"},
    {"TfrmProgress.Scaled", "the progress dialog, made in code"},
    // Worked out from the aligned controls (the dock sites among them) while the form scrolls
    // automatically; a stored form then leaves the range out and works it out again.
    {"TFrmPrincipal.HorzScrollBar.Range", "worked out from the aligned controls, never stored with AutoScroll"},
    {"TFrmPrincipal.VertScrollBar.Range", "worked out from the aligned controls, never stored with AutoScroll"},
    // Dialogs whose look comes from their stored description, read by the constructor.
    {"TfmFilterControlDialog.BorderIcons", "the filter builder dialog, read from its stored description"},
    {"TfmFilterControlDialog.Constraints.MinHeight", "the filter builder dialog, read from its stored description"},
    {"TfmFilterControlDialog.Constraints.MinWidth", "the filter builder dialog, read from its stored description"},
    {"TfmFilterControlDialog.Position", "the filter builder dialog, read from its stored description"},
    // Not settled: whether the radio controls should follow their parent's background
    // from the start (the declared default) or not (what their constructors do).
    {"TcxCustomRadioGroupButton.ParentBackground", "not settled"},
    {"TcxRadioButton.ParentBackground", "not settled"},
    {"TcxRadioGroup.ParentBackground", "not settled"},
};

bool matches(const Accepted& a, const std::string& path) {
  std::string pattern = a.Path;
  if (pattern.rfind("*.", 0) == 0) {
    std::string tail = pattern.substr(1);  // ".Name"
    return path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
           path.find('.') == path.size() - tail.size();
  }
  return path == pattern;
}

bool accepted(const std::string& path) {
  return std::any_of(std::begin(kAccepted), std::end(kAccepted), [&](const Accepted& a) { return matches(a, path); });
}

// Component classes a fresh object of which cannot stand alone on a form.
struct NotMadeHere {
  const char* ClassName;
  const char* Why;
};
const NotMadeHere kNotMadeHere[] = {
    {"TApplication", "one application object runs the program; a second one would take over its windows"},
    {"TJvForm", "a base for forms that have a description of their own; alone it has none to read"},
    {"TJvExForm", "a base for forms that have a description of their own; alone it has none to read"},
    {"TdxBarPopupMenu", "takes its links from a bar manager; with none in the process it refuses to be made"},
};

bool madeHere(TClass c) {
  return std::none_of(std::begin(kNotMadeHere), std::end(kNotMadeHere),
                      [&](const NotMadeHere& n) { return c->ClassName() == n.ClassName; });
}

// The component classes that can be made with an owner alone.
std::vector<TClass> freshComponentClasses() {
  std::vector<TClass> result;
  for (TClass c : ImplementedClasses())
    if (!c->IsAbstract() && c->InheritsFrom(TComponent::StaticClass()) &&
        c->ConstructorArgType() == typeid(TComponent*) && madeHere(c))
      result.push_back(c);
  std::sort(result.begin(), result.end(), [](TClass a, TClass b) { return a->ClassName() < b->ClassName(); });
  return result;
}

// Makes each class fresh, owned by a form (and placed on it when it is a control), and
// walks it.
DefaultsWalk walkFresh(const std::vector<TClass>& classes) {
  DefaultsWalk walk;
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  for (TClass c : classes) {
    TObjectPtr<TObject> fresh;
    try {
      fresh.reset(c->CreateInstance(form.get()));
    } catch (const std::exception& e) {
      walk.Findings.push_back({c->ClassName(), std::string("making it raised: ") + e.what()});
      continue;
    }
    // A form reader places a control on its parent before it reads the control's values.
    if (auto* control = dynamic_cast<TControl*>(fresh.get()); control && !Is<TCustomForm>(control))
      control->SetParent(form.get());
    walk.Check(fresh.get(), c->ClassName());
  }
  return walk;
}

std::string checkedOfClass(const DefaultsWalk& walk, const std::string& path) {
  std::string prefix = path.substr(0, path.find('.') + 1), text;
  for (const std::string& p : walk.Checked)
    if (p.rfind(prefix, 0) == 0) text += " " + p;
  return text;
}

// ---------------------------------------------------------------------------------------

TEST(PublishedDefaultsTest, TheWalkNamesEachPropertyThatDiffersFromItsDeclaredDefault) {
  // Two fresh probes one after the other (the second likely where the first was): each is
  // walked whole.
  DefaultsWalk walk = walkFresh({TDefaultsProbe::StaticClass(), TDefaultsProbe::StaticClass()});
  std::vector<std::string> paths;
  for (const auto& f : walk.Findings) paths.push_back(f.Path);
  EXPECT_EQ(paths, (std::vector<std::string>{"TDefaultsProbe.Level", "TDefaultsProbe.Part.Alignment",
                                             "TDefaultsProbe.Level", "TDefaultsProbe.Part.Alignment"}))
      << describe(walk.Findings);
  ASSERT_FALSE(walk.Findings.empty());
  EXPECT_EQ(walk.Findings[0].Text, "declared default 3, fresh value 5");
  EXPECT_EQ(walk.Findings[1].Text, "declared default taLeftJustify, fresh value taCenter");
  EXPECT_EQ(walk.Checked, (std::set<std::string>{"TDefaultsProbe.Active", "TDefaultsProbe.Keys",
                                                 "TDefaultsProbe.Level", "TDefaultsProbe.Part.Alignment",
                                                 "TDefaultsProbe.Part.Spacing", "TDefaultsProbe.Tag"}))
      << "the component's own properties and its part's, none of its owner's";
}

TEST(PublishedDefaultsTest, EveryFreshComponentHoldsTheDefaultsItsClassDeclares) {
  std::vector<TClass> classes = freshComponentClasses();
  DefaultsWalk walk = walkFresh(classes);
  std::vector<DefaultsWalk::Finding> unexpected;
  for (const auto& f : walk.Findings)
    if (!accepted(f.Path)) unexpected.push_back(f);
  EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " published value(s) differ from the declared default on a "
                                  << "fresh object:" << describe(unexpected);

  // The walk reached the component set, not just a few classes: controls, their fonts,
  // grid items, data fields and the program's own classes.
  for (const char* path : {"TButton.TabStop", "TEdit.Font.Pitch", "TcxGridColumn.Visible", "TStringField.Size",
                           "TcxTextEdit.Properties.CharCase", "TcxTextEdit.Style.LookAndFeel.Kind", "TdxStatusBar.Align"})
    EXPECT_EQ(walk.Checked.count(path), 1u) << path << " was not compared; " << classes.size()
                                            << " classes walked; compared of its class:" << checkedOfClass(walk, path);

  // Every accepted difference is still a difference: one the code no longer has must go.
  for (const Accepted& a : kAccepted) {
    bool found = std::any_of(walk.Findings.begin(), walk.Findings.end(),
                             [&](const DefaultsWalk::Finding& f) { return matches(a, f.Path); });
    EXPECT_TRUE(found) << a.Path << " is listed as an accepted difference but now holds its default";
  }
}

}  // namespace published_defaults_test
