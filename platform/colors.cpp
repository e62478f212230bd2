/*
 * Answers colour and metric queries from fixed tables, so most results do not depend on the
 * desktop. Colours pass through ColorToRGB before they become Qt colours, and the palette is built
 * the same way. Queries about the real screen go through PrimaryScreen and have fallback values
 * for running without one. A size and work area set with SetFixedScreen are shared state that
 * takes precedence over the real screen's.
 */
#include "platform/colors.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {

// The classic scheme, written red, green, blue.
constexpr TColor kSysColors[COLOR_COUNT] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(192, 192, 192),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // 25: unused
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),      // COLOR_MENUHILIGHT
    RGB(192, 192, 192),  // COLOR_MENUBAR
};

// One entry of the metrics table, which is searched by index because the indices have gaps.
struct Metric {
  int index;
  int value;
};

// Classic metrics at 96 pixels per inch with the standard caption font.
constexpr Metric kMetrics[] = {
    {SM_CXVSCROLL, 16},   {SM_CYHSCROLL, 16}, {SM_CYCAPTION, 19},   {SM_CXBORDER, 1},     {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},   {SM_CYDLGFRAME, 3}, {SM_CYVTHUMB, 16},    {SM_CXHTHUMB, 16},    {SM_CXICON, 32},
    {SM_CYICON, 32},      {SM_CXCURSOR, 32},  {SM_CYCURSOR, 32},    {SM_CYMENU, 19},      {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},   {SM_CXMIN, 112},    {SM_CYMIN, 27},       {SM_CXSIZE, 18},      {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},      {SM_CYFRAME, 4},    {SM_CXMINTRACK, 112}, {SM_CYMINTRACK, 27},  {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},  {SM_CXEDGE, 2},     {SM_CYEDGE, 2},       {SM_CXSMICON, 16},    {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 16}, {SM_CXSMSIZE, 12},  {SM_CYSMSIZE, 15},    {SM_CXMENUSIZE, 18},  {SM_CYMENUSIZE, 18},
    {SM_CXDRAG, 4},       {SM_CYDRAG, 4},     {SM_CXMENUCHECK, 13}, {SM_CYMENUCHECK, 13},
};

// A default QSize is invalid (-1 x -1), which stands for "no fixed screen" until SetFixedScreen
// stores a valid one.
QSize fixedScreen;
QRect fixedWorkArea;

// The cast gives null when there is no application object or only a QCoreApplication, so a program
// without a GUI gets the callers' fallbacks.
QScreen* PrimaryScreen() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}

}  // namespace

TColor GetSysColor(int index) { return index >= 0 && index < COLOR_COUNT ? kSysColors[index] : 0; }

// The system colour flag is the sign bit, so such values are negative and their low byte is the
// index: clBtnFace is 0x8000000F, index 15, and gives 0xC0C0C0. clNone and clDefault are positive
// and come back unchanged.
TColor ColorToRGB(TColor color) { return color < 0 ? GetSysColor(color & 0xFF) : color; }

// Only the low 24 bits count: clNone would turn out white and clDefault black, so a caller that
// gives them a meaning must test for them first.
QColor ColorToQColor(TColor color) {
  const TColor c = ColorToRGB(color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Alpha is dropped, and the result is a plain colour even if it began as a system one.
TColor QColorToColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }

QPalette ClassicPalette() {
  QPalette p;
  // Without a colour group, setColor sets the role for the active, inactive and disabled groups
  // alike.
  auto set = [&p](QPalette::ColorRole role, TColor c) { p.setColor(role, ColorToQColor(c)); };
  set(QPalette::Window, clBtnFace);
  set(QPalette::WindowText, clWindowText);
  set(QPalette::Base, clWindow);
  set(QPalette::AlternateBase, clBtnFace);
  set(QPalette::Text, clWindowText);
  set(QPalette::Button, clBtnFace);
  set(QPalette::ButtonText, clBtnText);
  set(QPalette::BrightText, clBtnHighlight);
  set(QPalette::Light, clBtnHighlight);
  set(QPalette::Midlight, cl3DLight);
  set(QPalette::Mid, clBtnShadow);
  set(QPalette::Dark, clBtnShadow);
  set(QPalette::Shadow, cl3DDkShadow);
  set(QPalette::Highlight, clHighlight);
  set(QPalette::HighlightedText, clHighlightText);
  set(QPalette::ToolTipBase, clInfoBk);
  set(QPalette::ToolTipText, clInfoText);
  set(QPalette::Link, clHotLight);
  set(QPalette::PlaceholderText, clGrayText);
  // Has to follow the calls above, which would otherwise overwrite the disabled group's grey text
  // with the normal colours.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, ColorToQColor(clGrayText));
  return p;
}

int GetSystemMetrics(int index) {
  // The fixed table comes first; the screen and monitor indices are not in it and reach the
  // switch.
  for (const Metric& m : kMetrics)
    if (m.index == index) return m.value;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN: {
      const QScreen* s = PrimaryScreen();
      // The fixed size wins, then the primary screen's, then 1024 x 768. The full-screen metrics
      // give the whole screen size, with nothing taken off for a caption.
      const QSize size = fixedScreen.isValid() ? fixedScreen : s ? s->geometry().size() : QSize(1024, 768);
      return index == SM_CXSCREEN || index == SM_CXFULLSCREEN ? size.width() : size.height();
    }
    case SM_CMONITORS: {
      // Counts the real screens even while a fixed one is set, and reports at least 1.
      const int n = PrimaryScreen() ? int(QGuiApplication::screens().size()) : 1;
      return n > 0 ? n : 1;
    }
    default: return 0;
  }
}

// The two are stored unchecked and belong together: once size is valid, DesktopWorkArea returns
// workArea as given, so pass a matching one.
void SetFixedScreen(QSize size, QRect workArea) {
  fixedScreen = size;
  fixedWorkArea = workArea;
}

QRect DesktopWorkArea() {
  if (fixedScreen.isValid()) return fixedWorkArea;
  const QScreen* s = PrimaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Not affected by SetFixedScreen; 24 when there is no screen.
int ScreenColorBits() {
  const QScreen* s = PrimaryScreen();
  return s ? s->depth() : 24;
}

}  // namespace platform
