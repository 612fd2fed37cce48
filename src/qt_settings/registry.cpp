#include "qt_settings/registry.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>
#include <optional>
#include <string>

#include "failure/failure.h"
#include "files/file_access.h"
#include "resources/settings_texts.h"

namespace quarnel {
namespace {

const QString kRoot = "HKEY_CURRENT_USER";

// A settings file is small; one bigger than this is not ours to read.
constexpr qint64 kLargestFile = qint64{64} << 20;

// How long a write waits for another program's write: longer than the
// largest file takes to write, short enough not to hold a closing window.
constexpr int kLockWaitMs = 2000;

bool MayWrite(const QString& path) {
  return quarnel::MayWrite(QFile::encodeName(path).toStdString());
}

std::error_code Errc(std::errc error) { return std::make_error_code(error); }

// Why a settings file is not read where the system's own word would mislead:
// its read does not fail, the file is only not one to read.
enum class Unreadable { TooLarge = 1, NotRegular };

class UnreadableCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "settings file"; }
  std::string message(int code) const override {
    return code == static_cast<int>(Unreadable::TooLarge)
               ? "The settings file is larger than 64 MiB"
               : "The settings file is not a regular file";
  }
};

std::error_code Why(Unreadable why) {
  static const UnreadableCategory category;
  return {static_cast<int>(why), category};
}

}  // namespace

TRegistry::TRegistry() : TRegistry(DefaultFileName()) {}

const RegFile* TRegistry::Load(std::error_code* why) const {
  const std::string name = QFile::encodeName(fileName_).toStdString();
  const int fd = OpenRegularFileForReading(name);
  if (fd < 0) {
    const std::error_code error = LastError();
    read_.reset();
    readStamp_.reset();
    if (error == std::errc::no_such_file_or_directory) return &read_.emplace();
    // A named pipe, a device or a socket in the file's place.
    if (why) *why = error == std::errc::invalid_argument ? Why(Unreadable::NotRegular) : error;
    return nullptr;
  }
  FileStamp stamp;
  const bool stamped = !StampOf(fd, stamp);
  if (stamped && read_ && readStamp_ == stamp) {
    CloseFile(fd);
    return &*read_;
  }
  read_.reset();
  readStamp_.reset();
  QByteArray text;
  const std::error_code error = ReadRest(fd, text, static_cast<std::size_t>(kLargestFile));
  CloseFile(fd);
  if (error) {
    if (why) *why = error == std::errc::file_too_large ? Why(Unreadable::TooLarge) : error;
    return nullptr;
  }
  read_ = RegFile::Parse(text);
  if (stamped) readStamp_ = stamp;
  return &*read_;
}

TRegistry::TRegistry(QString fileName) : fileName_(std::move(fileName)) {}

QString TRegistry::DefaultFileName() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty() || QDir::isRelativePath(config)) {
    // Without HOME the user database names the home folder; without either
    // there is no place for settings, rather than one at the top of the
    // file system.
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || QDir::isRelativePath(home)) {
      const passwd* user = ::getpwuid(::getuid());
      home = user && user->pw_dir && user->pw_dir[0] == '/' ? QFile::decodeName(user->pw_dir)
                                                            : QString();
    }
    if (home.isEmpty()) return QString();
    config = home + "/.config";
  }
  return config + "/Velmor/Quarnel.reg";
}

QString TRegistry::Resolve(const QString& path) const {
  if (path.startsWith('\\')) return kRoot + '\\' + path.mid(1);
  if (!currentKey_.isEmpty()) return path.isEmpty() ? currentKey_ : currentKey_ + '\\' + path;
  return path.isEmpty() ? kRoot : kRoot + '\\' + path;
}

bool TRegistry::Writable() const {
  if (fileName_.isEmpty()) return false;
  const QFileInfo file(fileName_);
  if (file.exists()) return MayWrite(fileName_) && MayWrite(file.absolutePath());
  // No file yet: the nearest folder that exists must let us make the rest.
  QString folder = file.absolutePath();
  while (!QFileInfo::exists(folder)) {
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent == folder) return false;
    folder = parent;
  }
  return QFileInfo(folder).isDir() && MayWrite(folder);
}

