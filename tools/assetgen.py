#!/usr/bin/env python3
"""Writes the game's models as glTF 2.0 binaries (.glb) into content/assets/models/.

    python3 tools/assetgen.py [OUTDIR]

Standard library only, and the same bytes every run, so the checked-in files can be rebuilt from
this script and compared. Every model is made in the unit space of the object that shows it: the
level layouts scale an object to its footprint (x and z from -0.5 to 0.5) and its height (y from 0
to 1), so a model fills exactly that box and its collider, the unit box, is what the player sees.

Each part is one glTF primitive with its own material: base colour, metalness and roughness, and
an emissive colour for lamps. Normals are smooth where the surface is round and split at hard
edges; uvs wrap round the round parts (u) and run up them (v). The cars and the barrier carry a
baked ambient occlusion per vertex as a grey COLOR_0 (1 open, darker toward the ground, under the
body and up in the wheel arches).

The cars are lofted: rings round the lower body at stations along its length (wheel arches cut
into them, the ends rounded in plan), a glasshouse of rings over it from the windscreen's foot to
the rear window's, bumpers, lamps, mirrors and wheels; one body description per car (class Body)
in metres, moved into the unit box at the end. The player's car keeps its wheels on their own
nodes ("wheel_fl" ...) so the game can spin and steer them; the parked cars' are part of the body.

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
        self.shade = []  # baked ambient occlusion per vertex, 1 open .. 0 fully shut in

    def vertex(self, p, n, uv, shade=1.0):
        self.positions.append(tuple(float(c) for c in p))
        length = math.sqrt(sum(c * c for c in n)) or 1.0
        self.normals.append(tuple(c / length for c in n))
        self.uvs.append((float(uv[0]), float(uv[1])))
        self.shade.append(float(shade))
        return len(self.positions) - 1

    def append(self, other):
        """Adds another part's triangles (merging parts of one material into one draw)."""
        base = len(self.positions)
        self.positions += other.positions
        self.normals += other.normals
        self.uvs += other.uvs
        self.shade += other.shade
        self.indices += [base + i for i in other.indices]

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


def merged(parts):
    """One part per material, in first-use order: a model draws once per material, not per piece."""
    out = {}
    for p in parts:
        if p.material not in out:
            out[p.material] = Part(p.material)
        out[p.material].append(p)
    return [m for m in out.values() if m.indices]


