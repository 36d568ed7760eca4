#!/bin/sh
# Compares, byte for byte, what two builds of VARNEX.EXE do: the build of a git commit (by
# default de3ccc3) and the build of the current working tree. Both are Release builds without
# the test suite; each run uses a copy of the pristine VARNEX.EXE its build makes.
#
#   sh tools/compare_builds.sh [COMMIT]
#
# Every board below is set up twice, once for each build, with /INIT and its six answers on
# standard input, always in the same directory ($scratch/run/board), so that a path that a
# message names is the same for both and nothing needs rewriting. Then, for each board, every
# run starts from a fresh copy of the set-up board (a run rewrites VARNEX.EXE's settings block
# and counts itself): /B, /B /P, /B /A, /B /S, /B in the C locale (the ASCII lines), and an
# interactive run on a pseudo-terminal of 80 by 25 (TERM=xterm) that presses the space bar
# whenever the output has been quiet for a moment, until the process ends. The run of the one
# build follows the run of the other at once, so both see the same day.
#
# Compared for each run: standard output, standard error, the exit code, the display file
# (VARNEX.BBS), the 388 bytes of the settings block in VARNEX.EXE after the run (found by its
# 10-byte marker, which no run changes; the rest of the executables differ between builds), the
# board directory's other files (names, a checksum of each, VARNEX.EXE's permission bits), and
# for the interactive run every byte written to the terminal. The /INIT runs are compared too,
# and the pristine executables' blocks.
#
# Every difference is listed (board, run, output, a short diff or a hex excerpt); the last line
# is "N runs compared, M differences". Exit code 0 when there is none, 1 when there are
# differences, 2 when a build or the set-up fails.
#
# Only one thing is normalised: the name of a temporary file that a store leaves behind
# (".VARNEX.EXE.new-PID-N", ".VARNEX.BBS.new-PID-N") holds the process id, so in the listing of
# the board directory that number becomes "PID"; the file's checksum is still compared. Nothing
# else is rewritten: the outputs are compared exactly as written.
#
# Environment:
#   VARNEX_COMPARE_JOBS      build jobs (default 6)
#   VARNEX_COMPARE_DIR       scratch directory (default build-compare/ of the checkout); the
#                            builds stay there, so a second comparison rebuilds only what changed
#   VARNEX_COMPARE_QUIET_MS  how long the terminal must be quiet before a key (default 300)
#   VARNEX_COMPARE_LARGE=0   leaves out the large logs (several MiB, scanned on threads)
#   VARNEX_COMPARE_SAMPLES   another directory of processors' samples (as tests/data/mail-processors/)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)

case "${1:-}" in
  -h | --help)
    sed -n '2,/^set -eu/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit 0
    ;;
esac
commit=${1:-de3ccc3}
jobs=${VARNEX_COMPARE_JOBS:-6}
scratch=${VARNEX_COMPARE_DIR:-$top/build-compare}
quiet_ms=${VARNEX_COMPARE_QUIET_MS:-300}
large=${VARNEX_COMPARE_LARGE:-1}

. "$top/tools/prerequisites.sh"
varnex_need_packages
for tool in git python3 gzip iconv timeout od cmp diff; do
  command -v "$tool" >/dev/null 2>&1 || { echo "compare_builds: $tool is needed" >&2; exit 2; }
done

rev=$(git -C "$top" rev-parse --verify --quiet "$commit^{commit}") || {
  echo "compare_builds: $commit names no commit" >&2
  exit 2
}
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

# ---------------------------------------------------------------------------------------------
# The two builds.

# The commit's sources, exported once: while the commit stays the same the files keep their
# times, so the build is incremental.
old_src=$scratch/src-old
if [ "$(cat "$old_src/.compare-commit" 2>/dev/null || true)" != "$rev" ]; then
  rm -rf "$old_src" "$scratch/build-old"
  mkdir -p "$old_src"
  git -C "$top" archive --format=tar -o "$scratch/src-old.tar" "$rev"
  tar -x -C "$old_src" -f "$scratch/src-old.tar"
  rm -f "$scratch/src-old.tar"
  echo "$rev" >"$old_src/.compare-commit"
fi

