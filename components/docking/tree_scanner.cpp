/*
 * Lists each folder once, sorts its sub-folders and matching files separately, and reports them
 * through events while going down the tree depth first. ScanTree completes the start path and
 * passes it to ScanFolder, which calls itself for sub-folders. Events carry only the sender, so
 * fileFound_ and fileSize_ must be set before an event for a new path is fired. Paths stay in the
 * file system's own bytes while walking and become QString only for masks, sorting and reports.
 */
#include "components/docking/tree_scanner.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/application.h"
#include "platform/textcompare.h"

namespace fs = std::filesystem;

namespace docking {

namespace {

struct Entry {
  std::string native;  // the name as the file system has it
  QString name;
  std::uintmax_t size = 0;
  bool link = false;  // a symbolic link to a folder
};

// Ignoring case in the user's locale; names equal that way are both kept,
// in an exact order, so that no file hides another.
bool Before(const Entry& a, const Entry& b) {
  if (int c = platform::AnsiCompareText(a.name, b.name)) return c < 0;
  if (int c = platform::AnsiCompareStr(a.name, b.name)) return c < 0;
  // Tells apart names whose differing bytes convert to the same text.
  return a.native < b.native;
}

QString FromNative(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// On a mismatch the last star takes one more character and matching resumes after it. For "aab"
// against "*ab", the star first takes nothing, "b" fails at the second "a", the star then takes
// the first "a", and "ab" matches.
bool Match(const QList<uint>& name, qsizetype i, const QList<uint>& mask, qsizetype j) {
  // Greedy with one backtrack point: the last "*" seen.
  qsizetype star = -1, resume = 0;
  while (i < name.size()) {
    if (j < mask.size() && (mask[j] == u'?' || mask[j] == name[i])) {
      ++i;
      ++j;
    } else if (j < mask.size() && mask[j] == u'*') {
      star = j++;
      resume = i;
    } else if (star >= 0) {
      j = star + 1;
      i = ++resume;
    } else {
      return false;
    }
  }
  while (j < mask.size() && mask[j] == u'*') ++j;
  // Stars left over match an empty run, but other leftovers fail: "ab" does not match "ab?".
  return j == mask.size();
}

}  // namespace

bool MatchesFileMask(const QString& Name, const QString& Mask) {
  if (Mask == u"*.*" || Mask == u"*") return true;
  // UCS-4 makes "?" take a whole code point, never half a surrogate pair. An empty mask matches
  // only an empty name.
  return Match(Name.toCaseFolded().toUcs4(), 0, Mask.toCaseFolded().toUcs4(), 0);
}

TTreeScanner::TTreeScanner(platform::TComponent* AOwner) : TNonVisualComponent(AOwner) {}

TTreeScanner::~TTreeScanner() = default;

void TTreeScanner::Fire(const platform::TNotifyEvent& event) {
  if (event) event(this);
}

void TTreeScanner::ScanTree() {
  // The destructor clears the flag even when a handler's exception ends the scan.
  struct InProgress {
    bool& flag;
    explicit InProgress(bool& f) : flag(f) { flag = true; }
    ~InProgress() { flag = false; }
  } inProgress(searchInProgress_);
  fileFound_.clear();
  fileSize_ = 0;
  if (InitialDirectory.isEmpty()) {
    std::error_code ec;
    InitialDirectory = FromNative(fs::current_path(ec).native());
  }
  if (!InitialDirectory.endsWith(u'/')) InitialDirectory += u'/';
  ScanFolder(InitialDirectory.toStdString());
}

void TTreeScanner::ScanFolder(const std::string& folder) {
  if (EnableMessages)
    if (platform::TApplication* app = platform::Application()) app->ProcessMessages();
  fileSize_ = 0;
  fileFound_ = FromNative(folder);
  Fire(OnDirectoryFound);

  // One listing gives both lists; a folder that cannot be listed has none.
  std::vector<Entry> folders, files;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    // Kept apart from ec, so that one entry whose type or size cannot be read does not end the
    // listing.
    std::error_code typeError;
    Entry entry{e.path().filename().native(), {}, 0, false};
    if (e.is_directory(typeError)) {
      if (entry.native.front() == '.') continue;  // hidden
      // is_directory follows links, so linked folders arrive here too; entering one that points to
      // a parent could go round endlessly.
      entry.link = e.is_symlink(typeError);
      entry.name = FromNative(entry.native);
      folders.push_back(std::move(entry));
    } else if (e.is_regular_file(typeError)) {
      entry.name = FromNative(entry.native);
      if (!MatchesFileMask(entry.name, FileMask)) continue;
      entry.size = e.file_size(typeError);
      if (typeError) entry.size = 0;
      files.push_back(std::move(entry));
    }
  }
  std::sort(folders.begin(), folders.end(), Before);
  std::sort(files.begin(), files.end(), Before);

  for (const Entry& f : files) {
    fileFound_ = FromNative(folder + f.native);
    // A file of 3,000,000,000 bytes is reported as -1,294,967,296.
    fileSize_ = std::int32_t(std::uint32_t(f.size));
    Fire(OnFileFound);
  }
  fileSize_ = 0;
  files.clear();

  for (const Entry& d : folders) {
    const std::string path = folder + d.native + '/';
    // With Recursive off a linked folder is still reported; with it on, it is passed over without
    // an event.
    if (!Recursive) {
      fileFound_ = FromNative(path);
      Fire(OnDirectoryFound);
    } else if (!d.link) {
      ScanFolder(path);
    }
  }
  Fire(OnDirectoryDone);
}

}  // namespace docking

#include "moc_tree_scanner.cpp"