def write_glb(path, parts, materials):
    """parts: a list of Part (one node named after the file), or a list of (node name, [Part]);
    materials: {name: dict of pbr figures}. A node's parts of one material become one primitive.
    Parts with any baked occlusion carry it as COLOR_0 (grey, 1 = open)."""
    name = os.path.splitext(os.path.basename(path))[0]
    nodes = [(name, parts)] if parts and isinstance(parts[0], Part) else parts
    nodes = [(n, merged(ps)) for n, ps in nodes]
    names = []
    for _, ps in nodes:
        for p in ps:
            if p.material not in names:
                names.append(p.material)
    blob_bytes = bytearray()
    views, accessors, meshes = [], [], []

    def add_view(data, target):
        while len(blob_bytes) % 4:
            blob_bytes.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob_bytes), "byteLength": len(data), "target": target})
        blob_bytes.extend(data)
        return len(views) - 1

    for node_name, ps in nodes:
        primitives = []
        for p in ps:
            attrs = {}
            streams = [("POSITION", p.positions, "VEC3"), ("NORMAL", p.normals, "VEC3"), ("TEXCOORD_0", p.uvs, "VEC2")]
            if any(s < 1.0 for s in p.shade):
                streams.append(("COLOR_0", [(s, s, s, 1.0) for s in p.shade], "VEC4"))
            for key, values, kind in streams:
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
            primitives.append({"attributes": attrs, "indices": len(accessors) - 1,
                               "material": names.index(p.material)})
        meshes.append({"name": node_name, "primitives": primitives})

    mats = []
    for n in names:
        m = materials[n]
        entry = {"name": n, "pbrMetallicRoughness": {"baseColorFactor": list(m["color"]) + [1.0],
                                                      "metallicFactor": m.get("metal", 0.0),
                                                      "roughnessFactor": m.get("rough", 0.6)}}
        if "emissive" in m:
            entry["emissiveFactor"] = list(m["emissive"])
        mats.append(entry)
    doc = {
        "asset": {"version": "2.0", "generator": "carpark tools/assetgen.py"},
        "scene": 0,
        "scenes": [{"nodes": list(range(len(nodes)))}],
        "nodes": [{"name": n, "mesh": i} for i, (n, _) in enumerate(nodes)],
        "meshes": meshes,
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


# ---- cars

def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def piecewise(points, z):
    """The value at z of a polyline [(z, value)] sorted by z, held flat past its ends."""
    if z <= points[0][0]:
        return points[0][1]
    for (z0, v0), (z1, v1) in zip(points, points[1:]):
        if z <= z1:
            return v0 + (v1 - v0) * (z - z0) / (z1 - z0) if z1 > z0 else v1
    return points[-1][1]


def face(part, pts, outward, uv=None, shade=None):
    """A flat polygon (a fan from its first corner) with its own vertices, turned to face outward."""
    n = cross(sub(pts[1], pts[0]), sub(pts[2], pts[0]))
    if len(pts) > 3:
        n2 = cross(sub(pts[2], pts[0]), sub(pts[3], pts[0]))
        n = (n[0] + n2[0], n[1] + n2[1], n[2] + n2[2])
    if dot(n, n) < 1e-14:
        return
    if dot(n, outward) < 0:
        pts = list(reversed(pts))
        n = (-n[0], -n[1], -n[2])
    uvs = uv or [(0, 0), (1, 0), (1, 1), (0, 1)][:len(pts)]
    ids = [part.vertex(p, n, t, shade(p) if shade else 1.0) for p, t in zip(pts, uvs)]
    for i in range(1, len(ids) - 1):
        part.triangle(ids[0], ids[i], ids[i + 1])


def loft(rings, pick, hard_z=(), shade=None, uv=None):
    """Quads between consecutive rings (each counter-clockwise in x-y, the rings' z rising), so
    they face out. pick(segment, gap) gives the Part for each quad, or None to leave it out, and a
    smoothing key: quads share normals at a corner only with neighbours of the same part and key,
    and never across a gap index in hard_z (a crease round the body)."""
    zgroup, g = [], 0
    for k in range(len(rings) - 1):
        if k in hard_z:
            g += 1
        zgroup.append(g)
    faces = []
    acc = {}
    for k in range(len(rings) - 1):
        for s in range(len(rings[k]) - 1):
            got = pick(s, k)
            if not got:
                continue
            part, key = got
            corners = [(k, s), (k, s + 1), (k + 1, s + 1), (k + 1, s)]
            pts = [rings[i][j] for i, j in corners]
            n = cross(sub(pts[1], pts[0]), sub(pts[2], pts[0]))
            n2 = cross(sub(pts[2], pts[0]), sub(pts[3], pts[0]))
            n = (n[0] + n2[0], n[1] + n2[1], n[2] + n2[2])
            keys = [(id(part), key, zgroup[k], i, j) for i, j in corners]
            for kk in keys:
                a = acc.setdefault(kk, [0.0, 0.0, 0.0])
                a[0] += n[0]
                a[1] += n[1]
                a[2] += n[2]
            faces.append((part, keys, pts))
    made = {}
    for part, keys, pts in faces:
        ids = []
        for kk, p in zip(keys, pts):
            if kk not in made:
                n = acc[kk]
                if dot(n, n) < 1e-14:
                    n = (0.0, 1.0, 0.0)
                made[kk] = part.vertex(p, n, uv(p) if uv else (0, 0), shade(p, n) if shade else 1.0)
            ids.append(made[kk])
        part.quad(*ids)


def cap(part, ring, facing, shade=None, uv=None):
    """Closes a ring with a fan from its middle, facing +1 (along +z) or -1."""
    cx = sum(p[0] for p in ring) / len(ring)
    cy = sum(p[1] for p in ring) / len(ring)
    cz = sum(p[2] for p in ring) / len(ring)
    n = (0, 0, facing)
    pts = ring[:-1] if ring[0] == ring[-1] else ring
    c = part.vertex((cx, cy, cz), n, uv((cx, cy, cz)) if uv else (0.5, 0.5), shade((cx, cy, cz), n) if shade else 1.0)
    ids = [part.vertex(p, n, uv(p) if uv else (0, 0), shade(p, n) if shade else 1.0) for p in pts]
    for i in range(len(ids)):
        a, b = ids[i], ids[(i + 1) % len(ids)]
        if dot(cross(sub(part.positions[a], part.positions[c]), sub(part.positions[b], part.positions[c])), n) < 0:
            a, b = b, a
        part.triangle(c, a, b)


def prism(part, outline, y0, y1, outward_from, shade=None):
    """An upright prism over an outline in x-z (any order), flat sides, flat top and bottom."""
    k = len(outline)
    for i in range(k):
        (ax, az), (bx, bz) = outline[i], outline[(i + 1) % k]
        mid = ((ax + bx) / 2, 0, (az + bz) / 2)
        face(part, [(ax, y0, az), (bx, y0, bz), (bx, y1, bz), (ax, y1, az)],
             sub(mid, (outward_from[0], 0, outward_from[1])), shade=shade)
    face(part, [(x, y1, z) for x, z in outline], (0, 1, 0), shade=shade)
    face(part, [(x, y0, z) for x, z in outline], (0, -1, 0), shade=shade)


def rounded_rect(cx, cz, hx, hz, r, steps=2):
    """An outline in x-z: a rectangle with its corners rounded by r."""
    out = []
    for qx, qz, a0 in ((1, 1, 0), (-1, 1, 90), (-1, -1, 180), (1, -1, 270)):
        for i in range(steps + 1):
            a = math.radians(a0 + 90 * i / steps)
            out.append((cx + qx * (hx - r) + r * math.cos(a), cz + qz * (hz - r) + r * math.sin(a)))
    return out


def revolve(part, profile, segments, centre, side, shade=None, hard=()):
    """Turns a profile [(a, r)] round the x axis through centre (a along x, away from the car's
    middle when side is +1, toward -x when side is -1). Normals are smooth along the profile
    except at the points listed in hard; u runs round, v along the profile."""
    cx, cy, cz = centre
    segs = []
    for i in range(len(profile) - 1):
        (a0, r0), (a1, r1) = profile[i], profile[i + 1]
        l = math.hypot(a1 - a0, r1 - r0) or 1.0
        segs.append(((-(r1 - r0) / l, (a1 - a0) / l)))  # (na, nr): the outside of the profile

    def normal_at(i, s):  # point i's 2d normal as seen from segment s
        ns = [segs[s]]
        if i == s and i > 0 and i not in hard:
            ns.append(segs[i - 1])
        if i == s + 1 and i < len(segs) and i not in hard:
            ns.append(segs[i])
        na = sum(n[0] for n in ns)
        nr = sum(n[1] for n in ns)
        l = math.hypot(na, nr) or 1.0
        return na / l, nr / l

    for s in range(len(segs)):
        rows = []
        for i in (s, s + 1):
            a, r = profile[i]
            na, nr = normal_at(i, s)
            row = []
            for j in range(segments + 1):
                t = 2 * math.pi * j / segments
                p = (cx + side * a, cy + r * math.cos(t), cz + r * math.sin(t))
                n = (side * na, nr * math.cos(t), nr * math.sin(t))
                row.append(part.vertex(p, n, (j / segments, i / (len(profile) - 1)), shade(p) if shade else 1.0))
            rows.append(row)
        for j in range(segments):
            a, b, c, d = rows[0][j], rows[0][j + 1], rows[1][j + 1], rows[1][j]
            want = part.normals[a]
            if dot(cross(sub(part.positions[b], part.positions[a]), sub(part.positions[c], part.positions[a])),
                   want) < 0:
                part.quad(a, d, c, b)
            else:
                part.quad(a, b, c, d)


def wheel(tyre, rim, centre, side, radius, width, segments, spokes=5, detail=True):
    """A tyre with rounded shoulders round a dished rim whose spokes stand out of the dish."""
    hw = width / 2
    rim_r = radius * 0.64
    if detail:
        profile = [(-hw, rim_r), (-hw, radius - 0.05), (-hw + 0.03, radius), (hw - 0.03, radius),
                   (hw, radius - 0.05), (hw, rim_r)]
    else:
        profile = [(-hw + 0.02, radius), (hw - 0.02, radius), (hw, radius - 0.05), (hw, rim_r)]
    revolve(tyre, profile, segments, centre, side, hard=(1, 4) if detail else (2,),
            shade=lambda p: 1 - 0.4 * math.exp(-p[1] / 0.08))
    cx, cy, cz = centre
    face_a = hw - 0.015
    if not detail:
        ring = [(cx + side * face_a, cy + rim_r * math.cos(2 * math.pi * j / segments),
                 cz + rim_r * math.sin(2 * math.pi * j / segments)) for j in range(segments)]
        face(rim, ring, (side, 0, 0))
        return
    # Rings of the rim's face from its lip to the hub: (radius, depth into the wheel, recessed
    # between the spokes); the spokes are the segments that stay proud.
    rings = [(rim_r, 0.0, 0.0), (rim_r * 0.86, 0.035, 0.0), (rim_r * 0.34, 0.03, 0.045), (rim_r * 0.22, 0.0, 0.0)]
    per = segments // spokes

    def at(i, j):
        r, depth, recess = rings[i]
        t = 2 * math.pi * j / segments
        sunk = recess if (j % per) >= per // 2 and (j % per) != 0 else 0.0
        a = face_a - depth - sunk
        return (cx + side * a, cy + r * math.cos(t), cz + r * math.sin(t))

    for i in range(len(rings) - 1):
        for j in range(segments):
            face(rim, [at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)], (side, 0, 0))
    hub = [at(len(rings) - 1, j) for j in range(segments)]
    face(rim, hub, (side, 0, 0))


