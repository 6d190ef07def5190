/*
 * Carries out pen changes and unpacks the encoded polyline, whose coordinates come as base-64 or
 * base-32 digits mixed with one-byte flags. encodedPolyline walks the bytes up to the semicolon,
 * has readEncoded decode the numbers and hands each complete pair to moveTo in plotter units. A
 * pen flag goes through selectPen, just as SP does.
 */
#include "hpgl2_pens.h"

#include <algorithm>

#include "hpgl2_drawing.h"
#include "hpgl2_lexer.h"

namespace converter::hpgl2 {

void selectPen(Hpgl2Plotter& plotter, DxfOutput& output, double number) {
  // The test is negated so that NaN is refused along with numbers out of range.
  if (!(number >= 0 && number < penCount)) return;
  int pen = static_cast<int>(number);
  if (pen != plotter.penNumber) {
    // The dot and the stroke belong to the old pen, so both are finished before penNumber changes.
    settleDot(plotter, output);
    endStroke(plotter, output);
  }
  plotter.penNumber = pen;
}

struct EncodedNumber {
  bool sevenBit = false;
  int fractionBits = 0;
};

bool isEncodedDigit(int c, const EncodedNumber& e) {
  return e.sevenBit ? (c >= 63 && c <= 126) : ((c >= 63 && c <= 126) || (c >= 191 && c <= 254));
}

// One number of PE data: base-64 (base-32 in seven-bit mode) digits, least significant first,
// the last from the terminating range; the lowest bit of the value is the sign.
bool readEncoded(PlotInput& input, const EncodedNumber& e, double& value) {
  std::uint64_t magnitude = 0;
  int shift = 0;
  for (int c = peekByte(input); c >= 0; c = peekByte(input)) {
    if (!isEncodedDigit(c, e)) {
      if (c == ';') return false;
      ++input.bytes;  // blanks and line ends inside the data
      continue;
    }
    ++input.bytes;
    bool last;
    unsigned digit;
    if (e.sevenBit) {
      last = c >= 95;
      digit = static_cast<unsigned>(last ? c - 95 : c - 63);
    } else {
      last = c >= 191;
      digit = static_cast<unsigned>(last ? c - 191 : c - 63);
    }
    // Digits from bit 60 on are dropped but still consumed, which keeps the reading in step. In
    // base 64 the single byte 202 is the closing digit 11: its low bit means minus and the rest is
    // 5, so the value is -5.
    if (shift < 60) magnitude |= static_cast<std::uint64_t>(digit) << shift;
    shift += e.sevenBit ? 5 : 6;
    if (last) {
      double v = static_cast<double>(magnitude >> 1);
      value = (magnitude & 1) ? -v : v;
      value = std::ldexp(value, -e.fractionBits);
      return true;
    }
  }
  return false;
}

void encodedPolyline(Hpgl2Plotter& plotter, DxfOutput& output) {
  EncodedNumber e;
  bool penUpNext = false, absoluteNext = false;
  for (int c = peekByte(plotter.input); c >= 0 && c != ';'; c = peekByte(plotter.input)) {
    int flag = c >= 128 && c < 191 ? c - 128 : c;  // flags may come with the eighth bit set
    if (flag == ':' || flag == '<' || flag == '>' || flag == '=' || flag == '7') {
      ++plotter.input.bytes;
      double value = 0;
      switch (flag) {
        case ':':
          if (readEncoded(plotter.input, e, value)) selectPen(plotter, output, value);
          break;
        case '<':
          penUpNext = true;
          break;
        case '=':
          absoluteNext = true;
          break;
        case '7':
          e.sevenBit = true;
          break;
        case '>': {
          // The count is itself a whole number, whatever fraction is in force; with 7 bits a later
          // 320 reads as 2.5.
          EncodedNumber whole = e;
          whole.fractionBits = 0;
          if (readEncoded(plotter.input, whole, value))
            e.fractionBits = static_cast<int>(std::clamp(value, -60.0, 60.0));
          break;
        }
      }
      continue;
    }
    if (!isEncodedDigit(c, e)) {
      ++plotter.input.bytes;
      continue;
    }
    Vector2 point;
    if (!readEncoded(plotter.input, e, point.x) || !readEncoded(plotter.input, e, point.y)) break;
    Vector2 target =
        absoluteNext ? toPlotter(plotter.frame, point) : plotter.pen + deltaToPlotter(plotter.frame, point);
    plotter.penDown = !penUpNext;
    moveTo(plotter, output, target, plotter.penDown);
    // The pen-up and absolute flags hold for one pair; the base and the fraction bits last until
    // the instruction ends.
    penUpNext = absoluteNext = false;
  }
}

}  // namespace converter::hpgl2
