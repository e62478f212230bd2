// Help: a help "file" here is a folder of HTML pages, one per context number
// (<folder>/<context>.html) beside a contents page (<folder>/index.html).
// A context without a page of its own shows the contents. Pages open in the
// desktop's browser through an injectable viewer, so tests record them.
#pragma once

#include <functional>

#include <QString>
#include <QUrl>

namespace platform {

class THelpViewer {
public:
  virtual ~THelpViewer();
  // Shows the page; false when it could not.
  virtual bool Open(const QUrl& page) = 0;
  // The same, for a viewer that may learn only later that it could not (the
  // desktop's opener says so when it ends): it then answers true and runs
  // failed from the event loop. By default what Open answers.
  virtual bool OpenWatched(const QUrl& page, const std::function<void()>& failed);
};

// The desktop's browser, through its opener (xdg-open). The opener is
// watched to its end from the event loop, without holding the program: on a
// loaded machine it may take seconds to fail, and an opener that runs the
// viewer itself ends only with it.
class TDesktopHelpViewer : public THelpViewer {
public:
  bool Open(const QUrl& page) override;
  bool OpenWatched(const QUrl& page, const std::function<void()>& failed) override;
};

// Installs a viewer (null: the desktop's) and returns the one it replaces,
// or null for the desktop's. The caller keeps ownership.
THelpViewer* SetHelpViewer(THelpViewer* viewer);

// The page that shows a context of the help folder: its own page, else the
// contents; empty when the folder has neither. Context 0 is the contents.
QString HelpPage(const QString& helpFolder, int context);

// Opens any page (a web address too) in the viewer; false when it could not.
// A failure the viewer learns of only later runs failedLater then.
bool OpenPage(const QUrl& page, const std::function<void()>& failedLater = {});

// Opens HelpPage through the viewer; false when there is no page or the
// viewer could not show it.
bool ShowHelp(const QString& helpFolder, int context);

}  // namespace platform