class Body:
    """A car body in metres, +z forward, the ground at y = 0, centred on x and z."""

    def __init__(self, **kw):
        self.__dict__.update(kw)


def car(b, detail=True, decal=False):
    """A car of body b: a lofted lower body with wheel arches cut into it, a glasshouse with
    raked windscreen and rear window and painted pillars and roof, bumpers, lamps, mirrors and
    four wheels. Returns {node: [Part]}: "body" and, for detail (the player's car), one node per
    wheel so the game can turn them; otherwise the wheels are part of the body."""
    L, W, H = b.L, b.W, b.H
    half = W / 2 - (0.06 if b.mirrors else 0.0)  # the mirrors reach the full width
    front, rear = L / 2 - b.bumper, -L / 2 + b.bumper
    axles = (b.wheelbase / 2 + b.axle_shift, -b.wheelbase / 2 + b.axle_shift)
    Ra = b.wheel_r + 0.05
    paint, glass, trim = Part("Paint"), Part("Glass"), Part("Trim")
    light, tail, decal_part = Part("Light"), Part("TailLight"), Part("Decal")

    def arch_y(z):
        y = 0.0
        for za in axles:
            dz = z - za
            if abs(dz) < Ra:
                y = max(y, b.wheel_r + math.sqrt(Ra * Ra - dz * dz))
        return y

    def width(z):
        d = min(front - z, z - rear)
        f = 1.0
        if d < b.round_end:
            t = 1 - d / b.round_end
            f = 1 - b.nose_pinch * (1 - math.sqrt(max(0.0, 1 - t * t)))
        flare = 0.0
        for za in axles:
            flare = max(flare, 1 - abs(z - za) / (Ra + 0.2))
        return half * f * (0.965 + 0.035 * max(0.0, flare))

    def occlusion(p, n):
        # Dark toward the ground and under the body, darker still up in the wheel arches.
        s = 1 - 0.45 * math.exp(-p[1] / 0.22)
        if n[1] < -0.5:
            s *= 0.55
        for za in axles:
            if abs(p[0]) > W * 0.25 and math.hypot(p[2] - za, p[1] - b.wheel_r) < Ra + 0.04:
                s *= 0.6
        return max(0.25, min(1.0, s))

    def body_uv(p):
        return ((p[2] + L / 2) / L, p[1] / H)

    # Lower body stations: the ends rounded in plan, the bonnet and boot lines' corners, the arches.
    zs = {front, rear}
    for k in (1, 2, 3):
        zs.add(front - b.round_end * (1 - math.cos(k * math.pi / 8)) / (1 - math.cos(3 * math.pi / 8)))
        zs.add(rear + b.round_end * (1 - math.cos(k * math.pi / 8)) / (1 - math.cos(3 * math.pi / 8)))
    for z, _ in b.line:
        if rear < z < front:
            zs.add(z)
    arch_steps = 8 if detail else 5
    for za in axles:
        for k in range(arch_steps + 1):
            zs.add(za + Ra * math.cos(math.pi * k / arch_steps))
    zs = sorted(round(z, 5) for z in zs)
    merged_zs = []
    for z in zs:
        if not merged_zs or z - merged_zs[-1] > 0.03 or z in (front, rear):
            merged_zs.append(z)
    zs = merged_zs

    rings = []
    for z in zs:
        w = width(z)
        d = min(front - z, z - rear)
        y0 = b.sill + 0.07 * max(0.0, 1 - d / 0.35)  # the bumpers' undercut
        yt = piecewise(b.line, z)
        a = max(y0, arch_y(z))
        c = b.crown
        ym = max(y0 + 0.45 * (yt - y0), a + 0.04)
        yu = max(yt - 0.08, a + 0.07)
        right = [(0, y0), (0.56 * w, y0), (0.58 * w, a), (0.985 * w, a), (w, ym), (0.985 * w, yu),
                 (0.9 * w, yt), (0.45 * w, yt + 0.75 * c), (0, yt + c)]
        left = [(-x, y) for x, y in reversed(right[:-1])]
        rings.append([(x, y, z) for x, y in right + left])
    n_half = 8

    def pick_body(s, k):
        side = s if s < n_half else 2 * n_half - 1 - s
        if side <= 2:  # the floor, the arches' inner walls and their ceilings, creased at the arches' ends
            zm = (zs[k] + zs[k + 1]) / 2
            return trim, ("under", s, any(abs(zm - za) < Ra for za in axles))
        return paint, "paint"

    loft(rings, pick_body, shade=occlusion, uv=body_uv)
    cap(paint, rings[-1], 1, shade=occlusion, uv=body_uv)
    cap(paint, rings[0], -1, shade=occlusion, uv=body_uv)

    # The glasshouse: from the windscreen's foot over the roof to the rear window's foot.
    zA, zA2, zC2, zC = b.cabin
    roof = [(zC, piecewise(b.line, zC)), (zC2, H - b.crown), (zA2, H - b.crown), (zA, piecewise(b.line, zA))]
    gzs = sorted({zC, zC2, zA2, zA} | {z for band in b.pillars for z in band} |
                 ({zC2 + 0.08, zA2 - 0.08} if detail else set()))
    gzs = [z for z in gzs if zC <= z <= zA]
    grings = []
    for z in gzs:
        w = width(z)
        yt = piecewise(b.line, z)
        h = piecewise(roof, z)
        if zC2 + 0.08 >= z >= zC2 or zA2 - 0.08 <= z <= zA2:
            h -= 0.012  # the roof's front and rear edges round over
        top = max(h - yt, 0.0)
        c = b.crown * min(1.0, top / max(1e-6, H - b.crown - yt))
        right = [(0.891 * w, yt - 0.01), (0.891 * w - b.tumble * top * 0.8, yt + 0.8 * top),
                 (0.9 * w - b.tumble * top - 0.06, h - 0.015), (0.45 * w, h), (0, h + c)]
        left = [(-x, y) for x, y in reversed(right[:-1])]
        grings.append([(x, y, z) for x, y in right + left])
    n_g = 4

    def pick_glass(s, k):
        zm = (gzs[k] + gzs[k + 1]) / 2
        side = s if s < n_g else 2 * n_g - 1 - s
        if side == 0:
            if any(z0 <= zm <= z1 for z0, z1 in b.pillars) or zm < b.panel_behind:
                return paint, ("pillar", s)
            return glass, ("side", s)
        if side == 1:
            return paint, ("rail", s)
        if zC2 <= zm <= zA2:
            return paint, "roof"
        return glass, ("screen", zm > 0)

    hard = [k for k in range(len(gzs)) if gzs[k] in (zA2, zC2) or any(gzs[k] in band for band in b.pillars)]
    loft(grings, pick_glass, hard_z=hard, shade=occlusion, uv=body_uv)

    # Bumpers: dark bands across the ends, a little proud of the body and rounded at the corners.
    bump_w = width(front) * 0.98
    for z_out, z_in in ((L / 2, front - 0.12), (-L / 2, rear + 0.12)):
        zc, hz = (z_out + z_in) / 2, abs(z_out - z_in) / 2
        prism(trim, rounded_rect(0, zc, bump_w, hz, 0.08), b.sill + 0.02, b.sill + 0.2, (0, 0),
              shade=lambda p: occlusion(p, (0, 0, 1)))
    # Lamps on the ends: head lamps and a grille in front, tail lamps behind.
    lamp_y = piecewise(b.line, front) - 0.05
    for s in (-1, 1):
        x0, x1 = s * width(front) * 0.45, s * width(front) * 0.85
        face(light, [(x0, lamp_y - 0.11, front + 0.012), (x1, lamp_y - 0.09, front + 0.012),
                     (x1, lamp_y, front + 0.012), (x0, lamp_y, front + 0.012)], (0, 0, 1))
        ty = piecewise(b.line, rear) - 0.04
        x0, x1 = s * width(rear) * 0.5, s * width(rear) * 0.92
        face(tail, [(x0, ty - 0.13, rear - 0.012), (x1, ty - 0.13, rear - 0.012), (x1, ty, rear - 0.012),
                    (x0, ty, rear - 0.012)], (0, 0, -1))
        # A dark surround so the lamps read against any paint.
        m = 0.025
        face(trim, [(x0 - s * m, ty - 0.13 - m, rear - 0.006), (x1 + s * m * 0.5, ty - 0.13 - m, rear - 0.006),
                    (x1 + s * m * 0.5, ty + m, rear - 0.006), (x0 - s * m, ty + m, rear - 0.006)], (0, 0, -1))
    gx = width(front) * 0.4
    face(trim, [(-gx, b.sill + 0.24, front + 0.01), (gx, b.sill + 0.24, front + 0.01),
                (gx, lamp_y - 0.06, front + 0.01), (-gx, lamp_y - 0.06, front + 0.01)], (0, 0, 1))
    # Door mirrors at the windscreen's foot, out to the car's full width.
    if b.mirrors:
        for s in (-1, 1):
            yt = piecewise(b.line, zA - 0.1)
            x_in, x_out = s * 0.9 * width(zA - 0.1), s * W / 2
            xc, hx = (x_in + x_out) / 2, abs(x_out - x_in) / 2
            prism(paint, rounded_rect(xc, zA - 0.14, hx, 0.05, 0.025, steps=1), yt + 0.03, yt + 0.12, (x_in, zA - 0.14))
    # The decal: a square over the bonnet's middle, just clear of the paint.
    if decal:
        z0, z1 = zA + 0.12, front - 0.3
        xs = (-0.4 * width(z1), 0.0, 0.4 * width(z1))
        rows = 4
        ids = []
        for i in range(rows + 1):
            z = z0 + (z1 - z0) * i / rows
            yt = piecewise(b.line, z)
            row = []
            for j, x in enumerate(xs):
                y = yt + b.crown * (1 - 0.25 * abs(x) / (0.45 * width(z))) + 0.006
                row.append(decal_part.vertex((x, y, z), (0, 1, 0), (j / 2, i / rows)))
            ids.append(row)
        for i in range(rows):
            for j in range(2):
                decal_part.quad(ids[i][j], ids[i + 1][j], ids[i + 1][j + 1], ids[i][j + 1])

    nodes = {"body": [paint, glass, trim, light, tail] + ([decal_part] if decal else [])}
    segs = 20 if detail else 12
    for name, x, z in (("wheel_fl", -1, axles[0]), ("wheel_fr", 1, axles[0]), ("wheel_rl", -1, axles[1]),
                       ("wheel_rr", 1, axles[1])):
        tyre, rim = Part("Tyre"), Part("Rim")
        wheel(tyre, rim, (x * b.track / 2, b.wheel_r, z), x, b.wheel_r, b.wheel_w, segs, detail=detail)
        if detail:
            nodes[name] = [tyre, rim]
        else:
            nodes["body"] += [tyre, rim]
    if not detail:
        # A parked car's lamps glow only as the game lights them (faintly, at night), so they keep
        # slots of their own without an emissive colour; the other parts fold into four draws:
        # paint, glass, dark trim with the tyres, chrome with the rims.
        for p in nodes["body"]:
            p.material = {"Tyre": "Trim", "Rim": "Chrome", "Light": "HeadLens", "TailLight": "TailLens"}.get(
                p.material, p.material)
    return nodes


