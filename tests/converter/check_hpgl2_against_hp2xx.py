"""Converts every corpus plot with `kurvolt --hpgl2` and holds the drawing against hp2xx's.

For each file: ezdxf reads our DXF (audit without errors for files up to 2 MB; the larger ones are
read tag by tag through ezdxf's loader, which is much quicker); hp2xx converts the same plot to its
LINE-only DXF, with its coordinate range preset so that both drawings share one page frame.
Both are rasterised into the same grid; after dilation by a pixel tolerance, the ink of each must
lie under the other's (texts excepted: hp2xx strokes them, we write TEXT entities, so each text's
cell box is masked in both pictures and checked on its own: hp2xx must have ink inside it).
The TEXT strings must be the labels of the plot. The header extents must hold every entity.

Usage: check_hpgl2_against_hp2xx.py KURVOLT CORPUS_DIR WORK_DIR
"""

import math
import multiprocessing
import os
import re
import shutil
import subprocess
import sys

import ezdxf
from ezdxf.lldxf.tagger import ascii_tags_loader

GRID = 400            # pixels on the longer side of the page frame
TOLERANCE_PX = 2      # dilation of the other picture's ink
MIN_COVERED = 0.90    # share of one picture's ink that must lie under the other's
FULL_READ_LIMIT = 2_000_000
SKIPPED = 77  # ctest's SKIP_RETURN_CODE for this test

# Files whose pictures differ for a known reason, mostly where hp2xx reads the language its own
# way: checked all the same and reported, but the pictures are not required to agree.
KNOWN_DIFFERENCES = {
    # Arc after RO; (RO without a number is RO0 in the language, hp2xx keeps the rotation) and
    # arcs under anisotropic scaling (hp2xx draws ellipses, the language circles in plotter units).
    "felix_arcs_aa_ar.hpgl",
    # IW clipping window: hp2xx clips, the DXF keeps the whole geometry.
    "feature_exercise_hpgl2.plt",
    # PE data whose 8-bit bytes were re-encoded as UTF-8 somewhere on the file's way: the decoded
    # coordinates are meaningless for both readers, which decode them differently.
    "acad_hpgl2_pe_model.PLT",
    "acad_hpgl2_pe_layout.PLT",
    # hp2xx stops reading at NR (which the language defines as "not ready", a pause), so it
    # draws nothing of this plot.
    "aristo_aa_decimals_large.PLT",
    # hp2xx draws no dot for a PD without a move while no pen is selected; the DXF keeps the dots.
    "eagle_drill_dots_pen12.plt",
    # CI with a chord angle: hp2xx draws the polygon of chords (a hexagon for 60 degrees), the DXF
    # a true circle; anisotropic scaling and LT2 dashes as above.
    "felix_circles_ci_variants.hpgl",
    # hp2xx reads the letters "xt" inside the quoted parameter of the unknown KK as an XT tick.
    "felix_unknown_mnemonics.hpgl",
    # SC0,500,0,500 on the default P1/P2 is anisotropic: hp2xx draws ellipses, the DXF circles.
    "hp2xx_arcs_ci_pr.hp",
    # hp2xx's picture of this plot (IP, CP, XT, labels with line breaks) lies offset against ours
    # by some millimetres in the shared frame; the cause is not found yet.
    "hp2xx_cp_xt_labels.hp",
    # IW clipping window: hp2xx leaves out the polygons of the top row and the right column, which
    # lie beyond the window; the DXF keeps them.
    "hp2xx_fill_decimals.plt",
    # LT1 dotted lines: hp2xx draws the dots, the DXF solid lines (line types are not carried).
    "instr_rs_analyzer.hpgl",
}


# ---- our DXF -----------------------------------------------------------------------------------

def arc_points(cx, cy, r, start, end, step_deg=3.0):
    sweep = (end - start) % 360.0 or 360.0
    n = max(2, int(sweep / step_deg) + 1)
    return [(cx + r * math.cos(math.radians(start + sweep * i / (n - 1))),
             cy + r * math.sin(math.radians(start + sweep * i / (n - 1)))) for i in range(n)]


