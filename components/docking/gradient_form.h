// The gradient form: a form base class that paints its own title - a colour
// gradient from a start to a stop colour in up to 512 steps, the small
// icon, the caption text in its own font, the caption buttons and an
// optional logo at one end - whenever the frame would paint its own. Every
// drawing step is a virtual operation a derived form may replace. Where the
// system draws gradient titles itself the form can step aside
// (UseWin98Gradient).
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QImage>
#include <QPainter>

#include "components/docking/docking_enums.h"
#include "platform/forms.h"
#include "platform/graphics.h"

namespace docking {

// Paints into the title before the text; R is the room left for the text,
// which the handler may change. Canvas has the caption font.
using TGFOnCaptionPaint = std::function<void(platform::TComponent* Sender, QPainter& Canvas, QRect& R)>;

class TGradientForm : public platform::TForm {
  Q_OBJECT
  Q_PROPERTY(QString Version READ Version WRITE SetVersion)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaptionText)
  Q_PROPERTY(platform::TFont* CaptionFont READ CaptionFont WRITE SetCaptionFont)
  Q_PROPERTY(bool UseSystemCaptionFont READ UseSystemCaptionFont WRITE SetUseSystemCaptionFont)
  Q_PROPERTY(int GradientColors READ GradientColors WRITE SetGradientColors)
  Q_PROPERTY(platform::TColor CaptionTextColor READ CaptionTextColor WRITE SetCaptionTextColor)
  Q_PROPERTY(platform::TColor InactiveCaptionTextColor READ InactiveCaptionTextColor WRITE SetInactiveCaptionTextColor)
  Q_PROPERTY(platform::TColor GradientStartColor READ GradientStartColor WRITE SetGradientStartColor)
  Q_PROPERTY(platform::TColor GradientStopColor READ GradientStopColor WRITE SetGradientStopColor)
  Q_PROPERTY(
      platform::TColor GradientInactiveStartColor READ GradientInactiveStartColor WRITE SetGradientInactiveStartColor)
  Q_PROPERTY(
      platform::TColor GradientInactiveStopColor READ GradientInactiveStopColor WRITE SetGradientInactiveStopColor)
  Q_PROPERTY(docking::TGFPaintWhen PaintGradient READ PaintGradient WRITE SetPaintGradient)
  Q_PROPERTY(bool UseWin98Gradient READ UseWin98Gradient WRITE SetUseWin98Gradient)
  Q_PROPERTY(bool UseDithering READ UseDithering WRITE SetUseDithering)
  Q_PROPERTY(QImage Logo READ Logo WRITE SetLogo)
  Q_PROPERTY(QImage InactiveLogo READ InactiveLogo WRITE SetInactiveLogo)
  Q_PROPERTY(docking::TGFLogoAlign LogoAlign READ LogoAlign WRITE SetLogoAlign)
  Q_PROPERTY(bool LogoLayered READ LogoLayered WRITE SetLogoLayered)
public:
  explicit TGradientForm(platform::TComponent* AOwner);
  ~TGradientForm() override;

  QString Version() const { return QStringLiteral("TGradientForm v2.00"); }
  void SetVersion(const QString&) {}

  // The text the title shows.
  QString Caption() const { return captionText_; }
  // Sets the window text and the caption text, and draws the title at once
  // when the window is visible. Guarded against re-entry.
  void SetCaptionText(const QString& Value);

