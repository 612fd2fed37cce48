#include "qt_settings/reg_file.h"

#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>

namespace quarnel {
namespace {

// Reads a quoted string starting at `at` (on the opening quote); returns the
// text and moves `at` behind the closing quote.
std::optional<QString> ReadQuoted(const QString& line, qsizetype& at) {
  if (at >= line.size() || line[at] != '"') return std::nullopt;
  QString text;
  for (++at; at < line.size(); ++at) {
    const QChar c = line[at];
    if (c == '\\' && at + 1 < line.size()) {
      text += line[++at];
    } else if (c == '"') {
      ++at;
      return text;
    } else {
      text += c;
    }
  }
  return std::nullopt;
}

std::optional<QByteArray> ReadHexBytes(const QString& list) {
  QByteArray bytes;
  for (const QString& part : list.split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const uint value = part.trimmed().toUInt(&ok, 16);
    if (!ok || value > 255) return std::nullopt;
    bytes.append(static_cast<char>(value));
  }
  return bytes;
}

QString Quote(const QString& text) {
  QString quoted = "\"";
  for (const QChar c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

std::optional<RegValue> ParseValue(const QString& line) {
  RegValue value;
  qsizetype at = 0;
  if (line.startsWith('@')) {
    at = 1;
  } else {
    std::optional<QString> name = ReadQuoted(line, at);
    if (!name) return std::nullopt;
    value.name = *name;
  }
  if (at >= line.size() || line[at] != '=') return std::nullopt;
  value.text = line.mid(at + 1).trimmed();
  const QString& data = value.text;
  if (data.startsWith('"')) {
    qsizetype pos = 0;
    std::optional<QString> text = ReadQuoted(data, pos);
    if (!text) return std::nullopt;
    value.type = kRegSz;
    value.data = text->toLatin1() + '\0';
    // Written back in its plain form: whatever stood after the closing quote
    // (even a "\" that would join the next line on reading) is dropped.
    value.text = Quote(*text);
  } else if (data.startsWith("dword:", Qt::CaseInsensitive)) {
    bool ok = false;
    const uint number = data.mid(6).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    value.type = kRegDword;
    for (int i = 0; i < 4; ++i) value.data.append(static_cast<char>((number >> (8 * i)) & 0xFF));
  } else if (data.startsWith("hex:", Qt::CaseInsensitive)) {
    std::optional<QByteArray> bytes = ReadHexBytes(data.mid(4));
    if (!bytes) return std::nullopt;
    value.type = kRegBinary;
    value.data = *bytes;
  } else if (data.startsWith("hex(", Qt::CaseInsensitive)) {
    const qsizetype close = data.indexOf("):");
    bool ok = false;
    const int type = data.mid(4, close - 4).toInt(&ok, 16);
    std::optional<QByteArray> bytes = ReadHexBytes(data.mid(close + 2));
    if (close < 0 || !ok || !bytes) return std::nullopt;
    value.type = type;
    value.data = *bytes;
  } else {
    return std::nullopt;
  }
  return value;
}

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The bytes of a line without the ASCII blanks at its ends.
QByteArrayView Trimmed(const char* begin, const char* end) {
  while (begin != end && IsAsciiSpace(*begin)) ++begin;
  while (end != begin && IsAsciiSpace(end[-1])) --end;
  return QByteArrayView(begin, end - begin);
}

// A line ending in "\" goes on in the next one, unless it is a key header.
// Every reading of the file and the writer decide it from the line's bytes
// alone, so that they agree on where a value ends whatever the line holds.
bool GoesOn(QByteArrayView line) {
  const QByteArrayView trimmed = Trimmed(line.data(), line.data() + line.size());
  return !trimmed.isEmpty() && trimmed.back() == '\\' && trimmed.front() != '[';
}

// Hands the text on in pieces and remembers its last line, so that a new
// line can be started properly after it without the whole text at hand.
class PieceWriter {
 public:
  explicit PieceWriter(const std::function<void(QByteArrayView)>& sink) : sink_(sink) {}

  void Put(QByteArrayView piece) {
    if (piece.isEmpty()) return;
    sink_(piece);
    empty_ = false;
    // The last line begins behind the last line end that is not the
    // text's final character.
    const qsizetype inner = piece.first(piece.size() - 1).lastIndexOf('\n');
    if (inner >= 0) {
      lastLine_ = piece.sliced(inner + 1).toByteArray();
    } else if (lastLine_.endsWith('\n')) {
      lastLine_ = piece.toByteArray();
    } else {
      lastLine_ += piece;
    }
  }

  // Ends the text's last line, and keeps it from joining the next one,
  // before a new line is written after it.
  void StartLine() {
    if (empty_) return;
    if (!lastLine_.endsWith('\n')) Put("\r\n");
    if (GoesOn(lastLine_)) Put("\r\n");
  }

 private:
  const std::function<void(QByteArrayView)>& sink_;
  bool empty_ = true;
  QByteArray lastLine_;
};

QString Formatted(const RegValue& value) {
  return (value.name.isEmpty() ? QString("@") : Quote(value.name)) + '=' + value.text;
}

RegValue KeptLine(const QByteArray& raw) {
  RegValue kept;
  kept.isValue = false;
  kept.raw = raw;
  return kept;
}

// A kept piece holds lines of one kind, so its first line tells.
bool IsBlank(const RegValue& value) {
  if (value.isValue) return false;
  for (const char c : value.raw) {
    if (c == '\n') return true;
    if (!IsAsciiSpace(c)) return false;
  }
  return true;
}

// What a line of plain ASCII is, read from its bytes alone: a blank line, a
// comment that does not go on in the next line, or something that needs the
// full reading. Comments and blank lines are most of a large file, and this
// spares them the conversion to text.
enum class LineKind { Blank, Comment, Other };

LineKind KindOf(const char* begin, const char* end) {
  const char* first = begin;
  while (first != end && IsAsciiSpace(*first)) ++first;
  if (first == end) return LineKind::Blank;
  if (*first != ';') return LineKind::Other;
  const char* last = end;
  while (last != first && IsAsciiSpace(last[-1])) --last;
  if (last[-1] == '\\') return LineKind::Other;
  for (const char* p = first; p != last; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) return LineKind::Other;
  }
  return LineKind::Comment;
}

// The kind of the line at `begin` and where the next one begins, in one pass
// over its bytes: lines of a few characters are the common case in a large
// file, where a search call for each line end costs more than the line.
LineKind ScanLine(const char* begin, const char* end, const char*& next) {
  const char* p = begin;
  while (p != end && *p != '\n') ++p;
  next = p == end ? end : p + 1;
  return KindOf(begin, next);
}
}  // namespace

namespace {

bool IsHeader(QByteArrayView line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// Reads the section at [begin, end) of `text` as a key: its header, and its
// lines as values where they can be read, kept as they stand otherwise.
RegKey ReadSection(const std::shared_ptr<const QByteArray>& text, qsizetype begin, qsizetype end) {
  const char* const bytes = text->constData();
  RegKey key;
  QString pending;
  QByteArray pendingRaw;
  // Lines that are kept but not read go on the key's last kept line while
  // they are of the same kind (blank or not), so that a section of many
  // comments holds a few long pieces rather than an object for each line.
  auto keep = [&](const QByteArray& raw, bool blank) {
    QList<RegValue>& values = key.values;
    if (!values.isEmpty() && !values.last().isValue && IsBlank(values.last()) == blank) {
      values.last().raw.append(raw);
    } else {
      values.append(KeptLine(raw));
      values.last().source = text;
    }
  };
  auto take = [&](const QString& line, const QByteArray& raw) {
    std::optional<RegValue> value;
    if (!line.isEmpty() && !line.startsWith(';')) value = ParseValue(line);
    if (value) {
      value->raw = raw;
      key.values.append(*value);
    } else {
      keep(raw, line.isEmpty());
    }
  };
  qsizetype at = text->indexOf('\n', begin);
  at = at < 0 || at >= end ? end : at + 1;
  key.raw = text->mid(begin, at - begin);
  const QString header = QString::fromUtf8(key.raw).trimmed();
  key.path = header.mid(1, header.size() - 2);
  key.live = !key.path.startsWith('-');
  while (at < end) {
    qsizetype lineEnd = text->indexOf('\n', at);
    lineEnd = lineEnd < 0 || lineEnd >= end ? end : lineEnd + 1;
    const LineKind kind =
        pendingRaw.isEmpty() ? KindOf(bytes + at, bytes + lineEnd) : LineKind::Other;
    if (kind != LineKind::Other) {
      // The whole run of lines of this kind is taken in one piece.
      qsizetype runEnd = lineEnd;
      while (runEnd < end) {
        const char* next = nullptr;
        if (ScanLine(bytes + runEnd, bytes + end, next) != kind) break;
        runEnd = next - bytes;
      }
      keep(QByteArray::fromRawData(bytes + at, runEnd - at), kind == LineKind::Blank);
      at = runEnd;
      continue;
    }
    const QByteArray raw = text->mid(at, lineEnd - at);
    at = lineEnd;
    const QString line = QString::fromUtf8(raw).trimmed();
    // A value may go on over several lines, each but the last ending in "\".
    if (GoesOn(raw)) {
      pending += line.chopped(1);
      pendingRaw += raw;
      continue;
    }
    take(pending + line, pendingRaw + raw);
    pending.clear();
    pendingRaw.clear();
  }
  if (!pendingRaw.isEmpty()) take(pending, pendingRaw);
  return key;
}

// True when the key path `header` (bytes as the file has them) is `path`,
// without regard to case.
bool SamePath(QByteArrayView header, const QByteArray& path, const QString& wide) {
  if (header.size() == path.size()) {
    bool ascii = true;
    bool same = true;
    for (qsizetype i = 0; i < header.size() && same; ++i) {
      const auto a = static_cast<unsigned char>(header[i]);
      const auto b = static_cast<unsigned char>(path[i]);
      ascii &= a < 0x80 && b < 0x80;
      same = a == b || (a < 0x80 && b < 0x80 && std::tolower(a) == std::tolower(b));
    }
    if (ascii) return same;
  }
  // Letters beyond ASCII compare as the registry compares them.
  for (const char c : header)
    if (static_cast<unsigned char>(c) >= 0x80)
      return QString::fromUtf8(header).compare(wide, Qt::CaseInsensitive) == 0;
  for (const char c : path)
    if (static_cast<unsigned char>(c) >= 0x80)
      return QString::fromUtf8(header).compare(wide, Qt::CaseInsensitive) == 0;
  return false;
}

}  // namespace

RegFile RegFile::Parse(const QByteArray& text) {
  RegFile file;
  if (text.isEmpty()) return file;
  file.read_ = std::make_shared<const QByteArray>(text);
  const char* const bytes = file.read_->constData();
  const qsizetype size = text.size();
  auto sections = std::make_shared<std::vector<Section>>();
  // One pass over the lines finds the sections: a header is a line that
  // begins a value of its own (no line before it goes on into it) and
  // stands in brackets. The blank lines after the last key's last line
  // are the tail, which stays at the end when values are added.
  bool goesOn = false;
  qsizetype blankRun = -1;  // where the last section's closing blank lines begin
  for (qsizetype begin = 0; begin < size;) {
    const char* next = nullptr;
    const LineKind kind = goesOn ? LineKind::Other : ScanLine(bytes + begin, bytes + size, next);
    if (goesOn) {
      const void* found = std::memchr(bytes + begin, '\n', static_cast<std::size_t>(size - begin));
      next = found ? static_cast<const char*>(found) + 1 : bytes + size;
    }
    const QByteArrayView line = Trimmed(bytes + begin, next);
    if (!goesOn && IsHeader(line)) {
      sections->push_back({static_cast<std::uint32_t>(begin), 0});
      blankRun = -1;
    } else if (!sections->empty()) {
      if (kind == LineKind::Blank && !goesOn) {
        if (blankRun < 0) blankRun = begin;
      } else {
        blankRun = -1;
      }
    }
    goesOn = GoesOn(line);
    begin = next - bytes;
  }
  if (sections->empty()) {
    file.head_ = text;
    file.tail_.clear();
    return file;
  }
  const qsizetype end = blankRun >= 0 ? blankRun : size;
  for (std::size_t i = 0; i < sections->size(); ++i) {
    (*sections)[i].end =
        i + 1 < sections->size() ? (*sections)[i + 1].begin : static_cast<std::uint32_t>(end);
  }
  file.head_ = QByteArray::fromRawData(bytes, sections->front().begin);
  file.tail_ = text.mid(end);
  file.sections_ = std::move(sections);
  return file;
}

QByteArrayView RegFile::HeaderPath(qsizetype index) const {
  const Section& section = (*sections_)[static_cast<std::size_t>(index)];
  const char* const bytes = read_->constData();
  const char* begin = bytes + section.begin;
  const void* found = std::memchr(begin, '\n', section.end - section.begin);
  const QByteArrayView line =
      Trimmed(begin, found ? static_cast<const char*>(found) : bytes + section.end);
  return line.sliced(1, line.size() - 2);
}

QString RegFile::PathOf(qsizetype index) const {
  return index < ReadCount() ? QString::fromUtf8(HeaderPath(index))
                             : addedPaths_[static_cast<std::size_t>(index - ReadCount())];
}

template <typename Visit>
void RegFile::ForEachLine(qsizetype index, Visit&& visit) const {
  // A value may go on over several lines, each but the last ending in "\";
  // a line in brackets never does.
  const Section& section = (*sections_)[static_cast<std::size_t>(index)];
  const char* const bytes = read_->constData();
  const char* at = bytes + section.begin;
  const char* const end = bytes + section.end;
  auto lineEnd = [end](const char* from) {
    const void* found = std::memchr(from, '\n', static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) + 1 : end;
  };
  at = lineEnd(at);  // the header
  while (at < end) {
    const char* begin = at;
    bool goesOn = true;
    while (goesOn && at < end) {
      const char* next = lineEnd(at);
      goesOn = GoesOn(QByteArrayView(at, next - at));
      at = next;
    }
    visit(Line{static_cast<std::uint32_t>(begin - bytes), static_cast<std::uint32_t>(at - bytes)});
  }
}

qsizetype RegFile::KeyCount() const {
  return ReadCount() + static_cast<qsizetype>(addedPaths_.size());
}

const RegKey& RegFile::Key(qsizetype index) const {
  // Read from the section's text as it is written now.
  auto found = keys_.find(index);
  if (found == keys_.end()) {
    auto text = std::make_shared<QByteArray>();
    WriteSection(
        index, [&](QByteArrayView piece) { text->append(piece); }, [] {});
    if (index >= ReadCount()) text->remove(0, 2);  // the line end before a new header
    found = keys_.emplace(index, ReadSection(text, 0, text->size())).first;
  }
  return found->second;
}

std::vector<qsizetype> RegFile::SectionsOf(const QString& path) const {
  std::vector<qsizetype> found;
  // A path beginning with "-" names a deletion, whose sections count for
  // nothing.
  if (path.startsWith('-')) return found;
  auto cached = sectionsOf_.find(path.toLower());
  if (cached == sectionsOf_.end()) {
    std::vector<qsizetype> read;
    const QByteArray bytes = path.toUtf8();
    for (qsizetype i = 0; i < ReadCount(); ++i) {
      if (SamePath(HeaderPath(i), bytes, path)) read.push_back(i);
    }
    cached = sectionsOf_.emplace(path.toLower(), std::move(read)).first;
  }
  found = cached->second;
  for (qsizetype i = ReadCount(); i < KeyCount(); ++i) {
    if (PathOf(i).compare(path, Qt::CaseInsensitive) == 0) found.push_back(i);
  }
  return found;
}

namespace {

// The name a value's line gives, read from its bytes: "" for "@", the
// quoted name otherwise; nothing for a line that names no value.
std::optional<QByteArray> NameOf(QByteArrayView line) {
  qsizetype at = 0;
  while (at < line.size() && IsAsciiSpace(line[at])) ++at;
  if (at < line.size() && line[at] == '@') return QByteArray();
  if (at >= line.size() || line[at] != '"') return std::nullopt;
  QByteArray name;
  for (++at; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '\\' && at + 1 < line.size()) {
      name += line[++at];
    } else if (c == '"') {
      return name;
    } else {
      name += c;
    }
  }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWithAsciiCase(QByteArrayView text, QByteArrayView prefix) {
  if (text.size() < prefix.size()) return false;
  for (qsizetype i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Whether a one-line value reads as one, told from its bytes for the forms
// the registry's export and this program write (a quoted name, "=", and
// dword:, a quoted text without escapes, or a hex list); nothing where only
// the full reading can tell. Most lines of a large file are of these forms,
// and this spares them the conversion to text.
std::optional<bool> QuickValueCheck(QByteArrayView raw) {
  if (raw.indexOf('\n') >= 0 && raw.indexOf('\n') + 1 < raw.size()) return std::nullopt;
  const QByteArrayView line = Trimmed(raw.data(), raw.data() + raw.size());
  for (const char c : line)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') return std::nullopt;
  qsizetype at = 0;
  if (line.startsWith('@')) {
    at = 1;
  } else if (line.startsWith('"')) {
    at = line.indexOf('"', 1);
    if (at < 0) return false;
    ++at;
  } else {
    return std::nullopt;
  }
  if (at >= line.size() || line[at] != '=') return std::nullopt;
  const QByteArrayView data = Trimmed(line.data() + at + 1, line.data() + line.size());
  if (StartsWithAsciiCase(data, "dword:")) {
    const QByteArrayView digits = data.sliced(6);
    if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
    for (const char c : digits)
      if (HexDigit(c) < 0) return std::nullopt;
    return true;
  }
  if (data.startsWith('"')) {
    const qsizetype close = data.indexOf('"', 1);
    return close < 0 ? std::optional<bool>(false) : std::optional<bool>(true);
  }
  QByteArrayView list;
  if (StartsWithAsciiCase(data, "hex:")) {
    list = data.sliced(4);
  } else if (StartsWithAsciiCase(data, "hex(")) {
    // More than seven digits may not fit the type's number.
    const qsizetype close = data.indexOf("):");
    if (close < 5 || close > 11) return std::nullopt;
    for (const char c : data.sliced(4, close - 4))
      if (HexDigit(c) < 0) return std::nullopt;
    list = data.sliced(close + 2);
  } else {
    return std::nullopt;
  }
  // Each part between commas, its blanks aside, a hex number of a byte.
  qsizetype part = 0;
  while (part <= list.size()) {
    qsizetype end = list.indexOf(',', part);
    if (end < 0) end = list.size();
    const QByteArrayView item = Trimmed(list.data() + part, list.data() + end);
    if (end > part) {
      if (item.isEmpty() || item.size() > 2) return std::nullopt;
      for (const char c : item)
        if (HexDigit(c) < 0) return std::nullopt;
    }
    part = end + 1;
  }
  return true;
}

// A hash of a value's name without regard to case, as names compare.
std::uint32_t NameHash(const QByteArray& name) {
  const bool ascii = std::none_of(name.begin(), name.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  const QByteArray folded = ascii ? name : QString::fromUtf8(name).toCaseFolded().toUtf8();
  std::uint32_t hash = 2166136261u;
  for (const char c : folded) {
    hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
    hash *= 16777619u;
  }
  return hash;
}

// A line read as a value: the name, type and data, and the line as it
// stood; nothing for a line that is no value.
std::optional<RegValue> ValueOf(QByteArrayView raw) {
  QString joined;
  QByteArrayView rest = raw;
  while (!rest.isEmpty()) {
    qsizetype end = rest.indexOf('\n');
    end = end < 0 ? rest.size() : end + 1;
    const QByteArrayView piece = rest.first(end);
    QString line = QString::fromUtf8(piece).trimmed();
    rest = rest.sliced(end);
    if (GoesOn(piece)) line.chop(1);
    joined += line;
  }
  std::optional<RegValue> value = ParseValue(joined);
  if (value) value->raw = raw.toByteArray();
  return value;
}

// The name of the value a line gives, as every reading of it finds it, or
// nothing for a line that is no value. A line of the common forms is told
// from its bytes; any other (continued over several lines, escapes, letters
// beyond ASCII) is read in full, so that its name is the one the full
// reading gives.
std::optional<QByteArray> ValueName(QByteArrayView raw) {
  // Only a line that begins with "@" or a quote names a value (or with a
  // letter beyond ASCII, which may be a blank of its own): comments and
  // the like, most of a large file, are told at once. A value that goes on
  // over several lines begins where the lines joined begin, which only the
  // full reading tells.
  const qsizetype lineEnd = raw.indexOf('\n');
  if (lineEnd < 0 || lineEnd + 1 == raw.size()) {
    const QByteArrayView trimmed = Trimmed(raw.data(), raw.data() + raw.size());
    if (trimmed.isEmpty()) return std::nullopt;
    const auto first = static_cast<unsigned char>(trimmed.front());
    if (first != '@' && first != '"' && first < 0x80) return std::nullopt;
  }
  if (const std::optional<bool> quick = QuickValueCheck(raw)) {
    if (!*quick) return std::nullopt;
    return NameOf(raw);
  }
  const std::optional<RegValue> value = ValueOf(raw);
  if (!value) return std::nullopt;
  return value->name.toUtf8();
}

}  // namespace

RegFile::Found RegFile::LastValue(const QString& keyPath, const QString& name) const {
  Found last;
  for (const qsizetype index : SectionsOf(keyPath)) {
    const auto edits = edits_.find(index);
    if (index < ReadCount()) {
      // The section's value lines by name, found in one pass over it: only
      // a line that reads as a value counts.
      const char* const bytes = read_->constData();
      auto lines = valueLines_.find(index);
      if (lines == valueLines_.end()) {
        std::vector<NamedLine> named;
        ForEachLine(index, [&](const Line& line) {
          const QByteArrayView raw(bytes + line.begin, line.end - line.begin);
          if (const std::optional<QByteArray> lineName = ValueName(raw))
            named.push_back({NameHash(*lineName), line});
        });
        lines = valueLines_.emplace(index, std::move(named)).first;
      }
      const QByteArray wanted = name.toUtf8();
      const std::uint32_t hash = NameHash(wanted);
      for (const NamedLine& named : lines->second) {
        if (named.hash != hash) continue;
        const std::optional<QByteArray> lineName =
            ValueName(QByteArrayView(bytes + named.line.begin, named.line.end - named.line.begin));
        if (!lineName || !SamePath(*lineName, wanted, name)) continue;
        last = {index, named.line, nullptr};
        if (edits != edits_.end()) {
          if (const auto replaced = edits->second.replaced.find(named.line.begin);
              replaced != edits->second.replaced.end())
            last.edited = &replaced->second;
        }
      }
    }
    if (edits != edits_.end()) {
      for (RegValue& added : edits->second.appended) {
        if (added.name.compare(name, Qt::CaseInsensitive) == 0) last = {index, {}, &added};
      }
    }
  }
  return last;
}

const RegValue* RegFile::FindValue(const QString& keyPath, const QString& name) const {
  const Found last = LastValue(keyPath, name);
  if (last.edited != nullptr) return last.edited;
  if (last.section < 0) return nullptr;
  const auto key = std::pair{last.section, last.line.begin};
  auto found = found_.find(key);
  if (found == found_.end()) {
    const QByteArrayView raw(read_->constData() + last.line.begin, last.line.end - last.line.begin);
    std::optional<RegValue> value = ValueOf(raw);
    if (!value) return nullptr;
    found = found_.emplace(key, std::move(*value)).first;
  }
  return &found->second;
}

bool RegFile::Exists(const QString& path) const {
  if (!SectionsOf(path).empty()) return true;
  const QString below = path + '\\';
  for (qsizetype i = 0; i < KeyCount(); ++i) {
    const QString shown = PathOf(i);
    if (!shown.startsWith('-') && shown.startsWith(below, Qt::CaseInsensitive)) return true;
  }
  return false;
}

void RegFile::EnsureKey(const QString& path) {
  if (!SectionsOf(path).empty()) return;
  addedPaths_.push_back(path);
}

void RegFile::SetDword(const QString& keyPath, const QString& name, qint32 value) {
  RegValue dword;
  dword.name = name;
  dword.type = kRegDword;
  const auto bits = static_cast<quint32>(value);
  for (int i = 0; i < 4; ++i) dword.data.append(static_cast<char>((bits >> (8 * i)) & 0xFF));
  dword.text = QString("dword:%1").arg(bits, 8, 16, QChar('0'));
  EnsureKey(keyPath);
  const Found last = LastValue(keyPath, name);
  // What was read of the text before no longer tells it.
  found_.clear();
  keys_.clear();
  if (last.edited != nullptr) {
    // The value keeps its place and its name as written.
    dword.name = last.edited->name;
    *last.edited = dword;
  } else if (last.section >= 0) {
    const std::optional<RegValue> read = ValueOf(
        QByteArrayView(read_->constData() + last.line.begin, last.line.end - last.line.begin));
    if (read) dword.name = read->name;
    edits_[last.section].replaced[last.line.begin] = dword;
  } else {
    edits_[SectionsOf(keyPath).back()].appended.push_back(dword);
  }
}

void RegFile::WriteSection(qsizetype index, const std::function<void(QByteArrayView)>& put,
                           const std::function<void()>& startLine) const {
  const auto edits = edits_.find(index);
  auto formatted = [&](const RegValue& value) {
    startLine();
    put((Formatted(value) + "\r\n").toUtf8());
  };
  if (index >= ReadCount()) {
    startLine();
    put(("\r\n[" + PathOf(index) + "]\r\n").toUtf8());
  } else {
    const Section& section = (*sections_)[static_cast<std::size_t>(index)];
    const char* const bytes = read_->constData();
    if (edits == edits_.end()) {
      put(QByteArrayView(bytes + section.begin, section.end - section.begin));
      return;
    }
    // The lines as they stood, each replaced one in its new form.
    std::uint32_t kept = section.begin;
    ForEachLine(index, [&](const Line& line) {
      const auto replaced = edits->second.replaced.find(line.begin);
      if (replaced == edits->second.replaced.end()) return;
      put(QByteArrayView(bytes + kept, line.begin - kept));
      formatted(replaced->second);
      kept = line.end;
    });
    put(QByteArrayView(bytes + kept, section.end - kept));
  }
  if (edits != edits_.end()) {
    for (const RegValue& added : edits->second.appended) formatted(added);
  }
}

void RegFile::WriteTo(const std::function<void(QByteArrayView)>& sink) const {
  PieceWriter out(sink);
  out.Put(head_);
  const char* const bytes = read_ ? read_->constData() : nullptr;
  const auto put = [&out](QByteArrayView piece) { out.Put(piece); };
  const auto startLine = [&out] { out.StartLine(); };
  // Sections that have not changed go back as they stood, a run of them in
  // one piece.
  qsizetype run = -1;
  for (qsizetype i = 0; i < ReadCount(); ++i) {
    if (!edits_.count(i)) {
      if (run < 0) run = i;
      continue;
    }
    if (run >= 0) {
      const std::uint32_t from = (*sections_)[static_cast<std::size_t>(run)].begin;
      out.Put(QByteArrayView(bytes + from, (*sections_)[static_cast<std::size_t>(i)].begin - from));
      run = -1;
    }
    WriteSection(i, put, startLine);
  }
  if (run >= 0) {
    const std::uint32_t from = (*sections_)[static_cast<std::size_t>(run)].begin;
    out.Put(QByteArrayView(bytes + from, sections_->back().end - from));
  }
  for (qsizetype i = ReadCount(); i < KeyCount(); ++i) WriteSection(i, put, startLine);
  out.Put(tail_);
}

qsizetype RegFile::SerializedSize() const {
  qsizetype size = 0;
  WriteTo([&](QByteArrayView piece) { size += piece.size(); });
  return size;
}

QByteArray RegFile::Serialize() const {
  QByteArray text;
  text.reserve(SerializedSize());
  WriteTo([&](QByteArrayView piece) { text.append(piece); });
  return text;
}

}  // namespace quarnel
