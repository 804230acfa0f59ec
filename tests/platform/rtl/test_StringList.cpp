// TStrings and TStringList: sorting and duplicates, case rules on cp1252 text, delimited
// text, name=value lines, text splitting, change events, files and errors.
#include "TestFramework.h"
#include "RtlTestHelpers.h"
#include "platform/rtl/Classes.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Clears first, so one list can serve a whole table of cases. Each line goes through Add, so the
// list's own rules and events apply.
void fill(TStrings& list, const std::vector<std::string>& lines) {
  list.Clear();
  for (const auto& s : lines) list.Add(s);
}

// Records change events with the count each one saw.
class EventLog : public TObject {
public:
  // One entry for each event, such as "changing@0". The number is the count at that moment: before
  // the change for Changing, after it for Change.
  std::vector<std::string> events;
  void Changing(TObject* sender) { events.push_back("changing@" + std::to_string(countOf(sender))); }
  void Change(TObject* sender) { events.push_back("change@" + std::to_string(countOf(sender))); }

private:
  // The cast is unchecked, so this log may be connected only to the events of a TStrings.
  static Integer countOf(TObject* sender) { return static_cast<TStrings*>(sender)->Count(); }
};

// A TStrings that supplies only the operations a subclass must supply.
class MinimalStrings : public TStrings {
public:
  // Holds the lines and nothing else. There are no objects, no order and no events, so whatever
  // else the class can do comes from TStrings, built on the five operations below.
  std::vector<std::string> data;
  std::string Get(Integer Index) const override { return data.at(static_cast<size_t>(Index)); }
  Integer GetCount() const override { return static_cast<Integer>(data.size()); }
  // The index goes straight to the vector, so it must lie between 0 and the count, where the count
  // itself appends.
  void Insert(Integer Index, const std::string& S) override { data.insert(data.begin() + Index, S); }
  void Delete(Integer Index) override { data.erase(data.begin() + Index); }
  void Clear() override { data.clear(); }
};

// A string list that reports every line stored through InsertItem.
class InsertTracingList : public TStringList {
public:
  std::vector<std::string> inserted;

protected:
  void InsertItem(Integer Index, const std::string& S, TObject* AObject) override {
    // Noted before the inherited call, with the index the list has chosen, so the entry shows
    // where the line was about to go.
    inserted.push_back(std::to_string(Index) + ":" + S);
    TStringList::InsertItem(Index, S, AObject);
  }
};

// Only builds the name. A test that makes the file must delete it at its end, as there is no
// fixture here to do so.
std::string tempPath(const std::string& name) {
  return GetTempDir() + "classes-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

// Reads through a file stream and not a string list, so the line breaks are seen exactly as they
// are on the disk.
std::string readBytes(const std::string& path) {
  TFileStream f(path, fmOpenRead);
  std::string bytes(static_cast<size_t>(f.Size()), '\0');
  f.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes) {
  TFileStream f(path, fmCreate);
  f.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

}  // namespace

// =======================================================================================
// Sorting, Find and duplicates

TEST(StringList, SortedListInsertsInCollationOrder) {
  TStringList list;
  // Set while the list is empty, so each Add must find its own place and nothing is sorted
  // afterwards.
  list.SetSorted(true);
  // Accented capitals sort beside their plain letters, not after 'z' as their byte codes
  // would put them.
  for (const char* s : {"pêra", "Ábaco", "banana", "abacaxi", "Zebu", "éter"}) list.Add(s);
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"abacaxi", "Ábaco", "banana", "éter", "pêra", "Zebu"}));
}

