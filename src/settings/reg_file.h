// The settings file: registry keys and values in the REGEDIT4 text form that
// Windows' registry export writes, so that a person can read it:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Velmor\Quarnel\1.0]
//   "Sprache"=dword:00000001
//
// Reading is liberal: lines it cannot follow are skipped, values of every
// kind are kept with their type and size. Writing gives the same text back
// for everything it did not change.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace quarnel {

enum RegType : int {
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
  kRegQword = 11,
};

struct RegValue {
  QString name;
  int type = kRegBinary;
  QByteArray data;
  QString text;  // the value as the file writes it, after "="
};

struct RegKey {
  QString path;  // "HKEY_CURRENT_USER\Software\..."
  QList<RegValue> values;
};

class RegFile {
 public:
  static RegFile Parse(const QByteArray& text);
  QByteArray Serialize() const;

  // Key paths compare without regard to case, as the registry's do.
  const RegKey* Find(const QString& path) const;
  RegKey& Ensure(const QString& path);
  // True when the key or a key below it stands in the file.
  bool Exists(const QString& path) const;

  static void SetDword(RegKey& key, const QString& name, qint32 value);

  QList<RegKey> keys;
};

}  // namespace quarnel
