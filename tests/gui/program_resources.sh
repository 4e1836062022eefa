#!/bin/sh
# Checks that the files the window shows from inside the program (the help and every example
# of examples/) reached the built program itself, not only a test binary: the resource names
# are kept in it as UTF-16.
# Usage: program_resources.sh ZAMIRO EXAMPLES_DIR
set -u
python3 - "$@" <<'PY'
import os, sys
program, examples = sys.argv[1], sys.argv[2]
data = open(program, 'rb').read()
names = ['help.html'] + sorted(f for f in os.listdir(examples) if f.endswith('.lgo'))
missing = [n for n in names if n.encode('utf-16-be') not in data]
for n in missing:
    print('missing from the program:', n)
print(len(names) - len(missing), 'of', len(names), 'files inside the program')
sys.exit(1 if missing or len(names) < 2 else 0)
PY