TEST(StringList, FindGivesTheIndexOrTheInsertionPoint) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"b", "d", "f"}) list.Add(s);
  struct Case {
    const char* s;
    bool found;
    Integer index;
  };
  // When the text is missing, the index tells where it would go: "c" belongs between "b" at 0 and
  // "d" at 1, so it gets 1, and "g" comes after everything and gets 3, the count. "D" finds "d",
  // because case is ignored unless the list is told otherwise.
  for (const Case& c : {Case{"a", false, 0}, Case{"b", true, 0}, Case{"c", false, 1}, Case{"D", true, 1},
                        Case{"e", false, 2}, Case{"f", true, 2}, Case{"g", false, 3}}) {
    // A value that Find can't give, so an index left unset would be noticed.
    Integer index = -99;
    EXPECT_EQ(list.Find(c.s, index), c.found) << "Find(" << c.s << ")";
    EXPECT_EQ(index, c.index) << "Find(" << c.s << ")";
  }
  EXPECT_EQ(list.IndexOf("F"), 2);
  // IndexOf answers -1 for the same text for which Find gives the insertion point 1.
  EXPECT_EQ(list.IndexOf("c"), -1);
}

TEST(StringList, SettingSortedSortsTheLinesWithTheirObjects) {
  TStringList list;
  // The objects live on the stack and are only compared by address. The list holds pointers to
  // them and must not free them.
  TObject one, two, three;
  list.AddObject("c", &three);
  list.AddObject("a", &one);
  list.AddObject("b", &two);
  list.SetSorted(true);
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(list.Objects(0), &one);
  EXPECT_EQ(list.Objects(2), &three);
  // Once the list is sorted, Add no longer appends: "ab" goes between "a" and "b", at index 1.
  list.Add("ab");
  EXPECT_EQ(list.IndexOf("ab"), 1);
}

TEST(StringList, DuplicatesModesOnSortedAndUnsortedLists) {
  struct Case {
    bool sorted;
    TDuplicates mode;
    Integer expectedCount;
    const char* error;  // "" when no error
  };
  const std::vector<Case> cases = {
      {true, dupIgnore, 2, ""},
      {true, dupAccept, 3, ""},
      {true, dupError, 2, "String list does not allow duplicates"},
      {false, dupError, 3, ""},  // duplicates are looked for only in sorted lists
      {false, dupIgnore, 3, ""},
  };
  for (const Case& c : cases) {
    TStringList list;
    // Both settings are made while the list is empty, so they act only on the lines added below.
    list.SetDuplicates(c.mode);
    list.SetSorted(c.sorted);
    list.Add("maçã");
    list.Add("uva");
    // The table writes "" for the cases that raise nothing, so messageOf has to answer "" when the
    // call goes through.
    std::string error = messageOf<EStringListError>([&] {
      // "maçã" stands at index 0, before "uva". A sorted list takes this line for a duplicate of
      // it, as case doesn't count.
      Integer index = list.Add("MAÇÃ");  // same text without regard to case
      if (c.sorted && c.mode == dupIgnore) {
        EXPECT_EQ(index, 0) << "dupIgnore returns the existing line's index";
      }
    });
    // With dupError the count stays at 2, so the refusal comes before anything is stored. The
    // unsorted lists take the line in every mode tried and reach 3.
    EXPECT_EQ(list.Count(), c.expectedCount) << "sorted=" << c.sorted << " mode=" << c.mode;
    EXPECT_EQ(error, c.error) << "sorted=" << c.sorted << " mode=" << c.mode;
  }
}

TEST(StringList, CaseSensitivityAppliesToAccentedLetters) {
  TStringList list;
  list.Add("ação");
  list.Add("Órgão");
  EXPECT_EQ(list.IndexOf("AÇÃO"), 0);
  EXPECT_EQ(list.IndexOf("órgão"), 1);
  // From here on only the exact spelling matches. "Órgão" is still found, while the forms in other
  // case, which matched a moment ago, are not.
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("AÇÃO"), -1);
  EXPECT_EQ(list.IndexOf("órgão"), -1);
  EXPECT_EQ(list.IndexOf("Órgão"), 1);

  list.SetSorted(true);
  EXPECT_EQ(list.IndexOf("AÇÃO"), -1) << "sorted search should be case sensitive too";
  EXPECT_EQ(list.IndexOf("ação"), 0);
}

