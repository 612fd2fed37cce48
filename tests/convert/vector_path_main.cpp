// The conversion tests' main: --vector-path=sse2 (or avx2, plain) runs them
// on that path of the core instead of the widest, so that every path the
// processor has is checked against the same tables. A path the processor
// or the build lacks skips them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "convert/vector_path.h"

namespace {

class ChosenPath : public ::testing::Environment {
 public:
  explicit ChosenPath(std::string name) : name_(std::move(name)) {}
  void SetUp() override {
    for (quarnel::VectorPath path :
         {quarnel::VectorPath::Plain, quarnel::VectorPath::Sse2, quarnel::VectorPath::Avx2}) {
      if (name_ == quarnel::VectorPathName(path)) {
        if (!quarnel::UseVectorPath(path)) GTEST_SKIP() << "no " << name_ << " path here";
        return;
      }
    }
    FAIL() << "unknown path " << name_;
  }

 private:
  std::string name_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  constexpr const char* kOption = "--vector-path=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kOption, std::strlen(kOption)) == 0) {
      ::testing::AddGlobalTestEnvironment(new ChosenPath(argv[i] + std::strlen(kOption)));
    }
  }
  return RUN_ALL_TESTS();
}
