/*
 * Drives a string list through edits, sorting, lookup, name=value pairs, update events, text forms
 * and files. The tests build their own lists and mostly check the lines as a whole through Lines,
 * so a wrong order or a stray line shows at once. Sorting and duplicate settings come before the
 * adds they are to govern, since a sorted list places and filters lines as they arrive. Refused
 * operations are followed by a check that the lines stayed as they were.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "imaging/base/exception.h"
#include "platform/exceptions.h"
#include "platform/stringlist.h"
#include "tests/support/temp_dir.h"

namespace stringlist_test {

using namespace platform;

namespace {

QStringList Lines(const TStrings& s) { return s.ToStringList(); }

// Sets the user's locale for one test.
class ScopedLocale {
public:
  // The member saved_ is built before this body runs, so it holds the locale that was the default
  // until now; the destructor puts that one back.
  explicit ScopedLocale(const QLocale& l) { QLocale::setDefault(l); }
  ~ScopedLocale() { QLocale::setDefault(saved_); }

private:
  QLocale saved_;
};

// Only the addresses matter: they tell which object travels with which line.
int tagA = 1, tagB = 2, tagC = 3;

}  // namespace

TEST(StringList, LinesCarryTheirObjectsThroughInsertDeleteExchangeAndMove) {
  TStringList s;
  s.AddObject("a", &tagA);
  s.AddObject("b", &tagB);
  s.InsertObject(0, "c", &tagC);
  EXPECT_EQ(Lines(s), QStringList({"c", "a", "b"}));
  s.Exchange(0, 2);
  EXPECT_EQ(Lines(s), QStringList({"b", "a", "c"}));
  EXPECT_EQ(s.Objects(0), &tagB);
  EXPECT_EQ(s.Objects(2), &tagC);
  // The target is the line's place after the move: b is taken out of b, a, c and put at 2, giving
  // a, c, b.
  s.Move(0, 2);  // forward
  EXPECT_EQ(Lines(s), QStringList({"a", "c", "b"}));
  s.Move(2, 0);  // and back
  EXPECT_EQ(Lines(s), QStringList({"b", "a", "c"}));
  EXPECT_EQ(s.IndexOfObject(&tagC), 2);
  s.Delete(1);
  EXPECT_EQ(Lines(s), QStringList({"b", "c"}));
  EXPECT_EQ(s.Objects(1), &tagC);
  s.Put(1, "C2");
  EXPECT_EQ(s.Objects(1), &tagC);  // a new text keeps the object
}

TEST(StringList, IndexesOutOfRangeRaiseAndChangeNothing) {
  TStringList s;
  s.Add("only");
  // The list has one line, so these are just past its ends. Insert is tried at 2 because 1, the
  // count, is where a line may still be appended.
  const std::function<void()> calls[] = {
      [&] { s.Get(1); },       [&] { s.Get(-1); },        [&] { s.Delete(1); },  [&] { s.Insert(2, "x"); },
      [&] { s.Put(-1, "x"); }, [&] { s.Exchange(0, 1); }, [&] { s.Move(0, 1); }, [&] { s.PutObject(1, nullptr); },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const EStringListError& e) {
      // Only the start is compared here, as the number in the brackets differs from call to call.
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("List index out of bounds ("));
    }
  }
  EXPECT_EQ(Lines(s), QStringList({"only"}));
  try {
    s.Get(5);
  } catch (const EStringListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (5)");
  }
}

TEST(StringList, SortedListsOrderIgnoringCaseAndTreatDuplicatesAsTold) {
  // Each case adds APPLE to a list that has apple at 0. With dupIgnore, Add returns the 0 of the
  // line already there and adds nothing; with dupAccept the new line goes after its equal, at 1.
  struct Case {
    TDuplicates dup;
    QStringList expected;
    int indexOfSecondApple;
  };
  const Case cases[] = {
      {dupIgnore, {"apple", "banana", "Cherry"}, 0},
      {dupAccept, {"apple", "APPLE", "banana", "Cherry"}, 1},
  };
  for (const Case& c : cases) {
    TStringList s;
    s.SetSorted(true);
    s.SetDuplicates(c.dup);
    s.Add("banana");
    s.Add("Cherry");
    s.Add("apple");
    EXPECT_EQ(s.Add("APPLE"), c.indexOfSecondApple);
    EXPECT_EQ(Lines(s), c.expected) << c.dup;
    EXPECT_EQ(s.IndexOf("BANANA"), c.expected.indexOf("banana"));
    EXPECT_EQ(s.IndexOf("date"), -1);
  }
  TStringList s;
  s.SetSorted(true);
  s.SetDuplicates(dupError);
  s.Add("apple");
  EXPECT_THROW(s.Add("Apple"), EStringListError);
  EXPECT_EQ(Lines(s), QStringList({"apple"}));
}

// The sorted lines are b, d, D, f. A search for d gives 1, the first of the two equals; e would go
// between D and f, at 3, and g at 4, the count.
TEST(StringList, FindGivesTheFirstEqualLineOrWhereTheLineWouldGo) {
  TStringList s;
  s.SetDuplicates(dupAccept);
  s.SetSorted(true);
  for (const char* t : {"b", "d", "D", "f"}) s.Add(t);
  int index = -1;
  EXPECT_TRUE(s.Find("d", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(s.Find("e", index));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(s.Find("a", index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(s.Find("g", index));
  EXPECT_EQ(index, 4);
}

TEST(StringList, ASortedListRefusesWhatWouldBreakItsOrder) {
  TStringList s;
  s.Add("b");
  s.Add("a");
  s.SetSorted(true);  // sorts what is there
  EXPECT_EQ(Lines(s), QStringList({"a", "b"}));
  // All the indexes used are in range, so it is the sorted state that makes these calls raise and
  // not the bounds check.
  const std::function<void()> calls[] = {
      [&] { s.Insert(0, "z"); },
      [&] { s.Put(0, "z"); },
      [&] { s.Exchange(0, 1); },
      [&] { s.Move(0, 1); },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const EStringListError& e) {
      EXPECT_STREQ(e.what(), "Operation not allowed on sorted list");
    }
  }
  EXPECT_EQ(Lines(s), QStringList({"a", "b"}));
}

TEST(StringList, CaseSensitiveListsTellLinesApartThatOthersTakeAsOne) {
  TStringList s;
  s.SetSorted(true);
  s.SetCaseSensitive(true);
  s.Add("a");
  s.Add("A");
  EXPECT_EQ(s.Count(), 2);
  // Which of a and A comes first is left to the sort order, so the expected place is read from the
  // list itself.
  EXPECT_EQ(s.IndexOf("A"), s.ToStringList().indexOf("A"));
  s.SetCaseSensitive(false);
  // Once case is ignored both lines match, and the first is found whichever it is.
  EXPECT_EQ(s.IndexOf("A"), 0);
}

// The umlaut counts as a plain a here, so the second letters decide between the first two lines: p
// comes before x. The locale has to be in place before Sort.
TEST(StringList, SortingFollowsTheUsersLocale) {
  // In German "Äxte" sorts with the a's, not after z.
  ScopedLocale de(QLocale(QLocale::German, QLocale::Germany));
  TStringList s;
  for (const char* t : {"zebra", "\xC3\x84xte", "Birne", "apfel"}) s.Add(QString::fromUtf8(t));
  s.Sort();
  EXPECT_EQ(Lines(s), QStringList({"apfel", QString::fromUtf8("\xC3\x84xte"), "Birne", "zebra"}));
}

TEST(StringList, SortKeepsTheOrderOfEqualLines) {
  TStringList s;
  for (const char* t : {"b", "X", "a", "x", "B"}) s.Add(t);
  // Case is ignored, so b and B are equal, as are X and x; each pair stays in the order it was
  // added.
  s.Sort();
  EXPECT_EQ(Lines(s), QStringList({"a", "b", "B", "X", "x"}));
  // The callback gets two positions, not texts, and reads the lines through the list. Comparing b
  // with a turns the order round, and exact comparison puts small letters above capitals.
  s.CustomSort([](TStringList* l, int a, int b) { return l->Get(b).compare(l->Get(a)); });  // descending, exact
  EXPECT_EQ(Lines(s), QStringList({"x", "b", "a", "X", "B"}));
}

TEST(StringList, NamesAndValues) {
  TStringList s;
  s.Add("Width=10");
  s.Add("no separator");
  s.Add("Path=a=b");
  EXPECT_EQ(s.Names(0), "Width");
  EXPECT_EQ(s.Names(1), "");
  EXPECT_EQ(s.Values("WIDTH"), "10");
  EXPECT_EQ(s.Values("path"), "a=b");  // the first separator splits
  EXPECT_EQ(s.Values("missing"), "");
  EXPECT_EQ(s.ValueFromIndex(2), "a=b");
  // The name is found ignoring case but written as given, so Width=10 becomes width=20 at the same
  // place.
  s.SetValues("width", "20");  // replaces in place
  s.SetValues("Height", "5");  // adds
  s.SetValues("Path", "");     // deletes
  EXPECT_EQ(Lines(s), QStringList({"width=20", "no separator", "Height=5"}));
  s.SetNameValueSeparator(u':');
  s.Add("k:v");
  EXPECT_EQ(s.Values("K"), "v");
}

TEST(StringList, UpdatesBracketManyChangesIntoOneEventPair) {
  TStringList s;
  QStringList events;
  // Each event notes the count when it is raised, which shows that OnChanging comes before the
  // change and OnChange after it.
  s.OnChanging = [&](TStrings* sender) {
    EXPECT_EQ(sender, &s);
    events << QStringLiteral("changing %1").arg(s.Count());
  };
  s.OnChange = [&](TStrings*) { events << QStringLiteral("change %1").arg(s.Count()); };
  s.Add("a");
  EXPECT_EQ(events, QStringList({"changing 0", "change 1"}));
  events.clear();
  s.BeginUpdate();
  s.BeginUpdate();
  s.Add("b");
  s.Delete(0);
  s.EndUpdate();
  // The inner EndUpdate raises nothing; the change event waits for the outer one, by which time b
  // and c are left.
  EXPECT_TRUE(events.size() == 1 && events[0] == "changing 1");
  s.Add("c");
  s.EndUpdate();
  EXPECT_EQ(events, QStringList({"changing 1", "change 2"}));
  events.clear();
  s.Assign(QStringList{"x", "y", "z"});
  EXPECT_EQ(events, QStringList({"changing 2", "change 3"}));
}

TEST(StringList, AssignCopiesLinesObjectsAndSeparators) {
  TStringList a, b;
  a.AddObject("one", &tagA);
  a.AddObject("two", &tagB);
  a.SetNameValueSeparator(u':');
  b.Add("old");
  b.Assign(a);
  EXPECT_TRUE(b.Equals(a));
  EXPECT_EQ(b.Objects(1), &tagB);
  EXPECT_EQ(b.NameValueSeparator(), u':');
  b.AddStrings(b);  // adding a list to itself doubles it once
  EXPECT_EQ(Lines(b), QStringList({"one", "two", "one", "two"}));
  EXPECT_FALSE(b.Equals(a));
}

TEST(StringList, TextAndCommaText) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  // A carriage return with its newline ends one line, a lone one ends a line too, and a last line
  // needs no ending. Empty text gives no lines, not one empty line.
  const Case texts[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\rb\n", {"a", "", "b"}},
      {"", {}},
  };
  for (const Case& c : texts) {
    TStringList s;
    s.SetText(c.text);
    EXPECT_EQ(Lines(s), c.lines) << c.text;
  }
  TStringList s;
  s.Assign(QStringList{"a", "b"});
  EXPECT_EQ(s.Text(), "a\nb\n");

  const Case commas[] = {
      {"a,b,c", {"a", "b", "c"}}, {"\"two words\",\"say \"\"hi\"\"\",,x", {"two words", "say \"hi\"", "", "x"}},
      {"a b", {"a", "b"}},  // unquoted blanks separate
      {"a,", {"a", ""}},          {"\"\"", {""}},
  };
  // The same list is used for all cases, so SetCommaText must replace the lines. The round trip
  // compares lines and not texts, as a b need not be written back with a blank.
  for (const Case& c : commas) {
    s.SetCommaText(c.text);
    EXPECT_EQ(Lines(s), c.lines) << c.text;
    TStringList back;
    back.SetCommaText(s.CommaText());
    EXPECT_EQ(Lines(back), c.lines) << c.text;  // round trip
  }
  s.Assign(QStringList{"two words", "x"});
  EXPECT_EQ(s.CommaText(), "\"two words\",x");

  s.SetDelimiter(u';');
  // Without the strict setting the blank in a b would separate as well.
  s.SetStrictDelimiter(true);
  s.SetDelimitedText("a b;c");
  EXPECT_EQ(Lines(s), QStringList({"a b", "c"}));
}

TEST(StringList, SavedFileLoadsBackAndAMissingFileRaises) {
  test_support::TempDir dir;
  const QString name = QString::fromStdString(dir / "lines.txt");
  TStringList s;
  // The last line is empty and must survive: the file needs its line ending to tell three lines
  // from two.
  s.Assign(QStringList{"first", QString::fromUtf8("gr\xC3\xBC\xC3\x9F"), ""});
  s.SaveToFile(name);
  TStringList back;
  back.LoadFromFile(name);
  EXPECT_TRUE(back.Equals(s));
  back.Add("kept");
  EXPECT_THROW(back.LoadFromFile(QString::fromStdString(dir / "missing.txt")), rasteron::Exception);
  // Three loaded lines and the added one make four; clearing the list before opening the file
  // would leave none.
  EXPECT_EQ(back.Count(), 4);  // a failed load changes nothing
}

}  // namespace stringlist_test
