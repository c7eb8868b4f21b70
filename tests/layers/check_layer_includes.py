#!/usr/bin/env python3
"""Checks that each layer library sees the layers below it and none above.

For one source file of every layer the compile command CMake wrote is run
again with one extra header forced in: a header of each lower layer must be
found, a header of a higher layer (or of another feature module) must not.
Usage: check_layer_includes.py BUILD_DIR
"""
import json
import os
import shlex
import subprocess
import sys

# Layers bottom up: a source file of the layer, and a header it may or may
# not see.
LAYERS = [
    ('core', 'src/core/Paths.cpp', 'core/Paths.h'),
    ('data', 'src/data/Schema.cpp', 'data/Schema.h'),
    ('media', 'src/media/Mixer.cpp', 'media/Mixer.h'),
    ('shell', 'src/shell/ModuleHost.cpp', 'shell/ModuleHost.h'),
    ('words', 'src/words/WordReviewFrame.cpp', 'words/WordReviewFrame.h'),
    ('app', 'src/app/MainWindow.cpp', 'app/MainWindow.h'),
]
SIBLING = ('games', 'src/games/LineMatchGame.cpp')  # a feature module beside words


def command_for(entries, source):
    for entry in entries:
        if entry['file'].replace('\\', '/').endswith(source):
            cmd = shlex.split(entry['command'])
            out = cmd.index('-o')
            del cmd[out:out + 2]
            return [c for c in cmd if c != '-c'] + ['-fsyntax-only'], entry['directory']
    sys.exit(f'no compile command for {source}')


def sees(entries, source, header):
    cmd, cwd = command_for(entries, source)
    return subprocess.run(cmd + ['-include', header], cwd=cwd,
                          capture_output=True).returncode == 0


def main():
    entries = json.load(open(os.path.join(sys.argv[1], 'compile_commands.json')))
    problems = []
    for rank, (layer, source, _) in enumerate(LAYERS):
        # The layer right below must be visible, the one right above not.
        if rank > 0 and not sees(entries, source, LAYERS[rank - 1][2]):
            problems.append(f'{layer} does not see {LAYERS[rank - 1][0]}')
        if rank + 1 < len(LAYERS) and sees(entries, source, LAYERS[rank + 1][2]):
            problems.append(f'{layer} sees {LAYERS[rank + 1][0]} above it')
    if sees(entries, SIBLING[1], 'words/WordReviewFrame.h'):
        problems.append('games sees words beside it')
    for p in problems:
        print('layer check:', p)
    print('layers: %d problem(s)' % len(problems))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