bool TRegistry::KeyExists(const QString& path) const { return Stands(Resolve(path)); }

bool TRegistry::Stands(const QString& key) const {
  if (!Writable()) return false;
  const RegFile* contents = Load();
  return contents && contents->Exists(key);
}

std::error_code TRegistry::Store(const QString& key, const QString* valueName, qint32 value) {
  if (!Writable()) return Errc(std::errc::permission_denied);
  const QFileInfo file(fileName_);
  if (!QDir().mkpath(file.absolutePath())) return Errc(std::errc::permission_denied);
  // Another program holds the lock only for the moment of its write; a lock
  // that cannot be taken at all (a folder in its place) fails at once, and
  // none holds the window longer than a moment.
  const QString lockName = fileName_ + ".lock";
  if (const QFileInfo lockInfo(lockName); lockInfo.exists() && !lockInfo.isFile())
    return Errc(lockInfo.isDir() ? std::errc::is_a_directory : std::errc::invalid_argument);
  QLockFile lock(lockName);
  if (!lock.tryLock(kLockWaitMs)) {
    return Errc(lock.error() == QLockFile::LockFailedError ? std::errc::operation_would_block
                                                           : std::errc::permission_denied);
  }
  std::error_code why;
  if (!Load(&why)) return why;
  // The file read is changed in place, not copied: it is read afresh
  // should the write fail.
  RegFile contents = std::move(*read_);
  read_.reset();
  readStamp_.reset();
  if (valueName) {
    contents.SetDword(key, *valueName, value);
  } else {
    contents.EnsureKey(key);
  }
  const QByteArray text = contents.Serialize();
  // A file that the next start would refuse as too large is not written:
  // the store fails as any failed write does, and the file stays readable.
  if (text.size() > kLargestFile) return Errc(std::errc::file_too_large);
  FileWriter out;
  const std::string name = QFile::encodeName(fileName_).toStdString();
  if (const std::error_code error = out.Open(name, false)) return error;
  std::error_code error =
      out.Write(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  if (!error) error = out.Commit();
  if (error) return error;
  // Still under the lock: the file is the one just written.
  const int fd = OpenRegularFileForReading(name);
  if (FileStamp stamp; fd >= 0 && !StampOf(fd, stamp)) {
    read_ = std::move(contents);
    readStamp_ = stamp;
  }
  if (fd >= 0) CloseFile(fd);
  return {};
}

bool TRegistry::OpenKey(const QString& path, bool canCreate) {
  const QString key = Resolve(path);
  if (!Writable()) return false;
  if (!Stands(key)) {
    if (!canCreate || Store(key, nullptr, 0)) return false;
  }
  currentKey_ = key;
  return true;
}

void TRegistry::CreateKey(const QString& path) {
  const QString key = Resolve(path);
  if (const std::error_code error = Stands(key) ? std::error_code() : Store(key, nullptr, 0)) {
    throw ERegistryException(KeyNotCreatedText(path.toStdString()), error);
  }
}

qint32 TRegistry::ReadInteger(const QString& name) const {
  std::error_code why;
  const RegFile* contents = currentKey_.isEmpty() ? nullptr : Load(&why);
  const RegValue* value = contents ? contents->FindValue(currentKey_, name) : nullptr;
  CheckIntegerValue(name.toStdString(), value != nullptr,
                    value ? static_cast<std::size_t>(value->data.size()) : 0,
                    value && value->type == kRegDword, why);
  quint32 number = 0;
  for (qsizetype i = 0; i < value->data.size(); ++i) {
    number |= static_cast<quint32>(static_cast<quint8>(value->data[i])) << (8 * i);
  }
  return static_cast<qint32>(number);
}

void TRegistry::WriteInteger(const QString& name, qint32 value) {
  const std::error_code error =
      currentKey_.isEmpty() ? std::error_code() : Store(currentKey_, &name, value);
  if (currentKey_.isEmpty() || error) {
    throw ERegistryException(ValueNotWrittenText(name.toStdString()), error);
  }
}

}  // namespace quarnel
