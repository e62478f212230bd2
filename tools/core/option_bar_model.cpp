/*
 * Turns a comma-separated description into option controls and keeps their values, with or without
 * a view. Showing a tool's bar looks up the description by key, parses it, replaces the model's
 * controls and then has the view rebuild itself. Later values come from tools or from the user,
 * pass through Limit, and can run the bound handler. A build replaces the controls, so handlers
 * must be bound after it and pointers to controls must not be kept across it.
 */
#include "tools/core/option_bar_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "app/services/preference_values.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace tools {

OptionBarView::~OptionBarView() = default;

bool HasIndex(OptionKind kind) {
  switch (kind) {
    case OptionKind::Button:
    case OptionKind::Check:
    case OptionKind::Float:
    case OptionKind::Int:
    case OptionKind::List:
    case OptionKind::Colour:
    case OptionKind::Picture: return true;
    default: return false;
  }
}

bool OptionControl::HasLabel() const {
  return Kind == OptionKind::Float || Kind == OptionKind::Int || Kind == OptionKind::List || Kind == OptionKind::Colour;
}

// Every value stored by a tool, the user or a parsed number field goes through here. Infinities
// and NaN become 0 first, so the conversions below get finite input.
double OptionControl::Limit(double value) const {
  if (!std::isfinite(value)) value = 0;
  switch (Kind) {
    case OptionKind::Int:
    case OptionKind::Float: {
      if (MinValue != MaxValue) value = std::clamp(value, MinValue, MaxValue);
      // Scaling by a power of ten rounds to the shown decimals: with Decimals 2, 1.236 becomes 124
      // / 100 = 1.24. It also removes the error a float brings along, so 0.1f is kept as 0.1 with
      // one decimal.
      const double scale = Kind == OptionKind::Int ? 1 : std::pow(10.0, std::clamp(Decimals, 0, 15));
      return std::round(value * scale) / scale;
    }
    case OptionKind::List: {
      const double t = std::trunc(value);
      // With 5 items, 2.7 selects item 2, while 5 gives -1, no selection. An empty list gives -1
      // for any value.
      return t >= 0 && t < double(Items.size()) ? t : -1;
    }
    case OptionKind::Colour: {
      // Out of range, the conversion to an integer would be undefined.
      const double t = std::clamp(std::trunc(value), 0.0, double(0xFFFFFF));
      return double(std::uint32_t(t));
    }
    case OptionKind::Check:
    case OptionKind::Button:
    case OptionKind::Picture: return value != 0 ? 1 : 0;
    default: return 0;
  }
}

// from_chars reads with "." whatever the locale, and takes no leading "+".
int ReadOptionInt(const std::string& field) {
  int v = 0;
  const char* end = field.data() + field.size();
  const auto r = std::from_chars(field.data(), end, v);
  // The whole field must be consumed, so "12x", an empty field and an overflowing number all read
  // 0.
  return r.ec == std::errc() && r.ptr == end ? v : 0;
}

double ReadOptionFloat(const std::string& field) {
  double v = 0;
  const char* end = field.data() + field.size();
  const auto r = std::from_chars(field.data(), end, v);
  // from_chars accepts "inf" and "nan" as numbers, hence the extra finite check.
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v) ? v : 0;
}

int ReadOptionHex(const std::string& field) {
  std::uint32_t v = 0;
  const char* end = field.data() + field.size();
  const auto r = std::from_chars(field.data(), end, v, 16);
  // Digits above the low six are masked off, so FF336699 reads as 336699. A "0x" prefix stops the
  // parse at the x and reads 0.
  return r.ec == std::errc() && r.ptr == end ? int(v & 0xFFFFFF) : 0;
}

