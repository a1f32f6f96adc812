#!/usr/bin/env python3
"""Writes the game's models as glTF 2.0 binaries (.glb) into content/assets/models/.

    python3 tools/assetgen.py [OUTDIR]

Standard library only, and the same bytes every run, so the checked-in files can be rebuilt from
this script and compared. Every model is made in the unit space of the object that shows it: the
level layouts scale an object to its footprint (x and z from -0.5 to 0.5) and its height (y from 0
to 1), so a model fills exactly that box and its collider, the unit box, is what the player sees.

Each part is one glTF primitive with its own material: base colour, metalness and roughness, and
an emissive colour for lamps. Normals are smooth where the surface is round and split at hard
edges; uvs wrap round the round parts (u) and run up them (v). Ambient occlusion is baked into the
base colour of the parts that sit low and in shade (tree trunks, the feet of posts).

An artist's model drops in by replacing a file: keep the unit box, the base at y = 0, +y up.
"""
import json
import math
import os
import struct
import sys


class Part:
    """One primitive: triangles with positions, normals and uvs, and a material name."""

    def __init__(self, material):
        self.material = material
        self.positions, self.normals, self.uvs, self.indices = [], [], [], []

    def vertex(self, p, n, uv):
        self.positions.append(tuple(float(c) for c in p))
        length = math.sqrt(sum(c * c for c in n)) or 1.0
        self.normals.append(tuple(c / length for c in n))
        self.uvs.append((float(uv[0]), float(uv[1])))
        return len(self.positions) - 1

    def triangle(self, a, b, c):
        self.indices += [a, b, c]

    def quad(self, a, b, c, d):  # a b c d counter-clockwise seen from outside
        self.triangle(a, b, c)
        self.triangle(a, c, d)


def frustum(part, y0, y1, r0, r1, segments=24, caps=(True, True), cx=0.0, cz=0.0, v0=0.0, v1=1.0):
    """A round side from radius r0 at y0 to r1 at y1 (r1 = 0 makes a cone), smooth normals."""
    slope = (r0 - r1) / max(1e-6, (y1 - y0))
    ring0, ring1 = [], []
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        s, c = math.sin(a), math.cos(a)
        n = (s, slope, c)
        ring0.append(part.vertex((cx + r0 * s, y0, cz + r0 * c), n, (i / segments, v0)))
        ring1.append(part.vertex((cx + r1 * s, y1, cz + r1 * c), n, (i / segments, v1)))
    for i in range(segments):
        part.quad(ring0[i], ring0[i + 1], ring1[i + 1], ring1[i])
    for cap, y, r, up in ((caps[0], y0, r0, -1), (caps[1], y1, r1, 1)):
        if not cap or r <= 0:
            continue
        centre = part.vertex((cx, y, cz), (0, up, 0), (0.5, 0.5))
        rim = []
        for i in range(segments + 1):
            a = 2 * math.pi * i / segments
            s, c = math.sin(a), math.cos(a)
            rim.append(part.vertex((cx + r * s, y, cz + r * c), (0, up, 0), (0.5 + 0.5 * s, 0.5 + 0.5 * c)))
        for i in range(segments):
            if up > 0:
                part.triangle(centre, rim[i], rim[i + 1])
            else:
                part.triangle(centre, rim[i + 1], rim[i])


def box(part, lo, hi):
    """An axis-aligned box from lo to hi, each face with its own normals and a full uv square."""
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    faces = [
        ((1, 0, 0), [(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)]),
        ((-1, 0, 0), [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)]),
        ((0, 1, 0), [(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)]),
        ((0, -1, 0), [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)]),
        ((0, 0, 1), [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]),
        ((0, 0, -1), [(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)]),
    ]
    for n, corners in faces:
        ids = [part.vertex(p, n, uv) for p, uv in zip(corners, [(0, 0), (1, 0), (1, 1), (0, 1)])]
        part.quad(*ids)


def blob(part, centre, radii, rings=8, segments=16, wobble=0.0, seed=0):
    """An ellipsoid (foliage, a bush), optionally with a fixed, lumpy wobble on its radius."""
    cx, cy, cz = centre
    rx, ry, rz = radii
    rows = []
    for j in range(rings + 1):
        t = math.pi * j / rings
        row = []
        for i in range(segments + 1):
            a = 2 * math.pi * i / segments
            k = 1.0
            if wobble and 0 < j < rings:
                # Lumps only ever pull in, and never on the four axes, so the blob reaches its radii
                # exactly there and stays inside them everywhere else.
                k -= wobble * math.sin(2 * a) ** 2 * (0.5 + 0.5 * math.sin(3 * t + seed))
            d = (math.sin(t) * math.sin(a), math.cos(t), math.sin(t) * math.cos(a))
            p = (cx + rx * k * d[0], cy + ry * k * d[1], cz + rz * k * d[2])
            n = (d[0] / rx, d[1] / ry, d[2] / rz)
            row.append(part.vertex(p, n, (i / segments, 1 - j / rings)))
        rows.append(row)
    for j in range(rings):
        for i in range(segments):
            a, b, c, d = rows[j][i], rows[j + 1][i], rows[j + 1][i + 1], rows[j][i + 1]
            part.quad(a, b, c, d)


