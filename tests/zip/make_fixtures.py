#!/usr/bin/env python3
"""Makes the zip archives the zip tests read, with what Python's zipfile reads from each.

Usage: make_fixtures.py OUTPUT_FOLDER

Each archive NAME.zip comes with NAME.json: the end of its directory and, for the entries it
lists, every central-header field as zipfile reads it. Archives made by Info-ZIP's zip are
left out (and named in missing-tools.txt) when the tool is not installed. Records no tool
writes, good and broken, are assembled here byte by byte. Standard library only.
"""

import hashlib
import io
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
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


def sampled(infos, every):
    """The entries with their index: each every-th one and the last."""
    return [(index, info) for index, info in enumerate(infos)
            if index % every == 0 or index == len(infos) - 1]


def describe(path, every=1):
    """What zipfile reads from the archive; with `every`, only each every-th entry."""
    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
        entries = []
        for index, info in sampled(infos, every):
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
    # Encrypted entries beside others, with the extended time and Unix owner blocks zip adds
    # unless told not to.
    run(["zip", "-q", "-r", "-P", "secret", os.path.join(out, "zip_encrypted_tree.zip"), "tree"],
        work)
    made["zip_encrypted_tree"] = 1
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
    with zipfile.ZipFile(os.path.join(out, "py_forced64_pair.zip"), "w",
                         zipfile.ZIP_DEFLATED) as archive:
        for name in ("big.txt", "other.txt"):
            with archive.open(name, "w", force_zip64=True) as entry:
                entry.write(name.encode() * 40)
    made["py_forced64_pair"] = 1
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
    # A UTF-8 name with bit 11, Unix modes, a deflated entry and one with a comment and a block
    # of its own: what a reading under another encoding must leave as it is.
    with zipfile.ZipFile(os.path.join(out, "py_cafe.zip"), "w") as archive:
        for name, data, method, comment, extra in (
                ("caf\u00e9.txt", b"accent", zipfile.ZIP_STORED, b"", b""),
                ("other.txt", b"other text " * 40, zipfile.ZIP_DEFLATED, b"", b""),
                ("keep/notes.txt", b"notes", zipfile.ZIP_STORED, b"a note",
                 struct.pack("<HH", 0xCAFE, 3) + b"abc")):
            info = zipfile.ZipInfo(name, date_time=(2020, 5, 17, 10, 30, 0))
            info.external_attr = 0o100644 << 16
            info.compress_type = method
            info.comment = comment
            info.extra = extra
            archive.writestr(info, data)
    made["py_cafe"] = 1
    return made


