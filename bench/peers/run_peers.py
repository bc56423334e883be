#!/usr/bin/python3
"""pagelens beside open trackers, on the same realistic-camera frames, in one run.

  bench/peers/run_peers.py --build build --frames FRAMES --plane-tracker OPENCV/samples/python

Films the frames once (bench_peer_frames, kept in FRAMES for later runs), then searches every
frame with `pagelens recognise` (the card viewer's rule, whole frame then windows; and
--recognition per-frame), OpenCV's plane_tracker sample (its PlaneTracker class, run as it is,
fed our frames) and mind-ar in headless Chromium (mindar_peer.mjs), and prints one table.
A frame counts as found when the mean distance of the four corners from the truth is at most
10 px; found further off is "off"; a reading frame announced as another page is "wrong", and so
is a near or far frame in which the next card of its set is found (each is searched for it too).
Costs are the median search time of one frame, pagelens and plane_tracker pinned to one core.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
SETS = ("near", "far", "reading")
ROW_NAMES = {
    "near": "cards near (30-75 % of the width)",
    "far": "cards and pages far (15-35 %, anywhere)",
    "reading": "reading pages (unit's pages together)",
}
FOUND_PIXELS = 10.0
FRAME_WIDTH = 640  # bench_peer_frames films 640 x 480


def fail(line):
    print("run_peers: " + line, file=sys.stderr)
    sys.exit(2)


def cornerError(found, truth):
    return sum(((f[0] - t[0]) ** 2 + (f[1] - t[1]) ** 2) ** 0.5 for f, t in zip(found, truth)) / 4


def cores(n):
    """n cores of our own affinity, one per worker, so each peer's cost is one core's."""
    mine = sorted(os.sched_getaffinity(0))
    return mine[-n:] if len(mine) >= n else mine


# --- pagelens -------------------------------------------------------------------------------


def pagelensGroup(args):
    program, frames, group, patterns, mode, core = args
    reading = group["set"] == "reading"
    cmd = ["taskset", "-c", str(core), program, "recognise"]
    for p in patterns:
        cmd += ["--pattern", os.path.join(frames, p)]
    # The card viewer: refinement on, minimum 20; the reading finder: refinement off, minimum 14.
    cmd += ["--min-matches", "14"] if reading else ["--refine", "--min-matches", "20"]
    if mode == "per-frame":
        cmd += ["--recognition", "per-frame"]
    cmd += [os.path.join(frames, f["file"]) for f in group["frames"]]
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError("pagelens recognise failed: " + run.stderr.strip())
    out = []
    for line in run.stdout.splitlines():
        j = json.loads(line)
        # One pattern: index -1 means that pattern.
        index = j["index"] if len(patterns) > 1 else 0
        out.append({"found": j["found"], "index": index if j["found"] else -1, "corners": j.get("corners"),
                    "ms": j["ms"]})
    return out


# --- OpenCV's plane_tracker sample ----------------------------------------------------------

planeTrackerModule = None


def planeTrackerInit(samples, core):
    global planeTrackerModule
    os.sched_setaffinity(0, {core.get()})
    sys.path.insert(0, samples)
    import cv2

    cv2.setNumThreads(1)
    import plane_tracker

    planeTrackerModule = plane_tracker


def planeTrackerGroup(args):
    frames, group, patterns = args
    import cv2

    tracker = planeTrackerModule.PlaneTracker()
    for i, p in enumerate(patterns):
        image = cv2.imread(os.path.join(frames, p))
        h, w = image.shape[:2]
        # The whole picture is the target, as a user would draw its box.
        tracker.add_target(image, (0, 0, w, h), data=i)
    out = []
    for f in group["frames"]:
        frame = cv2.imread(os.path.join(frames, f["file"]))
        t0 = time.perf_counter()
        tracked = tracker.track(frame)
        ms = (time.perf_counter() - t0) * 1000
        if tracked:
            best = tracked[0]  # it sorts by inlier count
            out.append({"found": True, "index": best.target.data, "corners": best.quad.tolist(), "ms": ms})
        else:
            out.append({"found": False, "index": -1, "corners": None, "ms": ms})
    return out


# --- scoring --------------------------------------------------------------------------------


FAR_BINS = ("far, under 20 % of the width", "far, 20-25 %", "far, 25-30 %", "far, 30 % and over")


def widthBin(truth):
    """The far frame's bin by the picture's width in it: the mean of its top and bottom edges."""
    c = truth["corners"]
    edge = lambda a, b: ((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) ** 0.5
    share = (edge(c[0], c[1]) + edge(c[3], c[2])) / 2 / FRAME_WIDTH
    return FAR_BINS[0 if share < 0.20 else 1 if share < 0.25 else 2 if share < 0.30 else 3]


def decoys(groups):
    """Each near or far group's next card of its set, searched for in its frames as well."""
    out = {}
    for s in ("near", "far"):
        same = [g for g in groups if g["set"] == s]
        for i, g in enumerate(same):
            out[id(g)] = same[(i + 1) % len(same)]
    return out


