"""Converts real and generated plot files with the built converter and reads every DXF file back with
an independent DXF reader (ezdxf): the file structure, the entity counts, the vertex coordinates and
the header extents must agree with what the converter reported and, for generated plots, with the
drawing that was generated.

Usage: check_with_ezdxf.py KURVOLT CORPUS_DIR WORK_DIR
Without CORPUS_DIR the real files are left out and the run ends with 77 (skipped) after the generated
ones passed, except in CI (CI=true), where a missing corpus is a failure.
"""

import os
import random
import re
import shutil
import subprocess
import sys

import ezdxf

failures = []
SKIPPED = 77  # ctest's SKIP_RETURN_CODE for this test


def fail(name, message):
    failures.append(f"{name}: {message}")


# ---- running the converter -------------------------------------------------------------------

def convert(kurvolt, plot_path, dxf_path):
    """Runs the converter unattended; returns (exit code, stdout text, stderr text)."""
    with open(os.devnull, "rb") as no_input:
        done = subprocess.run([kurvolt, plot_path, dxf_path], stdin=no_input, capture_output=True, timeout=300)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def reported_figures(output):
    """The totals, the file size and the four extents texts the converter printed."""
    figures = {"circles": 0}
    for line in output.splitlines():
        line = line.rstrip("\r")
        if m := re.fullmatch(r"(\d+) Polylinien geschrieben\.", line):
            figures["polylines"] = int(m.group(1))
        elif m := re.fullmatch(r"(\d+) Kreise geschrieben\.", line):
            figures["circles"] = int(m.group(1))
        elif m := re.fullmatch(r" (.*) hat (\d+) Byte\.", line):
            figures["size"] = int(m.group(2))
        elif m := re.fullmatch(r"Zeichnungsgrenzen: min X = *(\S+)  max X = *(\S+)", line):
            figures["minX"], figures["maxX"] = m.group(1), m.group(2)
        elif m := re.fullmatch(r" +min Y = *(\S+)  max Y = *(\S+)", line):
            figures["minY"], figures["maxY"] = m.group(1), m.group(2)
    return figures


# ---- reading the DXF file ----------------------------------------------------------------------

def check_structure(name, raw):
    """Every line ends with CR LF; in ENTITIES each POLYLINE has two or more VERTEX and a SEQEND,
    and no VERTEX or SEQEND stands outside a POLYLINE. Returns the header field texts."""
    if not raw.endswith(b"0\r\nENDSEC\r\n0\r\nEOF\r\n"):
        fail(name, "file does not end with the trailer")
    lines = raw.split(b"\r\n")
    if lines[-1] != b"" or any(b"\n" in line or b"\r" in line for line in lines):
        fail(name, "a line does not end with CR LF")
    lines = lines[:-1]
    fields = {}
    for index, variable in ((5, "EXTMIN"), (11, "EXTMAX"), (17, "LIMMIN"), (23, "LIMMAX")):
        fields[variable] = (lines[index + 2].decode(), lines[index + 4].decode())
    try:
        start = lines.index(b"ENTITIES") + 1
    except ValueError:
        fail(name, "no ENTITIES section")
        return fields
    vertices = None  # None: no polyline open; else the vertices counted in the open one
    for at in range(start, len(lines) - 1, 2):
        code, value = lines[at], lines[at + 1]
        if code != b"0":
            continue
        if value == b"POLYLINE":
            if vertices is not None:
                fail(name, "POLYLINE inside a POLYLINE")
            vertices = 0
        elif value == b"VERTEX":
            if vertices is None:
                fail(name, "VERTEX outside a POLYLINE")
            else:
                vertices += 1
        elif value == b"SEQEND":
            if vertices is None:
                fail(name, "SEQEND without a POLYLINE")
            elif vertices < 2:
                fail(name, f"POLYLINE with {vertices} vertices")
            vertices = None
        elif value in (b"CIRCLE", b"ENDSEC", b"EOF"):
            if vertices is not None:
                fail(name, f"{value.decode()} inside an open POLYLINE")
        else:
            fail(name, f"unexpected entity {value!r}")
    return fields


def header_field(value):
    """The ten-character header text of a value as the converter writes it."""
    return f"{value:>10}"[:10]


