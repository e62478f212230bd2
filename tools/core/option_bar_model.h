// The tool option bar without widgets: the controls a description builds,
// their values, levels and bound handlers, and the grid bar's four numbers.
// Tools address their options by index; the Qt bar shows this model and
// writes the user's changes back into it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tools {

class P_icon;

// The kind letters of a description.
enum class OptionKind : char {
  Button = 'B',
  Check = 'C',
  Float = 'F',
  Int = 'I',
  List = 'L',
  Colour = 'O',
  Picture = 'P',
  Separator = 'S',
  Text = 'T',
};

// Controls with a value get an index in OptionControls.
bool HasIndex(OptionKind kind);

// The Tag bits: the minimum user level above these.
constexpr int TagLevelShift = 12;
constexpr int TagNumberField = 5, TagList = 4;
// OptionControls has room for this many.
constexpr int MaxOptionControls = 32;
// A list holds at most this many items; a larger count ends the description.
constexpr int MaxListItems = 256;

// One control of the bar, in description order. F, I, L and O carry a label
// (LabelCaption) before the control itself.
struct OptionControl {
  OptionKind Kind = OptionKind::Separator;
  int Level = 0;             // shown when the Level setting is at least this
  int Tag = 0;               // of the control; its label's Tag is Level << 12
  std::string Caption;       // B, C and T caption; P glyph resource name
  std::string LabelCaption;  // F, I, L and O
  std::string Hint;
  int Decimals = 0;                   // F
  double MinValue = 0, MaxValue = 0;  // F and I
  std::vector<std::string> Items;     // L
  double Value = 0;                   // item index, number, 0/1, or colour 0x00RRGGBB
  int Index = -1;                     // in OptionControls, -1 for none
  std::function<void()> Handler;      // bound by BindToolOption

  bool HasLabel() const;
  // The value as the control keeps it: numbers within their limits (none
  // when they are equal) and rounded as the field shows them.
  double Limit(double value) const;
};

// Splits a description and builds its controls. Numbers are read with "."
// whatever the locale; a malformed number reads 0. A list count outside
// 0 .. 256 ends the controls there, and indexed controls beyond 32 are
// dropped with everything after them.
struct OptionBarDescription {
  std::string Caption;
  std::vector<OptionControl> Controls;
};
OptionBarDescription ParseOptionBar(const std::string& text);

// Integers and decimals as the descriptions write them.
int ReadOptionInt(const std::string& field);
double ReadOptionFloat(const std::string& field);
int ReadOptionHex(const std::string& field);

class OptionBarModel;

// What the model asks of the windows; absent, the model keeps the values
// alone (tests, a program without a main window).
class OptionBarView {
public:
  virtual ~OptionBarView();
  // The controls were replaced: build them anew, each visible and enabled
  // exactly when level >= its Tag >> 12.
  virtual void Rebuild(const OptionBarModel& model, int level) = 0;
  // A tool set a value: the control shows it.
  virtual void ShowValue(const OptionBarModel& model, int index) = 0;
  virtual bool BarVisible() const = 0;
  // The option bar at dock row 0, enabled and shown; with the grid on, the
  // grid bar in row 1 below it.
  virtual void ShowBar(bool gridOn) = 0;
  // Hidden and disabled, each of its controls disabled.
  virtual void HideBar() = 0;
  virtual void ShowGridBar(int level) = 0;
  virtual void HideGridBar() = 0;
  // The grid bar's fields show the model's numbers.
  virtual void ShowGridValues() = 0;
  // Keys go to the main window again, not to an option field; the main
  // window comes to the front.
  virtual void ClearActiveControl() = 0;
  // The main window's height follows the visible bars.
  virtual void FitHeight() = 0;
};

// The grid bar's fields: GridDx, GridDy (1 .. 16384), GridPx, GridPy
// (0 .. 16384).
struct GridValues {
  int Dx = 8, Dy = 8, Px = 0, Py = 0;
};
constexpr int GridLimit = 16384;

class OptionBarModel {
public:
  // BuildOptionBar: the controls of the description text under key.
  void Build(const std::string& text);

  const std::string& Caption() const { return caption_; }
  const std::vector<OptionControl>& Controls() const { return controls_; }
  int OptionControlCount() const { return int(indexed_.size()); }
  // Null for an index not in use.
  OptionControl* OptionControls(int index);
  const OptionControl* OptionControls(int index) const;

  long double GetToolOption(int index) const;
  void SetToolOption(int index, float value);
  void BindToolOption(int index, std::function<void()> handler);

  // The user changed a control: its value is kept within its limits and its
  // handler runs.
  void UserChanged(int index, double value);

  // The key of the bar on screen, and the Level setting when it was last
  // hidden: a tool with the same key at the same level keeps it up.
  int OptionBarLevel = -1;

  OptionBarView* View = nullptr;
  GridValues Grid;
  // Sets a grid field from the user or a tool, within its range.
  void SetGrid(int& field, int value, int minimum);

private:
  std::string caption_;
  std::vector<OptionControl> controls_;
  std::vector<int> indexed_;  // positions in controls_ by index
};

// The model of the current tool context.
OptionBarModel& Options();

// What tools call, on Options().
long double GetToolOption(int index);
void SetToolOption(int index, float value);
void BindToolOption(int index, std::function<void()> handler);

// BuildOptionBar, ShowOptionBar and HideOptionBar with the view and the
// Level setting (pixmora::Level).
void BuildOptionBar(const std::string& key);
void ShowOptionBar(P_icon* tool);
void HideOptionBar(P_icon* oldTool, P_icon* newTool);

// The toggle tool whose bar is the grid bar (the tool table installs the grid
// tool): the grid bar shows under every option bar while that tool is on, and
// goes instead of an option bar when that tool is left.
void SetGridBarTool(const P_icon* tool);
bool GridBarOn();

}  // namespace tools
