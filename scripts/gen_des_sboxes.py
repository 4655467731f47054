#!/usr/bin/env python3
"""Writes ciphers/fast/DesSliceBoxes.inc: the eight DES S-boxes as circuits of
three-input logic gates for the bitsliced DES routines.

The S-boxes are read from ciphers/fast/DesSliceCore.h (the FIPS 46-3 tables
the core holds). Every output bit is a Shannon tree over its six inputs:
a function of at most three inputs is one gate, and so is one of a gate
already made and two inputs, or of two gates already made and an input; a
larger one is split on
one of its inputs s into its two halves h (s set) and l (s clear), and made
as one gate over s and two of h, l and h ^ l (f = s ? h : l = l ^ (s & (h ^
l)) = h ^ (~s & (h ^ l))). All gates of a box live in one pool, so a function
that two bits (or two branches of one tree) need is made once, and one that
is the complement of a gate already made costs nothing (the gate reading it
takes the complement into its own table). The search tries every input to
split on and every pair at each step, cutting branches that cannot beat the
best found, for each bit in turn, and every order of the four bits.

Each circuit is checked against the table before it is written; the core
checks them again at compile time.

Usage: scripts/gen_des_sboxes.py [output]  (default: the .inc beside the core)
"""
import itertools
import multiprocessing
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORE = os.path.join(ROOT, "ciphers", "fast", "DesSliceCore.h")
OUT = os.path.join(ROOT, "ciphers", "fast", "DesSliceBoxes.inc")
FULL = (1 << 64) - 1


def read_sboxes():
    text = open(CORE).read()
    body = text[text.index("kSBox[8][4][16]"):]
    body = body[: body.index("};")]
    numbers = [int(n) for n in re.findall(r"\b\d+\b", body)[3:]]
    assert len(numbers) == 512, len(numbers)
    return [[numbers[64 * b + 16 * r: 64 * b + 16 * r + 16] for r in range(4)] for b in range(8)]


def output_table(sbox, bit):
    """Truth table over input index v (input 0 is bit 5 of v)."""
    table = 0
    for v in range(64):
        row = ((v >> 4) & 2) | (v & 1)
        column = (v >> 1) & 15
        if (sbox[row][column] >> (3 - bit)) & 1:
            table |= 1 << v
    return table


LITERAL = [sum(1 << v for v in range(64) if (v >> (5 - i)) & 1) for i in range(6)]


def depends(f, i):
    m = LITERAL[i]
    shift = 1 << (5 - i)
    return ((f & m) >> shift) != (f & ~m & FULL)


def cofactors(f, i):
    """(f with input i set, f with input i clear), both independent of i."""
    m = LITERAL[i]
    shift = 1 << (5 - i)
    high = f & m
    low = f & ~m & FULL
    return high | (high >> shift), low | (low << shift)


def lut(imm, a, b, c):
    r = 0
    for k in range(8):
        if (imm >> k) & 1:
            r |= (a if k & 4 else ~a) & (b if k & 2 else ~b) & (c if k & 1 else ~c)
    return r & FULL


class Pool:
    """Gates by truth table; a complement is found under the same entry."""

    def __init__(self):
        self.gates = []  # (table, inputs as tables)
        self.known = {}
        for i, t in enumerate(LITERAL):
            self.known[t] = ("x", i)
        self.known[0] = ("0", 0)

    def has(self, f):
        return f in self.known or (f ^ FULL) in self.known

    def add(self, f, inputs):
        # A constant input tells the gate nothing.
        inputs = [t for t in inputs if t not in (0, FULL)]
        self.known[f] = ("g", len(self.gates))
        self.gates.append((f, inputs))

    def copy(self):
        p = Pool.__new__(Pool)
        p.gates = list(self.gates)
        p.known = dict(self.known)
        return p


def open_cells(f, a, b):
    """The cells of a and b on which f is not constant, each as (cell, f on
    it, not f on it). f is a function of a, b and c when on each of them c
    is f or not f (determined)."""
    cells = []
    for cell in (a & b, a & (FULL ^ b), b & (FULL ^ a), FULL ^ (a | b)):
        v = f & cell
        if v and v != cell:
            cells.append((cell, v, v ^ cell))
    return cells


def determined(cells, c):
    """Whether c is f or not f on each of the cells of open_cells."""
    for cell, v, w in cells:
        u = c & cell
        if u != v and u != w:
            return False
    return True


def first_determined(cells, choices):
    """The first of choices that determined holds for, or None: the
    search's innermost loop, with the test written out."""
    for c in choices:
        for cell, v, w in cells:
            u = c & cell
            if u != v and u != w:
                break
        else:
            return c
    return None


