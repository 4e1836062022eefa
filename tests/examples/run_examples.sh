#!/bin/sh
# Checks every example program shipped in examples/:
# - it is a program file as saving writes it: code page 932 text with CR LF line ends, its
#   procedures in name order (loading it and saving gives back every line after the first);
# - its first line is a command line outside any block (it holds no TO or てじゅんは);
# - that command line runs with no message and draws on the picture.
# Usage: run_examples.sh ZAMIRO_RUN EXAMPLES_DIR
set -u
bin=$1
dir=$2
fail=0
count=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The picture of a program that draws nothing, to tell a drawing from none.
: >"$tmp/empty.script"
"$bin" --png "$tmp/blank.png" "$tmp/empty.script" || { echo "FAIL: blank picture"; exit 1; }
# てじゅんは in code page 932.
to_ja=$(printf '\202\304\202\266\202\345\202\361\202\315')
for file in "$dir"/*.lgo; do
  name=$(basename "$file" .lgo)
  count=$((count + 1))
  ok=1
  if LC_ALL=C grep -q "$(printf '[^\r]$')" "$file" || [ -n "$(tail -c 1 "$file" | tr -d '\n')" ]; then
    echo "FAIL $name: not every line ends with CR LF"; ok=0
  fi
  if ! iconv -f CP932 -t UTF-8 "$file" >/dev/null 2>&1; then
    echo "FAIL $name: not code page 932 text"; ok=0
  fi
  head -n 1 "$file" | tr -d '\r' >"$tmp/$name.script"
  if LC_ALL=C grep -qi -e 'to' -e "$to_ja" "$tmp/$name.script"; then
    echo "FAIL $name: the first line would start a block"; ok=0
  fi
  "$bin" --encoding cp932 --load "$file" --save "$tmp/$name.saved" --png "$tmp/$name.png" \
    "$tmp/$name.script" >"$tmp/$name.out" 2>"$tmp/$name.err"
  status=$?
  if [ $status != 0 ] || [ -s "$tmp/$name.err" ]; then
    echo "FAIL $name: exit status $status"; iconv -f CP932 -t UTF-8 "$tmp/$name.err"; ok=0
  fi
  if cmp -s "$tmp/blank.png" "$tmp/$name.png"; then
    echo "FAIL $name: nothing drawn"; ok=0
  fi
  if ! tail -n +2 "$file" | cmp -s - "$tmp/$name.saved"; then
    echo "FAIL $name: saving it does not give back its procedures"; ok=0
  fi
  [ $ok = 1 ] || fail=$((fail + 1))
done
echo "$count examples, $fail failed"
[ $count -gt 0 ] && [ $fail = 0 ]