def snow_over(parts, take, up=0.5, rename=None):
    """A model under snow: every triangle of a part whose material is in `take` and which faces
    up (its mean normal's y at least `up`) moves into one "Snow" part; the rest stays as it was,
    a material in `rename` becoming another (so a variant draws no more often than it must).
    Positions, normals and occlusion are kept, so the variant has the model's bounds exactly."""
    snow = Part("Snow")
    out = []
    for p in parts:
        keep = Part(rename.get(p.material, p.material) if rename else p.material)
        moved = {id(snow): {}, id(keep): {}}  # a source vertex's index in each of the two parts
        for t in range(0, len(p.indices), 3):
            tri = p.indices[t:t + 3]
            ny = sum(p.normals[i][1] for i in tri) / 3
            into = snow if p.material in take and ny >= up else keep
            seen = moved[id(into)]
            for i in tri:
                if i not in seen:
                    seen[i] = into.vertex(p.positions[i], p.normals[i], p.uvs[i], p.shade[i])
            into.triangle(*(seen[i] for i in tri))
        out.append(keep)
    return out + [snow]


def with_snow(make, take, up=0.5, rename=None):
    """The snow variant of a model maker: its nodes' parts under snow_over."""
    def made():
        model = make()
        if model and isinstance(model[0], Part):
            return snow_over(model, take, up, rename)
        return [(name, snow_over(parts, take, up, rename)) for name, parts in model]
    return made


