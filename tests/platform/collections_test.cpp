/*
 * Exercises an ordered collection that owns its items, using an item class with a name and a
 * collection that records its Update calls. A renamed item calls Changed, and the collection's
 * Update then receives that item, or null when the collection changed as a whole. BeginUpdate and
 * EndUpdate nest and hold these calls back until the outermost end. The status bar's panels then
 * serve as a ready-made collection. The .moc include at the end is needed because a Q_OBJECT class
 * is defined in this source file.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "platform/collections.h"
#include "platform/comctrls.h"
#include "platform/exceptions.h"

namespace collections_test {

using namespace platform;

namespace {

class TNamedItem : public TCollectionItem {
  Q_OBJECT
  Q_PROPERTY(QString Name READ Name WRITE SetName)
public:
  using TCollectionItem::TCollectionItem;
  QString Name() const { return name_; }
  void SetName(const QString& v) {
    name_ = v;
    // False says that only this item changed, so Update receives the item and not null.
    Changed(false);
  }
  void Assign(TCollectionItem* Source) override {
    auto* other = qobject_cast<TNamedItem*>(Source);
    // A null source or one of another class fails the cast and is left to the base class.
    if (!other) return TCollectionItem::Assign(Source);
    SetName(other->name_);
  }

protected:
  QString GetDisplayName() const override { return name_.isEmpty() ? TCollectionItem::GetDisplayName() : name_; }

private:
  QString name_;
};

// Counts the updates it is told of.
class TCountingCollection : public TCollection {
public:
  // Add and Insert create items of the class given here, which is what makes the static_casts to
  // TNamedItem valid.
  TCountingCollection() : TCollection(ItemClassOf<TNamedItem>()) {}
  TNamedItem* Item(int i) const { return static_cast<TNamedItem*>(Items(i)); }
  TNamedItem* AddNamed(const QString& name) {
    auto* item = static_cast<TNamedItem*>(Add());
    item->SetName(name);
    return item;
  }
  QStringList Names() const {
    QStringList names;
    for (int i = 0; i < Count(); ++i) names << Item(i)->DisplayName();
    return names;
  }
  // Entries may be null or outlive their items, so compare them but do not dereference them.
  std::vector<TCollectionItem*> updates;

protected:
  void Update(TCollectionItem* Item) override { updates.push_back(Item); }
};

TEST(Collection, ItemsKeepTheirPlacesAndIdentifiers) {
  TCountingCollection c;
  TNamedItem* a = c.AddNamed(QStringLiteral("a"));
  c.AddNamed(QStringLiteral("b"));
  auto* x = static_cast<TNamedItem*>(c.Insert(1));
  x->SetName(QStringLiteral("x"));
  EXPECT_EQ(c.Names(), (QStringList{"a", "x", "b"}));
  EXPECT_EQ(x->Index(), 1);
  // Identifiers follow the order of creation, not position: a is 0, b is 1 and x is 2, though x
  // stands at index 1.
  EXPECT_EQ(x->ID(), 2);
  a->SetIndex(2);
  EXPECT_EQ(c.Names(), (QStringList{"x", "b", "a"}));
  // Delete takes an index, not an identifier. Index 1 is b, whose identifier also happens to be 1,
  // so FindItemID(1) finds nothing later.
  c.Delete(1);
  EXPECT_EQ(c.Names(), (QStringList{"x", "a"}));
  EXPECT_EQ(c.AddNamed(QStringLiteral("c"))->ID(), 3) << "identifiers are never reused";
  EXPECT_EQ(c.FindItemID(2), x);
  EXPECT_EQ(c.FindItemID(1), nullptr);
  EXPECT_EQ(c.FindDisplayName(QStringLiteral("C")), c.Item(2));
  delete x;  // an item freed leaves its collection
  EXPECT_EQ(c.Names(), (QStringList{"a", "c"}));
  EXPECT_THROW(c.Items(2), EListError);
  EXPECT_THROW(c.Delete(-1), EListError);
}

TEST(Collection, ChangesAreToldOnceInsideAnUpdate) {
  TCountingCollection c;
  TNamedItem* a = c.AddNamed(QStringLiteral("a"));
  c.updates.clear();
  a->SetName(QStringLiteral("A"));
  EXPECT_EQ(c.updates, std::vector<TCollectionItem*>{a}) << "one item changed";
  c.updates.clear();
  c.BeginUpdate();
  c.AddNamed(QStringLiteral("b"));
  a->SetName(QStringLiteral("aa"));
  c.BeginUpdate();
  c.Clear();
  // Ends only the inner update, so nothing is told yet.
  c.EndUpdate();
  EXPECT_TRUE(c.updates.empty());
  c.EndUpdate();
  EXPECT_EQ(c.updates, std::vector<TCollectionItem*>{nullptr});
}

TEST(Collection, AssignCopiesEveryItemAndMovingAnItemChangesItsCollection) {
  TCountingCollection from, to;
  from.AddNamed(QStringLiteral("one"));
  from.AddNamed(QStringLiteral("two"));
  to.AddNamed(QStringLiteral("old"));
  to.Assign(&from);
  EXPECT_EQ(to.Names(), (QStringList{"one", "two"}));
  // Moves the item and does not copy it: it leaves one collection and goes to the end of the
  // other.
  to.Item(0)->SetCollection(&from);
  EXPECT_EQ(from.Names(), (QStringList{"one", "two", "one"}));
  EXPECT_EQ(to.Names(), QStringList{"two"});
  TStatusBar bar(nullptr);
  EXPECT_THROW(bar.Panels()->Add()->Assign(to.Item(0)), EConvertError);
}

TEST(Collection, StatusPanelsAreACollectionOfTheBar) {
  TStatusBar bar(nullptr);
  TStatusPanel* p = bar.Panels()->Add();
  p->SetText(QStringLiteral("Ready"));
  EXPECT_EQ(bar.Panels()->GetOwner(), &bar);
  EXPECT_EQ(bar.Panels()->Items(0), p);
  EXPECT_EQ(p->Index(), 0);
  TStatusBar other(nullptr);
  other.Panels()->Assign(bar.Panels());
  EXPECT_EQ(other.Panels()->Items(0)->Text(), QStringLiteral("Ready"));
  // The display name is the class name, even though the panel has a text.
  EXPECT_EQ(p->DisplayName(), QStringLiteral("TStatusPanel"));
}

}  // namespace

}  // namespace collections_test

#include "collections_test.moc"
