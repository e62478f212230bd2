// Scripted open and save dialogs for the file commands' tests: each run
// answers with the next scripted file name (an empty name cancels) and
// records what the command had set.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/file_dialogs.h"

namespace shell_test {

// Both classes install themselves as the program's dialog when constructed and put back the one
// they replaced when destroyed, so nested instances must end in reverse order. In between, a
// command's Execute call takes its answer from the front of a queue the test fills beforehand.
class ScriptedOpenDialog : public pixmora::TOpenImageDialog {
public:
  ScriptedOpenDialog() : previous_(pixmora::SetOpenDialog(this)) {}
  ~ScriptedOpenDialog() override { pixmora::SetOpenDialog(previous_); }

  struct Run {
    std::string title, initialDir, filter;
    int filterIndex;
  };
  bool Execute() override {
    // Recorded before the answer is looked at, so cancelled runs count too and the filter index is
    // the command's, not chosenIndex.
    runs.push_back({Title, InitialDir, Filter, FilterIndex});
    // Answers {"", "a.png"} cancel the first run and name a.png in the second; once the queue is
    // empty, further runs cancel.
    if (answers.empty() || answers.front().empty()) {
      if (!answers.empty()) answers.pop_front();
      return false;
    }
    FileName = answers.front();
    answers.pop_front();
    if (chosenIndex) FilterIndex = chosenIndex;
    return true;
  }
  void AddRecentFolder(const std::string& path) override { recentFolders.push_back(path); }

  std::deque<std::string> answers;
  int chosenIndex = 0;  // the type the user picks; 0 leaves it
  std::vector<Run> runs;
  std::vector<std::string> recentFolders;

private:
  pixmora::TOpenImageDialog* previous_;
};

class ScriptedSaveDialog : public pixmora::TSaveImageDialog {
public:
  ScriptedSaveDialog() : previous_(pixmora::SetSaveDialog(this)) {}
  ~ScriptedSaveDialog() override { pixmora::SetSaveDialog(previous_); }

  struct Answer {
    std::string name;  // empty: Cancel
    bool showAgain = false;
  };
  bool Execute() override {
    ++runs;
    // Unlike the open dialog's list of runs, these keep the latest run only.
    seenTitle = Title;
    seenDocument = SaveDocument;
    // Runs before the queue is read, so the callback can still supply this run's answer.
    if (onExecute) onExecute();
    if (answers.empty() || answers.front().name.empty()) {
      if (!answers.empty()) answers.pop_front();
      return false;
    }
    FileName = answers.front().name;
    // Set on acceptance only; a cancelled run leaves FileName and ShowAgain as they were.
    ShowAgain = answers.front().showAgain;
    answers.pop_front();
    return true;
  }
  void TypeChange(int filterIndex) override { typeChanges.push_back(filterIndex); }
  void AddRecentFolder(const std::string& path) override { recentFolders.push_back(path); }
  pixmora::TSavePanelState PanelState() const override { return state; }

  std::deque<Answer> answers;
  pixmora::TSavePanelState state;
  std::function<void()> onExecute;
  int runs = 0;
  std::string seenTitle;
  pixmora::UDBuffer* seenDocument = nullptr;
  std::vector<int> typeChanges;
  std::vector<std::string> recentFolders;

private:
  pixmora::TSaveImageDialog* previous_;
};

}  // namespace shell_test