def prefixed_zip64_fixtures(work, out):
    """Zip64 archives with 100 bytes put in front, their offsets left as written, one whose
    locator names no Zip64 end record, and an archive of exactly 65535 entries (counts at their
    escape value, no Zip64 records) whose last entry comment ends in bytes that look like a Zip64
    locator. Beside each, NAME.read.json holds every entry's stored name and the bytes zipfile
    reads from it."""
    made = {}
    prefix = b"P" * 100
    if shutil.which("zip"):
        data = b"".join(b"streamed line %05d\n" % n for n in range(4000))
        # Written to a file as its standard output: through a pipe zip leaves the Zip64
        # records out.
        streamed = os.path.join(work, "streamed.zip")
        with open(streamed, "wb") as output:
            subprocess.run(["zip", "-q", "-fz", "-", "-"], cwd=work, input=data, check=True,
                           stdout=output, env=dict(os.environ, TZ="UTC"))
        with open(streamed, "rb") as archive:
            write(out, "zip_fz_stdin_prefixed.zip", prefix + archive.read())
        made["zip_fz_stdin_prefixed"] = 1
    with zipfile.ZipFile(os.path.join(work, "many.zip"), "w", zipfile.ZIP_DEFLATED) as archive:
        for index in range(70000):
            archive.writestr("m%05d" % index, b"entry %05d " % index * (index % 5))
    with open(os.path.join(work, "many.zip"), "rb") as archive:
        write(out, "py_many_prefixed.zip", prefix + archive.read())
    made["py_many_prefixed"] = 1000
    # Points at the first local header, which holds no Zip64 end record.
    lookalike = struct.pack("<IIQI", 0x07064B50, 0, 0, 1)
    with zipfile.ZipFile(os.path.join(out, "py_65535_lookalike.zip"), "w") as archive:
        for index in range(65535):
            info = zipfile.ZipInfo("k%05d" % index, (2020, 1, 1, 0, 0, 0))
            if index == 65534:
                info.comment = b"ends like a locator " + lookalike
            archive.writestr(info, b"%d" % index)
    made["py_65535_lookalike"] = 1000
    # Zip64 end records whose locator gives its own place for the record's, which stands directly
    # before it, as a writer that counted the record twice leaves them: zipfile reads the record
    # from there whatever the locator says.
    small = io.BytesIO()
    with zipfile.ZipFile(small, "w", zipfile.ZIP_DEFLATED) as archive:
        for index in range(3):
            archive.writestr("z%d.txt" % index, b"miscounted %d " % index * 40)
    written = small.getvalue()
    _, _, _, count, _, size, offset, _ = struct.unpack("<IHHHHIIH", written[-22:])
    record = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count, size, offset)
    locator_at = len(written) - 22 + len(record)
    write(out, "py_zip64_locator_miscounted.zip",
          written[:-22] + record + struct.pack("<IIQI", 0x07064B50, 0, locator_at, 1) +
          struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0))
    made["py_zip64_locator_miscounted"] = 1
    for name in made:
        with zipfile.ZipFile(os.path.join(out, name + ".zip")) as archive:
            read = [[stored_name(info).hex(), archive.read(info).hex()]
                    for info in archive.infolist()]
        with open(os.path.join(out, name + ".read.json"), "w") as described:
            json.dump(read, described)
    return made


def extra_block(tag, data):
    return struct.pack("<HH", tag, len(data)) + data


def unicode_block(tag, stored, text):
    return extra_block(tag, b"\x01" + struct.pack("<I", zlib.crc32(stored)) + text.encode("utf-8"))


def local_record(name, data, extra=b"", crc=None):
    crc = zlib.crc32(data) if crc is None else crc
    return struct.pack("<IHHHIIIIHH", 0x04034B50, 10, 0, 0, 0x50210000, crc, len(data), len(data),
                       len(name), len(extra)) + name + extra


def central_record(name, extra=b"", comment=b"", made_by=0x0014, needed=10, flag=0, method=0,
                   crc=0, compressed=0, uncompressed=0, disk=0, external=0x20, offset=0):
    return struct.pack("<IHHHHIIIIHHHHHII", 0x02014B50, made_by, needed, flag, method, 0x50210000,
                       crc, compressed, uncompressed, len(name), len(extra), len(comment), disk, 0,
                       external, offset) + name + extra + comment


def end_record(entries, central_size, central_offset, comment=b"", announced=None):
    announced = len(comment) if announced is None else announced
    return struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, entries, entries, central_size,
                       central_offset, announced) + comment


def stored_archive(entries, comment=b"", announced=None):
    """Stored entries of (name, data, local extra, central extra, central comment, local name)."""
    locals_ = b""
    centrals = b""
    for name, data, local_extra, central_extra, entry_comment, local_name in entries:
        offset = len(locals_)
        locals_ += local_record(local_name or name, data, local_extra) + data
        centrals += central_record(name, central_extra, entry_comment, crc=zlib.crc32(data),
                                   compressed=len(data), uncompressed=len(data), offset=offset)
    return locals_ + centrals + end_record(len(entries), len(centrals), len(locals_), comment,
                                           announced)


def write(out, name, content):
    with open(os.path.join(out, name), "wb") as archive:
        archive.write(content)


def hand_made_fixtures(out):
    """One stored entry whose OEM name and comment carry Unicode Path and Comment blocks, alone
    and before a plain one."""
    stored_name = "na\x8bve.txt".encode("latin-1")
    stored_comment = b"entry note?"
    local_extra = unicode_block(0x7075, stored_name, "na\u00efve.txt")
    central_extra = local_extra + unicode_block(0x6375, stored_comment, "entry note \u2713")
    blocked = (stored_name, b"hand made", local_extra, central_extra, stored_comment, None)
    write(out, "hand_unicode.zip", stored_archive([blocked]))
    write(out, "hand_unicode_pair.zip",
          stored_archive([blocked, (b"plain.txt", b"plain data", b"", b"", b"", None)]))
    return {"hand_unicode": 1, "hand_unicode_pair": 1}


