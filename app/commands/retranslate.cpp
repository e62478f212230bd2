// The main window's part of a language change (RetranslateMainForm): its
// width after the menu's new captions, the image windows' captions and
// hints, the plug-in items of the Image menu, the palette's hints and the
// help file.
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/services/help_file.h"
#include "app/services/lang.h"
#include "app/services/tool_link.h"
#include "components/docking/toolbar_button.h"
#include "platform/menus.h"

namespace pixmora {

namespace {

// The plug-in items below the fixed ones (Tag -1): a component, or a
// component folder whose first item is "Browse", then a separator, then its
// components. Names are taken in order; what the lists lack keeps its caption.
void RetranslateImageMenu(platform::TMenuItem* image) {
  const std::vector<std::string> components = FilterHosts().ComponentNames();
  const std::vector<std::string> folders = FilterHosts().ComponentFolderNames();
  std::size_t component = 0, folder = 0;
  auto next = [](const std::vector<std::string>& names, std::size_t& at, platform::TMenuItem* item) {
    if (at < names.size()) item->SetCaption(QLatin1Char('&') + QString::fromStdString(names[at++]));
  };
  for (int i = 0; i < image->Count(); ++i) {
    platform::TMenuItem* item = image->Items(i);
    if (item->Tag() == -1) continue;
    if (item->Count() == 0) {
      next(components, component, item);
      continue;
    }
    item->Items(0)->SetCaption(QString::fromStdString(LangText("Browse")));
    next(folders, folder, item);
    for (int k = 2; k < item->Count(); ++k) next(components, component, item->Items(k));
  }
}

}  // namespace

void TMainForm::RetranslateMainForm() {
  const int width = MenuWidth() + (Width() - ClientWidth()) + 32;
  SetBounds(Left(), Top(), width, Height());
  SetTag(width);
  for (int i = 0; i < ImgFormCount; ++i) {
    ImgForms[i]->UpdateCaption(0);
    ImgForms[i]->AntiAliasBtn->SetHint(QString::fromStdString(LangText("AABtn")));
    ImgForms[i]->InstBrushBtn->SetHint(QString::fromStdString(LangText("IBBtn")));
  }
  RetranslateImageMenu(Image1);
  if (Palette) Palette->RetranslateHints();
  SetMainHelpFile();
  Tools().ReselectLastTool(false);
}

}  // namespace pixmora