TEST(StringList, SwitchingCaseSensitivityKeepsASortedListSearchable) {
  TStringList list;
  // Without regard to case "b" and "B" are the same text, so any mode but dupAccept would drop or
  // refuse the second of each pair.
  list.SetDuplicates(dupAccept);
  list.SetSorted(true);
  for (const char* s : {"b", "B", "a", "A", "é", "É"}) list.Add(s);
  // Lines that counted as equal until now have an order between them. The list must be put in that
  // order again, or a search that relies on it could miss a line that is there.
  list.SetCaseSensitive(true);
  for (Integer i = 0; i + 1 < list.Count(); ++i)
    EXPECT_LE(AnsiCompareStr(list[i], list[i + 1]), 0) << "lines " << i << " and " << i + 1 << ": " << list[i]
                                                         << " / " << list[i + 1];
  for (const char* s : {"a", "A", "b", "B", "é", "É"}) {
    Integer i = list.IndexOf(s);
    // Stops the test on -1, which is no index for the line below.
    ASSERT_GE(i, 0) << s << " should be found after the switch";
    EXPECT_EQ(list[i], s);
  }
}

TEST(StringList, SortAndCustomSortOnUnsortedList) {
  TStringList list;
  fill(list, {"ccc", "a", "bb", "dddd"});
  // The comparison gets two indexes into the list and returns a negative number when the first
  // line goes first. Second length minus first puts the longest on top: for "a" and "ccc" it gives
  // 3 - 1 = 2, so "ccc" comes before "a". The sizes are cast before the subtraction because they
  // are unsigned and could not go below zero.
  list.CustomSort([](TStringList* l, Integer i1, Integer i2) {
    return static_cast<Integer>(l->Strings(i2).size()) - static_cast<Integer>(l->Strings(i1).size());
  });
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"dddd", "ccc", "bb", "a"}));
  // Sorts by text again, without a trace of the order by length.
  list.Sort();
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"a", "bb", "ccc", "dddd"}));
}

TEST(StringList, EveryInsertionGoesThroughInsertItem) {
  InsertTracingList list;
  list.Add("x");
  list.Insert(0, "w");
  list.AddObject("z", nullptr);
  list.SetSorted(true);
  list.Add("y");
  // Add and AddObject arrive with the count as their index, so "x" comes in at 0 and "z" at 2.
  // Sorting the list moves no line through InsertItem. After it "y" is sent to 2, between "x" and
  // "z".
  EXPECT_EQ(list.inserted, (std::vector<std::string>{"0:x", "0:w", "2:z", "2:y"}));
}

// =======================================================================================
// Delimited and comma text

TEST(StringList, CommaTextQuotesWhatNeedsQuoting) {
  struct Case {
    std::vector<std::string> lines;
    std::string text;
  };
  // A line is quoted when it holds a blank, a tab, the comma or the quote itself, and quotes
  // inside it are doubled. An empty line needs no quotes between commas, but when it is the only
  // line it is written as "\"\"", or it could not be told from an empty list.
  const std::vector<Case> cases = {
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"", "x", ""}, ",x,"},
      {{""}, "\"\""},
      {{}, ""},
      {{"ação", "pão"}, "ação,pão"},  // letters above 0x7F are not blanks
      {{"tab\there"}, "\"tab\there\""},
      {{"semi;colon"}, "semi;colon"},
  };
  TStringList list;
  for (const Case& c : cases) {
    fill(list, c.lines);
    EXPECT_EQ(list.CommaText(), c.text) << ::testing::PrintToString(c.lines);
  }
}