def expected_reads(path, every=1, password=None):
    """Python's bytes of each entry, as size and SHA-256; with `every`, of each every-th. An entry
    whose name holds NUL is left out, as the component refuses it."""
    with zipfile.ZipFile(path) as archive:
        infos = [info for info in archive.infolist() if "\0" not in info.orig_filename]
        entries = []
        for index, info in sampled(infos, every):
            data = archive.read(info, pwd=password)
            entries.append({"index": index, "name": info.filename, "size": len(data),
                            "sha256": hashlib.sha256(data).hexdigest()})
    return {"total": len(infos), "password": (password or b"").decode(), "entries": entries}


def read_table_zip(work, out, reads):
    """Archives of Info-ZIP's zip: methods, Zip64, a pipe, a password, many entries, names."""
    tree = os.path.join(work, "read_tree")
    os.makedirs(os.path.join(tree, "sub"))
    with open(os.path.join(tree, "a.txt"), "w") as text:
        text.write("a line that packs well\n" * 3000)
    with open(os.path.join(tree, "sub", "b.bin"), "wb") as binary:
        binary.write(random.Random(54).randbytes(40000))
    with open(os.path.join(tree, "sub", "empty.txt"), "wb"):
        pass
    for name, options in (("stored", ["-0"]), ("default", []), ("best", ["-9"]),
                          ("forced64", ["-fz"]), ("encrypted", ["-P", "secret"])):
        run(["zip", "-q", "-r", "-D"] + options + [os.path.join(out, name + ".zip"), "."], tree)
        reads["read_zip_" + name] = {"password": b"secret" if name == "encrypted" else None}
        os.rename(os.path.join(out, name + ".zip"), os.path.join(out, "read_zip_" + name + ".zip"))
    piped = b"from a pipe\n" * 500
    for name, options in (("stdin", []), ("stdin64", ["-fz"])):
        path = os.path.join(out, "read_zip_" + name + ".zip")
        env = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC")
        with open(path, "wb") as archive:
            subprocess.run(["zip", "-q"] + options + ["-", "-"], cwd=work, input=piped,
                           stdout=archive, env=env, check=True)
        reads["read_zip_" + name] = {}
    # Offsets left as they were: the reader must find where the archive begins.
    with open(os.path.join(out, "read_zip_stdin64.zip"), "rb") as archive:
        streamed = archive.read()
    write(out, "read_zip_stdin64_prefixed.zip", b"J" * 100 + streamed)
    reads["read_zip_stdin64_prefixed"] = {}
    # 70000 small files: in memory where the system offers it, as a disk makes them slowly.
    with tempfile.TemporaryDirectory(dir="/dev/shm" if os.path.isdir("/dev/shm") else work) as many:
        for index in range(70000):
            with open(os.path.join(many, "f%05d" % index), "wb") as entry:
                entry.write(b"%d" % index)
        run(["zip", "-q", "-r", "-D", os.path.join(out, "read_zip_many.zip"), "."], many)
    reads["read_zip_many"] = {"every": 5000}
    # Unix names are bytes: UTF-8 from the locale, or any byte at all.
    for name, files in (("utf8", ["Configurazione \u00ec\u00e8\u00f2.tap".encode(),
                                  "\u65e5\u672c/\u540d\u524d.txt".encode(),
                                  "\u00e4\u00f6\u00fc/plain.txt".encode()]),
                        ("odd_bytes", [b"odd\x81\x8d\x8f\x90\x9d.txt", b"\xa0lead.txt",
                                       b"trail.txt\xa0", b"\xa0both\xa0"])):
        folder = os.path.join(work, "read_" + name).encode()
        for file in files:
            path = os.path.join(folder, file)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as entry:
                entry.write(b"named " + file)
        run(["zip", "-q", "-r", "-D", os.path.join(out, "read_zip_" + name + ".zip"), "."],
            folder)
        reads["read_zip_" + name] = {}


