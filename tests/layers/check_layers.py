#!/usr/bin/env python3
"""Checks the layering of src/ from its own includes.

Each folder has a rank; a unit may include headers of its own folder, of lower-ranked
folders and the root headers of its own subsystem (libc/, jni/), never of a higher one.
The libc families do not include each other. From outside a folder (and, for libc, from
outside libc), only the headers that its main header lists under "Public:" may be
included.
Usage: check_layers.py SRC_DIR
"""
import os
import re
import sys

RANKS = {
    'core': 0, 'tlsf': 0,
    'core/memory': 1, 'core/cpu': 2, 'core/hle': 3, 'core/interp': 4, 'core/loader': 5,
    'libc/common': 6, 'libc': 8,
    'jni/tables': 9, 'jni/functions': 10, 'jni': 11, 'jni/dynreg': 12,
    'runtime': 13,
}
FAMILY_RANK = 7  # every other folder under libc/
SUBSYSTEM_ROOTS = {'libc', 'jni'}
# Folders whose main header lists what other folders may include.
MAIN_HEADERS = {
    'core/memory': 'memory.h', 'core/cpu': 'cpu.h', 'core/hle': 'hle.h', 'core/interp': 'interp.h',
    'core/loader': 'loader.h', 'libc': 'libc.h', 'jni/dynreg': 'dynreg.h', 'runtime': 'runtime.h',
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    return re.sub(r'/arch/[^/]+$', '', os.path.dirname(path))


def rank_of(folder):
    if folder in RANKS:
        return RANKS[folder]
    if folder.startswith('libc/') and folder.count('/') == 1:
        return FAMILY_RANK
    return None


def public_headers(src, folder):
    """The headers listed in the folder's main header under "Public:" ("this header" is itself)."""
    main = MAIN_HEADERS[folder]
    lines = open(os.path.join(src, folder, main)).read().splitlines()
    paragraph, reading = [], False
    for line in lines:
        if not line.startswith('//'):
            break
        text = line[2:].strip()
        if text.startswith('Public:'):
            reading = True
        elif reading and not text:
            break
        if reading:
            paragraph.append(text)
    # What a parenthesis says is the folder's own.
    text = re.sub(r'\(.*?\)', '', ' '.join(paragraph))
    listed = {main} | set(re.findall(r'[\w/]+\.h\b', text))
    return {folder + '/' + h for h in listed}


def main():
    src = sys.argv[1]
    public = {f: public_headers(src, f) for f in MAIN_HEADERS}
    faults = []
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith(('.h', '.cpp', '.S')):
                continue
            unit = os.path.relpath(os.path.join(root, name), src)
            here = folder_of(unit)
            mine = rank_of(here)
            if mine is None:
                faults.append(f'{unit}: folder {here} has no place in the layers')
                continue
            for header in INCLUDE.findall(open(os.path.join(root, name)).read()):
                there = folder_of(header)
                theirs = rank_of(there)
                if there == here or theirs is None:
                    continue
                subsystem_root = there in SUBSYSTEM_ROOTS and here.startswith(there + '/')
                if theirs > mine and not subsystem_root:
                    faults.append(f'{unit}: includes {header} of a higher layer')
                elif theirs == mine == FAMILY_RANK:
                    faults.append(f'{unit}: includes {header} of another libc family')
                elif there in public and header not in public[there] and not subsystem_root:
                    faults.append(f'{unit}: includes {header}, which {there} does not list as public')
    for fault in faults:
        print(fault)
    print(f'{len(faults)} layering faults')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
