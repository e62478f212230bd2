// The reference of bench/desktop_trial.sh's Open: the plainest viewer a Qt
// program makes. A small window titled "trial viewer" waits for Return; then
// the file is decoded (Qt's JPEG reader, libjpeg-turbo underneath) and a new
// window of the work area's size shows the whole picture fitted, drawn with
// drawImage: what a user sees of an open, with nothing of the program's own.
//   trial_viewer FILE
#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

class Picture : public QWidget {
public:
  explicit Picture(QImage image) : image_(std::move(image)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("trial picture"));
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::gray);
    QSize fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.drawImage(target, image_);
  }

private:
  QImage image_;
};

class Waiting : public QWidget {
public:
  explicit Waiting(QString file) : file_(std::move(file)) {
    setWindowTitle(QStringLiteral("trial viewer"));
    resize(240, 80);
  }

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Return) return QWidget::keyPressEvent(event);
    QImageReader reader(file_);
    QImage image = reader.read();
    if (image.isNull()) {
      std::fprintf(stderr, "trial_viewer: %s\n", qPrintable(reader.errorString()));
      QApplication::exit(1);
      return;
    }
    picture_ = std::make_unique<Picture>(std::move(image));
    picture_->setGeometry(screen()->availableGeometry());
    picture_->show();
  }

private:
  QString file_;
  std::unique_ptr<Picture> picture_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: trial_viewer FILE\n");
    return 2;
  }
  Waiting waiting(QString::fromLocal8Bit(argv[1]));
  waiting.show();
  return app.exec();
}
