/*
 * Keeps integer settings in a text file laid out like the Windows registry. An object remembers
 * the file name and the open key but not the contents: lookups parse the file afresh, and changes
 * go through Store, which locks, reads, alters and replaces it. OpenKey has to succeed before
 * ReadInteger or WriteInteger, which throw ERegistryException while no key is open. Finding a key
 * also demands that the location be writable.
 */
#include "registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include "exceptions.h"
#include "reg_file.h"

namespace quarnel {
namespace {

const QString kRoot = "HKEY_CURRENT_USER";

// A file or folder counts as writable only when the user may write it and it
// has a write permission at all; even the superuser leaves a read-only file
// alone here.
bool MayWrite(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) return false;
  return ::access(name.constData(), W_OK) == 0 && (info.st_mode & 0222) != 0;
}

RegFile ReadFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // A settings file is small; one that is not is not ours to read whole.
  return RegFile::Parse(file.read(1 << 20));
}

}  // namespace

TRegistry::TRegistry() : TRegistry(DefaultFileName()) {}

TRegistry::TRegistry(QString fileName) : fileName_(std::move(fileName)) {}

QString TRegistry::DefaultFileName() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // An unset, empty or relative XDG_CONFIG_HOME falls back to ~/.config, so the result does not
  // depend on the working directory.
  if (config.isEmpty() || QDir::isRelativePath(config)) config = QDir::homePath() + "/.config";
  return config + "/Velmor/Quarnel.reg";
}

// A leading backslash starts from the root and ignores the open key. With HKEY_CURRENT_USER\A
// open, "B" gives HKEY_CURRENT_USER\A\B, while "\B" gives HKEY_CURRENT_USER\B.
QString TRegistry::Resolve(const QString& path) const {
  if (path.startsWith('\\')) return kRoot + '\\' + path.mid(1);
  if (!currentKey_.isEmpty()) return path.isEmpty() ? currentKey_ : currentKey_ + '\\' + path;
  return path.isEmpty() ? kRoot : kRoot + '\\' + path;
}

bool TRegistry::Writable() const {
  const QFileInfo file(fileName_);
  // The folder counts as well, because Store puts its lock file there and QSaveFile makes its
  // temporary file beside the target.
  if (file.exists()) return MayWrite(fileName_) && MayWrite(file.absolutePath());
  // No file yet: the nearest folder that exists must let us make the rest.
  QString folder = file.absolutePath();
  while (!QFileInfo::exists(folder)) {
    const QString parent = QFileInfo(folder).absolutePath();
    // The root folder is its own parent, which ends the climb.
    if (parent == folder) return false;
    folder = parent;
  }
  return QFileInfo(folder).isDir() && MayWrite(folder);
}

bool TRegistry::KeyExists(const QString& path) const {
  return Writable() && ReadFile(fileName_).Exists(Resolve(path));
}

// A null valueName makes just the key and leaves `value` unused.
bool TRegistry::Store(const QString& key, const QString* valueName, qint32 value) {
  if (!Writable()) return false;
  const QFileInfo file(fileName_);
  if (!QDir().mkpath(file.absolutePath())) return false;
  // Held until the return, so that another process taking the same lock cannot write between the
  // read and the commit. The lock file lies in the settings folder, which is why mkpath comes
  // first.
  QLockFile lock(fileName_ + ".lock");
  if (!lock.tryLock(10000)) return false;
  RegFile contents = ReadFile(fileName_);
  RegKey& target = contents.Ensure(key);
  if (valueName) RegFile::SetDword(target, *valueName, value);
  QSaveFile out(fileName_);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(contents.Serialize());
  // The old file stays in place until this succeeds; an earlier write error makes it return false.
  return out.commit();
}

bool TRegistry::OpenKey(const QString& path, bool canCreate) {
  const QString key = Resolve(path);
  if (!Writable()) return false;
  if (!ReadFile(fileName_).Exists(key)) {
    if (!canCreate || !Store(key, nullptr, 0)) return false;
  }
  // Set last, so that a failed open leaves the earlier key current.
  currentKey_ = key;
  return true;
}

void TRegistry::CreateKey(const QString& path) {
  const QString key = Resolve(path);
  // The new key is not opened: currentKey_ stays as it was.
  const bool made = Writable() && (ReadFile(fileName_).Exists(key) || Store(key, nullptr, 0));
  if (!made) throw ERegistryException(QString("Erzeugung von Schlüssel %1 misslungen").arg(path));
}

qint32 TRegistry::ReadInteger(const QString& name) const {
  const auto cannotGet = [&] {
    return ERegistryException(QString("Konnte Daten für '%1' nicht holen").arg(name));
  };
  if (currentKey_.isEmpty()) throw cannotGet();
  const RegFile contents = ReadFile(fileName_);
  const RegKey* key = contents.Find(currentKey_);
  if (!key) throw cannotGet();
  for (const RegValue& value : key->values) {
    if (value.name.compare(name, Qt::CaseInsensitive) != 0) continue;
    // The query has room for four bytes of data.
    if (value.data.size() > 4) throw cannotGet();
    // Longer data has already failed above, so a string of more than four bytes gives the other
    // message, not this one.
    if (value.type != kRegDword) {
      throw ERegistryException(QString("Ungültiger Datentyp für '%1'").arg(name));
    }
    quint32 number = 0;
    // Lowest byte first: 2C 01 00 00 gives 0x2C | 0x01 << 8 = 300. With fewer than four bytes the
    // high ones stay zero. The quint8 cast keeps a byte such as 0xFF from being sign-extended over
    // the others.
    for (qsizetype i = 0; i < value.data.size(); ++i) {
      number |= static_cast<quint32>(static_cast<quint8>(value.data[i])) << (8 * i);
    }
    return static_cast<qint32>(number);
  }
  throw cannotGet();
}

void TRegistry::WriteInteger(const QString& name, qint32 value) {
  if (currentKey_.isEmpty() || !Store(currentKey_, &name, value)) {
    throw ERegistryException(QString("Konnte Daten für '%1' nicht setzen").arg(name));
  }
}

}  // namespace quarnel
