#!/usr/bin/env python3
"""Writes small archives whose records contradict each other, as seeds for the zip fuzz targets.

Usage: make_hostile_archives.py FOLDER [FOLDER ...]

Every archive goes into each folder, named after what is wrong with it: sizes in the central
header that differ from the local header's both ways, counts above and below the headers there
are, forged Zip64 counts, sizes and offsets, overlapping and short extra blocks, NUL and control
bytes in names (one before the entry it would shadow), bytes before and after the archive, a bad
signature in each kind of record, a Zip64 archive behind a prefix and bytes that only look like
a Zip64 locator, entries sharing or overrunning their data, and deflate streams that end at and
just past 64 KiB. A reader may refuse any of them; none may crash it, hang it, make it allocate
beyond what the file's size bounds or hand out wrong bytes. Standard library only; the same
archives on every run.
"""

import os
import random
import struct
import sys
import zlib

LOCAL = 0x04034B50
CENTRAL = 0x02014B50
END = 0x06054B50
ZIP64_END = 0x06064B50
LOCATOR = 0x07064B50
DESCRIPTOR = 0x08074B50
DATE = 0x50210000  # 2020-01-01 00:00:00


def deflate(data, level=6):
    packer = zlib.compressobj(level, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def text(size, seed=1):
    words = [b"Key", b"=", b"value", b" ", b"\n", b"[Section]", b"42", b"zul"]
    rng = random.Random(seed)
    out = bytearray()
    while len(out) < size:
        out += rng.choice(words)
    return bytes(out[:size])


def noise(size, seed=2):
    return random.Random(seed).randbytes(size)


def extra_block(tag, data):
    return struct.pack("<HH", tag, len(data)) + data


class Entry:
    """One entry. Keywords set the attributes below or make a header field lie: local_ and
    central_ signature, crc, compressed and size, local_method, central_needed and disk."""

    def __init__(self, name, data, method=8, level=6, **lies):
        self.name = name
        self.data = data
        self.method = method
        self.stored = deflate(data, level) if method == 8 else data
        self.crc = zlib.crc32(data)
        self.flags = 0
        self.local_extra = b""
        self.central_extra = b""
        self.comment = b""
        self.local_name = None
        self.same_local_as = None  # index of an earlier entry whose local header this one names
        self.descriptor = None     # bytes written after the data
        self.offset_shift = 0      # added to the central header's local offset
        self.__dict__.update(lies)

    def field(self, key, default):
        return self.__dict__.get(key, default)


def build(entries, prefix=b"", suffix=b"", comment=b"", offsets_from_archive=False,
          zip64=False, end_lies=None, zip64_lies=None, locator_lies=None):
    """The archive with `prefix` in front and `suffix` after; lies override computed fields."""
    end_lies = end_lies or {}
    base = 0 if offsets_from_archive else len(prefix)
    body = b""
    offsets = []
    for e in entries:
        if e.same_local_as is not None:
            offsets.append(offsets[e.same_local_as])
            continue
        offsets.append(base + len(body))
        name = e.name if e.local_name is None else e.local_name
        body += struct.pack(
            "<IHHHIIIIHH", e.field("local_signature", LOCAL), 20, e.flags, e.field("local_method", e.method), DATE, e.field("local_crc", e.crc),
            e.field("local_compressed", len(e.stored)), e.field("local_size", len(e.data)),
            len(name), len(e.local_extra)) + name + e.local_extra + e.stored
        if e.descriptor is not None:
            body += e.descriptor
    directory = b""
    for e, offset in zip(entries, offsets):
        directory += struct.pack(
            "<IHHHHIIIIHHHHHII", e.field("central_signature", CENTRAL), 0x031E,
            e.field("central_needed", 20), e.flags, e.method, DATE, e.field("central_crc", e.crc),
            e.field("central_compressed", len(e.stored)), e.field("central_size", len(e.data)),
            len(e.name), len(e.central_extra), len(e.comment), e.field("disk", 0), 0,
            0o100644 << 16, (offset + e.offset_shift) & 0xFFFFFFFF) + e.name + \
            e.central_extra + e.comment
    start = base + len(body)
    count = len(entries)
    fields = dict(signature=END, part=0, directory_part=0, here=count, total=count,
                  size=len(directory), offset=start, comment_length=len(comment))
    tail = b""
    if zip64:
        record_at = start + len(directory)
        z = dict(signature=ZIP64_END, record_size=44, made_by=45, needed=45, part=0,
                 directory_part=0, here=count, total=count, size=len(directory), offset=start)
        z.update(zip64_lies or {})
        loc = dict(signature=LOCATOR, part=0, offset=record_at, parts=1)
        loc.update(locator_lies or {})
        tail = struct.pack("<IQHHIIQQQQ", z["signature"], z["record_size"], z["made_by"],
                           z["needed"], z["part"], z["directory_part"], z["here"], z["total"],
                           z["size"], z["offset"]) + \
            struct.pack("<IIQI", loc["signature"], loc["part"], loc["offset"], loc["parts"])
        fields.update(here=0xFFFF, total=0xFFFF, offset=0xFFFFFFFF)
    fields.update(end_lies)
    end = struct.pack("<IHHHHIIH", fields["signature"], fields["part"], fields["directory_part"],
                      fields["here"], fields["total"], fields["size"], fields["offset"],
                      fields["comment_length"]) + comment
    return prefix + body + directory + tail + end + suffix


def pair():
    return [Entry(b"a.txt", text(3000)), Entry(b"b.bin", noise(500), method=0)]


def size_lies():
    made = {}
    for method, kind in ((0, "stored"), (8, "deflated")):
        for field in ("compressed", "size"):
            for step, way in ((40, "above"), (-40, "below")):
                e = Entry(b"a.txt", text(3000), method=method)
                real = len(e.stored) if field == "compressed" else len(e.data)
                setattr(e, "central_" + field, real + step)
                made["central-%s-%s-local-%s" % (field, way, kind)] = build(
                    [e, Entry(b"b.txt", text(200, 3))])
    # The local header's sizes and CRC alone are wrong, as with a data descriptor.
    e = Entry(b"a.txt", text(3000), flags=0x8, local_compressed=0, local_size=0, local_crc=0)
    e.descriptor = struct.pack("<IIII", DESCRIPTOR, e.crc, len(e.stored), len(e.data))
    made["descriptor-sizes"] = build([e])
    e = Entry(b"a.txt", text(3000), flags=0x8)
    e.descriptor = struct.pack("<IIII", DESCRIPTOR, e.crc ^ 1, len(e.stored) + 9, 1)
    made["descriptor-disagrees"] = build([e])
    # Declares ten bytes and inflates to a megabyte.
    made["inflates-past-declared-size"] = build(
        [Entry(b"zeros", bytes(1 << 20), central_size=10, local_size=10)])
    made["crc-wrong"] = build([Entry(b"a.txt", text(3000), central_crc=1, local_crc=1)])
    made["local-method-differs"] = build([Entry(b"a.txt", text(3000), local_method=0)])
    made["entry-on-another-part"] = build([Entry(b"a.txt", text(300), disk=2)])
    return made


def count_lies():
    made = {}
    for total, what in ((3, "above"), (1, "below"), (0, "zero"), (0xFFFE, "far-above")):
        made["count-%s-headers" % what] = build(pair(), end_lies=dict(here=total, total=total))
    made["count-here-differs-from-total"] = build(pair(), end_lies=dict(here=1))
    made["directory-size-above-file"] = build(pair(), end_lies=dict(size=0xFFFFFFF0))
    made["directory-size-below"] = build(pair(), end_lies=dict(size=10))
    made["directory-offset-past-end"] = build(pair(), end_lies=dict(offset=0x7FFFFFF0))
    made["directory-offset-at-end-record"] = build(pair(), end_lies=dict(offset=0))
    made["part-numbers"] = build(pair(), end_lies=dict(part=3, directory_part=1))
    return made


def zip64_lies():
    made = {}
    made["zip64-plain"] = build(pair(), zip64=True)
    for total, what in ((20000000, "20-million"), (0x7FFFFFFF, "2^31-1"), (1 << 63, "2^63")):
        made["zip64-count-%s" % what] = build(pair(), zip64=True,
                                              zip64_lies=dict(here=total, total=total))
    for size, what in ((1 << 40, "2^40"), ((1 << 63) - 1, "2^63-1"),
                       ((1 << 64) - 1, "all-ones")):
        made["zip64-directory-size-%s" % what] = build(pair(), zip64=True,
                                                       zip64_lies=dict(size=size))
    made["zip64-forged-count-and-size"] = build(
        pair(), zip64=True, zip64_lies=dict(here=20000000, total=20000000, size=1 << 40))
    made["zip64-offset-huge"] = build(pair(), zip64=True, zip64_lies=dict(offset=1 << 62))
    made["zip64-record-size-small"] = build(pair(), zip64=True, zip64_lies=dict(record_size=2))
    made["zip64-record-size-huge"] = build(pair(), zip64=True,
                                           zip64_lies=dict(record_size=(1 << 64) - 1))
    made["zip64-needs-4.6"] = build(pair(), zip64=True, zip64_lies=dict(needed=46))
    made["zip64-record-part-2"] = build(pair(), zip64=True, zip64_lies=dict(part=2))
    for parts in (0, 2, 0xFFFFFFFF):
        made["zip64-locator-parts-%d" % parts] = build(pair(), zip64=True,
                                                       locator_lies=dict(parts=parts))
    made["zip64-locator-offset-past-end"] = build(pair(), zip64=True,
                                                  locator_lies=dict(offset=1 << 40))
    made["zip64-locator-offset-at-start"] = build(pair(), zip64=True, locator_lies=dict(offset=0))
    # The locator's own place, as a writer that counted the record twice gives it.
    plain = build(pair(), zip64=True)
    made["zip64-locator-offset-names-itself"] = build(
        pair(), zip64=True, locator_lies=dict(offset=len(plain) - 22 - 20))
    # The directory and the Zip64 end record alone, 98 bytes with 20 million entries in 1 TiB.
    record = struct.pack("<IQHHIIQQQQ", ZIP64_END, 44, 0x4B50, 0x0201, 0, 0, 20000000, 20000000,
                         1 << 40, 12)
    made["zip64-forged-98-bytes"] = record + struct.pack("<IIQI", LOCATOR, 0, 0, 1) + \
        struct.pack("<IHHHHIIH", END, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    # Entry sizes and offsets escaped to their Zip64 block.
    big = struct.pack("<QQQ", 1 << 62, 1 << 62, 1 << 62)
    made["zip64-entry-sizes-forged"] = build([Entry(
        b"a.txt", text(300), central_compressed=0xFFFFFFFF, central_size=0xFFFFFFFF,
        central_extra=extra_block(1, big))])
    e = Entry(b"a.txt", text(300), central_compressed=0xFFFFFFFF, central_size=0xFFFFFFFF,
              central_needed=45)
    e.central_extra = extra_block(1, struct.pack("<QQ", len(e.data), len(e.stored)))
    e.local_extra = extra_block(1, struct.pack("<QQ", len(e.data), len(e.stored)))
    made["zip64-entry-sizes-good"] = build([e])
    return made


def extra_lies():
    made = {}
    e = Entry(b"a.txt", text(300), central_compressed=0xFFFFFFFF, central_size=0xFFFFFFFF)
    e.central_extra = extra_block(1, struct.pack("<Q", len(e.data)))
    made["zip64-block-short"] = build([e])
    e = Entry(b"a.txt", text(300), central_size=0xFFFFFFFF)
    e.central_extra = extra_block(1, b"")
    made["zip64-block-empty"] = build([e])
    # The first block's length runs over the second and past the field.
    e = Entry(b"a.txt", text(300))
    e.central_extra = struct.pack("<HH", 0x5455, 20) + extra_block(1, b"12345678")
    e.local_extra = e.central_extra
    made["extra-blocks-overlap"] = build([e])
    e = Entry(b"a.txt", text(300))
    e.central_extra = struct.pack("<HH", 0x7075, 0xFFFF) + b"\x01"
    made["extra-block-past-field"] = build([e])
    e = Entry(b"a.txt", text(300), central_size=0xFFFFFFFF)
    e.central_extra = extra_block(1, struct.pack("<Q", 1)) + extra_block(1, struct.pack(
        "<Q", len(e.data)))
    made["zip64-block-twice"] = build([e])
    e = Entry(b"na\x8bve.txt", b"unicode")
    e.central_extra = extra_block(0x7075, b"\x01" + struct.pack("<I", zlib.crc32(e.name)))
    made["unicode-path-empty"] = build([e])
    e = Entry(b"a.txt", b"unicode")
    e.central_extra = extra_block(0x7075, b"\x01\x00\x00\x00\x00" + b"\xff\xfe\xc0\x80")
    made["unicode-path-bad-utf8"] = build([e])
    e = Entry(b"a.txt", b"x")
    e.central_extra = b"\x01\x00\x08"  # three bytes: no whole block
    made["extra-field-cut"] = build([e])
    return made


def name_lies():
    made = {}
    for what, name in (("nul", b"a\x00b.txt"), ("control", b"a\x01\x1f\x7f.txt"),
                       ("empty", b""), ("dot-dot", b"../../x.txt"), ("absolute", b"/etc/x.txt"),
                       ("backslash", b"..\\x.txt"), ("only-slash", b"/"),
                       ("long", b"n" * 65535), ("utf8-flagged-invalid", b"\xc3\x28.txt")):
        e = Entry(name, b"named " + what.encode())
        if what == "utf8-flagged-invalid":
            e.flags = 0x800
        made["name-" + what] = build([e, Entry(b"ok.txt", b"ok")])
    # Read up to its NUL, the first name would stand for the entry named after it.
    made["name-nul-before-its-shadow"] = build(
        [Entry(b"a\x00b.txt", b"substituted"), Entry(b"a", b"genuine"), Entry(b"ok.txt", b"ok")])
    made["local-name-differs"] = build([Entry(b"a.txt", b"x", local_name=b"b.txt")])
    made["duplicate-names-case"] = build([Entry(b"A.txt", b"upper"), Entry(b"a.txt", b"lower")])
    made["duplicate-names-blanks"] = build([Entry(b"abc ", b"after"), Entry(b" abc", b"before")])
    return made


def junk():
    made = {}
    plain = pair()
    made["junk-before"] = build(plain, prefix=b"J" * 100, offsets_from_archive=True)
    made["junk-before-adjusted"] = build(plain, prefix=b"J" * 100)
    made["junk-after"] = build(plain, suffix=b"T" * 10)
    made["junk-after-past-the-scan"] = build(plain, suffix=b"T" * 70000)
    made["junk-both"] = build(plain, prefix=b"MZ" + bytes(98), suffix=b"\x00" * 10,
                              offsets_from_archive=True)
    made["comment-announced-longer"] = build(plain, comment=b"short",
                                             end_lies=dict(comment_length=200))
    made["comment-holds-end-signature"] = build(plain, comment=b"PK\x05\x06" + bytes(18))
    return made


def bad_signatures():
    made = {}
    for record in ("local", "central"):
        e = Entry(b"a.txt", text(300), **{record + "_signature": 0x04034B51})
        made["signature-bad-%s" % record] = build([e, Entry(b"b.txt", b"b")])
    made["signature-bad-end"] = build(pair(), end_lies=dict(signature=0x06054B51))
    made["signature-bad-zip64-end"] = build(pair(), zip64=True,
                                            zip64_lies=dict(signature=0x06064B51))
    made["signature-bad-locator"] = build(pair(), zip64=True,
                                          locator_lies=dict(signature=0x07064B51))
    e = Entry(b"a.txt", text(3000), flags=0x8)
    e.descriptor = struct.pack("<IIII", 0x08074B51, e.crc, len(e.stored), len(e.data))
    made["signature-bad-descriptor"] = build([e])
    return made


def prefixed_and_lookalike():
    made = {}
    made["zip64-prefixed-offsets-as-written"] = build(pair(), prefix=b"P" * 100,
                                                     offsets_from_archive=True, zip64=True)
    made["zip64-prefixed-offsets-adjusted"] = build(pair(), prefix=b"P" * 100, zip64=True)
    for recorded, what in ((0, "local-header"), (1 << 40, "past-end")):
        entries = pair()
        entries[-1].comment = b"note " + struct.pack("<IIQI", LOCATOR, 2, recorded, 3)
        made["locator-lookalike-%s" % what] = build(entries, end_lies=dict(here=0xFFFF))
        made["locator-lookalike-both-counts-%s" % what] = build(
            entries, end_lies=dict(here=0xFFFF, total=0xFFFF))
    return made


def overlaps():
    made = {}
    entries = [Entry(b"a.txt", text(3000)), Entry(b"b.txt", b"", same_local_as=0)]
    made["entries-share-local-header"] = build(entries)
    made["data-runs-into-next-header"] = build(
        [Entry(b"a.txt", text(300), central_compressed=2000, local_compressed=2000),
         Entry(b"b.txt", text(300))])
    made["data-runs-into-directory"] = build(
        [Entry(b"a.txt", text(300), method=0, central_compressed=400, local_compressed=400,
               central_size=400, local_size=400)])
    made["local-offset-into-directory"] = build(pair()[:1] + [Entry(b"b.txt", b"b",
                                                                    offset_shift=0x3000)])
    return made


def deflate_boundaries():
    made = {}
    for size in (32768, 65535, 65536, 65537, 131072, 131073):
        for level in (1, 9):
            made["deflate-zeros-%d-level-%d" % (size, level)] = build(
                [Entry(b"zeros", bytes(size), level=level)])
        made["deflate-text-%d" % size] = build([Entry(b"text", text(size, size), level=6)])
    # Incompressible data: stored deflate blocks, so the compressed stream itself ends at and
    # just past 64 KiB.
    for size in (65531, 65536, 65537):
        made["deflate-noise-%d" % size] = build([Entry(b"noise", noise(size, size), level=6)])
    e = Entry(b"cut", text(70000))
    e.stored = e.stored[:len(e.stored) // 2]
    made["deflate-cut-short"] = build([e])
    e = Entry(b"garbage-after", text(70000))
    e.stored += b"\x00garbage"
    made["deflate-garbage-after"] = build([e])
    e = Entry(b"never-ends", b"")
    e.stored = deflate(bytes(65537), 1)[:-2]
    made["deflate-without-final-block"] = build([e])
    return made


def main():
    folders = sys.argv[1:]
    if not folders:
        sys.exit(__doc__)
    made = {}
    for group in (size_lies, count_lies, zip64_lies, extra_lies, name_lies, junk, bad_signatures,
                  prefixed_and_lookalike, overlaps, deflate_boundaries):
        made.update(group())
    for folder in folders:
        os.makedirs(folder, exist_ok=True)
        for name, content in made.items():
            with open(os.path.join(folder, "hostile-" + name + ".zip"), "wb") as archive:
                archive.write(content)


if __name__ == "__main__":
    main()
