#!/usr/bin/env python3
"""Writes the sample board of this folder: SR.LOG and AREAS.BBS, and prints the figures that
a run over them should report, worked out from what was written rather than read back.

Run from anywhere: python3 examples/make_sample_board.py"""

import datetime
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))

# (path word, tag, description); a path word "P" makes a passthrough area.
AREAS = [
    ("C:\\KBBS\\MSGS\\NETMAIL", "NETMAIL", "Private netmail"),
    ("C:\\KBBS\\MSGS\\LOCAL", "LOCAL_CHAT", "Local chatter"),
    ("C:\\KBBS\\MSGS\\SYSOP", "SYSOP", "Messages to the sysop"),
    ("C:\\KBBS\\MSGS\\FIDONEWS", "FIDONEWS", "Weekly news"),
    ("C:\\KBBS\\MSGS\\NET_DEV", "NET_DEV", "Network software development"),
    ("C:\\KBBS\\MSGS\\MODEM", "MODEM", "Modems and lines"),
    ("C:\\KBBS\\MSGS\\XMODEM", "XMODEM", "File transfer protocols"),
    ("C:\\KBBS\\MSGS\\C_ECHO", "C_ECHO", "C programming"),
    ("C:\\KBBS\\MSGS\\PASCAL", "PASCAL", "Pascal programming"),
    ("C:\\KBBS\\MSGS\\ASM", "80XXX", "Assembly language"),
    ("C:\\KBBS\\MSGS\\OS2", "OS2", "OS/2 users"),
    ("C:\\KBBS\\MSGS\\DOS_HELP", "DOS_HELP", "DOS questions"),
    ("C:\\KBBS\\MSGS\\HAM", "HAM_RADIO", "Amateur radio"),
    ("C:\\KBBS\\MSGS\\ASTRO", "ASTRONOMY", "Amateur astronomy"),
    ("C:\\KBBS\\MSGS\\COOKING", "COOKING", "Recipes"),
    ("C:\\KBBS\\MSGS\\GARDEN", "GARDENING", "Gardening"),
    ("C:\\KBBS\\MSGS\\WEATHER", "WEATHER", "Weather watch"),
    ("C:\\KBBS\\MSGS\\TREK", "STARTREK", "Star-gazing fiction"),
    ("C:\\KBBS\\MSGS\\BOOKS", "BOOKS", "Book reviews"),
    ("C:\\KBBS\\MSGS\\MOVIES", "MOVIES", "Film talk"),
    ("C:\\KBBS\\MSGS\\CHESS", "CHESS", "Correspondence chess"),
    ("C:\\KBBS\\MSGS\\GAMES", "DOOR_GAMES", "Door games"),
    ("C:\\KBBS\\MSGS\\FORSALE", "FOR_SALE", "Buy and sell"),
    ("C:\\KBBS\\MSGS\\JOBS", "JOBS", "Job offers"),
    ("C:\\KBBS\\MSGS\\HUMOR", "HUMOR", "Jokes"),
    ("C:\\KBBS\\MSGS\\POLITICS", "POLITICS", "Politics"),
    ("P", "SHAREWARE", "1:261/1000 1:261/1010"),
    ("P", "VIRUS_INFO", "1:261/1000"),
    ("P", "LINUX", "1:261/1000 1:261/1020"),
    ("P", "ELECTRONICS", "1:261/1000"),
    ("C:\\KBBS\\MSGS\\ANNOUNCE", "ANNOUNCE", "Board announcements (local only)"),
    ("P", "HOSTS_LIST", "1:261/1000"),
]
# Areas that never get mail over the log, and a tag the board does not carry.
QUIET = {"ANNOUNCE", "HOSTS_LIST", "POLITICS"}
FOREIGN_TAG = "BADECHO"

FIRST_DAY = datetime.date(1993, 3, 1)
DAYS = 14


def write_dos(name, lines):
    with open(os.path.join(HERE, name), "wb") as out:
        for line in lines:
            out.write(line.encode("ascii") + b"\r\n")


def areas_file():
    lines = [
        "Heron Point BBS message areas - path, tag, uplinks or description",
        "; Local and echo areas with a message base on this board",
        "",
    ]
    for i, (path, tag, note) in enumerate(AREAS):
        if i == 26:
            lines += ["", "   ; Passthrough areas: forwarded to the downlinks, no local base"]
        lines.append(f"{path:<24}{tag:<14}{note}")
    lines.append("; end of list")
    return lines