def check_conversion(name, kurvolt, plot_path, dxf_path, expected=None):
    """Converts one file and checks everything that can be checked; returns the loaded drawing."""
    code, output, errors = convert(kurvolt, plot_path, dxf_path)
    if code != 0:
        fail(name, f"exit code {code}; stderr: {errors[-2000:]}")
        return None
    if errors:
        fail(name, f"stderr not empty: {errors[-2000:]}")
    figures = reported_figures(output)
    if not {"polylines", "size", "minX", "maxX", "minY", "maxY"} <= figures.keys():
        fail(name, f"statistics incomplete in output: {output[-2000:]!r}")
        return None
    with open(dxf_path, "rb") as f:
        raw = f.read()
    fields = check_structure(name, raw)
    if len(raw) != figures["size"]:
        fail(name, f"size {len(raw)} but reported {figures['size']}")

    # The header holds the reported extents (cut to ten characters) and the limits 10 beyond.
    extents = {key: float(figures[key]) for key in ("minX", "maxX", "minY", "maxY")}
    wanted = {
        "EXTMIN": (header_field(figures["minX"]), header_field(figures["minY"])),
        "EXTMAX": (header_field(figures["maxX"]), header_field(figures["maxY"])),
    }
    for variable, texts in wanted.items():
        if fields[variable] != texts:
            fail(name, f"${variable} is {fields[variable]}, reported {texts}")

    drawing = ezdxf.readfile(dxf_path)
    entities = list(drawing.modelspace())
    polylines = [e for e in entities if e.dxftype() == "POLYLINE"]
    circles = [e for e in entities if e.dxftype() == "CIRCLE"]
    if len(polylines) + len(circles) != len(entities):
        fail(name, "entities other than POLYLINE and CIRCLE")
    if len(polylines) != figures["polylines"]:
        fail(name, f"{len(polylines)} polylines read, {figures['polylines']} reported")
    if len(circles) != figures["circles"]:
        fail(name, f"{len(circles)} circles read, {figures['circles']} reported")
    for e in entities:
        if e.dxf.layer != "DXF":
            fail(name, f"entity on layer {e.dxf.layer}")
            break
    for c in circles:
        if c.dxf.radius < 0:
            fail(name, f"negative radius {c.dxf.radius}")
            break

    # Only vertices enter the extents, so the extents lie inside the box of all vertices.
    points = [v.dxf.location for p in polylines for v in p.vertices]
    if extents["minX"] <= extents["maxX"]:
        low_x = min(p.x for p in points)
        high_x = max(p.x for p in points)
        low_y = min(p.y for p in points)
        high_y = max(p.y for p in points)
        if not (low_x <= extents["minX"] and extents["maxX"] <= high_x and
                low_y <= extents["minY"] and extents["maxY"] <= high_y):
            fail(name, f"extents {extents} outside the vertices' box {(low_x, low_y, high_x, high_y)}")
        limits = drawing.header.get("$LIMMIN")
        if max(abs(x) for x in extents.values()) < 99999 and \
                (abs(limits[0] - (extents["minX"] - 10)) > 0.0015 or abs(limits[1] - (extents["minY"] - 10)) > 0.0015):
            fail(name, f"$LIMMIN {limits} not 10 below the extents")
    elif figures["minX"] != "100000000000000000000.000" or figures["maxY"] != "-100000000000000000000.000":
        fail(name, f"empty extents reported as {figures}")

    if expected is not None:
        compare_with_model(name, polylines, circles, extents, expected)
    return drawing


# ---- generated plots -----------------------------------------------------------------------------

class Model:
    """What a plot of PU, PD, PA and CI instructions with integer pairs must turn into."""

    def __init__(self):
        self.polylines = []  # lists of (x, y) in plotter units
        self.circles = []  # (x, y, r) in plotter units
        self.included = []  # points that enter the extents


def generate_plot(rng, instructions):
    model = Model()
    text = ["IN;SP1;"]
    pen = (0, 0)
    current = None
    for _ in range(instructions):
        choice = rng.random()
        point = (rng.randint(-40000, 400000), rng.randint(-40000, 400000))
        if choice < 0.15:
            text.append(f"PU{point[0]},{point[1]};")
            current = None
            pen = point
        elif choice < 0.7:
            pairs = [(rng.randint(-40000, 400000), rng.randint(-40000, 400000)) for _ in range(rng.randint(1, 4))]
            text.append("PD" + ",".join(f"{x},{y}" for x, y in pairs) + ";")
            if current is None:
                current = [pen]
                model.polylines.append(current)
            for p in pairs:
                model.included += [pen, p]
                current.append(p)
                pen = p
        elif choice < 0.8:
            text.append(f"PA{point[0]},{point[1]};")
            pen = point
            if current is not None:
                current.append(point)
                model.included.append(point)
        else:
            radius = rng.randint(-4000, 4000)
            text.append(f"CI{radius};")
            current = None
            model.circles.append((pen[0], pen[1], abs(radius)))
        if rng.random() < 0.3:
            text.append("\r\n")
    for polyline in model.polylines:
        if len(polyline) == 1:
            polyline.append(polyline[0])
    return "".join(text).encode(), model


