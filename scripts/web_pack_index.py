#!/usr/bin/env python3
"""Writes PACK/index.json: the pack's files in the parts the page fetches them in, the records and
the files every step shares first, then each step's own files (paths naming "Step<N>" or
"S<N>U"), so the first step plays before the rest has arrived."""
import json
import os
import re
import sys

pack = sys.argv[1]
step_of = re.compile(r'(?:Step|S)([0-9]+)(?=U|/|\.|$)')
parts = {}
for root, _, names in os.walk(pack):
    for name in sorted(names):
        full = os.path.join(root, name)
        rel = os.path.relpath(full, pack).replace(os.sep, '/')
        if rel == 'index.json':
            continue
        m = step_of.search(rel)
        step = 0 if rel.endswith('.json') or not m else int(m.group(1))
        parts.setdefault(step, []).append([rel, os.path.getsize(full)])
out = []
for step in sorted(parts):
    files = sorted(parts[step])
    out.append({'name': 'the course' if step == 0 else 'Step %d' % step,
                'bytes': sum(size for _, size in files), 'files': files})
with open(os.path.join(pack, 'index.json'), 'w') as f:
    json.dump({'parts': out}, f, separators=(',', ':'))
