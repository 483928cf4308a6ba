#!/usr/bin/env python3
"""The launcher's PE file: GUI subsystem 6.0, the four image flags, only kernel32 and
user32 imported, no manifest, the version resource and icon group 1 with seven images.

usage: check_pe.py <TidewellPatcher.exe>
"""
import os
import struct
import subprocess
import sys
import tempfile

EXE = sys.argv[1]
passes, failures = [], []


def check(name, ok, detail=""):
    print(("PASS " if ok else "FAIL ") + name + ("" if ok else ": " + detail))
    (passes if ok else failures).append(name)


headers = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", EXE], capture_output=True, text=True).stdout
fields = {}
for line in headers.split("\n"):
    parts = line.split()
    if len(parts) >= 2 and parts[0] in ("Subsystem", "MajorSubsystemVersion", "MinorSubsystemVersion", "Magic"):
        fields[parts[0]] = parts[1]
check("PE32+ image", fields.get("Magic") == "020b", str(fields.get("Magic")))
check("GUI subsystem", fields.get("Subsystem") == "00000002", str(fields.get("Subsystem")))
check("subsystem version 6.0", (fields.get("MajorSubsystemVersion"), fields.get("MinorSubsystemVersion")) == ("6", "0"))
for flag in ("HIGH_ENTROPY_VA", "DYNAMIC_BASE", "NX_COMPAT", "TERMINAL_SERVICE_AWARE"):
    check("image flag " + flag, "\t" + flag in headers)
dlls = sorted({line.split(":", 1)[1].strip().lower() for line in headers.split("\n") if "DLL Name:" in line})
check("imports kernel32 and user32 only", dlls == ["kernel32.dll", "user32.dll"], str(dlls))

listing = subprocess.run(["wrestool", "-l", EXE], capture_output=True, text=True).stdout
check("no manifest", "--type=24" not in listing, listing)
check("seven icon images", listing.count("[type=icon ") == 7, listing)

with tempfile.TemporaryDirectory() as tmp:
    group = subprocess.run(["wrestool", "-x", "--raw", "--type=14", "--name=1", EXE], capture_output=True).stdout
    if len(group) >= 6:
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        sizes = []
        for i in range(count):
            w, h, _, _, planes, bits, _, _ = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            sizes.append((w or 256, h or 256, bits))
        check("icon group 1: 16-256 pixels, 32 bits", sizes == [(s, s, 32) for s in (16, 24, 32, 48, 64, 128, 256)],
              str(sizes))
    else:
        check("icon group 1", False, "missing")
    # Every image is a PNG.
    pngs = 0
    for n in range(1, 8):
        data = subprocess.run(["wrestool", "-x", "--raw", "--type=3", "--name=%d" % n, EXE], capture_output=True).stdout
        pngs += data[:8] == b"\x89PNG\r\n\x1a\n"
    check("icon images are PNG", pngs == 7, str(pngs))

version = subprocess.run(["wrestool", "-x", "--raw", "--type=16", "--name=1", EXE], capture_output=True).stdout
text = version.decode("utf-16-le", errors="replace")
fixed = version.find(struct.pack("<I", 0xFEEF04BD))
if fixed >= 0:
    _, _, fv_ms, fv_ls, pv_ms, pv_ls, _, _, _, file_type = struct.unpack_from("<IIIIIIIIII", version, fixed)
    check("file and product version 1.2.6.0", (fv_ms, fv_ls, pv_ms, pv_ls) == (0x10002, 0x60000, 0x10002, 0x60000))
    check("file type application", file_type == 1, str(file_type))
else:
    check("fixed version info", False, "missing")
check("language 0409, code page 04B0", "040904B0" in text or "040904b0" in text)
for key, value in (("FileDescription", "TidewellPatcher"), ("ProductName", "TidewellPatcher"),
                   ("OriginalFilename", "TidewellPatcher.exe"), ("FileVersion", "1.2.6"), ("ProductVersion", "1.2.6")):
    check("version string " + key, key + "\0" in text and value + "\0" in text.split(key + "\0", 1)[1].lstrip("\0")[:len(value) + 1])
for absent in ("CompanyName", "LegalCopyright", "InternalName", "Comments"):
    check("no version string " + absent, absent not in text)

print("%d passed, %d failed" % (len(passes), len(failures)))
sys.exit(1 if failures else 0)
