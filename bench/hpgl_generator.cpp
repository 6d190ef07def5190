// Writes a plot file of about the requested size with the traffic of a real plotter driver:
// pen-up moves, pen-down strokes of a few to a few dozen points wandering in small steps, now and
// then a circle, integer coordinates, one instruction per line.
// Usage: hpgl_generator SIZE_MB OUTPUT_FILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Random {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state >> 16);
  }
  int between(int low, int high) { return low + static_cast<int>(next() % static_cast<std::uint32_t>(high - low + 1)); }
};

// Text collected in a fixed block and written out in large pieces.
struct Chunk {
  char bytes[1 << 17];
  std::size_t size = 0;
  void text(const char* s) {
    while (*s) bytes[size++] = *s++;
  }
  void number(int value) {
    char digits[16];
    int count = 0;
    unsigned magnitude = static_cast<unsigned>(value);  // coordinates and radii are never negative
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) bytes[size++] = digits[--count];
  }
};

int clampToSheet(int value) { return value < 0 ? 0 : value > 40000 ? 40000 : value; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SIZE_MB OUTPUT_FILE\n", argv[0]);
    return 2;
  }
  const std::uint64_t targetBytes = static_cast<std::uint64_t>(std::atof(argv[1]) * 1024 * 1024);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }
  Random random;
  static Chunk chunk;
  chunk.text("IN;SP1;\n");
  std::uint64_t written = 0;
  int x = 20000, y = 20000;
  while (written < targetBytes) {
    x = clampToSheet(x + random.between(-3000, 3000));
    y = clampToSheet(y + random.between(-3000, 3000));
    chunk.text("PU");
    chunk.number(x);
    chunk.text(",");
    chunk.number(y);
    chunk.text(";\n");
    if (random.between(0, 9) == 0) {
      chunk.text("CI");
      chunk.number(random.between(20, 2000));
      chunk.text(";\n");
      continue;
    }
    // A stroke: PD with several pairs per instruction, as drivers write them.
    int points = random.between(2, 40);
    while (points > 0) {
      int pairs = points < 8 ? points : random.between(1, 8);
      chunk.text("PD");
      for (int i = 0; i < pairs; ++i) {
        x = clampToSheet(x + random.between(-200, 200));
        y = clampToSheet(y + random.between(-200, 200));
        if (i > 0) chunk.text(",");
        chunk.number(x);
        chunk.text(",");
        chunk.number(y);
      }
      chunk.text(";\n");
      points -= pairs;
    }
    if (chunk.size >= 1 << 16) {
      std::fwrite(chunk.bytes, 1, chunk.size, out);
      written += chunk.size;
      chunk.size = 0;
    }
  }
  chunk.text("PU;SP0;\n");
  std::fwrite(chunk.bytes, 1, chunk.size, out);
  return std::fclose(out) == 0 ? 0 : 1;
}