build() {  # source directory, build directory
  echo "Building $1 in $2"
  # shellcheck disable=SC2046  # the generator's option is two words, or none
  cmake -S "$1" -B "$2" $(varnex_generator) -DCMAKE_BUILD_TYPE=Release -DVARNEX_TESTS=OFF >"$scratch/cmake.log" 2>&1 || {
    cat "$scratch/cmake.log"
    echo "compare_builds: cmake failed for $1" >&2
    exit 2
  }
  cmake --build "$2" -j "$jobs" --target varnex >"$scratch/build.log" 2>&1 || {
    tail -n 40 "$scratch/build.log"
    echo "compare_builds: the build of $1 failed" >&2
    exit 2
  }
  [ -f "$2/pristine/VARNEX.EXE" ] || { echo "compare_builds: no $2/pristine/VARNEX.EXE" >&2; exit 2; }
}
build "$old_src" "$scratch/build-old"
build "$top" "$scratch/build-new"
exe_old=$scratch/build-old/pristine/VARNEX.EXE
exe_new=$scratch/build-new/pristine/VARNEX.EXE
echo "Comparing $(git -C "$top" log -1 --format='%h %s' "$rev" | cut -c1-70)"
echo "     with the working tree of $top"

# ---------------------------------------------------------------------------------------------
# The boards: each a directory of files and the six /INIT answers. Their inputs come from the
# commit's export, so they stay the same while the working tree is restructured.

boards=$scratch/boards
rm -rf "$boards"
mkdir -p "$boards"
src=$old_src
samples=$src/tests/data/mail-processors

# new_board NAME LOG AREAS [BOARD-NAME]: the directory $b/ to fill, and the answers.
new_board() {
  b=$boards/$1
  mkdir -p "$b/files"
  printf '%s\n' "$2" "$3" VARNEX.BBS "${4:-Heron Point BBS}" 1-555-010-0142 ATVIEW.EXE >"$b/answers"
  b=$b/files
}
# Lines of standard input with CR LF after each (as Sorrel writes its log), CR alone, LF alone.
crlf() { awk '{ printf "%s\r\n", $0 }'; }
cr() { awk '{ printf "%s\r", $0 }'; }

new_board sample SR.LOG AREAS.BBS
cp "$src/examples/SR.LOG" "$src/examples/AREAS.BBS" "$b/"

# The areas file of the report tests, with a log of sessions over its areas: netmail,
# passthrough areas (ECHO, NETDEV), an area it does not define, duplicates both ways.
sorrel_log() {
  cat <<'EOF'
Sorrel! mail processor log opened

START TIME 02:10 11/28/1994
Unpacking 112801.PKT from 1:2/3
#   3 NETMAIL msgs TOSSED into area FIDO_NET
#  12 ECHO msgs TOSSED into area SYSOP
#   5 ECHO msgs TOSSED into area ECHO
Msg 4 DUPLICATE in area SYSOP, dropped
#   2 ECHO msgs EXTRACTED from area SYSOP
STOP TIME 02:14 11/28/1994

START TIME 03:00 11/30/1994
#   7 ECHO msgs TOSSED into area NETDEV
#   1 ECHO msgs TOSSED into area local
#   9 ECHO msgs TOSSED into area UNKNOWN_AREA
# 6 DUPLICATE msgs TOSSED into area MODEMS
#  11 ECHO msgs EXTRACTED from area LOCAL
STOP TIME 03:05 11/30/1994
START TIME 23:58 12/31/1994
#  40 ECHO msgs TOSSED into area MODEMS
Msg 17 DUPLICATE
#   2 NETMAIL msgs TOSSED into area FIDO_NET
STOP TIME 00:03 01/01/1995
EOF
}
new_board sorrel-test-areas SR.LOG AREAS.BBS "Test Board"
cp "$src/tests/report/board_areas.bbs" "$b/AREAS.BBS"
sorrel_log | crlf >"$b/SR.LOG"

# Malformed counts: each gives an "ERROR!" line while the scan goes on.
new_board sorrel-malformed sr.log areas.bbs
cp "$src/tests/report/board_areas.bbs" "$b/areas.bbs"
{
  echo "START TIME 10:00 03/12/1991"
  echo "# 5 NETMAIL msgs TOSSED to area FIDO_NET"
  echo "# 1x ECHO msgs TOSSED into area SYSOP"
  echo "Msg 1x DUPLICATE"
  echo "Msg 2147483648 DUPLICATE"
  echo "# 3z ECHO msgs EXTRACTED"
  echo "# 6x DUPLICATE msgs TOSSED into area LOCAL"
  echo "#5 ECHO msgs x TOSSED into area LOCAL"
  echo "# -4 ECHO msgs TOSSED into area LOCAL"
  echo "# \$10 ECHO msgs TOSSED into area MODEMS"
  echo "STOP TIME 10:05 03/12/1991"
} | crlf >"$b/SR.LOG"

# A code 26 in the middle: what follows it is not read.
new_board sorrel-code26 SR.LOG AREAS.BBS
cp "$src/tests/report/board_areas.bbs" "$b/AREAS.BBS"
{
  sorrel_log | sed -n '1,10p' | crlf
  printf '\032'
  sorrel_log | sed -n '11,$p' | crlf
} >"$b/SR.LOG"

