/*
 * Draws a form's title bar in place of the system's: fill, logo, icon, buttons and text are
 * composed in one picture and copied to the window. Dispatch draws it before, after or instead of
 * the base form's handling of a message; while InhibitGradient is true, messages go straight to
 * the base form. The setters store a value, rebuild the two colour tables where a gradient colour
 * changed, and ask for a new frame. DrawCaption hands a shrinking rectangle to the icon and button
 * painters, and what is left is the text's room.
 */
#include "components/docking/gradient_form.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>

#include "platform/colors.h"
#include "platform/drawing.h"
#include "platform/frame_geometry.h"
#include "platform/graphics.h"

namespace docking {

using namespace platform;

// Shared by all forms of the class. While it is set, a WM_SETTEXT that reaches Dispatch does not
// start SetCaptionText again.
bool TGradientForm::settingCaption_ = false;

namespace {

bool IsToolStyle(TFormBorderStyle s) { return s == bsToolWindow || s == bsSizeToolWin; }

int Channel(int begin, double step, int d) {
  // Rounded to the nearest, ties to even.
  return std::clamp(begin + int(std::nearbyint(d * step)), 0, 255);
}

}  // namespace

TGradientForm::TGradientForm(TComponent* AOwner) : TForm(AOwner), captionFont_(std::make_unique<TFont>()) {
  const TSystemVersion v = SystemVersion();
  // True for versions above 4.0, so 4.10 and 5.0 count and 4.0 does not.
  newerSystem_ = v.Major > 4 || (v.Major == 4 && v.Minor != 0);
  // Four bits a pixel are 16 colours.
  display16_ = ScreenColorBits() == 4;
  // The colours go straight into the fields here, so the tables hold nothing of them until
  // CalculateColors runs below.
  captionTextColor_ = inactiveCaptionTextColor_ = clWhite;
  startColor_ = inactiveStartColor_ = clBlack;
  stopColor_ = clActiveCaption;
  inactiveStopColor_ = clInactiveCaption;
  UpdateCaptionFont();
  CalculateColors();
}

TGradientForm::~TGradientForm() { destroying_ = true; }

// --- properties

void TGradientForm::SetCaptionText(const QString& Value) {
  if (settingCaption_) return;
  // The destructor clears the flag even when SetCaption throws. It stays set during Draw as well,
  // so an OnCaptionPaint handler that sets the caption from there starts no second drawing.
  struct Guard {
    Guard() { settingCaption_ = true; }
    ~Guard() { settingCaption_ = false; }
  } guard;
  TControl::SetCaption(Value);
  captionText_ = Value;
  if (!InhibitGradient() && isVisible()) Draw(IsActiveWindow());
}

// A null font changes nothing in the font itself but still turns the system font off. The height
// of a given font is not kept: UpdateCaptionFont replaces it with the system's.
void TGradientForm::SetCaptionFont(TFont* Value) {
  if (Value) captionFont_->Assign(*Value);
  useSystemCaptionFont_ = false;
  UpdateCaptionFont();
}

void TGradientForm::SetUseSystemCaptionFont(bool Value) {
  useSystemCaptionFont_ = Value;
  UpdateCaptionFont();
}

void TGradientForm::SetGradientColors(int Value) {
  // The tables have room for 512 entries, and CalculateColors divides by the count less one, so
  // values outside the range are ignored.
  if (Value < 8 || Value > 512) return;
  gradientColors_ = Value;
  CalculateColors();
  InvalidateCaption();
}

void TGradientForm::SetCaptionTextColor(TColor Value) {
  captionTextColor_ = Value;
  InvalidateCaption();
}

void TGradientForm::SetInactiveCaptionTextColor(TColor Value) {
  inactiveCaptionTextColor_ = Value;
  InvalidateCaption();
}

void TGradientForm::SetGradientStartColor(TColor Value) {
  startColor_ = Value;
  CalculateColors();
  InvalidateCaption();
}

void TGradientForm::SetGradientStopColor(TColor Value) {
  stopColor_ = Value;
  CalculateColors();
  // Choosing clActiveCaption itself ties the colour to the system; WM_SYSCOLORCHANGE looks at this
  // flag.
  stopFollowsSystem_ = Value == clActiveCaption;
  InvalidateCaption();
}

void TGradientForm::SetGradientInactiveStartColor(TColor Value) {
  inactiveStartColor_ = Value;
  CalculateColors();
  InvalidateCaption();
}

void TGradientForm::SetGradientInactiveStopColor(TColor Value) {
  inactiveStopColor_ = Value;
  CalculateColors();
  inactiveStopFollowsSystem_ = Value == clInactiveCaption;
  InvalidateCaption();
}

void TGradientForm::SetPaintGradient(TGFPaintWhen Value) {
  paintGradient_ = Value;
  InvalidateCaption();
}

// Calls RedrawFrame directly, because InvalidateCaption does nothing once this switch has made
// InhibitGradient true.
void TGradientForm::SetUseWin98Gradient(bool Value) {
  useWin98Gradient_ = Value;
  // The window's frame is made anew: the system's title or this one.
  RedrawFrame();
}

void TGradientForm::SetUseDithering(bool Value) {
  useDithering_ = Value;
  InvalidateCaption();
}

void TGradientForm::SetLogo(const QImage& Value) {
  // A deep copy, so the logo does not depend on a buffer the caller's image may wrap.
  logo_ = Value.copy();
  InvalidateCaption();
}

void TGradientForm::SetInactiveLogo(const QImage& Value) {
  inactiveLogo_ = Value.copy();
  InvalidateCaption();
}

void TGradientForm::SetLogoAlign(TGFLogoAlign Value) {
  logoAlign_ = Value;
  InvalidateCaption();
}

void TGradientForm::SetLogoLayered(bool Value) {
  logoLayered_ = Value;
  InvalidateCaption();
}

void TGradientForm::SetPaint16Color(bool Value) {
  paint16Color_ = Value;
  InvalidateCaption();
}

bool TGradientForm::Win98Check() { return useWin98Gradient_ && newerSystem_; }

// The one test for who draws the title bar: the system does when its own gradient is wanted and
// available, or on a 16-colour screen unless paint16Color_ is set.
bool TGradientForm::InhibitGradient() { return Win98Check() || (display16_ && !paint16Color_); }

TColor TGradientForm::GradientTableColor(bool Active, int Index) const {
  // The index is limited to the array and not to gradientColors_; CalculateColors does not refresh
  // entries from that count on.
  return colors_[Active ? 1 : 0][std::size_t(std::clamp(Index, 0, 511))];
}

void TGradientForm::InvalidateCaption() {
  if (!InhibitGradient()) RedrawFrame();
}

bool TGradientForm::IsActiveWindow() const { return isActiveWindow(); }

// bsNone and bsSingle are qualified in this file: the dock windows'
// TBorderStyleEx in this namespace has values of the same names.
bool TGradientForm::HasIcon() const {
  return BorderIcons().testFlag(biSystemMenu) && (BorderStyle() == platform::bsSingle || BorderStyle() == bsSizeable);
}

const QImage& TGradientForm::LogoFor(bool Active) const {
  // An inactive window without a logo of its own shows the active one.
  return Active || inactiveLogo_.isNull() ? logo_ : inactiveLogo_;
}

// --- colours and fonts

void TGradientForm::CalculateColors() {
  const int n = gradientColors_;
  auto table = [n](std::array<TColor, 512>& out, TColor start, TColor stop) {
    const TColor b = ColorToRGB(start), e = ColorToRGB(stop);
    // There are n - 1 steps between n entries, so the last one is the stop colour: from 0 to 255
    // over 64 entries a step is about 4.05, entry 32 is 130 and entry 63 is 255.
    const double sr = (GetRValue(e) - GetRValue(b)) / double(n - 1);
    const double sg = (GetGValue(e) - GetGValue(b)) / double(n - 1);
    const double sb = (GetBValue(e) - GetBValue(b)) / double(n - 1);
    for (int d = 0; d < n; ++d)
      out[std::size_t(d)] =
          RGB(Channel(GetRValue(b), sr, d), Channel(GetGValue(b), sg, d), Channel(GetBValue(b), sb, d));
  };
  table(colors_[0], inactiveStartColor_, inactiveStopColor_);
  table(colors_[1], startColor_, stopColor_);
}

// The system font replaces everything but the colour, which is carried over first. A font of the
// form's own keeps its face and takes only the system's height, so that it suits the bar.
void TGradientForm::UpdateCaptionFont() {
  TFont system;
  GetSystemCaptionFont(system, IsToolStyle(BorderStyle()));
  if (useSystemCaptionFont_) {
    system.SetColor(captionFont_->Color());
    captionFont_->Assign(system);
  } else {
    captionFont_->SetHeight(system.Height());
  }
  InvalidateCaption();
}

// --- drawing

QRect TGradientForm::GetCaptionRect() {
  const TFormBorderStyle bs = BorderStyle();
  if (bs == platform::bsNone) return QRect();
  const bool fixed = isMinimized() || bs == platform::bsSingle || bs == bsDialog || bs == bsToolWindow;
  const int fx = GetSystemMetrics(fixed ? SM_CXFIXEDFRAME : SM_CXSIZEFRAME);
  const int fy = GetSystemMetrics(fixed ? SM_CYFIXEDFRAME : SM_CYSIZEFRAME);
  const int caption = GetSystemMetrics(IsToolStyle(bs) ? SM_CYSMCAPTION : SM_CYCAPTION);
  // The caption metric includes the line under the title, hence the 1 taken off. A window 300 wide
  // with a frame of 4 and a metric of 19 gives 292 x 18 at (4, 4). A window narrower than its
  // frames gives width 0, and DrawCaption then draws nothing.
  return QRect(fx, fy, std::max(0, WindowSize().width() - 2 * fx), caption - 1);
}

void TGradientForm::DrawCaption(QPainter& DC, bool Active, QRect& R) {
  // R is set before anything is drawn, since WM_NCPAINT takes it out of the region left to the
  // base form.
  R = GetCaptionRect();
  if (R.isEmpty()) return;
  QImage bitmap(R.size(), QImage::Format_RGB32);
  if (bitmap.isNull()) return;
  QPainter p(&bitmap);
  QRect w(0, 0, R.width(), R.height());
  const QImage& logo = LogoFor(Active);
  const bool hasLogo = !logo.isNull();
  if (paintGradient_ == gfpAlways || (paintGradient_ == gfpActive && Active)) {
    if (hasLogo) FillRectSolid(p, w, inactiveStartColor_, startColor_, Active);
    else FillRectGradient(p, w, Active, useDithering_);
  } else {
    FillRectSolid(p, w, clInactiveCaption, clActiveCaption, Active);
  }
  w.setLeft(w.left() + 1);
  const bool icon = HasIcon();
  if (!hasLogo) {
    if (icon) PaintMenuIcon(p, w, Active);
    PaintCaptionButtons(p, w);
  } else {
    const bool right = logoAlign_ == laRight;
    // What shares the logo's side is painted first and narrows w, and the logo is then cut to w.
    // In a bar 300 wide, a right-hand logo of 80 begins at 220; if the buttons leave w ending at
    // 239, columns 220 to 239 of it show.
    if (right) {
      FillRectSolid(p, w, inactiveStopColor_, stopColor_, Active);
      PaintCaptionButtons(p, w);
    } else if (icon) {
      FillRectSolid(p, w, inactiveStartColor_, startColor_, Active);
      PaintMenuIcon(p, w, Active);
    }
    const QRect logoRect = QRect(right ? R.width() - logo.width() : 0, 0, logo.width(), R.height()).intersected(w);
    QRect rest = w;
    if (!logoRect.isEmpty()) {
      if (right) rest.setRight(logoRect.left() - 1);
      else rest.setLeft(logoRect.right() + 1);
    }
    // The gradient spans only the room beside the logo, so its start or stop colour meets the
    // logo's edge.
    if (!rest.isEmpty()) FillRectGradient(p, rest, Active, useDithering_);
    if (!logoRect.isEmpty()) {
      p.save();
      p.setClipRect(logoRect);
      p.drawImage(QPoint(logoRect.left(), (R.height() - logo.height()) / 2), logo);
      p.restore();
    }
    // The items on the side away from the logo come after the gradient, which would otherwise
    // cover them.
    if (right) {
      if (icon) PaintMenuIcon(p, w, Active);
    } else {
      PaintCaptionButtons(p, w);
    }
    if (!logoLayered_ && !logoRect.isEmpty()) {
      // The text keeps off the logo.
      if (right) w.setRight(std::min(w.right(), logoRect.left() - 1));
      else w.setLeft(std::max(w.left(), logoRect.right() + 1));
    }
  }
  // The handler runs before the text, so the text lies over what it paints; save and restore keep
  // its painter settings from reaching the text.
  if (OnCaptionPaint) {
    p.save();
    p.setFont(captionFont_->ToQFont());
    OnCaptionPaint(this, p, w);
    p.restore();
  }
  PaintCaptionText(p, w, Active);
  p.end();
  DC.drawImage(R.topLeft(), bitmap);
}

void TGradientForm::PaintMenuIcon(QPainter& DC, QRect& R, bool) {
  const int s = GetSystemMetrics(SM_CXSMICON);
  DC.drawImage(QRect(R.left() + 1, R.top() + 1, s, s), IconImage(s));
  // With a size of 16 and R starting at 1, the icon covers columns 2 to 17 and R then starts at
  // 18.
  R.setLeft(R.left() + s + 1);
}

void TGradientForm::FillRectSolid(QPainter& DC, const QRect& R, TColor InactiveColor, TColor ActiveColor, bool Active) {
  FillRect(DC, R, Active ? ActiveColor : InactiveColor);
}

namespace {

// The dither masks, as ordered dither over an 8 x 8 Bayer matrix: column dx
// of a tile T wide lets the new colour through at a share of (dx + 1/2) / T
// of its pixels, from almost none at the left to almost all at the right.
constexpr int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                              {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                              {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                              {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Compares (cell + 1/2) / 64 with (dx + 1/2) / tileWidth, multiplied out to stay in whole numbers.
// In a tile 14 wide, column 0 shows the new colour in one row of eight, column 7 in four and
// column 13 in all eight.
bool NewColourShows(int dx, int y, int tileWidth) {
  return (2 * kBayer[y & 7][dx & 7] + 1) * tileWidth < (2 * dx + 1) * 64;
}

}  // namespace

// The dithered way mixes the two end colours itself and does not use the table, so gradientColors_
// has no effect on it. The plain way below paints table entries.
void TGradientForm::FillRectGradient(QPainter& DC, const QRect& R, bool Active, bool Dithered) {
  const TColor b = ColorToRGB(Active ? startColor_ : inactiveStartColor_);
  const TColor e = ColorToRGB(Active ? stopColor_ : inactiveStopColor_);
  const int distance = std::abs(GetRValue(e) - GetRValue(b)) + std::abs(GetGValue(e) - GetGValue(b)) +
                       std::abs(GetBValue(e) - GetBValue(b));
  // The fine tile for gentle gradients (distance / width below 5/7).
  const bool gentle = R.width() > 0 && 7 * distance < 5 * R.width();
  const int tileW = gentle ? 69 : 14, tileH = gentle ? 30 : 28;
  // Two whole tiles make steps at least 3, so the divisions by steps - 1 and steps - 2 below never
  // meet 0. Narrower areas get plain bands.
  if (Dithered && R.height() > 0 && R.width() >= 2 * tileW) {
    const int wd = R.width(), h = R.height();
    const int steps = wd / tileW + 1, rem = wd % tileW;
    QImage picture(wd, h, QImage::Format_RGB32);
    int x = 0;
    QRgb previous = ColorToQColor(b).rgb();
    auto channel = [steps](int from, int to, int i) {
      return std::clamp(from + MulDiv(i, to - from, steps - 1), 0, 255);
    };
    for (int i = 1; i <= steps && x < wd; ++i) {
      const QRgb c = qRgb(channel(GetRValue(b), GetRValue(e), i), channel(GetGValue(b), GetGValue(e), i),
                          channel(GetBValue(b), GetBValue(e), i));
      // The column dissolves from the previous colour into this one.
      for (int dx = 0; dx < tileW && x + dx < wd; ++dx)
        for (int y = 0; y < h; ++y) picture.setPixel(x + dx, y, NewColourShows(dx, y % tileH, tileW) ? c : previous);
      x += tileW;
      if (rem != 0) {
        // The columns left over by whole tiles are shared out in the plain new colour. At width
        // 300 and tile 14, steps is 22 and rem is 6, so tiles 1 to 5 get one extra column each.
        const int extra = rem / (steps - 2) + (rem % (steps - 2) > i ? 1 : 0);
        for (int dx = 0; dx < extra && x + dx < wd; ++dx)
          for (int y = 0; y < h; ++y) picture.setPixel(x + dx, y, c);
        x += extra;
      }
      previous = c;
    }
    DC.drawImage(R.topLeft(), picture);
    return;
  }
  const int wd = R.width(), n = gradientColors_;
  if (wd <= 0 || R.height() <= 0) return;
  const auto& table = colors_[Active ? 1 : 0];
  auto fill = [&](int x0, int x1, TColor c) {
    if (x1 > x0) DC.fillRect(QRect(R.left() + x0, R.top(), x1 - x0, R.height()), ColorToQColor(c));
  };
  if (wd < n) {
    // Band by band, some of no width; the last ends at the right edge.
    const double q = double(wd) / n;
    // Neighbouring bands round the same product, so they leave no gap. With 100 pixels for 256
    // entries, band 0 runs from 0 to 0 and paints nothing, and band 1 paints column 0.
    for (int i = 0; i < n; ++i)
      fill(int(std::nearbyint(i * q)), int(std::nearbyint((i + 1) * q)), table[std::size_t(i)]);
    return;
  }
  // The table stretched over the width: pixel x shows entry x * n / wd.
  for (int x = 0; x < wd;) {
    const long long i = static_cast<long long>(x) * n / wd;
    // The first pixel that shows entry i + 1, rounded up. At width 300 with 256 entries, entry 0
    // covers pixels 0 and 1 and next is 2. It lies beyond x each time, so the loop ends.
    const int next = int(((i + 1) * wd + n - 1) / n);
    fill(x, next, table[std::size_t(i)]);
    x = next;
  }
}

void TGradientForm::PaintCaptionText(QPainter& DC, const QRect& R, bool Active) {
  const QRect r(R.left() + 2, R.top(), R.width() - 2, R.height());
  if (r.width() <= 0 || captionText_.isEmpty()) return;
  const QFont font = captionFont_->ToQFont();
  DC.setFont(font);
  DC.setPen(ColorToQColor(Active ? captionTextColor_ : inactiveCaptionTextColor_));
  const QString shown = QFontMetrics(font).elidedText(captionText_, Qt::ElideRight, r.width());
  DC.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// Places the buttons from the right edge leftwards and then pulls R's right edge in, so that the
// text stops short of them.
void TGradientForm::PaintCaptionButtons(QPainter& DC, QRect& R) {
  const TFormBorderStyle bs = BorderStyle();
  const TBorderIcons icons = BorderIcons();
  const bool sysMenu = icons.testFlag(biSystemMenu);
  const QRect inner = R.adjusted(2, 2, -2, -2);
  const int innerRight = inner.left() + inner.width();
  auto draw = [&DC](const QRect& r, unsigned state) { DrawFrameControl(DC, r, DFC_CAPTION, state); };
  if (IsToolStyle(bs)) {
    const int w = GetSystemMetrics(SM_CXSMSIZE) - 2;
    const QRect close(innerRight - w, inner.top(), w, inner.height());
    if (!sysMenu) return;
    draw(close, DFCS_CAPTIONCLOSE);
    R.setRight(close.left() - 5 - 1);
    return;
  }
  int s = GetSystemMetrics(SM_CXSMICON);
  // The box gets the parity of the bar's height, so it centres without a half pixel. An icon size
  // of 16 gives boxes of 14 in a bar 18 high and of 15 in one 19 high.
  if ((s & 1) != (R.height() & 1)) ++s;
  s -= 2;
  int left = innerRight - s;
  int leftmost = R.left() + R.width();  // exclusive right while nothing is drawn
  if (sysMenu) {
    draw(QRect(left, inner.top(), s, s), DFCS_CAPTIONCLOSE);
    leftmost = left;
    left -= s + 4;
    // Either icon brings both boxes; the one not asked for is drawn inactive.
    const bool boxes = (bs == platform::bsSingle || bs == bsSizeable) && (icons & (biMinimize | biMaximize));
    if (boxes) {
      draw(QRect(left, inner.top(), s, s), (IsZoomed() ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                                               (icons.testFlag(biMaximize) ? 0u : unsigned(DFCS_INACTIVE)));
      leftmost = left;
      left -= s + 2;
      draw(QRect(left, inner.top(), s, s), (IsIconic() ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN) |
                                               (icons.testFlag(biMinimize) ? 0u : unsigned(DFCS_INACTIVE)));
      leftmost = left;
      left -= s + 2;
    }
    if (icons.testFlag(biHelp) &&
        (bs == bsDialog || ((bs == platform::bsSingle || bs == bsSizeable) && !(icons & (biMinimize | biMaximize))))) {
      draw(QRect(left, inner.top(), s, s), DFCS_CAPTIONHELP);
      leftmost = left;
    }
  }
  // The right edge is inclusive: a leftmost button at 240 puts it at 236 and leaves 237 to 239
  // clear.
  R.setRight(leftmost - 3 - 1);
}

void TGradientForm::Draw(bool Active) {
  if (destroying_) return;
  TWindowDC dc(this);
  QRect r;
  DrawCaption(dc.Canvas(), Active, r);
}

// --- messages

void TGradientForm::Dispatch(TMessage& m) {
  if (InhibitGradient()) {
    TForm::Dispatch(m);
    return;
  }
  switch (m.Msg) {
    case WM_NCPAINT: {
      // WParam carries the address of a region in window coordinates; null stands for the whole
      // window.
      const auto* region = reinterpret_cast<const QRegion*>(m.WParam);
      QRegion rest;
      {
        TWindowDC dc(this);
        if (region) dc.Canvas().setClipRegion(*region);
        QRect r;
        DrawCaption(dc.Canvas(), IsActiveWindow(), r);
        // The title is taken out of what the base form gets, or it would paint over the picture
        // just drawn. The region is a local whose address goes into the copied message, so it is
        // valid only during that Dispatch call.
        rest = (region ? *region : QRegion(QRect(QPoint(0, 0), WindowSize()))) - QRegion(r);
      }
      // The frame paints the rest of itself.
      TMessage inner = m;
      inner.WParam = reinterpret_cast<std::uintptr_t>(&rest);
      TForm::Dispatch(inner);
      m.Result = inner.Result;
      return;
    }
    case WM_NCACTIVATE:
      // The frame must not paint its own title in the new state.
      m.Result = 1;
      // The new state comes from the message, and the result of 1 lets the change of activation go
      // ahead.
      Draw(m.WParam != 0);
      return;
    case WM_SIZE:
      TForm::Dispatch(m);
      if (m.WParam == SIZE_RESTORED || m.WParam == SIZE_MAXIMIZED) Draw(IsActiveWindow());
      return;
    case WM_SETCURSOR: {
      // Hit codes can be negative, so the low word is read as signed. The codes from HTLEFT to
      // HTBOTTOMRIGHT are the sizing edges and corners.
      const int hit = std::int16_t(LoWord(m.LParam));
      if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        setCursor(CursorOfHit(hit));
        m.Result = 1;
        return;
      }
      TForm::Dispatch(m);
      return;
    }
    case WM_SETTEXT:
      TForm::Dispatch(m);
      if (!settingCaption_)
        SetCaptionText(m.LParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(m.LParam)) : QString());
      return;
    // Answered from captionText_, the same string that is drawn, without asking the base form.
    case WM_GETTEXT: m.Result = CopyTextToBuffer(captionText_, m.WParam, m.LParam); return;
    case WM_GETTEXTLENGTH: m.Result = captionText_.size(); return;
    case WM_SETTINGCHANGE:
      if (m.WParam == SPI_SETNONCLIENTMETRICS) UpdateCaptionFont();
      TForm::Dispatch(m);
      return;
    case WM_SYSCOLORCHANGE:
      display16_ = ScreenColorBits() == 4;
      // The tables hold resolved colours, so they are rebuilt after a system colour change even
      // when the fields stay the same.
      if (stopFollowsSystem_) stopColor_ = clActiveCaption;
      if (inactiveStopFollowsSystem_) inactiveStopColor_ = clInactiveCaption;
      CalculateColors();
      TForm::Dispatch(m);
      return;
    case WM_NCLBUTTONDOWN:
      TForm::Dispatch(m);
      // Drawn after the base handling, to cover whatever that put into the title bar.
      Draw(IsActiveWindow());
      return;
    case WM_ENTERIDLE:
      Draw(IsActiveWindow());
      TForm::Dispatch(m);
      return;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of WParam itself, so they are masked off before the
      // comparison.
      if ((m.WParam & 0xFFF0) == SC_CONTEXTHELP) {
        TForm::Dispatch(m);
        return;
      }
      Draw(IsActiveWindow());
      TForm::Dispatch(m);
      Draw(IsActiveWindow());
      return;
    default: TForm::Dispatch(m);
  }
}

}  // namespace docking

#include "moc_gradient_form.cpp"
