"""Scene layouts: the menu, the night street, the seven store floors and the
seven fitting-cabin areas."""

from xmlout import El, js
import stock
from levels import CABIN_SCENES

UI = "com.tvk.korvelo.views.layout.elements."

# Perspective grid of the scene framework (design space 960 x 540).
def plane_width(p):
    return 960 - 2 * (167 - 167 * 0.618 ** p)


def at(fraction, p):
    """x expression: a fraction of plane p's width from its left edge."""
    return "left+=%d" % round(fraction * plane_width(p))


def layout(x="0", y="0", pivotX=None, pivotY=None, orgin=None, flow=None, gapX=None, gapY=None):
    attrs = [("x", x), ("y", y)]
    if pivotX is not None:
        attrs.append(("pivotX", pivotX))
    if pivotY is not None:
        attrs.append(("pivotY", pivotY))
    if orgin is not None:
        attrs.append(("orgin", str(orgin)))
    if flow is not None:
        attrs.append(("layout", flow))
    if gapX is not None:
        attrs.append(("gapX", str(gapX)))
    if gapY is not None:
        attrs.append(("gapY", str(gapY)))
    return El("LayoutData", attrs)


class Textures:
    """Every texture name a layout uses, in first-use order."""

    def __init__(self):
        self.names = []

    def use(self, name):
        if name not in self.names:
            self.names.append(name)
        return name


TEX = Textures()


def asset(src, kind="alphaImage", name=None, x=0, y=0, export=1, clip=None):
    for part in src.split(","):
        TEX.use(part)
    attrs = []
    if name is not None:
        attrs.append(("assetName", name))
    attrs += [("src", src), ("type", kind), ("x", str(x)), ("y", str(y)), ("export", str(export))]
    for key, value in (clip or []):
        attrs.append((key, value))
    return El("AssetData", attrs)


def assets(*items):
    return El("assets", children=list(items))


def char_position(z, n, p):
    return El("CharPositionData", [("charZPosition", z), ("charXPositionN", n), ("charXPositionP", p)])


CHAR_POSITIONS = {
    "centerRack": ("-1,+1", "1,0;1,false,1", "0;2,0,0;2"),
    "octopusRack": ("-1,+1", "back;side,back,back;side", "front;side,front,front;side"),
    "wallRack": ("+1", "0", "0;2,0,0;2,2"),
    "wallShelf": ("+1", "0", "0;2,0,0;2,2"),
    "wallRackBack": ("+1", "0", "0;2,0,0;2,2"),
    "wallHanger": ("+1", "0", "0;2,0,2"),
    "shelfTower": ("+1", "0", "0;2,2"),
    "displayTable": ("-1,+1", "1,1;2", "0,0;2"),
    "mannequinStand": ("+1", "0", "0,false,0"),
    "windowDisplay": ("+1", "0", "0,false,0"),
    "returnRack": ("+1", "false", "0;2,2"),
    "cabinInside": ("+1", "0", "0"),
    "cabinChair": ("+1", "0", "2"),
}


class Names:
    """Container names, unique within a store floor and its cabin area."""

    def __init__(self):
        self.count = {}

    def __call__(self, base):
        n = self.count.get(base, 0) + 1
        self.count[base] = n
        return "%s%d" % (base, n)


def fixture(names, cid, x, p, tag="GarmentContainerData", ctype="garmentContainer",
            scale="1", name=None, passThrough=None, y="bottom-=4"):
    _cid, base, _desc, picture, _size = stock.FIXTURE_BY_ID[cid]
    attrs = [("containerName", name or names(base)), ("containerType", ctype), ("containerId", str(cid))]
    if passThrough:
        attrs.append(("passThrough", passThrough))
    attrs += [("minGarment", "0"), ("maxGarment", "0")]
    if scale is not None:
        attrs.append(("placeHolderScale", scale))
    z, n, pp = CHAR_POSITIONS[picture]
    return El(tag, attrs, [assets(asset(picture)), char_position(z, n, pp),
                           layout(x, y, "center", "bottom", p)])


