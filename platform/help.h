// Help: a help "file" here is a folder of HTML pages, one per context number
// (<folder>/<context>.html) beside a contents page (<folder>/index.html).
// A context without a page of its own shows the contents. Pages open in the
// desktop's browser through an injectable viewer, so tests record them.
#pragma once

#include <QString>
#include <QUrl>

namespace platform {

class THelpViewer {
public:
  virtual ~THelpViewer();
  // Shows the page; false when it could not.
  virtual bool Open(const QUrl& page) = 0;
};

// The desktop's browser, through its opener (xdg-open), whose failure is
// waited for.
class TDesktopHelpViewer : public THelpViewer {
public:
  bool Open(const QUrl& page) override;
};

// Installs a viewer (null: the desktop's) and returns the one it replaces,
// or null for the desktop's. The caller keeps ownership.
THelpViewer* SetHelpViewer(THelpViewer* viewer);

// The page that shows a context of the help folder: its own page, else the
// contents; empty when the folder has neither. Context 0 is the contents.
QString HelpPage(const QString& helpFolder, int context);

// Opens any page (a web address too) in the viewer; false when it could not.
bool OpenPage(const QUrl& page);

// Opens HelpPage through the viewer; false when there is no page or the
// viewer could not show it.
bool ShowHelp(const QString& helpFolder, int context);

}  // namespace platform
