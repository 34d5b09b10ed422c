#!/usr/bin/env bash
# Live zones: how soon a changed file is searchable while "quarrix-cli watch" runs, what watching
# an idle zone costs, and the watches' memory. Whole process, as a user runs it.
#
#   bench/live_latency.sh [work folder]      (default: build/live-bench)
#
# A zone of QUARRIX_LIVE_FILES (10,000) small text files in 100 folders is made live and watched.
# Latency is the time from a file's close to the watch's "indexed" line for it (printed after the
# commit, so the word is searchable then): QUARRIX_LIVE_EDITS (200) edits one a second, then the
# same number in bursts of 50 written at once; median and 95th percentile of each. Then the watch's
# CPU over QUARRIX_LIVE_IDLE (60) idle seconds, its resident memory and its number of watches.
# Everything runs in the work folder with its own hives and data folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"
quarrix_require_packages python3 "${QUARRIX_BUILD_PACKAGES[@]}"
work=$(mkdir -p "${1:-$root/build/live-bench}" && cd "${1:-$root/build/live-bench}" && pwd)

# shellcheck source=scripts/release_install.sh
. "$root/scripts/release_install.sh"
quarrix_release_install "$work/build"
rm -rf "$work/zone"

python3 - "$cli" "$work/zone" "${QUARRIX_LIVE_FILES:-10000}" "${QUARRIX_LIVE_EDITS:-200}" \
  "${QUARRIX_LIVE_IDLE:-60}" <<'PY'
import os, statistics, subprocess, sys, threading, time

cli, zone, files, edits, idle = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])
folders = 100

def path_of(n):
    return f"{zone}/f{n % folders:03d}/doc{n:05d}.txt"

for n in range(files):
    os.makedirs(os.path.dirname(path_of(n)), exist_ok=True)
    with open(path_of(n), "w") as f:
        f.write(f"Document {n} speaks of tide{n} and of harbours.\n")
subprocess.run([cli, "create", "Live", "--type", "txt", "--dir", zone], check=True,
               stdout=subprocess.DEVNULL)
subprocess.run([cli, "schedule", "Live", "live"], check=True, stdout=subprocess.DEVNULL)

watch = subprocess.Popen([cli, "watch"], stdout=subprocess.PIPE, text=True, bufsize=1)
indexed = {}        # path -> times its "indexed" line came
ready = threading.Event()
lock = threading.Lock()

def read_lines():
    for line in watch.stdout:
        now = time.monotonic()
        line = line.rstrip("\n")
        if line.startswith("Live: updated"):
            ready.set()
        elif line.startswith("Live: indexed "):
            with lock:
                indexed.setdefault(line[len("Live: indexed "):], []).append(now)

threading.Thread(target=read_lines, daemon=True).start()
if not ready.wait(300):
    sys.exit("the watch did not start")

def edit(n, word):
    with open(path_of(n), "w") as f:
        f.write(f"Document {n} was edited: {word}.\n")
    return time.monotonic()

def latency(n, closed, limit=60):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        with lock:
            after = [t for t in indexed.get(path_of(n), []) if t >= closed]
        if after:
            return after[0] - closed
        time.sleep(0.005)
    return float("nan")

def summary(values):
    values = sorted(values)
    p95 = values[min(len(values) - 1, int(round(0.95 * len(values))) - 1)]
    return f"median {statistics.median(values):.2f} s, 95th percentile {p95:.2f} s"

paced = []
for i in range(edits):
    n = (i * 37) % files
    closed = edit(n, f"paced{i}")
    paced.append(latency(n, closed))
    time.sleep(max(0.0, 1.0 - (time.monotonic() - closed)))

bursts = []
for start in range(0, edits, 50):
    batch = [((start + j) * 53 + 11) % files for j in range(min(50, edits - start))]
    closed = [(n, edit(n, f"burst{start + j}")) for j, n in enumerate(batch)]
    bursts += [latency(n, t) for n, t in closed]

found = subprocess.run([cli, "search", "Live", f"burst{edits - 1}", "--paths"], text=True,
                       capture_output=True).stdout.split()
if len(found) != 1:
    sys.exit(f"the last edit's word is not found: {found}")

def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

before, started = cpu_seconds(watch.pid), time.monotonic()
time.sleep(idle)
idle_share = (cpu_seconds(watch.pid) - before) / (time.monotonic() - started)
rss_kb = next(int(l.split()[1]) for l in open(f"/proc/{watch.pid}/status") if l.startswith("VmRSS"))
watches = 0
for fd in os.listdir(f"/proc/{watch.pid}/fdinfo"):
    try:
        watches += sum(l.startswith("inotify wd:") for l in open(f"/proc/{watch.pid}/fdinfo/{fd}"))
    except OSError:
        pass
watch.terminate()
watch.wait(30)

print(f"zone: {files} files in {folders} folders; {edits} edits each way")
print(f"latency, one edit a second:   {summary(paced)}   (goal: median under 2 s)")
print(f"latency, bursts of 50:        {summary(bursts)}")
print(f"idle watching, {idle} s:        {100 * idle_share:.2f}% of a core   (goal: under 1%)")
print(f"watch process: {rss_kb / 1024:.1f} MB resident, {watches} inotify watches "
      f"(kernel memory about {watches * 1080 / 1024 / 1024:.1f} MB at ~1 KB per watch)")
PY