def plain(name, src, x, y, p, kind="alphaImage", ctype="", pivotX="center", pivotY="bottom",
          export=1, asset_name=None, ui=None, uiparams=None, clip=None, tag="ContainerData"):
    attrs = [("containerName", name), ("containerType", ctype)]
    if ui:
        attrs.append(("ui", UI + ui))
    if uiparams is not None:
        attrs.append(("uiparams", js(uiparams)))
    return El(tag, attrs, [assets(asset(src, kind, asset_name, export=export, clip=clip)),
                           layout(x, y, pivotX, pivotY, p)])


def floor(p, c, src, scene):
    container = plain("%sFloor%d_%d" % (scene, p, c), src, "center", "bottom", p,
                      kind="image", export=0)
    return layer("Floor", 2000, ("FlipUpCC", "FlipDown"), 0, [container], p, isFloor=True)


def wall(p, c, src, scene, anim=("FlipUpCC", "FlipDown")):
    container = plain("%sWall%d_%d" % (scene, p, c), src, "center", "bottom", p,
                      kind="image", export=0)
    return layer("BackWall", 1500, anim, 0, [container], p)


def layer(name, z, anim, group, containers, p, isFloor=False, isEntrance=False, lay=None):
    attrs = [("layerName", name), ("zIndex", str(z)), ("animIn", anim[0]), ("animOut", anim[1]),
             ("animGroup", str(group))]
    if isFloor:
        attrs.append(("isFloor", "true"))
    if isEntrance:
        attrs.append(("isEntrance", "true"))
    return El("LayerData", attrs, [El("containers", children=containers),
                                   lay if lay is not None else layout("0", "0", orgin=p)])


def column(name, layers, width=None):
    attrs = [("columnName", name)]
    if width is not None:
        attrs.append(("width", str(width)))
    return El("ColumnData", attrs, [El("layers", children=layers)])


def cell(name, p, columns):
    return El("CellData", [("cellName", name), ("phiIndex", str(p))],
              [El("columns", children=columns)])


def scene(scene_id, min_zoom, max_zoom, background, env, cells, extra=()):
    attrs = [("sceneId", scene_id), ("minZoom", str(min_zoom)), ("maxZoom", str(max_zoom)),
             ("background", background), ("environmentFX", env)] + list(extra)
    return El("SceneData", attrs, [El("cells", children=cells)])


POP = ("PopUp", "PopDown")
DROP = ("DropDown", "LiftUp")
SLIDE_L = ("SlideLeftIn", "SlideLeftOut")
SLIDE_R = ("SlideRightIn", "SlideRightOut")
FLIP = ("FlipUp", "FlipDownCC")

# --------------------------------------------------------------------------
# Menu and night street
# --------------------------------------------------------------------------


