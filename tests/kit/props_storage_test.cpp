/*
 * Checks how properties of a form's components are turned into texts and back, kind by kind:
 * integers, strings, sets, enumerations, floats, lines, collections and component references. An
 * item such as "TreePanel.Width" is resolved against the form, and the storage then writes or
 * reads the text through three callbacks. Here these lead to a map in memory, so a test can look
 * at a stored text or replace it before loading. Items must be resolved before the storage uses
 * them, which the fixture's List does for each call. The last tests cover the item list itself and
 * the property lists with their search.
 */
#include <gtest/gtest.h>

#include <map>

#include <QLocale>

#include "components/kit/form_storage.h"
#include "components/kit/props_storage.h"
#include "components/kit/spin_edit.h"
#include "components/kit/win_hooks.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"
#include "platform/stringlist.h"

namespace props_storage_test {

using namespace platform;
using kit::TPropsStorage;

namespace {

// A settings section in memory behind the storage's three callbacks.
struct Values {
  std::map<QString, QString> values;  // "Section|Item"
  std::vector<QString> erased;

  // The callbacks hold a pointer to this object, so it must stay where it is for as long as the
  // storage may call them.
  void Attach(TPropsStorage& s) {
    s.OnWriteString = [this](const QString& sec, const QString& item, const QString& v) {
      values[sec + u'|' + item] = v;
    };
    s.OnReadString = [this](const QString& sec, const QString& item, const QString& def) {
      const auto it = values.find(sec + u'|' + item);
      // An absent value gives back the storage's own default, so a load can tell it from an empty
      // text.
      return it == values.end() ? def : it->second;
    };
    s.OnEraseSection = [this](const QString& sec) {
      erased.push_back(sec);
      // The bar is part of the prefix, so erasing "Browser" leaves "Browser.Memo1_Lines" alone.
      // erase returns the next position, which keeps the loop valid while it removes entries.
      for (auto it = values.begin(); it != values.end();)
        it = it->first.startsWith(sec + u'|') ? values.erase(it) : std::next(it);
    };
  }
  // Looks up without inserting, unlike the map's own operator, so a check cannot create the value
  // it asks about.
  QString operator[](const QString& key) const {
    const auto it = values.find(key);
    return it == values.end() ? QStringLiteral("(none)") : it->second;
  }
};

// A form with one component for each kind of property under test. Items find the components by
// name, so the names set here must agree with those in the tests. The components are made with the
// form as owner.
class TPropsForm : public TForm {
public:
  explicit TPropsForm(TComponent* AOwner, const QString& name = QStringLiteral("Browser")) : TForm(AOwner) {
    SetName(name);
    TreePanel = new TPanel(this, this);
    TreePanel->SetName(QStringLiteral("TreePanel"));
    TreePanel->SetWidth(185);
    Label1 = new TLabel(this, this);
    Label1->SetName(QStringLiteral("Label1"));
    Memo1 = new TMemo(this, this);
    Memo1->SetName(QStringLiteral("Memo1"));
    StatusBar1 = new TStatusBar(this, this);
    StatusBar1->SetName(QStringLiteral("StatusBar1"));
    Spin1 = new kit::TKitSpinEdit(this, this);
    Spin1->SetName(QStringLiteral("Spin1"));
    Hook1 = new kit::TKitWindowHook(this);
    Hook1->SetName(QStringLiteral("Hook1"));
    // The hook is here for its component reference alone, so it is switched off.
    Hook1->SetActive(false);
  }
  TPanel* TreePanel;
  TLabel* Label1;
  TMemo* Memo1;
  TStatusBar* StatusBar1;
  kit::TKitSpinEdit* Spin1;
  kit::TKitWindowHook* Hook1;
};

class PropsStorage : public ::testing::Test {
protected:
  PropsStorage() {
    // The callbacks must be in place before the first store or load.
    values.Attach(storage);
    storage.Section = QStringLiteral("Browser");
  }
  // The items, resolved against the form as after loading it.
  TStringList& List(std::initializer_list<const char*> items) {
    // One list serves every call, so it is emptied first and holds just the items of the latest
    // call.
    list.Clear();
    for (const char* i : items) list.Add(QString::fromLatin1(i));
    // Links each item to its component on the form, and must run before the list goes to the
    // storage.
    kit::UpdateStoredList(&form, &list, true);
    return list;
  }
  void Store(std::initializer_list<const char*> items) { storage.StoreObjectsProps(&form, &List(items)); }
  void Load(std::initializer_list<const char*> items) { storage.LoadObjectsProps(&form, &List(items)); }

