/*
 * Parses INI text into sections of lines, answers lookups from them and writes them back as text.
 * Comments, blank lines and the order of lines within a section are kept, so an edit disturbs
 * little else. Section 0 is always the nameless one holding whatever precedes the first header;
 * searches by name start at 1. Reads go through Find and then the section's key index, which has
 * to be rebuilt whenever lines shift. Edits to TMemIniFile stay in memory until UpdateFile, while
 * TIniFile's overrides call it after each change.
 */
#include "imaging/base/inifile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>

#include "imaging/base/safefile.h"
#include "imaging/base/strings.h"

namespace rasteron {

struct TMemIniFile::Line {
  bool pair = false;  // a "key=value" line; otherwise kept as raw text
  std::string key;    // pair: the key as written (trimmed)
  std::string text;   // pair: the value as written (trimmed); else the raw line
};

struct TMemIniFile::Section {
  std::string name;    // as written
  bool header = true;  // false only for the lines before the first header
  std::vector<Line> lines;
  // Lower-case key -> index of its first line; kept in step with lines.
  std::unordered_map<std::string, size_t> index;

  // Null when the key is absent. The pointer leads into lines, so it holds only until lines are
  // inserted or erased.
  const Line* Get(std::string_view key) const {
    auto it = index.find(LowerCase(key));
    return it == index.end() ? nullptr : &lines[it->second];
  }
  // emplace leaves an existing entry alone, so the first of several equal keys wins: with "a=1" at
  // 0 and "A=2" at 3, "a" maps to 0.
  void Reindex() {
    index.clear();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].pair) index.emplace(LowerCase(lines[i].key), i);
  }
};

// A file that can't be opened counts as empty text. SetText still has to run then, since it
// creates section 0, which FindOrAdd relies on.
TMemIniFile::TMemIniFile(std::string file_name) : file_name_(std::move(file_name)) {
  std::string text;
  const int fd = ::open(file_name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char block[1 << 14];
    for (;;) {
      const ssize_t n = ::read(fd, block, sizeof block);
      if (n > 0) {
        text.append(block, static_cast<size_t>(n));
        continue;
      }
      // A read interrupted by a signal is retried instead of being taken for the end of the file.
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    ::close(fd);
  }
  SetText(text);
}

// Defined here because destroying the sections needs the complete Section type.
TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::SetText(std::string_view text) {
  sections_.clear();
  auto pre = std::make_unique<Section>();
  pre->header = false;
  sections_.push_back(std::move(pre));
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 mark

  // A repeated header continues the section's first occurrence, so every key
  // stays reachable; its lines move there when the file is written.
  std::unordered_map<std::string, Section*> seen;
  // Sections are allocated one by one, so this pointer and those in seen stay valid while
  // sections_ grows.
  Section* cur = sections_[0].get();
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view raw = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string_view t = Trim(raw);
    // Text after the "]" is dropped: "[a] ; note" opens section "a".
    if (!t.empty() && t.front() == '[' && t.find(']') != std::string_view::npos) {
      const std::string name(Trim(t.substr(1, t.find(']') - 1)));
      auto [it, fresh] = seen.emplace(LowerCase(name), nullptr);
      if (fresh) {
        auto s = std::make_unique<Section>();
        s->name = name;
        it->second = s.get();
        sections_.push_back(std::move(s));
      }
      cur = it->second;
      continue;
    }
    Line line;
    const size_t eq = t.find('=');
    // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c". A line starting
    // with "=" has no key and stays raw text.
    if (!t.empty() && t.front() != ';' && t.front() != '#' && eq != std::string_view::npos && eq > 0) {
      line.pair = true;
      line.key = std::string(Trim(t.substr(0, eq)));
      line.text = std::string(Trim(t.substr(eq + 1)));
    } else {
      line.text = std::string(raw);
    }
    cur->lines.push_back(std::move(line));
  }
  // Indexing waits until all text is parsed, because a repeated header can still add lines to an
  // earlier section.
  for (auto& s : sections_) s->Reindex();
}

// Pairs come out without spaces around "=", and each line ends in a plain newline whatever the
// input used.
std::string TMemIniFile::Text() const {
  std::string out;
  for (const auto& s : sections_) {
    if (s->header) out += "[" + s->name + "]\n";
    for (const Line& l : s->lines) {
      if (l.pair) out += l.key + "=" + l.text + "\n";
      else out += l.text + "\n";
    }
  }
  return out;
}