def menu_scene():
    cells = []
    # Front plane: the four widgets over the pavement.
    left = plain("leftMenu", "btnSettings", "stageLeft+=24", "stageCenter", 0,
                 pivotX="left", pivotY="center", ui="LeftMenuUI", asset_name="btnSettings", export=0)
    left.children[0].add(asset("btnHelp", "image", "btnHelp", 0, 104, 0))
    right = plain("rightMenu", "btnStatistics", "stageRight-=24", "stageCenter", 0,
                  pivotX="right", pivotY="center", ui="RightMenuUI", asset_name="btnStatistics", export=0)
    right.children[0].add(asset("btnFacebook", "image", "btnFacebook", 0, 104, 0))
    middle = plain("middleMenu", "btnPlay", "stageCenter", "stageBottom-=36", 0,
                   ui="MiddleMenuUI", asset_name="btnPlay", export=0)
    logout = plain("logoutBadge", "btnLogout", "stageRight-=20", "stageTop+=16", 0,
                   pivotX="right", pivotY="top", ui="LogoutBtnUI", asset_name="btnLogout", export=0)
    lamps = [plain("menuLamp1", "streetLamp", at(0.2, 0), "bottom-=18", 0, kind="image", export=0),
             plain("menuLamp2", "streetLamp", at(0.8, 0), "bottom-=18", 0, kind="image", export=0)]
    cells.append(cell("menuFront", 0, [column("menuColumn0", [
        floor(0, 0, "floorMenu", "menu"),
        layer("StreetLamps", 20, POP, 1, lamps, 0),
        layer("LeftMenu", 2, SLIDE_L, 1, [left], 0),
        layer("RightMenu", 2, SLIDE_R, 1, [right], 0),
        layer("MiddleMenu", 1, POP, 1, [middle], 0),
        layer("LogoutBadge", 0, DROP, 1, [logout], 0),
    ], 1110)]))
    front = plain("menuStoreFront", "storeFront", "center", "bottom", 1, kind="image")
    logo = plain("menuLogo", "korveloLogo", "center", "top+=24", 1, pivotY="top", kind="image")
    # The sale banner hangs between the lamp in front and the right-hand widgets.
    banner = plain("menuBanner", "menuBanner", at(0.72, 1), "top+=140", 1, pivotY="top", kind="image")
    cells.append(cell("menuStore", 1, [column("menuColumn1", [
        floor(1, 0, "floorMenu", "menu"),
        layer("StoreFront", 10, FLIP, 1, [front], 1),
        layer("StoreLogo", 5, DROP, 1, [logo, banner], 1),
    ], 1110)]))
    inside = plain("menuStoreInside", "menuStoreInside", "center", "bottom", 2, kind="image")
    cells.append(cell("menuInside", 2, [column("menuColumn2", [
        layer("StoreInside", 10, POP, 1, [inside], 2),
    ], 1110)]))
    return scene("menu", -1, 2, "background0", "menu", cells)


def night_scene():
    cells = []
    lamps = [plain("nightLamp1", "streetLampNight", at(0.12, 0), "bottom-=18", 0, kind="image", export=0),
             plain("nightLamp2", "streetLampNight", at(0.88, 0), "bottom-=18", 0, kind="image", export=0)]
    cells.append(cell("nightStreet", 0, [column("nightColumn0", [
        floor(0, 0, "floorNight", "night"),
        layer("StreetLamps", 10, POP, 1, lamps, 0),
    ], 1110)]))
    # The closed store front stands without a placement of its own: its
    # picture (900 x 420, drawn for plane 1) is placed inside the container
    # so that it stands centred on the pavement, as the open one does.
    front_x = round((960 - 900) / 2)
    front_y = round(540 - (96 - 96 * 0.618) - 420)
    front = El("ContainerData", [("containerName", "nightStoreFront"), ("containerType", "")],
               [assets(asset("storeFrontNight", "image", x=front_x, y=front_y))])
    TEX.use("storeFrontNight")
    cells.append(cell("nightStore", 1, [column("nightColumn1", [
        floor(1, 0, "floorNight", "night"),
        layer("StoreFront", 10, FLIP, 1, [front], 1),
    ], 1110)]))
    buildings = plain("nightBuildings", "nightBuildings", "center", "bottom", 2, kind="image")
    cells.append(cell("nightBuildings", 2, [column("nightColumn2", [
        layer("Buildings", 10, DROP, 1, [buildings], 2),
    ], 1110)]))
    sky = plain("nightSkyline", "nightSkyline", "center", "bottom", 3, kind="image")
    moon = plain("nightMoon", "moon", at(0.78, 3), "top+=30", 3, pivotY="top", kind="image")
    cells.append(cell("nightSky", 3, [column("nightColumn3", [
        layer("Skyline", 20, ("emptyIn", "emptyOut"), 0, [sky], 3),
        layer("Moon", 10, DROP, 1, [moon], 3),
    ], 1110)]))
    return scene("night", -1, 3, "background3", "menu", cells, [("nightEffect", "true")])


