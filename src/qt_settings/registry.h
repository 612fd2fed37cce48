// The registry of the user's settings, kept in one file of the user's own,
// $XDG_CONFIG_HOME/Velmor/Quarnel.reg (~/.config by default), in the text
// form of a registry export. Keys are reached by path under the root
// HKEY_CURRENT_USER; at most one key is open at a time. Integer values are
// 32-bit, as the registry's DWORD values.
//
// Every write reads the file afresh under a lock, changes the one value and
// replaces the whole file at once, so two running programs never lose each
// other's writes and a broken-off write never leaves half a file. What was
// read is kept for as long as the file stays as it was (same file, size and
// time of writing), so that the reads of a start cost one pass over it.
#pragma once

#include <QString>
#include <optional>
#include <system_error>

#include "files/file_access.h"
#include "qt_settings/reg_file.h"

namespace quarnel {

class TRegistry {
 public:
  // The store in the user's own settings file.
  TRegistry();
  // The store in the given file.
  explicit TRegistry(QString fileName);

  static QString DefaultFileName();
  QString FileName() const { return fileName_; }

  // A path beginning with "\" goes from the root; any other from the open
  // key when one is open, else from the root.

  // True when the key exists and could be opened with full access. A file
  // or folder the user may not write counts as no key.
  bool KeyExists(const QString& path) const;
  // Opens the key, making it and the keys above it when `canCreate`. On
  // success it becomes the open key; on failure the open key stays.
  bool OpenKey(const QString& path, bool canCreate);
  // Makes the key; the open key stays. Raises ERegistryException on failure.
  void CreateKey(const QString& path);
  void CloseKey() { currentKey_.clear(); }
  bool HasCurrentKey() const { return !currentKey_.isEmpty(); }

  // Reads and writes a DWORD value of the open key. Failures raise
  // ERegistryException with the registry's German messages.
  qint32 ReadInteger(const QString& name) const;
  void WriteInteger(const QString& name, qint32 value);

 private:
  QString Resolve(const QString& path) const;
  bool Writable() const;
  // True when the key, given as a full path, or a key below it stands in a
  // file that may be written.
  bool Stands(const QString& key) const;
  // Writes the value (or only the key, without a name); empty when it did.
  std::error_code Store(const QString& key, const QString* valueName, qint32 value);
  // The file's keys and values, read afresh unless the file is as it was:
  // empty when there is no file yet, null when there is one that cannot be
  // read whole, and then `why` says why (a folder, not a regular file, too
  // large to be a settings file, or the system's reason). What it points
  // to stays until the next read or write.
  const RegFile* Load(std::error_code* why = nullptr) const;

  QString fileName_;
  // The file as last read or written, and its stamp then when it has one;
  // the only copy of it, so that memory stays near the file's size.
  mutable std::optional<RegFile> read_;
  mutable std::optional<FileStamp> readStamp_;
  QString currentKey_;  // the open key's full path, or empty
};

}  // namespace quarnel
