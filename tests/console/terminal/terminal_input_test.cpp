/*
 * Checks how raw terminal bytes become key, mouse and focus events. The decoder keeps an
 * unfinished sequence between calls, so the tests control both how the bytes are cut up and the
 * microsecond time stamp of each piece. A pending sequence is settled by its last byte, by a later
 * byte that comes after the deadline, or by a flush once the deadline is reached. Most tests run
 * through decodeAll, which ends with such a flush, and compare the flattened key codes; the
 * time-out tests drive the decoder by hand. Events are appended to the caller's vector, so results
 * of several calls add up.
 */
#include "console/backends/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

// Key events flattened the way readKey hands them out: a plain key is one code, an extended key 0 and
// its scan code. Any other event shows up as -1 so a stray mouse or focus event fails the comparison.
std::vector<int> keyCodes(const std::vector<InputEvent>& events) {
  std::vector<int> codes;
  for (const InputEvent& e : events) {
    if (e.kind != InputEvent::Kind::key)
      codes.push_back(-1);
    else if (e.extended)
      codes.insert(codes.end(), {0, e.code2});
    else
      codes.push_back(e.code1);
  }
  return codes;
}

// Feeds the bytes in one piece, or byte by byte when `splitEveryByte`, all at one instant, and then
// lets the escape time-out run out.
std::vector<InputEvent> decodeAll(std::string_view bytes, bool splitEveryByte = false) {
  InputDecoder decoder;
  std::vector<InputEvent> events;
  if (splitEveryByte) {
    // The view points at the loop variable and is good for this call only, so the decoder has to
    // keep whatever it still needs itself.
    for (char c : bytes) decodeInput(decoder, std::string_view(&c, 1), 1000, events);
  } else {
    decodeInput(decoder, bytes, 1000, events);
  }
  // The last byte came at 1000, so this is the first instant at which a lone ESC or a broken-off
  // sequence is given up. Afterwards nothing may be left pending.
  flushPendingInput(decoder, 1000 + escapeTimeout_us, events);
  EXPECT_FALSE(inputPending(decoder));
  return events;
}

struct KeyCase {
  const char* name;
  // A std::string and not a char pointer, because the Ctrl-@ case is a single zero byte that would
  // otherwise end the text.
  std::string bytes;
  std::vector<int> codes;
};

