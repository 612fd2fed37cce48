// The settings file: registry keys and values in the REGEDIT4 text form that
// Windows' registry export writes, so that a person can read it:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Velmor\Quarnel\1.0]
//   "Sprache"=dword:00000001
//
// Reading is liberal: lines it cannot follow are kept but not read, values of
// every kind are kept with their type and size. Writing is exact: every line
// that was not changed goes back byte for byte as it stood, continuation
// lines, comments and line ends included. Reading takes time in proportion
// to the size of the text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace quarnel {

enum RegType : int {
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
  kRegQword = 11,
};

// One value of a key, or a line kept as it stands (a blank line, a comment,
// a line that cannot be read).
struct RegValue {
  bool isValue = true;
  QString name;  // empty for the key's default value "@"
  int type = kRegBinary;
  QByteArray data;
  QString text;  // the value as the file writes it, after "="
  // The lines as they stood in the file, line ends included; empty for a
  // value set since it was read.
  QByteArray raw;
  // Long runs of kept lines are not copied: `raw` then points into the text
  // read, which this keeps alive for as long as any copy of the line lives.
  std::shared_ptr<const QByteArray> source;
};

// One section of the file: a key's header and the lines below it. A key may
// have several sections; a header "[-...]" deletes a key and its section
// counts for nothing.
struct RegKey {
  QString path;  // "HKEY_CURRENT_USER\Software\..."
  bool live = true;
  QByteArray raw;  // the header line as it stood; empty for a key added since
  QList<RegValue> values;
};

class RegFile {
 public:
  static RegFile Parse(const QByteArray& text);
  QByteArray Serialize() const;
  // The same text handed on in pieces, in order, so that a large file can
  // be written without being put together in memory first.
  void WriteTo(const std::function<void(QByteArrayView)>& sink) const;
  qsizetype SerializedSize() const;

  // Key paths and value names compare without regard to case, as the
  // registry's do. Where a value stands more than once, the last one counts,
  // as in an import.
  const RegValue* FindValue(const QString& keyPath, const QString& name) const;
  // True when the key or a key below it stands in the file.
  bool Exists(const QString& path) const;
  void EnsureKey(const QString& path);
  void SetDword(const QString& keyPath, const QString& name, qint32 value);

  // What stands before the first key, and the blank lines after the last.
  QByteArray head = "REGEDIT4\r\n";
  QList<RegKey> keys;
  QByteArray tail = "\r\n";

 private:
  RegKey* LastSection(const QString& path);

  // The text read: long runs of lines kept as they stood point into it
  // rather than holding a copy, and share it.
  std::shared_ptr<const QByteArray> read_;
};

}  // namespace quarnel
