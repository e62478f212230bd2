/*
 * Turns a clicked recent-file entry back into a path and image number and loads it, and hands the
 * rest of the program a hook, AddRecentFile, that puts new entries in the list.
 */
#include "app/commands/recent_files.h"

#include <climits>

#include <QFileInfo>

#include "app/commands/file_io.h"
#include "app/forms/main_form.h"
#include "app/services/tool_link.h"
#include "components/docking/mru_list.h"

namespace pixmora {

TRecentEntry SplitRecentEntry(const std::string& text) {
  const std::size_t at = text.rfind(": ");
  // An entry that starts with ": " has no path before it, so it stays whole. "a.gif: 3" gives
  // "a.gif" and 3; "a: b.gif" stays whole with image 0.
  if (at == std::string::npos || at == 0) return {text, 0};
  const std::string digits = text.substr(at + 2);
  // Nine digits always fit an int, so stoi below cannot throw.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
    return {text, 0};
  return {text.substr(0, at), std::stoi(digits)};
}

void TMainForm::MRUFileList1MRUItemClick(platform::TComponent*, const QString& AFilename) {
  const TRecentEntry entry = SplitRecentEntry(AFilename.toStdString());
  Tools().SuspendTool();
  const int result = LoadImageFile(nullptr, entry.FileName, entry.Image, false);
  Tools().ResumeTool();
  // A file that is gone is offered no more; one that is there but failed to
  // load may load another time.
  if (result != lrLoaded && !QFileInfo::exists(QString::fromStdString(entry.FileName)))
    MRUFileList1->ClearItem(AFilename);
}

void TMainForm::BindRecentFiles() {
  MRUFileList1->OnMRUItemClick = [this](platform::TComponent* Sender, const QString& AFilename) {
    MRUFileList1MRUItemClick(Sender, AFilename);
  };
  // MainForm is looked up at each call, so adding without a main window does nothing.
  AddRecentFile = [](const std::string& entry) {
    if (MainForm && MainForm->MRUFileList1) MainForm->MRUFileList1->InsertItem(0, QString::fromStdString(entry));
  };
}

}  // namespace pixmora