# Other line ends: LF alone (no CR in the file, so its lines end at LF) and CR alone.
new_board sorrel-lf SR.LOG AREAS.BBS
cp "$src/tests/report/board_areas.bbs" "$b/AREAS.BBS"
sorrel_log >"$b/SR.LOG"
new_board sorrel-cr SR.LOG AREAS.BBS
cp "$src/tests/report/board_areas.bbs" "$b/AREAS.BBS"
sorrel_log | cr >"$b/SR.LOG"

# Enough areas for three listing pages, every seventh one passthrough.
new_board sorrel-pages SR.LOG AREAS.BBS "Many Areas BBS"
awk 'BEGIN {
  print "Areas of a board with many areas"
  for (i = 1; i <= 62; ++i) {
    if (i % 7 == 0) printf "P AREA_%02d 1:2/3\r\n", i
    else printf "C:\\MSGS\\A%02d AREA_%02d Area number %d\r\n", i, i, i
  }
}' >"$b/AREAS.BBS"
awk 'BEGIN {
  print "START TIME 01:00 06/01/1996"
  for (i = 1; i <= 62; ++i) if (i % 5 != 0) printf "# %3d ECHO msgs TOSSED into area AREA_%02d\n", (i * 37) % 200 + 1, i
  print "#   4 ECHO msgs TOSSED into area NOT_DEFINED"
  print "STOP TIME 01:30 06/01/1996"
}' | crlf >"$b/SR.LOG"

# A log of random bytes (a fixed seed), an empty log, an empty areas file.
new_board noise SR.LOG AREAS.BBS
cp "$src/examples/AREAS.BBS" "$b/"
python3 -c 'import random, sys; sys.stdout.buffer.write(random.Random(1993).randbytes(65536))' >"$b/SR.LOG"
# Lines of Sorrel's kinds drawn at random (a fixed seed): counts good and now and then
# malformed, areas defined or not, in any letter case, sessions opened and closed anywhere,
# empty lines and lines of noise, every kind of line end.
new_board sorrel-random-lines SR.LOG AREAS.BBS
cp "$src/examples/AREAS.BBS" "$b/"
python3 - "$b/AREAS.BBS" >"$b/SR.LOG" <<'EOF'
import random, sys
rng = random.Random(1994)
rows = open(sys.argv[1], encoding="latin-1").read().splitlines()[1:]
tags = [r.split()[1] for r in rows if len(r.split()) >= 2 and not r.startswith(";")]
tags += ["NOT_AN_AREA", "netmail", "Sysop"]
def count():
    if rng.random() < 0.995:
        return str(rng.randrange(1, 60))
    return rng.choice(["1x", "x", "-3", "$1F", "99999999999"])
def date():
    return "%02d/%02d/%04d" % (rng.randrange(1, 13), rng.randrange(1, 29), rng.choice([1992, 1993, 1999, 2000]))
lines = []
for _ in range(20000):
    r = rng.random()
    if r < 0.05:
        lines.append("START TIME %02d:%02d %s" % (rng.randrange(24), rng.randrange(60), date()))
    elif r < 0.10:
        lines.append("STOP TIME %02d:%02d %s" % (rng.randrange(24), rng.randrange(60), date()))
    elif r < 0.55:
        kind = rng.choice(["ECHO", "NETMAIL", "DUPLICATE"])
        lines.append("# %3s %s msgs TOSSED into area %s" % (count(), kind, rng.choice(tags)))
    elif r < 0.65:
        lines.append("# %3s ECHO msgs EXTRACTED from area %s" % (count(), rng.choice(tags)))
    elif r < 0.72:
        lines.append("Msg %s DUPLICATE in area %s, dropped" % (count(), rng.choice(tags)))
    elif r < 0.80:
        lines.append("")
    else:
        lines.append("".join(chr(rng.randrange(32, 127)) for _ in range(rng.randrange(0, 90))))
sys.stdout.write("".join(line + rng.choice(["\r\n", "\r", "\n"]) for line in lines))
EOF
new_board empty-log SR.LOG AREAS.BBS
cp "$src/examples/AREAS.BBS" "$b/"
: >"$b/SR.LOG"
new_board empty-areas SR.LOG AREAS.BBS
cp "$src/examples/SR.LOG" "$b/"
: >"$b/AREAS.BBS"

# Runs that fail: no log (exit code 2), neither file, a directory under the log's name.
new_board missing-log SR.LOG AREAS.BBS
cp "$src/examples/AREAS.BBS" "$b/"
new_board missing-both SR.LOG AREAS.BBS
new_board log-is-directory SR.LOG AREAS.BBS
cp "$src/examples/AREAS.BBS" "$b/"
mkdir "$b/SR.LOG"

