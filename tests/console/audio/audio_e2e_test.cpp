// The speaker heard end to end: SDL's disk driver writes what reaches the device to a file, which
// is then listened to (loud stretches, their lengths and pitches). A small program plays a tone, a
// pause and a sweep through the real console; the game, in a pseudo-terminal, plays its sound test
// when the sound question is answered yes. Without a device a program stays silent on the
// terminal and keeps its pace.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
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

#include "tests/pty/pty_terminal.h"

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

// The sound library keeps a few blocks per thread to the end of the process; a program that ends
// by returning from main shows them to the leak checker of a sanitizer build.
void ignoreSoundLibraryLeaks(const fs::path& dir) {
  fs::path suppressions = dir / "lsan-suppressions.txt";
  std::ofstream(suppressions) << "leak:libSDL2\n";
  setenv("LSAN_OPTIONS", ("print_suppressions=0:suppressions=" + suppressions.string()).c_str(), 1);
}

// Runs the program with no terminal anywhere: input from /dev/null, output and errors to files.
Finished runProgram(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& environment) {
  fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  pid_t child = fork();
  if (child == 0) {
    ignoreSoundLibraryLeaks(dir);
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

// The 40-column mode shows every character in two terminal columns.
std::string spaced(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    bool continues = i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
    if (!continues) out += ' ';
  }
  out.pop_back();
  return out;
}

// Runs the game up to its first move with both players named, answers the sound question, waits
// for the sound to be heard and leaves with Escape. On the way `trouble` tells where it got stuck.
int answerSoundQuestion(const fs::path& file, std::string_view answer, std::string& trouble) {
  ptytest::PtyTerminal term;
  if (!term.start(
          {.program = KLAXE_PROGRAM, .environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file.string()}})) {
    trouble = term.startError();
    return -1;
  }
  // The title screen, where there is one, goes with any key.
  const std::string goldPrompt = spaced("Name Spieler Gold:");
  auto shows = [&](std::string_view text) { return term.screenText().find(text) != std::string::npos; };
  term.waitUntil([&] { return shows("Klaxenbürgel") || shows(goldPrompt); }, 20000);
  if (shows("Klaxenbürgel")) term.send(" ");
  struct Step {
    std::string awaited;
    std::string typed;
  };
  for (const Step& step : {Step{goldPrompt, "Anna\r"}, Step{spaced("Name Spieler Rubin:"), "Berta\r"},
                           Step{spaced("Sound-Effekte"), std::string(answer)}, Step{spaced("Ihr Zug:"), ""}}) {
    if (!term.waitForText(step.awaited, 20000)) {
      trouble = "waiting for " + step.awaited + "\n" + term.screenDump();
      return -1;
    }
    term.send(step.typed);
  }
  term.pump(1000);  // what is heard runs a little behind
  term.pressKey(ptytest::Key::Escape);
  return term.waitExit(20000);
}

TEST_F(AudioEndToEnd, GameSoundTestIsHeardAfterYes) {
  fs::path file = dir / "speaker.raw";
  std::string trouble;
  ASSERT_EQ(answerSoundQuestion(file, "J", trouble), 0) << trouble;
  ASSERT_TRUE(fs::exists(file)) << "the game opened no audio device";
  std::vector<float> samples = readSamples(file);
  std::vector<Stretch> loud = loudStretches(samples);
  ASSERT_EQ(loud.size(), 2u);
  // 89 steps of 1 ms, a pause of 150 ms, 252 steps of 1 ms. A step's wait of 1 ms ends late on a
  // busy machine, and more so while the sound device opens beside the game: steps may take longer.
  const Stretch& rising = loud[0];
  const Stretch& upAndDown = loud[1];
  EXPECT_GE(rising.length_s(), 0.089 * 0.97);
  EXPECT_LE(rising.length_s(), 0.089 * 3);
  EXPECT_GE(upAndDown.start_s - rising.end_s, 0.150 * 0.97);
  EXPECT_LE(upAndDown.start_s - rising.end_s, 0.150 * 1.03 + 0.010);
  EXPECT_GE(upAndDown.length_s(), 0.252 * 0.97);
  EXPECT_LE(upAndDown.length_s(), 0.252 * 3);

  struct Heard {
    const char* where;
    double from_s, to_s, low_hz, high_hz;
  };
  for (Heard h : {Heard{"rising start", rising.start_s, rising.start_s + 0.005, 450, 700},
                  Heard{"rising end", rising.end_s - 0.005, rising.end_s, 3500, 4100},
                  Heard{"second start", upAndDown.start_s, upAndDown.start_s + 0.005, 950, 1300},
                  Heard{"second end", upAndDown.end_s - 0.005, upAndDown.end_s, 950, 1300}}) {
    double pitch = pitch_hz(samples, h.from_s, h.to_s);
    EXPECT_TRUE(pitch >= h.low_hz && pitch <= h.high_hz) << h.where << ": " << pitch << " Hz";
  }
  // The second part climbs to 6000 Hz somewhere in its middle stretch and comes down again.
  double top_hz = 0, top_s = 0;
  for (double at = upAndDown.start_s; at + 0.004 < upAndDown.end_s; at += 0.001) {
    double pitch = pitch_hz(samples, at, at + 0.004);
    if (pitch > top_hz) top_hz = pitch, top_s = at;
  }
  EXPECT_TRUE(top_hz > 5600 && top_hz < 6100) << top_hz;
  double topAt = (top_s - upAndDown.start_s) / upAndDown.length_s();
  EXPECT_TRUE(topAt > 0.25 && topAt < 0.75) << topAt;
}

TEST_F(AudioEndToEnd, GameIsSilentAfterNo) {
  fs::path file = dir / "speaker.raw";
  std::string trouble;
  ASSERT_EQ(answerSoundQuestion(file, "N", trouble), 0) << trouble;
  // No tone sounded, so the device was never even opened.
  std::vector<float> samples = readSamples(file);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0; }));
}

}  // namespace