TEST(StringList, CommaTextSplitsOnDelimitersAndBlanksOutsideQuotes) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // Blanks separate items just as commas do, but blanks around a comma add none. Two commas in a
  // row hold an empty item between them. A comma as the very last character also opens an empty
  // item, which "a," shows and "a, " doesn't. Text right after a closing quote starts an item of
  // its own.
  const std::vector<Case> cases = {
      {"a,b", {"a", "b"}},
      {"a b", {"a", "b"}},
      {"\"a b\",c", {"a b", "c"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"a, ", {"a"}},  // the delimiter does not end the text: no empty item
      {",a", {"", "a"}},
      {"  a  ,  b  ", {"a", "b"}},
      {"\"\"", {""}},
      {"", {}},
      {"ação,pão", {"ação", "pão"}},
      {"\"x,y\"z", {"x,y", "z"}},
  };
  TStringList list;
  for (const Case& c : cases) {
    // Replaces all lines, so the list can be used again without clearing it.
    list.SetCommaText(c.text);
    EXPECT_EQ(linesOf(list), c.lines) << "CommaText " << c.text;
  }
}

TEST(StringList, DelimitedTextUsesTheListsDelimiterAndQuote) {
  TStringList list;
  list.SetDelimiter(';');
  list.SetQuoteChar('\'');
  // With these settings "a;b" needs quotes for its delimiter, "c d" for its blank and "it's" for
  // its quote, which is doubled. "e,f" is plain text. CommaText turns this round: now "e,f" is
  // quoted, and "a;b" and "it's" are not.
  fill(list, {"a;b", "c d", "it's", "e,f"});
  EXPECT_EQ(list.DelimitedText(), "'a;b';'c d';'it''s';e,f");
  EXPECT_EQ(list.CommaText(), "a;b,\"c d\",it's,\"e,f\"");
  EXPECT_EQ(list.Delimiter(), ';') << "reading CommaText keeps the list's delimiter";

  TStringList back;
  back.SetDelimiter(';');
  back.SetQuoteChar('\'');
  // What one list writes, another with the same delimiter and quote must read back unchanged.
  back.SetDelimitedText(list.DelimitedText());
  EXPECT_EQ(linesOf(back), linesOf(list));

  // Setting CommaText, unlike reading it, leaves the list with the comma and the double quote as
  // its own settings.
  back.SetCommaText("x,y");
  EXPECT_EQ(back.Delimiter(), ',');
  EXPECT_EQ(back.QuoteChar(), '"');
}

// =======================================================================================
// Names and values

TEST(StringList, NamesAndValuesReadTheFirstSeparator) {
  TStringList list;
  // The name ends at the first separator, so "x=a=b" is the name "x" with the value "a=b".
  // "semvalor" has no separator and so no name. "=vazio" has one, but the name before it is empty.
  fill(list, {"nome=João", "idade=30", "semvalor", "x=a=b", "=vazio"});
  EXPECT_EQ(list.Names(0), "nome");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.Names(4), "");
  // Names are found without regard to case.
  EXPECT_EQ(list.Values("NOME"), "João");
  EXPECT_EQ(list.Values("x"), "a=b");
  EXPECT_EQ(list.Values("semvalor"), "") << "a line without separator has no name";
  EXPECT_EQ(list.IndexOfName("semvalor"), -1);
  EXPECT_EQ(list.ValueFromIndex(3), "a=b");
  EXPECT_EQ(list.ValueFromIndex(4), "vazio");
  // An index of -1 gives "" here, while Get raises for the same index.
  EXPECT_EQ(list.ValueFromIndex(-1), "");
}