def read_table_python(out, reads):
    """Archives of Python's zipfile, and one no tool writes: a NUL inside a name."""
    text = b"a line that packs well\n" * 3000
    noise = random.Random(55).randbytes(40000)
    for name, method in (("stored", zipfile.ZIP_STORED), ("deflated", zipfile.ZIP_DEFLATED)):
        with zipfile.ZipFile(os.path.join(out, "read_py_" + name + ".zip"), "w", method) as zf:
            zf.writestr("text.txt", text)
            zf.writestr("sub/noise.bin", noise)
            zf.writestr("empty.txt", b"")
        reads["read_py_" + name] = {}
    with zipfile.ZipFile(os.path.join(out, "read_py_forced64.zip"), "w",
                         zipfile.ZIP_DEFLATED) as archive:
        for name, data in (("text.txt", text), ("noise.bin", noise)):
            with archive.open(name, "w", force_zip64=True) as entry:
                entry.write(data)
    reads["read_py_forced64"] = {}
    with zipfile.ZipFile(os.path.join(out, "read_py_utf8.zip"), "w") as archive:
        archive.writestr("Configurazione \u00ec\u00e8\u00f2.tap", b"configuration")
        archive.writestr("\u65e5\u672c/\u540d\u524d.txt", b"japanese")
    reads["read_py_utf8"] = {}
    prefixed = os.path.join(out, "read_py_prefixed.zip")
    write(out, "read_py_prefixed.zip", b"P" * 100)
    with zipfile.ZipFile(prefixed, "a", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("first.txt", text)
        archive.writestr("second.bin", noise)
        archive.comment = b"appended to a file"
    reads["read_py_prefixed"] = {}
    for name, entries in (("case", ["A.txt", "a.txt"]), ("blanks", ["abc ", " abc"])):
        with zipfile.ZipFile(os.path.join(out, "read_py_" + name + ".zip"), "w") as archive:
            for entry in entries:
                archive.writestr(entry, b"bytes of [" + entry.encode() + b"]")
        reads["read_py_" + name] = {}
    # One entry short of Zip64, the last comment ending where a Zip64 locator would lie.
    locator = struct.pack("<IIQI", 0x07064B50, 0, 0, 1)
    with zipfile.ZipFile(os.path.join(out, "read_py_65535.zip"), "w") as archive:
        for index in range(65535):
            archive.writestr("e%05d" % index, b"%d" % index)
        archive.infolist()[-1].comment = b"looks like a locator: " + locator
    reads["read_py_65535"] = {"every": 5000}
    many = io.BytesIO()
    with zipfile.ZipFile(many, "w") as archive:
        for index in range(70000):
            archive.writestr("e%05d" % index, b"%d" % index)
    write(out, "read_py_many_prefixed.zip", b"J" * 100 + many.getvalue())
    reads["read_py_many_prefixed"] = {"every": 5000}
    write(out, "read_nul_name.zip", stored_archive(
        [(b"a\x00b.txt", b"a name with a NUL", b"", b"", b"", None),
         (b"plain.txt", b"plain", b"", b"", b"", None)]))
    reads["read_nul_name"] = {}


def read_table_fixtures(work, out):
    """Archives every entry of which the component must read by its listed name; each NAME.zip
    with NAME.json, Python's bytes of its entries."""
    reads = {}
    if shutil.which("zip"):
        read_table_zip(work, out, reads)
    read_table_python(out, reads)
    for name, how in reads.items():
        path = os.path.join(out, name + ".zip")
        with open(os.path.join(out, name + ".json"), "w") as described:
            json.dump(expected_reads(path, how.get("every", 1), how.get("password")), described)


def broken_fixtures(out):
    """Headers no tool writes: each file is named after its fault.

    central_*.bin hold one central header alone, read from its first byte; the archives hold
    entries whose Unicode blocks are too short, a local header that names another file, and end
    records followed by stray bytes or announcing more comment than there is."""
    whole = central_record(b"dir/", extra_block(0x5455, b"12345"), b"note", made_by=0x0314,
                           flag=0x0808, method=8, external=0x41ED0010, offset=1234)
    cuts = {"fixed_part": 45, "name": 46 + 3, "extra": 46 + 4 + 8, "comment": 46 + 4 + 9 + 3}
    for where, length in cuts.items():
        write(out, "central_cut_in_" + where + ".bin", whole[:length])
    write(out, "central_bad_signature.bin", whole[:3] + b"\x03" + whole[4:])
    # Both sizes escaped, but the Zip64 block holds only the first.
    write(out, "central_zip64_short.bin", central_record(
        b"big.bin", extra_block(0x0001, struct.pack("<Q", 5 << 30)), needed=45,
        compressed=0xFFFFFFFF, uncompressed=0xFFFFFFFF))
    # A Unicode Path block needs its version, the name's CRC and at least one character: data
    # sizes 0 to 5 leave the stored name; the last entry's whole block replaces it.
    tiny = []
    for size in range(7):
        stored = b"tiny%d.txt" % size
        block = (b"\x01" + struct.pack("<I", zlib.crc32(stored)) + b"Z")[:size]
        tiny.append((stored, b"x", b"", extra_block(0x7075, block), b"", None))
    write(out, "unicode_tiny_blocks.zip", stored_archive(tiny))
    write(out, "local_other_name.zip",
          stored_archive([(b"a.txt", b"hello", b"", b"", b"", b"b.txt")]))
    plain = stored_archive([(b"a.txt", b"hello", b"", b"", b"", None)], b"hello")
    write(out, "end_trailing_bytes.zip", plain + b"t" * 10)
    write(out, "end_comment_cut.zip",
          stored_archive([(b"a.txt", b"hello", b"", b"", b"", None)], b"short", announced=20))


BOUNDARY_SIZES = (32767, 32768, 32769, 65535, 65536, 65537, 131071, 131072, 131073, 196609,
                  1048575, 1048576, 1048577)


def boundary_fixtures(out):
    """Entries ending at, just before and just past the 32 KiB and 64 KiB steps of inflate.

    boundary/ holds zeros, text and random bytes of each size as KIND_SIZE.bin; zip (when
    installed) and zipfile deflate all of them into one archive per level, boundary_zip_LEVEL.zip
    and boundary_py_LEVEL.zip."""
    folder = os.path.join(out, "boundary")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    largest = max(BOUNDARY_SIZES)
    text = bytearray()
    for line in range(largest):
        text += b"Key%d=value %d\n" % (line % 977, line * 31 % 1000)
        if len(text) >= largest:
            break
    contents = {"zeros": bytes(largest), "text": bytes(text[:largest]),
                "random": random.Random(54).randbytes(largest)}
    names = []
    for kind, data in contents.items():
        for size in BOUNDARY_SIZES:
            names.append("%s_%d.bin" % (kind, size))
            write(folder, names[-1], data[:size])
    for level in (1, 6, 9):
        with zipfile.ZipFile(os.path.join(out, "boundary_py_%d.zip" % level), "w",
                             zipfile.ZIP_DEFLATED, compresslevel=level) as archive:
            for name in names:
                archive.write(os.path.join(folder, name), name)
        if shutil.which("zip"):
            run(["zip", "-q", "-X", "-%d" % level, os.path.join(out, "boundary_zip_%d.zip" % level)]
                + names, folder)


def main():
    out = os.path.abspath(sys.argv[1])
    os.makedirs(out, exist_ok=True)
    work = os.path.join(out, "work")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for old in os.listdir(out):
        if old.endswith((".zip", ".bin", ".json", ".txt")):
            os.remove(os.path.join(out, old))
    made = {}
    if shutil.which("zip"):
        made.update(info_zip_fixtures(work, out))
    else:
        with open(os.path.join(out, "missing-tools.txt"), "w") as missing:
            missing.write("zip\n")
    made.update(python_fixtures(out))
    made.update(hand_made_fixtures(out))
    made.update(prefixed_zip64_fixtures(work, out))
    read_table_fixtures(work, out)
    broken_fixtures(out)
    boundary_fixtures(out)
    for name, every in made.items():
        with open(os.path.join(out, name + ".json"), "w") as described:
            json.dump(describe(os.path.join(out, name + ".zip"), every), described)
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
