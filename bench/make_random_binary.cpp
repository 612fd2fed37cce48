// make_random_binary BYTES SEED: writes BYTES pseudo-random bytes to standard
// output, the same for the same seed everywhere.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_random_binary BYTES SEED\n");
    return 2;
  }
  std::size_t left = std::strtoull(argv[1], nullptr, 10);
  std::mt19937_64 random(std::strtoull(argv[2], nullptr, 10));
  std::vector<unsigned long long> block(1 << 16);
  while (left > 0) {
    for (auto& word : block) word = random();
    const std::size_t n = std::min(left, block.size() * sizeof(block[0]));
    std::fwrite(block.data(), 1, n, stdout);
    left -= n;
  }
  return 0;
}