namespace {

// A field ends at the next comma; fields past the end read empty.
class Fields {
public:
  explicit Fields(const std::string& text) : text_(text) {}
  // Equal to the size is not yet the end: after "a," one more empty field follows, and an empty
  // text still yields one.
  bool AtEnd() const { return pos_ > text_.size(); }
  std::string Next() {
    if (AtEnd()) return {};
    const std::size_t comma = text_.find(',', pos_);
    const std::size_t end = comma == std::string::npos ? text_.size() : comma;
    std::string field = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return field;
  }

private:
  // Only a reference is held, so the text must outlive this object.
  const std::string& text_;
  std::size_t pos_ = 0;
};

}  // namespace

OptionBarDescription ParseOptionBar(const std::string& text) {
  OptionBarDescription d;
  Fields f(text);
  d.Caption = f.Next();
  int indexed = 0;
  while (!f.AtEnd()) {
    const std::string kind = f.Next();
    // Empty fields between controls, such as one left by a trailing comma, are skipped.
    if (kind.empty()) continue;
    OptionControl c;
    c.Kind = static_cast<OptionKind>(kind[0]);
    // Whatever follows the kind letter is only counted: each character raises the level by one, up
    // to 15. A number field with two of them gets the tag 2 * 4096 + 5 = 8197.
    c.Level = int(std::min<std::size_t>(kind.size() - 1, 15));
    c.Tag = c.Level << TagLevelShift;
    switch (c.Kind) {
      case OptionKind::Button:
      case OptionKind::Text:
        c.Caption = f.Next();
        c.Hint = f.Next();
        break;
      case OptionKind::Check:
        c.Caption = f.Next();
        c.Value = ReadOptionInt(f.Next()) != 0 ? 1 : 0;
        c.Hint = f.Next();
        break;
      case OptionKind::Float:
      case OptionKind::Int: {
        c.LabelCaption = f.Next();
        // Decimals and both limits must be set before the value is read, because Limit uses them
        // on it.
        if (c.Kind == OptionKind::Float) c.Decimals = std::clamp(ReadOptionInt(f.Next()), 0, 15);
        auto read = [&f, &c] {
          const std::string s = f.Next();
          return c.Kind == OptionKind::Float ? ReadOptionFloat(s) : double(ReadOptionInt(s));
        };
        c.MinValue = read();
        c.MaxValue = read();
        c.Value = c.Limit(read());
        c.Hint = f.Next();
        c.Tag += TagNumberField;
        break;
      }
      case OptionKind::List: {
        c.LabelCaption = f.Next();
        const int n = ReadOptionInt(f.Next());
        // The caption and the controls already built are kept; this list and everything after it
        // are dropped.
        if (n < 0 || n > MaxListItems) return d;  // the bar ends here
        for (int i = 0; i < n; ++i) c.Items.push_back(f.Next());
        c.Hint = f.Next();
        c.Tag += TagList;
        break;
      }
      case OptionKind::Colour:
        c.LabelCaption = f.Next();
        c.Value = ReadOptionHex(f.Next());
        c.Hint = f.Next();
        break;
      case OptionKind::Picture:
        c.Caption = f.Next();
        c.Hint = f.Next();
        break;
      case OptionKind::Separator: break;
      default: continue;  // unknown: the next field is the next kind
    }
    if (HasIndex(c.Kind)) {
      // Checked before the push, so the control that finds no room is not added either. Separators
      // and texts take no index and don't count.
      if (indexed == MaxOptionControls) return d;
      c.Index = indexed++;
    }
    d.Controls.push_back(std::move(c));
  }
  return d;
}

void OptionBarModel::Build(const std::string& text) {
  // Parsed apart first, so a bad description never leaves half a bar.
  OptionBarDescription d = ParseOptionBar(text);
  caption_ = std::move(d.Caption);
  controls_ = std::move(d.Controls);
  indexed_.clear();
  // The parser numbers controls in order, so entry i of indexed_ is the position of the control
  // whose Index is i.
  for (int i = 0; i < int(controls_.size()); ++i)
    if (controls_[i].Index >= 0) indexed_.push_back(i);
}

OptionControl* OptionBarModel::OptionControls(int index) {
  return index >= 0 && index < int(indexed_.size()) ? &controls_[indexed_[index]] : nullptr;
}

