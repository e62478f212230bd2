/*
 * Checks access to the controls' published properties by name, setting them from text, and the
 * number and list formats such text uses. The defaults table at the end goes through three
 * helpers: Make builds an object from its class name, Read follows a dotted path to a value, and
 * Same compares that value by the type of the expected one. Each row gets a new object, so no row
 * sees another's changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/comctrls.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/properties.h"
#include "platform/radio_group.h"
#include "platform/stdctrls.h"

namespace properties_test {

using namespace platform;

// Names match in whatever case they are written, both when setting and when reading.
// SetPropertyText has three outcomes: true when the value was set, false when the name is unknown
// or the text form does not take that kind of property, and EConvertError when the property takes
// text but this text does not fit it.
TEST(Properties, SetByNameIgnoresCase) {
  TForm form(nullptr);
  auto* label = new TLabel(&form, &form);
  label->SetName("Label1");
  EXPECT_TRUE(SetPropertyText(label, "caption", "&Width:"));
  EXPECT_EQ(label->Caption(), "&Width:");
  EXPECT_EQ(GetPropertyByName(label, "CAPTION").toString(), "&Width:");

  EXPECT_TRUE(SetPropertyText(label, "Tag", "-7"));
  EXPECT_EQ(label->Tag(), -7);
  // A leading dollar sign means hexadecimal, so $20 is 2 * 16 = 32.
  EXPECT_TRUE(SetPropertyText(label, "left", "$20"));
  EXPECT_EQ(label->Left(), 32);
  // Top is a number property, and the trailing letters make the whole text invalid; the leading 12
  // is not used.
  EXPECT_THROW(SetPropertyText(label, "Top", "12px"), EConvertError);

  // Qt's own properties are not published: only the class library's names.
  EXPECT_FALSE(FindPublishedProperty(label, "geometry").isValid());
  EXPECT_FALSE(SetPropertyText(label, "NoSuchProperty", "1"));
  // Enumerations and booleans are left alone by the text form.
  EXPECT_FALSE(SetPropertyText(label, "Visible", "0"));
  // The label starts out visible, so a "0" that had taken effect in spite of the false result
  // would show here.
  EXPECT_TRUE(label->Visible());
}

TEST(Properties, ListTextGivesItemsAndKeepsTheItemIndex) {
  TForm form(nullptr);
  auto* list = new TListBox(&form, &form);
  list->SetItems({"a", "b", "c"});
  // An index other than the default -1 and other than 0, so that keeping it can be told from a
  // reset to either.
  list->SetItemIndex(1);
  EXPECT_TRUE(SetPropertyText(list, "Items", "East|South||"));
  EXPECT_EQ(list->Items(), QStringList({"East", "South", ""}));
  // Replacing the items keeps the number and not the text: index 1 was "b" and is now "South".
  EXPECT_EQ(list->ItemIndex(), 1);

  // A combo box shows its first item after a translation of its items.
  auto* combo = new TComboBox(&form, &form);
  EXPECT_TRUE(SetPropertyText(combo, "items", "One|Two"));
  EXPECT_EQ(combo->Items(), QStringList({"One", "Two"}));
  // A new combo box has index -1, so the 0 is set by the assignment itself. The list box above is
  // different: it keeps the index it had.
  EXPECT_EQ(combo->ItemIndex(), 0);

  auto* memo = new TMemo(&form, &form);
  EXPECT_TRUE(SetPropertyText(memo, "Lines", "x|y"));
  EXPECT_EQ(memo->Lines(), QStringList({"x", "y"}));
  // A class property that is no list cannot take one.
  EXPECT_THROW(SetPropertyText(memo, "Font", "a|b"), EConvertError);
}

// A bar ends an item; it does not stand between two. "East|South||" is therefore East, South and
// one empty item closed by the last bar, and "|" is a single empty item. Text after the last bar
// counts as an item only if there is some, which is why "" gives no items at all.
TEST(Properties, SplitListText) {
  struct Case {
    const char* text;
    QStringList items;
  } cases[] = {
      {"East|South||", {"East", "South", ""}},
      {"East|South", {"East", "South"}},
      {"|", {""}},
      {"One", {"One"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitListText(c.text), c.items) << c.text;
}

// Fixes which kind each sort of property reports and how its identifiers read. Code that goes by
// PropertyKind depends on these distinctions, above all on Booleans counting as enumerations and
// on sets being a kind of their own.
TEST(Properties, KindsAndIdentifiers) {
  TLabel label(nullptr);
  const QMetaProperty align = FindPublishedProperty(&label, "Align");
  EXPECT_EQ(PropertyKind(align), tkEnumeration);
  // The order is part of the check: the identifiers come in the order of the enumeration, not by
  // alphabet.
  EXPECT_EQ(EnumIdentifiers(align), QStringList({"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}));
  // The lookup ignores case, while EnumValueName gives the spelling of the declaration.
  EXPECT_EQ(EnumValueOf(align, "ALCLIENT"), std::optional<int>(alClient));
  EXPECT_EQ(EnumValueName(align, alLeft), "alLeft");
  // An unknown identifier gives an empty optional, which cannot be mistaken for the number of a
  // real enumerator.
  EXPECT_FALSE(EnumValueOf(align, "alMiddle").has_value());

  const QMetaProperty visible = FindPublishedProperty(&label, "Visible");
  EXPECT_EQ(PropertyKind(visible), tkEnumeration);
  // A Boolean is shown as an enumeration of two names, with False first to match the values 0 and
  // 1.
  EXPECT_EQ(EnumIdentifiers(visible), QStringList({"False", "True"}));

  EXPECT_EQ(PropertyKind(FindPublishedProperty(&label, "Caption")), tkString);
  EXPECT_EQ(PropertyKind(FindPublishedProperty(&label, "Width")), tkInteger);
  // Tag is a 64-bit property and has its own kind; code that handles only tkInteger would pass it
  // by.
  EXPECT_EQ(PropertyKind(FindPublishedProperty(&label, "Tag")), tkInt64);
  const QMetaProperty font = FindPublishedProperty(&label, "Font");
  EXPECT_EQ(PropertyKind(font), tkClass);
  EXPECT_TRUE(IsObjectProperty(font));
  // Style belongs to the font object and not to the label, so the lookup starts from label.Font().
  // FindPublishedProperty takes a single name; dotted paths are the work of Read further down.
  const QMetaProperty style = FindPublishedProperty(label.Font(), "Style");
  EXPECT_EQ(PropertyKind(style), tkSet);
  // For a set, the identifiers are those of its possible members, whether or not they are in the
  // current value.
  EXPECT_EQ(EnumIdentifiers(style), QStringList({"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));

  TListBox list(nullptr);
  // A list such as Items is told from other properties by this test, which matters because list
  // text can be assigned to it but not, for example, to Font.
  EXPECT_TRUE(IsStringListProperty(FindPublishedProperty(&list, "Items")));

  // Ancestors first, each name once.
  QStringList names;
  for (const QMetaProperty& p : PublishedProperties(&label)) names << p.name();
  // Index 0 means that Name leads the whole list, ahead of everything the label adds.
  EXPECT_EQ(names.indexOf("Name"), 0);
  EXPECT_EQ(names.count("Caption"), 1);
  EXPECT_LT(names.indexOf("Left"), names.indexOf("WordWrap"));
}

// Blanks and a sign may come before the number, but nothing may follow it, not even a blank.
// Decimal text must fit the signed range, so 2147483648 fails. Hexadecimal after $ or 0x is taken
// as a 32-bit pattern instead: $FFFFFFFF has all bits set and gives -1, while $100000000 needs a
// 33rd bit and fails. A sign or a prefix without digits fails too.
TEST(Properties, StrToInt) {
  struct Case {
    const char* text;
    bool ok;
    // Not looked at when ok is false; the zeros in those rows only fill the place.
    int value;
  } cases[] = {
      {"12", true, 12},
      {"  -5", true, -5},
      {"+3", true, 3},
      {"$1F", true, 31},
      {"0x10", true, 16},
      {"$FFFFFFFF", true, -1},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"12a", false, 0},
      {"1 ", false, 0},
      {"$", false, 0},
      {"$100000000", false, 0},
  };
  for (const Case& c : cases) {
    if (c.ok) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    else EXPECT_THROW(StrToInt(c.text), EConvertError) << c.text;
  }
  // The negative side reaches one further than the positive. The digits 9223372036854775808 are
  // valid with a minus sign and one too many without, so a parser that reads the digits as a
  // signed number before it applies the sign would fail here.
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
}

namespace {

// A property path through sub-objects: "Font.Size".
QVariant Read(QObject* object, const QString& path) {
  // "Font.Size" splits into Font and Size. The loop turns each part but the last into the object
  // it refers to, and the last part is then read as the value. A path without a dot skips the loop
  // and is read from the object itself.
  const QStringList parts = path.split(u'.');
  for (int i = 0; i + 1 < parts.size(); ++i) {
    object = GetPropertyByName(object, parts[i]).value<QObject*>();
    // A part that is missing or is no object gives a null pointer. The walk ends with an invalid
    // QVariant, which Same never accepts, so a misspelt path fails its row and does not crash.
    if (!object) return {};
  }
  const QMetaProperty prop = FindPublishedProperty(object, parts.back());
  // An unknown last part also gives an invalid QVariant and not an empty value.
  return prop.isValid() ? prop.read(object) : QVariant();
}

// Compares by the type of the expected value, since the actual one may be stored in another type.
bool Same(const QVariant& actual, const QVariant& expected) {
  // This has to come first. An invalid QVariant converts to an empty string, a zero or an empty
  // list, and a property that does not exist would then match every default of that kind.
  if (!actual.isValid()) return false;
  switch (expected.typeId()) {
    // The actual value is read as 64 bits, so a Tag beyond the range of int cannot be cut down to
    // a matching number.
    case QMetaType::Int: return actual.toLongLong() == expected.toInt();
    // The type is checked as well, because toBool would also turn a number into a Boolean and let
    // a property of the wrong type pass.
    case QMetaType::Bool: return actual.typeId() == QMetaType::Bool && actual.toBool() == expected.toBool();
    case QMetaType::QStringList: return actual.toStringList() == expected.toStringList();
    // Mostly text: the string literals in the table become QString values.
    default: return actual.toString() == expected.toString();
  }
}

// One row of the table. prop may be a dotted path for Read. The type that value is stored in
// matters as much as its content, because Same chooses the comparison by it; this is why the row
// for BorderIcons converts its flags to int.
struct DefaultCase {
  const char* cls;
  const char* prop;
  QVariant value;
};

// The objects are made without an owner, so the returned pointer alone frees them. Class names are
// compared exactly here, unlike property names. A class that is new to the table needs a line here
// too, or its first row ends the test.
std::unique_ptr<QObject> Make(const QString& cls) {
  if (cls == "TLabel") return std::make_unique<TLabel>(nullptr);
  if (cls == "TButton") return std::make_unique<TButton>(nullptr);
  if (cls == "TEdit") return std::make_unique<TEdit>(nullptr);
  if (cls == "TMemo") return std::make_unique<TMemo>(nullptr);
  if (cls == "TCheckBox") return std::make_unique<TCheckBox>(nullptr);
  if (cls == "TRadioButton") return std::make_unique<TRadioButton>(nullptr);
  if (cls == "TComboBox") return std::make_unique<TComboBox>(nullptr);
  if (cls == "TListBox") return std::make_unique<TListBox>(nullptr);
  if (cls == "TGroupBox") return std::make_unique<TGroupBox>(nullptr);
  if (cls == "TRadioGroup") return std::make_unique<TRadioGroup>(nullptr);
  if (cls == "TScrollBar") return std::make_unique<TScrollBar>(nullptr);
  if (cls == "TPanel") return std::make_unique<TPanel>(nullptr);
  if (cls == "TShape") return std::make_unique<TShape>(nullptr);
  if (cls == "TImage") return std::make_unique<TImage>(nullptr);
  if (cls == "TScrollBox") return std::make_unique<TScrollBox>(nullptr);
  if (cls == "TTimer") return std::make_unique<TTimer>(nullptr);
  if (cls == "TTrackBar") return std::make_unique<TTrackBar>(nullptr);
  if (cls == "TPageControl") return std::make_unique<TPageControl>(nullptr);
  if (cls == "TTabSheet") return std::make_unique<TTabSheet>(nullptr);
  if (cls == "TMenuItem") return std::make_unique<TMenuItem>(nullptr);
  if (cls == "TPopupMenu") return std::make_unique<TPopupMenu>(nullptr);
  if (cls == "TForm") return std::make_unique<TForm>(nullptr);
  // Null for an unknown name; the test asserts on it before it reads from the object.
  return nullptr;
}

}  // namespace

// The published defaults of every class: what a form built in code starts
// from, and what the language files and the property storage see.
TEST(Properties, PublishedDefaults) {
  // A typed empty list. The rows for Lines and Items need a QStringList in their QVariant, so that
  // Same compares lists and not texts.
  const QStringList none;
  // The first group checks the properties common to all controls on TLabel alone; a class has rows
  // of its own for its sizes and for what it adds or changes, such as ParentColor, true for a
  // label and false for an edit. Font.Size and Font.Height describe one size: 8 points at 96 dots
  // per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11. An ItemIndex, PageIndex or
  // ActivePageIndex of -1 means none.
  const DefaultCase cases[] = {
      // Every control
      {"TLabel", "Name", ""},
      {"TLabel", "Tag", 0},
      {"TLabel", "Left", 0},
      {"TLabel", "Top", 0},
      {"TLabel", "Align", alNone},
      {"TLabel", "Visible", true},
      {"TLabel", "Enabled", true},
      {"TLabel", "Hint", ""},
      {"TLabel", "ShowHint", false},
      {"TLabel", "ParentShowHint", true},
      {"TLabel", "ParentFont", true},
      {"TLabel", "Font.Name", "MS Sans Serif"},
      {"TLabel", "Font.Size", 8},
      {"TLabel", "Font.Height", -11},
      {"TLabel", "Font.Color", clWindowText},
      {"TLabel", "Font.Style", 0},
      {"TLabel", "Font.Charset", 1},
      // TLabel
      {"TLabel", "Width", 65},
      {"TLabel", "Height", 17},
      {"TLabel", "Caption", ""},
      {"TLabel", "Alignment", taLeftJustify},
      {"TLabel", "AutoSize", true},
      {"TLabel", "Layout", tlTop},
      {"TLabel", "ShowAccelChar", true},
      {"TLabel", "Transparent", false},
      {"TLabel", "WordWrap", false},
      {"TLabel", "Color", clBtnFace},
      {"TLabel", "ParentColor", true},
      // TButton
      {"TButton", "Width", 75},
      {"TButton", "Height", 25},
      {"TButton", "Caption", ""},
      {"TButton", "Cancel", false},
      {"TButton", "Default", false},
      {"TButton", "ModalResult", 0},
      // TEdit
      {"TEdit", "Width", 121},
      {"TEdit", "Height", 21},
      {"TEdit", "Text", ""},
      {"TEdit", "AutoSelect", true},
      {"TEdit", "MaxLength", 0},
      {"TEdit", "ReadOnly", false},
      {"TEdit", "Color", clWindow},
      {"TEdit", "ParentColor", false},
      // TMemo
      {"TMemo", "Width", 185},
      {"TMemo", "Height", 89},
      {"TMemo", "Lines", none},
      {"TMemo", "ReadOnly", false},
      {"TMemo", "ScrollBars", ssNone},
      {"TMemo", "WantTabs", false},
      {"TMemo", "WordWrap", true},
      {"TMemo", "Color", clWindow},
      // TCheckBox, TRadioButton
      {"TCheckBox", "Width", 97},
      {"TCheckBox", "Height", 17},
      {"TCheckBox", "Caption", ""},
      {"TCheckBox", "Alignment", taRightJustify},
      {"TCheckBox", "AllowGrayed", false},
      {"TCheckBox", "Checked", false},
      {"TCheckBox", "State", cbUnchecked},
      {"TCheckBox", "ParentColor", true},
      {"TRadioButton", "Width", 113},
      {"TRadioButton", "Height", 17},
      {"TRadioButton", "Checked", false},
      {"TRadioButton", "Caption", ""},
      // TComboBox, TListBox
      {"TComboBox", "Width", 145},
      {"TComboBox", "Height", 21},
      {"TComboBox", "Style", csDropDown},
      {"TComboBox", "DropDownCount", 8},
      {"TComboBox", "MaxLength", 0},
      {"TComboBox", "Sorted", false},
      {"TComboBox", "Text", ""},
      {"TComboBox", "Items", none},
      {"TComboBox", "ItemIndex", -1},
      {"TComboBox", "Color", clWindow},
      {"TListBox", "Width", 121},
      {"TListBox", "Height", 97},
      {"TListBox", "MultiSelect", false},
      {"TListBox", "ExtendedSelect", true},
      {"TListBox", "Sorted", false},
      {"TListBox", "Items", none},
      {"TListBox", "ItemIndex", -1},
      {"TListBox", "Color", clWindow},
      // TGroupBox, TScrollBar
      {"TGroupBox", "Width", 185},
      {"TGroupBox", "Height", 105},
      {"TGroupBox", "Caption", ""},
      {"TRadioGroup", "Width", 185},
      {"TRadioGroup", "Height", 105},
      {"TRadioGroup", "Items", none},
      {"TRadioGroup", "ItemIndex", -1},
      {"TRadioGroup", "Columns", 1},
      {"TScrollBar", "Width", 121},
      {"TScrollBar", "Height", 16},
      {"TScrollBar", "Kind", sbHorizontal},
      {"TScrollBar", "Min", 0},
      {"TScrollBar", "Max", 100},
      {"TScrollBar", "Position", 0},
      {"TScrollBar", "SmallChange", 1},
      {"TScrollBar", "LargeChange", 1},
      {"TScrollBar", "PageSize", 0},
      // TPanel
      {"TPanel", "Width", 185},
      {"TPanel", "Height", 41},
      {"TPanel", "Caption", ""},
      {"TPanel", "Alignment", taCenter},
      {"TPanel", "BevelInner", bvNone},
      {"TPanel", "BevelOuter", bvRaised},
      {"TPanel", "BevelWidth", 1},
      {"TPanel", "BorderWidth", 0},
      {"TPanel", "BorderStyle", bsNone},
      {"TPanel", "Color", clBtnFace},
      {"TPanel", "ParentColor", false},
      // TShape, TImage
      {"TShape", "Width", 65},
      {"TShape", "Height", 65},
      {"TShape", "Shape", stRectangle},
      {"TShape", "Brush.Color", clWhite},
      {"TShape", "Brush.Style", bsSolid},
      {"TShape", "Pen.Color", clBlack},
      {"TShape", "Pen.Style", psSolid},
      {"TShape", "Pen.Width", 1},
      {"TImage", "Width", 105},
      {"TImage", "Height", 105},
      {"TImage", "AutoSize", false},
      {"TImage", "Center", false},
      {"TImage", "Proportional", false},
      {"TImage", "Stretch", false},
      {"TImage", "Transparent", false},
      // TScrollBox
      {"TScrollBox", "Width", 185},
      {"TScrollBox", "Height", 41},
      {"TScrollBox", "AutoScroll", true},
      {"TScrollBox", "BorderStyle", bsSingle},
      {"TScrollBox", "ParentColor", true},
      // TTrackBar, TPageControl, TTabSheet
      {"TTrackBar", "Width", 150},
      {"TTrackBar", "Height", 45},
      {"TTrackBar", "Min", 0},
      {"TTrackBar", "Max", 10},
      {"TTrackBar", "Position", 0},
      {"TTrackBar", "Frequency", 1},
      {"TTrackBar", "LineSize", 1},
      {"TTrackBar", "PageSize", 2},
      {"TTrackBar", "Orientation", trHorizontal},
      {"TTrackBar", "TickMarks", tmBottomRight},
      {"TTrackBar", "TickStyle", tsAuto},
      {"TPageControl", "Width", 289},
      {"TPageControl", "Height", 193},
      {"TPageControl", "ActivePageIndex", -1},
      {"TPageControl", "MultiLine", false},
      {"TPageControl", "TabPosition", tpTop},
      {"TTabSheet", "Caption", ""},
      {"TTabSheet", "PageIndex", -1},
      {"TTabSheet", "TabVisible", true},
      // Non-visual components
      {"TTimer", "Enabled", true},
      {"TTimer", "Interval", 1000},
      {"TTimer", "Tag", 0},
      {"TMenuItem", "Caption", ""},
      {"TMenuItem", "AutoCheck", false},
      {"TMenuItem", "Break", mbNone},
      {"TMenuItem", "Checked", false},
      {"TMenuItem", "Default", false},
      {"TMenuItem", "Enabled", true},
      {"TMenuItem", "GroupIndex", 0},
      {"TMenuItem", "HelpContext", 0},
      {"TMenuItem", "Hint", ""},
      {"TMenuItem", "RadioItem", false},
      {"TMenuItem", "ShortCut", 0},
      {"TMenuItem", "Visible", true},
      {"TPopupMenu", "AutoPopup", true},
      {"TPopupMenu", "Alignment", paLeft},
      // Dragging, where the controls publish it
      {"TLabel", "DragCursor", crDrag},
      {"TLabel", "DragMode", dmManual},
      {"TEdit", "DragCursor", crDrag},
      {"TEdit", "DragMode", dmManual},
      {"TPanel", "DragCursor", crDrag},
      {"TPanel", "DragMode", dmManual},
      {"TScrollBox", "DragCursor", crDrag},
      {"TScrollBox", "DragMode", dmManual},
      // TForm
      {"TForm", "Visible", false},
      {"TForm", "Caption", ""},
      {"TForm", "Color", clBtnFace},
      {"TForm", "ParentColor", false},
      {"TForm", "ParentFont", false},
      {"TForm", "HelpContext", 0},
      {"TForm", "KeyPreview", false},
      {"TForm", "BorderStyle", bsSizeable},
      {"TForm", "BorderIcons", int(biSystemMenu | biMinimize | biMaximize)},
      {"TForm", "WindowState", wsNormal},
  };
  for (const DefaultCase& c : cases) {
    const std::unique_ptr<QObject> object = Make(c.cls);
    // An assertion, because the next line uses the object: it ends the test at once, whereas a
    // wrong default below is only noted and the remaining rows still run.
    ASSERT_TRUE(object) << c.cls;
    const QVariant actual = Read(object.get(), c.prop);
    // The message names the class, the property and both values, since all the rows share this one
    // line and its number alone would not tell which failed.
    EXPECT_TRUE(Same(actual, c.value)) << c.cls << "." << c.prop << ": " << actual.toString().toStdString()
                                       << " instead of " << c.value.toString().toStdString();
  }
}

}  // namespace properties_test
