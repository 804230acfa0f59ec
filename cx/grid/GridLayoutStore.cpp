/*
 * Saves the settings of an object and its named children as a layout and puts them back. Saving
 * walks the live objects into a tree of nodes and writes each node as one INI section. Restoring
 * reads the sections into such a tree, checks that it fits the object and only then changes
 * anything. The INI store is the common form: the stream, file and registry variants all work
 * through one. A restore that throws part way deletes the children it created and applies a
 * description of the object taken just before.
 */
#include "cx/grid/GridLayoutStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "cx/foundation/cxStyles.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/TypInfo.h"

RTL_IMPLEMENT_CLASS(ELayoutStoreError)

namespace {

// Written to the root section only; its presence with the right version is what marks a section as
// the start of a layout.
constexpr const char* kLayoutKey = "@Layout";
// A store with another version is reported as holding no layout, so changing this makes existing
// layouts unreadable.
constexpr const char* kLayoutVersion = "1";
// The leading @ sets the bookkeeping keys apart from property names: readNode skips such keys when
// it collects the properties.
constexpr const char* kClassKey = "@Class";
constexpr const char* kNameKey = "@Name";
constexpr const char* kChildrenKey = "@Children";
constexpr const char* kDefaultSection = "Layout";
// Bounds that keep a damaged file from sending the reader far: no layout nests deeper or
// has more children than this.
constexpr int kMaxDepth = 16;
// Limits the count read from the store, which otherwise decides how many child sections are
// visited.
constexpr Integer kMaxChildren = 100000;

// One stored object: what Save writes and Restore reads back.
struct StoredNode {
  std::string ClassName;
  std::string Name;
  // Kept in the order the object lists its names, which is also the order they are written in.
  std::vector<std::pair<std::string, Variant>> Properties;
  // A child's position here is the number that ends its section name. A vector of the still
  // incomplete StoredNode is allowed as a member since C++17.
  std::vector<StoredNode> Children;

