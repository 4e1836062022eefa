#!/bin/sh
# The layer check refuses the fixture's include upward, naming its file, line and header, and
# passes over the includes of its own and lower layers.
# Usage: check_finds_upward.sh PYTHON CHECK_LAYERS FIXTURE_DIR
out=$("$1" "$2" "$3")
rc=$?
expected='lexer/reader.cpp:3: lexer includes "interp/context.h", a layer above it (order: platform, lexer, values, turtle, interp)'
if [ "$rc" -ne 1 ] || [ "$out" != "$expected" ]; then
  echo "check_layers.py gave exit $rc and:"
  echo "$out"
  echo "expected exit 1 and:"
  echo "$expected"
  exit 1
fi