// The modifier parameter is 1 plus a bit sum of Shift 1, Alt 2 and Ctrl 4. So ESC [21;5~ is F10
// (21) with Ctrl (5 = 1 + 4), expected as 0, 67h, and 7 is Alt with Ctrl. Some literals are cut in
// two after \x1b because a following hex digit, as in "a" or "1", would be read as part of the
// escape.
const std::vector<KeyCase> keyCases = {
    // plain keys and control codes
    {"letters", "aZ7 ", {'a', 'Z', '7', ' '}},
    {"enter", "\r", {13}},
    {"line feed of piped text is enter", "x\n", {'x', 13}},
    {"crlf is one enter", "\r\n\r", {13, 13}},
    {"backspace del", "\x7f", {8}},
    {"backspace bs", "\x08", {8}},
    {"tab", "\t", {9}},
    {"ctrl letters", std::string("\x01\x03\x1a"), {1, 3, 26}},
    {"ctrl at", std::string(1, '\0'), {0, 0x03}},
    {"shift tab", "\x1b[Z", {0, 0x0F}},
    // function keys in their several dialects
    {"f1 ss3", "\x1bOP", {0, 0x3B}},
    {"f4 ss3", "\x1bOS", {0, 0x3E}},
    {"f1 rxvt", "\x1b[11~", {0, 0x3B}},
    {"f4 rxvt", "\x1b[14~", {0, 0x3E}},
    {"f1 linux", "\x1b[[A", {0, 0x3B}},
    {"f5 linux", "\x1b[[E", {0, 0x3F}},
    {"f5", "\x1b[15~", {0, 0x3F}},
    {"f6", "\x1b[17~", {0, 0x40}},
    {"f10", "\x1b[21~", {0, 0x44}},
    {"f11", "\x1b[23~", {0, 0x85}},
    {"f12", "\x1b[24~", {0, 0x86}},
    {"shift f1", "\x1b[1;2P", {0, 0x54}},
    {"shift f1 old ss3", "\x1bO2P", {0, 0x54}},
    {"ctrl f10", "\x1b[21;5~", {0, 0x67}},
    {"alt f3", "\x1b[1;3R", {0, 0x6A}},
    {"alt f7", "\x1b[18;3~", {0, 0x6E}},
    {"alt ctrl f7 alt wins", "\x1b[18;7~", {0, 0x6E}},
    {"shift f11", "\x1b[23;2~", {0, 0x87}},
    {"shift f12", "\x1b[24;2~", {0, 0x88}},
    {"ctrl f11", "\x1b[23;5~", {0, 0x89}},
    {"alt f12", "\x1b[24;3~", {0, 0x8C}},
    // cursor block
    {"arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {0, 0x48, 0, 0x50, 0, 0x4B, 0, 0x4D}},
    {"arrows application mode", "\x1bOA\x1bOD", {0, 0x48, 0, 0x4B}},
    {"home end", "\x1b[H\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {0, 0x47, 0, 0x4F, 0, 0x47, 0, 0x4F, 0, 0x47, 0, 0x4F}},
    {"page ins del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {0, 0x49, 0, 0x51, 0, 0x52, 0, 0x53}},
    {"shift up is up", "\x1b[1;2A", {0, 0x48}},
    {"ctrl left right", "\x1b[1;5D\x1b[1;5C", {0, 0x73, 0, 0x74}},
    {"ctrl end pgdn", "\x1b[1;5F\x1b[6;5~", {0, 0x75, 0, 0x76}},
    {"ctrl home pgup", "\x1b[1;5H\x1b[5;5~", {0, 0x77, 0, 0x84}},
    {"ctrl up down", "\x1b[1;5A\x1b[1;5B", {0, 0x8D, 0, 0x91}},
    {"rxvt shift ins", "\x1b[2$", {0, 0x52}},
    {"rxvt ctrl pgup", "\x1b[5^", {0, 0x84}},
    {"rxvt ctrl left", "\x1bOd", {0, 0x73}},
    {"rxvt shift up", "\x1b[a", {0, 0x48}},
    {"keypad enter", "\x1bOM", {13}},
    // Alt as ESC prefix and in the CSI forms
    {"alt top row", "\x1bq\x1bp", {0, 0x10, 0, 0x19}},
    {"alt middle row",
     "\x1b"
     "a\x1bl",
     {0, 0x1E, 0, 0x26}},
    {"alt bottom row", "\x1bz\x1bm", {0, 0x2C, 0, 0x32}},
    {"alt capital", "\x1bX", {0, 0x2D}},
    {"alt digits",
     "\x1b"
     "1\x1b"
     "9\x1b"
     "0",
     {0, 0x78, 0, 0x80, 0, 0x81}},
    {"alt modify other keys", "\x1b[27;3;120~", {0, 0x2D}},
    {"alt csi u", "\x1b[120;3u", {0, 0x2D}},
    {"ctrl csi u", "\x1b[99;5u", {3}},
    {"alt o at time-out", "\x1bO", {0, 0x18}},
    {"alt bracket at time-out", "\x1b[", {0, 0x1A}},
    {"lone escape", "\x1b", {27}},
    {"escape escape", "\x1b\x1b", {27, 27}},
    {"escape then sequence", "\x1b\x1b[A", {27, 0, 0x48}},
    {"escape before non-ascii", "\x1b\xc3\xbc", {27, 0x81}},
    // swallowed sequences never leak bytes
    {"unknown tilde", "a\x1b[99~b", {'a', 'b'}},
    {"unknown final", "\x1b[1;5X", {}},
    {"device attributes answer", "\x1b[?1;2c", {}},
    {"mode report with dollar", "\x1b[?2004;2$y", {}},
    {"unfinished csi at time-out", "\x1b[1;5", {}},
    {"broken off by control code", "\x1b[12\r", {13}},
    {"overlong sequence", "\x1b[" + std::string(200, '1') + "~a", {'a'}},
    // UTF-8 into code page 437
    {"umlauts", "\xc3\xbc\xc3\x9f\xc3\x84", {0x81, 0xE1, 0x8E}},
    {"box drawing", "\xe2\x95\x94", {0xC9}},
    {"missing in code page",
     "a\xe2\x82\xac"
     "b",
     {'a', 'b'}},
    {"glyph of control code", "\xe2\x98\xba", {}},
    {"invalid bytes", "\xff\xc3(\x80", {'('}},
    {"overlong encoding", "\xc0\xaf", {}},
    {"unfinished at time-out", "a\xe2\x95", {'a'}},
};

// Terminals hand over bytes in arbitrary pieces, so every case is also fed byte by byte.
TEST(TerminalInputKeys, SequencesGiveBiosCodesHoweverTheBytesAreSplit) {
  for (const KeyCase& c : keyCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keyCodes(decodeAll(c.bytes)), c.codes);
    // All pieces carry the same time stamp, so splitting alone can never run into the time-out and
    // both runs must agree.
    EXPECT_EQ(keyCodes(decodeAll(c.bytes, true)), c.codes);
  }
}

TEST(TerminalInputTimeout, LoneEscapeWaitsForTheDeadline) {
  InputDecoder decoder;
  std::vector<InputEvent> events;
  decodeInput(decoder, "\x1b", 5000, events);
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(inputPending(decoder));
  EXPECT_EQ(pendingDeadline_us(decoder), 5000 + escapeTimeout_us);

  // One microsecond early nothing may happen; the deadline itself already counts as expired.
  flushPendingInput(decoder, 5000 + escapeTimeout_us - 1, events);
  EXPECT_TRUE(events.empty());
  flushPendingInput(decoder, 5000 + escapeTimeout_us, events);
  EXPECT_EQ(keyCodes(events), std::vector<int>{27});
  EXPECT_FALSE(inputPending(decoder));
}

TEST(TerminalInputTimeout, ByteInTimeMakesAltKeyLateByteDoesNot) {
  InputDecoder quick;
  std::vector<InputEvent> events;
  decodeInput(quick, "\x1b", 0, events);
  // The last instant that still joins the two bytes: ESC and x become Alt+X, scan code 2Dh.
  decodeInput(quick, "x", escapeTimeout_us - 1, events);
  EXPECT_EQ(keyCodes(events), (std::vector<int>{0, 0x2D}));

  // No flush call in between: the late byte still must not turn the earlier ESC into Alt.
  InputDecoder slow;
  events.clear();
  decodeInput(slow, "\x1b", 0, events);
  // Arriving exactly at the deadline is too late. The decoder must first give out the expired ESC
  // as 27 and only then read the x, so the order of the keys is kept.
  decodeInput(slow, "x", escapeTimeout_us, events);
  EXPECT_EQ(keyCodes(events), (std::vector<int>{27, 'x'}));
}

TEST(TerminalInputTimeout, SlowPiecesOfOneSequenceStillComplete) {
  InputDecoder decoder;
  std::vector<InputEvent> events;
  std::uint64_t now_us = 0;
  for (char c : std::string("\x1b[1;5D")) {
    decodeInput(decoder, std::string_view(&c, 1), now_us, events);
    // The time-out counts from the latest byte, not from the ESC. The sixth and last byte arrives
    // at 5 * (escapeTimeout_us - 1), long after a deadline counted from the first would have
    // passed. The deadline is also checked after that byte, when nothing is pending any more.
    EXPECT_EQ(pendingDeadline_us(decoder), now_us + escapeTimeout_us);
    now_us += escapeTimeout_us - 1;
  }
  EXPECT_EQ(keyCodes(events), (std::vector<int>{0, 0x73}));
  EXPECT_FALSE(inputPending(decoder));
}

TEST(TerminalInputTimeout, HalfArrivedSequenceReportsNothing) {
  InputDecoder decoder;
  std::vector<InputEvent> events;
  decodeInput(decoder, "a\x1b[2", 0, events);
  EXPECT_EQ(keyCodes(events), std::vector<int>{'a'});
  EXPECT_TRUE(inputPending(decoder));
  // Together with the earlier piece this is ESC [24;2~, Shift+F12. Had the decoder forgotten the
  // first half, these bytes would show up as typed characters.
  decodeInput(decoder, "4;2~", 10, events);
  EXPECT_EQ(keyCodes(events), (std::vector<int>{'a', 0, 0x88}));
  EXPECT_FALSE(inputPending(decoder));
}

struct MouseCase {
  const char* bytes;
  int button;
  bool pressed, motion;
  int column, row;
};

TEST(TerminalInputMouse, SgrReports) {
  // The low two bits of the first number are the button, with 3 for none; 16 is Ctrl and 32 is
  // motion. So 35 = 32 + 3 is a move with no button down, not pressed although the report ends in
  // M. A final m is a release. Column 300 lies beyond what the older one-byte mouse reports can
  // express.
  const MouseCase cases[] = {
      {"\x1b[<0;10;5M", 0, true, false, 10, 5},       {"\x1b[<0;10;5m", 0, false, false, 10, 5},
      {"\x1b[<1;3;4M", 1, true, false, 3, 4},         {"\x1b[<2;1;1m", 2, false, false, 1, 1},
      {"\x1b[<16;2;3M", 0, true, false, 2, 3},  // with Ctrl held
      {"\x1b[<32;7;8M", 0, true, true, 7, 8},         {"\x1b[<35;40;25M", 3, false, true, 40, 25},
      {"\x1b[<2;300;200M", 2, true, false, 300, 200},
  };
  for (const MouseCase& c : cases) {
    // Skips the ESC so that the trace prints readably.
    SCOPED_TRACE(c.bytes + 1);
    std::vector<InputEvent> events = decodeAll(c.bytes);
    // Must stop the test on failure, since events[0] is read next.
    ASSERT_EQ(events.size(), 1u);
    const InputEvent& e = events[0];
    EXPECT_EQ(e.kind, InputEvent::Kind::mouse);
    EXPECT_EQ(e.button, c.button);
    EXPECT_EQ(e.pressed, c.pressed);
    EXPECT_EQ(e.motion, c.motion);
    EXPECT_EQ(e.column, c.column);
    EXPECT_EQ(e.row, c.row);
  }
}

TEST(TerminalInputMouse, WheelAndMalformedReportsAreDroppedWithoutLeaking) {
  // In turn: wheel up, wheel down, column 0 where counting starts at 1, a missing row, and a press
  // of "no button" without motion. The letters around them show that no byte of these reports
  // comes through as a key.
  std::string bytes =
      "a\x1b[<64;1;1M\x1b[<65;1;1M\x1b[<0;0;5M\x1b[<0;5M\x1b[<3;1;1M"
      "b";
  EXPECT_EQ(keyCodes(decodeAll(bytes)), (std::vector<int>{'a', 'b'}));
}

TEST(TerminalInputFocus, FocusInAndOut) {
  std::vector<InputEvent> events = decodeAll(
      "\x1b[I"
      "a\x1b[O");
  // The letter between the two reports shows that focus events keep their place among the keys.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::focusIn);
  EXPECT_EQ(events[1].code1, 'a');
  EXPECT_EQ(events[2].kind, InputEvent::Kind::focusOut);
}

TEST(TerminalInputPaste, PastedTextBecomesKeys) {
  // CR LF, a single LF and a single CR each give one Enter. The arrow after the end marker ESC
  // [201~ must be a key again, which shows that paste mode was left.
  std::string paste = "\x1b[200~ab\r\nc\nd\r\t\xc3\xbc\x1b[201~\x1b[A";
  std::vector<int> expected = {'a', 'b', 13, 'c', 13, 'd', 13, 9, 0x81, 0, 0x48};
  EXPECT_EQ(keyCodes(decodeAll(paste)), expected);
  EXPECT_EQ(keyCodes(decodeAll(paste, true)), expected);
}

// A paste must never act as Escape, a function key or a control key.
TEST(TerminalInputPaste, EscapesAndControlCodesInPasteAreDropped) {
  // Only the ESC and the 03h vanish; what follows an ESC stays as text, so ESC b is no Alt+B and
  // ESC [A gives "[A". The sequence ESC [20x starts like the end marker, so the bytes held back
  // while comparing must come out again once the x differs.
  std::string paste =
      "\x1b[200~a\x1b"
      "b\x03\x1b[A\x1b[20x\x1b[201~";
  EXPECT_EQ(keyCodes(decodeAll(paste)), (std::vector<int>{'a', 'b', '[', 'A', '[', '2', '0', 'x'}));
}

}  // namespace
}  // namespace console
