#!/usr/bin/env python3
"""Makes the zip archives the zip tests read, with what Python's zipfile reads from each.

Usage: make_fixtures.py OUTPUT_FOLDER

Each archive NAME.zip comes with NAME.json: the end of its directory and, for the entries it
lists, every central-header field as zipfile reads it. Archives made by Info-ZIP's zip are
left out (and named in missing-tools.txt) when the tool is not installed. Records no tool
writes are assembled here byte by byte. Standard library only.
"""

import json
import os
import random
import shutil
import struct
import subprocess
import sys
import warnings
import zipfile
import zlib


def dos_date(date_time):
    year, month, day, hour, minute, second = date_time
    return ((year - 1980) << 25) | (month << 21) | (day << 16) | (hour << 11) | (minute << 5) | (
        second // 2)


def stored_name(info):
    encoding = "utf-8" if info.flag_bits & 0x800 else "cp437"
    return info.orig_filename.encode(encoding)


def describe(path, every=1):
    """What zipfile reads from the archive; with `every`, only each every-th entry."""
    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
        entries = []
        for index, info in enumerate(infos):
            if index % every and index != len(infos) - 1:
                continue
            entries.append({
                "index": index,
                "name": stored_name(info).hex(),
                "extra": info.extra.hex(),
                "comment": info.comment.hex(),
                "uncompressed": info.file_size,
                "compressed": info.compress_size,
                "crc": info.CRC,
                "method": info.compress_type,
                "flag": info.flag_bits,
                "madeBy": (info.create_system << 8) | info.create_version,
                "needed": info.extract_version,
                "offset": info.header_offset,
                "date": dos_date(info.date_time),
                "internal": info.internal_attr,
                "external": info.external_attr,
            })
        return {
            "total": len(infos),
            "centralOffset": archive.start_dir,
            "comment": archive.comment.hex(),
            "entries": entries,
        }


def run(args, cwd, stdin=None):
    env = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC")
    subprocess.run(args, cwd=cwd, input=stdin, env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_tree(folder):
    tree = os.path.join(folder, "tree")
    os.makedirs(os.path.join(tree, "sub"), exist_ok=True)
    os.makedirs(os.path.join(tree, "empty"), exist_ok=True)
    with open(os.path.join(tree, "a.txt"), "w") as text:
        text.write("compressible line\n" * 200)
    with open(os.path.join(tree, "sub", "b.bin"), "wb") as binary:
        binary.write(bytes((i * 7919) % 251 for i in range(3000)))
    for path in (os.path.join(tree, "a.txt"), os.path.join(tree, "sub", "b.bin")):
        os.utime(path, (1600000000, 1600000000))
    return tree


def info_zip_fixtures(work, out):
    make_tree(work)
    made = {}
    run(["zip", "-q", "-r", "-X", "-n", ".bin", os.path.join(out, "zip_recursive.zip"), "tree"],
        work)
    made["zip_recursive"] = 1
    shutil.copy(os.path.join(out, "zip_recursive.zip"), os.path.join(out, "zip_comment.zip"))
    run(["zip", "-q", "-z", os.path.join(out, "zip_comment.zip")], work,
        stdin=b"an archive comment\n")
    made["zip_comment"] = 1
    run(["zip", "-q", "-fz", os.path.join(out, "zip_forced64.zip"), "tree/a.txt"], work)
    made["zip_forced64"] = 1
    run(["zip", "-q", "-X", "-P", "secret", os.path.join(out, "zip_encrypted.zip"),
         "tree/a.txt"], work)
    made["zip_encrypted"] = 1
    name = "caf\u00e9.txt"
    with open(os.path.join(work, name), "w") as text:
        text.write("accent")
    run(["zip", "-q", os.path.join(out, "zip_non_ascii.zip"), name], work)
    made["zip_non_ascii"] = 1
    # A program stub in front of an archive, its offsets left as they were and then adjusted.
    with open(os.path.join(out, "zip_recursive.zip"), "rb") as archive:
        plain = archive.read()
    stub = b"MZ" + bytes(4998)
    with open(os.path.join(out, "stub_cat.zip"), "wb") as archive:
        archive.write(stub + plain)
    made["stub_cat"] = 1
    shutil.copy(os.path.join(out, "stub_cat.zip"), os.path.join(out, "stub_adjusted.zip"))
    run(["zip", "-q", "-A", os.path.join(out, "stub_adjusted.zip")], work)
    made["stub_adjusted"] = 1
    with open(os.path.join(out, "zip_comment.zip"), "rb") as archive:
        commented = archive.read()
    with open(os.path.join(out, "trailing.zip"), "wb") as archive:
        archive.write(commented + b"0123456789")
    with open(os.path.join(work, "big.bin"), "wb") as big:
        big.write(random.Random(7).randbytes(150000))
    run(["zip", "-q", "-s", "64k", "-X", os.path.join(out, "split.zip"), "big.bin"], work)
    return made


def python_fixtures(out):
    made = {}
    with zipfile.ZipFile(os.path.join(out, "py_many.zip"), "w") as archive:
        for index in range(70000):
            archive.writestr("e%05d" % index, b"")
    made["py_many"] = 1000
    with zipfile.ZipFile(os.path.join(out, "py_forced64.zip"), "w") as archive:
        with archive.open("big.txt", "w", force_zip64=True) as entry:
            entry.write(b"small data in a Zip64 entry")
    made["py_forced64"] = 1
    with zipfile.ZipFile(os.path.join(out, "py_utf8.zip"), "w") as archive:
        archive.writestr("\u00e4\u00f6\u00fc/\u65e5\u672c.txt", b"unicode")
        archive.writestr("plain.txt", b"ascii")
    made["py_utf8"] = 1
    with zipfile.ZipFile(os.path.join(out, "py_folders.zip"), "w") as archive:
        for name in ("one.txt", "d1/", "d1/two.txt", "d2/", "d2/three.txt"):
            archive.writestr(name, b"" if name.endswith("/") else name.encode() * 20)
    made["py_folders"] = 1
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        with zipfile.ZipFile(os.path.join(out, "py_duplicates.zip"), "w") as archive:
            archive.writestr("a", b"first a")
            archive.writestr("a", b"second a")
            archive.writestr("b", b"bee")
    made["py_duplicates"] = 1
    return made


def unicode_block(tag, stored, text):
    data = b"\x01" + struct.pack("<I", zlib.crc32(stored)) + text.encode("utf-8")
    return struct.pack("<HH", tag, len(data)) + data


def hand_made_fixtures(out):
    """One stored entry whose OEM name and comment carry Unicode Path and Comment blocks."""
    stored_name = "na\x8bve.txt".encode("latin-1")
    stored_comment = b"entry note?"
    data = b"hand made"
    crc = zlib.crc32(data)
    local_extra = unicode_block(0x7075, stored_name, "na\u00efve.txt")
    central_extra = local_extra + unicode_block(0x6375, stored_comment, "entry note \u2713")
    local = struct.pack("<IHHHIIIIHH", 0x04034B50, 10, 0, 0, 0x50210000, crc, len(data),
                        len(data), len(stored_name), len(local_extra)) + stored_name + local_extra
    central = struct.pack("<IHHHHIIIIHHHHHII", 0x02014B50, 0x0014, 10, 0, 0, 0x50210000, crc,
                          len(data), len(data), len(stored_name), len(central_extra),
                          len(stored_comment), 0, 0, 0x20, 0)
    central += stored_name + central_extra + stored_comment
    start = len(local) + len(data)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), start, 0)
    with open(os.path.join(out, "hand_unicode.zip"), "wb") as archive:
        archive.write(local + data + central + end)
    return {"hand_unicode": 1}


def main():
    out = os.path.abspath(sys.argv[1])
    os.makedirs(out, exist_ok=True)
    work = os.path.join(out, "work")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for old in os.listdir(out):
        if old.endswith((".zip", ".json", ".txt")):
            os.remove(os.path.join(out, old))
    made = {}
    if shutil.which("zip"):
        made.update(info_zip_fixtures(work, out))
    else:
        with open(os.path.join(out, "missing-tools.txt"), "w") as missing:
            missing.write("zip\n")
    made.update(python_fixtures(out))
    made.update(hand_made_fixtures(out))
    for name, every in made.items():
        with open(os.path.join(out, name + ".json"), "w") as described:
            json.dump(describe(os.path.join(out, name + ".zip"), every), described)
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
