/*
 * Runs an HP-GL/2 plot from its first instruction to its last and turns it into DXF output.
 * runHpgl2 fetches one mnemonic at a time and carryOut dispatches it; the handler reads its own
 * parameters from the shared input and either changes the plotter state or draws with it.
 * Coordinates become plotter units through the frame and reach millimetres on the page in
 * pagePoint. Plain runs of pen-down pairs take a quick path in continueStroke, which must leave
 * the same state behind as the careful path through moveTo. State changes that would affect
 * pending ink first settle the dot or end the stroke.
 */
#include "hpgl2_plotter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hpgl2_drawing.h"
#include "hpgl2_geometry.h"
#include "hpgl2_labels.h"
#include "hpgl2_lexer.h"
#include "hpgl2_pens.h"
#include "plain_number.h"

namespace converter {

namespace {

using namespace hpgl2;

// ---- instructions -------------------------------------------------------------------------------

void resetInstruction(Hpgl2Plotter& plotter, DxfOutput& output) {
  // Pending ink belongs to the old frame and pen position, so it is written before they are
  // cleared. The pen number, pen colours and colour range are not reset here.
  settleDot(plotter, output);
  endStroke(plotter, output);
  plotter.frame = PlotFrame{};
  plotter.label = LabelStyle{};
  plotter.pen = plotter.carriageReturn = {};
  plotter.penDown = false;
  plotter.relative = false;
  plotter.tickPercent = {0.5, 0.5};
  plotter.polygonMode = false;
  plotter.polygon.clear();
}

// A plain pair at `pair` (whole numbers of at most seven digits, "," between them, "," or ";"
// after, no "-0", whose sign the careful reading keeps): where the byte after it stands, or null.
// Inlined into the one-pass loop, where a call for every pair cost a fifteenth of the conversion.
[[gnu::always_inline]] inline const unsigned char* plainPairBefore(const unsigned char* pair,
                                                                   const unsigned char* limit, std::int32_t& x,
                                                                   std::int32_t& y) {
  if (limit - pair < plainNumbersRoom) return nullptr;
  const unsigned char* end = plainPairInline(pair, x, y);
  // A pair such as "12,3.5" stops at the point and is refused here, which leaves it to the careful
  // reading.
  if (end == nullptr || (*end != ',' && *end != ';')) return nullptr;
  // The scan for a minus runs only when one of the numbers is zero. It also refuses "0,-5", which
  // merely takes the slower path.
  if ((x == 0 || y == 0) && std::memchr(pair, '-', static_cast<std::size_t>(end - pair)) != nullptr) return nullptr;
  return end;
}

// A "PU" with a plain pair and ";" that follows an instruction's ";", then a "PD" (line ends
// between): where the pairs of the PD start, with the pen-up point. Null for anything else. A PD
// with the pen down changes nothing but the pen's place.
const unsigned char* penUpThenPenDownPairsAfter(const unsigned char* at, const unsigned char* limit, std::int32_t& x,
                                                std::int32_t& y) {
  // For ";PU10,20;PD30,40;" this yields 10 and 20 and the place of "30". The numbers may be
  // overwritten even when the result is null, so they count only with a result.
  at = afterLineEndsAnd(at, limit, 'P', 'U');
  const unsigned char* end = at == nullptr ? nullptr : plainPairBefore(at, limit, x, y);
  if (end == nullptr || *end != ';') return nullptr;
  return afterLineEndsAnd(end + 1, limit, 'P', 'D');
}

// Strokes one pass may end before the reading tells the progress again.
constexpr int maxStrokesEndedInOnePass = 256;

// The plain pairs that follow a drawn pair, or (`afterMnemonic`) that open a PD or PA with the pen
// down, also through the next PD instructions and through a pen-up with a pair and the PD after it,
// on an unscaled, unturned page in absolute units: the same records, counts, extents and pen as a
// moveTo for each, in one pass. Anything else is left to the careful reading.
void continueStroke(Hpgl2Plotter& plotter, DxfOutput& output, bool afterMnemonic) {
  PenDrawing& drawing = plotter.drawing;
  // Under these conditions the numbers read are already unturned plotter units. A symbol would
  // have to be drawn at each point, so symbol mode stays on the careful path as well.
  if (plotter.relative || plotter.frame.scaling || plotter.frame.rotationDegrees != 0 || plotter.polygonMode ||
      !plotter.penDown || plotter.label.symbol != 0)
    return;
  if (!drawing.polylineOpen) {
    // The first pair starts the stroke at the pen, as strokeTo does.
    std::int32_t x, y;
    // The first pair is checked before the polyline is begun, so that no stroke is opened without
    // a vertex to follow. After a careful pair that left no stroke open there is nothing to
    // continue.
    if (!afterMnemonic || plainPairBefore(plotter.input.bytes, plotter.input.limit, x, y) == nullptr) return;
    beginPenPolyline(output, drawing, layerPen(plotter), pageOf(plotter, plotter.pen));
    if (!drawing.polylineOpen) return;
  }
  PlotInput& input = plotter.input;
  // The reading and writing places are kept in locals. The input moves on only after the loop, so
  // a look-ahead that fails consumes nothing; output.used has to be brought up to date before any
  // call that writes to or flushes the output, and `out` taken anew after it.
  const unsigned char* at = input.bytes;
  const PlotterUnitText* texts = plotterUnitTexts();
  // Both can be fetched once, because no instruction taken inside the loop selects another pen.
  const PenVertexStart vertexStart = penVertexStart(drawing);
  const PenPolylineChange polylineChange = penPolylineChange(drawing);
  char* out = output.buffer + output.used;
  std::int32_t x = 0, y = 0;
  UnitExtents extents;
  int vertices = 0;
  int strokeVertices = 0;  // of the stroke drawn now, not yet counted in the drawing
  int strokesEnded = 0;
  for (;;) {
    const unsigned char* pair = at;
    bool penUp = false;
    std::int32_t upX = 0, upY = 0;
    // Right after a mnemonic the first pair stands at `at` itself. Later pairs need a lead-in: in
    // "PD10,10,20,20;PD30,30;" that is the comma before 20,20 and the ";PD" before 30,30.
    if (!afterMnemonic || vertices > 0) {
      if (at == input.limit) break;
      if (*at == ',') {
        ++pair;
      } else if (*at != ';') {
        break;
      } else if ((pair = afterLineEndsAnd(at + 1, input.limit, 'P', 'D')) == nullptr) {
        // Stopping here leaves the semicolon unread, so plotInstruction finds no further number
        // and control returns to runHpgl2, which tells the progress.
        if (strokesEnded == maxStrokesEndedInOnePass) break;
        pair = penUpThenPenDownPairsAfter(at + 1, input.limit, upX, upY);
        if (pair == nullptr) break;
        penUp = true;
      }
    }
    std::int32_t nextX, nextY;
    const unsigned char* end = plainPairBefore(pair, input.limit, nextX, nextY);
    // This check comes before the pen-up is carried out: if the pair after the PD is not plain,
    // the whole PU and PD stay unread for the careful path.
    if (end == nullptr) break;
    if (penUp) {
      // The stroke ends where the pen goes up and the next starts there, as endPenPolyline and
      // beginPenPolyline do it; after a stroke of more than one vertex, from the plotter units.
      drawing.polylineVertices += strokeVertices;
      if (drawing.polylineVertices > 1) {
        if (output.buffer + output.capacity - out < static_cast<std::ptrdiff_t>(maxPenStrokeChangeLength)) {
          output.used = static_cast<std::size_t>(out - output.buffer);
          flushOutput(output);
          out = output.buffer + output.used;
        }
        // One prepared text ends the old polyline and begins the next. The pen-up point is the
        // first vertex of the new stroke, so it enters the extents and the vertex count starts at
        // 1.
        out = putText(out, std::string_view(polylineChange.text, polylineChange.length));
        ++drawing.totals.polylineCount;
        out = putPenUnitsVertex(out, vertexStart, upX, upY, texts);
        extents.include(upX, upY);
        drawing.polylineVertices = 1;
      } else {
        output.used = static_cast<std::size_t>(out - output.buffer);
        // x and y hold a vertex of this stroke only if the pass has drawn one; otherwise
        // lastVertex is already right.
        if (strokeVertices > 0) drawing.lastVertex = pageOf(plotter, {static_cast<double>(x), static_cast<double>(y)});
        beginPenPolyline(output, drawing, layerPen(plotter),
                         pageOf(plotter, {static_cast<double>(upX), static_cast<double>(upY)}));
        out = output.buffer + output.used;
      }
      strokeVertices = 0;
      ++strokesEnded;
    }
    // Room for a whole vertex is made beforehand, since putPenUnitsVertex gets no limit to check
    // against.
    if (output.buffer + output.capacity - out < static_cast<std::ptrdiff_t>(maxPenUnitsVertexLength)) {
      output.used = static_cast<std::size_t>(out - output.buffer);
      flushOutput(output);
      out = output.buffer + output.used;
    }
    out = putPenUnitsVertex(out, vertexStart, nextX, nextY, texts);
    x = nextX;
    y = nextY;
    extents.include(x, y);
    ++vertices;
    ++strokeVertices;
    at = end;
  }
  output.used = static_cast<std::size_t>(out - output.buffer);
  // Without a vertex nothing was consumed, and the pen and the input stay as they were.
  if (vertices == 0) return;
  input.bytes = at;
  drawing.polylineVertices += strokeVertices;
  drawing.lastVertex = pageOf(plotter, {static_cast<double>(x), static_cast<double>(y)});
  includeInExtents(drawing.totals, extents);
  // The carriage return point follows the pen, and the line drawn from the pen's place takes the
  // place of a pending dot.
  plotter.pen = plotter.carriageReturn = {static_cast<double>(x), static_cast<double>(y)};
  plotter.dotPending = false;
}

// PA, PR, PD and PU with their coordinate pairs.
void plotInstruction(Hpgl2Plotter& plotter, DxfOutput& output, bool changesPen, bool down) {
  if (changesPen) {
    if (!down) {
      settleDot(plotter, output);
      endStroke(plotter, output);
    }
    plotter.penDown = down;
  }
  // The quick pass goes first and is tried again after each careful pair, so one unusual number
  // slows down only its own pair. With the pen up it returns at once.
  continueStroke(plotter, output, true);
  double values[2];
  bool any = false;
  // A last number without a partner is dropped: "PD1,2,3" draws to 1,2 only.
  while (readNumbers(plotter.input, values, 2) == 2) {
    any = true;
    Vector2 given{values[0], values[1]};
    Vector2 target =
        plotter.relative ? plotter.pen + deltaToPlotter(plotter.frame, given) : toPlotter(plotter.frame, given);
    moveTo(plotter, output, target, plotter.penDown);
    symbolAtPen(plotter, output);
    continueStroke(plotter, output, false);
  }
  // Pairs taken by the first quick pass do not set `any`; the test for an open polyline is what
  // keeps them from leaving a dot.
  if (!any && changesPen && down && !plotter.polygonMode && !plotter.drawing.polylineOpen) plotter.dotPending = true;
}

// The parameters come as x minimum, x maximum, y minimum, y maximum. With P1 at 0,0 and P2 at
// 4000,2000, "SC0,100,0,50" makes a user unit 40 plotter units on both axes. Fewer than four
// numbers switch scaling off.
void scaleInstruction(Hpgl2Plotter& plotter) {
  double v[7];
  int count = readNumbers(plotter.input, v, 7);
  PlotFrame& frame = plotter.frame;
  if (count < 4) {
    frame.scaling = false;
    return;
  }
  int type = count > 4 ? static_cast<int>(v[4]) : 0;
  frame.scaleMin = {v[0], v[2]};
  frame.scaleMax = {v[1], v[3]};
  // Equal limits would divide by zero in applyScale. Type 2 is exempt because its second and
  // fourth numbers are factors, not limits.
  if (type != 2 && (v[0] == v[1] || v[2] == v[3])) return;
  // The default of 50 percent splits the spare room of isotropic scaling evenly, which centres the
  // drawing.
  applyScale(frame, type, count > 5 ? v[5] : 50.0, count > 6 ? v[6] : 50.0);
}

// After IP and IR user units keep their size in plotter units until the next SC.
void unscaleAfterReferencePoints(PlotFrame& frame) {
  if (!frame.scaling) return;
  frame.userOrigin = frame.p1;
  frame.unitsPerUser = {1.0, 1.0};
}

void inputPoints(Hpgl2Plotter& plotter) {
  double v[4];
  int count = readNumbers(plotter.input, v, 4);
  PlotFrame& frame = plotter.frame;
  if (count < 2) {
    frame.p1 = {};
    frame.p2 = defaultP2;
  } else if (count < 4) {
    Vector2 p1{v[0], v[1]};
    // With one pair P2 moves along with P1, so the span keeps its size: from 0,0 and 1000,500,
    // "IP100,50" gives P2 at 1100,550. The shift needs the old P1, so P2 is set first.
    frame.p2 = frame.p2 + (p1 - frame.p1);
    frame.p1 = p1;
  } else {
    frame.p1 = {v[0], v[1]};
    frame.p2 = {v[2], v[3]};
  }
  unscaleAfterReferencePoints(frame);
}

void inputRelative(Hpgl2Plotter& plotter) {
  double v[4];
  int count = readNumbers(plotter.input, v, 4);
  if (count < 2) return;
  PlotFrame& frame = plotter.frame;
  // Both points are percentages of the old span from the old P1, so these are saved before P1
  // changes. From 0,0 and 1000,2000, "IR25,25,75,75" gives 250,500 and 750,1500; with one pair P2
  // keeps the old span from the new P1.
  Vector2 span = frame.p2 - frame.p1;
  Vector2 base = frame.p1;
  frame.p1 = base + Vector2{v[0] / 100.0 * span.x, v[1] / 100.0 * span.y};
  frame.p2 = count < 4 ? frame.p1 + span : base + Vector2{v[2] / 100.0 * span.x, v[3] / 100.0 * span.y};
  if (frame.scaling) applyScale(frame, 0, 50.0, 50.0);
}

void rotateInstruction(Hpgl2Plotter& plotter, DxfOutput& output) {
  double angle = 0;
  nextNumber(plotter.input, angle);
  // fmod keeps the sign, so -90 becomes 270 in the next step, and 450 becomes 90. Angles that are
  // no quarter turns leave the rotation as it was.
  int rotation = static_cast<int>(std::fmod(std::round(angle), 360.0));
  if (rotation < 0) rotation += 360;
  if (rotation % 90 != 0) return;
  // The stroke ends before the rotation changes, or one polyline would mix points turned in two
  // ways.
  endStroke(plotter, output);
  plotter.frame.rotationDegrees = rotation;
}

void plotSize(Hpgl2Plotter& plotter) {
  double v[2];
  int count = readNumbers(plotter.input, v, 2);
  if (count == 0 || v[0] == 0) return;
  double longer = v[0], shorter = count > 1 ? v[1] : plotter.frame.p2.y;
  if (shorter > longer) std::swap(shorter, longer);
  PlotFrame& frame = plotter.frame;
  frame.p1 = {};
  // The longer side lies along X at 0 and 180 degrees and along Y otherwise: "PS4000,6000" puts P2
  // at 6000,4000 unturned and at 4000,6000 after a quarter turn.
  frame.p2 = frame.rotationDegrees % 180 == 0 ? Vector2{longer, shorter} : Vector2{shorter, longer};
  unscaleAfterReferencePoints(frame);
}

void tick(Hpgl2Plotter& plotter, DxfOutput& output, bool vertical) {
  const PlotFrame& frame = plotter.frame;
  Vector2 span = frame.p2 - frame.p1;
  // The absolute span keeps the first TL percentage on the positive side even when P2 lies below
  // or left of P1. With a height of 2000 and the default 0.5, an XT tick reaches 10 units up and
  // 10 down.
  Vector2 axis = vertical ? Vector2{0.0, std::fabs(span.y)} : Vector2{std::fabs(span.x), 0.0};
  const Vector2 ends[2] = {plotter.pen - axis * (plotter.tickPercent.y / 100.0),
                           plotter.pen + axis * (plotter.tickPercent.x / 100.0)};
  drawOpenPath(plotter, output, ends, 2);
}

void penColour(Hpgl2Plotter& plotter) {
  double v[4];
  int count = readNumbers(plotter.input, v, 4);
  if (count < 4 || !(v[0] >= 0 && v[0] < penCount)) return;
  auto scaled = [](double value, double low, double high) {
    // An empty range gives 0 instead of a division by zero. A reversed range inverts the colour:
    // from 255 to 0, the value 0 becomes 255.
    return high == low ? 0.0 : (value - low) / (high - low) * 255.0;
  };
  plotter.drawing.penColour[static_cast<std::size_t>(v[0])] = nearestColourNumber(
      scaled(v[1], plotter.colourMin.x, plotter.colourMax.x), scaled(v[2], plotter.colourMin.y, plotter.colourMax.y),
      scaled(v[3], plotter.blueMin, plotter.blueMax));
}

void colourRange(Hpgl2Plotter& plotter) {
  double v[6];
  if (readNumbers(plotter.input, v, 6) < 6) {
    plotter.colourMin = {0, 0};
    plotter.colourMax = {255, 255};
    plotter.blueMin = 0;
    plotter.blueMax = 255;
    return;
  }
  // Each colour has its low and high value side by side, red first, then green and blue.
  plotter.colourMin = {v[0], v[2]};
  plotter.colourMax = {v[1], v[3]};
  plotter.blueMin = v[4];
  plotter.blueMax = v[5];
}

void defineTerminator(Hpgl2Plotter& plotter) {
  // Blanks are not skipped, since a blank or line end may itself be the terminator. A semicolon or
  // NUL brings back the default.
  int c = readParameterByte(plotter.input, false);
  if (c < 0 || c == 0) {
    plotter.label.terminator = endOfText;
    plotter.label.terminatorPrinted = false;
    return;
  }
  plotter.label.terminator = static_cast<unsigned char>(c);
  double mode = 1;
  nextNumber(plotter.input, mode);
  // Only mode 0 makes readLabel append the terminator to the text; "DT#;" leaves the mode at 1 and
  // the mark unprinted.
  plotter.label.terminatorPrinted = mode == 0;
}

void sizeInstruction(Hpgl2Plotter& plotter, bool relative) {
  double v[2];
  LabelStyle& style = plotter.label;
  style.sizeRelative = relative;
  // Zero, non-finite or missing sizes fall back to the default of the unit in force: percentages
  // of the span between P1 and P2, or centimetres. Negative sizes are kept, and labelGeometry uses
  // their absolute value.
  if (readNumbers(plotter.input, v, 2) == 2 && v[0] != 0 && v[1] != 0 && std::isfinite(v[0]) && std::isfinite(v[1]))
    style.size = {v[0], v[1]};
  else
    style.size = relative ? Vector2{0.75, 1.5} : Vector2{0.187, 0.269};
}

void directionInstruction(Hpgl2Plotter& plotter, bool relative) {
  double v[2];
  LabelStyle& style = plotter.label;
  if (readNumbers(plotter.input, v, 2) == 2 && (v[0] != 0 || v[1] != 0)) {
    style.direction = {v[0], v[1]};
    style.directionRelative = relative;
  } else {
    // The fallback is absolute even for DR: a relative 1,0 is multiplied by the span and would
    // turn the text round when P2 lies left of P1.
    style.direction = {1.0, 0.0};
    style.directionRelative = false;
  }
}

void labelOrigin(Hpgl2Plotter& plotter) {
  double origin = 1;
  nextNumber(plotter.input, origin);
  int value = static_cast<int>(origin);
  // labelGeometry splits the origin into columns and rows of three, so only 1 to 9 and 11 to 19
  // may pass. For example, 14 becomes position 4: centred, bottom row, with the half-cell shift.
  plotter.label.origin = (value >= 1 && value <= 9) || (value >= 11 && value <= 19) ? value : 1;
}

void skipComment(PlotInput& input) {
  int c = readParameterByte(input, true);
  // Quoted text is consumed through its closing quote, so letters and semicolons in it start or
  // end no instruction. An unclosed quote runs to the end of the input.
  if (c == '"') {
    std::string ignored;
    readLabelText(input, '"', ignored);
  }
}

// Being constexpr, it can serve as a case label, and the array type accepts just two letters and
// their closing NUL.
constexpr std::uint16_t m(const char (&name)[3]) { return mnemonic(name[0], name[1]); }

// A handler may leave parameters unread, since nextMnemonic skips stray numbers and punctuation.
// Text with letters in it must be consumed here, or it would be read as instructions.
void carryOut(Hpgl2Plotter& plotter, DxfOutput& output, std::uint16_t instruction) {
  PlotInput& in = plotter.input;
  double v[4];
  switch (instruction) {
    case m("PA"):
      plotter.relative = false;
      plotInstruction(plotter, output, false, false);
      return;
    case m("PR"):
      plotter.relative = true;
      plotInstruction(plotter, output, false, false);
      return;
    case m("PD"):
      plotInstruction(plotter, output, true, true);
      return;
    case m("PU"):
      plotInstruction(plotter, output, true, false);
      return;
    case m("PE"):
      encodedPolyline(plotter, output);
      return;
    case m("AA"):
    case m("AR"): {
      if (readNumbers(in, v, 3) < 3) return;
      Vector2 given{v[0], v[1]};
      Vector2 centre =
          instruction == m("AR") ? plotter.pen + deltaToPlotter(plotter.frame, given) : toPlotter(plotter.frame, given);
      arcAround(plotter, output, centre, v[2]);
      return;
    }
    case m("CI"):
      if (readNumbers(in, v, 1) == 1) circleAround(plotter, output, lengthToPlotter(plotter.frame, v[0]));
      return;
    case m("EA"):
    // The filled forms RA, RR, WG and FP share the edged ones' code and yield outlines only.
    case m("RA"):
      if (readNumbers(in, v, 2) == 2) rectangleOutline(plotter, output, toPlotter(plotter.frame, {v[0], v[1]}));
      return;
    case m("ER"):
    case m("RR"):
      if (readNumbers(in, v, 2) == 2)
        rectangleOutline(plotter, output, plotter.pen + deltaToPlotter(plotter.frame, {v[0], v[1]}));
      return;
    case m("EW"):
    case m("WG"):
      if (readNumbers(in, v, 3) == 3) wedgeOutline(plotter, output, lengthToPlotter(plotter.frame, v[0]), v[1], v[2]);
      return;
    case m("PM"):
      polygonModeInstruction(plotter, output);
      return;
    case m("EP"):
    case m("FP"):
      outlinePolygon(plotter, output);
      return;
    case m("SP"):
      if (!nextNumber(in, v[0])) v[0] = 0;
      selectPen(plotter, output, v[0]);
      return;
    case m("PC"):
      penColour(plotter);
      return;
    case m("CR"):
      colourRange(plotter);
      return;
    case m("IN"):
    case m("DF"):
      resetInstruction(plotter, output);
      return;
    case m("BP"):
      // nextNumber skips quoted strings on its way, so this loop takes BP's text parameters too.
      while (nextNumber(in, v[0])) {
      }
      resetInstruction(plotter, output);
      return;
    case m("SC"):
      scaleInstruction(plotter);
      return;
    case m("IP"):
      inputPoints(plotter);
      return;
    case m("IR"):
      inputRelative(plotter);
      return;
    case m("RO"):
      rotateInstruction(plotter, output);
      return;
    case m("PS"):
      plotSize(plotter);
      return;
    case m("LB"):
      readLabel(plotter, plotter.text);
      plotLabel(plotter, output, plotter.text);
      return;
    case m("BL"):
      readLabel(plotter, plotter.label.buffered);
      return;
    // The buffered label is not used up: it can be drawn repeatedly, each time in the style then
    // in force, until BL or a reset replaces it.
    case m("PB"):
      plotLabel(plotter, output, plotter.label.buffered);
      return;
    case m("WD"):
    case m("MG"):
      // The text is read up to the label terminator and not drawn; left in the input, its letters
      // would pass for mnemonics.
      readLabel(plotter, plotter.text);
      return;
    case m("DT"):
      defineTerminator(plotter);
      return;
    case m("SI"):
      sizeInstruction(plotter, false);
      return;
    case m("SR"):
      sizeInstruction(plotter, true);
      return;
    case m("DI"):
      directionInstruction(plotter, false);
      return;
    case m("DR"):
      directionInstruction(plotter, true);
      return;
    case m("LO"):
      labelOrigin(plotter);
      return;
    case m("SL"):
      plotter.label.slant = nextNumber(in, v[0]) && std::isfinite(v[0]) ? v[0] : 0.0;
      return;
    case m("ES"): {
      int count = readNumbers(in, v, 2);
      plotter.label.extraSpace = {count > 0 ? v[0] : 0.0, count > 1 ? v[1] : 0.0};
      return;
    }
    case m("CP"):
      characterPlot(plotter, output);
      return;
    case m("SM"): {
      int c = readParameterByte(in, true);
      // Only visible ASCII characters switch symbol mode on; an SM without a character switches it
      // off.
      plotter.label.symbol = c > 0x20 && c < 0x7F ? static_cast<char>(c) : 0;
      return;
    }
    case m("XT"):
      tick(plotter, output, true);
      return;
    case m("YT"):
      tick(plotter, output, false);
      return;
    case m("TL"): {
      int count = readNumbers(in, v, 2);
      // A single number sets the positive half of the tick and removes the negative one.
      plotter.tickPercent = count == 0 ? Vector2{0.5, 0.5} : Vector2{v[0], count > 1 ? v[1] : 0.0};
      return;
    }
    case m("CO"):
      skipComment(in);
      return;
    default:
      // Line types, widths, fills, windows and the like: their parameters are skipped whole, so
      // that letters inside a quoted parameter start no instruction.
      while (nextNumber(in, v[0])) {
      }
      return;
  }
}

}  // namespace

PagePoint pagePoint(const PlotFrame& frame, Vector2 plotterUnits) {
  // The turn is about the plotter origin, with no shift back, so coordinates may become negative:
  // at 90 degrees 400,80 turns to -80,400, which is -2,10 in millimetres.
  Vector2 turned = turn(frame.rotationDegrees, plotterUnits);
  return {turned.x / plotterUnitsPerMillimetre, turned.y / plotterUnitsPerMillimetre};
}

void resetHpgl2Plotter(Hpgl2Plotter& plotter) {
  // The input is carried across the reset so that reading goes on where it stood. The pen colours
  // are filled last, because the assignment replaces the drawing that holds them.
  PlotInput input = plotter.input;
  plotter = Hpgl2Plotter{};
  plotter.input = input;
  resetPenColours(plotter.drawing);
}

void runHpgl2(Hpgl2Plotter& plotter, DxfOutput& output, ConversionProgress* progress) {
  // A reference, so that tellProgress sees the current count after each instruction, while `told`
  // remembers what was last reported.
  const std::int32_t& polylines = plotter.drawing.totals.polylineCount;
  std::int32_t told = polylines;
  for (;;) {
    std::uint16_t instruction = nextMnemonic(plotter.input);
    if (instruction == 0) break;
    carryOut(plotter, output, instruction);
    // A true result stops the reading early; the steps after the loop still write the pending dot
    // and close the open polyline.
    if (tellProgress(progress, told, polylines)) break;
  }
  settleDot(plotter, output);
  endPenPolyline(output, plotter.drawing);
  tellProgress(progress, told, polylines);
}

}  // namespace converter
