#include "settings/reg_file.h"

#include <QStringList>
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

// A line ending in "\" goes on in the next one, unless it is a key header.
bool GoesOn(const QString& line) { return line.endsWith('\\') && !line.startsWith('['); }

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
    if (GoesOn(QString::fromUtf8(lastLine_).trimmed())) Put("\r\n");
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

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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

RegFile RegFile::Parse(const QByteArray& text) {
  RegFile file;
  if (text.isEmpty()) return file;
  file.read_ = std::make_shared<const QByteArray>(text);
  file.head.clear();
  file.tail.clear();
  RegKey* key = nullptr;
  QString pending;
  QByteArray pendingRaw;
  // Lines that are kept but not read go on the key's last kept line while
  // they are of the same kind (blank or not), so that a file of many
  // comments holds a few long pieces rather than an object for each line.
  auto keep = [&](const QByteArray& raw, bool blank) {
    QList<RegValue>& values = key->values;
    if (!values.isEmpty() && !values.last().isValue && IsBlank(values.last()) == blank) {
      values.last().raw.append(raw);
    } else {
      values.append(KeptLine(raw));
      values.last().source = file.read_;
    }
  };
  auto take = [&](const QString& line, const QByteArray& raw) {
    if (line.startsWith('[') && line.endsWith(']')) {
      const QString path = line.mid(1, line.size() - 2);
      file.keys.append({path, !path.startsWith('-'), raw, {}});
      key = &file.keys.last();
      return;
    }
    std::optional<RegValue> value;
    if (key && !line.isEmpty() && !line.startsWith(';')) value = ParseValue(line);
    if (value) value->raw = raw;
    if (!key) {
      file.head += raw;
    } else if (value) {
      key->values.append(*value);
    } else {
      keep(raw, line.isEmpty());
    }
  };
  const char* const bytes = file.read_->constData();
  for (qsizetype begin = 0; begin < text.size();) {
    qsizetype end = text.indexOf('\n', begin);
    end = end < 0 ? text.size() : end + 1;
    const LineKind kind =
        pendingRaw.isEmpty() ? KindOf(bytes + begin, bytes + end) : LineKind::Other;
    if (kind != LineKind::Other) {
      // The whole run of lines of this kind is taken in one piece.
      qsizetype runEnd = end;
      const char* const textEnd = bytes + text.size();
      while (runEnd < text.size()) {
        const char* next = nullptr;
        if (ScanLine(bytes + runEnd, textEnd, next) != kind) break;
        runEnd = next - bytes;
      }
      const QByteArray run = QByteArray::fromRawData(bytes + begin, runEnd - begin);
      if (key) {
        keep(run, kind == LineKind::Blank);
      } else {
        file.head.append(run);
      }
      begin = runEnd;
      continue;
    }
    const QByteArray raw = text.mid(begin, end - begin);
    begin = end;
    const QString line = QString::fromUtf8(raw).trimmed();
    // A value may go on over several lines, each but the last ending in "\".
    if (GoesOn(line)) {
      pending += line.chopped(1);
      pendingRaw += raw;
      continue;
    }
    take(pending + line, pendingRaw + raw);
    pending.clear();
    pendingRaw.clear();
  }
  if (!pendingRaw.isEmpty()) take(pending, pendingRaw);
  // The blank lines at the end stay at the end when values are added.
  if (key) {
    QList<RegValue>& values = key->values;
    qsizetype blank = values.size();
    while (blank > 0 && IsBlank(values[blank - 1])) --blank;
    for (qsizetype i = blank; i < values.size(); ++i) file.tail += values[i].raw;
    values.resize(blank);
  }
  return file;
}

void RegFile::WriteTo(const std::function<void(QByteArrayView)>& sink) const {
  PieceWriter out(sink);
  out.Put(head);
  for (const RegKey& key : keys) {
    if (key.raw.isEmpty()) {
      out.StartLine();
      out.Put(("\r\n[" + key.path + "]\r\n").toUtf8());
    } else {
      out.Put(key.raw);
    }
    for (const RegValue& value : key.values) {
      if (value.raw.isEmpty()) {
        out.StartLine();
        out.Put((Formatted(value) + "\r\n").toUtf8());
      } else {
        out.Put(value.raw);
      }
    }
  }
  out.Put(tail);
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

namespace {

// The last value of that name in any live section of the key.
template <typename Keys>
auto* LastValue(Keys& keys, const QString& keyPath, const QString& name) {
  decltype(&keys.first().values.first()) found = nullptr;
  for (auto& key : keys) {
    if (!key.live || key.path.compare(keyPath, Qt::CaseInsensitive) != 0) continue;
    for (auto& value : key.values) {
      if (value.isValue && value.name.compare(name, Qt::CaseInsensitive) == 0) found = &value;
    }
  }
  return found;
}

}  // namespace

const RegValue* RegFile::FindValue(const QString& keyPath, const QString& name) const {
  return LastValue(keys, keyPath, name);
}

bool RegFile::Exists(const QString& path) const {
  for (const RegKey& key : keys) {
    if (key.live && (key.path.compare(path, Qt::CaseInsensitive) == 0 ||
                     key.path.startsWith(path + '\\', Qt::CaseInsensitive))) {
      return true;
    }
  }
  return false;
}

RegKey* RegFile::LastSection(const QString& path) {
  for (qsizetype i = keys.size() - 1; i >= 0; --i) {
    if (keys[i].live && keys[i].path.compare(path, Qt::CaseInsensitive) == 0) return &keys[i];
  }
  return nullptr;
}

void RegFile::EnsureKey(const QString& path) {
  if (!LastSection(path)) keys.append({path, true, {}, {}});
}

void RegFile::SetDword(const QString& keyPath, const QString& name, qint32 value) {
  RegValue dword;
  dword.name = name;
  dword.type = kRegDword;
  const auto bits = static_cast<quint32>(value);
  for (int i = 0; i < 4; ++i) dword.data.append(static_cast<char>((bits >> (8 * i)) & 0xFF));
  dword.text = QString("dword:%1").arg(bits, 8, 16, QChar('0'));
  if (RegValue* existing = LastValue(keys, keyPath, name)) {
    // The value keeps its place and its name as written.
    dword.name = existing->name;
    *existing = dword;
    return;
  }
  EnsureKey(keyPath);
  LastSection(keyPath)->values.append(dword);
}

}  // namespace quarnel
