// File helpers the tests share, in standard C++ only, so that the tests of
// the core, the command and the Windows layers use them as the window's do.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quarnel::test {

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder of one test's own under the system's temporary folder, named
// after `tag`, and removed with all it holds when the test is done: also
// what the test made read-only, and trees deeper than the system's longest
// path.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view tag) {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate =
          std::filesystem::temp_directory_path() /
          (std::string(tag) + "-" + std::to_string(random() % 1000000000u));
      if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
    if (path_.empty()) throw std::runtime_error("no scratch folder could be made");
  }
  ~ScratchFolder() {
#ifdef _WIN32
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
#else
    // chmod and rm walk trees of any depth, which std::filesystem cannot.
    const std::string quoted = "'" + path_.string() + "'";
    [[maybe_unused]] const int status =
        std::system(("chmod -R u+rwx " + quoted + " 2>/dev/null; rm -rf " + quoted).c_str());
#endif
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // The names in the folder, sorted, so that left-over files show.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace quarnel::test