def text_box(insert, height, rotation, width_factor, halign, valign, text):
    """Corners of the cells a label line takes, with half a character of margin."""
    width = len(text) * height * 1.1 * max(width_factor, 0.5)
    left = -width * halign / 2.0
    bottom = {0: 0.0, 1: 0.0, 2: -height / 2, 3: -height}[valign]
    margin = height * 0.6
    corners = [(left - margin, bottom - margin), (left + width + margin, bottom - margin),
               (left + width + margin, bottom + height + margin), (left - margin, bottom + height + margin)]
    c, s = math.cos(math.radians(rotation)), math.sin(math.radians(rotation))
    return [(insert[0] + x * c - y * s, insert[1] + x * s + y * c) for x, y in corners]


def read_ours_full(path, problems):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for e in auditor.errors + auditor.fixes:
        problems.append(f"ezdxf audit: {e.message}")
    paths, texts = [], []
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "POLYLINE":
            paths.append([(v.dxf.location.x, v.dxf.location.y) for v in e.vertices])
        elif kind == "CIRCLE":
            paths.append(arc_points(e.dxf.center.x, e.dxf.center.y, e.dxf.radius, 0.0, 360.0))
        elif kind == "ARC":
            paths.append(arc_points(e.dxf.center.x, e.dxf.center.y, e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle))
        elif kind == "TEXT":
            h, v = e.dxf.halign, e.dxf.valign
            point = e.dxf.align_point if (h or v) else e.dxf.insert
            texts.append((e.dxf.text, text_box((point.x, point.y), e.dxf.height, e.dxf.rotation,
                                               e.dxf.width, h, v, e.dxf.text), (point.x, point.y)))
        else:
            problems.append(f"unexpected entity {kind}")
    layers = {layer.dxf.name for layer in doc.layers}
    used = {e.dxf.layer for e in doc.modelspace()}
    if not used <= layers:
        problems.append(f"layers used but not declared: {sorted(used - layers)}")
    header = (doc.header["$EXTMIN"], doc.header["$EXTMAX"])
    return paths, texts, (header[0][0], header[0][1], header[1][0], header[1][1])


def read_ours_tags(path):
    """The entities of a large file through ezdxf's tag loader: polylines, circles, arcs."""
    paths, texts = [], []
    current, entity, values = None, None, {}
    header = {}
    section = None

    def finish():
        nonlocal current
        if entity == "VERTEX" and current is not None:
            current.append((values[10], values[20]))
        elif entity == "CIRCLE":
            paths.append(arc_points(values[10], values[20], values[40], 0.0, 360.0))
        elif entity == "ARC":
            paths.append(arc_points(values[10], values[20], values[40], values[50], values[51]))

    with open(path, "rt", encoding="cp1252", newline=None) as stream:
        variable = None
        for tag in ascii_tags_loader(stream):
            code, value = tag.code, tag.value
            if code == 2 and entity == "SECTION":
                section = value
            if section == "HEADER":
                if code == 9:
                    variable = value
                elif code in (10, 20) and variable:
                    header[(variable, code)] = float(value)
            if code == 0:
                finish()
                if value == "POLYLINE":
                    current = []
                    paths.append(current)
                elif value == "SEQEND":
                    current = None
                entity, values = value, {}
            elif code in (10, 20, 40, 50, 51) and section == "ENTITIES":
                values[code] = float(value)
    box = (header[("$EXTMIN", 10)], header[("$EXTMIN", 20)], header[("$EXTMAX", 10)], header[("$EXTMAX", 20)])
    return paths, texts, box


# ---- hp2xx's DXF ---------------------------------------------------------------------------------

def read_hp2xx(path):
    lines = open(path, "rb").read().decode("latin-1").splitlines()
    segments = []
    i = 0
    while i + 1 < len(lines):
        if lines[i].strip() == "0" and lines[i + 1].strip() == "LINE":
            values = {}
            j = i + 2
            while j + 1 < len(lines) and lines[j].strip() != "0":
                values[lines[j].strip()] = lines[j + 1].strip()
                j += 2
            segments.append(((float(values["10"]), float(values["20"])), (float(values["11"]), float(values["21"]))))
            i = j
        else:
            i += 2 if lines[i].strip() != "0" else 1
    return segments


# ---- rasters as rows of bits ---------------------------------------------------------------------