def unit_box(nodes, size=None):
    """Moves a model in metres into the unit box (x and z -0.5..0.5, y 0..1) its object's scale
    stretches over the collider: by the given size from the ground up, or by its own bounds."""
    pts = [p for parts in nodes.values() for part in parts for p in part.positions]
    lo = [min(p[i] for p in pts) for i in range(3)]
    hi = [max(p[i] for p in pts) for i in range(3)]
    if size:
        lo, hi = [-size[0] / 2, 0.0, -size[2] / 2], [size[0] / 2, size[1], size[2] / 2]
    span = [hi[i] - lo[i] for i in range(3)]
    for parts in nodes.values():
        for part in parts:
            part.positions = [tuple((p[i] - lo[i]) / span[i] - (0.0 if i == 1 else 0.5) for i in range(3))
                              for p in part.positions]
            normals = []
            for n in part.normals:
                m = tuple(n[i] * span[i] for i in range(3))
                l = math.sqrt(dot(m, m)) or 1.0
                normals.append(tuple(c / l for c in m))
            part.normals = normals
    return [(name, parts) for name, parts in nodes.items()]


# The player's car: the figures the car's collider and wheels are built to (levels/CarGeometry.h).
PLAYER = Body(L=4.2, W=1.8, H=1.4, wheelbase=2.6, axle_shift=0.0, track=1.5, wheel_r=0.3, wheel_w=0.22,
              sill=0.27, bumper=0.05, round_end=0.45, nose_pinch=0.14, crown=0.04, tumble=0.28, mirrors=True,
              line=[(-2.1, 0.9), (-1.75, 0.97), (0.95, 0.96), (1.75, 0.82), (2.1, 0.72)],
              cabin=(0.95, 0.08, -1.42, -1.75), pillars=[(-0.48, -0.38)], panel_behind=-9)