# --------------------------------------------------------------------------
# Store floors
# --------------------------------------------------------------------------

CASH_POINTS = {1: 1, 2: 1, 3: 2, 4: 2, 5: 2, 6: 3, 7: 3}
CABINS = {1: 3, 2: 3, 3: 3, 4: 4, 5: 4, 6: 5, 7: 5}


def store_scene(n):
    names = Names()
    sid = "level%d" % n
    cabin_scene = CABIN_SCENES[n - 1]
    ncells = 4 if n <= 2 else 6
    ncols = 2 if n <= 2 else 3
    last = ncols - 1
    grid = {(p, c): [] for p in range(ncells) for c in range(ncols)}

    def put(p, c, lay):
        grid[(p, c)].append(lay)

    # Front plane: entrance, the front table and the cash points.
    if n <= 5:
        scanner = plain("tagscanners", "tagscanner-off,tagscanner-on", at(0.12, 0), "bottom-=6", 0,
                        kind="movieClip", ctype="storeEntry", asset_name="tagscanner",
                        clip=[("fps", "2"), ("currentFrame", "1"), ("loop", "true"), ("isPlaying", "false")])
        put(0, 0, layer("TagScanner", 1, SLIDE_L, 1, [scanner], 0, isEntrance=True))
    else:
        gate = plain("mainEntrance", "entranceGate", at(0.12, 0), "bottom-=6", 0, ctype="storeEntry")
        put(0, 0, layer("Entrance", 1, SLIDE_L, 1, [gate], 0, isEntrance=True))
    if n == 7:
        side = plain("sideEntrance", "entranceGate", at(0.85, 0), "bottom-=6", 0, ctype="storeEntry")
        put(0, 1, layer("SideEntrance", 1, SLIDE_R, 1, [side], 0, isEntrance=True))
    put(0, 0, layer("FrontTable", 5, DROP, 1, [fixture(names, 13, at(0.62, 0), 0)], 0))

    desks, queues = [], []
    for k, frac in enumerate([0.72, 0.42, 0.14][:CASH_POINTS[n]]):
        desks.append(plain("cashDesk%d" % (k + 1), "cashDesk", at(frac, 0), "bottom-=30", 0))
        queues.append(El("QueContainerData",
                         [("containerName", "cashQue%d" % (k + 1)), ("containerType", "queContainer")],
                         [assets(asset("cashQueueMark", "image")),
                          char_position("+1", "0", "1;2,1,1;2"),
                          layout(at(frac, 0), "bottom-=2", "center", "bottom", 0)]))
    put(0, last, layer("CashPoint", 3, SLIDE_R, 1, desks, 0))
    put(0, last, layer("CashQueue", 2, FLIP, 1, queues, 0))

    # Second plane: the central racks, the return rack and the way to the cabins.
    put(1, 0, layer("CenterRacks", 10, POP, 1,
                    [fixture(names, 2, at(0.3, 1), 1), fixture(names, 7, at(0.74, 1), 1)], 1))
    rack = fixture(names, 6, at(0.25, 1), 1, tag="DropContainerData", ctype="dropContainer", scale=None)
    passage = El("WaypointData", [("containerName", "cabinPassage"), ("containerType", "waypoint")],
                 [assets(asset("cabinCorridor")),
                  El("TeleportData", [("sceneId", cabin_scene), ("cellIndex", "0"), ("columnIndex", "0"),
                                      ("containers", "storePassage")]),
                  layout(at(0.72, 1), "bottom-=4", "center", "bottom", 1)])
    put(1, last, layer("CabinCorner", 8, FLIP, 1, [rack, passage], 1))
    sign = plain("cabinSign", "btnCabin", at(0.72, 1), "top+=36", 1, pivotY="top",
                 ui="CabinSignUI", uiparams={"target": cabin_scene}, asset_name="btnCabin")
    put(1, last, layer("CabinSign", 0, DROP, 1, [sign], 1))

    # Back planes: wall racks and shelves.
    put(2, 0, layer("LeftWallRacks", 10, DROP, 1,
                    [fixture(names, 8, at(0.28, 2), 2), fixture(names, 3, at(0.74, 2), 2)], 2))
    put(2, last, layer("BackRacks", 10, POP, 1,
                       [fixture(names, 17, at(0.3, 2), 2, scale=None), fixture(names, 16, at(0.76, 2), 2)], 2))
    put(3, 0, layer("LeftShelves", 10, POP, 1, [fixture(names, 10, at(0.35, 3), 3)], 3))
    put(3, last, layer("BackWallRacks", 10, DROP, 1,
                       [fixture(names, 12, at(0.32, 3), 3), fixture(names, 11, at(0.78, 3), 3)], 3))
    if ncols == 3:
        put(0, 1, layer("FrontDisplay", 5, POP, 1,
                        [fixture(names, 7, at(0.3, 0), 0), fixture(names, 16, at(0.62, 0), 0)], 0))
        put(1, 1, layer("WindowDisplay", 10, DROP, 1,
                        [fixture(names, 20, at(0.3, 1), 1), fixture(names, 2, at(0.74, 1), 1)], 1))
        put(2, 1, layer("BackTable", 10, POP, 1, [fixture(names, 14, at(0.5, 2), 2)], 2))
        put(3, 1, layer("ShelfTower", 10, DROP, 1,
                        [fixture(names, 19, at(0.3, 3), 3), fixture(names, 18, at(0.72, 3), 3, scale=None)], 3))
    if ncells == 6:
        put(4, 0, layer("RightWallRacks", 10, POP, 1, [fixture(names, 9, at(0.4, 4), 4)], 4))
        back = fixture(names, 4, at(0.5, 4), 4, tag="DropContainerData", ctype="dropContainer")
        put(4, 1, layer("BackReturnRack", 10, DROP, 1, [back], 4))
        put(4, last, layer("BackOctopus", 10, POP, 1, [fixture(names, 3, at(0.5, 4), 4)], 4))
        poster = plain("storePoster1", "storePoster", "center", "top+=40", 5, pivotY="top", kind="image")
        put(5, 1, layer("Poster", 10, DROP, 1, [poster], 5))
        # The back wall: mirrors and plants, so the deepest view is no bare wall.
        put(5, 0, layer("BackDecor", 10, POP, 1,
                        [plain("storePlant1", "plant", at(0.16, 5), "bottom-=4", 5),
                         plain("storeMirror1", "cabinMirror", at(0.495, 5), "bottom-=30", 5, kind="image")], 5))
        put(5, 1, layer("PosterPlants", 9, POP, 1,
                        [plain("storePlant2", "plant", at(0.18, 5), "bottom-=4", 5),
                         plain("storePlant3", "plant", at(0.82, 5), "bottom-=4", 5)], 5))
        put(5, last, layer("BackDecor", 10, POP, 1,
                           [plain("storeMirror2", "cabinMirror", at(0.495, 5), "bottom-=30", 5, kind="image"),
                            plain("storePlant4", "plant", at(0.84, 5), "bottom-=4", 5)], 5))

    cells = []
    for p in range(ncells):
        columns = []
        for c in range(ncols):
            layers = [floor(p, c, "floorStore", sid)]
            if p == ncells - 1:
                layers.append(wall(p, c, "wallStore", sid))
            layers += grid[(p, c)]
            columns.append(column("%sColumn%d_%d" % (sid, p, c), layers))
        cells.append(cell("%sCell%d" % (sid, p), p, columns))
    max_zoom = 3 if n <= 2 else 5
    return scene(sid, 0, max_zoom, "background1", "level", cells)