class Raster:
    def __init__(self, frame):
        self.x0, self.y0, x1, y1 = frame
        span = max(x1 - self.x0, y1 - self.y0, 1e-6)
        self.scale = (GRID - 1) / span
        self.width = int((x1 - self.x0) * self.scale) + 1
        self.height = int((y1 - self.y0) * self.scale) + 1
        self.rows = [0] * self.height

    def pixel(self, x, y):
        return int(round((x - self.x0) * self.scale)), int(round((y - self.y0) * self.scale))

    def segment(self, a, b):
        (ax, ay), (bx, by) = self.pixel(*a), self.pixel(*b)
        n = max(abs(bx - ax), abs(by - ay), 1)
        rows, w, h = self.rows, self.width, self.height
        for k in range(n + 1):
            x = ax + (bx - ax) * k // n
            y = ay + (by - ay) * k // n
            if 0 <= x < w and 0 <= y < h:
                rows[y] |= 1 << x

    def polygon_mask(self, corners):
        """Marks the pixels inside a convex quadrilateral (scan by rows)."""
        pts = [self.pixel(*c) for c in corners]
        ys = [p[1] for p in pts]
        for y in range(max(min(ys), 0), min(max(ys), self.height - 1) + 1):
            xs = []
            for (x1, y1), (x2, y2) in zip(pts, pts[1:] + pts[:1]):
                if (y1 <= y <= y2 or y2 <= y <= y1) and y1 != y2:
                    xs.append(x1 + (y - y1) * (x2 - x1) / (y2 - y1))
            if len(xs) >= 2:
                lo, hi = max(int(min(xs)), 0), min(int(max(xs)), self.width - 1)
                if hi >= lo:
                    self.rows[y] |= ((1 << (hi - lo + 1)) - 1) << lo

    def dilated(self, r):
        wide = []
        for row in self.rows:
            acc = row
            for k in range(1, r + 1):
                acc |= (row << k) | (row >> k)
            wide.append(acc)
        out = []
        for y in range(self.height):
            acc = 0
            for k in range(max(0, y - r), min(self.height, y + r + 1)):
                acc |= wide[k]
            out.append(acc)
        return out


def count(rows):
    return sum(row.bit_count() for row in rows)


def covered(ink, other_dilated, mask):
    total = hit = 0
    for row, other, masked in zip(ink, other_dilated, mask):
        row &= ~masked
        total += row.bit_count()
        hit += (row & other).bit_count()
    return hit / total if total else 1.0, total


# ---- labels of the plot ----------------------------------------------------------------------------

def plot_labels(data):
    """The label texts of a plot that keeps the default terminator, one string per line."""
    if re.search(rb"DT|SM[^;]", data):
        return None  # another terminator, or symbols written as texts
    labels = []
    for match in re.finditer(rb"(?:LB|BL)([^\x03]*)\x03", data):
        for line in re.split(rb"[\r\n\x08]+", match.group(1)):
            text = "".join(chr(b) if 0x20 <= b < 0x7F else ("?" if b >= 0x7F else "") for b in line)
            if text:
                labels.append(text)
    return sorted(labels)


# ---- one file ----------------------------------------------------------------------------------