# The parked cars' bodies, each drawn to the height of a parked car's collider (1.45 m) and a
# typical footprint; the layout stretches each to its own collider.
PARKED = {
    "car_hatchback": Body(L=4.0, W=1.78, H=1.45, wheelbase=2.5, axle_shift=0.02, track=1.5, wheel_r=0.3,
                          wheel_w=0.2, sill=0.27, bumper=0.05, round_end=0.45, nose_pinch=0.14, crown=0.04,
                          tumble=0.25, mirrors=True,
                          line=[(-2.0, 0.92), (-1.72, 0.98), (0.82, 0.96), (1.6, 0.82), (2.0, 0.72)],
                          cabin=(0.82, 0.02, -1.42, -1.72), pillars=[(-0.5, -0.4)], panel_behind=-9),
    "car_saloon": Body(L=4.4, W=1.8, H=1.45, wheelbase=2.7, axle_shift=0.05, track=1.52, wheel_r=0.31,
                       wheel_w=0.21, sill=0.26, bumper=0.05, round_end=0.5, nose_pinch=0.14, crown=0.035,
                       tumble=0.3, mirrors=True,
                       line=[(-2.2, 0.86), (-1.95, 0.93), (-1.2, 0.95), (0.95, 0.93), (1.8, 0.8), (2.2, 0.7)],
                       cabin=(0.95, 0.15, -0.65, -1.25), pillars=[(-0.3, -0.2)], panel_behind=-9),
    "car_suv": Body(L=4.5, W=1.86, H=1.45, wheelbase=2.72, axle_shift=0.0, track=1.58, wheel_r=0.36,
                    wheel_w=0.24, sill=0.34, bumper=0.06, round_end=0.4, nose_pinch=0.1, crown=0.03,
                    tumble=0.2, mirrors=True,
                    line=[(-2.25, 0.96), (-2.1, 1.0), (1.0, 0.99), (1.85, 0.92), (2.25, 0.82)],
                    cabin=(1.0, 0.22, -1.95, -2.1), pillars=[(-0.25, -0.15), (-1.2, -1.1)], panel_behind=-9),
    "car_van": Body(L=4.6, W=1.9, H=1.45, wheelbase=2.9, axle_shift=0.08, track=1.62, wheel_r=0.32,
                    wheel_w=0.22, sill=0.3, bumper=0.06, round_end=0.35, nose_pinch=0.08, crown=0.02,
                    tumble=0.12, mirrors=True,
                    line=[(-2.3, 0.92), (-2.2, 0.95), (1.45, 0.93), (1.95, 0.84), (2.3, 0.74)],
                    cabin=(1.45, 0.95, -2.14, -2.2), pillars=[], panel_behind=0.4),
}


