#!/usr/bin/env python3
"""Writes PACK/index.json: the pack's files in the parts the page fetches them in. First what the
course reads before its menu (the records, the intro film and sound, the interface sounds the
sound record names); then what every step shares; then each step's own files (paths naming
"Step<N>" or "S<N>U"). The course starts once the first part is there and waits for a step only
when the child opens one whose files have not all come."""
import json
import os
import re
import sys

pack = sys.argv[1]
step_of = re.compile(r'(?:Step|S)([0-9]+)(?=U|/|\.|$)')

start_assets = {'Intro/intro', 'Intro/intro_sound'}
try:
    with open(os.path.join(pack, 'Prefab', 'SoundMgr.json')) as f:
        for source in json.load(f).get('audioSources', []):
            if isinstance(source, dict) and isinstance(source.get('clip'), str):
                start_assets.add(source['clip'])
except (OSError, ValueError):
    pass  # the course says what is wrong with its record; the sounds then come with the rest

parts = {}  # 'start', 'shared' or a step number
for root, _, names in os.walk(pack):
    for name in sorted(names):
        full = os.path.join(root, name)
        rel = os.path.relpath(full, pack).replace(os.sep, '/')
        if rel == 'index.json':
            continue
        m = step_of.search(rel)
        if rel.endswith('.json') or os.path.splitext(rel)[0] in start_assets:
            key = 'start'
        elif m:
            key = int(m.group(1))
        else:
            key = 'shared'
        parts.setdefault(key, []).append([rel, os.path.getsize(full)])


def part(key, name, files, step=None):
    files = sorted(files)
    out = {'name': name, 'kind': key if step is None else 'step', 'bytes': sum(s for _, s in files), 'files': files}
    if step is not None:
        out['step'] = step
    return out


out = [part('start', 'the course', parts.get('start', [])), part('shared', 'what every step shares', parts.get('shared', []))]
out += [part('step', 'Step %d' % s, parts[s], s) for s in sorted(k for k in parts if isinstance(k, int))]
with open(os.path.join(pack, 'index.json'), 'w') as f:
    json.dump({'parts': out}, f, separators=(',', ':'))
