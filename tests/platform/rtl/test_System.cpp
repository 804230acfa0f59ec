/*
 * Tests a runtime layer that gives C++ classes Pascal-style class references, published methods,
 * message maps, interfaces, sets, currency arithmetic and freeing rules. The fixture classes come
 * first, with registration blocks that publish their methods, messages and interfaces; the tests
 * then reach the same classes by name, by message number or by interface id. Handlers and
 * destructors leave their traces in string vectors, so a test checks which calls ran, and in what
 * order, by comparing a whole vector. The registry of class names outlives a single test, so the
 * tests that fill it also empty it.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

namespace system_test {

// ---------------------------------------------------------------------------------------
// A small hierarchy with published methods and message handlers.

class TAnimal : public TObject {
  RTL_DECLARE_CLASS(TAnimal, TObject)
public:
  void AfterConstruction() override { constructed = true; }
  // Assigns -1 instead of adding to Result, so a message that ended here can be told from one that
  // a handler counted up.
  void DefaultHandler(TMessage& m) override {
    log.push_back("Default");
    m.Result = -1;
  }

  void Speak() { log.push_back("Speak"); }
  void Heard(TObject* sender) { lastSender = sender; }

  bool constructed = false;
  std::vector<std::string> log;
  TObject* lastSender = nullptr;

protected:
  // Adds to Result where WMFeed assigns it, so that a descendant's contribution and this one can
  // both be seen in the sum.
  void WMPing(TMessage& m) {
    log.push_back("Animal.Ping");
    m.Result += 1;
  }
  void WMFeed(TMessage& m) {
    log.push_back("Animal.Feed");
    m.Result = 10;
  }
  void WMPass(TMessage& m) {
    log.push_back("Animal.Pass");
    // The search starts at the class given, not at the object's own class. An ordinary Dispatch
    // would find WMPass again and recurse without end.
    DispatchFrom(inherited::StaticClass(), m);  // TObject has no handler: reaches DefaultHandler
  }
};
// WM_APP starts the range Windows leaves to applications for private messages, so these numbers do
// not meet system ones. WM_UNHANDLED is left out of both message maps below on purpose.
constexpr UINT WM_PING = WM_APP + 1;
constexpr UINT WM_FEED = WM_APP + 2;
constexpr UINT WM_PASS = WM_APP + 3;
constexpr UINT WM_UNHANDLED = WM_APP + 4;

// Only what is listed here can be found at run time: Method entries by name or address, Message
// entries by message number.
RTL_BEGIN_CLASS(TAnimal)
b.Method("Speak", &TAnimal::Speak);
b.Method("Heard", &TAnimal::Heard);
b.Message(WM_PING, &TAnimal::WMPing);
b.Message(WM_FEED, &TAnimal::WMFeed);
b.Message(WM_PASS, &TAnimal::WMPass);
RTL_END_CLASS

class TDog : public TAnimal {
  RTL_DECLARE_CLASS(TDog, TAnimal)
public:
  void Fetch() {}

protected:
  // Overrides the ancestor's handler and calls it as "inherited".
  void WMPing(TMessage& m) {
    log.push_back("Dog.Ping");
    // WMPing is not virtual, so the ancestor's version is reached through its message map. It runs
    // on the same m before the 100 is added: 0 + 1 + 100 = 101.
    DispatchFrom(inherited::StaticClass(), m);
    m.Result += 100;
  }
};
RTL_BEGIN_CLASS(TDog)
b.Method("Fetch", &TDog::Fetch);
b.Message(WM_PING, &TDog::WMPing);
RTL_END_CLASS

class TShape : public TObject {
  RTL_DECLARE_CLASS(TShape, TObject)
public:
  // The pure virtual method makes the class abstract, so asking its class reference for an
  // instance has to raise an error.
  virtual double Area() const = 0;
};
RTL_IMPLEMENT_CLASS(TShape)

namespace elsewhere {
// Another class whose name is also TDog.
class TDog : public TObject {
  // Has the same class name as the other TDog but a descriptor of its own, which is what the
  // registry must tell apart.
  RTL_DECLARE_CLASS(TDog, TObject)
};
RTL_IMPLEMENT_CLASS(TDog)
}  // namespace elsewhere

// Records the order of destruction and what the watched pointer held meanwhile.
class TTracked : public TObject {
  RTL_DECLARE_CLASS(TTracked, TObject)
public:
  // Takes the address of the caller's pointer, not its value, so that the object can see during
  // its own destruction whether that pointer was already cleared. Both the pointer and the vector
  // must outlive the object.
  TTracked(TTracked** watch, std::vector<std::string>* events) : watch_(watch), events_(events) {}
  void BeforeDestruction() override { events_->push_back(*watch_ ? "before:set" : "before:nil"); }
  ~TTracked() override { events_->push_back(*watch_ ? "destroyed:set" : "destroyed:nil"); }

private:
  TTracked** watch_;
  std::vector<std::string>* events_;
};
RTL_IMPLEMENT_CLASS(TTracked)

// ---------------------------------------------------------------------------------------
// An interface implemented by a TObject class.

struct IGreeter : public IInterface {
  RTL_INTERFACE_ID(0x6c1f2a40, 0x3b7d, 0x4e21, 0x9a, 0x55, 0x10, 0x2e, 0x7f, 0x44, 0xc3, 0x01)
  virtual int STDMETHODCALLTYPE Greet() = 0;
};

// Has two bases, so a pointer to its IGreeter part differs from a pointer to its TObject part.
// Going through void* is only right when the cast back names the type that was put in.
class TGreeter : public TObject, public IGreeter {
  RTL_DECLARE_CLASS(TGreeter, TObject)
public:
  // Declares QueryInterface, _AddRef and _Release, which are defined below the registration block.
  RTL_IINTERFACE_METHODS
  int STDMETHODCALLTYPE Greet() override { return 42; }
  // Starts at 1 for the test that holds the object, so each expected count is 1 plus the
  // references handed out and not yet released.
  ULONG refs = 1;
};
RTL_BEGIN_CLASS(TGreeter)
b.Interface<IGreeter>();
RTL_END_CLASS

HRESULT STDMETHODCALLTYPE TGreeter::QueryInterface(const ::IID& riid, void** obj) {
  // IUnknown is answered before the class's interface list is consulted. Going through IGreeter
  // gives the same address each time, as COM requires for an object's identity.
  if (IsEqualGUID(riid, IID_IUnknown)) {
    *obj = static_cast<IGreeter*>(this);
    _AddRef();
    return S_OK;
  }
  if (GetInterface(riid, obj)) {
    // GetInterface leaves the count alone, so the reference that the caller of QueryInterface will
    // release has to be added here.
    _AddRef();
    return S_OK;
  }
  *obj = nullptr;
  // A refused query leaves null in the out pointer, following COM's rule for out parameters.
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE TGreeter::_AddRef() { return ++refs; }
// Only counts and does not delete at zero: the tests keep these objects on the stack, where a
// delete would be wrong.
ULONG STDMETHODCALLTYPE TGreeter::_Release() { return --refs; }

// Lists no interface itself, so a positive answer for IGreeter can only come from its ancestor's
// list.
class TLoudGreeter : public TGreeter {
  RTL_DECLARE_CLASS(TLoudGreeter, TGreeter)
};
RTL_IMPLEMENT_CLASS(TLoudGreeter)

namespace {

// ---------------------------------------------------------------------------------------
// Objects and class references.

TEST(SystemTest, ClassDescriptorKnowsNameParentAndAncestry) {
  TDog dog;
  // Asking through a TObject pointer shows that the answers come from the object's actual class,
  // not from the type of the variable.
  TObject* asObject = &dog;
  EXPECT_EQ(asObject->ClassName(), "TDog");
  EXPECT_EQ(asObject->ClassType(), TDog::StaticClass());
  EXPECT_EQ(dog.ClassParent(), TAnimal::StaticClass());
  EXPECT_EQ(TAnimal::StaticClass()->ClassParent(), TObject::StaticClass());
  // The root of the hierarchy has no parent, which is where a walk up the ancestors ends.
  EXPECT_EQ(TObject::StaticClass()->ClassParent(), nullptr);
  EXPECT_TRUE(dog.InheritsFrom(TAnimal::StaticClass()));
  EXPECT_TRUE(dog.InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(TAnimal().InheritsFrom(TDog::StaticClass()));
  // Matches the object's own class name, ignoring case; an ancestor's name does not count, unlike
  // with InheritsFrom.
  EXPECT_TRUE(dog.ClassNameIs("tDOG"));
  EXPECT_FALSE(dog.ClassNameIs("TAnimal"));
  EXPECT_EQ(TDog::StaticClass()->InstanceSize(), sizeof(TDog));
  EXPECT_TRUE(Is<TAnimal>(asObject));
  EXPECT_FALSE(Is<TGreeter>(asObject));
}

TEST(SystemTest, VirtualConstructorBuildsTheReferencedClassAndCallsAfterConstruction) {
  TClass ref = TDog::StaticClass();  // held as "class of TAnimal"
  TObject* obj = ref->CreateInstance();
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->ClassType(), TDog::StaticClass());
  // The descriptor could name TDog while the object is something else, so the C++ type is checked
  // separately.
  auto* dog = dynamic_cast<TDog*>(obj);
  ASSERT_NE(dog, nullptr);
  EXPECT_TRUE(dog->constructed) << "AfterConstruction runs after the constructor";
  obj->Free();

  // New must also run AfterConstruction once the object is complete: a virtual call made from the
  // base constructor would not reach TAnimal's override.
  TDog* direct = New<TDog>();
  EXPECT_TRUE(direct->constructed);
  FreeObject(direct);

  EXPECT_TRUE(TShape::StaticClass()->IsAbstract());
  EXPECT_THROW(TShape::StaticClass()->CreateInstance(), EAbstractError);
}

TEST(SystemTest, CheckedCastRaisesForAnotherClass) {
  TAnimal animal;
  TDog dog;
  // A cast to an ancestor keeps the pointer, and a null reference passes through as null without
  // an error. Only a real object of the wrong class raises.
  EXPECT_EQ(As<TAnimal>(&dog), &dog);
  EXPECT_EQ(As<TDog>(static_cast<TObject*>(nullptr)), nullptr);
  EXPECT_EQ(RaisedMessage<EInvalidCast>([&] { As<TDog>(&animal); }), "Invalid class typecast");
}

class ClassRegistryTest : public ::testing::Test {
protected:
  // Runs after each registry test, whatever it registered. UnRegisterClass therefore has to accept
  // classes that are not registered, such as elsewhere::TDog, whose registration is refused. A
  // TDog left behind would disturb the next test that uses the name.
  void TearDown() override {
    UnRegisterClass(TAnimal::StaticClass());
    UnRegisterClass(TDog::StaticClass());
    UnRegisterClass(elsewhere::TDog::StaticClass());
  }
};

TEST_F(ClassRegistryTest, FindsRegisteredClassesByNameIgnoringCase) {
  RegisterClasses({TAnimal::StaticClass(), TDog::StaticClass()});
  EXPECT_EQ(FindClass("tdog"), TDog::StaticClass());
  EXPECT_EQ(GetClass("TAnimal"), TAnimal::StaticClass());
  // GetClass reports an unknown name by returning null, while FindClass raises EClassNotFound for
  // the same name.
  EXPECT_EQ(GetClass("TCat"), nullptr);
  std::string msg = RaisedMessage<EClassNotFound>([] { FindClass("TCat"); });
  EXPECT_NE(msg.find("TCat"), std::string::npos) << "the message names the class; got '" << msg << "'";
  UnRegisterClass(TDog::StaticClass());
  EXPECT_EQ(GetClass("TDog"), nullptr);
}

TEST_F(ClassRegistryTest, RefusesAnotherClassOfTheSameName) {
  RegisterClass(TDog::StaticClass());
  EXPECT_NO_THROW(RegisterClass(TDog::StaticClass())) << "registering the same class again is harmless";
  // The name decides the conflict: same name and same descriptor is accepted, same name and
  // another descriptor is refused.
  EXPECT_THROW(RegisterClass(elsewhere::TDog::StaticClass()), EFilerError);
  EXPECT_EQ(GetClass("TDog"), TDog::StaticClass()) << "the first registration stays";
}

TEST(SystemTest, ImplementedClassesListsEveryClassOnceRegisteredByNameOrNot) {
  std::vector<TClass> all = ImplementedClasses();
  // Counts entries by class reference, not by name, because the two TDog classes would otherwise
  // be taken for one.
  auto count = [&](TClass c) { return std::count(all.begin(), all.end(), c); };
  // Classes of this test never registered by name, two of them sharing a name, an
  // abstract one, one published by RTL_IMPLEMENT_CLASS alone, and the library's own.
  for (TClass c : {TAnimal::StaticClass(), TDog::StaticClass(), elsewhere::TDog::StaticClass(), TShape::StaticClass(),
                   TLoudGreeter::StaticClass(), TComponent::StaticClass(), TStringList::StaticClass(),
                   EConvertError::StaticClass()})
    EXPECT_EQ(count(c), 1) << c->ClassName();
  std::vector<TClass> sorted = all;
  // adjacent_find compares neighbours only, so sorting first brings equal entries together;
  // reaching the end means there are no duplicates.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a class is listed twice";
}

TEST(SystemTest, AClassKnowsWhatItsVirtualConstructorTakes) {
  struct Case {
    TClass Class;
    // A type_info cannot be copied, so the table holds references. That is sound because typeid
    // objects last until the program ends. In the cases below typeid(void) stands for a
    // constructor without an argument.
    const std::type_info& Arg;
  };
  const Case cases[] = {
      {TDog::StaticClass(), typeid(void)},
      {TStringList::StaticClass(), typeid(void)},
      {TComponent::StaticClass(), typeid(TComponent*)},
      {TCollectionItem::StaticClass(), typeid(TCollection*)},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(c.Class->ConstructorArgType() == c.Arg)
        << c.Class->ClassName() << ": expected " << c.Arg.name() << ", got " << c.Class->ConstructorArgType().name();
}

// ---------------------------------------------------------------------------------------
// Published methods and events.

TEST(SystemTest, PublishedMethodsAreFoundByNameAndNamedByAddress) {
  TDog dog;
  // The lookup ignores case and climbs from TDog to TAnimal, where Speak is published.
  TMethodCode speak = dog.MethodAddress("SPEAK");
  ASSERT_TRUE(speak != nullptr) << "an ancestor's published method is found";
  EXPECT_EQ(dog.MethodName(speak), "Speak");
  EXPECT_TRUE(dog.MethodAddress("Fetch") != nullptr);
  EXPECT_TRUE(TAnimal().MethodAddress("Fetch") == nullptr) << "a descendant's method is not the ancestor's";
  EXPECT_TRUE(dog.MethodAddress("Bark") == nullptr);
  // A null address belongs to no method and gives an empty name instead of an error.
  EXPECT_EQ(dog.MethodName(nullptr), "");

  // A TMethod is just a code address and an object. The event type supplies the signature, so
  // void() has to agree with the method that was looked up.
  TMethod m{speak, &dog};
  TEvent<void()> event(m);
  event();
  EXPECT_EQ(dog.log, (std::vector<std::string>{"Speak"})) << "the method found by name is the one called";
}

TEST(SystemTest, EventsCompareByObjectAndMethodAndAreEmptyWhenUnassigned) {
  TAnimal a, b;
  TNotifyEvent none, alsoNone(nullptr);
  EXPECT_FALSE(none.Assigned());
  EXPECT_FALSE(static_cast<bool>(none));
  EXPECT_TRUE(none == alsoNone);

  TNotifyEvent heardA(&a, &TAnimal::Heard);
  TNotifyEvent heardAagain(&a, &TAnimal::Heard);
  TNotifyEvent heardB(&b, &TAnimal::Heard);
  // Built from a looked-up address, while heardA is built from a member pointer; both must end in
  // the same pair of code and object for the comparison to hold.
  TNotifyEvent byName(TMethod{a.MethodAddress("Heard"), &a});
  EXPECT_TRUE(heardA.Assigned());
  EXPECT_TRUE(heardA == heardAagain);
  EXPECT_FALSE(heardA == heardB) << "same method, other object";
  EXPECT_FALSE(heardA == none);
  EXPECT_TRUE(heardA == byName) << "binding by published name gives the same event";

  // The sender is a but the bound object is b, so only b may record the call. Mixing up the two
  // would show in one of the checks below.
  heardB(&a);
  EXPECT_EQ(b.lastSender, &a);
  EXPECT_EQ(a.lastSender, nullptr);
}

// ---------------------------------------------------------------------------------------
// Message maps.

TEST(SystemTest, MessagesDispatchThroughTheClassChain) {
  struct Case {
    UINT msg;
    std::vector<std::string> log;
    // Expected values assume that a new TMessage starts with Result 0, since the ping handlers add
    // to it.
    LRESULT result;
    const char* what;
  };
  const Case dogCases[] = {
      {WM_PING, {"Dog.Ping", "Animal.Ping"}, 101, "override calling inherited"},
      {WM_FEED, {"Animal.Feed"}, 10, "ancestor's handler"},
      {WM_PASS, {"Animal.Pass", "Default"}, -1, "handler passing on to DefaultHandler"},
      {WM_UNHANDLED, {"Default"}, -1, "no handler"},
  };
  for (const Case& c : dogCases) {
    // A new object and message for each case, because both the log and Result accumulate.
    TDog dog;
    TMessage m;
    m.Msg = c.msg;
    dog.Dispatch(m);
    EXPECT_EQ(dog.log, c.log) << c.what;
    EXPECT_EQ(m.Result, c.result) << c.what;
  }
  TAnimal animal;
  TMessage m;
  m.Msg = WM_PING;
  animal.Dispatch(m);
  EXPECT_EQ(animal.log, (std::vector<std::string>{"Animal.Ping"})) << "the ancestor keeps its own handler";
}

// ---------------------------------------------------------------------------------------
// Interfaces.

TEST(SystemTest, ObjectsImplementInterfacesListedInTheirClass) {
  TGreeter g;
  TObject* obj = &g;  // a TGreeter is both a TObject and an IInterface: say which Supports
  void* p = nullptr;
  // The pointer comes back as void* but refers to the IGreeter part, hence the cast to exactly
  // IGreeter before the call.
  ASSERT_TRUE(g.GetInterface(IGreeter::IID(), &p));
  EXPECT_EQ(static_cast<IGreeter*>(p)->Greet(), 42);
  EXPECT_EQ(g.refs, 1u) << "GetInterface adds no reference";

  EXPECT_TRUE(Supports(obj, IGreeter::IID()));
  IGreeter* typed = Supports<IGreeter>(obj);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed, static_cast<IGreeter*>(&g));

  void* counted = nullptr;
  ASSERT_TRUE(Supports(obj, IGreeter::IID(), &counted));
  EXPECT_EQ(g.refs, 2u) << "Supports with an out pointer adds a reference";
  // Gives back the reference just added, so the count is 1 again when the IUnknown checks start.
  static_cast<IInterface*>(counted)->_Release();

  // Handed to COM as an IUnknown, the same object answers through COM's method names.
  IUnknown* unk = AsIUnknown(static_cast<IGreeter*>(&g));
  void* viaQuery = nullptr;
  ASSERT_TRUE(Supports(unk, IGreeter::IID(), &viaQuery));
  EXPECT_EQ(viaQuery, static_cast<void*>(static_cast<IGreeter*>(&g)));
  // The successful query took the count to 2. Releasing through COM's method name must reach the
  // same counter, which the next line confirms.
  static_cast<IUnknown*>(viaQuery)->Release();
  EXPECT_EQ(g.refs, 1u);

  TLoudGreeter loud;
  EXPECT_TRUE(Supports(static_cast<TObject*>(&loud), IGreeter::IID())) << "descendants inherit their ancestors' interfaces";
  TDog dog;
  // Starts as a non-null value, so that finding null afterwards proves a failed Supports clears
  // the out pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_FALSE(Supports(&dog, IGreeter::IID(), &none));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(Supports<IGreeter>(nullptr), nullptr);
}

// ---------------------------------------------------------------------------------------
// Sets.

enum TDay { dMon, dTue, dWed, dThu, dFri, dFar = 100 };
using TDays = Set<TDay>;

// The operators follow Pascal: + is union, - difference, * intersection, <= subset and >=
// superset. The sets a and b share only dWed, so each operation gives a different result.
TEST(SystemTest, SetsFollowPascalSetOperations) {
  const TDays a{dMon, dTue, dWed}, b{dWed, dThu};
  // The extra parentheses are for the preprocessor, which would otherwise split the macro argument
  // at the commas between the braces.
  EXPECT_TRUE(a + b == (TDays{dMon, dTue, dWed, dThu}));
  EXPECT_TRUE(a - b == (TDays{dMon, dTue}));
  EXPECT_TRUE(a * b == TDays{dWed});
  EXPECT_TRUE(TDays{dMon} <= a);
  EXPECT_FALSE(b <= a);
  EXPECT_TRUE(a >= TDays{});
  EXPECT_FALSE(a == b);

  TDays s;
  EXPECT_TRUE(s.Empty());
  s << dFri << dMon;
  // From {dMon, dFri}, adding dTue and then removing dMon leaves {dTue, dFri}. Both methods return
  // the set itself, so calls can be chained.
  s.Include(dTue).Exclude(dMon);
  EXPECT_TRUE(s == (TDays{dTue, dFri}));
  EXPECT_EQ(s.Count(), 2u);
  EXPECT_TRUE(s.Contains(dFri));
  EXPECT_FALSE(s.Contains(dMon));
  s += TDays{dWed};
  s -= TDays{dTue};
  EXPECT_TRUE(s == (TDays{dWed, dFri}));
}

TEST(SystemTest, SetBitsPutElementIAtBitI) {
  // dMon is ordinal 0 and dThu ordinal 3, so the bits are 1 + 8 = 9. In the other direction 0x6
  // has bits 1 and 2 set, which are dTue and dWed.
  EXPECT_EQ((TDays{dMon, dThu}.ToBits()), 0x9u);
  EXPECT_TRUE(TDays::FromBits(0x6) == (TDays{dTue, dWed}));
  // dFar is ordinal 100, which lies inside the set but beyond a 64-bit mask; ToBits drops it and
  // keeps bit 0 for dMon.
  TDays wide{dFar, dMon};
  EXPECT_TRUE(wide.Contains(dFar)) << "elements up to 255 are kept";
  EXPECT_EQ(wide.ToBits(), 0x1u) << "only the lowest 64 elements have bits";
}

// ---------------------------------------------------------------------------------------
// Numbers.

TEST(SystemTest, CurrencyFromDoubleRoundsHalfToEvenAtTheFourthDecimal) {
  struct Case {
    long double value;
    Int64 scaled;
  };
  // Values are scaled by 10000 and ties go to the even neighbour: 0.00015 becomes 1.5 and rounds
  // to 2, 0.00025 becomes 2.5 and also rounds to 2, and 0.00005 becomes 0.5 and rounds to 0.
  // Negative values mirror this.
  const Case cases[] = {
      {1.5L, 15000},           {0.00004L, 0},          {0.00006L, 1},         {-0.00006L, -1},
      {0.00005L, 0},           {0.00015L, 2},          {0.00025L, 2},         {-0.00015L, -2},
      {123456789.0123L, 1234567890123LL},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Currency::FromDouble(c.value).Value, c.scaled) << "FromDouble(" << static_cast<double>(c.value) << ")";
  // Scaled by 10000 this is 1e19, more than the roughly 9.22e18 an Int64 can hold, so it must
  // raise instead of wrapping. NaN has no scaled value at all.
  EXPECT_THROW(Currency::FromDouble(1e15L), EInvalidOp);
  EXPECT_THROW(Currency::FromDouble(std::numeric_limits<long double>::quiet_NaN()), EInvalidOp);
  EXPECT_EQ((Currency::FromInt(7) / Currency::FromInt(2)).Value, 35000);
  EXPECT_THROW(Currency::FromInt(1) / Currency(), EZeroDivide);
}

TEST(SystemTest, CheckedDivideRaisesForZeroAndNaN) {
  // Integer arguments still give a fractional quotient, 1.5 and not 1.
  EXPECT_EQ(CheckedDivide(6, 4), 1.5L);
  EXPECT_EQ(CheckedDivide(-0.0L, 2), 0.0L);
  EXPECT_THROW(CheckedDivide(1, 0), EZeroDivide);
  EXPECT_THROW(CheckedDivide(-1, 0), EZeroDivide);
  // Zero over zero has no defined value, so it counts as an invalid operation; a nonzero dividend
  // over zero is a division by zero.
  EXPECT_THROW(CheckedDivide(0, 0), EInvalidOp);
  EXPECT_THROW(CheckedDivide(std::numeric_limits<long double>::quiet_NaN(), 1), EInvalidOp);
}

// ---------------------------------------------------------------------------------------
// Freeing.

TEST(SystemTest, FreeAndNilClearsThePointerBeforeDestroying) {
  std::vector<std::string> events;
  TTracked* obj = nullptr;
  // The object gets the address of the variable it is about to be stored in. That works because
  // the constructor only keeps the address and reads it later.
  obj = new TTracked(&obj, &events);
  FreeAndNil(obj);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"before:nil", "destroyed:nil"}))
      << "BeforeDestruction, then the destructor, both seeing the pointer cleared";
  EXPECT_NO_THROW(FreeAndNil(obj)) << "freeing a null reference does nothing";

  events.clear();
  TTracked* kept = new TTracked(&kept, &events);
  // Free works on the object and cannot reach the caller's variable, so the pointer still looks
  // set during destruction and must not be used afterwards.
  kept->Free();
  EXPECT_EQ(events, (std::vector<std::string>{"before:set", "destroyed:set"}));
}

// A class whose TObject part is not at the start of the object.
struct Leading {
  // The virtual destructor also fixes the layout: without a virtual function here, GCC would put
  // the polymorphic TTracked base at offset zero and the case under test would vanish.
  virtual ~Leading() = default;
  std::string padding = "the first base";
};
// A TTracked pointer to this object is not the address that new returned, so a delete that handed
// that pointer straight to the allocator would free the wrong address.
class TTrackedSecond : public Leading, public TTracked {
public:
  using TTracked::TTracked;
};

TEST(SystemTest, EveryDeleteRunsBeforeDestructionOnTheWholeObject) {
  // Each path takes ownership of the object and must destroy it exactly once; the two expected
  // events would double or go missing otherwise.
  struct Path {
    const char* name;
    std::function<void(TTracked*)> destroy;
  };
  const Path paths[] = {
      {"delete", [](TTracked* o) { delete o; }},
      {"delete through TObject", [](TTracked* o) { delete static_cast<TObject*>(o); }},
      {"unique_ptr", [](TTracked* o) { std::unique_ptr<TTracked> p(o); }},
      {"TObjectPtr", [](TTracked* o) { TObjectPtr<TObject> p(o); }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    std::vector<std::string> events;
    TTracked* obj = new TTracked(&obj, &events);
    path.destroy(obj);
    EXPECT_EQ(events, (std::vector<std::string>{"before:set", "destroyed:set"}));
    // The memory given back is the allocation's start, also when TObject is a later base.
    events.clear();
    // The conversion to TTracked* moves the pointer past the Leading part, and the watch argument
    // is the address of this converted variable.
    TTracked* second = new TTrackedSecond(&second, &events);
    path.destroy(second);
    EXPECT_EQ(events, (std::vector<std::string>{"before:set", "destroyed:set"}));
  }
}

// ---------------------------------------------------------------------------------------
// Exceptions.

TEST(SystemTest, ExceptionClassesFormTheirHierarchy) {
  // Each lambda throws its own static type, since C++ picks the type of a thrown object from the
  // expression and not from a class reference.
  struct Case {
    std::function<void()> raise;
    TClass cls;
    TClass ancestor;
    const char* what;
  };
  const Case cases[] = {
      {[] { throw EDivByZero("x"); }, EDivByZero::StaticClass(), EIntError::StaticClass(), "EDivByZero"},
      {[] { throw EZeroDivide("x"); }, EZeroDivide::StaticClass(), EMathError::StaticClass(), "EZeroDivide"},
      {[] { throw EClassNotFound("x"); }, EClassNotFound::StaticClass(), EStreamError::StaticClass(),
       "EClassNotFound"},
      {[] { throw EReadError("x"); }, EReadError::StaticClass(), EFilerError::StaticClass(), "EReadError"},
      {[] { throw EAccessViolation("x"); }, EAccessViolation::StaticClass(), EExternal::StaticClass(),
       "EAccessViolation"},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << c.what << " was not raised";
    } catch (const Exception& e) {
      // The handler catches by reference, which keeps the object whole, so ClassType still reports
      // the class thrown and not Exception.
      EXPECT_EQ(e.ClassType(), c.cls) << c.what << " caught as " << e.ClassName();
      EXPECT_TRUE(e.InheritsFrom(c.ancestor)) << c.what << " should inherit from " << c.ancestor->ClassName();
      EXPECT_EQ(e.ClassName(), c.what);
      EXPECT_EQ(std::string(e.what()), "x");
    }
  }
  // The loop checks ancestry in the class descriptors; this checks that a C++ handler for the base
  // type really catches the exception.
  EXPECT_THROW(throw EDivByZero("x"), EIntError) << "caught through its C++ base";
  Exception e("msg", 12);
  EXPECT_EQ(e.HelpContext(), 12);
  e.SetMessage("changed");
  EXPECT_EQ(std::string(e.what()), "changed");
}

TEST(SystemTest, AbortRaisesTheSilentException) {
  try {
    Abort();
    ADD_FAILURE() << "Abort returned";
  } catch (const Exception& e) {
    // Compares the exact class, so any other exception raised by Abort fails here, with its class
    // name in the message.
    EXPECT_EQ(e.ClassType(), EAbort::StaticClass()) << "got " << e.ClassName();
  }
}

}  // namespace
}  // namespace system_test