# The other processors: the samples of real programs, and small logs of the others' own lines.
# Each plain and compressed with gzip (the name is no matter: the content decides).
sbbsecho_log() {
  cat <<'EOF'
2026-12-20 05:49:38 SBBSecho 3.37-Linux (PID 1234) invoked with options: -n
2026-12-20 05:49:40 Imported:     4 msgs                      FIDO_TEST <- TEST.ECHO
2026-12-20 05:49:40 Imported:     1 msgs                          OTHER <- NEW.ECHO
2026-12-20 05:49:40 Imported:     5 msgs total in 1.0 sec (300.0/min 5.0/sec)
2026-12-20 05:49:40 Duplicate:    2 detected in TEST.ECHO
2026-12-20 05:49:40 Exported:     3 msgs total
2026-12-20 05:49:41 SBBSecho (PID 1234) exiting with error level 0, NetMail(2 imported, 0 exported, 0 packed), EchoMail(5 imported, 1 exported)
2026-12-22 05:49:38 SBBSecho 3.37-Linux (PID 1240) invoked with options: -n
2026-12-22 05:49:40 Imported:     9 msgs                      FIDO_TEST <- TEST.ECHO
2026-12-22 05:49:40 Duplicate:   x2 detected in TEST.ECHO
2026-12-22 05:49:40 Imported:     9 msgs total
2026-12-22 05:49:41 SBBSecho (PID 1240) exiting with error level 0, NetMail(0 imported, 0 exported, 0 packed), EchoMail(9 imported, 0 exported)
EOF
}
sbbsecho_areas() {
  cat <<'EOF'
FIDO_TEST TEST.ECHO 1:2/3
OTHER NEW.ECHO 1:2/3
P PASS.ECHO 1:2/3
EOF
}
mutil_log() {
  cat <<'EOF'
-----------------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025 (loglevel 2)
+ May 10 23:55:43  Startup using mutil.ini
+ May 10 23:55:43  Process: Importing EchoMail
+ May 10 23:55:43        Added Msg #12 to General Chat
+ May 10 23:55:43        Added Msg #13 to FidoNet Test
+ May 10 23:55:43        Added Msg #14 to FidoNet Test
+ May 10 23:55:43  Results: Total 5 echo 2 net 1 dupe
+ May 10 23:55:44  Process: Exporting EchoMail
+ May 10 23:55:44  Results: Total 3 echo 0 net
+ May 10 23:55:44  Shutdown Normal (0)
-----------------  MUTIL v1.12 A48 2023/01/15 Sun, May 11 2025 (loglevel 2)
+ May 11 06:00:00  Startup using mutil.ini
+ May 11 06:00:00  Process: Importing EchoMail
+ May 11 06:00:00        Added Msg #15 to General Chat
+ May 11 06:00:00  Results: Total x echo 0 net 0 dupe
+ May 11 06:00:00  Process: Packing Message Bases
+ May 11 06:00:01  Shutdown Normal (0)
EOF
}
squish_log() {
  cat <<'EOF'
+ 21 Dec 05:49:40 SQSH Begin, Squish v1.11 (mem=300K - main=0)
# 21 Dec 05:49:40 SQSH Tossing msgs from inbound
: 21 Dec 05:49:40 SQSH    TEST.ECHO      (Toss=0004  Sent=0000  Dupe=0002)
: 21 Dec 05:49:40 SQSH    NETMAIL        (Toss=0001)
: 21 Dec 05:49:40 SQSH    new.area       (Toss=0003  Sent=0001)
# 21 Dec 05:49:41 SQSH Scanning messages
# 21 Dec 05:49:41 SQSH Packing from outbound (3 msgs)
+ 21 Dec 05:49:41 SQSH End.  Toss=8 (8/s), sent=2 (2/s), mem=300K
+ 22 Dec 05:49:40 SQSH Begin, Squish/386 v1.11
: 22 Dec 05:49:40 SQSH    BROKEN         (Toss=00x1)
: 22 Dec 05:49:40 SQSH    PASS           (Toss=0002)
+ 22 Dec 05:49:41 SQSH End.  Toss=2 (2/s), sent=0 (0/s), mem=300K
EOF
}
squish_cfg() {
  cat <<'EOF'
; the board's areas
NetArea NETMAIL /var/msgs/net -p1:2/3
EchoArea TEST.ECHO /var/msgs/test 1:2/3
EchoArea PASS /var/msgs/pass -0 1:2/3
EOF
}
# processor_boards NAME LOG-NAME LIST-NAME: two boards from $log and $list (files).
processor_boards() {
  new_board "$1" "$2" "$3"
  cp "$log" "$b/$2"
  cp "$list" "$b/$3"
  new_board "$1-gzip" "$2" "$3"
  gzip -n -c "$log" >"$b/$2"
  cp "$list" "$b/$3"
}
made=$scratch/made
rm -rf "$made"
mkdir -p "$made"
log=$samples/hpt-1.9.0-default.log list=$samples/hpt-1.9.0-default.config
processor_boards hpt hpt.log fidoconfig
log=$samples/crashmail-1.7-loglevel3.log list=$samples/crashmail-1.7.prefs
processor_boards crashmail cm.log cm.prefs
sbbsecho_log >"$made/sbbsecho.log"
sbbsecho_areas >"$made/areas.bbs"
log=$made/sbbsecho.log list=$made/areas.bbs
processor_boards sbbsecho sbbsecho.log areas.bbs
mutil_log >"$made/mutil.log"
: >"$made/areas.lst"
log=$made/mutil.log list=$made/areas.lst
processor_boards mutil mutil.log areas.lst
squish_log | crlf >"$made/squish.log"
squish_cfg >"$made/squish.cfg"
log=$made/squish.log list=$made/squish.cfg
processor_boards squish squish.log squish.cfg
# Samples from another directory: each NAME.log with the list of the same stem before the
# first "-" of a version (hpt-1.9.0-default.log and hpt-1.9.0-default.config), when not the same
# files as those above.
if [ -n "${VARNEX_COMPARE_SAMPLES:-}" ]; then
  for log in "$VARNEX_COMPARE_SAMPLES"/*.log; do
    [ -f "$log" ] || continue
    stem=$(basename "$log" .log)
    [ -f "$samples/$stem.log" ] && cmp -s "$log" "$samples/$stem.log" && continue
    list=/dev/null
    for candidate in "$VARNEX_COMPARE_SAMPLES/${stem%-*}".* "$VARNEX_COMPARE_SAMPLES/$stem".*; do
      case "$candidate" in *.log | *'*') ;; *) [ -f "$candidate" ] && list=$candidate ;; esac
    done
    processor_boards "sample-$stem" proc.log proc.list
  done
fi

# A gzip log whose compressed data is damaged: exit code 74, the display file as it was.
new_board hpt-gzip-damaged hpt.log fidoconfig
cp "$samples/hpt-1.9.0-default.config" "$b/fidoconfig"
awk '{ a[NR] = $0 } END { for (r = 0; r < 200; ++r) for (i = 1; i <= NR; ++i) print a[i] }' \
  "$samples/hpt-1.9.0-default.log" | gzip -n -c >"$made/hpt.gz"
python3 - "$made/hpt.gz" "$b/hpt.log" <<'EOF'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 2] ^= 0x55
open(sys.argv[2], "wb").write(data)
EOF
printf 'the bulletin of yesterday\r\n' >"$b/VARNEX.BBS"

# Large logs, past the 4 MiB from which the scan runs on threads: a Sorrel log of many
# sessions, and hpt's sample repeated. The interactive run is left out for the Sorrel log with
# malformed counts: while a scan takes longer than the console's refresh interval, the screen
# is presented at moments the clock decides, so the terminal's bytes may change from run to run
# (the batch runs' outputs do not).
if [ "$large" != 0 ]; then
  sorrel_large() {  # every how many sessions a malformed count (0: never)
    awk -v bad="$1" 'NR > 1 && !/^;/ && NF >= 2 { tags[++n] = $2 }
      END {
        for (s = 0; s < 12000; ++s) {
          d = s % 28 + 1; m = int(s / 28) % 12 + 1; y = 1990 + int(s / 336)
          printf "START TIME %02d:%02d %02d/%02d/%04d\r\n", s % 24, s % 60, m, d, y
          printf "Unpacking %06d.PKT from 1:261/1000\r\n", s
          for (k = 0; k < 8; ++k) printf "#  %2d ECHO msgs TOSSED into area %s\r\n", (s + k * 7) % 40 + 1, tags[(s * 3 + k) % n + 1]
          if (s % 3 == 0) printf "#   %d NETMAIL msgs TOSSED into area NETMAIL\r\n", s % 5 + 1
          if (s % 4 == 0) printf "Msg %d DUPLICATE in area %s, dropped\r\n", s % 9 + 1, tags[s % n + 1]
          printf "#   %d ECHO msgs EXTRACTED from area %s\r\n", s % 6 + 1, tags[(s * 5) % n + 1]
          if (bad && s % bad == 0) printf "#  %dx ECHO msgs TOSSED into area %s\r\n", s % 10, tags[1]
          printf "STOP TIME %02d:%02d %02d/%02d/%04d\r\n\r\n", s % 24, (s + 7) % 60, m, d, y
        }
      }' "$src/examples/AREAS.BBS"
  }
  new_board large-sorrel SR.LOG AREAS.BBS
  cp "$src/examples/AREAS.BBS" "$b/"
  sorrel_large 0 >"$b/SR.LOG"
  new_board large-sorrel-malformed SR.LOG AREAS.BBS
  cp "$src/examples/AREAS.BBS" "$b/"
  sorrel_large 500 >"$b/SR.LOG"
  : >"$boards/large-sorrel-malformed/batch-only"
  new_board large-hpt hpt.log fidoconfig
  cp "$samples/hpt-1.9.0-default.config" "$b/fidoconfig"
  awk '{ a[NR] = $0 } END { for (r = 0; r < 1100; ++r) for (i = 1; i <= NR; ++i) print a[i] }' \
    "$samples/hpt-1.9.0-default.log" >"$b/hpt.log"
  new_board large-hpt-gzip hpt.log fidoconfig
  cp "$samples/hpt-1.9.0-default.config" "$b/fidoconfig"
  gzip -n -c "$boards/large-hpt/files/hpt.log" >"$b/hpt.log"
fi

# ---------------------------------------------------------------------------------------------
# Running a build on a board.

run=$scratch/run/board
out=$scratch/out
rm -rf "$out" "$scratch/setup"
mkdir -p "$out" "$scratch/setup/old" "$scratch/setup/new"

# The pseudo-terminal: the child has it as its standard input, output and error and as its
# controlling terminal, 80 by 25. A space is pressed each time nothing has come for the quiet
# time while the child still runs; everything the terminal receives is kept, with the exit code.
cat >"$scratch/pty_run.py" <<'EOF'
import fcntl, os, pty, select, signal, struct, sys, termios, time

board, prefix, quiet_ms, limit_s = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
env = {k: v for k, v in (a.split("=", 1) for a in sys.argv[5:])}
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.chdir(board)
    os.execve("./VARNEX.EXE", ["./VARNEX.EXE"], env)
    os._exit(127)
received = bytearray()
keys = 0
status = None
timed_out = False
start = time.monotonic()
while True:
    if time.monotonic() - start > limit_s:
        os.kill(pid, signal.SIGKILL)
        timed_out = True
        break
    ready, _, _ = select.select([fd], [], [], quiet_ms / 1000.0)
    if ready:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break  # the terminal's other side is closed: the child has ended
        if not chunk:
            break
        received += chunk
        continue
    done, st = os.waitpid(pid, os.WNOHANG)
    if done:
        status = st
        break
    os.write(fd, b" ")
    keys += 1
while True:  # what is still on its way
    ready, _, _ = select.select([fd], [], [], 0.2)
    if not ready:
        break
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        break
    if not chunk:
        break
    received += chunk
if status is None:
    _, status = os.waitpid(pid, 0)
code = "timeout" if timed_out else (os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))
open(prefix + "/tty", "wb").write(received)
open(prefix + "/rc", "w").write("%s\n" % code)
open(prefix + "/keys", "w").write("%d\n" % keys)
EOF

# The environment of every run: nothing inherited but TZ (when set); PATH and HOME fixed.
run_path=/usr/local/bin:/usr/bin:/bin

# collect DIR: what the run left, into $o: the display file, the block, the other files.
collect() {
  if [ -f "$run/VARNEX.BBS" ]; then cp "$run/VARNEX.BBS" "$o/display"; else echo "(no display file)" >"$o/display"; fi
  : >"$o/block"
  if [ -f "$run/VARNEX.EXE" ]; then
    marker=$(printf '\011VARNEXv10')
    offsets=$(LC_ALL=C grep -obUaF "$marker" "$run/VARNEX.EXE" | cut -d: -f1)
    if [ "$(echo "$offsets" | grep -c .)" = 1 ]; then
      dd if="$run/VARNEX.EXE" of="$o/block" bs=1 skip="$offsets" count=388 2>/dev/null
    else
      echo "(the block's marker is in VARNEX.EXE $(echo "$offsets" | grep -c .) times)" >"$o/block"
    fi
  else
    echo "(no VARNEX.EXE)" >"$o/block"
  fi
  (
    cd "$run"
    find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r f; do
      name=$(printf '%s' "$f" | sed 's/\.new-[0-9][0-9]*-/.new-PID-/')
      if [ "$f" = ./VARNEX.EXE ]; then
        echo "$name mode $(stat -c %a "$f")"
      elif [ "$f" = ./VARNEX.BBS ]; then
        echo "$name"
      elif [ -f "$f" ] && [ ! -L "$f" ]; then
        echo "$name $(cksum <"$f")"
      else
        echo "$name $(stat -c %F "$f")"
      fi
    done
  ) >"$o/files"
}

# fresh BUILD BOARD: the set-up board of that build copied into the run directory.
fresh() {
  rm -rf "$scratch/run"
  mkdir -p "$scratch/run"
  cp -a "$scratch/setup/$1/$2" "$run"
}

# batch BUILD BOARD KEY LANG ARGS...: one run, standard input empty; its outputs in KEY/.
batch() {
  bd=$1 bn=$2 key=$3 lang=$4
  shift 4
  o=$out/$bd/$bn/$key
  mkdir -p "$o"
  fresh "$bd" "$bn"
  rc=0
  (cd "$run" && env -i PATH="$run_path" HOME="$scratch/run" ${TZ+"TZ=$TZ"} LANG="$lang" \
    timeout 120 ./VARNEX.EXE "$@" </dev/null >"$o/stdout" 2>"$o/stderr") || rc=$?
  echo "$rc" >"$o/rc"
  collect
}

# interactive BUILD BOARD: the run on the pseudo-terminal.
interactive() {
  o=$out/$1/$2/terminal
  mkdir -p "$o"
  fresh "$1" "$2"
  python3 "$scratch/pty_run.py" "$run" "$o" "$quiet_ms" 120 \
    PATH="$run_path" HOME="$scratch/run" ${TZ+"TZ=$TZ"} LANG=C.UTF-8 TERM=xterm
  collect
}

# setup BUILD BOARD EXE: the board with its own copy of the executable, set up with /INIT.
setup() {
  rm -rf "$scratch/run"
  mkdir -p "$run"
  cp -a "$boards/$2/files/." "$run/"
  cp "$3" "$run/VARNEX.EXE"
  chmod u+rwx "$run/VARNEX.EXE"
  o=$out/$1/$2/INIT
  mkdir -p "$o"
  rc=0
  (cd "$run" && env -i PATH="$run_path" HOME="$scratch/run" ${TZ+"TZ=$TZ"} LANG=C.UTF-8 \
    timeout 60 ./VARNEX.EXE /INIT <"$boards/$2/answers" >"$o/stdout" 2>"$o/stderr") || rc=$?
  echo "$rc" >"$o/rc"
  collect
  mv "$run" "$scratch/setup/$1/$2"
}

# ---------------------------------------------------------------------------------------------
# Comparing.

runs=0
differences=0

# The field of the settings block that holds a byte offset (from 0).
block_field() {
  n=$1
  if [ "$n" -lt 10 ]; then echo Signature
  elif [ "$n" -lt 16 ]; then echo ReservedText
  elif [ "$n" -lt 24 ]; then echo ReservedBytes
  elif [ "$n" -lt 37 ]; then echo LogFileName
  elif [ "$n" -lt 38 ]; then echo pad1
  elif [ "$n" -lt 51 ]; then echo AreasFileName
  elif [ "$n" -lt 52 ]; then echo pad2
  elif [ "$n" -lt 308 ]; then echo OutputFileName
  elif [ "$n" -lt 354 ]; then echo BbsName
  elif [ "$n" -lt 371 ]; then echo BbsPhone
  elif [ "$n" -lt 372 ]; then echo pad3
  elif [ "$n" -lt 385 ]; then echo ViewerName
  elif [ "$n" -lt 386 ]; then echo pad4
  else echo RunCount
  fi
}

# The first differing byte (from 0) of two files that differ: where one is the start of the
# other, the length of the shorter one.
first_difference() {
  n=$(cmp -l "$1" "$2" 2>/dev/null | head -n 1 | awk '{ print $1 - 1 }')
  if [ -z "$n" ]; then
    n=$(wc -c <"$1")
    [ "$(wc -c <"$2")" -lt "$n" ] && n=$(wc -c <"$2")
  fi
  echo "$n"
}

# Bytes around an offset, in hexadecimal with their characters.
hex_excerpt() {  # file offset
  from=$(($2 - 32))
  [ "$from" -lt 0 ] && from=0
  od -A d -t x1z -j "$from" -N 96 "$1" | sed 's/^/        /'
}

show_difference() {  # board run output old new kind
  differences=$((differences + 1))
  echo "DIFFERENCE  board $1, run $2: $3"
  case "$6" in
    code)
      echo "    old: $(cat "$4")    new: $(cat "$5")"
      ;;
    text)
      diff -a -u "$4" "$5" | sed -n '3,$p' | head -n 24 | sed 's/^/    /'
      ;;
    cp437)
      at=$(first_difference "$4" "$5")
      echo "    $(wc -c <"$4") bytes old, $(wc -c <"$5") new; first difference at byte $at"
      iconv -f CP437 -t UTF-8 "$4" | tr -d '\r' >"$4.utf8" || true
      iconv -f CP437 -t UTF-8 "$5" | tr -d '\r' >"$5.utf8" || true
      diff -a -u "$4.utf8" "$5.utf8" | sed -n '3,$p' | head -n 24 | sed 's/^/    /'
      ;;
    bytes)
      at=$(first_difference "$4" "$5")
      echo "    $(wc -c <"$4") bytes old, $(wc -c <"$5") new; first difference at byte $at"
      echo "    old:"
      hex_excerpt "$4" "$at"
      echo "    new:"
      hex_excerpt "$5" "$at"
      ;;
    block)
      if [ "$(wc -c <"$4")" != 388 ] || [ "$(wc -c <"$5")" != 388 ]; then
        echo "    old: $(head -c 100 "$4" | tr -c '[:print:]' '.')"
        echo "    new: $(head -c 100 "$5" | tr -c '[:print:]' '.')"
      else
        cmp -l "$4" "$5" | head -n 12 | while read -r n a z; do
          printf '    byte %3d (%s): %02x old, %02x new\n' $((n - 1)) "$(block_field $((n - 1)))" "0$a" "0$z"
        done
        [ "$(cmp -l "$4" "$5" | wc -l)" -gt 12 ] && echo "    ... $(cmp -l "$4" "$5" | wc -l) bytes differ in all"
      fi
      ;;
  esac
  return 0
}

# compare BOARD KEY [LABEL]: every output the run left, old against new.
compare() {
  runs=$((runs + 1))
  a=$out/old/$1/$2 z=$out/new/$1/$2
  set -- "$1" "${3:-$2}"
  for f in stdout stderr rc tty display block files; do
    [ -f "$a/$f" ] || [ -f "$z/$f" ] || continue
    [ -f "$a/$f" ] || : >"$a/$f"
    [ -f "$z/$f" ] || : >"$z/$f"
    cmp -s "$a/$f" "$z/$f" && continue
    case "$f" in
      stdout) show_difference "$1" "$2" "standard output" "$a/$f" "$z/$f" text ;;
      stderr) show_difference "$1" "$2" "standard error" "$a/$f" "$z/$f" text ;;
      rc) show_difference "$1" "$2" "exit code" "$a/$f" "$z/$f" code ;;
      tty)
        show_difference "$1" "$2" "terminal bytes (keys pressed: $(cat "$a/keys") old, $(cat "$z/keys") new)" "$a/$f" "$z/$f" bytes
        ;;
      display) show_difference "$1" "$2" "display file VARNEX.BBS" "$a/$f" "$z/$f" cp437 ;;
      block) show_difference "$1" "$2" "settings block in VARNEX.EXE" "$a/$f" "$z/$f" block ;;
      files) show_difference "$1" "$2" "files of the board directory" "$a/$f" "$z/$f" text ;;
    esac
  done
}

# The pristine executables' blocks: what a fresh board starts from.
mkdir -p "$out/old/pristine/block" "$out/new/pristine/block"
for bd in old new; do
  if [ $bd = old ]; then exe=$exe_old; else exe=$exe_new; fi
  rm -rf "$scratch/run"
  mkdir -p "$run"
  cp "$exe" "$run/VARNEX.EXE"
  o=$out/$bd/pristine/block
  collect
  rm -f "$o/files"
done
compare pristine block

date_before=$(date +%F)
for dir in "$boards"/*/; do
  board=$(basename "$dir")
  echo "Board $board"
  setup old "$board" "$exe_old"
  setup new "$board" "$exe_new"
  compare "$board" INIT
  for switches in "/B" "/B /P" "/B /A" "/B /S"; do
    key=$(echo "$switches" | tr -d '/' | tr ' ' '_')
    for bd in old new; do
      # shellcheck disable=SC2086  # the switches are separate words
      batch "$bd" "$board" "$key" C.UTF-8 $switches
    done
    compare "$board" "$key" "$switches"
  done
  for bd in old new; do batch "$bd" "$board" B_LANG_C C /B; done
  compare "$board" B_LANG_C "/B (LANG=C)"
  if [ ! -f "$dir/batch-only" ]; then
    for bd in old new; do interactive "$bd" "$board"; done
    compare "$board" terminal
  fi
done
rm -rf "$scratch/run"
if [ "$(date +%F)" != "$date_before" ]; then
  echo "Note: the date changed during the comparison ($date_before to $(date +%F)); each pair of runs still ran one after the other."
fi
[ "$differences" = 0 ] || echo "The outputs of both builds are in $out/old/ and $out/new/."
echo "$runs runs compared, $differences differences"
[ "$differences" = 0 ]