class Score:
    def __init__(self):
        self.frames = self.found = self.off = self.wrong = 0
        self.ms = []

    def addDecoy(self, hit):
        self.wrong += bool(hit and hit["found"])

    def add(self, truth, hit):
        self.frames += 1
        if hit.get("ms") is not None:
            self.ms.append(hit["ms"])
        if not hit or not hit["found"]:
            return
        if hit["index"] != truth["index"]:
            self.wrong += 1
        elif cornerError(hit["corners"], truth["corners"]) <= FOUND_PIXELS:
            self.found += 1
        else:
            self.off += 1

    def cell(self, reading):
        if not self.frames:
            return "-"
        # Reading announces a page: the right page counts, its corners told apart as "off".
        right = self.found + (self.off if reading else 0)
        text = "%5.1f %%" % (100.0 * right / self.frames)
        bad = []
        if self.off:
            bad.append("%d off" % self.off)
        bad.append("%d wrong" % self.wrong)
        return text + (" (" + ", ".join(bad) + ")" if bad else "")

    def cost(self):
        return "%.1f ms" % statistics.median(self.ms) if self.ms else "-"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build", help="the release build folder (pagelens, bench_peer_frames)")
    ap.add_argument("--frames", required=True, help="folder of the frames; filmed when it has none")
    ap.add_argument("--plane-tracker", help="OpenCV's samples/python folder (apt-get source opencv)")
    ap.add_argument("--no-mindar", action="store_true", help="leave mind-ar out")
    ap.add_argument("--keep-mindar", action="store_true",
                    help="score mind-ar's results of an earlier run on the same frames instead of running it again")
    ap.add_argument("--workers", type=int, default=4, help="cores searched on side by side (default 4)")
    ap.add_argument("--film", default="", help="bench_peer_frames options, e.g. '--near=6 --far=6'")
    a = ap.parse_args()

    program = os.path.join(a.build, "pagelens")
    filmer = os.path.join(a.build, "bench_peer_frames")
    for p in (program, filmer):
        if not os.access(p, os.X_OK):
            fail("%s is not built (cmake --build %s --target pagelens bench_peer_frames)" % (p, a.build))
    if a.plane_tracker and not os.path.isfile(os.path.join(a.plane_tracker, "plane_tracker.py")):
        fail("no plane_tracker.py in " + a.plane_tracker)
    index = os.path.join(a.frames, "frames.json")
    if not os.path.isfile(index):
        if subprocess.run([filmer, a.frames] + a.film.split()).returncode != 0:
            fail("filming the frames failed")
    with open(index) as f:
        groups = json.load(f)
    if not groups:
        fail("no frames in " + index)

    results = {}  # (peer, set) -> Score
    columns = ["pagelens", "pagelens per-frame"]

    def score(peer, group, hits, decoy=False):
        s = results.setdefault((peer, group["set"]), Score())
        for truth, hit in zip(group["frames"], hits):
            s.addDecoy(hit) if decoy else s.add(truth, hit)
            if group["set"] == "far" and not decoy:
                results.setdefault((peer, widthBin(truth)), Score()).add(truth, hit)

    nextCard = decoys(groups)
    # Every group searched for its own patterns, and near and far ones for the next card.
    searches = [(g, g["patterns"], False) for g in groups]
    searches += [(g, nextCard[id(g)]["patterns"], True) for g in groups if id(g) in nextCard]

    started = time.time()
    pins = cores(a.workers)
    jobs = [(program, a.frames, g, patterns, mode, pins[i % len(pins)]) for mode in ("tracked", "per-frame")
            for i, (g, patterns, _) in enumerate(searches)]
    with ThreadPoolExecutor(len(pins)) as pool:
        for job, hits, (_, _, decoy) in zip(jobs, pool.map(pagelensGroup, jobs), searches * 2):
            score("pagelens" if job[4] == "tracked" else "pagelens per-frame", job[2], hits, decoy)
    print("pagelens: %.0f s" % (time.time() - started), file=sys.stderr)

    if a.plane_tracker:
        columns.append("plane_tracker")
        started = time.time()
        import multiprocessing

        queue = multiprocessing.Manager().Queue()
        for c in pins:
            queue.put(c)
        with ProcessPoolExecutor(len(pins), initializer=planeTrackerInit,
                                 initargs=(os.path.abspath(a.plane_tracker), queue)) as pool:
            work = [(a.frames, g, patterns) for g, patterns, _ in searches]
            for (g, _, decoy), hits in zip(searches, pool.map(planeTrackerGroup, work)):
                score("plane_tracker", g, hits, decoy)
        print("plane_tracker: %.0f s" % (time.time() - started), file=sys.stderr)

    mindarNote = ""
    if not a.no_mindar:
        started = time.time()
        lines = os.path.join(a.frames, "mindar.jsonl")
        if not os.path.isdir(os.path.join(HERE, "node_modules", "mind-ar")):
            print("mind-ar: not installed (npm ci --ignore-scripts in bench/peers)", file=sys.stderr)
            code = "not installed"
        elif a.keep_mindar and os.path.isfile(lines):
            print("mind-ar: its results of the earlier run", file=sys.stderr)
            code = 0
        else:
            run = subprocess.run(["node", os.path.join(HERE, "mindar_peer.mjs"), a.frames, lines])
            code = run.returncode and "exit %d" % run.returncode
        if code != 0:
            mindarNote = "mind-ar did not run (%s): see its lines above" % code
        else:
            byFile, decoyFile = {}, {}
            with open(lines) as f:
                for line in f:
                    j = json.loads(line)
                    (decoyFile if "decoy" in j else byFile)[j["file"]] = j
            columns += ["mind-ar centre", "mind-ar 9 windows"]
            for g in groups:
                # A far page is matched against its own page of its unit's targets.
                for window, name in (("centre", "mind-ar centre"), ("cycle", "mind-ar 9 windows")):
                    hits = []
                    for fr in g["frames"]:
                        j = byFile.get(fr["file"])
                        hit = dict(j[window]) if j else {"found": False, "index": -1, "ms": None}
                        if j and j["only"] >= 0 and hit["found"]:
                            hit["index"] = 0
                        hits.append(hit)
                    score(name, g, hits)
                    if id(g) in nextCard:
                        score(name, g, [decoyFile.get(fr["file"], {}).get(window) for fr in g["frames"]], True)
            print("mind-ar: %.0f s" % (time.time() - started), file=sys.stderr)

    counts = {s: sum(len(g["frames"]) for g in groups if g["set"] == s) for s in SETS}
    width = 26

    def table(title, rows):
        if not rows:
            return
        print("\n" + title)
        print("| %-44s | %s |" % ("frames", " | ".join("%-*s" % (width, c) for c in columns)))
        print("|%s|%s|" % ("-" * 46, "|".join("-" * (width + 2) for _ in columns)))
        for name, cells in rows:
            print("| %-44s | %s |" % (name, " | ".join("%-*s" % (width, x) for x in cells)))

    sys.stderr.flush()
    table("near, far: found within %g px of the true corners (off: found further off);\n"
          "reading: the right page announced (off: its corners further off; wrong: another page)" % FOUND_PIXELS,
          [("%s, %d" % (ROW_NAMES[s], counts[s]), [results.get((c, s), Score()).cell(s == "reading") for c in columns])
           for s in SETS if counts[s]])
    bins = [(b, results.get((columns[0], b), Score()).frames) for b in FAR_BINS]
    table("the far frames by the picture's width in the frame (found within %g px)" % FOUND_PIXELS,
          [("%s, %d" % (b, n), ["%5.1f %%" % (100.0 * results.get((c, b), Score()).found / n) for c in columns])
           for b, n in bins if n])
    table("median search time of one frame (pagelens, plane_tracker: one core; mind-ar: its WebGL on SwiftShader)",
          [(ROW_NAMES[s], [results.get((c, s), Score()).cost() for c in columns]) for s in SETS if counts[s]])
    if mindarNote:
        print("\n" + mindarNote)
    if not a.plane_tracker:
        print("\nplane_tracker left out: give --plane-tracker with OpenCV's samples/python folder")


if __name__ == "__main__":
    main()
