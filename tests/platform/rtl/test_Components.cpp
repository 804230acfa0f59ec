// The component model: ownership, names, free notification, component order, and
// collections with their change notifications.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RtlTestHelpers.h"
#include "TestFramework.h"
#include "platform/rtl/Classes.h"

namespace components_test {

// Checks the component and collection classes through small subclasses that write what happens to
// them into one shared journal, which the tests compare whole, so the order of events counts as
// much as their presence. The journal is static because entries written by destructors must
// outlive the objects that wrote them, and both fixtures clear it before each test. The class
// recorder keeps a list of its own instead, and the tests of names and positions read the results
// directly from the owner or the collection.
std::vector<std::string>& componentJournal() {
  static std::vector<std::string> entries;
  return entries;
}

// A component that writes its destruction and the removals it hears of to the journal.
class TJournalComponent : public TComponent {
  RTL_DECLARE_CLASS(TJournalComponent, TComponent)
public:
  explicit TJournalComponent(TComponent* owner) : TComponent(owner) {}
  // Name() still answers here because the base destructor has not run yet. The entry marks the
  // start of the destruction, so an owner's entry comes before those of the components its base
  // destructor frees.
  ~TJournalComponent() override { componentJournal().push_back("~" + Name()); }

  TJournalComponent* Button1 = nullptr;  // a published field

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Only removals are written, so building components with make leaves the journal empty.
    if (Operation == opRemove) componentJournal().push_back(Name() + " heard " + AComponent->Name());
  }
};
RTL_BEGIN_CLASS(TJournalComponent)
b.Field("Button1", &TJournalComponent::Button1);
RTL_END_CLASS

TJournalComponent* make(TComponent* owner, const std::string& name) {
  auto* c = New<TJournalComponent>(owner);
  // The name is set once the component has joined its owner, so that SetName can check it against
  // the siblings and fill the owner's field of that name.
  c->SetName(name);
  return c;
}

std::vector<std::string> namesOf(TComponent* owner) {
  std::vector<std::string> names;
  for (int i = 0; i < owner->ComponentCount(); ++i) names.push_back(owner->Components(i)->Name());
  return names;
}

class ComponentsTest : public ::testing::Test {
protected:
  void SetUp() override { componentJournal().clear(); }
};

// ---------------------------------------------------------------------------------------
// Ownership and free notification.

TEST_F(ComponentsTest, FreeingAnOwnerFreesOwnedLastFirstAndTellsWhoAsked) {
  TJournalComponent* owner = make(nullptr, "O");
  make(owner, "A");
  TJournalComponent* b = make(owner, "B");
  make(owner, "C");
  TJournalComponent* watcher = make(nullptr, "W");
  // W belongs to nobody, so it outlives O and can hear of both. It asks about B and O but not
  // about A and C, which therefore go without a "W heard" entry.
  watcher->FreeNotification(b);
  watcher->FreeNotification(owner);
  owner->Free();
  // Those who asked hear of a component before its destructors run; the owned components
  // go after the owner's own destructor, last first.
  EXPECT_EQ(componentJournal(), (std::vector<std::string>{"W heard O", "~O", "~C", "W heard B", "~B", "~A"}));
  componentJournal().clear();
  watcher->Free();
  EXPECT_EQ(componentJournal(), std::vector<std::string>{"~W"}) << "the watcher still held links to freed components";
}

TEST_F(ComponentsTest, FreeNotificationWorksBothWays) {
  TJournalComponent* x = make(nullptr, "X");
  TJournalComponent* y = make(nullptr, "Y");
  x->FreeNotification(y);
  // Y's end also drops the link held by X, so freeing X afterwards does not reach back to the
  // freed Y.
  y->Free();
  x->Free();
  EXPECT_EQ(componentJournal(), (std::vector<std::string>{"X heard Y", "~Y", "~X"}));
  componentJournal().clear();
  // A removed notification is not sent.
  x = make(nullptr, "X");
  y = make(nullptr, "Y");
  x->FreeNotification(y);
  x->RemoveFreeNotification(y);
  y->Free();
  x->Free();
  EXPECT_EQ(componentJournal(), (std::vector<std::string>{"~Y", "~X"}));
}

