// The Formula Filter dialog's Load, Save and Make: *.afs sources through the
// file dialogs, and components written into a copy of the template beside
// the program.
#include <QFileInfo>
#include <QStringList>

#include "app/startup.h"
#include "filters/formula/afs_file.h"
#include "filters/formula/ff_component.h"
#include "filters/formula/ff_filter.h"
#include "filters/formula/ffact_form.h"
#include "platform/dialogs.h"
#include "platform/stdctrls.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

using namespace platform;

namespace {

// The file's texts are bytes, one a character, as the memos compile them.
std::string Bytes(const QString& text) { return text.toLatin1().toStdString(); }
QString FromBytes(const std::string& bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }

void SetToolbarsFloating() { tools::Host().SetToolbarsFloating(true); }

void Refuse(const char* key) { tools::Host().LangMessageBox(key, "Err", tools::ErrorIcon); }

// Clears FFState.Loading however the load ends.
struct LoadingScope {
  LoadingScope() { FFState.Loading = 1; }
  ~LoadingScope() { FFState.Loading = 0; }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;
};

}  // namespace

void TFFactForm::LoadBtnClick(TComponent*) {
  FFLoadDlg->SetInitialDir(QString::fromStdString(FFState.Folder));
  if (FFLoadDlg->Execute()) {
    const QString path = FFLoadDlg->FileName();
    FFState.Folder = QFileInfo(path).absolutePath().toStdString();
    FFSaveDlg->SetFileName(path);
    TAFSSource source;
    const TAFSRead read = LoadAFS(path.toStdString(), source);
    if (read.Result == TAFSResult::CantOpen) {
      Refuse("CantOpenFilter");
    } else {
      // What was read before a fault stays in the dialog.
      for (int n = 0; n < read.ValuesRead; ++n) {
        const int value = source.Values[std::size_t(n)];
        FFState.ControlValues[std::size_t(n)] = value;
        Sliders[std::size_t(n)]->SetPosition(value);
      }
      if (read.TextsRead) {
        {
          const LoadingScope loading;
          const std::array<TMemo*, 3> memos = Channels();
          for (std::size_t ch = 0; ch < 3; ++ch) {
            QStringList lines;
            for (const std::string& line : source.Channels[ch]) lines << FromBytes(line);
            // The memo's lines leave out the empty one after a last line
            // break, so a last empty line needs a break of its own.
            QString text = lines.join(u'\n');
            if (lines.size() > 1 && lines.back().isEmpty()) text += u'\n';
            memos[ch]->SetText(text);
          }
          FFState.Expressions[3] = source.Fourth;
          TEdit* info[4] = {Category, Title, Author, Copyright};
          for (std::size_t k = 0; k < 4; ++k) info[k]->SetText(FromBytes(source.Info[k]));
          for (int n = 0; n < read.NamesRead; ++n)
            NameEdits[std::size_t(n)]->SetText(FromBytes(source.Names[std::size_t(n)]));
        }
        // New texts are compiled and previewed, also when a later line was
        // refused: the dialog never shows texts other than it runs.
        ChChange(nullptr);
      }
      if (read.Result == TAFSResult::NotValid) Refuse("NotValidFF");
    }
  }
  SetToolbarsFloating();
}

void TFFactForm::SaveBtnClick(TComponent*) {
  FFSaveDlg->SetInitialDir(QString::fromStdString(FFState.Folder));
  if (FFSaveDlg->Execute()) {
    const QString path = FFSaveDlg->FileName();
    FFState.Folder = QFileInfo(path).absolutePath().toStdString();
    FFLoadDlg->SetFileName(path);
    TAFSSource source;
    const std::array<TMemo*, 3> memos = Channels();
    for (std::size_t ch = 0; ch < 3; ++ch)
      for (const QString& line : memos[ch]->Lines()) source.Channels[ch].push_back(Bytes(line));
    source.Fourth = FFState.Expressions[3];
    source.Info = {Bytes(Category->Text()), Bytes(Title->Text()), Bytes(Author->Text()), Bytes(Copyright->Text())};
    for (int n = 0; n < FFControlCount; ++n) {
      source.Names[std::size_t(n)] = Bytes(NameEdits[std::size_t(n)]->Text());
      source.Values[std::size_t(n)] = FFState.ControlValues[std::size_t(n)];
    }
    if (!SaveAFS(path.toStdString(), source)) Refuse("CantSaveFilter");
  }
  SetToolbarsFloating();
}

void TFFactForm::MakeBtnClick(TComponent*) {
  PXCSaveDlg->SetInitialDir(QString::fromStdString(pixmora::ProgramDir + "Comps"));
  if (PXCSaveDlg->Execute()) {
    const std::string path = PXCSaveDlg->FileName().toStdString();
    TFFComponentText text;
    text.Title = Title->Text().toStdString();
    text.Copyright = Copyright->Text().toStdString();
    text.Author = Author->Text().toStdString();
    for (int n = 0; n < FFControlCount; ++n) {
      text.Names[std::size_t(n)] = NameEdits[std::size_t(n)]->Text().toStdString();
      text.Values[std::size_t(n)] = FFState.ControlValues[std::size_t(n)];
    }
    const bool made =
        FFState.Compiled && FFMakeComponent(pixmora::ProgramDir + "ffpxc.dll", path,
                                            FFComponentBlock(*FFState.Compiled, FFComponentDescription(text)));
    if (!made) Refuse("CantSaveComp");
  }
  SetToolbarsFloating();
}

}  // namespace filters
