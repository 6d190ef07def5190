/*
 * Turns a Result into one flat string and back, and drains a descriptor to its end. serialize and
 * deserialize walk the same fields in the same order with no tags between them, so a field added
 * to one must be added to the other at the same place. Numbers and plain structs travel as raw
 * memory, which needs the same type layout on both sides; strings and vectors are preceded by
 * their count as a size_t.
 */
#include "console/testing/headless_transport.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace console::headless {

namespace {

void putBytes(std::string& out, const void* p, std::size_t n) {
  if (n) out.append(static_cast<const char*>(p), n);
}
template <typename T>
void put(std::string& out, const T& v) {
  putBytes(out, &v, sizeof v);
}
void putString(std::string& out, const std::string& s) {
  put(out, s.size());
  out += s;
}
void putSnapshot(std::string& out, const Snapshot& s) {
  putString(out, s.name);
  put(out, s.time_us);
  put(out, s.mode);
  put(out, s.columns);
  put(out, s.rows);
  put(out, s.cells.size());
  putBytes(out, s.cells.data(), s.cells.size() * sizeof(Cell));
  put(out, s.cursorColumn);
  put(out, s.cursorRow);
  put(out, s.window);
  put(out, s.attribute);
  put(out, s.cursor);
  put(out, s.paletteRegisters);
  put(out, s.colourTable);
  put(out, s.mousePointerVisible);
}

// A read past the end clears ok and leaves pos and the target as they were. Nothing sets ok again,
// so one test at the end covers the whole walk; only counts need a test before use.
struct Reader {
  const std::string& in;
  std::size_t pos = 0;
  bool ok = true;
  void bytes(void* p, std::size_t n) {
    // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
    if (n == 0) return;
    if (pos + n > in.size()) {
      ok = false;
      return;
    }
    std::memcpy(p, in.data() + pos, n);
    pos += n;
  }
  template <typename T>
  void get(T& v) {
    bytes(&v, sizeof v);
  }
  void getString(std::string& s) {
    std::size_t n = 0;
    get(n);
    if (!ok || pos + n > in.size()) {
      ok = false;
      return;
    }
    s.assign(in, pos, n);
    pos += n;
  }
  void getSnapshot(Snapshot& s) {
    getString(s.name);
    get(s.time_us);
    get(s.mode);
    get(s.columns);
    get(s.rows);
    std::size_t n = 0;
    get(n);
    // The count is bounded before resize, so a garbled image cannot ask for huge memory; 25 rows
    // of 80 need 2000 cells.
    if (!ok || n > 10000) {
      ok = false;
      return;
    }
    s.cells.resize(n);
    bytes(s.cells.data(), n * sizeof(Cell));
    get(s.cursorColumn);
    get(s.cursorRow);
    get(s.window);
    get(s.attribute);
    get(s.cursor);
    get(s.paletteRegisters);
    get(s.colourTable);
    get(s.mousePointerVisible);
  }
};

}  // namespace

std::string serialize(const Result& r) {
  std::string out;
  put(out, r.exitCode);
  put(out, r.timedOut);
  putString(out, r.stuckWaitingFor);
  putString(out, r.output);
  put(out, r.captures.size());
  for (const Snapshot& s : r.captures) putSnapshot(out, s);
  putSnapshot(out, r.last);
  put(out, r.speaker.size());
  putBytes(out, r.speaker.data(), r.speaker.size() * sizeof(SpeakerChange));
  return out;
}

bool deserialize(const std::string& in, Result& r) {
  Reader rd{in};
  rd.get(r.exitCode);
  rd.get(r.timedOut);
  rd.getString(r.stuckWaitingFor);
  rd.getString(r.output);
  std::size_t n = 0;
  rd.get(n);
  // The loop stops at the first snapshot that runs out of bytes, whatever the count says.
  for (std::size_t i = 0; rd.ok && i < n; ++i) r.captures.emplace_back(), rd.getSnapshot(r.captures.back());
  rd.getSnapshot(r.last);
  rd.get(n);
  if (!rd.ok || n > (1u << 26)) return false;
  r.speaker.resize(n);
  rd.bytes(r.speaker.data(), n * sizeof(SpeakerChange));
  return rd.ok;
}

std::string readAll(int fd) {
  std::string data;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is repeated; another error ends the data like the end of the
    // file.
    if (n > 0)
      data.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR)
      break;
  }
  return data;
}

}  // namespace console::headless
