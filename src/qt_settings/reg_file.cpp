#include "qt_settings/reg_file.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace quarnel {
namespace {

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsAscii(QByteArrayView text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The bytes without the ASCII blanks at their ends.
QByteArrayView TrimAscii(QByteArrayView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin != end && IsAsciiSpace(text[begin])) ++begin;
  while (end != begin && IsAsciiSpace(text[end - 1])) --end;
  return text.sliced(begin, end - begin);
}

// The text without the blanks at its ends as Qt finds them, which beyond
// ASCII are Unicode's; a text that is not ASCII is then in UTF-8 as Qt
// reads it, a byte that cannot be read replaced. `room` holds what is not a
// part of `text`.
QByteArrayView TrimText(QByteArrayView text, QByteArray& room) {
  if (IsAscii(text)) return TrimAscii(text);
  room = QString::fromUtf8(text).trimmed().toUtf8();
  return room;
}

// A line ending in "\" goes on in the next one, unless it is a key header.
// Every reading of the text decides it from the line's bytes alone, so that
// they agree on where a value ends whatever the line holds.
bool GoesOn(QByteArrayView line) {
  const QByteArrayView trimmed = TrimAscii(line);
  return !trimmed.isEmpty() && trimmed.back() == '\\' && trimmed.front() != '[';
}

bool IsHeader(QByteArrayView line) {
  const QByteArrayView trimmed = TrimAscii(line);
  return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

// What a value's line says: each of its lines without blanks at the ends and
// without the "\" that joins it to the next, one after the other.
QByteArrayView Joined(QByteArrayView raw, QByteArray& room) {
  const qsizetype firstEnd = raw.indexOf('\n');
  if ((firstEnd < 0 || firstEnd + 1 == raw.size()) && IsAscii(raw)) {
    const QByteArrayView line = TrimAscii(raw);
    return GoesOn(raw) ? line.chopped(1) : line;
  }
  room.clear();
  while (!raw.isEmpty()) {
    qsizetype end = raw.indexOf('\n');
    end = end < 0 ? raw.size() : end + 1;
    const QByteArrayView piece = raw.first(end);
    raw = raw.sliced(end);
    QByteArray pieceRoom;
    const QByteArrayView line = TrimText(piece, pieceRoom);
    room += GoesOn(piece) ? line.chopped(1) : line;
  }
  return room;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number in hex as Qt's toUInt, or toInt when `isSigned`, reads it: blanks
// around it, a sign or "0x" allowed. The plain forms of up to eight digits
// are read here at once, since a long list of bytes holds millions of them.
std::optional<qint64> ReadHex(QByteArrayView text, bool isSigned) {
  const QByteArrayView digits = TrimAscii(text);
  if (!digits.isEmpty() && digits.size() <= 8 &&
      std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; })) {
    qint64 number = 0;
    for (const char c : digits) number = number * 16 + HexDigit(c);
    if (!isSigned || number <= INT_MAX) return number;
  }
  bool ok = false;
  const QString wide = QString::fromUtf8(text);
  const qint64 number = isSigned ? qint64{wide.toInt(&ok, 16)} : qint64{wide.toUInt(&ok, 16)};
  return ok ? std::optional<qint64>(number) : std::nullopt;
}

// A list of bytes in hex between commas, blanks around each; empty items
// count for nothing.
// With `bytes` null it is only checked.
bool ReadHexBytes(QByteArrayView list, QByteArray* bytes) {
  for (qsizetype at = 0; at < list.size();) {
    qsizetype end = list.indexOf(',', at);
    if (end < 0) end = list.size();
    if (end > at) {
      QByteArray room;
      const std::optional<qint64> byte = ReadHex(TrimText(list.sliced(at, end - at), room), false);
      if (!byte || *byte > 0xFF) return false;
      if (bytes) bytes->append(static_cast<char>(*byte));
    }
    at = end + 1;
  }
  return true;
}

// A quoted text at `at`, on its opening quote, in which "\" takes the next
// character as it is; moves `at` behind the closing quote. With `text` null
// it is only checked.
bool ReadQuoted(QByteArrayView line, qsizetype& at, QByteArray* text) {
  if (at >= line.size() || line[at] != '"') return false;
  for (++at; at < line.size(); ++at) {
    char c = line[at];
    if (c == '"') {
      ++at;
      return true;
    }
    if (c == '\\' && at + 1 < line.size()) c = line[++at];
    if (text) text->append(c);
  }
  return false;
}

QString Quote(const QString& text) {
  QString quoted = "\"";
  for (const QChar c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

QString Formatted(const QString& name, const QString& text) {
  return (name.isEmpty() ? QString("@") : Quote(name)) + '=' + text;
}

// Reads what a value's line says (its lines joined): a name, or "@" for the
// default value, "=", and the data in one of the forms an export writes.
// Returns the name, or nothing when the line is no value; fills `value`
// unless it is null.
std::optional<QByteArray> ReadValue(QByteArrayView line, RegValue* value) {
  QByteArray name;
  qsizetype at = 0;
  if (line.startsWith('@')) {
    at = 1;
  } else if (!ReadQuoted(line, at, &name)) {
    return std::nullopt;
  }
  if (at >= line.size() || line[at] != '=') return std::nullopt;
  QByteArray room;
  const QByteArrayView data = TrimText(line.sliced(at + 1), room);
  auto startsWith = [&data](QByteArrayView prefix) {
    return data.size() >= prefix.size() &&
           data.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
  };
  RegValue read;
  if (data.startsWith('"')) {
    qsizetype end = 0;
    QByteArray text;
    if (!ReadQuoted(data, end, value ? &text : nullptr)) return std::nullopt;
    read.type = kRegSz;
    if (value) {
      const QString wide = QString::fromUtf8(text);
      read.data = wide.toLatin1() + '\0';
      // Written back in its plain form: whatever stood after the closing
      // quote (even a "\" that would join the next line on reading) is
      // dropped.
      read.text = Quote(wide);
    }
  } else if (startsWith("dword:")) {
    const std::optional<qint64> number = ReadHex(data.sliced(6), false);
    if (!number) return std::nullopt;
    read.type = kRegDword;
    for (int i = 0; i < 4; ++i) read.data.append(static_cast<char>((*number >> (8 * i)) & 0xFF));
  } else if (startsWith("hex:")) {
    if (!ReadHexBytes(data.sliced(4), value ? &read.data : nullptr)) return std::nullopt;
    read.type = kRegBinary;
  } else if (startsWith("hex(")) {
    const qsizetype close = data.indexOf("):");
    if (close < 0) return std::nullopt;
    const std::optional<qint64> type = ReadHex(data.sliced(4, close - 4), true);
    if (!type || !ReadHexBytes(data.sliced(close + 2), value ? &read.data : nullptr))
      return std::nullopt;
    read.type = static_cast<int>(*type);
  } else {
    return std::nullopt;
  }
  if (value) {
    if (read.type != kRegSz) read.text = QString::fromUtf8(data);
    read.name = QString::fromUtf8(name);
    *value = std::move(read);
  }
  return name;
}

// A hash of a name without regard to case: names that compare alike, as
// QString compares them without regard to case, have the same hash.
std::uint32_t NameHash(QByteArrayView name) {
  std::uint32_t hash = 2166136261u;
  auto add = [&hash](char16_t unit) {
    hash ^= unit;
    hash *= 16777619u;
  };
  if (IsAscii(name)) {
    for (const char c : name)
      add(static_cast<char16_t>(std::tolower(static_cast<unsigned char>(c))));
  } else {
    for (const QChar c : QString::fromUtf8(name).toCaseFolded()) add(c.unicode());
  }
  return hash;
}

// True when two names or key paths, in UTF-8, are alike without regard to
// case; letters beyond ASCII compare as QString compares them.
bool SameText(QByteArrayView a, QByteArrayView b) {
  if (IsAscii(a) && IsAscii(b)) return a.compare(b, Qt::CaseInsensitive) == 0;
  return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// True when the key path `path` begins with `start`, both in UTF-8, without
// regard to case.
bool StartsWithText(QByteArrayView path, QByteArrayView start) {
  if (IsAscii(path) && IsAscii(start))
    return path.size() >= start.size() && SameText(path.first(start.size()), start);
  return QString::fromUtf8(path).startsWith(QString::fromUtf8(start), Qt::CaseInsensitive);
}

}  // namespace

RegFile RegFile::Parse(const QByteArray& text) {
  RegFile file;
  if (text.isEmpty()) return file;
  file.text_ = text;
  // One pass over the lines finds the sections and their values: a header
  // is a line that begins a value of its own (no line before it goes on
  // into it) and stands in brackets. The blank lines after the last key's
  // last line are the tail, which stays at the end when keys are added.
  qsizetype blankFrom = -1;
  QByteArray room;
  for (qsizetype at = 0; at < text.size();) {
    const QByteArrayView line = file.LineAt(at);
    if (IsHeader(line)) {
      file.sections_.push_back(
          {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(file.values_.size())});
      blankFrom = -1;
    } else if (!file.sections_.empty()) {
      const bool blank = TrimAscii(line).isEmpty();
      if (!blank) {
        blankFrom = -1;
        if (const std::optional<QByteArray> name = ReadValue(Joined(line, room), nullptr))
          file.values_.push_back({static_cast<std::uint32_t>(at), NameHash(*name)});
      } else if (blankFrom < 0) {
        blankFrom = at;
      }
    }
    at += line.size();
  }
  file.end_ = static_cast<std::uint32_t>(!file.sections_.empty() && blankFrom >= 0 ? blankFrom
                                                                                   : text.size());
  return file;
}

QByteArrayView RegFile::LineAt(qsizetype at) const {
  const QByteArrayView text = text_;
  qsizetype end = at;
  bool goesOn = true;
  while (goesOn && end < text.size()) {
    const qsizetype lineEnd = text.indexOf('\n', end);
    const qsizetype next = lineEnd < 0 ? text.size() : lineEnd + 1;
    goesOn = GoesOn(text.sliced(end, next - end));
    end = next;
  }
  return text.sliced(at, end - at);
}

QByteArrayView RegFile::HeaderPath(qsizetype section) const {
  // A header never goes on in the next line.
  const QByteArrayView rest =
      QByteArrayView(text_).sliced(sections_[static_cast<std::size_t>(section)].begin);
  const qsizetype end = rest.indexOf('\n');
  const QByteArrayView header = TrimAscii(end < 0 ? rest : rest.first(end));
  return header.sliced(1, header.size() - 2);
}

qsizetype RegFile::SectionEnd(qsizetype section) const {
  const auto next = static_cast<std::size_t>(section) + 1;
  return next < sections_.size() ? sections_[next].begin : end_;
}

std::vector<qsizetype> RegFile::SectionsOf(const QString& path) const {
  std::vector<qsizetype> found;
  // A path beginning with "-" names a deletion, whose sections count for
  // nothing.
  if (path.startsWith('-')) return found;
  const QByteArray wanted = path.toUtf8();
  for (qsizetype i = 0; i < KeyCount(); ++i) {
    if (SameText(HeaderPath(i), wanted)) found.push_back(i);
  }
  return found;
}

std::optional<std::size_t> RegFile::LastValue(const std::vector<qsizetype>& sections,
                                              const QString& name) const {
  const QByteArray wanted = name.toUtf8();
  const std::uint32_t hash = NameHash(wanted);
  std::optional<std::size_t> last;
  QByteArray room;
  for (const qsizetype section : sections) {
    const std::size_t end = static_cast<std::size_t>(section) + 1 < sections_.size()
                                ? sections_[static_cast<std::size_t>(section) + 1].firstValue
                                : values_.size();
    for (std::size_t i = sections_[static_cast<std::size_t>(section)].firstValue; i < end; ++i) {
      if (values_[i].nameHash != hash) continue;
      const std::optional<QByteArray> lineName =
          ReadValue(Joined(LineAt(values_[i].begin), room), nullptr);
      if (lineName && SameText(*lineName, wanted)) last = i;
    }
  }
  return last;
}

const RegValue* RegFile::FindValue(const QString& keyPath, const QString& name) const {
  const std::optional<std::size_t> last = LastValue(SectionsOf(keyPath), name);
  if (!last) return nullptr;
  auto found = found_.find(*last);
  if (found == found_.end()) {
    const QByteArrayView line = LineAt(values_[*last].begin);
    RegValue value;
    QByteArray room;
    ReadValue(Joined(line, room), &value);
    value.raw = line.toByteArray();
    found = found_.emplace(*last, std::move(value)).first;
  }
  return &found->second;
}

bool RegFile::Exists(const QString& path) const {
  if (!SectionsOf(path).empty()) return true;
  const QByteArray below = (path + '\\').toUtf8();
  for (qsizetype i = 0; i < KeyCount(); ++i) {
    const QByteArrayView header = HeaderPath(i);
    if (!header.startsWith('-') && StartsWithText(header, below)) return true;
  }
  return false;
}

qsizetype RegFile::InsertLine(qsizetype at, const QByteArray& line) {
  // The line before is ended, and kept from going on into the new one.
  QByteArray bytes;
  if (at > 0) {
    const QByteArrayView before = QByteArrayView(text_).first(at);
    if (before.back() != '\n') bytes += "\r\n";
    if (GoesOn(before.sliced(before.first(at - 1).lastIndexOf('\n') + 1))) bytes += "\r\n";
  }
  const qsizetype begin = at + bytes.size();
  bytes += line;
  text_.insert(at, bytes);
  Shift(at, bytes.size());
  return begin;
}

void RegFile::Shift(qsizetype from, qsizetype delta) {
  const auto move = [from, delta](std::uint32_t& place) {
    if (place >= from) place = static_cast<std::uint32_t>(place + delta);
  };
  for (Section& section : sections_) move(section.begin);
  for (ValueLine& value : values_) move(value.begin);
  move(end_);
}

void RegFile::Changed() {
  found_.clear();
  keys_.clear();
}

qsizetype RegFile::AddSection(const QString& path) {
  const qsizetype begin = InsertLine(end_, ("\r\n[" + path + "]\r\n").toUtf8()) + 2;
  sections_.push_back(
      {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(values_.size())});
  Changed();
  return KeyCount() - 1;
}

void RegFile::EnsureKey(const QString& path) {
  if (!path.startsWith('-') && SectionsOf(path).empty()) AddSection(path);
}

void RegFile::SetDword(const QString& keyPath, const QString& name, qint32 value) {
  // A path beginning with "-" names a deletion, which holds no values.
  if (keyPath.startsWith('-')) return;
  std::vector<qsizetype> sections = SectionsOf(keyPath);
  if (sections.empty()) sections.push_back(AddSection(keyPath));
  const QString text = QString("dword:%1").arg(static_cast<quint32>(value), 8, 16, QChar('0'));
  if (const std::optional<std::size_t> last = LastValue(sections, name)) {
    // The value keeps its place and its name as written.
    const qsizetype begin = values_[*last].begin;
    const QByteArrayView line = LineAt(begin);
    RegValue read;
    QByteArray room;
    ReadValue(Joined(line, room), &read);
    const QByteArray written = (Formatted(read.name, text) + "\r\n").toUtf8();
    const qsizetype end = begin + line.size();
    text_.replace(begin, end - begin, written);
    Shift(end, written.size() - (end - begin));
  } else {
    const auto section = static_cast<std::size_t>(sections.back());
    const qsizetype begin =
        InsertLine(SectionEnd(sections.back()), (Formatted(name, text) + "\r\n").toUtf8());
    const std::size_t index =
        section + 1 < sections_.size() ? sections_[section + 1].firstValue : values_.size();
    values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(index),
                   {static_cast<std::uint32_t>(begin), NameHash(name.toUtf8())});
    for (std::size_t i = section + 1; i < sections_.size(); ++i) ++sections_[i].firstValue;
  }
  Changed();
}

const RegKey& RegFile::Key(qsizetype index) const {
  auto found = keys_.find(index);
  if (found != keys_.end()) return found->second;
  RegKey key;
  const qsizetype begin = sections_[static_cast<std::size_t>(index)].begin;
  key.raw = LineAt(begin).toByteArray();
  key.path = QString::fromUtf8(HeaderPath(index));
  key.live = !key.path.startsWith('-');
  // Lines kept but not read go on the last kept line while they are of the
  // same kind (blank or not), so that many comments make one piece.
  bool lastKeptBlank = false;
  QByteArray room;
  for (qsizetype at = begin + key.raw.size(); at < SectionEnd(index);) {
    const QByteArrayView line = LineAt(at);
    at += line.size();
    const QByteArrayView joined = Joined(line, room);
    RegValue value;
    if (!joined.isEmpty() && ReadValue(joined, &value)) {
      value.raw = line.toByteArray();
      key.values.append(std::move(value));
    } else if (!key.values.isEmpty() && !key.values.last().isValue &&
               lastKeptBlank == joined.isEmpty()) {
      key.values.last().raw += line;
    } else {
      RegValue kept;
      kept.isValue = false;
      kept.raw = line.toByteArray();
      key.values.append(std::move(kept));
      lastKeptBlank = joined.isEmpty();
    }
  }
  return keys_.emplace(index, std::move(key)).first->second;
}

}  // namespace quarnel