MATERIALS = {
    "bark": {"color": (0.24, 0.16, 0.1), "rough": 0.95},
    "leaves": {"color": (0.16, 0.42, 0.16), "rough": 0.85},
    "leaves_light": {"color": (0.26, 0.55, 0.2), "rough": 0.85},
    "post": {"color": (0.22, 0.23, 0.25), "metal": 0.7, "rough": 0.45},
    "post_foot": {"color": (0.12, 0.12, 0.13), "metal": 0.6, "rough": 0.6},
    "lamp": {"color": (1.0, 0.95, 0.8), "rough": 0.2, "emissive": (1.0, 0.86, 0.55)},
    "bush": {"color": (0.14, 0.36, 0.14), "rough": 0.9},
    # The cars' slots, by the names the game puts its own looks on: the garage's paint on "Paint",
    # its tyre on "Tyre", its decal on "Decal"; a parked car's paint on "Paint".
    "Paint": {"color": (0.8, 0.08, 0.08), "rough": 0.35},
    "Glass": {"color": (0.04, 0.05, 0.07), "rough": 0.08},
    "Trim": {"color": (0.07, 0.07, 0.08), "rough": 0.75},
    "Light": {"color": (1.0, 0.97, 0.9), "rough": 0.1, "emissive": (1.0, 0.95, 0.82)},
    "TailLight": {"color": (0.95, 0.12, 0.08), "rough": 0.2, "emissive": (0.8, 0.06, 0.03)},
    "Tyre": {"color": (0.08, 0.08, 0.09), "rough": 0.9},
    "Rim": {"color": (0.72, 0.74, 0.77), "metal": 0.8, "rough": 0.3},
    "Decal": {"color": (1.0, 1.0, 1.0), "rough": 0.35},
    "Chrome": {"color": (0.78, 0.8, 0.82), "metal": 0.8, "rough": 0.25},
    "TailLens": {"color": (0.75, 0.08, 0.06), "rough": 0.2},
    "HeadLens": {"color": (0.78, 0.8, 0.82), "rough": 0.15},
    # Props.
    "cone_orange": {"color": (1.0, 0.42, 0.05), "rough": 0.6},
    "cone_band": {"color": (0.95, 0.95, 0.95), "rough": 0.3},
    "cone_foot": {"color": (0.1, 0.1, 0.11), "rough": 0.8},
    "barrier": {"color": (1.0, 1.0, 1.0), "rough": 0.5},
    # Snow lying on the upward faces of the snow variants.
    "Snow": {"color": (0.93, 0.95, 0.99), "rough": 0.85},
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


def cone():
    """A traffic cone on its square rubber foot, with two white bands; 0.4 x 0.7 x 0.4 m."""
    orange, band, foot = Part("cone_orange"), Part("cone_band"), Part("cone_foot")
    r = lambda y: 0.16 - (0.16 - 0.035) * (y - 0.04) / (0.7 - 0.04)
    cuts = [(0.04, orange), (0.3, band), (0.4, orange), (0.5, band), (0.58, orange), (0.7, None)]
    for (y0, part), (y1, _) in zip(cuts, cuts[1:]):
        frustum(part, y0, y1, r(y0), r(y1), segments=16, caps=(False, y1 == 0.7))
    prism(foot, rounded_rect(0, 0, 0.2, 0.2, 0.03, steps=1), 0.0, 0.04, (0, 0))
    return unit_box({"cone": [orange, band, foot]}, (0.4, 0.7, 0.4))


def barrier():
    """A road barrier: a concrete-barrier profile run along z, made for 0.4 x 1 x 4 m (the layouts
    stretch it to each barrier's length). One white part, one draw: the game lays its red and
    white bands over it through u, which runs 0..1 along the barrier."""
    body = Part("barrier")
    half = [(0.2, 0.0), (0.2, 0.08), (0.13, 0.3), (0.09, 0.92), (0.06, 1.0), (0.0, 1.0)]
    # Counter-clockwise in x-y: up the +x side, over the top, down the -x side.
    ring = half + [(-x, y) for x, y in reversed(half[:-1])]
    rings = [[(x, y, z) for x, y in ring] for z in (-2.0, 2.0)]
    loft(rings, lambda s, k: (body, s), shade=lambda p, n: 1 - 0.35 * math.exp(-p[1] / 0.15),
         uv=lambda p: ((p[2] + 2) / 4, p[1]))
    for z, facing in ((2.0, 1), (-2.0, -1)):
        # Inside the first and last bands, so the ends take one colour.
        cap(body, [(x, y, z) for x, y in ring], facing, uv=lambda p: (0.02 if p[2] < 0 else 0.98, p[1]))
    return unit_box({"barrier": [body]}, (0.4, 1.0, 4.0))


def player_car():
    return unit_box(car(PLAYER, detail=True, decal=True), (PLAYER.W, PLAYER.H, PLAYER.L))


def parked_car(name):
    return lambda: unit_box(car(PARKED[name], detail=False))


MODELS = {"tree": tree, "lamp": lamp_post, "bush": bush, "car": player_car, "cone": cone, "barrier": barrier}
MODELS.update({name: parked_car(name) for name in PARKED})
# The snow variants the snow levels show: the same shapes and bounds, white where snow would lie.
# A tree's light upper leaves fold into the dark ones, so it draws as often as the plain tree.
MODELS["tree_snow"] = with_snow(tree, {"leaves", "leaves_light"}, up=0.3, rename={"leaves_light": "leaves"})
MODELS["bush_snow"] = with_snow(bush, {"bush"}, up=0.35)
MODELS.update({name + "_snow": with_snow(parked_car(name), {"Paint"}, up=0.55) for name in PARKED})


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "assets", "models")
    os.makedirs(out, exist_ok=True)
    for name, make in MODELS.items():
        parts = make()
        path = os.path.join(out, name + ".glb")
        write_glb(path, parts, MATERIALS)
        every = parts if isinstance(parts[0], Part) else [p for _, ps in parts for p in ps]
        tris = sum(len(p.indices) // 3 for p in every)
        print("%-14s %5d triangles  %s" % (name, tris, os.path.relpath(path)))


if __name__ == "__main__":
    main()
