#!/usr/bin/env python3
"""Writes the chunk-form golden files from the byte layout alone, without the
engine's writer, so that the tests compare two independent encodings."""
import struct
import sys
from pathlib import Path


class Chunk:
    def __init__(self):
        self.out = bytearray()
        self.pool = []
        self.sizes = []

    def align(self, n):
        while len(self.out) % n:
            self.out.append(0)

    def put(self, fmt, *values, alignment=None):
        # Each field aligns to its own width unless told otherwise.
        self.align(alignment or struct.calcsize(fmt[-1]))
        self.out += struct.pack(">" + fmt, *values)

    def index(self, text):
        if text not in self.pool:
            self.pool.append(text)
        return self.pool.index(text)

    def header(self, kind, cert, author, modified, version, fmt, engine):
        self.out += b"FORM" + bytes(4) + kind + b"HASH" + bytes(12) + b"INFO" + bytes(4)
        self.put("I", version)
        self.put("Q", cert)
        self.put("III", fmt, engine, 0)
        for text in (author, modified):
            self.put("I", len(text))
            self.out += text
            self.align(4)
        self.out += b"FILE"
        self.sizes.append(len(self.out))
        self.out += bytes(4)

    def element(self, name, raw=None, array=None):
        word = 1 << 30 | self.index(name)
        if raw is not None:
            word |= 1 << 27
        if array is not None:
            word |= 1 << 28 | array[0] << 22
        self.put("I", word)
        self.sizes.append(len(self.out))
        self.out += bytes(8)
        if raw is not None:
            self.put("I", len(raw))
            self.out += raw
        if array is not None:
            code, fmt, values = array
            self.put("I", struct.calcsize(fmt) * len(values))
            for value in values:
                self.put(fmt, value)

    def text(self, text):
        self.put("I", 1 << 29 | self.index(text))
        self.sizes.append(0)

    def attribute(self, name, code, fmt, *values, alignment=None):
        self.put("I", 1 << 31 | code << 22 | self.index(name))
        self.put(fmt, *values, alignment=alignment)

    def text_attribute(self, name, code, text):
        name_index = self.index(name)
        self.put("I", 1 << 31 | code << 22 | name_index)
        self.put("I", self.index(text))

    def end(self):
        self.put("I", 0)
        field = self.sizes.pop()
        if field:
            self.out[field:field + 4] = struct.pack(">I", len(self.out) - field)

    def finish(self):
        while self.sizes:
            self.end()
        self.align(4)
        self.out += b"STRP"
        strings = b"".join(s + b"\0" for s in self.pool)
        pool_offset = len(self.out) - 4
        self.put("II", 4 + len(strings), len(self.pool))
        self.out += strings
        self.out[56:60] = struct.pack(">I", pool_offset)
        self.out[4:8] = struct.pack(">I", len(self.out) - 8)
        return bytes(self.out)


def empty():
    doc = Chunk()
    doc.header(b"CNFG", 1, b"", b"", 0, 0, 0)
    return doc.finish()


def every_value():
    doc = Chunk()
    doc.header(b"TEST", 0x0123456789ABCDEF, b"Tolv", b"2024-01-01", 3, 1, 42)
    doc.element(b"Values")
    doc.attribute(b"c", 1, "b", -2)
    doc.attribute(b"b", 2, "B", 200)
    doc.attribute(b"i16", 3, "h", -300)
    doc.attribute(b"u16", 4, "H", 60000)
    doc.attribute(b"h1", 5, "H", 0x3C00)
    doc.attribute(b"h2", 6, "HH", 0x3C00, 0x4000, alignment=2)
    doc.attribute(b"h4", 7, "HHHH", 0x3C00, 0x4000, 0x4200, 0x4400, alignment=2)
    doc.attribute(b"f", 8, "f", 1.5)
    doc.attribute(b"i32", 9, "i", -5)
    doc.attribute(b"u32", 10, "I", 7)
    doc.attribute(b"bol", 11, "I", 1)
    doc.text_attribute(b"s", 13, b"text")
    doc.attribute(b"i64", 14, "q", -(1 << 40))
    doc.attribute(b"u64", 15, "Q", 1 << 63)
    doc.attribute(b"v", 16, "ffff", 1, 2, 3, 4, alignment=16)
    doc.attribute(b"m", 17, "16f", *range(16), alignment=16)
    doc.text_attribute(b"e", 12, b"ONE")
    # Each 8-byte half of the identifier is read little-endian, stored big-endian.
    guid = bytes(range(16))
    doc.attribute(b"g", 18, "QQ", struct.unpack("<Q", guid[:8])[0], struct.unpack("<Q", guid[8:])[0], alignment=8)
    doc.element(b"Child")
    doc.end()
    doc.end()
    doc.element(b"Raw", raw=bytes([1, 2, 3, 4, 5]))
    doc.attribute(b"x", 9, "i", 1)
    doc.end()
    doc.element(b"Array", array=(14, "q", [1, -2, 1 << 40]))
    doc.attribute(b"x", 4, "H", 2)
    doc.text(b"hello")
    doc.end()
    doc.end()
    return doc.finish()


# Typed arrays hold every type but the two texts; each value aligns on its own.
ARRAY_TYPES = [
    (b"CHR", 1, "b"), (b"BYT", 2, "B"), (b"I16", 3, "h"), (b"U16", 4, "H"), (b"HF1", 5, "H"),
    (b"HF2", 6, "HH"), (b"HF4", 7, "HHHH"), (b"FLT", 8, "f"), (b"I32", 9, "i"), (b"U32", 10, "I"),
    (b"BOL", 11, "I"), (b"I64", 14, "q"), (b"U64", 15, "Q"), (b"VEC", 16, "ffff"), (b"MAT", 17, "16f"),
    (b"GID", 18, "QQ"),
]


def arrays():
    doc = Chunk()
    doc.header(b"TEST", 1, b"", b"", 0, 0, 0)
    # An empty array has no values and so no padding before them; the
    # attribute after each one shows where the reader stands.
    for name, code, fmt in ARRAY_TYPES:
        doc.element(name, array=(code, fmt, []))
        doc.attribute(b"after", 9, "i", code)
        doc.end()
    doc.element(b"Raw", raw=b"")
    doc.attribute(b"after", 9, "i", 0)
    doc.end()
    # A boolean is four bytes, 0 or 1.
    doc.element(b"Flags", array=(11, "I", [1, 0, 1, 1]))
    doc.attribute(b"after", 9, "i", 11)
    doc.end()
    doc.element(b"Last")
    doc.end()
    return doc.finish()


if __name__ == "__main__":
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
    (folder / "Empty.bml").write_bytes(empty())
    (folder / "EveryValue.bml").write_bytes(every_value())
    (folder / "Arrays.bml").write_bytes(arrays())