TEST(StringList, SettingValuesReplacesAddsOrDeletes) {
  TStringList list;
  fill(list, {"nome=João", "idade=30"});
  // The whole line is written anew, so the name takes the spelling of this call: "idade" becomes
  // "IDADE" and keeps its place in the list.
  list.SetValues("IDADE", "31");
  list.SetValues("cidade", "São Paulo");
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"nome=João", "IDADE=31", "cidade=São Paulo"}));
  // An empty value removes the line, so a line such as "nome=" can't be made this way.
  list.SetValues("nome", "");
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"IDADE=31", "cidade=São Paulo"}));
  list.SetValues("ausente", "");
  EXPECT_EQ(list.Count(), 2) << "clearing a missing name changes nothing";

  list.SetValueFromIndex(1, "Recife");
  // An index of -1 adds a line. There is no name to give it, so it starts with the separator. With
  // a valid index, as above, the line keeps its name and only the value changes.
  list.SetValueFromIndex(-1, "novo");
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"IDADE=31", "cidade=Recife", "=novo"}));
  // As with SetValues, an empty value deletes the line, and the count falls from 3 to 2.
  list.SetValueFromIndex(0, "");
  EXPECT_EQ(list.Count(), 2);
}

TEST(StringList, NameValueSeparatorIsConfigurable) {
  TStringList list;
  // From now on "=" is an ordinary character, so the name in "a=1:x" is "a=1". Lines that
  // SetValues adds use the colon too.
  list.SetNameValueSeparator(':');
  fill(list, {"a=1:x", "b:2"});
  EXPECT_EQ(list.Values("b"), "2");
  EXPECT_EQ(list.Names(0), "a=1");
  list.SetValues("c", "3");
  EXPECT_EQ(list[2], "c:3");
}

// =======================================================================================
// Text

TEST(StringList, TextSplitsOnCrLfCrAndLf) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A break ends a line and doesn't start another, so a text that ends with one gives no extra
  // empty line: "a\r\n\r\n" is "a" and one empty line. CR LF counts once, but LF CR counts as two
  // breaks.
  const std::vector<Case> cases = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
      {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"", {}},
      {std::string("x\0y", 3), {"x"}},  // the text ends at a null character
      {"  lead\ttab  ", {"  lead\ttab  "}},
  };
  TStringList list;
  for (const Case& c : cases) {
    list.SetText(c.text);
    EXPECT_EQ(linesOf(list), c.lines) << ::testing::PrintToString(c.text);
  }
}

TEST(StringList, TextEndsEveryLineWithCrLf) {
  TStringList list;
  EXPECT_EQ(list.Text(), "");
  fill(list, {""});
  // An empty list gives "" and a list with one empty line gives a single break, so the two can be
  // told apart when the text is read back.
  EXPECT_EQ(list.Text(), "\r\n");
  fill(list, {"um", "", "três"});
  EXPECT_EQ(list.Text(), "um\r\n\r\ntrês\r\n");
}

// =======================================================================================
// Change events and updates

TEST(StringList, ChangeEventsSurroundEachChange) {
  // Declared before the list and so destroyed after it. An event that the list fired while being
  // destroyed would still find a living log.
  EventLog log;
  TStringList list;
  list.SetOnChanging(TNotifyEvent(&log, &EventLog::Changing));
  list.SetOnChange(TNotifyEvent(&log, &EventLog::Change));
  list.Add("a");
  list.Put(0, "b");
  list.Delete(0);
  // Each pair shows the count before and after its call: 0 and 1 for Add, 1 and 1 for Put, 1 and 0
  // for Delete.
  EXPECT_EQ(log.events, (std::vector<std::string>{"changing@0", "change@1", "changing@1", "change@1",
                                                  "changing@1", "change@0"}));
  log.events.clear();
  list.Clear();
  EXPECT_TRUE(log.events.empty()) << "clearing an empty list is no change";
}

