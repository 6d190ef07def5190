// The speaker heard end to end: a small program plays a tone, a pause and a sweep through the real
// console; SDL's disk driver writes what reaches the device to a file, which is then listened to
// (loud stretches, their lengths and pitches). Without a device the program stays silent on the
// terminal and keeps its pace.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr double sampleRate = 48000;

struct Finished {
  int exitCode = -1;
  std::string output, errors;
};

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program with no terminal anywhere: input from /dev/null, output and errors to files.
Finished runProgram(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& environment) {
  fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  pid_t child = fork();
  if (child == 0) {
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    int in = open("/dev/null", O_RDONLY);
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0) _exit(126);
    dup2(in, 0), dup2(o, 1), dup2(e, 2);
    execl(AUDIO_E2E_PROGRAM, AUDIO_E2E_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  Finished run;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.output = readWhole(out);
  run.errors = readWhole(err);
  return run;
}

struct Report {
  double tone_s = 0, sweep_s = 0;
  bool forward = false;
};

Report parseReport(const std::string& output) {
  std::istringstream in(output);
  std::string toneWord, sweepWord, direction;
  long long tone_us = 0, sweep_us = 0;
  in >> toneWord >> tone_us >> sweepWord >> sweep_us >> direction;
  return Report{static_cast<double>(tone_us) / 1e6, static_cast<double>(sweep_us) / 1e6, direction == "forward"};
}

std::vector<float> readSamples(const fs::path& file) {
  std::string bytes = readWhole(file);
  std::vector<float> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    std::int16_t s;
    std::memcpy(&s, bytes.data() + 2 * i, 2);
    samples[i] = static_cast<float>(s) / 32768.0f;
  }
  return samples;
}

struct Stretch {
  double start_s, end_s;
  double length_s() const { return end_s - start_s; }
};

// Loud stretches: above 1 % of full scale, with gaps under 2 ms (zero crossings) bridged.
std::vector<Stretch> loudStretches(const std::vector<float>& s) {
  std::vector<Stretch> found;
  const std::size_t bridge = static_cast<std::size_t>(0.002 * sampleRate);
  std::size_t i = 0;
  while (i < s.size()) {
    if (std::abs(s[i]) <= 0.01f) {
      ++i;
      continue;
    }
    std::size_t last = i;
    for (std::size_t j = i; j < s.size() && j - last < bridge; ++j)
      if (std::abs(s[j]) > 0.01f) last = j;
    found.push_back({static_cast<double>(i) / sampleRate, static_cast<double>(last) / sampleRate});
    i = last + 1;
  }
  return found;
}

double pitch_hz(const std::vector<float>& s, double from_s, double to_s) {
  std::vector<double> times;
  for (auto i = static_cast<std::size_t>(from_s * sampleRate) + 1; i < static_cast<std::size_t>(to_s * sampleRate); ++i)
    if ((s[i - 1] > 0) != (s[i] > 0)) times.push_back(static_cast<double>(i) / sampleRate);
  if (times.size() < 3) return 0;
  return static_cast<double>(times.size() - 1) / 2 / (times.back() - times.front());
}

struct AudioEndToEnd : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "audio_e2e_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(AudioEndToEnd, DiskDriverHoldsThePieceAsPlayed) {
  fs::path file = dir / "speaker.raw";
  Finished run = runProgram(dir, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file.string()}});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  Report report = parseReport(run.output);
  EXPECT_TRUE(report.forward) << run.output;
  EXPECT_GE(report.sweep_s, 0.070) << "7000 changes at 10 us each";

  std::vector<float> samples = readSamples(file);
  std::vector<Stretch> loud = loudStretches(samples);
  ASSERT_EQ(loud.size(), 2u) << run.output;
  const Stretch& tone = loud[0];
  const Stretch& sweep = loud[1];
  // The device's clock is followed within a few per cent, so lengths hold to that.
  EXPECT_NEAR(tone.length_s(), report.tone_s, report.tone_s * 0.03 + 0.002);
  EXPECT_NEAR(sweep.start_s - tone.end_s, 0.200, 0.200 * 0.03 + 0.003);
  EXPECT_NEAR(sweep.length_s(), report.sweep_s, report.sweep_s * 0.03 + 0.002);
  EXPECT_NEAR(pitch_hz(samples, tone.start_s + 0.01, tone.end_s - 0.01), 1000, 10);
  double opening_hz = pitch_hz(samples, sweep.start_s, sweep.start_s + 0.004);
  double closing_hz = pitch_hz(samples, sweep.end_s - 0.004, sweep.end_s);
  EXPECT_TRUE(opening_hz > 8000 && opening_hz < 9200) << opening_hz;
  EXPECT_TRUE(closing_hz > 1800 && closing_hz < 2800) << closing_hz;
}

TEST_F(AudioEndToEnd, WithoutADeviceNothingShowsAndThePaceHolds) {
  // ALSA without its configuration finds no device on any machine, and complains loudly.
  Finished run = runProgram(dir, {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", (dir / "none.conf").string()}});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  Report report = parseReport(run.output);
  EXPECT_TRUE(report.forward) << run.output;
  EXPECT_NEAR(report.tone_s, 0.300, 0.020) << "the first tone waits for no device";
  EXPECT_GE(report.sweep_s, 0.070);
}

}  // namespace
