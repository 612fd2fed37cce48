// A read of a pane's file that the system holds, as it holds one of the
// kernel's files that waits for news: it gives the end of the file once
// released, or after a guard of ten seconds, so that a window the read holds
// fails its test instead of hanging it. The read runs on the pane's reader
// thread, which may wake from it only after the test has ended, so what it
// waits on is shared with that thread and outlives the test.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace quarnel::test {

class HeldRead {
 public:
  // `onRead` runs on the reader's thread as the read begins.
  explicit HeldRead(std::function<void()> onRead = {}) : state_(std::make_shared<State>()) {
    state_->onRead = std::move(onRead);
  }
  ~HeldRead() { Release(); }
  HeldRead(const HeldRead&) = delete;
  HeldRead& operator=(const HeldRead&) = delete;

  // The read, to be given to the pane in place of the system's.
  std::function<long long(int, char*, std::size_t)> Read() const {
    return [state = state_](int, char*, std::size_t) -> long long {
      if (state->onRead) state->onRead();
      std::unique_lock lock(state->mutex);
      state->released.wait_for(lock, std::chrono::seconds(10), [&] { return state->release; });
      return 0;
    };
  }

  void Release() {
    {
      std::lock_guard lock(state_->mutex);
      state_->release = true;
    }
    state_->released.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::function<void()> onRead;
  };
  std::shared_ptr<State> state_;
};

}  // namespace quarnel::test