TEST_F(ComponentsTest, FreeingOneComponentTellsItsOwnerAndTheOwnersOtherComponents) {
  TJournalComponent* owner = make(nullptr, "O");
  make(owner, "A");
  TJournalComponent* b = make(owner, "B");
  make(owner, "C");
  componentJournal().clear();
  b->Free();
  // The owner hears before B's destructors run; its Notification passes the news to its
  // components (last first; B is still one of them, with its own class) before the journal
  // component writes its own line.
  EXPECT_EQ(componentJournal(), (std::vector<std::string>{"C heard B", "B heard B", "A heard B", "O heard B", "~B"}));
  EXPECT_EQ(namesOf(owner), (std::vector<std::string>{"A", "C"}));
  owner->Free();
}

TEST_F(ComponentsTest, InsertAndRemoveComponentMoveOwnership) {
  TObjectPtr<TJournalComponent> first(make(nullptr, "First"));
  TObjectPtr<TJournalComponent> second(make(nullptr, "Second"));
  TJournalComponent* c = make(first.get(), "C");
  // Removing hands the component over without freeing it: until InsertComponent is called, C has
  // no owner that would free it.
  first->RemoveComponent(c);
  EXPECT_EQ(c->Owner(), nullptr);
  EXPECT_EQ(first->ComponentCount(), 0);
  second->InsertComponent(c);
  EXPECT_EQ(c->Owner(), second.get());
  EXPECT_EQ(c->ComponentIndex(), 0);
  EXPECT_EQ(second->FindComponent("C"), c);
}

// A component of a class of its own, to see which class receivers are shown.
class TDepartingComponent : public TComponent {
  RTL_DECLARE_CLASS(TDepartingComponent, TComponent)
public:
  explicit TDepartingComponent(TComponent* owner) : TComponent(owner) {}
};
RTL_IMPLEMENT_CLASS(TDepartingComponent)

// Writes down, for every removal it hears of, the class name the departing component
// answers and whether it is still a TDepartingComponent to dynamic_cast.
class TClassRecorder : public TComponent {
  RTL_DECLARE_CLASS(TClassRecorder, TComponent)
public:
  explicit TClassRecorder(TComponent* owner) : TComponent(owner) {}
  std::vector<std::string> Heard;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // Once a derived destructor has finished, the object counts as its base class and this cast
    // gives null. A successful cast thus proves that the news was sent before that point.
    const bool cast = dynamic_cast<TDepartingComponent*>(AComponent) != nullptr;
    Heard.push_back(AComponent->ClassName() + (cast ? " (cast)" : " (no cast)"));
  }
};
RTL_IMPLEMENT_CLASS(TClassRecorder)

