#include "reg_file.h"

#include <QStringList>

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


}  // namespace

RegFile RegFile::Parse(const QByteArray& text) {
  RegFile file;
  RegKey* key = nullptr;
  QString pending;
  for (QString line : QString::fromUtf8(text).split('\n')) {
    line = line.trimmed();
    // A value may go on over several lines, each but the last ending in "\".
    if (line.endsWith('\\') && !line.startsWith('[')) {
      pending += line.chopped(1);
      continue;
    }
    line = pending + line;
    pending.clear();
    if (line.isEmpty() || line.startsWith(';')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      const QString path = line.mid(1, line.size() - 2);
      if (path.startsWith('-')) {
        key = nullptr;  // a key to delete is no key
        continue;
      }
      key = &file.Ensure(path);
      continue;
    }
    if (!key) continue;
    if (std::optional<RegValue> value = ParseValue(line)) {
      key->values.removeIf([&](const RegValue& v) { return v.name == value->name; });
      key->values.append(*value);
    }
  }
  return file;
}

QByteArray RegFile::Serialize() const {
  QString text = "REGEDIT4\r\n";
  for (const RegKey& key : keys) {
    text += "\r\n[" + key.path + "]\r\n";
    for (const RegValue& value : key.values) {
      text += (value.name.isEmpty() ? QString("@") : Quote(value.name)) + '=' + value.text + "\r\n";
    }
  }
  text += "\r\n";
  return text.toUtf8();
}

const RegKey* RegFile::Find(const QString& path) const {
  for (const RegKey& key : keys) {
    if (key.path.compare(path, Qt::CaseInsensitive) == 0) return &key;
  }
  return nullptr;
}

RegKey& RegFile::Ensure(const QString& path) {
  for (RegKey& key : keys) {
    if (key.path.compare(path, Qt::CaseInsensitive) == 0) return key;
  }
  keys.append({path, {}});
  return keys.last();
}

bool RegFile::Exists(const QString& path) const {
  for (const RegKey& key : keys) {
    if (key.path.compare(path, Qt::CaseInsensitive) == 0 ||
        key.path.startsWith(path + '\\', Qt::CaseInsensitive)) {
      return true;
    }
  }
  return false;
}

void RegFile::SetDword(RegKey& key, const QString& name, qint32 value) {
  RegValue dword;
  dword.name = name;
  dword.type = kRegDword;
  const auto bits = static_cast<quint32>(value);
  for (int i = 0; i < 4; ++i) dword.data.append(static_cast<char>((bits >> (8 * i)) & 0xFF));
  dword.text = QString("dword:%1").arg(bits, 8, 16, QChar('0'));
  for (RegValue& existing : key.values) {
    if (existing.name.compare(name, Qt::CaseInsensitive) == 0) {
      existing = dword;
      return;
    }
  }
  key.values.append(dword);
}

}  // namespace quarnel
