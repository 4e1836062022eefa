#!/bin/bash
# Runs the benchmarks side by side with Berkeley Logo and CPython and writes bench/results.md.
# The bench "desktop" times the window (zamiro-desktop-bench) against zamiro-run instead.
# Usage: bench/run.sh [BENCH...]   (from the repository root, after make)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zr="$root/build/zamiro-run"
progs="$root/bench/programs"
out="$root/build/bench"
mkdir -p "$out/ucb"
benches=${*:-loop fib down draw_hidden draw_shown print empty load block desktop}

display=":$((70 + $$ % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY="$display"
sleep 1

# Berkeley Logo writes its print output to a file and leaves when the program is done.
ucb_program() {  # ucb_program BENCH [PROGRAM-FILE]
  local b=$1 f="$out/ucb/$1.lg"
  local o="$out/ucb/$b.out" src=${2:-$progs/$1.ucb}
  { echo "openwrite \"$o"; echo "setwrite \"$o"; cat "$src"
    echo "setwrite []"; echo "close \"$o"; echo "bye"; } >"$f"
  echo "$f"
}

# Loading a saved program file of 100,000 procedures, which lists them in name order; Berkeley
# Logo loads the same definitions, CPython defines as many functions.
make_load_files() {
  python3 - "$out" <<'PY'
import sys
out = sys.argv[1]
names = [f"p{i:06d}" for i in range(100000)]
with open(f"{out}/load.lgo", "w", newline="") as f:
    f.writelines(f"TO {n} :n\r\nfd :n rt 90\r\nEND\r\n" for n in names)
with open(f"{out}/load.py", "w") as f:
    f.writelines(f"def {n}(n):\n    fd(n)\n    rt(90)\n" for n in names)
with open(f"{out}/ucb/load.lg", "w") as f:
    f.write(f'load "{out}/load.lgo\nbye\n')
PY
}

# One statement of 100,000 lines: a block of 239-byte lines run once (the memory it keeps).
make_block_files() {
  python3 - "$out" <<'PY'
import sys
out = sys.argv[1]
line = 'make "a :a + 1 ' * 15 + 'make "a :a + 1'
with open(f"{out}/block.logo", "w") as f:
    f.write('make "a 0\nrepeat 1 [\n' + (line + "\n") * 100000 + ']\nprint :a\n')
with open(f"{out}/block.py", "w") as f:
    f.write("a = 0\nif True:\n" + ("    " + "a += 1; " * 15 + "a += 1\n") * 100000 + "print(a)\n")
PY
  ucb_block=$(ucb_program block "$out/block.logo")
}

# The three commands of a bench: Zamiro, Berkeley Logo, CPython.
commands_for() {
  local b=$1
  if [ "$b" = load ]; then
    make_load_files
    zamiro_cmd="$zr --load $out/load.lgo $progs/empty.logo"
    ucb_cmd="logo $out/ucb/load.lg"
    python_cmd="/usr/bin/python3 $out/load.py"
  elif [ "$b" = block ]; then
    make_block_files
    zamiro_cmd="$zr $out/block.logo"
    ucb_cmd="logo $ucb_block"
    python_cmd="/usr/bin/python3 $out/block.py"
  else
    zamiro_cmd="$zr $progs/$b.logo"
    ucb_cmd="logo $(ucb_program "$b")"
    python_cmd="/usr/bin/python3 $progs/$b.py"
  fi
}

runs_for() {
  case $1 in
    down|load|block) echo "--runs 3" ;;
    draw_*|fib) echo "--runs 5" ;;
    *) echo "--runs 10 --warmup 2" ;;
  esac
}

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

# The desktop program on a real (virtual) display, repainting as it does for the user, against
# zamiro-run on the same drawing. The desktop bench reports its own seconds: its start-up and
# the interpreter's start-up pause are left out.
desktop_bench() {
  local prog="$progs/draw_1m.logo"
  : >"$out/desktop.times"
  : >"$out/desktop.log"
  for _ in 1 2 3 4 5; do
    "$root/build/zamiro-desktop-bench" "$prog" >>"$out/desktop.times" 2>>"$out/desktop.log"
  done
  hyperfine -N --runs 5 --export-json "$out/desktop.json" -n zamiro-run "$zr $prog" >/dev/null
}

for b in $benches; do
  if [ "$b" = desktop ]; then
    desktop_bench
    echo "$b done"
    continue
  fi
  commands_for "$b"
  # shellcheck disable=SC2046
  hyperfine -N $(runs_for "$b") --export-json "$out/$b.json" \
    -n zamiro "$zamiro_cmd" \
    -n ucblogo "$ucb_cmd" \
    -n cpython "$python_cmd" >/dev/null
  # shellcheck disable=SC2086
  {
    echo "zamiro $(peak_kb $zamiro_cmd)"
    echo "ucblogo $(peak_kb $ucb_cmd)"
    echo "cpython $(peak_kb $python_cmd)"
  } >"$out/$b.mem"
  echo "$b done"
done
python3 "$root/bench/summarise.py" "$out" $benches >"$root/bench/results.md.new"
mv "$root/bench/results.md.new" "$root/bench/results.md"
cat "$root/bench/results.md"
