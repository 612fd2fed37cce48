// The settings file: registry keys and values in the REGEDIT4 text form that
// Windows' registry export writes, so that a person can read it:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Velmor\Quarnel\1.0]
//   "Sprache"=dword:00000001
//
// Reading is liberal: lines it cannot follow are kept but not read, values of
// every kind are kept with their type and size. Writing is exact: the text
// read is kept as it stands and a value set is changed in its place, so every
// line that was not changed goes back byte for byte, continuation lines,
// comments and line ends included. Reading is one pass over the text, and
// besides the text it keeps only where each key's header and each value's
// line begin, so that memory stays near the size of the text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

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
  QString text;    // the value as the file writes it, after "="
  QByteArray raw;  // the lines as they stand in the file, line ends included
};

// One section of the file: a key's header and the lines below it. A key may
// have several sections; a header "[-...]" deletes a key and its section
// counts for nothing.
struct RegKey {
  QString path;  // "HKEY_CURRENT_USER\Software\..."
  bool live = true;
  QByteArray raw;  // the header line as it stands
  QList<RegValue> values;
};

class RegFile {
 public:
  // The text must be smaller than 4 GiB; a settings file is far smaller.
  static RegFile Parse(const QByteArray& text);
  // The text as it is now: as read, with the values set since.
  QByteArray Serialize() const { return text_; }

  // Key paths and value names compare without regard to case, as the
  // registry's do. Where a value stands more than once, the last one counts,
  // as in an import.
  const RegValue* FindValue(const QString& keyPath, const QString& name) const;
  // True when the key or a key below it stands in the file.
  bool Exists(const QString& path) const;
  // Adds a section for the key after the last one, unless the key stands.
  void EnsureKey(const QString& path);
  // Writes the value in the place of the one that counts now, or at the end
  // of the key's last section when it has none.
  void SetDword(const QString& keyPath, const QString& name, qint32 value);

  // The sections in the order they stand.
  qsizetype KeyCount() const { return static_cast<qsizetype>(sections_.size()); }
  const RegKey& Key(qsizetype index) const;

 private:
  // A key's header line: where it begins in the text, and the index in
  // `values_` of the section's first value.
  struct Section {
    std::uint32_t begin = 0;
    std::uint32_t firstValue = 0;
  };
  // A line that reads as a value: where it begins in the text, and a hash
  // of its name without regard to case, so that a search compares numbers
  // and reads only the lines whose name may be the one asked for.
  struct ValueLine {
    std::uint32_t begin = 0;
    std::uint32_t nameHash = 0;
  };

  // The line at `at` with the lines it goes on in, line ends included.
  QByteArrayView LineAt(qsizetype at) const;
  // The key path a section's header names, as its bytes stand.
  QByteArrayView HeaderPath(qsizetype section) const;
  // Where a section's lines end: where the next one begins, or the end of
  // the last key's lines.
  qsizetype SectionEnd(qsizetype section) const;
  // The live sections of the key `path`, in order.
  std::vector<qsizetype> SectionsOf(const QString& path) const;
  // The index in `values_` of the value named `name` that counts in these
  // sections, if any.
  std::optional<std::size_t> LastValue(const std::vector<qsizetype>& sections,
                                       const QString& name) const;
  // Adds a section for the key after the last one; returns its index.
  qsizetype AddSection(const QString& path);
  // Puts `line` as a line of its own at `at`, where a section's lines end;
  // returns where it begins.
  qsizetype InsertLine(qsizetype at, const QByteArray& line);
  // Moves every place in the text from `from` on by `delta` bytes.
  void Shift(qsizetype from, qsizetype delta);
  // Forgets what was read from the text before it changed.
  void Changed();

  QByteArray text_ = "REGEDIT4\r\n\r\n";
  // Where the blank lines after the last key's last line begin: a key added
  // goes there, and they stay at the end.
  std::uint32_t end_ = 10;
  // In deques, which grow without a moment of holding their contents twice:
  // a file of short keys or values has millions of them.
  std::deque<Section> sections_;
  std::deque<ValueLine> values_;
  // Values and keys read when asked for, kept while the text stays as it is.
  mutable std::map<std::size_t, RegValue> found_;
  mutable std::map<qsizetype, RegKey> keys_;
};

}  // namespace quarnel