TEST_F(ComponentsTest, ReceiversSeeTheDepartingComponentsRealClassOnEveryDestructionPath) {
  const std::vector<std::string> real{"TDepartingComponent (cast)"};
  struct Path {
    const char* name;
    bool ownerHears;  // the owner stays and is told (an owner destroying what it owns is not)
    // Both pointers come by reference so that a path that destroys the owner can set it to null,
    // which is how the loop knows whether there is still an owner to check and free.
    std::function<void(TDepartingComponent*&, TComponent*&)> destroy;
  };
  // The two smart pointer paths destroy the component when p goes out of scope at the end of the
  // lambda, through a pointer to a base class.
  const Path paths[] = {
      {"Free", true, [](TDepartingComponent*& c, TComponent*&) { c->Free(); }},
      {"FreeAndNil", true, [](TDepartingComponent*& c, TComponent*&) { FreeAndNil(c); }},
      {"delete", true, [](TDepartingComponent*& c, TComponent*&) { delete c; }},
      {"unique_ptr", true, [](TDepartingComponent*& c, TComponent*&) { std::unique_ptr<TComponent> p(c); }},
      {"TObjectPtr", true, [](TDepartingComponent*& c, TComponent*&) { TObjectPtr<TObject> p(c); }},
      {"owner freed", false, [](TDepartingComponent*&, TComponent*& owner) { FreeAndNil(owner); }},
      {"owner deleted", false, [](TDepartingComponent*&, TComponent*& owner) {
         // A plain delete leaves the pointer as it was, so it is cleared by hand; FreeAndNil in
         // the path above does both.
         delete owner;
         owner = nullptr;
       }},
      {"owner's DestroyComponents", false, [](TDepartingComponent*&, TComponent*& owner) {
         // The owner survives this path with its pointer set, so the loop goes on to check that it
         // is empty and frees it.
         owner->DestroyComponents();
       }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    // Kept beside owner to reach the Heard list. It dangles after a path that destroys the owner,
    // so it may be read only where ownerHears is true.
    auto* ownerRecorder = New<TClassRecorder>(nullptr);
    TComponent* owner = ownerRecorder;
    TObjectPtr<TClassRecorder> partner(New<TClassRecorder>(nullptr));
    auto* departing = New<TDepartingComponent>(owner);
    partner->FreeNotification(departing);
    path.destroy(departing, owner);
    // Comparing with a list of one entry also proves that the news arrives exactly once on each
    // path.
    EXPECT_EQ(partner->Heard, real) << "the free-notification partner";
    if (path.ownerHears) {
      EXPECT_EQ(ownerRecorder->Heard, real) << "the owner";
    }
    if (owner) {
      EXPECT_EQ(owner->ComponentCount(), 0);
      owner->Free();
    }
  }
}

// ---------------------------------------------------------------------------------------
// Names.

TEST_F(ComponentsTest, RenamingFollowsTheValidationRules) {
  TObjectPtr<TJournalComponent> owner(make(nullptr, "Owner"));
  TJournalComponent* a = make(owner.get(), "A");
  make(owner.get(), "B");
  // The rows run in order on the same component, and each refusal must leave it named A for the
  // next. The messages quote the name as it was asked for, so "b" is reported although the sibling
  // is B.
  expectMessages<EComponentError>({
      {"not an identifier", [&] { a->SetName("1abc"); }, "'1abc' is not a valid component name"},
      {"blank inside", [&] { a->SetName("a b"); }, "'a b' is not a valid component name"},
      {"taken by a sibling", [&] { a->SetName("B"); }, "A component named B already exists"},
      {"taken, other case", [&] { a->SetName("b"); }, "A component named b already exists"},
  });
  EXPECT_EQ(a->Name(), "A") << "a refused name must leave the old one";
  // The comparison with siblings ignores case, so the component itself has to be left out of it,
  // or "a" would clash with its own "A".
  a->SetName("a");
  EXPECT_EQ(a->Name(), "a") << "a component may change the case of its own name";
  // An empty name passes although it is no identifier, and it is exempt from the check for
  // duplicates.
  a->SetName("");
  make(owner.get(), "");  // several components may be unnamed
  EXPECT_EQ(namesOf(owner.get()), (std::vector<std::string>{"", "B", ""}));
  // Components of different owners may share a name.
  TObjectPtr<TJournalComponent> elsewhere(make(nullptr, "Elsewhere"));
  EXPECT_EQ(make(elsewhere.get(), "B")->Name(), "B");
}

TEST_F(ComponentsTest, FindComponentIgnoresCaseAndNeverFindsTheUnnamed) {
  TObjectPtr<TJournalComponent> owner(make(nullptr, "Owner"));
  TJournalComponent* edit = make(owner.get(), "Edit1");
  make(owner.get(), "");
  EXPECT_EQ(owner->FindComponent("EDIT1"), edit);
  EXPECT_EQ(owner->FindComponent("edit1"), edit);
  EXPECT_EQ(owner->FindComponent("Edit2"), nullptr);
  // An unnamed component does exist here, so the null comes from refusing the empty name, not from
  // having nothing to match.
  EXPECT_EQ(owner->FindComponent(""), nullptr);
  EXPECT_EQ(owner->FindComponent("Owner"), nullptr) << "the owner is not one of its own components";
}

TEST_F(ComponentsTest, OwnersPublishedFieldFollowsTheComponentsName) {
  TObjectPtr<TJournalComponent> form(make(nullptr, "Form"));
  TJournalComponent* button = make(form.get(), "Button1");
  EXPECT_EQ(form->Button1, button);
  // No field is registered as Button2, so the old field is cleared and none is filled.
  button->SetName("Button2");
  EXPECT_EQ(form->Button1, nullptr) << "renaming away must clear the field";
  button->SetName("button1");
  EXPECT_EQ(form->Button1, button) << "fields are matched without regard to case";
  button->Free();
  EXPECT_EQ(form->Button1, nullptr) << "freeing must clear the field";
}

// ---------------------------------------------------------------------------------------
// Order of the owned components.

TEST_F(ComponentsTest, SetComponentIndexMovesAndClamps) {
  TObjectPtr<TJournalComponent> owner(make(nullptr, "Owner"));
  TJournalComponent* a = make(owner.get(), "A");
  make(owner.get(), "B");
  TJournalComponent* c = make(owner.get(), "C");
  c->SetComponentIndex(0);
  EXPECT_EQ(namesOf(owner.get()), (std::vector<std::string>{"C", "A", "B"}));
  // Positions past the end mean the last place: A leaves C, A, B and returns at index 2. Below, -5
  // means the first place in the same way.
  a->SetComponentIndex(99);
  EXPECT_EQ(namesOf(owner.get()), (std::vector<std::string>{"C", "B", "A"}));
  a->SetComponentIndex(-5);
  EXPECT_EQ(namesOf(owner.get()), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(c->ComponentIndex(), 1);
  EXPECT_EQ(owner->ComponentIndex(), -1) << "a component without owner has no index";
  // Reading is not clamped as moving is: with three components the valid indexes are 0 to 2.
  EXPECT_EQ(messageOf<EListError>([&] { owner->Components(3); }), "List index out of bounds (3)");
}

// ---------------------------------------------------------------------------------------
// Collections.

class TJournalItem : public TCollectionItem {
  RTL_DECLARE_CLASS(TJournalItem, TCollectionItem)
public:
  explicit TJournalItem(TCollection* c) : TCollectionItem(c) {}
  std::string Text;
  void Assign(TPersistent* Source) override {
    // Only the text is copied; the item keeps its own ID and collection. A source of another
    // class, or null, fails the cast and is left to the base class.
    if (auto* other = dynamic_cast<TJournalItem*>(Source)) {
      Text = other->Text;
      return;
    }
    TCollectionItem::Assign(Source);
  }
  std::string DisplayName() const override { return Text.empty() ? TCollectionItem::DisplayName() : Text; }
  void SetDisplayName(const std::string& Value) override {
    Text = Value;
    // The base call is what announces the change to the collection, so Text has to be set first
    // for whoever reads it during the update.
    TCollectionItem::SetDisplayName(Value);
  }
};
RTL_IMPLEMENT_CLASS(TJournalItem)

class TJournalCollection : public TOwnedCollection {
  RTL_DECLARE_CLASS(TJournalCollection, TOwnedCollection)
public:
  // The item class given here is the one Add and Insert create, and items of other classes are
  // refused. The unchecked cast in Item relies on that.
  explicit TJournalCollection(TPersistent* owner) : TOwnedCollection(owner, TJournalItem::StaticClass()) {}
  TJournalItem* Item(int i) const { return static_cast<TJournalItem*>(Items(i)); }

protected:
  void Update(TCollectionItem* Item) override {
    // A null item means that the collection as a whole changed, not one item.
    componentJournal().push_back(Item ? "Update #" + std::to_string(Item->ID()) : "Update all");
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Indexed by the value of Action, so the words must stay in the order of the enumeration, and
    // a new value would need a word of its own.
    static const char* names[] = {"added", "extracting", "deleting"};
    componentJournal().push_back(std::string("Notify ") + names[Action] + " #" + std::to_string(Item->ID()));
  }
};
RTL_IMPLEMENT_CLASS(TJournalCollection)

class TGrid : public TComponent {
  RTL_DECLARE_CLASS(TGrid, TComponent)
public:
  explicit TGrid(TComponent* owner) : TComponent(owner), columns_(New<TJournalCollection>(this)) {}
  // The collection is not a component, so it is not among the owned components that the base class
  // frees, and the grid has to delete it.
  ~TGrid() override { delete columns_; }
  TJournalCollection* Columns() const { return columns_; }
  // The setter copies the items and leaves v with the caller. The grid keeps one collection for
  // its whole life, so pointers obtained from Columns() stay valid until the grid goes.
  void SetColumns(TJournalCollection* v) { columns_->Assign(v); }

private:
  TJournalCollection* columns_;
};
RTL_BEGIN_CLASS(TGrid)
b.Property("Columns", &TGrid::Columns, &TGrid::SetColumns);
RTL_END_CLASS

std::vector<int> idsOf(TCollection* c) {
  std::vector<int> ids;
  for (int i = 0; i < c->Count(); ++i) ids.push_back(c->Items(i)->ID());
  return ids;
}

class CollectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    grid = New<TGrid>(nullptr);
    grid->SetName("Grid1");
    columns = grid->Columns();
    // Drops whatever building the grid may have written, so that a test sees only its own events.
    componentJournal().clear();
  }
  void TearDown() override { grid->Free(); }
  TGrid* grid = nullptr;
  TJournalCollection* columns = nullptr;
};

