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
// to the size of the text, and memory near it: a section is read as a key
// only once it is asked about or changed, the others stay the text they
// were.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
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

  // The sections in the order they stand, those read and those added.
  qsizetype KeyCount() const;
  const RegKey& Key(qsizetype index) const;

 private:
  // Where a section read stands in the text: its header line from `begin`,
  // its lines up to `end`.
  struct Section {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
  };
  // What has changed in a section since it was read, or what an added
  // section holds: values put in the place of a line (by where the line
  // begins), and values after its last line.
  struct Edits {
    std::map<std::uint32_t, RegValue> replaced;
    std::deque<RegValue> appended;
  };
  // One value's line of a read section: where it begins and ends, line
  // ends and continuation lines included.
  struct Line {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
  };

  qsizetype ReadCount() const { return sections_ ? static_cast<qsizetype>(sections_->size()) : 0; }
  // The live sections of the key `path`, in order.
  std::vector<qsizetype> SectionsOf(const QString& path) const;
  // The key path a section's header names, as its bytes stand.
  QByteArrayView HeaderPath(qsizetype index) const;
  QString PathOf(qsizetype index) const;
  // The lines of a read section after its header.
  template <typename Visit>
  void ForEachLine(qsizetype index, Visit&& visit) const;
  // The last value named `name` in the live sections of `keyPath`: in a
  // section read, where its line begins, or a value edited or added.
  struct Found {
    qsizetype section = -1;
    Line line;
    RegValue* edited = nullptr;
  };
  // A value's line of a read section with a hash of its name in lower case.
  struct NamedLine {
    std::uint32_t hash = 0;
    Line line;
  };
  Found LastValue(const QString& keyPath, const QString& name) const;
  // The text of one section as it is written now.
  void WriteSection(qsizetype index, const std::function<void(QByteArrayView)>& put,
                    const std::function<void()>& startLine) const;

  // What stands before the first key, and the blank lines after the last.
  QByteArray head_ = "REGEDIT4\r\n";
  QByteArray tail_ = "\r\n";
  // The text read, which the sections and long runs of kept lines point
  // into rather than holding a copy, and its sections; copies share both.
  std::shared_ptr<const QByteArray> read_;
  std::shared_ptr<const std::vector<Section>> sections_;
  // Changes by section; the sections added since reading come after the
  // read ones, with their paths.
  mutable std::map<qsizetype, Edits> edits_;
  std::vector<QString> addedPaths_;
  // Values and keys read when asked for, kept while the text stays.
  mutable std::map<std::pair<qsizetype, std::uint32_t>, RegValue> found_;
  mutable std::map<qsizetype, RegKey> keys_;
  // What searches found in the text read, which does not change: the read
  // sections of a key path (in lower case), and the value lines of a
  // section.
  mutable std::map<QString, std::vector<qsizetype>> sectionsOf_;
  mutable std::map<qsizetype, std::vector<NamedLine>> valueLines_;
};

}  // namespace quarnel
