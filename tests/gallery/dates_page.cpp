// The "dates" page: a date edit holding 05/03/2026 with its popup calendar
// dropped down below it, and the date dialog beside the window. "Now" is
// 10 March 2026, so today's frame shows in the month.
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "components/kit/date_edit.h"
#include "components/kit/pick_date.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"

namespace dates_page {

using namespace platform;

namespace {

kit::TDateEdit* edit = nullptr;
kit::TSelectDateDlg* dialog = nullptr;

TCustomForm* DatesPage() {
  SetNowSource([] { return EncodeDate(2026, 3, 10) + EncodeTime(10, 0, 0, 0); });
  TFormatSettings s = FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
  s.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
  s.DateSeparator = u'/';
  SetFormatSettings(s);
  kit::FourDigitYear = true;

  auto* form = new TForm(Application());
  form->SetCaption("Date edit");
  form->SetBounds(60, 60, 300, 240);
  auto* label = new TLabel(form, form);
  label->SetCaption("&Date (weekends red, today framed):");
  label->SetBounds(12, 12, 260, 16);
  edit = new kit::TDateEdit(form, form);
  edit->SetBounds(12, 32, 150, 21);
  edit->SetDate(EncodeDate(2026, 3, 5));
  edit->SetWeekends(kit::DaysOf(kit::Sat) | kit::DaysOf(kit::Sun));

  dialog = new kit::TSelectDateDlg(form);
  dialog->SetDate(EncodeDate(2026, 3, 5));
  dialog->SetPosition(poDesigned);
  dialog->SetBounds(400, 60, dialog->Width(), dialog->Height());
  return form;
}

// Shows the dialog, drops the popup down and writes both windows with it.
bool ShootDates(TCustomForm* form, const QString& dir, const QString& name) {
  dialog->Show();
  gallery::Activate(form);
  edit->setFocus();
  edit->Button()->Click();
  QWidget* popup = edit->Popup();
  gallery::WaitFor([popup] { return popup->isVisible(); });
  gallery::WaitFor([] { return false; });  // let it paint
  const QRect area =
      form->frameGeometry().united(popup->geometry()).united(dialog->frameGeometry()).adjusted(-8, -8, 8, 8);
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  if (shot.isNull()) return false;
  QDir().mkpath(dir);
  return shot.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

const gallery::PageRegistrar registered("dates", DatesPage, ShootDates);

}  // namespace

}  // namespace dates_page