def build(pool, f, limit):
    """The cheapest pool found that holds f as well, or None when every way
    costs `limit` gates or more."""
    if pool.has(f):
        return pool
    if len(pool.gates) + 1 > limit:
        return None
    support = [i for i in range(6) if depends(f, i)]
    if len(support) <= 3:
        pool = pool.copy()
        pool.add(f, [LITERAL[i] for i in support])
        return pool
    # One gate over a gate already made and two inputs.
    # (The loops keep the order of the pairs: the first that fits is taken.)
    lits = [LITERAL[i] for i in support]
    pairs = [(y, z, open_cells(f, y, z)) for y, z in itertools.combinations(lits, 2)]
    for g, _ in pool.gates:
        for y, z, cells in pairs:
            if determined(cells, g):
                p = pool.copy()
                p.add(f, [g, y, z])
                return p
    # One gate over two gates already made and an input.
    gates = [g for g, _ in pool.gates]
    for y in lits:
        for i, a in enumerate(gates):
            b = first_determined(open_cells(f, a, y), gates[i + 1:])
            if b is not None:
                p = pool.copy()
                p.add(f, [a, b, y])
                return p
    best = None
    for s in support:
        high, low = cofactors(f, s)
        both = high ^ low
        # f = s ? high : low = low ^ (s & both) = high ^ (~s & both)
        for a, b in ((high, low), (low, both), (high, both)):
            p = build(pool, a, limit - 1)
            if p is None:
                continue
            p = build(p, b, limit - 1)
            if p is None:
                continue
            p = p.copy()
            p.add(f, [LITERAL[s], a, b])
            best = p
            limit = len(p.gates)
    return best


def best_circuit(tables):
    best = None
    # Orders that begin alike share the pools of their first bits (build
    # changes no pool it is given).
    made = {(): Pool()}
    for bits in itertools.permutations(range(4)):
        for n in range(1, 5):
            if bits[:n] not in made:
                made[bits[:n]] = build(made[bits[: n - 1]], tables[bits[n - 1]], 10 ** 6)
        pool = made[bits]
        if best is None or len(pool.gates) < len(best.gates):
            best = pool
    return best


def box_circuit(box):
    """(operation count, lines of code) of S-box `box`."""
    sboxes = read_sboxes()
    tables = [output_table(sboxes[box], bit) for bit in range(4)]
    pool = best_circuit(tables)
    check(pool, tables)
    return emit_box(pool, tables)


def ref(pool, t):
    """The expression reading table t and whether it reads its complement."""
    if t in pool.known:
        kind, n = pool.known[t]
        return kind, n, False
    kind, n = pool.known[t ^ FULL]
    return kind, n, True


def stored(pool, t):
    """The table the variable naming t holds: t or its complement."""
    kind, n, inverted = ref(pool, t)
    return t ^ FULL if inverted else t


def gate_imm(pool, f, inputs):
    """The three-input table computing f from the variables holding
    `inputs`; a short list repeats its first input."""
    ins = [stored(pool, t) for t in inputs]
    ins += [ins[0]] * (3 - len(ins))
    imm = 0
    for k in range(8):
        cell = (ins[0] if k & 4 else ~ins[0]) & (ins[1] if k & 2 else ~ins[1]) & (ins[2] if k & 1 else ~ins[2])
        cell &= FULL
        if cell == 0:
            continue  # this input combination never occurs
        value = f & cell
        assert value in (0, cell), "inputs do not determine the function"
        if value:
            imm |= 1 << k
    return imm, ins


def name(pool, t):
    kind, n, _ = ref(pool, t)
    return {"x": "x[%d]" % n, "g": "g%d" % n}[kind]


def emit_box(pool, tables):
    lines = []
    for n, (f, inputs) in enumerate(pool.gates):
        imm, ins = gate_imm(pool, f, inputs)
        args = [name(pool, t) for t in inputs] + [name(pool, inputs[0])] * (3 - len(inputs))
        lines.append("    const V g%d = Ops::template lut3<0x%02X>(%s);" % (n, imm, ", ".join(args)))
    for bit in range(4):
        value = name(pool, tables[bit])
        if ref(pool, tables[bit])[2]:  # the gate holds the complement
            lines.append("    t%d = Ops::template lut3<0x69>(t%d, %s, d%d);" % (bit, bit, value, bit))
        else:
            lines.append("    t%d = Ops::xor3(t%d, %s, d%d);" % (bit, bit, value, bit))
    count = len(pool.gates) + 4
    return count, ["    // %d operations." % count] + lines


def check(pool, tables):
    for f, inputs in pool.gates:
        imm, ins = gate_imm(pool, f, inputs)
        assert lut(imm, *ins) == stored(pool, f)
    for t in tables:
        assert pool.has(t)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT
    sboxes = read_sboxes()
    parts = [
        "// Generated by scripts/gen_des_sboxes.py from the S-boxes in DesSliceCore.h;",
        "// do not edit. S-box Box as three-input gates: t0 .. t3 ^= d0 .. d3 ^ output",
        "// bits 0 .. 3 (0 the most significant) of the inputs x[0] .. x[5].",
        "",
    ]
    total = 0
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as workers:
        circuits = workers.map(box_circuit, range(8))
    for box, (count, body) in enumerate(circuits):
        total += count
        print("S-box %d: %d operations" % (box + 1, count), file=sys.stderr)
        parts.append("template <class Ops>")
        parts.append("constexpr void sbox_circuit(std::integral_constant<int, %d>, const typename Ops::V* x," % box)
        parts.append("                            typename Ops::V& t0, typename Ops::V& t1, typename Ops::V& t2,")
        parts.append("                            typename Ops::V& t3, typename Ops::V d0, typename Ops::V d1,")
        parts.append("                            typename Ops::V d2, typename Ops::V d3)")
        parts.append("{")
        parts.append("    using V = typename Ops::V;")
        parts.extend(body)
        parts.append("}")
        parts.append("")
    print("total: %d operations" % total, file=sys.stderr)
    open(out, "w").write("\n".join(parts))


if __name__ == "__main__":
    main()
