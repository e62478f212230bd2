// A non-visual component that walks a folder, and optionally its sub-folders,
// reporting each folder and each file that matches a wildcard mask through
// events. Handlers read the reported path from FileFound (and FileSize).
#pragma once

#include <cstdint>
#include <string>

#include "platform/component.h"

namespace docking {

class TTreeScanner : public platform::TNonVisualComponent {
  Q_OBJECT
  Q_PROPERTY(QString FileFound READ FileFound)
  Q_PROPERTY(int FileSize READ FileSize)
  Q_PROPERTY(bool SearchInProgress READ SearchInProgress)
  Q_PROPERTY(QString InitialDirectory MEMBER InitialDirectory)
  Q_PROPERTY(QString FileMask MEMBER FileMask)
  Q_PROPERTY(bool Recursive MEMBER Recursive)
  Q_PROPERTY(bool EnableMessages MEMBER EnableMessages)
public:
  explicit TTreeScanner(platform::TComponent* AOwner);
  ~TTreeScanner() override;

  // On entering each folder (the start folder first), and for each
  // sub-folder when not Recursive; FileFound ends in "/".
  platform::TNotifyEvent OnDirectoryFound;
  // When a folder's files and sub-folders are finished; FileFound still
  // holds the last path reported.
  platform::TNotifyEvent OnDirectoryDone;
  // For each matching file, in order of name ignoring case.
  platform::TNotifyEvent OnFileFound;

  // The folder or file being reported: the folder path ending in "/", or
  // the folder path and the file name.
  QString FileFound() const { return fileFound_; }
  // The low 32 bits of the reported file's size; 0 for a folder.
  int FileSize() const { return fileSize_; }
  bool SearchInProgress() const { return searchInProgress_; }

  // Where the scan starts (the current folder when empty); the scan leaves
  // it ending in "/".
  QString InitialDirectory;
  // "*" any run, "?" one character, without regard to case; "*.*" matches
  // every name.
  QString FileMask;
  // Enter sub-folders; read anew for each sub-folder.
  bool Recursive = true;
  // Let the application handle its pending events on entering each folder.
  bool EnableMessages = false;

  // Walks the tree: for each folder, the folder itself, its files in order,
  // then its sub-folders in order (each wholly, when Recursive), then its
  // done event. Folders whose names begin with "." are hidden: neither
  // entered nor reported; such files are reported. A symbolic link to a
  // folder is never entered. A handler's exception ends the scan and
  // reaches the caller.
  void ScanTree();

private:
  void ScanFolder(const std::string& folder);
  void Fire(const platform::TNotifyEvent& event);

  QString fileFound_;
  std::int32_t fileSize_ = 0;
  bool searchInProgress_ = false;
};

// Whether a file name matches a mask as FileMask describes it.
bool MatchesFileMask(const QString& Name, const QString& Mask);

}  // namespace docking
