// What the page printer's tests share: a recording printer, a font of fixed
// advance, and a paint device that lists the texts and images drawn on it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QTransform>

#include "components/docking/page_printer.h"
#include "platform/printers.h"

namespace pagetest {

struct Drawn {
  QString text;  // empty for an image
  QPointF pos;   // a text's baseline start
  QRectF rect;   // an image's target
};

// Lists the texts and images drawn on it, in device coordinates.
class RecordingDevice : public QPaintDevice {
public:
  RecordingDevice(int width = 5000, int height = 7000) : engine_(this), w_(width), h_(height) {}
  QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&engine_); }
  std::vector<Drawn> drawn;
  std::function<void(const Drawn&)> onDraw;

protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return w_;
      case PdmHeight: return h_;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 300;
      case PdmDepth: return 32;
      case PdmNumColors: return INT_MAX;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return 0;
    }
  }

private:
  class Engine : public QPaintEngine {
  public:
    explicit Engine(RecordingDevice* d) : QPaintEngine(AllFeatures), d_(d) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& s) override {
      if (s.state() & DirtyTransform) t_ = s.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
      Add({QString(), QPointF(), t_.mapRect(r)});
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override { Add({item.text(), t_.map(p), QRectF()}); }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}

  private:
    void Add(const Drawn& d) {
      d_->drawn.push_back(d);
      if (d_->onDraw) d_->onDraw(d);
    }
    RecordingDevice* d_;
    QTransform t_;
  };
  Engine engine_;
  int w_, h_;
};

// Every character 10 pixels wide; the font's pixel size is its height.
class FixedMeasure : public docking::TTextMeasure {
public:
  int TextWidth(const QFont&, const QString& Text) const override {
    if (Text.contains(QLatin1String("BOOM"))) throw platform::EConvertError("measure failed");
    return 10 * int(Text.size());
  }
  docking::TTextMetric Metrics(const QFont& Font) const override {
    const int h = Font.pixelSize();
    return {h, h * 4 / 5, h - h * 4 / 5, 4};
  }
};

// A printer that records the job: "begin", "new", "end", "abort", and
// "page:TEXT" for each text drawn on it. Letter paper at 300 pixels per
// inch with quarter-inch borders, or no printer at all.
class FakePrinter : public platform::TPrinter {
public:
  explicit FakePrinter(bool present = true) : TPrinter(NoPrinters{}), present_(present) {
    device_.onDraw = [this](const Drawn& d) {
      if (!d.text.isEmpty()) log.push_back("page:" + d.text.toStdString());
      if (onPage) onPage(d);
    };
  }

  std::vector<std::string> log;
  std::function<void(const Drawn&)> onPage;
  int dpi = 300, width = 2550, height = 3300, offsetX = 75, offsetY = 75;

  platform::TPrinterOrientation Orientation() const override { return Check(), orientation_; }
  void SetOrientation(platform::TPrinterOrientation v) override { Check(), orientation_ = v; }
  int Copies() const override { return Check(), copies_; }
  void SetCopies(int v) override { Check(), copies_ = v; }
  QString Title() const override { return Check(), title_; }
  void SetTitle(const QString& v) override { Check(), title_ = v; }
  QPaintDevice* Device() const override { return nullptr; }
  int GetDeviceCaps(int Index) const override {
    Check();
    const bool land = orientation_ == platform::poLandscape;
    switch (Index) {
      case platform::LOGPIXELSX:
      case platform::LOGPIXELSY: return dpi;
      case platform::PHYSICALWIDTH: return land ? height : width;
      case platform::PHYSICALHEIGHT: return land ? width : height;
      case platform::PHYSICALOFFSETX: return land ? offsetY : offsetX;
      case platform::PHYSICALOFFSETY: return land ? offsetX : offsetY;
      default: return 0;
    }
  }
  platform::TCanvas* Canvas() override { return &canvas_; }
  void BeginDoc() override {
    Check();
    log.push_back("begin");
    painter_ = std::make_unique<QPainter>(&device_);
    canvas_.SetPainter(painter_.get());
    printing_ = true;
  }
  void NewPage() override { log.push_back("new"); }
  void EndDoc() override {
    log.push_back("end");
    Stop();
  }
  void Abort() override {
    log.push_back("abort");
    Stop();
  }

  // The page texts printed, in order.
  std::vector<std::string> Pages() const {
    std::vector<std::string> pages;
    for (const std::string& e : log)
      if (e.rfind("page:", 0) == 0) pages.push_back(e.substr(5));
    return pages;
  }
  int Count(const std::string& event) const { return int(std::count(log.begin(), log.end(), event)); }

private:
  void Check() const {
    if (!present_) throw platform::EPrinter("There is no default printer currently selected");
  }
  void Stop() {
    canvas_.SetPainter(nullptr);
    painter_.reset();
    printing_ = false;
  }
  bool present_;
  platform::TPrinterOrientation orientation_ = platform::poPortrait;
  int copies_ = 1;
  QString title_;
  RecordingDevice device_;
  std::unique_ptr<QPainter> painter_;
};

// Puts a printer in place for one test and the old one back afterwards.
class ScopedPrinter {
public:
  explicit ScopedPrinter(platform::TPrinter* printer) : old_(platform::SetPrinter(printer)) {}
  ~ScopedPrinter() { delete platform::SetPrinter(old_); }

private:
  platform::TPrinter* old_;
};

// The texts drawn on a page, in order.
inline std::vector<Drawn> PageTexts(const platform::TMetafile* page) {
  RecordingDevice device;
  QPainter painter(&device);
  page->Play(painter);
  painter.end();
  std::vector<Drawn> texts;
  for (const Drawn& d : device.drawn)
    if (!d.text.isEmpty()) texts.push_back(d);
  return texts;
}

}  // namespace pagetest