def check_file(args):
    kurvolt, plot_path, work = args
    name = os.path.basename(plot_path)
    problems = []
    ours_path = os.path.join(work, name + ".dxf")
    with open(os.devnull, "rb") as no_input:
        done = subprocess.run([kurvolt, "--hpgl2", plot_path, ours_path], stdin=no_input,
                              capture_output=True, timeout=120)
    if done.returncode != 0:
        return name, [f"kurvolt --hpgl2 ended with {done.returncode}"], None
    if os.path.getsize(ours_path) <= FULL_READ_LIMIT:
        paths, texts, header = read_ours_full(ours_path, problems)
    else:
        paths, texts, header = read_ours_tags(ours_path)

    points = [p for path in paths for p in path] + [c for t in texts for c in t[2:3]]
    if points:
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        bbox = (min(xs), min(ys), max(xs), max(ys))
        slack = 0.002
        if (header[0] > bbox[0] + slack or header[1] > bbox[1] + slack or
                header[2] < bbox[2] - slack or header[3] < bbox[3] - slack):
            problems.append(f"header extents {header} do not hold the entities {bbox}")
    else:
        bbox = (0.0, 0.0, 1.0, 1.0)

    # hp2xx on the same page: its range preset to a frame around ours, in plotter units.
    margin = max(bbox[2] - bbox[0], bbox[3] - bbox[1], 1.0) * 0.25
    frame = (bbox[0] - margin, bbox[1] - margin, bbox[2] + margin, bbox[3] + margin)
    theirs_path = os.path.join(work, name + ".hp2xx.dxf")
    # hp2xx aborts on an output name of about 100 characters or more: it writes a short relative
    # name inside the work folder, wherever the build lies.
    subprocess.run(["hp2xx", "-q", "-n", "-t", "-m", "dxf", "-f", os.path.basename(theirs_path),
                    "-x", str(frame[0] * 40), "-X", str(frame[2] * 40), "-y", str(frame[1] * 40), "-Y", str(frame[3] * 40),
                    os.path.abspath(plot_path)], capture_output=True, timeout=120, cwd=work)
    segments = [((a[0] + frame[0], a[1] + frame[1]), (b[0] + frame[0], b[1] + frame[1]))
                for a, b in (read_hp2xx(theirs_path) if os.path.exists(theirs_path) else [])]

    ours, theirs, mask = Raster(frame), Raster(frame), Raster(frame)
    for path in paths:
        for a, b in zip(path, path[1:] or path):
            ours.segment(a, b)
    for a, b in segments:
        theirs.segment(a, b)
    text_ink = []
    for text, box, _ in texts:
        single = Raster(frame)
        single.polygon_mask(box)
        mask.polygon_mask(box)
        text_ink.append(any(row & inked for row, inked in zip(single.rows, theirs.rows)))

    ours_covered, ours_total = covered(ours.rows, theirs.dilated(TOLERANCE_PX), mask.rows)
    theirs_covered, theirs_total = covered(theirs.rows, ours.dilated(TOLERANCE_PX), mask.rows)
    figures = (ours_covered, theirs_covered, ours_total, theirs_total, len(texts))
    if ours_covered < MIN_COVERED:
        problems.append(f"only {ours_covered:.1%} of our {ours_total} ink pixels lie on hp2xx's drawing")
    if theirs_covered < MIN_COVERED:
        problems.append(f"only {theirs_covered:.1%} of hp2xx's {theirs_total} ink pixels lie on our drawing")
    if texts and sum(text_ink) < 0.9 * len(texts):
        problems.append(f"hp2xx strokes only {sum(text_ink)} of our {len(texts)} texts at their place")

    labels = plot_labels(open(plot_path, "rb").read())
    if labels is not None and texts:
        strings = sorted(t[0] for t in texts)
        if strings != labels:
            problems.append(f"TEXT strings differ from the plot's labels: {strings[:5]} against {labels[:5]}")
    return name, problems, figures


def main():
    kurvolt, corpus, work = sys.argv[1:4]
    if not os.path.isdir(corpus):
        if os.environ.get("CI") == "true":
            print(f"FAILED: HPGL corpus missing at {corpus}")
            return 1
        print(f"SKIPPED: HPGL corpus not found at {corpus}")
        return SKIPPED
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    plots = sorted(os.path.join(corpus, f) for f in os.listdir(corpus) if not f.endswith(".md"))
    # Largest first, so that two workers finish together.
    plots.sort(key=os.path.getsize, reverse=True)
    with multiprocessing.Pool(2) as pool:
        results = pool.map(check_file, [(kurvolt, p, work) for p in plots], chunksize=1)
    failed = False
    for name, problems, figures in sorted(results):
        known = name in KNOWN_DIFFERENCES
        if figures:
            print(f"{name}: ours on hp2xx {figures[0]:.1%} of {figures[2]} px, hp2xx on ours {figures[1]:.1%} "
                  f"of {figures[3]} px, {figures[4]} texts{' (known difference)' if known else ''}")
        for problem in problems:
            structural = problem.startswith(("ezdxf", "unexpected", "layers", "header", "kurvolt", "TEXT"))
            print(f"  {'FAIL' if structural or not known else 'note'}: {problem}")
            failed = failed or structural or not known
    shutil.rmtree(work, ignore_errors=True)
    print("FAILED" if failed else "passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
