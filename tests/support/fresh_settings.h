// Gives each test a settings folder of its own, so that what one window
// stored at close does not reach the next test's window.
#pragma once

#include <QTemporaryDir>
#include <memory>

namespace quarnel::testing {

class FreshSettings {
 public:
  void Renew() {
    dir_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", dir_->path().toLocal8Bit());
  }
  QString Path() const { return dir_ ? dir_->path() : QString(); }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace quarnel::testing