TEST_F(CollectionTest, IdsAreNeverReusedAndFindItemIdFindsThem) {
  columns->Add();
  columns->Add();
  columns->Add();
  // Takes the item at index 1, which is also ID 1 at this point. The next Add gets ID 3, not the
  // freed 1, and ID 2 moves down to index 1.
  columns->Delete(1);
  columns->Add();
  EXPECT_EQ(idsOf(columns), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(columns->NextID(), 4);
  EXPECT_EQ(columns->FindItemID(2), columns->Items(1));
  EXPECT_EQ(columns->FindItemID(1), nullptr);
  columns->Clear();
  EXPECT_EQ(columns->Count(), 0);
  EXPECT_EQ(columns->Add()->ID(), 4) << "Clear must not restart the IDs";
}

TEST_F(CollectionTest, InsertAndIndexPlaceItems) {
  columns->Add();
  columns->Add();
  // The new item gets the next ID, 2, but the first place, which gives 2, 0, 1. IDs tell the age
  // of the items, not their position.
  TCollectionItem* first = columns->Insert(0);
  EXPECT_EQ(idsOf(columns), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(first->Index(), 0);
  first->SetIndex(2);
  EXPECT_EQ(idsOf(columns), (std::vector<int>{0, 1, 2}));
  // Unlike SetComponentIndex, SetIndex does not clamp: with three items, 3 is already out of
  // range.
  EXPECT_EQ(messageOf<EListError>([&] { first->SetIndex(3); }), "List index out of bounds (3)");
  EXPECT_EQ(messageOf<EListError>([&] { columns->Items(-1); }), "List index out of bounds (-1)");
}

TEST_F(CollectionTest, ChangesNotifyAtOnceOrOnceAtTheEndOfAnUpdate) {
  columns->Add();
  EXPECT_EQ(componentJournal(), (std::vector<std::string>{"Notify added #0", "Update all"}));
  componentJournal().clear();
  columns->Item(0)->SetDisplayName("x");
  EXPECT_EQ(componentJournal(), std::vector<std::string>{"Update #0"}) << "a change of one item updates that item";
  componentJournal().clear();

  columns->BeginUpdate();
  // Updates nest, so the first EndUpdate below only brings the depth from two to one and must stay
  // silent.
  columns->BeginUpdate();
  columns->Add();
  columns->Item(0)->SetDisplayName("y");
  // The item is announced as being deleted and then as being extracted, both while its ID can
  // still be read.
  columns->Delete(0);
  columns->EndUpdate();
  EXPECT_EQ(componentJournal(), (std::vector<std::string>{"Notify added #1", "Notify deleting #0", "Notify extracting #0"}))
      << "no Update may run while an update is in progress";
  columns->EndUpdate();
  // The add, the change of text and the delete end in one update of the whole collection. Even the
  // change of text, which alone gives "Update #0", is merged into it, so the journal holds three
  // notices and this entry.
  EXPECT_EQ(componentJournal().back(), "Update all");
  EXPECT_EQ(componentJournal().size(), 4u);
}

TEST_F(CollectionTest, AssignCopiesTheItemsOfAnotherCollection) {
  TObjectPtr<TGrid> other(New<TGrid>(nullptr));
  auto* a = static_cast<TJournalItem*>(other->Columns()->Add());
  a->Text = "one";
  auto* b = static_cast<TJournalItem*>(other->Columns()->Add());
  b->Text = "two";
  // This item must be gone after Assign: a count of 2 instead of 3 shows that the contents are
  // replaced, not added to.
  columns->Add()->SetDisplayName("old");
  componentJournal().clear();
  columns->Assign(other->Columns());
  ASSERT_EQ(columns->Count(), 2);
  EXPECT_EQ(columns->Item(0)->Text, "one");
  EXPECT_EQ(columns->Item(1)->Text, "two");
  EXPECT_NE(columns->Item(0), a) << "Assign must copy, not share, the items";
  EXPECT_EQ(std::count(componentJournal().begin(), componentJournal().end(), "Update all"), 1) << "Assign is one update";
  EXPECT_EQ(messageOf<EConvertError>([&] { columns->Assign(grid); }), "Cannot assign a TGrid to a TJournalCollection");
  // Emptying the target before copying would destroy the source too when both are the same
  // collection.
  columns->Assign(columns);
  ASSERT_EQ(columns->Count(), 2) << "assigning a collection to itself keeps its items";
  EXPECT_EQ(columns->Item(1)->Text, "two");
}

TEST_F(CollectionTest, NamePathNamesTheOwnerThePropertyAndTheIndex) {
  columns->Add();
  columns->Add();
  // The path joins the grid's name and the name under which the property was registered; an item
  // adds its index in brackets.
  EXPECT_EQ(columns->GetNamePath(), "Grid1.Columns");
  EXPECT_EQ(columns->Items(1)->GetNamePath(), "Grid1.Columns[1]");
  EXPECT_EQ(columns->Items(0)->GetOwner(), columns);
  // With no owner there is no path to build, and the class name stands in for it.
  TObjectPtr<TJournalCollection> loose(New<TJournalCollection>(nullptr));
  EXPECT_EQ(loose->GetNamePath(), "TJournalCollection");
}

TEST_F(CollectionTest, ItemOfTheWrongClassIsRefused) {
  TObjectPtr<TCollection> plain(New<TCollection>(TCollectionItem::StaticClass()));
  TCollectionItem* item = plain->Add();
  // A plain TCollectionItem is not a TJournalItem, so it is refused before it gets into the
  // collection, whose count stays 0.
  EXPECT_EQ(messageOf<EListError>([&] { item->SetCollection(columns); }), "Invalid property value");
  EXPECT_EQ(columns->Count(), 0);
  item->Free();
}

}  // namespace components_test