TMemIniFile::Section* TMemIniFile::Find(std::string_view section) const {
  for (size_t i = 1; i < sections_.size(); ++i)
    if (SameText(sections_[i]->name, section)) return sections_[i].get();
  return nullptr;
}

TMemIniFile::Section& TMemIniFile::FindOrAdd(std::string_view section) {
  if (Section* s = Find(section)) return *s;
  // A blank line between sections, as a person would write it.
  Section& last = *sections_.back();
  // False only when nothing has been stored yet, so a new file doesn't begin with a blank line.
  const bool any = sections_.size() > 1 || !last.lines.empty();
  if (any && (last.lines.empty() || last.lines.back().pair || !Trim(last.lines.back().text).empty()))
    last.lines.push_back(Line{});
  auto s = std::make_unique<Section>();
  s->name = std::string(section);
  sections_.push_back(std::move(s));
  return *sections_.back();
}

// One pair of matching quotes is removed from the result, not from the stored line. The length
// check keeps a lone quote character as it is. A key with an empty value yields an empty string,
// not def.
std::string TMemIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const Section* s = Find(section);
  const Line* l = s ? s->Get(key) : nullptr;
  if (!l) return std::string(def);
  std::string_view v = l->text;
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

int TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const Section* s = Find(section);
  const Line* l = s ? s->Get(key) : nullptr;
  return l ? StrToIntDef(l->text, def) : def;
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// An existing key keeps its place and its spelling; only the first occurrence's value changes, so
// the index stays right.
void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = FindOrAdd(section);
  const std::string k = LowerCase(key);
  if (auto it = s.index.find(k); it != s.index.end()) {
    s.lines[it->second].text = std::string(value);
    return;
  }
  // After the section's last key, ahead of the blank lines and comments that close it.
  size_t at = s.lines.size();
  while (at > 0 && !s.lines[at - 1].pair) --at;
  // Without any key yet, the new one goes below the comments but above trailing blank lines: for
  // "; note" and "" the position falls from 2 to 1.
  if (at == 0) {
    at = s.lines.size();
    while (at > 0 && Trim(s.lines[at - 1].text).empty()) --at;
  }
  Line line;
  line.pair = true;
  line.key = std::string(key);
  line.text = std::string(value);
  s.lines.insert(s.lines.begin() + static_cast<ptrdiff_t>(at), std::move(line));
  // The insertion moved every later line down by one, so the stored positions are stale.
  s.Reindex();
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TMemIniFile::SectionExists(std::string_view section) const { return Find(section) != nullptr; }

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  return s && s->Get(key);
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> r;
  for (size_t i = 1; i < sections_.size(); ++i) r.push_back(sections_[i]->name);
  return r;
}

// A repeated key is listed once, at the line the index points to. The pointer difference is the
// line's position, and at() finds an entry because every pair line is indexed.
std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> r;
  if (const Section* s = Find(section))
    for (const Line& l : s->lines)
      if (l.pair && s->index.at(LowerCase(l.key)) == static_cast<size_t>(&l - s->lines.data())) r.push_back(l.key);
  return r;
}

// Same filter as ReadSection, but values appear as stored, with their quotes.
std::vector<std::string> TMemIniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::string> r;
  if (const Section* s = Find(section))
    for (const Line& l : s->lines)
      if (l.pair && s->index.at(LowerCase(l.key)) == static_cast<size_t>(&l - s->lines.data()))
        r.push_back(l.key + "=" + l.text);
  return r;
}

void TMemIniFile::EraseSection(std::string_view section) {
  for (size_t i = 1; i < sections_.size(); ++i) {
    if (SameText(sections_[i]->name, section)) {
      sections_.erase(sections_.begin() + static_cast<ptrdiff_t>(i));
      return;
    }
  }
}

// Removes every line with the key, since a remaining duplicate would become its value after
// Reindex.
void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  Section* s = Find(section);
  if (!s) return;
  std::erase_if(s->lines, [&](const Line& l) { return l.pair && SameText(l.key, key); });
  s->Reindex();
}

// Commit comes last, once the whole text has been written.
void TMemIniFile::UpdateFile() {
  const std::string text = Text();
  TSafeFileStream out(file_name_);
  out.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  out.Commit();
}

TIniFile::~TIniFile() = default;

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  TMemIniFile::WriteString(section, key, value);
  UpdateFile();
}

// The file is rewritten even if no such section existed.
void TIniFile::EraseSection(std::string_view section) {
  TMemIniFile::EraseSection(section);
  UpdateFile();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  TMemIniFile::DeleteKey(section, key);
  UpdateFile();
}

}  // namespace rasteron
