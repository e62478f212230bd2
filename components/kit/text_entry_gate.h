// The one way text enters a kit edit besides its keys: the middle button's
// paste of the selection and a drop pass the same test as Ctrl+V, so an
// edit that refuses typed and pasted text refuses them too.
#pragma once

#include <functional>

#include <QObject>

class QLineEdit;

namespace kit {

class TTextEntryGate : public QObject {
public:
  // Watches edit (which owns the gate) for as long as it lives; allowed
  // answers whether text may enter now.
  TTextEntryGate(QLineEdit* edit, std::function<bool()> allowed);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::function<bool()> allowed_;
};

}  // namespace kit