  Values values;
  TPropsStorage storage;
  TPropsForm form{nullptr};
  TStringList list;
};

TEST_F(PropsStorage, AnIntegerIsWrittenInDecimalAndReadBackAsANumberOrZero) {
  // The item is written in lower case on purpose; the stored name still gets the capital W, with
  // an underscore in place of the point.
  Store({"TreePanel.width"});
  EXPECT_EQ(values["Browser|TreePanel_Width"], QStringLiteral("185")) << "named as the type information spells it";
  const struct {
    const char* text;
    // Blanks around the number are ignored and a leading $ marks hexadecimal, so $20 is 2 * 16 =
    // 32. A text that is no number sets 0 and does not keep the old width.
    int width;
  } cases[] = {{"200", 200}, {" 210 ", 210}, {"abc", 0}, {"$20", 32}};
  for (const auto& c : cases) {
    values.values[QStringLiteral("Browser|TreePanel_Width")] = QString::fromLatin1(c.text);
    Load({"TreePanel.Width"});
    EXPECT_EQ(form.TreePanel->Width(), c.width) << c.text;
  }
}

TEST_F(PropsStorage, StringsAreStoredTrimmedAndEmptyOnesStillWritten) {
  form.Label1->SetCaption(QStringLiteral("  Folders\t"));
  form.TreePanel->SetHint(QString());
  Store({"Label1.Caption", "TreePanel.Hint"});
  EXPECT_EQ(values["Browser|Label1_Caption"], QStringLiteral("Folders"));
  // An absent value would read "(none)", so this shows that the empty hint was really written.
  EXPECT_EQ(values["Browser|TreePanel_Hint"], QString());
  values.values[QStringLiteral("Browser|Label1_Caption")] = QStringLiteral(" Files ");
  // Trimming happens on reading as well, so a text edited by hand loses its blanks too.
  Load({"Label1.Caption"});
  EXPECT_EQ(form.Label1->Caption(), QStringLiteral("Files"));
}

TEST_F(PropsStorage, SetsAreBracketedListsOfTheirMembers) {
  // An item that names a whole object stores the object's own properties, each name added to the
  // item's: Label1_FontStyle, Label1_FontColor.
  Store({"Label1.Font"});
  EXPECT_EQ(values["Browser|Label1_FontStyle"], QStringLiteral("[]"));
  EXPECT_EQ(values["Browser|Label1_FontColor"], QString::number(form.Label1->Font()->Color()));
  // Case, brackets and commas do not matter on reading, and an unknown member is skipped while the
  // others still count. An empty list clears the set.
  const struct {
    const char* text;
    TFontStyles style;
  } cases[] = {{"[fsBold, fsItalic]", TFontStyles(fsBold | fsItalic)},
               {"[FSUNDERLINE,nonsense]", TFontStyles(fsUnderline)},
               {"fsStrikeOut fsBold", TFontStyles(fsStrikeOut | fsBold)},
               {"[]", TFontStyles()}};
  for (const auto& c : cases) {
    // Starts each case from italic, so a load that did nothing would fail in the three cases that
    // do not expect it.
    form.Label1->Font()->SetStyle(fsItalic);
    values.values[QStringLiteral("Browser|Label1_FontStyle")] = QString::fromLatin1(c.text);
    Load({"Label1.Font"});
    EXPECT_EQ(form.Label1->Font()->Style(), c.style) << c.text;
  }
  form.Label1->Font()->SetStyle(TFontStyles(fsBold | fsUnderline));
  Store({"Label1.Font"});
  EXPECT_EQ(values["Browser|Label1_FontStyle"], QStringLiteral("[fsBold,fsUnderline]"));
  values.values[QStringLiteral("Browser|Label1_FontColor")] = QStringLiteral("255");
  Load({"Label1.Font"});
  EXPECT_EQ(form.Label1->Font()->Color(), TColor(255));
}

TEST_F(PropsStorage, EnumerationsAreIdentifiersMatchedInAnyCase) {
  form.TreePanel->SetAlign(alRight);
  Store({"TreePanel.Align", "TreePanel.Visible"});
  EXPECT_EQ(values["Browser|TreePanel_Align"], QStringLiteral("alRight"));
  EXPECT_EQ(values["Browser|TreePanel_Visible"], QStringLiteral("True"));
  values.values[QStringLiteral("Browser|TreePanel_Align")] = QStringLiteral("ALLEFT");
  values.values[QStringLiteral("Browser|TreePanel_Visible")] = QStringLiteral("false");
  Load({"TreePanel.Align", "TreePanel.Visible"});
  EXPECT_EQ(form.TreePanel->Align(), alLeft);
  EXPECT_FALSE(form.TreePanel->Visible());
  // Unlike a damaged integer, which becomes 0, an unknown identifier keeps the current value.
  values.values[QStringLiteral("Browser|TreePanel_Align")] = QStringLiteral("alNowhere");
  Load({"TreePanel.Align"});
  EXPECT_EQ(form.TreePanel->Align(), alLeft) << "an unknown identifier changes nothing";
}

TEST_F(PropsStorage, FloatsUseAPointWhateverTheLocale) {
  const QLocale before;
  // German writes a decimal comma, so a conversion that followed the locale would give "2,5". The
  // default locale is shared by the whole process and is therefore put back at the end.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  form.Spin1->SetValueType(kit::vtFloat);
  form.Spin1->SetMaxValue(1000);
  form.Spin1->SetValue(2.5L);
  Store({"Spin1.Value"});
  EXPECT_EQ(values["Browser|Spin1_Value"], QStringLiteral("2.5"));
  values.values[QStringLiteral("Browser|Spin1_Value")] = QStringLiteral("3.75");
  Load({"Spin1.Value"});
  EXPECT_DOUBLE_EQ(double(form.Spin1->Value()), 3.75);
  // The whole text must convert: the 3.5 before the stray letter is not taken.
  values.values[QStringLiteral("Browser|Spin1_Value")] = QStringLiteral("3.5x");
  Load({"Spin1.Value"});
  EXPECT_DOUBLE_EQ(double(form.Spin1->Value()), 3.75) << "a text that does not convert changes nothing";
  QLocale::setDefault(before);
}

TEST_F(PropsStorage, ALinesPropertyGoesToASectionOfItsOwn) {
  form.Memo1->SetLines({QStringLiteral("one"), QStringLiteral("two")});
  // A leftover from a longer list. It must vanish, which shows that the section is erased before
  // the new lines are written.
  values.values[QStringLiteral("Browser.Memo1_Lines|Item7")] = QStringLiteral("stale");
  Store({"Memo1.Lines"});
  EXPECT_EQ(values.erased, std::vector<QString>{QStringLiteral("Browser.Memo1_Lines")});
  EXPECT_EQ(values["Browser.Memo1_Lines|Count"], QStringLiteral("2"));
  EXPECT_EQ(values["Browser.Memo1_Lines|Item0"], QStringLiteral("one"));
  EXPECT_EQ(values["Browser.Memo1_Lines|Item1"], QStringLiteral("two"));
  EXPECT_EQ(values["Browser.Memo1_Lines|Item7"], QStringLiteral("(none)"));
  EXPECT_EQ(values["Browser|Memo1_Lines"], QStringLiteral("(none)"));
  // Count decides how many items are read, so the added third line appears only because both the
  // count and the item are planted.
  values.values[QStringLiteral("Browser.Memo1_Lines|Count")] = QStringLiteral("3");
  values.values[QStringLiteral("Browser.Memo1_Lines|Item2")] = QStringLiteral("three");
  form.Memo1->SetLines({});
  Load({"Memo1.Lines"});
  EXPECT_EQ(form.Memo1->Lines(), (QStringList{"one", "two", "three"}));
  values.values[QStringLiteral("Browser.Memo1_Lines|Count")] = QStringLiteral("0");
  Load({"Memo1.Lines"});
  EXPECT_EQ(form.Memo1->Lines().size(), 3) << "a count of 0 leaves the lines alone";
  // Storing an empty list erases the section and writes nothing into it. Since a load without a
  // usable count leaves the lines alone, an emptied list does not come back as empty.
  form.Memo1->SetLines({});
  Store({"Memo1.Lines"});
  EXPECT_EQ(values["Browser.Memo1_Lines|Count"], QStringLiteral("(none)")) << "an empty list writes no count";
}

TEST_F(PropsStorage, ACollectionKeepsItsCountAndItsItemsInASubsection) {
  TStatusPanel* a = form.StatusBar1->Panels()->Add();
  a->SetText(QStringLiteral("Ready"));
  a->SetWidth(120);
  form.StatusBar1->Panels()->Add()->SetBevel(pbRaised);
  Store({"StatusBar1.Panels"});
  // The count stands in the main section under a name with a point, while the items go to a
  // section of their own.
  EXPECT_EQ(values["Browser|StatusBar1_Panels.Count"], QStringLiteral("2"));
  EXPECT_EQ(values["Browser.StatusBar1_Panels|Item0_Text"], QStringLiteral("Ready"));
  EXPECT_EQ(values["Browser.StatusBar1_Panels|Item0_Width"], QStringLiteral("120"));
  EXPECT_EQ(values["Browser.StatusBar1_Panels|Item1_Bevel"], QStringLiteral("pbRaised"));
  EXPECT_EQ(values["Browser.StatusBar1_Panels|Item1_Text"], QString());

  // The second form has another name and still finds the values, because the storage's Section
  // decides where they are read and not the form.
  TPropsForm other(nullptr, QStringLiteral("Other"));
  other.StatusBar1->Panels()->Add()->SetText(QStringLiteral("only one"));
  list.Clear();
  list.Add(QStringLiteral("StatusBar1.Panels"));
  // The items must be resolved again for this form; the fixture's List would tie them to the first
  // one.
  kit::UpdateStoredList(&other, &list, true);
  storage.LoadObjectsProps(&other, &list);
  // The one panel present before the load does not add to the stored two: the count becomes 2 and
  // the old text is replaced.
  ASSERT_EQ(other.StatusBar1->Panels()->Count(), 2);
  EXPECT_EQ(other.StatusBar1->Panels()->Items(0)->Text(), QStringLiteral("Ready"));
  EXPECT_EQ(other.StatusBar1->Panels()->Items(0)->Width(), 120);
  EXPECT_EQ(other.StatusBar1->Panels()->Items(1)->Bevel(), pbRaised);
}

// A damaged count builds nothing it does not find stored: the lines and the
// collection keep what they had, at once, whatever the number says.
TEST_F(PropsStorage, ACountBeyondTheStoredItemsKeepsTheProperty) {
  // Both properties start with one entry whose text is not stored anywhere, so any partial load
  // would show.
  form.Memo1->SetLines({QStringLiteral("kept")});
  form.StatusBar1->Panels()->Add()->SetText(QStringLiteral("kept"));
  values.values[QStringLiteral("Browser.Memo1_Lines|Item0")] = QStringLiteral("one");
  values.values[QStringLiteral("Browser.StatusBar1_Panels|Item0_Text")] = QStringLiteral("one");
  values.values[QStringLiteral("Browser.StatusBar1_Panels|Item1_Text")] = QStringLiteral("two");
  // One line and two panels are stored, so even a count of 3 is too many for either. The negative
  // count is refused in the same way.
  for (const char* count : {"2000000000", "3", "-5"}) {
    values.values[QStringLiteral("Browser.Memo1_Lines|Count")] = QLatin1String(count);
    values.values[QStringLiteral("Browser|StatusBar1_Panels.Count")] = QLatin1String(count);
    Load({"Memo1.Lines", "StatusBar1.Panels"});
    EXPECT_EQ(form.Memo1->Lines(), QStringList{QStringLiteral("kept")}) << count;
    ASSERT_EQ(form.StatusBar1->Panels()->Count(), 1) << count;
    EXPECT_EQ(form.StatusBar1->Panels()->Items(0)->Text(), QStringLiteral("kept")) << count;
  }
  // A count the stored items bear out is taken.
  values.values[QStringLiteral("Browser|StatusBar1_Panels.Count")] = QStringLiteral("2");
  Load({"StatusBar1.Panels"});
  ASSERT_EQ(form.StatusBar1->Panels()->Count(), 2);
  EXPECT_EQ(form.StatusBar1->Panels()->Items(1)->Text(), QStringLiteral("two"));
}

TEST_F(PropsStorage, AComponentReferenceIsItsNameWithItsFormWhenThatIsAnother) {
  // Being on another form, its panel needs the form's name in front, while Memo1 on the form being
  // stored does not.
  TPropsForm other(nullptr, QStringLiteral("ToolForm"));
  form.Hook1->SetWinControl(other.TreePanel);
  Store({"Hook1.WinControl"});
  EXPECT_EQ(values["Browser|Hook1_WinControl"], QStringLiteral("ToolForm.TreePanel"));
  form.Hook1->SetWinControl(form.Memo1);
  Store({"Hook1.WinControl"});
  EXPECT_EQ(values["Browser|Hook1_WinControl"], QStringLiteral("Memo1"));
  form.Hook1->SetWinControl(nullptr);
  Store({"Hook1.WinControl"});
  EXPECT_EQ(values["Browser|Hook1_WinControl"], QStringLiteral("(null)"));

  // Plants a text, loads it and returns the control the hook then refers to.
  auto load = [&](const char* text) {
    values.values[QStringLiteral("Browser|Hook1_WinControl")] = QString::fromLatin1(text);
    Load({"Hook1.WinControl"});
    return form.Hook1->WinControl();
  };
  // Case and the blanks around the point are ignored in both names.
  EXPECT_EQ(load("toolform . treepanel"), other.TreePanel);
  EXPECT_EQ(load("Label1"), form.Label1);
  EXPECT_EQ(load("(NULL)"), nullptr);
  // The load before left no control, so one is set again to make "unchanged" different from
  // "none".
  form.Hook1->SetWinControl(form.Memo1);
  EXPECT_EQ(load("NoForm.TreePanel"), form.Memo1) << "no such form: unchanged";
  EXPECT_EQ(load("ToolForm.Nothing"), nullptr) << "no such component on the form: none";
}

TEST_F(PropsStorage, TheStoredListFollowsRenamedAndDeletedComponents) {
  TForm owner(nullptr);
  auto* panel = new TPanel(&owner, &owner);
  panel->SetName(QStringLiteral("TreePanel"));
  auto* memo = new TMemo(&owner, &owner);
  memo->SetName(QStringLiteral("Memo1"));
  auto* formStorage = new kit::TFormStorage(&owner);
  // Set as a list of texts, the way a form's stored properties arrive. Items whose component does
  // not exist, or that have no point, are dropped.
  formStorage->setProperty("StoredProps", QStringList{QStringLiteral("TreePanel.Width"), QStringLiteral("Memo1.Lines"),
                                                      QStringLiteral("Gone.Width"), QStringLiteral("no point")});
  EXPECT_EQ(formStorage->StoredProps()->ToStringList(),
            (QStringList{QStringLiteral("TreePanel.Width"), QStringLiteral("Memo1.Lines")}));
  panel->SetName(QStringLiteral("FolderPanel"));
  // The list stays tied to the component and not to its old name, so writing the state gives the
  // item its new name.
  formStorage->WriteState();
  EXPECT_EQ(formStorage->StoredProps()->ToStringList(),
            (QStringList{QStringLiteral("FolderPanel.Width"), QStringLiteral("Memo1.Lines")}));
  // Deleting a component takes its item out at once, with no call to WriteState in between.
  delete memo;
  EXPECT_EQ(formStorage->StoredProps()->ToStringList(), QStringList{QStringLiteral("FolderPanel.Width")});
}

TEST_F(PropsStorage, StoredItemsParseIntoTrimmedNames) {
  QString comp, prop;
  // The split is at the first point, so a later one stays in the property's name. Blanks inside a
  // name are kept and only those around it go.
  EXPECT_TRUE(kit::ParseStoredItem(QStringLiteral(" Tree Panel . Width.x "), comp, prop));
  EXPECT_EQ(comp, QStringLiteral("Tree Panel"));
  EXPECT_EQ(prop, QStringLiteral("Width.x"));
  // Both halves must be non-empty after trimming: a lone tab before the point counts as no
  // component.
  for (const char* bad : {"", "TreePanel", ".Width", "TreePanel. ", "\t."})
    EXPECT_FALSE(kit::ParseStoredItem(QString::fromLatin1(bad), comp, prop)) << bad;
  EXPECT_EQ(kit::CreateStoredItem(QStringLiteral("A"), QStringLiteral("B")), QStringLiteral("A.B"));
  // Without a component there is no item, so the result is empty rather than ".B".
  EXPECT_EQ(kit::CreateStoredItem(QString(), QStringLiteral("B")), QString());
}

TEST_F(PropsStorage, PropertyListsFindIgnoringCaseAndIntersect) {
  const kit::TPropInfoList panel(form.TreePanel, kit::tkProperties);
  const kit::TPropInfoList label(form.Label1, kit::tkProperties);
  ASSERT_NE(panel.Find(QStringLiteral("bevelouter")), nullptr);
  EXPECT_STREQ(panel.Find(QStringLiteral("bevelouter"))->name(), "BevelOuter");
  // The list is filtered by kind when it is built, so Caption, a text, is missing from a list of
  // integers.
  const kit::TPropInfoList ints(form.TreePanel, kit::KindBit(tkInteger));
  EXPECT_EQ(ints.Find(QStringLiteral("Caption")), nullptr);
  kit::TPropInfoList common(form.TreePanel, kit::tkProperties);
  // Intersect shortens the list it is called on, which is why a third list is made here. Caption
  // and Width exist on both components, while BevelOuter belongs to the panel alone.
  common.Intersect(label);
  EXPECT_NE(common.Find(QStringLiteral("Caption")), nullptr);
  EXPECT_NE(common.Find(QStringLiteral("Width")), nullptr);
  EXPECT_EQ(common.Find(QStringLiteral("BevelOuter")), nullptr);
  // With no object to ask, the list is simply empty.
  EXPECT_EQ(kit::TPropInfoList(nullptr, kit::tkProperties).Count(), 0);
}

}  // namespace

}  // namespace props_storage_test