def close_enough(a, b):
    return abs(a - b) <= 0.0005 + 1e-9


def compare_with_model(name, polylines, circles, extents, model):
    if len(polylines) != len(model.polylines) or len(circles) != len(model.circles):
        fail(name, f"{len(polylines)} polylines and {len(circles)} circles, "
                   f"expected {len(model.polylines)} and {len(model.circles)}")
        return
    for index, (entity, points) in enumerate(zip(polylines, model.polylines)):
        read = [(v.dxf.location.x, v.dxf.location.y) for v in entity.vertices]
        if len(read) != len(points) or not all(
                close_enough(rx, x / 40) and close_enough(ry, y / 40) for (rx, ry), (x, y) in zip(read, points)):
            fail(name, f"polyline {index} is {read[:6]}..., expected {[(x / 40, y / 40) for x, y in points][:6]}...")
            return
    for index, (entity, (x, y, r)) in enumerate(zip(circles, model.circles)):
        c = entity.dxf.center
        if not (close_enough(c.x, x / 40) and close_enough(c.y, y / 40) and close_enough(entity.dxf.radius, r / 40)):
            fail(name, f"circle {index} is {c}, {entity.dxf.radius}; expected {(x / 40, y / 40, r / 40)}")
            return
    if model.included:
        box = {
            "minX": min(p[0] for p in model.included) / 40, "maxX": max(p[0] for p in model.included) / 40,
            "minY": min(p[1] for p in model.included) / 40, "maxY": max(p[1] for p in model.included) / 40,
        }
        if any(not close_enough(extents[key], box[key]) for key in box):
            fail(name, f"extents {extents}, expected {box}")


def edge_case_plots():
    """Plots for the mended faults and the edge cases, with their expected totals."""
    return {
        "empty.plt": (b"", 0, 0),
        "ticks_without_polyline.plt": (b"PU400,400;XT;YT;PD;XT;PU;", 3, 0),
        "final_circle_with_line_end.plt": (b"PA400,400;CI80;\r\n", 0, 1),
        "fraction_after_circle.plt": (b"CI80.5;\r\n", 0, 1),
        "negative_radius.plt": (b"CI-80;", 0, 1),
        "end_marker.plt": (b"PD400,400;PU;\x1aPD800,800;PU;CI5;", 1, 0),
        "control_bytes.plt": (bytes(b for b in range(32) if b != 0x1A) + b"PD1,1;" + bytes(range(128, 256)), 1, 0),
    }


def main():
    kurvolt, corpus, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    checked = 0
    corpus_missing = not os.path.isdir(corpus)
    if corpus_missing:
        print(f"HPGL corpus not found at {corpus}: the checks of real plot files need "
              "../shared/corpus/hpgl beside the repository")
        if os.environ.get("CI") == "true":
            fail(corpus, "missing in CI")

    for entry in [] if corpus_missing else sorted(os.listdir(corpus)):
        if entry == "SOURCES.md":
            continue
        check_conversion(entry, kurvolt, os.path.join(corpus, entry), os.path.join(work, entry + ".dxf"))
        checked += 1

    rng = random.Random(1985)
    for number in range(8):
        data, model = generate_plot(rng, rng.choice([1, 10, 300, 3000]))
        plot_path = os.path.join(work, f"generated_{number}.plt")
        with open(plot_path, "wb") as f:
            f.write(data)
        check_conversion(os.path.basename(plot_path), kurvolt, plot_path, plot_path + ".dxf", model)
        checked += 1

    for name, (data, polylines, circles) in edge_case_plots().items():
        plot_path = os.path.join(work, name)
        with open(plot_path, "wb") as f:
            f.write(data)
        drawing = check_conversion(name, kurvolt, plot_path, plot_path + ".dxf")
        if drawing is not None:
            found = [e.dxftype() for e in drawing.modelspace()]
            if found.count("POLYLINE") != polylines or found.count("CIRCLE") != circles:
                fail(name, f"entities {found}, expected {polylines} polylines and {circles} circles")
        checked += 1

    for message in failures:
        print("FAIL", message)
    print(f"{checked} plot files converted and read back, {len(failures)} failures")
    shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    return SKIPPED if corpus_missing else 0


if __name__ == "__main__":
    sys.exit(main())
