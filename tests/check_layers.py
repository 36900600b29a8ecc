#!/usr/bin/env python3
"""Fails when a folder of src/ includes a folder that is not below it, or links other libraries
than the folders it includes.

The layers, lowest first, are the SKLAD_SUBSYSTEMS list of the top CMakeLists.txt; src/main.cpp and
src/tools/ stand above them all. Every #include "..." that names a file of src/ counts, header-only
uses too. A folder's sklad_library(...) line must name exactly the libraries of the folders it
includes, so that the link graph is the include graph. Prints file:line and both folders for each
wrong include; exit 1 when there is one. Usage: check_layers.py [ROOT] (default: the folder above
this script)."""
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
src = os.path.join(root, 'src')

cmake = open(os.path.join(root, 'CMakeLists.txt')).read()
m = re.search(r'set\(SKLAD_SUBSYSTEMS\s+([^)]*)\)', cmake)
if not m:
    sys.exit('check_layers: no SKLAD_SUBSYSTEMS list in CMakeLists.txt')
order = [w for line in m.group(1).splitlines() for w in line.split('#')[0].split()]
rank = {name: i for i, name in enumerate(order)}
TOP = len(order)  # main.cpp and the tools


def layer(rel):
    """The layer of a path below src/: its folder in the list, or TOP, or None when undeclared."""
    parts = rel.split('/')
    if len(parts) == 1 or parts[0] == 'tools':
        return 'top', TOP
    name = '/'.join(parts[:2]) if parts[0] == 'platform' else parts[0]
    return name, rank.get(name)


problems = []
uses = {}  # folder -> the folders its files include
for dirpath, _, files in os.walk(src):
    for f in sorted(files):
        if not f.endswith(('.h', '.cpp')):
            continue
        path = os.path.join(dirpath, f)
        rel = os.path.relpath(path, src)
        name, level = layer(rel)
        if level is None:
            problems.append(f'src/{rel}: folder {name} is not in SKLAD_SUBSYSTEMS')
            continue
        with open(path, errors='replace') as fh:
            for n, line in enumerate(fh, 1):
                inc = re.match(r'\s*#\s*include\s*"([^"]+)"', line)
                if not inc or not os.path.exists(os.path.join(src, inc.group(1))):
                    continue
                target, target_level = layer(inc.group(1))
                if target == name:
                    continue
                uses.setdefault(name, set()).add(target)
                if target_level is None or target_level >= level:
                    problems.append(f'src/{rel}:{n}: {name} includes {inc.group(1)}, '
                                    f'but {target} is not below {name}')



def library(folder):
    return folder.replace('/', '_') if folder.startswith('platform/') else 'sklad_' + folder


for folder in order:
    lists = os.path.join(src, folder, 'CMakeLists.txt')
    if not os.path.exists(lists):
        continue
    line = re.search(r'sklad_library\(\s*(\S+)([^)]*)\)', open(lists).read())
    if not line:
        problems.append(f'src/{folder}/CMakeLists.txt: no sklad_library line')
        continue
    known = {library(f): f for f in order}
    linked = {known[w] for w in line.group(2).split() if w in known}
    included = uses.get(folder, set())
    for f in sorted(included - linked):
        problems.append(f'src/{folder}/CMakeLists.txt: {folder} includes {f} but does not link {library(f)}')
    for f in sorted(linked - included):
        problems.append(f'src/{folder}/CMakeLists.txt: {folder} links {library(f)} but includes nothing of {f}')

for p in problems:
    print(p)
print(f'check_layers: {len(problems)} problem(s) in {len(order)} layers')
sys.exit(1 if problems else 0)
