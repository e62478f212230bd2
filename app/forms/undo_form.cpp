/*
 * Shows a popup list of undo or redo steps and, on a click, carries out all of them down to the
 * clicked row. SetSteps fills and sizes the list, and the list's tag gives the direction: 1 is
 * redo, anything else undo. TListMouse turns the list's mouse events into MouseTrack and
 * UndoListClick calls. UndoForm and UndoFormOpen stand for the open form: the constructor sets
 * them, and CloseForm or the destructor clears them, whichever comes first.
 */
#include "app/forms/undo_form.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <algorithm>

#include "app/document/tool_codes.h"
#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/services/tool_link.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"

namespace pixmora {

TUndoForm* UndoForm = nullptr;
std::uint8_t UndoFormOpen = 0;

namespace undo_form {

// The list has equal side margins: 4 + 167 + 4 = 175.
constexpr int ListLeft = 4, ListTop = 5, ListWidth = 167, FormWidth = 175;

// The list's mouse: moving selects the row under it, releasing clicks it.
class TListMouse : public QObject {
public:
  // The form is the filter's parent, so the filter is deleted with it.
  explicit TListMouse(TUndoForm* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) {
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      form_->MouseTrack(form_->UndoList, {}, p.x(), p.y());
    } else if (event->type() == QEvent::MouseButtonRelease) {
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      form_->MouseTrack(form_->UndoList, {}, p.x(), p.y());
      if (form_->UndoList->ItemIndex() >= 0) form_->UndoListClick(form_->UndoList);
      // Keeps the release from the list's own handling, as the click may already have closed the
      // form.
      return true;
    }
    return false;
  }

private:
  TUndoForm* form_;
};

}  // namespace undo_form

using namespace undo_form;

TUndoForm::TUndoForm(platform::TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(platform::bsNone);
  SetBorderIcons(platform::TBorderIcons());
  setWindowFlag(Qt::Tool);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setFocusPolicy(Qt::StrongFocus);
  SetColor(platform::clBtnFace);
  SetKeyPreview(true);
  SetClientWidth(FormWidth);
  SetClientHeight(109);
  Panel1 = new platform::TPanel(this, ClientWidget());
  Panel1->SetName("Panel1");
  Panel1->SetCaption({});
  Panel1->SetAlign(platform::alClient);
  UndoList = new platform::TListBox(this, Panel1->ClientWidget());
  UndoList->SetName("UndoList");
  UndoList->setFrameShape(QFrame::NoFrame);
  UndoList->SetColor(platform::clBtnFace);
  UndoList->setFocusPolicy(Qt::NoFocus);
  UndoList->setUniformItemSizes(true);
  UndoList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  UndoList->SetBounds(ListLeft, ListTop, ListWidth, MaxRows * ItemHeight + 2);
  // Without tracking, moves arrive only while a button is held, and the row would not follow the
  // mouse.
  UndoList->viewport()->setMouseTracking(true);
  UndoList->viewport()->installEventFilter(new TListMouse(this));
  OnDeactivate = [this](platform::TComponent* s) { CloseForm(s); };
  OnKeyDown = [this](platform::TComponent* s, std::uint16_t& key, platform::TShiftState shift) {
    FormKeyDown(s, key, shift);
  };
  UndoFormOpen = 1;
  UndoForm = this;
}

TUndoForm::~TUndoForm() {
  // A form freed late must not clear the entry of a newer one that has taken its place.
  if (UndoForm == this) {
    UndoForm = nullptr;
    UndoFormOpen = 0;
  }
}

void TUndoForm::SetSteps(const QStringList& names, int tag) {
  UndoList->Clear();
  QFont font = UndoList->font();
  font.setPixelSize(11);
  UndoList->setFont(font);
  for (const QString& name : names) {
    // Constructing the item with the list as parent adds it and hands over its ownership.
    auto* item = new QListWidgetItem(name, UndoList);
    item->setSizeHint(QSize(ListWidth, ItemHeight));
  }
  UndoList->SetTag(tag);
  const int rows = std::min<int>(names.size(), MaxRows);
  // The 10 is made up of ListTop 5, the 2 the list has beyond its rows, and 3 below it. Names past
  // MaxRows stay in the list but add no height.
  SetClientHeight(rows * ItemHeight + 10);
  UndoList->SetBounds(ListLeft, ListTop, ListWidth, rows * ItemHeight + 2);
}

void TUndoForm::MouseTrack(platform::TComponent*, platform::TShiftState, int X, int Y) {
  const QModelIndex index = UndoList->indexAt(QPoint(X, Y));
  // Off the rows the last selection stays, and a release there clicks that row.
  if (index.isValid()) UndoList->SetItemIndex(index.row());
}

void TUndoForm::UndoListClick(platform::TComponent*) {
  const int k = UndoList->ItemIndex();
  // While a tool is between its clicks the list does nothing and stays open. This return comes
  // before SuspendTool, so suspending and resuming stay paired.
  if (k < 0 || ToolContext().ClickStage != csNone) return;
  Tools().SuspendTool();
  const bool redo = UndoList->Tag() == 1;
  // Row 0 is one step, so row k takes k + 1: the third row, k = 2, takes three. The image and its
  // remaining steps are tested again each time round, and the loop ends early when either is gone.
  for (int i = 0; i <= k && CurImage; ++i) {
    if (redo) {
      if (!CurImage->RedoSteps) break;
      RedoStep(CurImage);
    } else {
      if (!CurImage->UndoSteps) break;
      UndoStep(CurImage, true);
    }
  }
  if (MainForm) {
    if (redo) MainForm->RedoBtnMouseMove(nullptr);
    else MainForm->UndoBtnMouseMove(nullptr);
  }
  // The form is on its way out after this, so what follows uses only globals and no members.
  CloseForm(this);
  if (ImageForm) ImageForm->UpdateCaption(0);
  Tools().ResumeTool();
}

void TUndoForm::FormKeyDown(platform::TComponent*, std::uint16_t& Key, platform::TShiftState) {
  if (Key == 27) CloseForm(this);
}

void TUndoForm::CloseForm(platform::TComponent*) {
  // Cleared before hiding, so that CloseUndoForm finds nothing open from here on. Release defers
  // the deletion, which matters because this is called from the form's own events.
  if (UndoForm == this) {
    UndoForm = nullptr;
    UndoFormOpen = 0;
  }
  hide();
  Release();
}

QPoint UndoFormPlace(QPoint cursor, QSize size, const QRect& workArea) {
  QPoint at = cursor;
  // QRect::right() is the last column inside, hence the + 1. On a 1920 wide area starting at 0, a
  // 175 wide form at cursor x 1800 would end at 1975, so it moves to 1745.
  if (at.x() + size.width() > workArea.right() + 1) at.setX(workArea.right() + 1 - size.width());
  if (at.y() + size.height() > workArea.bottom() + 1) at.setY(workArea.bottom() + 1 - size.height());
  return at;
}

void CloseUndoForm() {
  if (UndoFormOpen && UndoForm) UndoForm->CloseForm(UndoForm);
}

}  // namespace pixmora

#include "moc_undo_form.cpp"
