#include "platform/app_style.h"

#include <QIconEngine>
#include <QPointer>
#include <QStyleFactory>

#include <functional>
#include <memory>
#include <utility>

namespace platform {

namespace {

// An icon made on its first use. The icon is shared by the engine's copies,
// so it is made once however often Qt copies the icon.
class TDeferredIconEngine : public QIconEngine {
public:
  using TMake = std::function<QIcon()>;
  struct Shared {
    TMake make;
    QIcon icon;
    bool made = false;
  };
  explicit TDeferredIconEngine(TMake make) : shared_(std::make_shared<Shared>()) { shared_->make = std::move(make); }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QString key() const override { return QStringLiteral("TDeferredIconEngine"); }
  QIconEngine* clone() const override { return new TDeferredIconEngine(*this); }

private:
  TDeferredIconEngine(const TDeferredIconEngine& other) = default;
  const QIcon& Icon() {
    if (!shared_->made) {
      shared_->made = true;
      shared_->icon = shared_->make();
      shared_->make = nullptr;
    }
    return shared_->icon;
  }
  std::shared_ptr<Shared> shared_;
};

bool Deferred(QStyle::StandardPixmap standardIcon) {
  return standardIcon == QStyle::SP_ToolBarHorizontalExtensionButton ||
         standardIcon == QStyle::SP_ToolBarVerticalExtensionButton;
}

}  // namespace

TAppStyle::TAppStyle(QStyle* base) : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Windows"))) {}

QIcon TAppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const {
  if (!Deferred(standardIcon) || option) return QProxyStyle::standardIcon(standardIcon, option, widget);
  // The widget may be gone when the icon is first drawn; the base style
  // (this style's, which lives as long as it) answers for it then.
  const QPointer<const QWidget> asker(widget);
  const QPointer<const QProxyStyle> self(this);
  return QIcon(new TDeferredIconEngine([self, asker, standardIcon] {
    return self ? self->baseStyle()->standardIcon(standardIcon, nullptr, asker.data()) : QIcon();
  }));
}

}  // namespace platform
