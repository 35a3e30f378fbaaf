"""The store's stock: garments, their shapes and pictures, the fixtures with
their slots and the placements of pieces in messy piles.

Geometry is written here at the size the scene shows it (at the depth of a
fixture's placeHolderScale); the data files hold it doubled.
"""

COLORS = ["cyan", "red", "brown", "blue", "white", "gray", "mustard", "green",
          "fuchsia", "purple", "orange", "yellow", "pink"]
TONES = ["Light", "Normal", "Dark"]

CLOTHING = ["tshirt", "shirt", "sweatshirt", "pants"]

# garmentId ranges by type; the table lists the rows by id.
TYPE_OF_ID = {}
for gid in range(1, 60):
    if gid <= 13:
        TYPE_OF_ID[gid] = "tshirt"
    elif gid <= 25 or gid == 48:
        TYPE_OF_ID[gid] = "shirt"
    elif gid <= 35 or gid == 49:
        TYPE_OF_ID[gid] = "sweatshirt"
    elif gid <= 44 or gid == 50:
        TYPE_OF_ID[gid] = "pants"
    else:
        TYPE_OF_ID[gid] = "mannequin"

PRICES = {
    "tshirt": ["19.95", "24.95", "29.95", "34.95", "39.95"],
    "shirt": ["44.95", "54.95", "64.95", "79.95", "89.95"],
    "sweatshirt": ["59.95", "69.95", "79.95", "99.95", "119.95"],
    "pants": ["69.95", "79.95", "99.95", "129.95", "149.95"],
}
COLOR_STEP = {"tshirt": 5, "shirt": 3, "sweatshirt": 7, "pants": 2}


def garments():
    """Rows of the garment table: id, name, type, colour, tone, price."""
    rows = []
    counters = {}
    for gid in range(1, 60):
        kind = TYPE_OF_ID[gid]
        n = counters.get(kind, 0) + 1
        counters[kind] = n
        name = "%s_%02d" % (kind, n)
        if kind == "mannequin":
            color, tone, price = 0, 0, "0.00"
        else:
            color = ((n - 1) * COLOR_STEP[kind] + CLOTHING.index(kind)) % 13 + 1
            tone = 0 if gid in (49, 50) else (n - 1) % 3 + 1
            price = PRICES[kind][(n - 1) % 5]
        rows.append((gid, name, kind, color, tone, price))
    return rows


# Shape codes: growth, placeholder type, pivot, gapX, gapY (None: empty in the
# file, which reads 0), organised flag.
SHAPE_CODES = [
    ("OHZ", "ZN", "Hanger", (35, 4), None, None, 1),
    ("OHXP", "XP", "Hanger", (12, 4), 15, None, 1),
    ("OHXN", "XN", "Hanger", (12, 4), 15, None, 1),
    ("OFY", "YN", "Shelf", (30, 14), None, 6, 1),
    ("D", "D", "Disorganized", (30, 28), None, None, 0),
]
MANNEQUIN_SHAPE = ("MNQ", "ZN", "Mannequin", (45, 220))


def shapes():
    """Rows: shapeId, shapeName, pivot, gapX, gapY, growth, type, organised,
    garment type."""
    rows = []
    sid = 0
    for kind in CLOTHING:
        for code, growth, ptype, pivot, gx, gy, org in SHAPE_CODES:
            sid += 1
            rows.append(dict(id=sid, name="%s_%s_01" % (kind, code), code=code, pivot=pivot,
                             gapX=gx, gapY=gy, growth=growth, type=ptype,
                             organized=org, garmentType=kind))
    code, growth, ptype, pivot = MANNEQUIN_SHAPE
    sid += 1
    rows.append(dict(id=sid, name="mannequin_%s_01" % code, code=code, pivot=pivot,
                     gapX=None, gapY=None, growth=growth, type=ptype,
                     organized=1, garmentType="mannequin"))
    return rows


def instances(garment_rows, shape_rows):
    """One picture per garment and shape of its type."""
    rows = []
    iid = 0
    for gid, name, kind, _c, _t, _p in garment_rows:
        for shape in shape_rows:
            if shape["garmentType"] != kind:
                continue
            iid += 1
            rows.append((iid, "%s_%s_01" % (name, shape["code"]), gid, shape["id"]))
    return rows


# The store's fixtures (the garment-container table), in id order:
# containerId, name, description, picture, picture size.
FIXTURES = [
    (1, "cabin", "Kabin içi askı ve zemin", "cabinInside", (150, 260)),
    (2, "centerRack", "Orta ada askılığı", "centerRack", (300, 200)),
    (3, "octopusBack", "Arka ahtapot askılık", "octopusRack", (260, 220)),
    (4, "returnRackBack", "Arka iade askılığı", "returnRack", (200, 190)),
    (5, "cabin_chair", "Kabin önü sandalye", "cabinChair", (120, 120)),
    (6, "returnRackFront", "Ön iade askılığı", "returnRack", (200, 190)),
    (7, "octopusFront", "Ön ahtapot askılık", "octopusRack", (260, 220)),
    (8, "wallRackLeft", "Sol duvar askılığı", "wallRack", (360, 260)),
    (9, "wallRackRight", "Sağ duvar askılığı", "wallRack", (360, 260)),
    (10, "wallShelfLeft", "Sol duvar rafı", "wallShelf", (300, 260)),
    (11, "wallShelfRight", "Sağ duvar rafı", "wallShelf", (300, 260)),
    (12, "wallRackBack", "Arka duvar askı ve rafı", "wallRackBack", (340, 240)),
    (13, "tableFront", "Ön teşhir masası", "displayTable", (280, 120)),
    (14, "tableBack", "Arka teşhir masası", "displayTable", (280, 120)),
    (15, "returnRackCabin", "Kabin alanı iade askılığı", "returnRack", (200, 190)),
    (16, "mannequinStand", "Manken podyumu", "mannequinStand", (120, 240)),
    (17, "wallHangerLeft", "Sol duvar kancaları", "wallHanger", (240, 180)),
    (18, "wallHangerRight", "Sağ duvar kancaları", "wallHanger", (240, 180)),
    (19, "shelfTower", "Raf kulesi", "shelfTower", (160, 300)),
    (20, "windowDisplay", "Vitrin mankenleri", "windowDisplay", (300, 260)),
]
FIXTURE_BY_ID = {f[0]: f for f in FIXTURES}