# --------------------------------------------------------------------------
# Fitting-cabin areas
# --------------------------------------------------------------------------


def cabin_scene(n):
    names = Names()
    sid = CABIN_SCENES[n - 1]
    level = "level%d" % n
    cells = []

    exit_sign = plain("exitSign", "btnExit", "left+=80", "top+=96", 0, pivotY="top",
                      ui="ExitSignUI", asset_name="btnExit", export=0)
    passage = El("WaypointData", [("containerName", "storePassage"), ("containerType", "waypointend")],
                 [assets(asset("storeCorridor")),
                  El("TeleportData", [("sceneId", level), ("cellIndex", "1"), ("columnIndex", "1" if n <= 2 else "2"),
                                      ("containers", "cabinPassage")]),
                  layout("left+=110", "bottom-=4", "center", "bottom", 0)])
    rack = fixture(names, 15, "right-=160", 0, tag="DropContainerData", ctype="dropContainer")
    chair = fixture(names, 5, "right-=380", 0, tag="DropContainerData", ctype="dropContainer", scale=None)
    queues = [plain("cabinQue%d" % (k + 1), "cabinBench", frac, "bottom-=10", 0, ctype="cabinQue")
              for k, frac in enumerate(["center", "center+=150"][:1 if CABINS[n] <= 3 else 2])]
    cells.append(cell("%sFront" % sid, 0, [column("%sColumn0" % sid, [
        floor(0, 0, "floorCabin", sid),
        layer("ExitSign", 0, DROP, 1, [exit_sign], 0),
        layer("Passage", 8, FLIP, 1, [passage], 0),
        layer("ReturnRack", 6, POP, 1, [rack, chair], 0),
        layer("CabinQueue", 7, SLIDE_R, 1, queues, 0),
    ], 2220)]))

    # The cabins stand side by side; the doors, drawn in front of the
    # customers, follow the same row.
    cabin_width = stock.FIXTURE_BY_ID[1][4][0]
    gap = 12
    row_width = CABINS[n] * cabin_width + (CABINS[n] - 1) * gap
    row = dict(x="left+=%d" % ((plane_width(1) - row_width) // 2), y="0", orgin=1,
               flow="horizontal", gapX=gap)
    cabins, doors = [], []
    for k in range(1, CABINS[n] + 1):
        door = "cabinDoor%d" % k
        cabins.append(fixture(names, 1, "0", 1, tag="DropContainerData", ctype="cabinContainer",
                              name="cabin%d" % k, passThrough=door))
        doors.append(El("DoorContainerData", [("containerName", door), ("containerType", ""),
                                              ("ui", UI + "DoorContainerUI")],
                        [assets(asset("cabinDoor-open,cabinDoor-closed", "movieClip", "btnCabinDoor",
                                      clip=[("fps", "1"), ("currentFrame", "1"), ("loop", "false"),
                                            ("isPlaying", "false")])),
                         layout("0", "bottom-=4", "left", "bottom", 1)]))
    cells.append(cell("%sCabins" % sid, 1, [column("%sColumn1" % sid, [
        floor(1, 0, "floorCabin", sid),
        layer("Cabins", 5, DROP, 1, cabins, 1, lay=layout(**row)),
        layer("CabinDoors", -1, DROP, 1, doors, 1, lay=layout(**row)),
    ], 2220)]))

    mirror = plain("cabinMirror", "cabinMirror", at(0.8, 2), "bottom-=30", 2, kind="image")
    plant = plain("cabinPlant", "plant", at(0.15, 2), "bottom-=4", 2)
    cells.append(cell("%sBack" % sid, 2, [column("%sColumn2" % sid, [
        floor(2, 0, "floorCabin", sid),
        wall(2, 0, "wallCabin", sid, ("emptyIn", "emptyOut")),
        layer("Decor", 10, POP, 1, [mirror, plant], 2),
    ], 2220)]))
    return scene(sid, 0, 2, "background2", "cabin", cells, [("parallax", "true")])