const OptionControl* OptionBarModel::OptionControls(int index) const {
  return index >= 0 && index < int(indexed_.size()) ? &controls_[indexed_[index]] : nullptr;
}

long double OptionBarModel::GetToolOption(int index) const {
  const OptionControl* c = OptionControls(index);
  return c ? static_cast<long double>(c->Value) : 0;
}

void OptionBarModel::SetToolOption(int index, float value) {
  OptionControl* c = OptionControls(index);
  if (!c) return;
  const double old = c->Value;
  c->Value = c->Limit(value);
  // The view is told even when the value is unchanged, so a field showing something else is
  // brought back in line with the model.
  if (View) View->ShowValue(*this, index);
  // As the control's own change event would.
  if (c->Value != old && c->Handler) c->Handler();
}

void OptionBarModel::BindToolOption(int index, std::function<void()> handler) {
  // A swatch reports nothing.
  if (OptionControl* c = OptionControls(index); c && c->Kind != OptionKind::Colour) c->Handler = std::move(handler);
}

// Unlike SetToolOption, this runs the handler even if the limited value equals the old one, and
// does not call ShowValue.
void OptionBarModel::UserChanged(int index, double value) {
  OptionControl* c = OptionControls(index);
  if (!c) return;
  c->Value = c->Limit(value);
  if (c->Handler) c->Handler();
}

void OptionBarModel::SetGrid(int& field, int value, int minimum) {
  field = std::clamp(value, minimum, GridLimit);
  if (View) View->ShowGridValues();
}

namespace {
const P_icon* GridBarTool = nullptr;
}  // namespace

void SetGridBarTool(const P_icon* tool) { GridBarTool = tool; }
bool GridBarOn() { return GridBarTool && GridBarTool->Clicks != 0; }

OptionBarModel& Options() { return Context().Options; }

long double GetToolOption(int index) { return Options().GetToolOption(index); }
void SetToolOption(int index, float value) { Options().SetToolOption(index, value); }
void BindToolOption(int index, std::function<void()> handler) { Options().BindToolOption(index, std::move(handler)); }

void BuildOptionBar(const std::string& key) {
  OptionBarModel& m = Options();
  // The model is built without a view too, so tools can read and set their options either way.
  m.Build(Host().LangText(key));
  if (m.View) m.View->Rebuild(m, pixmora::Level);
}

void ShowOptionBar(P_icon* tool) {
  if (!tool || tool->OptionBar.empty()) return;
  OptionBarModel& m = Options();
  // Passing the tool as both old and new makes the keys match: at an unchanged level the bar stays
  // up, otherwise it is hidden before the rebuild. The controls are rebuilt in both cases, so
  // their values return to those of the description.
  if (m.View && m.View->BarVisible()) HideOptionBar(tool, tool);
  // The grid bar is taken down first and shown again after ShowBar, which places the option bar
  // above it.
  if (m.View && GridBarOn()) m.View->HideGridBar();
  BuildOptionBar(tool->OptionBar);
  if (!m.View) return;
  m.View->ShowBar(GridBarOn());
  if (GridBarOn()) m.View->ShowGridBar(pixmora::Level);
  m.View->ClearActiveControl();
}

void HideOptionBar(P_icon* oldTool, P_icon* newTool) {
  if (!oldTool || oldTool->OptionBar.empty()) return;
  OptionBarModel& m = Options();
  // OptionBarLevel starts at -1 and is set only when a bar is really left, so a changed level
  // forces a hide even between tools sharing a key.
  if (newTool && newTool->OptionBar == oldTool->OptionBar && m.OptionBarLevel == pixmora::Level) {
    if (m.View) m.View->ClearActiveControl();
    return;
  }
  m.OptionBarLevel = pixmora::Level;
  if (!m.View) return;
  if (oldTool == GridBarTool) m.View->HideGridBar();
  else m.View->HideBar();
}

}  // namespace tools