# Slots of each fixture: (type, growth, x, y, growthLength or None, copies).
H_XP, H_XN, H_ZN = ("Hanger", "XP"), ("Hanger", "XN"), ("Hanger", "ZN")
S_YN = ("Shelf", "YN")
M_ZN = ("Mannequin", "ZN")
PILE = ("Disorganized", "D")


def _slots_return_rack():
    return [(H_XP, 30, 30, 70, -1), (PILE, 60, 185, None, -1), (PILE, 140, 185, None, 4)]


def _slots_octopus():
    return [(H_ZN, 40, 40, None, 3), (H_ZN, 100, 25, None, 3), (H_ZN, 160, 25, None, 3),
            (H_ZN, 220, 40, None, 3), (PILE, 130, 215, None, -1)]


def _slots_wall_rack():
    return [(H_XP, 40, 40, 130, -1), (H_XN, 320, 140, 130, -1), (PILE, 180, 255, None, -1)]


def _slots_wall_shelf():
    slots = []
    for y in (80, 160, 240):
        for x in (80, 220):
            slots.append((S_YN, x, y, 60, -1))
    slots.append((PILE, 150, 255, None, 3))
    return slots


def _slots_table():
    # Folded stacks and a mannequin standing at the end of the table: the
    # table draws from two atlases.
    return [(S_YN, 40, 60, 50, -1), (S_YN, 100, 60, 50, -1), (S_YN, 160, 60, 50, -1),
            (S_YN, 220, 60, 50, -1),
            (M_ZN, 300, 118, None, 1), (PILE, 90, 100, None, 2), (PILE, 200, 100, None, -1)]


def _slots_wall_hanger():
    return [(H_ZN, 50, 20, None, 2), (H_ZN, 120, 20, None, 2), (H_ZN, 190, 20, None, 2),
            (PILE, 120, 175, None, 3)]


SLOTS = {
    1: [(PILE, 75, 250, None, 1), (PILE, 75, 218, None, -1)],
    2: [(H_XP, 40, 30, 100, -1), (H_XN, 260, 30, 100, -1),
        (PILE, 80, 195, None, 3), (PILE, 200, 195, None, -1)],
    3: _slots_octopus(),
    4: _slots_return_rack(),
    5: [(PILE, 60, 60, None, -1)],
    6: _slots_return_rack(),
    7: _slots_octopus(),
    8: _slots_wall_rack(),
    9: _slots_wall_rack(),
    10: _slots_wall_shelf(),
    11: _slots_wall_shelf(),
    12: [(H_ZN, 60, 30, None, 4), (H_ZN, 170, 30, None, 4), (H_ZN, 280, 30, None, 4),
         (S_YN, 60, 230, 60, -1), (S_YN, 170, 230, 60, -1), (S_YN, 280, 230, 60, -1),
         (PILE, 320, 235, None, 2)],
    13: _slots_table(),
    14: _slots_table(),
    15: _slots_return_rack(),
    16: [(M_ZN, 60, 230, None, 1)],
    17: _slots_wall_hanger(),
    18: _slots_wall_hanger(),
    19: [(S_YN, 80, 90, 60, -1), (S_YN, 80, 180, 60, -1), (S_YN, 80, 270, 60, -1)],
    20: [(M_ZN, 90, 250, None, 1), (M_ZN, 210, 250, None, 1)],
}

SLOT_LABEL = {"Hanger": "hanger", "Shelf": "shelf", "Mannequin": "mannequin", "Disorganized": "pile"}

# Where pieces land in a pile, relative to the pile's origin.
PILE_SPOTS = [(0, 0), (-22, -3), (20, -5), (-6, -12), (10, -16)]


def placeholders():
    """Rows: id, containerId, name, type, growth, x, y, growthLength, copies, zIndex."""
    rows = []
    pid = 0
    for cid, cname, _d, _pic, _size in FIXTURES:
        for z, ((ptype, growth), x, y, length, copies) in enumerate(SLOTS[cid]):
            pid += 1
            name = "%s_%s_%d" % (cname, SLOT_LABEL[ptype], z + 1)
            rows.append(dict(id=pid, containerId=cid, name=name, type=ptype, growth=growth,
                             x=x, y=y, length=length, copies=copies, zIndex=z))
    return rows


def placements(placeholder_rows, shape_rows):
    """Rows: id, placeHolderId, shapeId, x, y, posOfPivotX, posOfPivotY."""
    pile_shapes = [s for s in shape_rows if s["type"] == "Disorganized"]
    rows = []
    mid = 0
    for ph in placeholder_rows:
        if ph["type"] != "Disorganized":
            continue
        spots = PILE_SPOTS[:1] if ph["copies"] == 1 else PILE_SPOTS[:4]
        for k, shape in enumerate(pile_shapes):
            for j, (dx, dy) in enumerate(spots):
                # Each garment type lies a little differently on the pile.
                px = dx + (k - 1.5) * 4
                py = dy - k
                mid += 1
                rows.append((mid, ph["id"], shape["id"],
                             px - shape["pivot"][0], py - shape["pivot"][1], px, py))
    return rows
