#include "reg_file.h"

#include <QStringList>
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

// Ends the text's last line, and keeps the line before from joining the
// next one, before a new line is written after it.
void StartLine(QByteArray& out) {
  if (out.isEmpty()) return;
  if (!out.endsWith('\n')) out += "\r\n";
  qsizetype begin = out.lastIndexOf('\n', out.size() - 2) + 1;
  if (GoesOn(QString::fromUtf8(out.mid(begin)).trimmed())) out += "\r\n";
}

QString Formatted(const RegValue& value) {
  return (value.name.isEmpty() ? QString("@") : Quote(value.name)) + '=' + value.text;
}

RegValue KeptLine(const QByteArray& raw) {
  RegValue kept;
  kept.isValue = false;
  kept.raw = raw;
  return kept;
}

bool IsBlank(const RegValue& value) { return !value.isValue && value.raw.trimmed().isEmpty(); }

}  // namespace

RegFile RegFile::Parse(const QByteArray& text) {
  RegFile file;
  if (text.isEmpty()) return file;
  file.head.clear();
  file.tail.clear();
  RegKey* key = nullptr;
  QString pending;
  QByteArray pendingRaw;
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
    } else {
      key->values.append(value ? *value : KeptLine(raw));
    }
  };
  for (qsizetype begin = 0; begin < text.size();) {
    qsizetype end = text.indexOf('\n', begin);
    end = end < 0 ? text.size() : end + 1;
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

QByteArray RegFile::Serialize() const {
  QByteArray out = head;
  for (const RegKey& key : keys) {
    if (key.raw.isEmpty()) {
      StartLine(out);
      out += ("\r\n[" + key.path + "]\r\n").toUtf8();
    } else {
      out += key.raw;
    }
    for (const RegValue& value : key.values) {
      if (value.raw.isEmpty()) {
        StartLine(out);
        out += (Formatted(value) + "\r\n").toUtf8();
      } else {
        out += value.raw;
      }
    }
  }
  out += tail;
  return out;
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
