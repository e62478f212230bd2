// Text that arrives by mouse (a drop, the middle button's paste of the
// selection) enters a kit edit only where typing and Ctrl+V may.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "components/kit/combo_edit.h"
#include "components/kit/date_edit.h"
#include "components/kit/spin_edit.h"
#include "platform/forms.h"

namespace text_entry_gate_test {

using namespace platform;
using namespace kit;

namespace {

// Drops the text onto the middle of the edit as a drag would.
void Drop(QLineEdit* edit, const QString& text) {
  QMimeData data;
  data.setText(text);
  const QPointF at(edit->width() / 2.0, edit->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(edit, &enter);
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(edit, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(edit, &drop);
}

// The middle button's paste, where the platform has a selection to paste.
void MiddleClick(QLineEdit* edit, const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection()) return;
  clipboard->setText(text, QClipboard::Selection);
  const QPointF at(edit->width() / 2.0, edit->height() / 2.0);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, edit->mapToGlobal(at), Qt::MiddleButton,
                  type == QEvent::MouseButtonPress ? Qt::MiddleButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &e);
  }
}

TEST(TextEntryGate, TextByMouseEntersOnlyWhereTypingAndPastingMay) {
  struct Case {
    const char* name;
    std::function<QLineEdit*(TForm*, bool)> make;  // the edit, taking text or not
    bool maskFree;                                 // a masked edit takes only what fits its mask
  };
  const Case cases[] = {
      {"spin edit",
       [](TForm* f, bool takes) {
         auto* e = new TKitSpinEdit(f, f);
         e->SetEditorEnabled(takes);
         return e;
       },
       true},
      {"combo edit",
       [](TForm* f, bool takes) {
         auto* e = new TComboEdit(f, f);
         e->SetDirectInput(takes);
         return e;
       },
       true},
      {"date edit",
       [](TForm* f, bool takes) {
         auto* e = new TDateEdit(f, f);
         e->SetDirectInput(takes);
         return e;
       },
       false},
  };
  for (const Case& c : cases) {
    for (bool takes : {false, true}) {
      auto form = std::make_unique<TForm>(nullptr);
      form->SetBounds(0, 0, 300, 100);
      QLineEdit* edit = c.make(form.get(), takes);
      edit->setGeometry(10, 10, 150, 21);
      form->Show();
      const QString before = edit->text();
      Drop(edit, QStringLiteral("12"));
      MiddleClick(edit, QStringLiteral("34"));
      if (!takes) {
        EXPECT_EQ(edit->text(), before) << c.name << " refuses text by mouse";
      } else if (c.maskFree) {
        EXPECT_NE(edit->text(), before) << c.name << " takes a drop";
      }
    }
  }
}

}  // namespace

}  // namespace text_entry_gate_test
