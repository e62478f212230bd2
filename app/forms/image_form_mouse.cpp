#include "app/forms/image_form_mouse.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include "app/document/tool_codes.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/progress.h"
#include "components/docking/event_scroll_box.h"
#include "components/docking/friendly_status_bar.h"
#include "components/kit/timerlist.h"
#include "imaging/kept_blocks.h"
#include "platform/comctrls.h"

namespace pixmora {

QPoint (*TImageStrokeWindow::ScreenCursorPos)() = [] { return QCursor::pos(); };

double TImageStrokeWindow::ZoomFactor() const {
  const std::uint32_t z = form_.ShowBuf->GetZoom();
  return double(ZoomNumerator(z)) / double(ZoomDenominator(z));
}

QSize TImageStrokeWindow::ImageSize() const {
  const UDBuffer& doc = form_.Doc;
  return doc.pixels ? QSize(doc.Width(), doc.Height()) : QSize();
}

QSize TImageStrokeWindow::ViewSize() const { return form_.ShowBuf->size(); }

bool TImageStrokeWindow::IsActiveWindow() const { return &form_ == ImageForm; }

bool TImageStrokeWindow::ImageChangeTimerRuns() const { return MainForm && MainForm->ImageChangeTimer->Enabled(); }

bool TImageStrokeWindow::DragTimerRuns() const { return MainForm && MainForm->DragTimer->Enabled(); }

void TImageStrokeWindow::StartDragTimer(int interval) {
  if (!MainForm) return;
  MainForm->DragTimer->SetInterval(interval);
  MainForm->DragTimer->SetEnabled(true);
}

void TImageStrokeWindow::StopDragTimer() {
  if (MainForm) MainForm->DragTimer->SetEnabled(false);
}

QPoint TImageStrokeWindow::CursorInView() const { return form_.ShowBuf->ScreenToClient(ScreenCursorPos()); }

QPoint TImageStrokeWindow::BoxToView(QPoint p) const {
  return form_.ShowBuf->ScreenToClient(form_.MaxSize->ClientToScreen(p));
}

void TImageStrokeWindow::SetStatusText(int panel, QLatin1String text) {
  // The hint panel keeps an operation's elapsed time for its hold.
  if (panel == spToolHint && Progress().View() == &form_) {
    Progress().ShowStatusText(QString(text), 0);
    return;
  }
  platform::TStatusPanel* item = form_.StatusBar->Panels()->Items(panel);
  // Most moves stay on the same pixel: no new text then.
  if (item->Text() != text) item->SetText(text);
}

void TImageStrokeWindow::SetViewCursor(platform::TCursor cursor) { form_.ShowBuf->SetCursor(cursor); }

UDBuffer* TImageStrokeWindow::Document() { return &form_.Doc; }

namespace {

// How long the block waits after the pointer first crosses the view: the
// drawing the crossing brings (the status bar's coordinates) goes first.
constexpr int CrossingPrepareMs = 50;

void PrepareFirstStepBlock(UDBuffer* doc) {
  if (!doc || !doc->BlockWanted) return;
  doc->BlockWanted = false;
  if (doc->pixels) rasteron::PrepareBlock(doc->Width(), doc->Height());
}

// Every command reaches the current picture through a key or a press first:
// a Formula Filter asked for by its key on a picture the pointer never
// crossed, a menu opened. The first key down (a modifier too) or press
// anywhere in the program makes that picture's block ready.
class TFirstStepWatch : public QObject {
public:
  TFirstStepWatch() : QObject(qApp) { qApp->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress: PrepareFirstStepBlock(CurImage); break;
      default: break;
    }
    return false;
  }
};

}  // namespace

void ForwardImageFormInput(TImageForm& form, TImageStrokeWindow& window) {
  TStrokeWindow* w = &window;
  TBuffer* view = form.ShowBuf;
  // Moves count without a button held; the view's events stay its own.
  view->setMouseTracking(true);
  view->setAttribute(Qt::WA_NoMousePropagation);
  view->OnMouseDown = [w](platform::TComponent*, platform::TMouseButton button, platform::TShiftState shift, int x,
                          int y) { Strokes().ShowBufMouseDown(*w, button, ToolShiftState(shift), x, y); };
  // The pointer over a picture just loaded: its first step is near. The
  // block is made a moment later: at the start the pointer often lies where
  // the picture comes up, and the block's making (a picture's worth of
  // memory faulted in on another thread) held up the start's last paint.
  // A key or a press makes it at once (the watch below).
  UDBuffer* doc = &form.Doc;
  auto* prepareSoon = new QTimer(view);
  prepareSoon->setSingleShot(true);
  prepareSoon->setInterval(CrossingPrepareMs);
  QObject::connect(prepareSoon, &QTimer::timeout, prepareSoon, [doc] { PrepareFirstStepBlock(doc); });
  auto prepare = [doc, prepareSoon] {
    if (doc->BlockWanted && !prepareSoon->isActive()) prepareSoon->start();
  };
  // One for the application, which owns it.
  static QPointer<TFirstStepWatch> keys;
  if (!keys && qApp) keys = new TFirstStepWatch;
  view->OnMouseEnter = [prepare](platform::TComponent*) { prepare(); };
  view->OnMouseMove = [w, prepare](platform::TComponent*, platform::TShiftState shift, int x, int y) {
    prepare();
    Strokes().StoreMouseCoords(*w, ToolShiftState(shift), x, y);
  };
  view->OnMouseUp = [w](platform::TComponent*, platform::TMouseButton, platform::TShiftState, int, int) {
    Strokes().ShowBufMouseUp(*w);
  };
  view->OnMouseLeave = [w](platform::TComponent*) { Strokes().ClearMouseCoords(*w); };
  view->OnPaint = [w](platform::TComponent*) { Strokes().ShowBufPaint(*w); };

  // A press beside the image counts only while a sequence clamps to the
  // edge; the grab keeps its moves and release on the box, so they go on
  // to the driver too.
  docking::TEventScrollBox* box = form.MaxSize;
  box->ClientWidget()->setMouseTracking(true);
  box->OnMouseDown = [w](platform::TComponent*, platform::TMouseButton button, platform::TShiftState shift, int x,
                         int y) { Strokes().MaxSizeMouseDown(*w, button, ToolShiftState(shift), x, y); };
  box->OnMouseMove = [w](platform::TComponent*, platform::TShiftState, int, int) { Strokes().ClearMouseCoords(*w); };
  box->OnMouseUp = [w](platform::TComponent*, platform::TMouseButton, platform::TShiftState, int, int) {
    Strokes().ShowBufMouseUp(*w);
  };

  form.OnKeyUp = [w](platform::TComponent*, std::uint16_t&, platform::TShiftState shift) {
    Strokes().FormKeyUp(*w, ToolShiftState(shift));
  };
}

}  // namespace pixmora