  // The pointer leads into Properties and holds only while that vector is unchanged; applyChildren
  // keeps such pointers while it sorts.
  const Variant* Find(const std::string& AName) const {
    for (const auto& p : Properties)
      if (p.first == AName) return &p.second;
    return nullptr;
  }
};

[[noreturn]] void damaged(const std::string& ASection, const std::string& AWhat) {
  throw ELayoutStoreError("The stored layout is damaged: " + AWhat + " in [" + ASection + "]");
}

// ---------------------------------------------------------------------------------------
// Values.

bool isIntegerType(TVarType AType) {
  // Besides choosing the stored kind, this decides which values applyChildren sorts as positions.
  // Booleans are not counted as integers.
  switch (AType) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

// A text an INI line keeps as it is: printable, not empty-looking at its ends (lines are
// trimmed when read).
bool isPlainText(const std::string& AText) {
  // Empty text passes and is stored as a bare "S:".
  if (!AText.empty() && (AText.front() == ' ' || AText.back() == ' ')) return false;
  return std::all_of(AText.begin(), AText.end(), [](char c) {
    // Where char is signed, a byte such as 0xE9 would be -23 and fail the test below; as unsigned
    // it is 233 and counts as plain.
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7F;
  });
}

std::string formatDouble(double AValue) {
  char buffer[64];
  // Seventeen significant digits bring any IEEE double back exactly: 0.1 becomes
  // 0.10000000000000001. The longest such text, with sign, point and exponent, has 24 characters
  // and fits the buffer.
  std::snprintf(buffer, sizeof buffer, "%.17g", AValue);
  return buffer;
}

std::string encodeValue(const Variant& AValue, const std::string& AName) {
  // The letter before the colon tells decodeValue how to read the rest: the integer 42 becomes
  // "I:42". Narrower types are not kept apart, so a byte comes back as an int and a currency value
  // as a double.
  const TVarType type = AValue.VType();
  if (type == varEmpty) return "E:";
  if (type == varNull) return "N:";
  if (type == varBoolean) return AValue.AsBoolean() ? "B:True" : "B:False";
  if (isIntegerType(type)) return "I:" + std::to_string(AValue.AsInt64());
  if (type == varSingle || type == varDouble || type == varCurrency) return "F:" + formatDouble(AValue.AsDouble());
  if (type == varDate) return "D:" + formatDouble(AValue.AsDateTime());
  if (type == varString || type == varOleStr) {
    std::string text = AValue.AsString();
    // Text that a line could not carry unchanged, such as one with a line break, goes out in
    // hexadecimal.
    return isPlainText(text) ? "S:" + text : "X:" + cxStringToHexString(text);
  }
  // Arrays, interfaces and other kinds without a letter stop the save instead of being dropped
  // silently.
  throw ELayoutStoreError("The value of \"" + AName + "\" cannot be stored");
}

bool parseInt64(const std::string& AText, Int64& AValue) {
  // strtoll would skip leading blanks and accept a plus sign; this check refuses both, since
  // std::to_string writes neither.
  if (AText.empty() || (AText[0] != '-' && (AText[0] < '0' || AText[0] > '9'))) return false;
  // strtoll sets errno only on failure, so an earlier error has to be cleared first.
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(AText.c_str(), &end, 10);
  // The whole text must be consumed: "12x" stops at the x, and a lone "-" converts nothing, so
  // both are refused. A number beyond 64 bits sets errno.
  if (errno != 0 || end != AText.c_str() + AText.size()) return false;
  AValue = value;
  return true;
}

bool parseDouble(const std::string& AText, double& AValue) {
  if (AText.empty() || AText[0] == ' ') return false;
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(AText.c_str(), &end);
  if (errno != 0 || end != AText.c_str() + AText.size()) return false;
  AValue = value;
  return true;
}

Variant decodeValue(const std::string& AText, const std::string& ASection, const std::string& AName) {
  // The shortest valid value is a letter and a colon, as in "E:". The check also makes the
  // substr(2) below valid.
  if (AText.size() < 2 || AText[1] != ':') damaged(ASection, "the value of \"" + AName + "\" has no kind");
  const std::string text = AText.substr(2);
  const std::string what = "the value of \"" + AName + "\"";
  switch (AText[0]) {
    case 'E':
      if (!text.empty()) damaged(ASection, what);
      return Variant();
    case 'N':
      if (!text.empty()) damaged(ASection, what);
      return Null();
    case 'B':
      if (text == "True") return Variant(true);
      if (text == "False") return Variant(false);
      // damaged does not return, so control cannot run on into the next case.
      damaged(ASection, what);
    case 'I': {
      Int64 value = 0;
      if (!parseInt64(text, value)) damaged(ASection, what);
      // Values that fit 32 bits come back as int, larger ones such as 5000000000 as a 64-bit
      // integer, whatever width was stored.
      if (value >= INT32_MIN && value <= INT32_MAX) return Variant(static_cast<int>(value));
      return Variant(static_cast<long long>(value));
    }
    // Both kinds share the number format; only the letter decides whether the result is a plain
    // double or a date.
    case 'F':
    case 'D': {
      double value = 0;
      if (!parseDouble(text, value)) damaged(ASection, what);
      return AText[0] == 'F' ? Variant(value) : VarFromDateTime(value);
    }
    case 'S':
      return Variant(text);
    case 'X':
      if (text.size() % 2 != 0) damaged(ASection, what);
      try {
        return Variant(cxHexStringToString(text));
      } catch (const EcxHexStringConvertError&) {
        // The conversion error is turned into ELayoutStoreError, so callers see one exception type
        // that names the section and the value.
        damaged(ASection, what);
      }
    default:
      damaged(ASection, what + " has an unknown kind");
  }
}

// ---------------------------------------------------------------------------------------
// Objects: their stored names and values, through the store interface and, for objects that
// are not components (summary items and groups), their published settings too.

class StoredAccess {
public:
  // Names from the store interface are added first. Since add ignores a name it already has, a
  // property offered both ways is read and written through the interface.
  explicit StoredAccess(TObject* AObject) : FObject(AObject), FStore(Supports<IcxPropertyStoreObject>(AObject)) {
    if (FStore) {
      TStringList names;
      FStore->GetStoredProperties(&names);
      for (Integer i = 0; i < names.Count(); ++i) add(names.Strings(i), true);
    }
    if (!dynamic_cast<TComponent*>(AObject)) {
      TTypeKinds kinds{tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkLString, tkInt64};
      // Read-only properties are left out because a restore could not set them.
      for (PPropInfo prop : GetPropList(AObject->ClassType(), kinds))
        if (!prop->IsReadOnly) add(prop->Name, false);
    }
  }

  const std::vector<std::string>& Names() const { return FNames; }
  bool Has(const std::string& AName) const { return std::find(FNames.begin(), FNames.end(), AName) != FNames.end(); }

  bool Get(const std::string& AName, Variant& AValue) const {
    // A false result means there is no value to store, and describe then leaves the property out.
    if (isStoreName(AName)) return FStore->GetStoredPropertyValue(AName, AValue);
    AValue = GetPropValue(FObject, AName, true);
    return true;
  }
  void Set(const std::string& AName, const Variant& AValue) const {
    // A name not in the list would go to SetPropValue, so callers pass only names taken from Names
    // or confirmed by Has.
    if (isStoreName(AName))
      FStore->SetStoredPropertyValue(AName, AValue);
    else
      SetPropValue(FObject, AName, AValue);
  }

private:
  void add(const std::string& AName, bool AThroughStore) {
    if (Has(AName)) return;
    // The two vectors grow together: entry i of FThroughStore belongs to name i.
    FNames.push_back(AName);
    FThroughStore.push_back(AThroughStore);
  }
  bool isStoreName(const std::string& AName) const {
    auto it = std::find(FNames.begin(), FNames.end(), AName);
    // Can be true only for names added while FStore was set, so Get and Set may use FStore without
    // testing it.
    return it != FNames.end() && FThroughStore[static_cast<size_t>(it - FNames.begin())];
  }

  TObject* FObject;
  IcxPropertyStoreObject* FStore;
  std::vector<std::string> FNames;
  std::vector<bool> FThroughStore;
};

std::string storedObjectName(TObject* AObject) {
  IcxPropertyStoreObject* store = Supports<IcxPropertyStoreObject>(AObject);
  return store ? store->GetStoredObjectName() : AObject->ClassName();
}

// Takes a snapshot of the object and, by recursion, of its children. The name is passed in because
// a child is stored under the name its parent lists, which is what a restore looks up.
StoredNode describe(TObject* AObject, const std::string& AName) {
  StoredNode node;
  node.ClassName = AObject->ClassName();
  node.Name = AName;
  StoredAccess access(AObject);
  for (const std::string& name : access.Names()) {
    Variant value;
    if (access.Get(name, value)) node.Properties.emplace_back(name, value);
  }
  if (IcxPropertyStoreParent* parent = Supports<IcxPropertyStoreParent>(AObject)) {
    TStringList children;
    parent->GetStoredChildren(&children);
    for (Integer i = 0; i < children.Count(); ++i) {
      if (!children.Objects(i)) continue;
      // Children are found again by name: two under one name could not come back apart.
      for (const StoredNode& other : node.Children)
        if (other.Name == children.Strings(i))
          throw ELayoutStoreError("The layout cannot be stored: two objects are stored as \"" + other.Name + "\"");
      node.Children.push_back(describe(children.Objects(i), children.Strings(i)));
    }
  }
  return node;
}

// ---------------------------------------------------------------------------------------
// The INI form.

std::string childSection(const std::string& ASection, size_t AIndex) { return ASection + "." + std::to_string(AIndex); }

// Erases a stored object's section and those of its children.
void eraseSections(TCustomIniFile* AStore, const std::string& ASection, int ADepth) {
  // A missing section ends the recursion.
  if (ADepth > kMaxDepth || !AStore->SectionExists(ASection)) return;
  Int64 count = 0;
  // Child sections are reached only through the stored count, so it has to be read before the
  // section is erased. If it is unreadable or out of range, only this section goes.
  if (parseInt64(AStore->ReadString(ASection, kChildrenKey, ""), count) && count > 0 && count <= kMaxChildren)
    for (size_t i = 0; i < static_cast<size_t>(count); ++i)
      eraseSections(AStore, childSection(ASection, i), ADepth + 1);
  AStore->EraseSection(ASection);
}

void writeNode(const StoredNode& ANode, TCustomIniFile* AStore, const std::string& ASection, bool ARoot) {
  if (ARoot) AStore->WriteString(ASection, kLayoutKey, kLayoutVersion);
  AStore->WriteString(ASection, kClassKey, ANode.ClassName);
  // The name is encoded like a value, so one with outer blanks or control characters also survives
  // the INI form.
  AStore->WriteString(ASection, kNameKey, encodeValue(Variant(ANode.Name), kNameKey));
  AStore->WriteString(ASection, kChildrenKey, std::to_string(ANode.Children.size()));
  for (const auto& p : ANode.Properties) AStore->WriteString(ASection, p.first, encodeValue(p.second, p.first));
  // Nesting shows in the section names: the first child of "Grid" goes to "Grid.0", and that
  // child's third child to "Grid.0.2".
  for (size_t i = 0; i < ANode.Children.size(); ++i)
    writeNode(ANode.Children[i], AStore, childSection(ASection, i), false);
}

StoredNode readNode(TCustomIniFile* AStore, const std::string& ASection, int ADepth) {
  // The root is read at depth 0, so depth 16 is still accepted and 17 refused.
  if (ADepth > kMaxDepth) damaged(ASection, "objects nested too deep");
  if (!AStore->SectionExists(ASection)) damaged(ASection, "the section is missing");
  StoredNode node;
  node.ClassName = AStore->ReadString(ASection, kClassKey, "");
  if (node.ClassName.empty()) damaged(ASection, "no class");
  if (!AStore->ValueExists(ASection, kNameKey)) damaged(ASection, "no name");
  node.Name = decodeValue(AStore->ReadString(ASection, kNameKey, ""), ASection, kNameKey).AsString();
  Int64 count = 0;
  // A missing count reads as empty text and fails to parse, so it counts as damage and not as zero
  // children.
  if (!parseInt64(AStore->ReadString(ASection, kChildrenKey, ""), count) || count < 0 || count > kMaxChildren)
    damaged(ASection, "no child count");
  TStringList keys;
  AStore->ReadSection(ASection, &keys);
  for (Integer i = 0; i < keys.Count(); ++i) {
    const std::string key = keys.Strings(i);
    if (key.empty() || key[0] == '@') continue;
    node.Properties.emplace_back(key, decodeValue(AStore->ReadString(ASection, key, ""), ASection, key));
  }
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    StoredNode child = readNode(AStore, childSection(ASection, i), ADepth + 1);
    // Children are matched by name during a restore, so two with one name could not be told apart.
    for (const StoredNode& other : node.Children)
      if (other.Name == child.Name) damaged(ASection, "two children named \"" + child.Name + "\"");
    node.Children.push_back(std::move(child));
  }
  return node;
}

// ---------------------------------------------------------------------------------------
// Restoring.

TObject* findChild(TStrings* AChildren, const std::string& AName) {
  for (Integer i = 0; i < AChildren->Count(); ++i)
    if (AChildren->Strings(i) == AName) return AChildren->Objects(i);
  return nullptr;
}

// A stored child whose object exists with another class belongs to another layout.
void checkChildren(TObject* AObject, const StoredNode& ANode) {
  IcxPropertyStoreParent* parent = Supports<IcxPropertyStoreParent>(AObject);
  if (!parent || ANode.Children.empty()) return;
  TStringList current;
  parent->GetStoredChildren(&current);
  for (const StoredNode& child : ANode.Children) {
    TObject* object = findChild(&current, child.Name);
    // A stored child the object lacks is no mismatch; applyChildren will try to create it.
    if (!object) continue;
    if (object->ClassName() != child.ClassName)
      throw ELayoutStoreError("The stored layout belongs to another object: \"" + child.Name + "\" is stored as a " +
                              child.ClassName + ", not a " + object->ClassName());
    checkChildren(object, child);
  }
}

// Records what a restore added. A parent is recorded before children created inside it, so
// deleting in reverse order removes the inner ones while their parent still exists.
struct CreatedChild {
  IcxPropertyStoreParent* Parent;
  std::string Name;
  TObject* Object;
};

void applyNode(TObject* AObject, const StoredNode& ANode, std::vector<CreatedChild>* ACreated);

// The children's values go in name by name; positions (integer values) in ascending order.
void applyChildren(TObject* AObject, const StoredNode& ANode, std::vector<CreatedChild>* ACreated) {
  IcxPropertyStoreParent* parent = Supports<IcxPropertyStoreParent>(AObject);
  if (!parent || ANode.Children.empty()) return;
  TStringList current;
  parent->GetStoredChildren(&current);
  struct Target {
    TObject* Object;
    const StoredNode* Node;
    StoredAccess Access;
  };
  // Filled completely before use: the loops below keep pointers to its elements, which growth
  // would invalidate.
  std::vector<Target> targets;
  for (const StoredNode& child : ANode.Children) {
    TObject* object = findChild(&current, child.Name);
    if (!object) {
      object = parent->CreateStoredChild(child.Name, child.ClassName);
      // The parent may decline to create a child; that part of the layout is then skipped.
      if (!object) continue;
      if (ACreated) ACreated->push_back({parent, child.Name, object});
    }
    targets.push_back({object, &child, StoredAccess(object)});
  }
  std::vector<std::string> names;
  // Collects each property name once, so that one property can be set on all children before the
  // next is touched.
  for (const Target& target : targets)
    for (const std::string& name : target.Access.Names())
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  // A grouped item keeps its sort order in the grouping, and is in the sorting list only
  // when that order is not the ascending one grouping gives: grouping first, so that the
  // sort order and position that follow find the item grouped, as it was when stored.
  auto group = std::find(names.begin(), names.end(), "GroupIndex");
  auto sort = std::find(names.begin(), names.end(), "SortOrder");
  // Moves GroupIndex to just before SortOrder and keeps the rest in order: Width, SortOrder,
  // Visible, GroupIndex becomes Width, GroupIndex, SortOrder, Visible.
  if (group != names.end() && sort != names.end() && group > sort) std::rotate(sort, group, group + 1);
  for (const std::string& name : names) {
    std::vector<std::pair<const Target*, const Variant*>> values;
    // A child takes part only if the layout has the value and the object has the property;
    // otherwise its current setting stays.
    for (const Target& target : targets)
      if (const Variant* value = target.Node->Find(name); value && target.Access.Has(name))
        values.emplace_back(&target, value);
    const bool positions = std::all_of(values.begin(), values.end(),
                                       [](const auto& v) { return isIntegerType(v.second->VType()); });
    // Stored positions A=2, B=0, C=1 are set as B, C, A, so each child is placed after those that
    // belong before it. The stable sort keeps children with equal values in stored order. If even
    // one value is not an integer, the stored order is used for all.
    if (positions)
      std::stable_sort(values.begin(), values.end(),
                       [](const auto& a, const auto& b) { return a.second->AsInt64() < b.second->AsInt64(); });
    for (const auto& v : values) v.first->Access.Set(name, *v.second);
  }
  // At this level the children already have their own values when their children follow, unlike
  // the root, whose values come last.
  for (const Target& target : targets) applyChildren(target.Object, *target.Node, ACreated);
}

// The children first, so that the object's own values (a filter naming items, a summary
// naming columns) find them.
void applyNode(TObject* AObject, const StoredNode& ANode, std::vector<CreatedChild>* ACreated) {
  applyChildren(AObject, ANode, ACreated);
  StoredAccess access(AObject);
  // The object's own list sets the order, and stored names it does not know are ignored.
  for (const std::string& name : access.Names())
    if (const Variant* value = ANode.Find(name)) access.Set(name, *value);
}

std::string rootSection(TObject* AObject, const std::string& ASection) {
  // With no section given, Save and Restore both derive it from the object's stored name, so a
  // layout saved that way is not found after the object is renamed.
  if (!ASection.empty()) return ASection;
  std::string name = storedObjectName(AObject);
  return name.empty() ? kDefaultSection : name;
}

void restoreNode(TObject* AObject, const StoredNode& ANode) {
  if (ANode.ClassName != AObject->ClassName() || ANode.Name != storedObjectName(AObject))
    throw ELayoutStoreError("The stored layout belongs to another object: " + ANode.ClassName + " \"" + ANode.Name +
                            "\"");
  // Runs over the whole tree before the first change, so a layout with a mismatched class is
  // refused with the object untouched.
  checkChildren(AObject, ANode);
  // The state to fall back on has to be taken before anything is applied.
  const StoredNode before = describe(AObject, ANode.Name);
  // Declared before undo and so destroyed after it: for a view, the lock also covers the rollback.
  std::optional<GridViewUpdateLock> lock;
  if (auto* view = dynamic_cast<TcxCustomGridView*>(AObject)) lock.emplace(view);
  std::vector<CreatedChild> created;
  // A value the object refuses part way leaves it as it was before the restore.
  ScopeExit undo([&] {
    // Created children go first; the earlier values are then applied to the objects that were
    // there before. The null list means this pass records nothing.
    for (auto it = created.rbegin(); it != created.rend(); ++it) it->Parent->DeleteStoredChild(it->Name, it->Object);
    applyNode(AObject, before, nullptr);
  });
  applyNode(AObject, ANode, &created);
  // Reached only if nothing was thrown; from here on the new values stay.
  undo.Dismiss();
}

StoredNode readLayout(TCustomIniFile* AStore, const std::string& ASection) {
  if (!AStore->SectionExists(ASection) || AStore->ReadString(ASection, kLayoutKey, "") != kLayoutVersion)
    throw ELayoutStoreError("No layout is stored under \"" + ASection + "\"");
  return readNode(AStore, ASection, 0);
}

}  // namespace

