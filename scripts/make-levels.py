#!/usr/bin/env python3
"""Writes the shipped level files content/levels/level01.json ... level08.json.

Each map is described below with a few helpers: the outer walls of the floor, straight walls
along x or z with doorways cut into them, door leaves in doorways, crates and pillars to hide
behind. Walls are 0.3 m thick and 2 m high; doorways are at least 1.2 m wide. Run it after
changing a map, then `cubby --check-levels` (or test_game_level) to validate the result.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "levels"
T = 0.3   # wall thickness
H = 2.0   # wall height


def r2(v):
    return round(v, 3)


class Map:
    def __init__(self, name, w, d, floor_color, wall_color, duration, min_catch):
        self.doc = {
            "name": name,
            "floor": {"size": [w, d], "color": floor_color},
            "wallColor": wall_color,
            "walls": [], "doors": [], "hidePoints": [], "coins": [], "puddles": [],
            "start": {"center": [0, 0, 0], "radius": 1.6},
            "duration": duration, "minHiderSeekCount": min_catch,
        }
        self.w, self.d = w, d
        hw, hd = w / 2, d / 2
        self.box(0, hd - T / 2, w, T)
        self.box(0, -hd + T / 2, w, T)
        self.box(hw - T / 2, 0, T, d - 2 * T)
        self.box(-hw + T / 2, 0, T, d - 2 * T)

    def box(self, cx, cz, sx, sz, h=H, rot=0.0):
        wall = {"center": [r2(cx), r2(h / 2), r2(cz)], "size": [r2(sx), r2(h), r2(sz)]}
        if rot:
            wall["rotation"] = rot
        self.doc["walls"].append(wall)

    def along_x(self, z, x0, x1, gaps=()):
        """A wall along x at z from x0 to x1, with doorways (centre x, width)."""
        edges = [x0]
        for c, width in sorted(gaps):
            edges += [c - width / 2, c + width / 2]
        edges.append(x1)
        for a, b in zip(edges[::2], edges[1::2]):
            if b - a > 0.01:
                self.box((a + b) / 2, z, b - a, T)

    def along_z(self, x, z0, z1, gaps=()):
        """A wall along z at x from z0 to z1, with doorways (centre z, width)."""
        edges = [z0]
        for c, width in sorted(gaps):
            edges += [c - width / 2, c + width / 2]
        edges.append(z1)
        for a, b in zip(edges[::2], edges[1::2]):
            if b - a > 0.01:
                self.box(x, (a + b) / 2, T, b - a)

    def door(self, cx, cz, width, along="x", passable=True):
        """A door leaf filling a doorway of the given width in a wall running along x or z."""
        sx, sz = (width - 0.1, 0.1) if along == "x" else (0.1, width - 0.1)
        self.doc["doors"].append({"center": [r2(cx), 1.0, r2(cz)], "size": [r2(sx), 2.0, r2(sz)],
                                  "passable": passable})

    def crate(self, cx, cz, size=1.0, h=1.0, rot=0.0):
        self.box(cx, cz, size, size, h, rot)

    def hide(self, *points):
        for x, z in points:
            self.doc["hidePoints"].append([r2(x), 0, r2(z)])

    def coins(self, *points, value=1):
        for x, z in points:
            self.doc["coins"].append({"position": [r2(x), 0.5, r2(z)], "value": value})

    def puddle(self, x, z, sx, sz, color):
        self.doc["puddles"].append({"position": [r2(x), 0.01, r2(z)], "size": [sx, sz],
                                    "color": color})

    def start(self, x, z, radius=1.6):
        self.doc["start"] = {"center": [r2(x), 0, r2(z)], "radius": radius}

    def write(self, number):
        path = OUT / f"level{number:02d}.json"
        path.write_text(json.dumps(self.doc, indent=2) + "\n")


def level1():
    # Two rooms in the north behind doorways, an open hall with crates in the south.
    m = Map("Warehouse", 16, 16, "#e3dccb", "#7a95b8", 30, 3)
    m.along_x(2, -7.7, 7.7, gaps=[(-4, 1.6), (4, 1.6)])
    m.along_z(0, 2.15, 7.7, gaps=[(5, 1.4)])
    m.crate(-5, -4); m.crate(5, -4.5, 1.2); m.crate(4, -1.5, 0.8, rot=20)
    m.hide((-7, 7), (7, 7), (-0.8, 7), (0.8, 3), (-7, -7), (7, -7), (-5, -5.2))
    m.coins((-4, 1), (4, 1), (0, 5), (-6, 5), (6, 5))
    m.puddle(2.5, -5, 1.2, 0.9, "#4fb0e8")
    m.start(0, -3.5)
    return m


def level2():
    # A central corridor with three small rooms each side; the end rooms are dead ends.
    m = Map("Corridors", 18, 18, "#e8d9c4", "#b57f6a", 34, 3)
    m.along_z(-1.5, -8.7, 8.7, gaps=[(-5, 1.4), (0.5, 1.4), (6, 1.4)])
    m.along_z(1.5, -8.7, 8.7, gaps=[(-6, 1.4), (-0.5, 1.4), (5, 1.4)])
    for z in (-3, 3):
        m.along_x(z, -8.7, -1.65)
        m.along_x(z, 1.65, 8.7)
    m.door(1.5, 5, 1.4, along="z")
    m.crate(-5, 6, 1.0); m.crate(5, -6, 1.0, rot=30); m.crate(0, 7.5, 0.8)
    m.hide((-8, 8), (8, 8), (-8, -8), (8, -8), (-8, 0), (8, 0), (-2.5, -2))
    m.coins((0, 4), (0, -4), (-4, 0.5), (4, -0.5), (-6, -6), (6, 6))
    m.puddle(0, -6, 1.4, 1.0, "#e85b8a")
    m.start(0, 0, radius=1.0)
    return m


def level3():
    # A ring of rooms around a closed core, reached through four doors.
    m = Map("Courtyard", 20, 20, "#dfe3d0", "#6e9c7a", 38, 4)
    m.along_x(3, -3, 3, gaps=[(0, 1.4)]); m.along_x(-3, -3, 3)
    m.along_z(-3, -3.15, 3.15, gaps=[(0, 1.4)]); m.along_z(3, -3.15, 3.15)
    m.door(0, 3, 1.4, along="x"); m.door(-3, 0, 1.4, along="z")
    m.along_z(-6, 4, 9.7, gaps=[(7, 1.4)]); m.along_z(6, -9.7, -4, gaps=[(-7, 1.4)])
    m.along_x(6, 6, 9.7); m.along_x(-6, -9.7, -6)
    m.crate(-7.5, 0, 1.2); m.crate(7.5, 1, 1.0, rot=45); m.crate(0, -7.5, 1.0)
    m.crate(0, 7.5, 1.2, h=1.2)
    m.hide((-9, 9), (9, 9), (-9, -9), (9, -9), (-2.2, 2.2), (2.2, -2.2), (-9, 0), (7.8, 7))
    m.coins((0, 5), (-5, 0), (5, 0), (0, -5), (-8, 7), (8, -7))
    m.puddle(-4.5, 4.5, 1.2, 1.2, "#f0c419")
    m.start(0, -5.2, radius=1.3)
    return m


def level4():
    # Offices: a hall across the south, four offices along the north, a storeroom in the east.
    m = Map("Offices", 22, 18, "#e4e0d8", "#8577a8", 42, 4)
    m.along_x(-2, -10.7, 6, gaps=[(-8, 1.4), (-2.5, 1.4), (3, 1.4)])
    for x in (-5.5, 0.5):
        m.along_z(x, -1.85, 8.7, gaps=[(5.5, 1.2)])
    m.along_z(6, -8.7, 8.7, gaps=[(-5, 1.4), (4, 1.4)])
    m.door(6, 4, 1.4, along="z", passable=True)
    m.crate(-8, 6, 1.0); m.crate(-3, 7.5, 1.2); m.crate(3, 6.5, 1.0, rot=15)
    m.crate(9, -7, 1.2); m.crate(9, 7.5, 1.0); m.crate(-7, -6, 1.4, h=1.0)
    m.crate(2, -7.5, 0.8); m.crate(-4.5, -4.5, 0.8)
    m.hide((-10, 8), (-6.2, 8), (-4.8, 8), (-0.2, 8), (5.2, 8), (10, 8), (10, -8),
           (-10, -8), (7, 0))
    m.coins((-8, -2), (-2.5, -2), (3, -2), (6, -5), (7.2, 4), (-3, 5.5), (8, 0))
    m.puddle(0, -4, 1.2, 1.0, "#5bc0be")
    m.puddle(8.5, 3, 1.0, 1.0, "#e85b8a")
    m.start(-1, -5.5)
    return m


def level5():
    # A maze of short walls with dead-end pockets and pillars.
    m = Map("Maze", 22, 22, "#ded6c8", "#c08552", 46, 5)
    m.along_x(6, -10.7, 4, gaps=[(-6, 1.4)])
    m.along_x(-6, -4, 10.7, gaps=[(6, 1.4)])
    m.along_z(-6, -10.7, 2, gaps=[(-3, 1.4)])
    m.along_z(6, -2, 10.7, gaps=[(3, 1.4)])
    m.along_x(2, 6.15, 10.7); m.along_x(-2, -10.7, -6.15)
    m.along_z(0, 6.15, 10.7, gaps=[(8.5, 1.4)]); m.along_z(0, -10.7, -6.15, gaps=[(-8.5, 1.4)])
    m.door(0, 8.5, 1.4, along="z"); m.door(6, 3, 1.4, along="z")
    for x, z in ((-3, 3), (3, -3), (-3, -3), (3, 3)):
        m.box(x, z, 0.6, 0.6)
    m.crate(-9, 9, 1.0); m.crate(9, -9, 1.0); m.crate(8.5, 8.5, 1.2, rot=30)
    m.hide((-10, 10), (10, 10), (-10, -10), (10, -10), (-10, 0), (10, 0), (-1, 10),
           (1, -10), (-3.6, 3.6))
    m.coins((-6, 6), (6, -6), (1, 8.5), (7, 3), (-6, -3), (-8, -8), (7, 9.5), (0, 4.5))
    m.puddle(-4, -8, 1.4, 1.0, "#4fb0e8")
    m.puddle(4, 8, 1.4, 1.0, "#f0c419")
    m.start(0, 0)
    return m


def level6():
    # Apartments: two wings joined by a long corridor, each wing split into rooms.
    m = Map("Apartments", 24, 20, "#e6dccf", "#5f8fa6", 50, 5)
    m.along_x(1.5, -11.7, 11.7, gaps=[(-9, 1.4), (-3, 1.4), (3, 1.4), (9, 1.4)])
    m.along_x(-1.5, -11.7, 11.7, gaps=[(-9, 1.4), (-3, 1.4), (3, 1.6), (9, 1.4)])
    for x in (-6, 0, 6):
        m.along_z(x, 1.65, 9.7)
    m.along_z(-6, -9.7, -1.65); m.along_z(0, -9.7, -1.65)
    m.along_z(6, -9.7, -1.65, gaps=[(-6, 1.4)])
    m.door(-3, 1.5, 1.4, along="x"); m.door(9, 1.5, 1.4, along="x")
    # The east room's corridor door is locked: it is reached only through the next room.
    m.door(9, -1.5, 1.4, along="x", passable=False)
    m.crate(-9, 8, 1.0); m.crate(-3, 8.5, 1.2); m.crate(3, 8, 1.0, rot=20); m.crate(9, 8.5, 1.0)
    m.crate(-10.2, -6.8, 1.0); m.crate(-2.5, -8.5, 1.2); m.crate(10.2, -6.8, 1.0)
    m.hide((-11, 9), (-6.8, 9), (-0.8, 9), (0.8, 9), (6.8, 9), (11, 9), (-11, -9), (-5.2, -9),
           (5.2, -9), (11, -9), (7.5, -5))
    m.coins((-9, 0), (-3, 0), (3, 0), (9, 0), (-4, -3), (4, -3), (7.5, -8.5), (-3, 5))
    m.puddle(-6, 0, 1.2, 0.9, "#e85b8a")
    m.puddle(6, 0, 1.2, 0.9, "#5bc0be")
    m.start(3, -5.5)
    return m


def level7():
    # A hall of shelves: long rows of low obstacles with gaps, side rooms behind doors.
    m = Map("Library", 24, 24, "#e9e1cf", "#9c6b8e", 55, 6)
    for z in (-6, -2, 2, 6):
        m.box(-4.5, z, 5, 0.8, 1.6); m.box(4.5, z, 5, 0.8, 1.6)
    m.along_z(-9, -11.7, 11.7, gaps=[(-8, 1.4), (-3, 1.4), (5, 1.4)])
    m.along_z(9, -11.7, 11.7, gaps=[(-4, 1.4), (4, 1.4)])
    m.along_x(0, -11.7, -9.15); m.along_x(0, 9.15, 11.7)
    m.door(-9, 5, 1.4, along="z"); m.door(9, 4, 1.4, along="z"); m.door(9, -4, 1.4, along="z")
    m.door(-9, -3, 1.4, along="z", passable=False)
    m.crate(-10.5, 9.3, 1.0); m.crate(10.5, -9.3, 1.0); m.crate(-10.5, -5, 1.2, rot=25)
    m.crate(10.5, 6, 1.0); m.crate(0, 10, 1.2); m.crate(0, -10, 1.2)
    m.hide((-11, 11), (11, 11), (-11, -11), (11, -11), (-11, 1), (11, 1), (-1.5, 7.2),
           (1.5, -7.2), (-7.5, -4), (7.5, 4))
    m.coins((-10, -8), (-10, 6), (10, 4), (0, 0), (-4.5, 4), (4.5, -4), (0, 8), (0, -8), (-11, -1))
    m.puddle(0, 4, 1.4, 1.0, "#4fb0e8")
    m.puddle(0, -4, 1.4, 1.0, "#f0c419")
    m.start(0, 0, radius=1.4)
    return m


def level8():
    # The mansion: wings of rooms around a central hall, closets, a locked shortcut.
    m = Map("Mansion", 26, 26, "#e2d8c6", "#4f6d7a", 60, 6)
    m.along_x(4, -12.7, 12.7, gaps=[(-10, 1.4), (-4, 1.4), (0, 1.6), (4, 1.4), (10, 1.4)])
    m.along_x(-4, -12.7, 12.7, gaps=[(-10, 1.4), (-2, 1.4), (2, 1.4), (10, 1.4)])
    m.along_z(-7, 4.15, 12.7, gaps=[(6.3, 1.4), (10.6, 1.4)])
    m.along_z(7, 4.15, 12.7, gaps=[(10, 1.4)])
    m.along_z(-7, -12.7, -4.15, gaps=[(-10, 1.4)])
    m.along_z(7, -12.7, -4.15, gaps=[(-6.3, 1.4), (-10.6, 1.4)])
    m.along_z(-7, -3.85, 3.85, gaps=[(0, 1.4)]); m.along_z(7, -3.85, 3.85, gaps=[(0, 1.4)])
    m.along_x(8.5, -12.7, -7.15); m.along_x(-8.5, 7.15, 12.7)
    m.door(-4, 4, 1.4, along="x"); m.door(4, 4, 1.4, along="x"); m.door(-7, 0, 1.4, along="z")
    m.door(7, 0, 1.4, along="z"); m.door(2, -4, 1.4, along="x", passable=False)
    m.crate(-11, 11, 1.0); m.crate(11, 11.5, 1.0); m.crate(-11, -11, 1.2, rot=30)
    m.crate(11, -11, 1.0); m.crate(0, 11.5, 1.2); m.crate(0, -11.5, 1.2); m.crate(-3, 1.5, 0.8)
    m.crate(3, -1.5, 0.8); m.box(-10, 0, 1.0, 3.0, 1.2); m.box(10, 0, 1.0, 3.0, 1.2)
    m.hide((-12, 12), (12, 12), (-12, -12), (12, -12), (-7.8, 12), (7.8, 12), (-12, 7.5),
           (12, -7.5), (-6.2, -3.2), (6.2, 3.2), (-12, -2.5), (12, 2.5))
    m.coins((-10, 4), (10, -4), (0, 4), (-2, -4), (-8, 0), (8, 0), (-7, 6.3), (8, -8), (0, 8),
            (0, -8))
    m.puddle(-3, 6, 1.4, 1.0, "#e85b8a")
    m.puddle(3, -6, 1.4, 1.0, "#5bc0be")
    m.puddle(0, 0.0 + 2.5, 1.0, 1.0, "#f0c419")
    m.start(0, 0)
    return m


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for number, make in enumerate((level1, level2, level3, level4, level5, level6, level7,
                                   level8), 1):
        make().write(number)


if __name__ == "__main__":
    main()