  platform::TFont* CaptionFont() const { return captionFont_.get(); }
  void SetCaptionFont(platform::TFont* Value);
  bool UseSystemCaptionFont() const { return useSystemCaptionFont_; }
  void SetUseSystemCaptionFont(bool Value);
  // 8 to 512; other values are ignored.
  int GradientColors() const { return gradientColors_; }
  void SetGradientColors(int Value);
  platform::TColor CaptionTextColor() const { return captionTextColor_; }
  void SetCaptionTextColor(platform::TColor Value);
  platform::TColor InactiveCaptionTextColor() const { return inactiveCaptionTextColor_; }
  void SetInactiveCaptionTextColor(platform::TColor Value);
  platform::TColor GradientStartColor() const { return startColor_; }
  void SetGradientStartColor(platform::TColor Value);
  platform::TColor GradientStopColor() const { return stopColor_; }
  void SetGradientStopColor(platform::TColor Value);
  platform::TColor GradientInactiveStartColor() const { return inactiveStartColor_; }
  void SetGradientInactiveStartColor(platform::TColor Value);
  platform::TColor GradientInactiveStopColor() const { return inactiveStopColor_; }
  void SetGradientInactiveStopColor(platform::TColor Value);
  // A stop colour is stored only when it does not follow the system's; the
  // property storage asks these (platform::IsStoredProperty).
  Q_INVOKABLE bool IsGradientStopColorStored() const { return !stopFollowsSystem_; }
  Q_INVOKABLE bool IsGradientInactiveStopColorStored() const { return !inactiveStopFollowsSystem_; }
  TGFPaintWhen PaintGradient() const { return paintGradient_; }
  void SetPaintGradient(TGFPaintWhen Value);
  bool UseWin98Gradient() const { return useWin98Gradient_; }
  void SetUseWin98Gradient(bool Value);
  bool UseDithering() const { return useDithering_; }
  void SetUseDithering(bool Value);
  QImage Logo() const { return logo_; }
  void SetLogo(const QImage& Value);
  QImage InactiveLogo() const { return inactiveLogo_; }
  void SetInactiveLogo(const QImage& Value);
  TGFLogoAlign LogoAlign() const { return logoAlign_; }
  void SetLogoAlign(TGFLogoAlign Value);
  bool LogoLayered() const { return logoLayered_; }
  void SetLogoLayered(bool Value);
  bool Paint16Color() const { return paint16Color_; }
  void SetPaint16Color(bool Value);

  // While inhibited the frame draws its own title.
  bool InhibitGradient();
  // Entry Index of the active or inactive colour table.
  platform::TColor GradientTableColor(bool Active, int Index) const;

  // Has the frame painted again, unless inhibited.
  void InvalidateCaption();
  bool IsActiveWindow() const;

  TGFOnCaptionPaint OnCaptionPaint;

  // The drawing steps, in their slot order.
  virtual QRect GetCaptionRect();
  // Draws the title into the window's frame; R becomes its rectangle.
  virtual void DrawCaption(QPainter& DC, bool Active, QRect& R);
  virtual void PaintMenuIcon(QPainter& DC, QRect& R, bool Active);
  virtual void FillRectSolid(QPainter& DC, const QRect& R, platform::TColor InactiveColor, platform::TColor ActiveColor,
                             bool Active);
  virtual void FillRectGradient(QPainter& DC, const QRect& R, bool Active, bool Dithered);
  virtual void PaintCaptionText(QPainter& DC, const QRect& R, bool Active);
  virtual void PaintCaptionButtons(QPainter& DC, QRect& R);
  virtual void CalculateColors();
  virtual bool Win98Check();
  virtual void UpdateCaptionFont();
  // Draws the title now in the state given.
  virtual void Draw(bool Active);

  void Dispatch(platform::TMessage& Message) override;

private:
  bool HasIcon() const;
  const QImage& LogoFor(bool Active) const;

  // [0] the inactive, [1] the active gradient.
  std::array<std::array<platform::TColor, 512>, 2> colors_{};
  platform::TColor captionTextColor_, inactiveCaptionTextColor_;
  platform::TColor startColor_, stopColor_, inactiveStartColor_, inactiveStopColor_;
  int gradientColors_ = 64;
  TGFPaintWhen paintGradient_ = gfpAlways;
  QString captionText_;
  bool stopFollowsSystem_ = true;
  bool inactiveStopFollowsSystem_ = true;
  bool useWin98Gradient_ = false;
  bool newerSystem_ = false;
  bool paint16Color_ = false;
  bool display16_ = false;
  std::unique_ptr<platform::TFont> captionFont_;
  bool useSystemCaptionFont_ = true;
  bool useDithering_ = true;
  QImage logo_;
  TGFLogoAlign logoAlign_ = laRight;
  bool logoLayered_ = false;
  QImage inactiveLogo_;
  bool destroying_ = false;

  // Setting the window text sends WM_SETTEXT, which would set it again.
  static bool settingCaption_;
};

}  // namespace docking