void GridLayoutStore::Save(TObject* AObject, TCustomIniFile* AStore, const std::string& ASection) {
  // The object is described before the old layout is erased, so duplicate child names are refused
  // while the old sections still stand. Erasing first matters because writing alone would leave
  // behind old keys, which readNode would take for properties, and the sections of children no
  // longer present.
  const std::string section = rootSection(AObject, ASection);
  StoredNode node = describe(AObject, storedObjectName(AObject));
  eraseSections(AStore, section, 0);
  writeNode(node, AStore, section, true);
}

void GridLayoutStore::Restore(TObject* AObject, TCustomIniFile* AStore, const std::string& ASection) {
  // The layout is read and decoded in full before restoreNode starts, so a damaged store throws
  // without touching the object.
  restoreNode(AObject, readLayout(AStore, rootSection(AObject, ASection)));
}

void GridLayoutStore::SaveToStream(TObject* AObject, TStream* AStream) {
  // Only a memory buffer for the INI text; the stream receives its lines.
  TMemIniFile store("");
  Save(AObject, &store);
  TStringList lines;
  store.GetStrings(&lines);
  lines.SaveToStream(AStream);
}

void GridLayoutStore::RestoreFromStream(TObject* AObject, TStream* AStream) {
  TStringList lines;
  lines.LoadFromStream(AStream);
  TMemIniFile store("");
  store.SetStrings(&lines);
  Restore(AObject, &store);
}

