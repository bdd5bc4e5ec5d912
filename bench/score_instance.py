#!/usr/bin/env python3
"""Scores a filled roster against its benchmark instance, apart from the program's own score.

Usage: score_instance.py INSTANCE CSV
  INSTANCE  a benchmark instance file (SECTION_HORIZON, SECTION_SHIFTS, ...)
  CSV       the roster's cells as `quartivo export --format csv` writes them over the
            instance's horizon: Name,Date,Weekday,Text, people named by their instance IDs

Prints "broken N" and "score S" (lower is better), then one line per broken rule. A cell whose
text is not a shift ID of the instance is a day off. Exits 0 when no hard rule is broken, else 3.
"""
import csv
import sys
from collections import defaultdict


def read_instance(path):
    sections = defaultdict(list)
    current = None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("SECTION_"):
                current = line
                continue
            sections[current].append(line)
    inst = {"days": int(sections["SECTION_HORIZON"][0])}
    inst["shifts"] = {}
    for line in sections["SECTION_SHIFTS"]:
        sid, minutes, banned = (line.split(",") + [""])[:3]
        inst["shifts"][sid] = (int(minutes), [b for b in banned.split("|") if b])
    inst["staff"] = {}
    for line in sections["SECTION_STAFF"]:
        f = line.split(",")
        most = {}
        for part in f[1].split("|"):
            if "=" in part:
                k, v = part.split("=")
                most[k] = int(v)
        inst["staff"][f[0]] = {
            "most": most, "maxMin": int(f[2]), "minMin": int(f[3]), "maxRun": int(f[4]),
            "minRun": int(f[5]), "minOff": int(f[6]), "maxWeekends": int(f[7]),
        }
    inst["daysOff"] = {}
    for line in sections["SECTION_DAYS_OFF"]:
        f = line.split(",")
        inst["daysOff"][f[0]] = {int(d) for d in f[1:] if d != ""}
    inst["on"] = [(f[0], int(f[1]), f[2], int(f[3])) for f in (l.split(",") for l in sections["SECTION_SHIFT_ON_REQUESTS"])]
    inst["off"] = [(f[0], int(f[1]), f[2], int(f[3])) for f in (l.split(",") for l in sections["SECTION_SHIFT_OFF_REQUESTS"])]
    inst["cover"] = [(int(f[0]), f[1], int(f[2]), int(f[3]), int(f[4])) for f in (l.split(",") for l in sections["SECTION_COVER"])]
    return inst


def read_cells(path, inst):
    rows = defaultdict(dict)
    dates = set()
    with open(path, encoding="utf-8-sig", newline="") as f:
        for r in csv.DictReader(f):
            dates.add(r["Date"])
            rows[r["Name"]][r["Date"]] = r["Text"].strip()
    ordered = sorted(dates)
    if len(ordered) != inst["days"]:
        sys.exit("the CSV holds %d days, the instance %d" % (len(ordered), inst["days"]))
    roster = {}
    for person in inst["staff"]:
        cells = rows.get(person, {})
        roster[person] = [cells.get(d, "") if cells.get(d, "") in inst["shifts"] else None for d in ordered]
    return roster


def runs(worked, value):
    """(start, length) of each run of days whose worked flag equals value."""
    out, start = [], None
    for d, w in enumerate(worked + [not value]):
        if w == value and start is None:
            start = d
        elif w != value and start is not None:
            out.append((start, d - start))
            start = None
    return out


def score(inst, roster):
    days, broken, total = inst["days"], [], 0
    for p, s in inst["staff"].items():
        row = roster[p]
        worked = [c is not None for c in row]
        for d in range(days - 1):
            if row[d] and row[d + 1] and row[d + 1] in inst["shifts"][row[d]][1]:
                broken.append("%s: %s then %s on day %d" % (p, row[d], row[d + 1], d + 1))
        for sid in inst["shifts"]:
            n = sum(1 for c in row if c == sid)
            if n > s["most"].get(sid, days):
                broken.append("%s: %d shifts %s, most %d" % (p, n, sid, s["most"].get(sid, days)))
        minutes = sum(inst["shifts"][c][0] for c in row if c)
        if not s["minMin"] <= minutes <= s["maxMin"]:
            broken.append("%s: %d minutes, not within %d..%d" % (p, minutes, s["minMin"], s["maxMin"]))
        for start, length in runs(worked, True):
            if length > s["maxRun"]:
                broken.append("%s: %d days in a row from day %d" % (p, length, start))
            if length < s["minRun"] and start > 0 and start + length < days:
                broken.append("%s: a run of %d days from day %d" % (p, length, start))
        for start, length in runs(worked, False):
            if length < s["minOff"] and start > 0 and start + length < days:
                broken.append("%s: %d days off from day %d" % (p, length, start))
        weekends = sum(1 for sat in range(5, days, 7) if worked[sat] or (sat + 1 < days and worked[sat + 1]))
        if weekends > s["maxWeekends"]:
            broken.append("%s: %d weekends, most %d" % (p, weekends, s["maxWeekends"]))
        for d in inst["daysOff"].get(p, ()):
            if d < days and worked[d]:
                broken.append("%s: works on day off %d" % (p, d))
    for p, d, sid, w in inst["on"]:
        if roster[p][d] != sid:
            total += w
    for p, d, sid, w in inst["off"]:
        if roster[p][d] == sid:
            total += w
    for d, sid, need, under, over in inst["cover"]:
        have = sum(1 for p in roster if roster[p][d] == sid)
        total += (need - have) * under if have < need else (have - need) * over
    return broken, total


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    inst = read_instance(sys.argv[1])
    broken, total = score(inst, read_cells(sys.argv[2], inst))
    print("broken %d" % len(broken))
    print("score %d" % total)
    for b in broken:
        print("  " + b)
    sys.exit(3 if broken else 0)


if __name__ == "__main__":
    main()