def log_file(rng):
    tossed, netmail, extracted, duplicates = 0, 0, 0, 0
    per_area = {tag: 0 for _, tag, _ in AREAS}
    per_area[FOREIGN_TAG] = 0
    sessions, first, last = 0, None, None
    busy = [tag for _, tag, _ in AREAS if tag not in QUIET and tag != "NETMAIL"]
    lines = ["Sorrel! mail processor log opened", ""]
    for d in range(DAYS):
        day = FIRST_DAY + datetime.timedelta(days=d)
        date = day.strftime("%m/%d/%Y")
        # One or two sessions a day; one day has none (the uplink was down).
        if d == 9:
            lines.append(f"Poll of 1:261/1000 failed on {date}, no packets")
            continue
        for hour in ([3, 19] if d % 3 else [4]):
            sessions += 1
            if first is None:
                first = date
            last = date
            minute = rng.randrange(0, 50)
            lines.append(f"START TIME {hour:02d}:{minute:02d} {date}")
            lines.append(f"Unpacking 0{day.month}{day.day:02d}{hour:02d}.PKT from 1:261/1000")
            if rng.random() < 0.5:
                lines.append("Packet password ok, 2 bundles")
            for dup_msg in range(rng.randrange(0, 3)):
                n = rng.randrange(1, 6)
                area = rng.choice(busy)
                lines.append(f"Msg {n} DUPLICATE in area {area}, dropped")
                duplicates += n
            count = rng.randrange(1, 5)
            lines.append(f"# {count:3d} NETMAIL msgs TOSSED into area NETMAIL")
            netmail += 1
            tossed += count
            per_area["NETMAIL"] += count
            for area in rng.sample(busy, rng.randrange(6, 12)):
                count = rng.randrange(1, 40)
                lines.append(f"# {count:3d} ECHO msgs TOSSED into area {area}")
                tossed += count
                per_area[area] += count
            if d == 5 and hour == 3:
                count = 7
                lines.append(f"# {count:3d} ECHO msgs TOSSED into area {FOREIGN_TAG}")
                lines.append(f"Area {FOREIGN_TAG} is not in AREAS.BBS, msgs kept in BADMSGS")
                tossed += count
                per_area[FOREIGN_TAG] += count
            lines.append("Scanning message base for outbound mail")
            for area in rng.sample(busy, rng.randrange(1, 4)):
                count = rng.randrange(1, 9)
                lines.append(f"# {count:3d} ECHO msgs EXTRACTED from area {area}")
                extracted += count
            lines.append("Packing outbound mail for 1:261/1000")
            lines.append(f"STOP TIME {hour:02d}:{minute + 7:02d} {date}")
            lines.append("")
    lines.append("Sorrel! mail processor log closed")
    figures = dict(tossed=tossed, netmail=netmail, extracted=extracted, duplicates=duplicates,
                   sessions=sessions, first=first, last=last, per_area=per_area)
    return lines, figures


def main():
    rng = random.Random(1993)
    write_dos("AREAS.BBS", areas_file())
    lines, f = log_file(rng)
    write_dos("SR.LOG", lines)

    first = datetime.datetime.strptime(f["first"], "%m/%d/%Y").date()
    last = datetime.datetime.strptime(f["last"], "%m/%d/%Y").date()
    # What each slot of the area table gets: a tossed count adds to a slot whose tag equals
    # the log's tag, and again to a slot whose tag without its first character equals it. So
    # a passthrough tag (stored behind its mark) matches, and XMODEM also gets MODEM's mail.
    slot_tags = [("\x7f" + tag if path == "P" else tag) for path, tag, _ in AREAS]
    slot_counts = [0] * len(slot_tags)
    for tag, count in f["per_area"].items():
        for i, slot_tag in enumerate(slot_tags):
            slot_counts[i] += count * ((slot_tag == tag) + (slot_tag[1:] == tag))
    listed = [(("P " if path == "P" else "  ") + tag, slot_counts[i])
              for i, (path, tag, _) in enumerate(AREAS) if slot_counts[i] > 0]
    print(f"log lines            {len(lines)}")
    print(f"messages processed   {f['tossed']}")
    print(f"netmail              {f['netmail']}")
    print(f"extracted            {f['extracted']}")
    print(f"duplicates           {f['duplicates']}")
    print(f"percent duplicates   {f['duplicates'] / f['tossed'] * 100:.2f}")
    print(f"sessions             {f['sessions']}")
    print(f"areas defined        {len(AREAS)}")
    print(f"days of activity     {max((last - first).days, 1)}")
    print(f"date range           {f['first'][:6]}{f['first'][8:]} - {f['last'][:6]}{f['last'][8:]}")
    print(f"{FOREIGN_TAG} (not in the areas file) {f['per_area'][FOREIGN_TAG]}")
    print(f"areas listed         {len(listed)}")
    for tag, count in listed:
        print(f"  {count:7d} {tag}")
    print(f"log tags' own counts  MODEM {f['per_area']['MODEM']}  XMODEM {f['per_area']['XMODEM']}")


if __name__ == "__main__":
    main()