void GridLayoutStore::SaveToIniFile(TObject* AObject, const std::string& AFileName, const std::string& ASection) {
  TMemIniFile store(AFileName);
  // Changes only the store in memory; an exception here leaves before UpdateFile is called.
  Save(AObject, &store, ASection);
  // TStrings writes the file whole through a temporary file.
  store.UpdateFile();
}

void GridLayoutStore::RestoreFromIniFile(TObject* AObject, const std::string& AFileName,
                                         const std::string& ASection) {
  TMemIniFile store(AFileName);
  Restore(AObject, &store, ASection);
}

void GridLayoutStore::SaveToRegistry(TObject* AObject, const std::string& AKey, const std::string& AValueName) {
  TStringStream stream;
  // The text is produced before the key is opened, so a failed save does not create an empty key.
  SaveToStream(AObject, &stream);
  TRegistry registry;
  if (!registry.OpenKey(AKey, true)) throw ELayoutStoreError("The registry key \"" + AKey + "\" cannot be opened");
  // The whole INI text, with all its sections, goes into a single string value.
  registry.WriteString(AValueName, stream.DataString());
}

void GridLayoutStore::RestoreFromRegistry(TObject* AObject, const std::string& AKey, const std::string& AValueName) {
  std::string text;
  {
    // Read access is enough here, and the block destroys the registry object before the restore
    // begins.
    TRegistry registry(KEY_READ);
    if (!registry.OpenKeyReadOnly(AKey) || !registry.ValueExists(AValueName))
      throw ELayoutStoreError("No layout is stored under \"" + AKey + "\\" + AValueName + "\"");
    text = registry.ReadString(AValueName);
  }
  TStringStream stream(text);
  RestoreFromStream(AObject, &stream);
}
