#include "app/commands/file_commands.h"

#include <QApplication>
#include <QPointer>
#include <QSize>

#include "app/commands/depth_fit.h"
#include "app/commands/file_dialogs.h"
#include "app/commands/file_io.h"
#include "app/document/selection_outline.h"
#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/new_form.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "app/shell.h"
#include "components/docking/toolbar_button.h"
#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/menus.h"
#include "platform/uncovered.h"

namespace pixmora {

namespace {

constexpr int SaveDialogHelpContext = 1140;

bool NamedSender(platform::TComponent* Sender, const char* name) {
  return Sender && Sender->Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

TImageForm* WindowOf(const UDBuffer& doc) {
  for (int i = 0; i < ImgFormCount; ++i)
    if (&ImgForms[i]->Doc == &doc) return ImgForms[i];
  return nullptr;
}

bool InUndoList(const UDBuffer& doc, const UndoEntry* step) {
  for (const UndoEntry* e = doc.UndoSteps; e; e = e->next)
    if (e == step) return true;
  return false;
}

// The format at a 0-based position of the whole list.
rasteron::GFXFile* FormatAt(int position) {
  rasteron::GFXFile* f = rasteron::GFXFile::Formats();
  for (int i = 0; f && i < position; ++i) f = f->next;
  return position >= 0 ? f : nullptr;
}

// A format's 1-based position among the writable ones.
int WritablePosition(const rasteron::GFXFile* format) {
  int n = 0;
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next)
    if (f->color_depths != 0) {
      ++n;
      if (f == format) return n;
    }
  return 0;
}

}  // namespace

bool ReloadAfterSave(const rasteron::GFXSaveParams& params, const rasteron::GFXFile* format) {
  return AutoReload && (params.bits < 24 || (format && format->lossy > 0));
}

int ReloadSavedImage(UDBuffer& doc, const std::string& name, bool step) {
  const UndoEntry* reloadStep = step ? doc.UndoSteps : nullptr;
  ClearSelection(doc, true);
  const int result = LoadImageFile(&doc, name, 0, true);
  if (result == lrLoaded || !reloadStep || !InUndoList(doc, reloadStep)) return result;
  // A failed reload must not leave a partial image marked saved: the steps
  // back to the "AutoReload" one return the pixels, the file stays saved.
  const std::string file = doc.FileName;
  const rasteron::GFXSaveParams params = doc.SaveParams;
  for (;;) {
    const bool last = doc.UndoSteps == reloadStep;
    UndoStep(&doc, false);
    if (last) break;
  }
  doc.FileName = file;
  doc.SaveParams = params;
  doc.NeedsSaveAs = 0;
  doc.Modified = 0;
  if (TImageForm* window = WindowOf(doc)) {
    window->DocumentRestored();
    window->UpdateCaption(0);
  }
  return result;
}

bool CloseAllImages() {
  CloseCancelled = false;
  for (int i = ImgFormCount - 1; i >= 0; --i) {
    ImgForms[i]->Close();
    if (CloseCancelled) return false;
  }
  return true;
}

void TMainForm::New1Click(platform::TComponent*) {
  Tools().SuspendTool();
  int width = NewImageWidth, height = NewImageHeight;
  if (AskNewImageSize(width, height)) {
    NewImageWidth = width;
    NewImageHeight = height;
    try {
      TImageForm* window = NewImageForm(QSize(NewImageWidth, NewImageHeight), {});
      window->UpdateCaption(0);
    } catch (const std::exception&) {
      // "NoMem" was shown.
    }
  }
  Tools().ResumeTool();
}

void TMainForm::OpenImageClick(platform::TComponent* Sender) {
  const bool brush = NamedSender(Sender, "LoadBrush");
  Tools().ReselectLastTool(false);
  Tools().HideToolFeedback();
  TOpenImageDialog& dialog = OpenDialog();
  const int allImages = BuildFormatFilter(FormatFilter, false);
  rasteron::GFXFile* first = rasteron::GFXFile::Formats();
  dialog.DefaultExt = first ? FirstExtension(*first) : std::string();
  dialog.PanelHeight = 260;
  dialog.Title = LangText(brush ? "Open Brush" : "Open Image");
  dialog.InitialDir = brush ? BrushDir : ImageDir;
  dialog.Filter = FormatFilter;
  if (OpenFilterIndex == -1) OpenFilterIndex = allImages;
  dialog.FilterIndex = OpenFilterIndex;
  dialog.FileName.clear();
  dialog.FileNames.clear();
  dialog.UnselectRecentFolders();
  OpenPreviewValid = 0;
  if (dialog.Execute()) {
    (brush ? BrushDir : ImageDir) = FolderOf(FullFileName(dialog.FileName));
    OpenFilterIndex = dialog.FilterIndex;
    std::vector<std::string> names = dialog.FileNames;
    if (names.empty()) names.push_back(dialog.FileName);
    if (brush && names.size() > 1) {
      // One brush at a time: none of the names is dropped unsaid.
      LangMessageBox("OneBrush", "Err", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    } else {
      // Each name chosen opens in a window of its own; the panel's image
      // number belongs to the file it previewed.
      for (const std::string& name : names) {
        const int image = FullFileName(name) == OpenPreviewPath ? dialog.PreviewImageNumber : 0;
        LoadImageFile(brush ? &UserBrush : nullptr, name, image, false);
      }
    }
  } else {
    OpenPreviewImage.Free();
    OpenPreviewView.Free();
    OpenPreviewValid = 0;
  }
  Tools().ShowToolFeedback();
}

void TMainForm::SavePicture() {
  if (!CurImage) return;
  UDBuffer& doc = *CurImage;
  if (doc.NeedsSaveAs) return SavePictureAs(nullptr);
  rasteron::GFXFile* format = FindSaveFormat(doc.FileName, nullptr);
  // Colours painted beyond the recorded depth are not thrown away unasked:
  // Save As offers a depth that keeps them, as after a refused format.
  TPictureColours colours(doc);
  if (!SaveParamsHold(doc.SaveParams, format, colours)) return SavePictureAs(nullptr);
  Tools().SuspendTool();
  const bool reload = ReloadAfterSave(doc.SaveParams, format);
  const bool step = reload && PushUndo(&doc, "AutoReload", nullptr, -1, 0, 0, 0);
  const std::string name = doc.FileName;
  const int result = SaveImageFile(name, doc, doc.SaveParams, false);
  if (result == srRefused) {
    if (step) DropUndo(&doc);
    Tools().ResumeTool();
    return SavePictureAs(nullptr);
  }
  if (result == srWritten && reload) ReloadSavedImage(doc, name, step);
  else if (step) DropUndo(&doc);  // nothing was reloaded: the step would undo nothing
  Tools().ResumeTool();
}

void TMainForm::SavePictureAs(platform::TComponent* Sender) {
  const bool brush = NamedSender(Sender, "SaveBrush");
  if (!brush && !CurImage) return;
  Tools().SuspendTool();
  UDBuffer& doc = brush ? UserBrush : *CurImage;
  TSaveImageDialog& dialog = SaveDialog();
  BuildFormatFilter(FormatFilter, true);
  dialog.Filter = FormatFilter;
  dialog.Title = LangText(brush ? "Save Brush" : "Save Image");
  dialog.FileName = doc.FileName;
  dialog.SaveDocument = &doc;
  dialog.HelpContext = SaveDialogHelpContext;
  int k = 0;
  if (rasteron::GFXFile* f = FindSaveFormat(dialog.FileName, &k)) dialog.DefaultExt = FirstExtension(*f);
  bool typeKnown = false;
  if (dialog.FileName.empty()) {
    dialog.InitialDir = ImageDir;
  } else {
    dialog.InitialDir = FolderOf(FullFileName(dialog.FileName));
    if (!ImageDir.empty()) dialog.AddRecentFolder(ImageDir);
    if (k != 0) {
      dialog.FilterIndex = k;
      typeKnown = true;
    }
  }
  if (!typeKnown) {
    rasteron::GFXFile* preferred = FormatAt(DefFileExt);
    if (preferred && preferred->color_depths != 0) {
      dialog.FilterIndex = WritablePosition(preferred);
      dialog.DefaultExt = FirstExtension(*preferred);
    } else {
      dialog.FilterIndex = 1;
      rasteron::GFXFile* first = rasteron::GFXFile::Formats();
      dialog.DefaultExt = first ? FirstExtension(*first) : std::string();
    }
  }
  dialog.TypeChange(dialog.FilterIndex);
  dialog.UnselectRecentFolders();
  // Shown again while a typed extension chose another type than the one
  // selected: the panel then follows the extension's type.
  dialog.ShowAgain = true;
  bool ok = false;
  do {
    ok = dialog.Execute();
    if (!ok) break;
    int typed = 0;
    FindSaveFormat(dialog.FileName, &typed);
    if (dialog.ShowAgain) {
      if (typed != 0) dialog.FilterIndex = typed;
      dialog.TypeChange(dialog.FilterIndex);
    }
  } while (dialog.ShowAgain);
  if (!ok) {
    CloseCancelled = true;
    Tools().ResumeTool();
    return;
  }

  const std::string name = dialog.FileName;
  ImageDir = FolderOf(FullFileName(name));
  const TSavePanelState state = dialog.PanelState();
  rasteron::GFXSaveParams params = SaveParamsOf(state);
  // The save runs no loop: the window shows its picture, not the dialog's.
  if (ImageForm) platform::PaintUncovered(ImageForm);
  if (brush) {
    const int result = SaveImageFile(name, PaintBrush, params, false);
    UserBrush.SaveParams = params;
    if (result == srWritten) UserBrush.FileName = PaintBrush.FileName;
    Tools().UpdatePaintBrush(false);
  } else {
    const bool reload = AutoReload && (params.bits < 24 || state.QualityEnabled);
    const bool step = reload && PushUndo(&doc, "AutoReload", nullptr, -1, 0, 0, 0);
    doc.NeedsSaveAs = 1;  // until the save succeeds
    const int result = SaveImageFile(name, doc, params, false);
    doc.SaveParams = params;
    if (reload && result == srWritten) {
      ReloadSavedImage(doc, doc.FileName, step);
    } else {
      if (step) DropUndo(&doc);
      if (TImageForm* window = WindowOf(doc)) window->UpdateCaption(0);
    }
  }
  Tools().ResumeTool();
  FocusImageForm();
}

void TMainForm::Close1Click(platform::TComponent*) {
  if (ImageForm) ImageForm->Close();
}

void TMainForm::CloseAll1Click(platform::TComponent*) { CloseAllImages(); }

void TMainForm::Exit1Click(platform::TComponent*) { Close(); }

void TMainForm::ShutDownRequest(platform::TComponent*, bool& CanClose) {
  // One shut-down per close: a second request (the close events Qt sends
  // every window while it quits) would store the bars the first one hid.
  if (Closing) {
    CanClose = true;
    return;
  }
  // A component's run on the image holds the images: it ends first, and
  // leaving comes again once its tool has gone.
  if (FilterHosts().EndComponentRun([main = QPointer<TMainForm>(this)] {
        if (main) main->Close();
      })) {
    CanClose = false;
    return;
  }
  // The bars docked in the image windows would float out as these close.
  auto holdBars = [this](bool hold) {
    Toolbar->HoldHidden(hold);
    Palettebar->HoldHidden(hold);
  };
  holdBars(true);
  if (!CloseAllImages()) {
    holdBars(false);
    CanClose = false;
    return;
  }
  // A tool that fails to let go must not keep the program open; the settings
  // are then left as they were stored.
  try {
    Tools().DeactivateCurrentTool();
    SaveSettingsUnlessSaved();
  } catch (...) {
  }
  delete Lang;
  Lang = nullptr;
  CanClose = true;
  Closing = true;
}

void TMainForm::ShutDownUnattended() {
  if (Closing) return;
  for (int i = 0; i < ImgFormCount; ++i) ImgForms[i]->Doc.Modified = 0;
  Close();
  // Whatever still held the close back, the program ends now.
  SaveSettingsUnlessSaved();
}

void TMainForm::SaveSettingsUnlessSaved() {
  if (Closing) return;
  Closing = true;
  SaveSettings(*this);
}

void TMainForm::BindFileCommands() {
  const auto bind = BindCommand;
  bind(New1, NewBtn, [this](platform::TComponent* s) { New1Click(s); });
  bind(OpenImage, OpenBtn, [this](platform::TComponent* s) { OpenImageClick(s); });
  bind(Save1, SaveBtn, [this](platform::TComponent*) { SavePicture(); });
  bind(SaveAs1, nullptr, [this](platform::TComponent*) { SavePictureAs(nullptr); });
  bind(Close1, nullptr, [this](platform::TComponent* s) { Close1Click(s); });
  bind(CloseAll1, CloseAllBtn, [this](platform::TComponent* s) { CloseAll1Click(s); });
  bind(Exit1, nullptr, [this](platform::TComponent* s) { Exit1Click(s); });
}

}  // namespace pixmora