TEST(StringList, UpdatesFireOneChangingAndOneChange) {
  EventLog log;
  TStringList list;
  list.SetOnChanging(TNotifyEvent(&log, &EventLog::Changing));
  list.SetOnChange(TNotifyEvent(&log, &EventLog::Change));
  // The outermost BeginUpdate fires Changing, while the list is still empty, hence "changing@0".
  // Inside it the calls are counted and all events are held back.
  list.BeginUpdate();
  list.Add("x");
  list.BeginUpdate();
  list.Add("y");
  // Takes the update count from 2 to 1 only, so no Change is fired yet, and Exchange below stays
  // silent as well. The Change comes with the EndUpdate that reaches 0, when both lines are in.
  list.EndUpdate();
  list.Exchange(0, 1);
  EXPECT_EQ(list.UpdateCount(), 1);
  list.EndUpdate();
  EXPECT_EQ(log.events, (std::vector<std::string>{"changing@0", "change@2"}));
  EXPECT_EQ(list.UpdateCount(), 0);

  log.events.clear();
  list.SetText("p\r\nq\r\nr");
  // Changing sees the 2 old lines and Change the 3 new ones. The moment in between, when the list
  // is emptied, must not show.
  EXPECT_EQ(log.events, (std::vector<std::string>{"changing@2", "change@3"})) << "SetText is one update";
}

// =======================================================================================
// Other operations

TEST(StringList, MoveExchangeAndAssignCarryObjects) {
  TObject o1, o2, o3;
  TStringList list;
  list.AddObject("um", &o1);
  list.AddObject("dois", &o2);
  list.AddObject("três", &o3);
  // The target index counts in the finished list: "um" ends at 2, and the two lines behind it move
  // up by one. Its object goes with it.
  list.Move(0, 2);
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"dois", "três", "um"}));
  EXPECT_EQ(list.Objects(2), &o1);
  // The order is now "três", "dois", "um", so the objects at 0 and 1 are those of the third and
  // the second line added.
  list.Exchange(0, 1);
  EXPECT_EQ(list.Objects(0), &o3);
  EXPECT_EQ(list.IndexOfObject(&o2), 1);

  // Changed from its usual value to show that Assign carries the settings over along with the
  // lines and objects.
  list.SetDelimiter('|');
  TStringList copy;
  copy.Add("old");
  copy.Assign(&list);
  EXPECT_EQ(linesOf(copy), linesOf(list));
  EXPECT_EQ(copy.Objects(2), &o1);
  EXPECT_EQ(copy.Delimiter(), '|');
  EXPECT_TRUE(copy.Equals(&list));
  // Differs only in case, which is enough for Equals, though IndexOf would take the two for the
  // same.
  copy.Put(0, "TRÊS");
  EXPECT_FALSE(copy.Equals(&list)) << "Equals compares exact text";
}

TEST(StringList, AssignFromItselfKeepsEveryStringAndObject) {
  TObject o1;
  TStringList list;
  list.AddObject("um", &o1);
  list.Add("dois");
  // Calls Assign through the base class, as code that knows only TStrings would. An Assign that
  // cleared the target before copying would empty its own source here.
  TStrings& asStrings = list;
  asStrings.Assign(&list);
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"um", "dois"})) << "assigning a list to itself empties nothing";
  EXPECT_EQ(list.Objects(0), &o1);
}

TEST(StringList, MinimalSubclassGetsTheWholeBehaviour) {
  MinimalStrings lines;
  // TStrings has to build each of these steps from the few operations the subclass has. The lines
  // go from b=2, a=1, c to a=1, b=2, c after Move. Put and SetValues make them a=1, b=20, c=3, and
  // Exchange then swaps the first and the last.
  lines.SetText("b=2\r\na=1\r\nc");
  lines.Move(1, 0);
  lines.Put(2, "c=3");
  lines.SetValues("b", "20");
  lines.Exchange(0, 2);
  EXPECT_EQ(lines.data, (std::vector<std::string>{"c=3", "b=20", "a=1"}));
  EXPECT_EQ(lines.IndexOf("B=20"), 1);
  EXPECT_EQ(lines.CommaText(), "c=3,b=20,a=1");
  TStringList copy;
  copy.Assign(&lines);
  EXPECT_EQ(copy.Text(), "c=3\r\nb=20\r\na=1\r\n");
}

// =======================================================================================
// Files and streams