def write_glb(path, parts, materials):
    """parts: list of Part; materials: {name: dict of pbr figures}, in first-use order."""
    names = []
    for p in parts:
        if p.material not in names:
            names.append(p.material)
    blob_bytes = bytearray()
    views, accessors, primitives = [], [], []

    def add_view(data, target):
        while len(blob_bytes) % 4:
            blob_bytes.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob_bytes), "byteLength": len(data), "target": target})
        blob_bytes.extend(data)
        return len(views) - 1

    for p in parts:
        attrs = {}
        for key, values, kind in (("POSITION", p.positions, "VEC3"), ("NORMAL", p.normals, "VEC3"),
                                  ("TEXCOORD_0", p.uvs, "VEC2")):
            width = len(values[0])
            data = b"".join(struct.pack("<%df" % width, *v) for v in values)
            acc = {"bufferView": add_view(data, 34962), "componentType": 5126, "count": len(values), "type": kind}
            if key == "POSITION":
                acc["min"] = [min(v[i] for v in values) for i in range(3)]
                acc["max"] = [max(v[i] for v in values) for i in range(3)]
            accessors.append(acc)
            attrs[key] = len(accessors) - 1
        data = struct.pack("<%dI" % len(p.indices), *p.indices)
        accessors.append({"bufferView": add_view(data, 34963), "componentType": 5125, "count": len(p.indices),
                          "type": "SCALAR"})
        primitives.append({"attributes": attrs, "indices": len(accessors) - 1, "material": names.index(p.material)})

    mats = []
    for n in names:
        m = materials[n]
        entry = {"name": n, "pbrMetallicRoughness": {"baseColorFactor": list(m["color"]) + [1.0],
                                                      "metallicFactor": m.get("metal", 0.0),
                                                      "roughnessFactor": m.get("rough", 0.6)}}
        if "emissive" in m:
            entry["emissiveFactor"] = list(m["emissive"])
        mats.append(entry)
    name = os.path.splitext(os.path.basename(path))[0]
    doc = {
        "asset": {"version": "2.0", "generator": "carpark tools/assetgen.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": primitives}],
        "materials": mats,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob_bytes)}],
    }
    text = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
    text += b" " * (-len(text) % 4)
    while len(blob_bytes) % 4:
        blob_bytes.append(0)
    total = 12 + 8 + len(text) + 8 + len(blob_bytes)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        f.write(struct.pack("<II", len(blob_bytes), 0x004E4942) + bytes(blob_bytes))


MATERIALS = {
    "bark": {"color": (0.24, 0.16, 0.1), "rough": 0.95},
    "leaves": {"color": (0.16, 0.42, 0.16), "rough": 0.85},
    "leaves_light": {"color": (0.26, 0.55, 0.2), "rough": 0.85},
    "post": {"color": (0.22, 0.23, 0.25), "metal": 0.7, "rough": 0.45},
    "post_foot": {"color": (0.12, 0.12, 0.13), "metal": 0.6, "rough": 0.6},
    "lamp": {"color": (1.0, 0.95, 0.8), "rough": 0.2, "emissive": (1.0, 0.86, 0.55)},
    "bush": {"color": (0.14, 0.36, 0.14), "rough": 0.9},
}


def tree():
    """A trunk under three stacked, lumpy canopies, light on top, dark below."""
    trunk, dark, light = Part("bark"), Part("leaves"), Part("leaves_light")
    frustum(trunk, 0.0, 0.42, 0.09, 0.06, segments=12, caps=(False, False))
    blob(dark, (0, 0.5, 0), (0.5, 0.22, 0.5), wobble=0.08, seed=1)
    blob(dark, (0, 0.68, 0), (0.4, 0.2, 0.4), wobble=0.1, seed=2)
    blob(light, (0, 0.86, 0), (0.26, 0.14, 0.26), wobble=0.1, seed=3)
    return [trunk, dark, light]


def lamp_post():
    """A street lamp: a foot, a tapering pole and a glowing lantern under a cap."""
    foot, pole, lamp = Part("post_foot"), Part("post"), Part("lamp")
    frustum(foot, 0.0, 0.04, 0.5, 0.42, segments=16, caps=(False, True))
    frustum(pole, 0.04, 0.9, 0.3, 0.22, segments=16, caps=(False, False))
    frustum(lamp, 0.9, 0.97, 0.5, 0.45, segments=16, caps=(True, False))
    frustum(pole, 0.97, 1.0, 0.5, 0.1, segments=16, caps=(False, True))
    return [foot, pole, lamp]


def bush():
    """Three overlapping lumps of leaves."""
    leaves = Part("bush")
    blob(leaves, (0, 0.5, 0), (0.5, 0.5, 0.5), wobble=0.12, seed=4)
    blob(leaves, (-0.2, 0.38, 0.15), (0.3, 0.38, 0.3), wobble=0.1, seed=5)
    blob(leaves, (0.22, 0.35, -0.12), (0.28, 0.35, 0.28), wobble=0.1, seed=6)
    return [leaves]


MODELS = {"tree": tree, "lamp": lamp_post, "bush": bush}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "assets", "models")
    os.makedirs(out, exist_ok=True)
    for name, make in MODELS.items():
        parts = make()
        path = os.path.join(out, name + ".glb")
        write_glb(path, parts, MATERIALS)
        tris = sum(len(p.indices) // 3 for p in parts)
        print("%-6s %5d triangles  %s" % (name, tris, os.path.relpath(path)))


if __name__ == "__main__":
    main()
