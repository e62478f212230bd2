#include "filters/formula/afs_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "imaging/base/exception.h"
#include "imaging/base/safefile.h"

namespace filters {

namespace {

const char AFSHeader[] = "%RGB-1.0";

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The line reader's state over one file: the last line and whether a line
// end followed it.
class LineReader {
public:
  explicit LineReader(std::FILE* file) : file_(file) {}
  bool Next() {
    more_ = ReadTextLine(line_, AFSLineSize, file_);
    return more_;
  }
  bool More() const { return more_; }
  bool Empty() const { return line_[0] == 0; }
  std::string Line() const { return line_; }
  // Reads past empty lines: the first that is not, or the end of the file.
  void SkipEmpty() {
    do Next();
    while (more_ && Empty());
  }

private:
  std::FILE* file_;
  char line_[AFSLineSize] = {};
  bool more_ = true;
};

std::string Dash(const std::string& text) { return text == "-" ? std::string() : text; }

// An empty line ends an expression, so an expression's empty line is
// written as a blank, which the compiler ignores; a line of blanks gets one
// blank more, and reading takes one blank from every line of blanks. Other
// lines are written and read as they are.
bool Blanks(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }
std::string Escaped(const std::string& line) { return Blanks(line) ? line + " " : line; }
// A piece of the fourth expression, escaped, stays below the reader's cut.
constexpr std::size_t FourthPiece = AFSLineSize / 2;
std::string Fitted(const std::string& line) { return line.substr(0, AFSLineSize - 1); }

std::string Unescaped(const std::string& line) { return !line.empty() && Blanks(line) ? line.substr(1) : line; }

}  // namespace

bool ReadTextLine(char* buffer, int size, std::FILE* file) {
  int n = 0;
  for (;;) {
    const int ch = std::getc(file);
    if (ch == EOF) {
      buffer[n] = 0;
      return false;
    }
    if (ch == '\r') {
      const int next = std::getc(file);
      if (next != '\n' && next != EOF) std::ungetc(next, file);
      break;
    }
    if (ch == '\n') break;
    if (n == size - 1) {
      std::ungetc(ch, file);
      break;
    }
    buffer[n++] = char(ch);
  }
  buffer[n] = 0;
  return true;
}

bool ParseAFSValue(const char* line, int& value) {
  const char* p = line;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  long long v = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) v = std::min<long long>(v * 10 + (*p++ - '0'), 1LL << 40);
  if (*p != 0) return false;
  value = int(std::clamp<long long>(negative ? -v : v, 0, 255));
  return true;
}

TAFSRead LoadAFS(const std::string& path, TAFSSource& source) {
  TAFSRead read;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    read.Result = TAFSResult::CantOpen;
    return read;
  }
  LineReader in(file.get());
  in.Next();
  if (in.Line() != AFSHeader) {
    read.Result = TAFSResult::NotValid;
    return read;
  }
  for (int n = 0; n < FFControlCount; ++n) {
    in.Next();
    int value = 0;
    if (!ParseAFSValue(in.Line().c_str(), value)) {
      read.Result = TAFSResult::NotValid;
      return read;
    }
    source.Values[std::size_t(n)] = value;
    read.ValuesRead = n + 1;
  }

  // Red takes its first line even when empty, and a last line that the end
  // of the file ends; green, blue and the fourth do not take that one.
  std::vector<std::string>& red = source.Channels[0];
  red.clear();
  in.Next();
  red.push_back(Unescaped(in.Line()));
  while (in.More() && !in.Empty()) {
    in.Next();
    if (in.Empty()) break;
    red.push_back(Unescaped(in.Line()));
  }
  for (std::size_t ch = 1; ch < 3; ++ch) {
    std::vector<std::string>& lines = source.Channels[ch];
    lines.clear();
    in.SkipEmpty();
    while (in.More() && !in.Empty()) {
      lines.push_back(Unescaped(in.Line()));
      in.Next();
    }
  }
  source.Fourth.clear();
  in.SkipEmpty();
  while (in.More() && !in.Empty()) {
    source.Fourth += Unescaped(in.Line());
    in.Next();
  }
  for (std::string& text : source.Info) {
    in.SkipEmpty();
    text = Dash(in.Line());
  }
  read.TextsRead = true;

  for (int n = 0; n < FFControlCount; ++n) {
    in.Next();
    in.Next();
    std::string& name = source.Names[std::size_t(n)];
    const std::string line = in.Line();
    if (!in.More() && line.empty()) {
      name.clear();
    } else {
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) {
        read.Result = TAFSResult::NotValid;
        return read;
      }
      const std::size_t start = line.find_first_not_of(' ', colon + 1);
      name = start == std::string::npos ? std::string() : line.substr(start);
    }
    read.NamesRead = n + 1;
  }
  return read;
}

std::string AFSText(const TAFSSource& source) {
  std::string out = std::string(AFSHeader) + "\r";
  for (int v : source.Values) out += std::to_string(v) + "\r";
  // An expression without lines is one empty line.
  for (const std::vector<std::string>& lines : source.Channels) {
    if (lines.empty()) out += Escaped({}) + "\r\n";
    for (const std::string& line : lines) out += Escaped(line) + "\r\n";
    out += "\r\r";
  }
  // The fourth is read as its lines joined: a long one is written in
  // pieces the line reader does not cut.
  std::size_t at = 0;
  do {
    out += Escaped(source.Fourth.substr(at, FourthPiece)) + "\r\n";
    at += FourthPiece;
  } while (at < source.Fourth.size());
  out += "\r\r";
  // The reader cuts a longer line and reads its rest as the next line,
  // which would move every section after it.
  for (const std::string& text : source.Info) out += Fitted(text.empty() ? std::string("-") : text) + "\r\r";
  for (int n = 0; n < FFControlCount; ++n) {
    const std::string number = std::to_string(n + 1) + ":", name = source.Names[std::size_t(n)];
    out += Fitted(number.size() + 1 + name.size() < AFSLineSize ? number + " " + name : number + name) + "\r\r";
  }
  return out;
}

bool SaveAFS(const std::string& path, const TAFSSource& source) {
  const std::string text = AFSText(source);
  try {
    rasteron::TSafeFileStream file(path);
    file.WriteBuffer(text.data(), text.size());
    file.Commit();
    return true;
  } catch (const rasteron::Exception&) {
    return false;
  }
}

}  // namespace filters