TEST(StringList, SaveToFileWritesCp1252LinesWithCrLf) {
  std::string path = tempPath("save.txt");
  TStringList list;
  fill(list, {"ação", "", "pão de açúcar"});
  list.SaveToFile(path);
  // The expected bytes are written as escapes, one for each accented letter, so they don't depend
  // on the encoding of this source. The literal is split before "car" because "c" is a hex digit
  // and would be read as part of the escape.
  EXPECT_EQ(readBytes(path), std::string("a\xE7\xE3o\r\n\r\np\xE3o de a\xE7\xFA" "car\r\n"));
  DeleteFile(path);
}

TEST(StringList, LoadFromFileAcceptsLfAndCrLfAndKeepsBytes) {
  std::string path = tempPath("load.txt");
  // Mixes both kinds of break and ends without one. Loading must give four lines all the same,
  // with the old line gone.
  writeBytes(path, "Jos\xE9\r\nMar\xEDlia\nC\xE9sar\r\n\xC1rea");
  TStringList list;
  list.Add("old");
  list.LoadFromFile(path);
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"José", "Marília", "César", "Área"}));
  list.SaveToFile(path);
  // Saving writes CR LF after every line, so the single LF is replaced and the last line gains a
  // break. The letters keep their bytes.
  EXPECT_EQ(readBytes(path), std::string("Jos\xE9\r\nMar\xEDlia\r\nC\xE9sar\r\n\xC1rea\r\n"));
  DeleteFile(path);
}

TEST(StringList, LoadFromStreamStartsAtThePosition) {
  TStringStream stream("skip\r\nA\r\nB");
  // "skip" and its break take 4 + 2 = 6 bytes, so loading starts at "A". The memory stream's
  // LoadFromStream, by contrast, rewinds its source.
  stream.SetPosition(6);
  TStringList list;
  list.LoadFromStream(&stream);
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"A", "B"}));
}

TEST(StringList, LoadFromMissingFileNamesTheFile) {
  std::string path = tempPath("missing.txt");
  TStringList list;
  std::string message = messageOf<EFOpenError>([&] { list.LoadFromFile(path); });
  // The system's reason follows the name, so the message is searched and not compared as a whole.
  EXPECT_NE(message.find("Cannot open file \"" + ExpandFileName(path) + "\""), std::string::npos) << message;
}

// =======================================================================================
// Errors

TEST(StringList, BadIndexesAndSortedEditsRaiseStringListError) {
  TStringList list;
  fill(list, {"a", "b"});
  TStringList sorted;
  sorted.SetSorted(true);
  sorted.Add("a");
  expectMessages<EStringListError>({
      {"Get(-1)", [&] { list.Get(-1); }, "List index out of bounds (-1)"},
      {"Get(Count)", [&] { list.Get(2); }, "List index out of bounds (2)"},
      {"Objects(Count)", [&] { list.Objects(2); }, "List index out of bounds (2)"},
      {"Put(Count)", [&] { list.Put(2, "x"); }, "List index out of bounds (2)"},
      {"PutObject(-1)", [&] { list.PutObject(-1, nullptr); }, "List index out of bounds (-1)"},
      {"Delete(Count)", [&] { list.Delete(2); }, "List index out of bounds (2)"},
      {"Insert(Count + 1)", [&] { list.Insert(3, "x"); }, "List index out of bounds (3)"},
      {"Exchange(0, 7)", [&] { list.Exchange(0, 7); }, "List index out of bounds (7)"},
      {"Insert into sorted", [&] { sorted.Insert(0, "b"); }, "Operation not allowed on sorted list"},
      {"Put into sorted", [&] { sorted.Put(0, "b"); }, "Operation not allowed on sorted list"},
      {"SetCapacity below Count", [&] { list.SetCapacity(1); }, "List capacity out of bounds (1)"},
  });
  // All the refused calls worked on these same two lists. Unchanged lines at the end show that
  // each one failed before it altered anything.
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(linesOf(sorted), (std::vector<std::string>{"a"}));
}
