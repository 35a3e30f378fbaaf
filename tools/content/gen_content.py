#!/usr/bin/env python3
"""Writes the game's content folder: que.xml, the twenty data files, the
sixteen layout files, the texture list and the voice list.

Deterministic: the same sources give the same bytes.

    python3 tools/content/gen_content.py [content-dir]
    python3 tools/content/gen_content.py --check [content-dir]

With --check nothing is written; the files on disk are compared with what
the generator would write, and the folder is validated.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xmlout import El, document, js, num  # noqa: E402
import levels  # noqa: E402
import layouts  # noqa: E402
import stock  # noqa: E402
import texts  # noqa: E402

DATA_FILES = [
    ("disorgplacements", "DisorgPlacements"),
    ("garmentcolors", "GarmentColors"),
    ("garmentcontainers", "GarmentContainers"),
    ("garmentinstances", "GarmentInstances"),
    ("garmentshapes", "GarmentShapes"),
    ("garmenttones", "GarmentTones"),
    ("garments", "Garments"),
    ("placeholders", "PlaceHolders"),
    ("levels", "Levels"),
    ("interactions", "Interactions"),
    ("optionscriteria", "OptionCriterias"),
    ("stepoptions", "StepOptions"),
    ("steps", "InteractionSteps"),
    ("managerwarnings", "ManagerWarnings"),
    ("emotions", "Emotions"),
    ("achievements", "Achievements"),
    ("procedureactions", "ProcActions"),
    ("procedures", "Procedures"),
    ("proceduresteps", "ProcSteps"),
    ("language", "Language"),
]

ROOT_VERSIONS = {"disorgplacements": "4", "emotions": "3", "garmentinstances": "3",
                 "interactions": "7", "language": "1", "managerwarnings": "4",
                 "placeholders": "4", "steps": "11"}

LAYOUT_FILES = ["menulayout", "nightlayout"]
for _n, _cabin in zip(range(1, 8), ["1", "2", "3", "4a", "5", "6a", "7a"]):
    LAYOUT_FILES += ["levelLayout%d" % _n, "cabinLayout%s" % _cabin]

# The eleven atlases in load order and what each holds.
ATLASES = ["backgrounds0", "backgrounds1", "disorganized0", "disorganized1", "garmentContainers0",
           "menuIA0", "menuNIA0", "organized0", "containers0", "containers1", "managers0"]

ATLAS_COMMENTS = {
    "backgrounds0": "scene backdrops",
    "backgrounds1": "floors, walls and scenery",
    "disorganized0": "messy-pile pictures of t-shirts and shirts",
    "disorganized1": "messy-pile pictures of sweatshirts and pants",
    "garmentContainers0": "racks, shelves, tables and mannequin figures",
    "menuIA0": "widget buttons",
    "menuNIA0": "menu and night decoration",
    "organized0": "tidy garment pictures: hangers and shelves",
    "containers0": "store fixtures, cash desk and floor markers",
    "containers1": "fitting-cabin pieces",
    "managers0": "store manager figures",
}

# Textures that code asks for by name, beside the layouts' and the data's.
CODE_TEXTURES = {
    "backgrounds0": ["background0", "background1", "background2", "background3"],
    "containers0": ["cashpoint_insideDesk", "background-cashpoint", "progressbar_area",
                    "progressbar_bg", "exclamation", "placementFlag", "specialTaskFlag",
                    "tagscanner-off", "tagscanner-on"],
    "managers0": ["%s_manager_%s" % (who, pose) for who in ("female", "male")
                  for pose in ("inform1_right", "warning_right", "approve_right")],
}

LAYOUT_ATLAS = {
    "floorStore": "backgrounds1", "floorCabin": "backgrounds1", "floorMenu": "backgrounds1",
    "floorNight": "backgrounds1", "wallStore": "backgrounds1", "wallCabin": "backgrounds1",
    "storeFront": "backgrounds1", "storeFrontNight": "backgrounds1", "menuStoreInside": "backgrounds1",
    "nightBuildings": "backgrounds1", "nightSkyline": "backgrounds1",
    "btnSettings": "menuIA0", "btnHelp": "menuIA0", "btnStatistics": "menuIA0",
    "btnFacebook": "menuIA0", "btnPlay": "menuIA0", "btnLogout": "menuIA0", "btnCabin": "menuIA0",
    "btnExit": "menuIA0",
    "streetLamp": "menuNIA0", "streetLampNight": "menuNIA0", "korveloLogo": "menuNIA0",
    "menuBanner": "menuNIA0", "moon": "menuNIA0",
    "cabinDoor-open": "containers1", "cabinDoor-closed": "containers1", "cabinInside": "containers1",
    "cabinChair": "containers1", "cabinBench": "containers1", "cabinMirror": "containers1",
    "storeCorridor": "containers1",
}
FIXTURE_PICTURES = {f[3] for f in stock.FIXTURES} - {"cabinInside", "cabinChair"}


def layout_atlas(name):
    if name in LAYOUT_ATLAS:
        return LAYOUT_ATLAS[name]
    if name in FIXTURE_PICTURES:
        return "garmentContainers0"
    return "containers0"


def garment_atlas(asset_file):
    kind, _n, code = asset_file.split("_")[:3]
    if code == "D":
        return "disorganized0" if kind in ("tshirt", "shirt") else "disorganized1"
    if kind == "mannequin":
        return "garmentContainers0"
    return "organized0"


def twice(v):
    return num(2 * v)


def opt(v):
    return "" if v is None else twice(v)


def data_root(base, root):
    attrs = [("version", ROOT_VERSIONS[base])] if base in ROOT_VERSIONS else []
    return El(root, attrs)


def build_data():
    """{file base: XML text} of the twenty data files."""
    out = {}
    garments = stock.garments()
    shapes = stock.shapes()
    insts = stock.instances(garments, shapes)
    slots = stock.placeholders()

    root = data_root("disorgplacements", "DisorgPlacements")
    for mid, phid, sid, x, y, px, py in stock.placements(slots, shapes):
        root.add(El("DisorgPlacementData", [
            ("placementId", str(mid)), ("placeHolderId", str(phid)), ("shapeId", str(sid)),
            ("x", twice(x)), ("y", twice(y)), ("posOfPivotX", twice(px)), ("posOfPivotY", twice(py))]))
    out["disorgplacements"] = root

    root = data_root("garmentcolors", "GarmentColors")
    for i, name in enumerate(stock.COLORS):
        root.add(El("GarmentColorData", [("colorId", str(i + 1)), ("colorName", name)]))
    out["garmentcolors"] = root

    root = data_root("garmentcontainers", "GarmentContainers")
    for cid, name, desc, _pic, _size in stock.FIXTURES:
        root.add(El("GarmentContainerData", [("containerId", str(cid)), ("description", desc),
                                             ("containerName", name), ("minGarment", ""),
                                             ("maxGarment", "")]))
    out["garmentcontainers"] = root

    root = data_root("garmentinstances", "GarmentInstances")
    for iid, asset_file, gid, sid in insts:
        root.add(El("GarmentInstanceData", [("instanceId", str(iid)), ("garmentAssetFile", asset_file),
                                            ("garmentId", str(gid)), ("shapeId", str(sid))]))
    out["garmentinstances"] = root

    root = data_root("garmentshapes", "GarmentShapes")
    for s in shapes:
        attrs = [("shapeId", str(s["id"])), ("shapeName", s["name"]),
                 ("pivotX", twice(s["pivot"][0])), ("pivotY", twice(s["pivot"][1])),
                 ("gapX", opt(s["gapX"])), ("gapY", opt(s["gapY"])), ("growth", s["growth"]), ("placeHolderType", s["type"]),
                  ("isOrganized", str(s["organized"])), ("garmentType", s["garmentType"])]
        root.add(El("GarmentShapeData", attrs))
    out["garmentshapes"] = root

    root = data_root("garmenttones", "GarmentTones")
    for i, name in enumerate(stock.TONES):
        root.add(El("GarmentToneData", [("toneId", str(i + 1)), ("toneName", name)]))
    out["garmenttones"] = root

    root = data_root("garments", "Garments")
    for gid, name, kind, color, tone, price in garments:
        root.add(El("GarmentData", [("garmentId", str(gid)), ("garmentName", name), ("garmentType", kind),
                                    ("color", str(color)), ("tone", str(tone)), ("price", price)]))
    out["garments"] = root

    root = data_root("placeholders", "PlaceHolders")
    for ph in slots:
        root.add(El("PlaceHolderData", [
            ("placeHolderId", str(ph["id"])), ("containerId", str(ph["containerId"])),
            ("placeHolderName", ph["name"]), ("placeHolderType", ph["type"]),
            ("minGarment", ""), ("maxGarment", ""), ("liveUpdate", "0"),
            ("numOfInstance", str(ph["copies"])), ("x", twice(ph["x"])), ("y", twice(ph["y"])),
            ("growth", ph["growth"]), ("growthLength", opt(ph["length"])), ("zIndex", str(ph["zIndex"]))]))
    out["placeholders"] = root

    root = El("Levels")
    for attrs, params in levels.levels():
        row = root.add(El("LevelData", attrs))
        for name, value, comment in params:
            row.add(El(name, text=value))
            row.add(("comment", comment))
    out["levels"] = root

    root = data_root("interactions", "Interactions")
    for (iid, name, step, kind, enabled, diff, trigger, params, life) in texts.INTERACTIONS:
        root.add(El("InteractionData", [
            ("interactionId", str(iid)), ("interactionName", name), ("stepId", str(step)),
            ("interactionType", kind), ("enabled", enabled), ("difficulty", diff), ("trigger", trigger),
            ("triggerParameters", js(params)), ("lifeTime", js(life))]))
    out["interactions"] = root

    crit_root = El("OptionCriterias")
    opt_root = El("StepOptions")
    cid = 0
    for (oid, step, text, query, criteria, nxt, warn, color, effects) in texts.OPTIONS:
        opt_root.add(El("StepOptionData", [
            ("optionId", str(oid)), ("stepId", str(step)), ("text", text),
            ("parameters", "" if query is None else js(query)),
            ("hasCriteria", "TRUE" if criteria else "FALSE"), ("nextStepId", str(nxt)),
            ("instantWarning", warn), ("sectionEndWarning", ""), ("effects", js(effects)),
            ("instantWarningColor", str(color))]))
        for (name, value, operand, cnext, cwarn, ccolor, ceffects) in criteria or []:
            cid += 1
            crit_root.add(El("OptionCriteriaData", [
                ("optionCriteriaId", str(cid)), ("optionId", str(oid)), ("criteria", name),
                ("criteriaValue", str(value)), ("operand", operand), ("nextStepId", str(cnext)),
                ("instantWarning", cwarn), ("sectionEndWarning", ""), ("effects", js(ceffects)),
                ("instantWarningColor", str(ccolor))]))
    out["optionscriteria"] = crit_root
    out["stepoptions"] = opt_root

    root = data_root("steps", "InteractionSteps")
    for (sid, kind, options, dialogue, action, question, line, emotion, voice, game, gparams) in texts.STEPS:
        params = {"type": kind, "optionsInterface": None if options is None else [options],
                  "dialogueInterface": dialogue, "action": action}
        root.add(El("InteractionStepData", [
            ("stepId", str(sid)), ("stepType", kind), ("stepParameters", js(params)),
            ("challangeQuestion", question), ("customerDialogue", line),
            ("customerEmotionId", str(emotion)), ("voiceFile", voice), ("miniGame", game),
            # The timing is read by nothing, and a word here would read as not-a-number.
            ("miniGameTiming", ""), ("miniGameInteraction", ""),
            ("miniGameParameters", "" if gparams is None else js(gparams))]))
    out["steps"] = root

    root = data_root("managerwarnings", "ManagerWarnings")
    for i, (name, visual, caption, effects, sound) in enumerate(texts.MANAGER_WARNINGS):
        root.add(El("ManagerWarningData", [
            ("warningID", str(i + 1)), ("name", name), ("visual", visual), ("caption", caption),
            ("effects", js(effects)), ("soundfx", sound)]))
    out["managerwarnings"] = root

    root = data_root("emotions", "Emotions")
    for eid, name, lips, eyes, balls, brows in texts.EMOTIONS:
        root.add(El("EmotionData", [("emotionId", str(eid)), ("name", name), ("aiLips", lips),
                                    ("aiEyes", eyes), ("aiEyeBalls", balls), ("aiEyeBrows", brows)]))
    out["emotions"] = root

    root = El("Achievements")
    for i, (code, active, category, title, desc, criteria) in enumerate(texts.ACHIEVEMENTS):
        root.add(El("AchievementData", [("achievementId", str(i + 1)), ("code", code), ("active", active),
                                        ("category", category), ("title", title), ("description", desc),
                                        ("criteria", criteria)]))
    out["achievements"] = root

    root = El("ProcActions")
    for aid, desc in texts.PROC_ACTIONS:
        root.add(El("ProcActionData", [("actionID", str(aid)), ("actionDesc", desc)]))
    out["procedureactions"] = root

    root = El("Procedures")
    for pid, name, title, desc in texts.PROCEDURES:
        root.add(El("ProcedureData", [("procedureId", str(pid)), ("name", name), ("title", title),
                                      ("description", desc)]))
    out["procedures"] = root

    root = El("ProcSteps")
    sid = 0
    for pid in sorted(texts.PROC_STEPS):
        for order, aid in enumerate(texts.PROC_STEPS[pid]):
            sid += 1
            root.add(El("ProcStepData", [("stepID", str(sid)), ("procedureId", str(pid)),
                                         ("actionId", str(aid)), ("actionOrder", str(order + 1))]))
    out["proceduresteps"] = root

    root = data_root("language", "Language")
    for name, caption in texts.LANGUAGE:
        root.add(El("LanguageData", [("name", name), ("caption", caption)]))
    out["language"] = root

    files = {}
    for base, _root in DATA_FILES:
        declaration = None if base == "levels" else '<?xml version="1.0"?>'
        files["datas/%s.xml" % base] = document(out[base], declaration)
    return files, insts


def build_layouts():
    scenes = [layouts.menu_scene(), layouts.night_scene()]
    for n in range(1, 8):
        scenes += [layouts.store_scene(n), layouts.cabin_scene(n)]
    return {"layouts/%s.xml" % base: document(root)
            for base, root in zip(LAYOUT_FILES, scenes)}


def build_que():
    root = El("data")
    group = root.add(El("group", [("name", "datasLoader"), ("load", "true")]))
    for base, _root in DATA_FILES:
        group.add(El("file", [("name", base), ("url", "datas/%s.xml" % base)]))
    group = root.add(El("group", [("name", "layoutsLoader"), ("load", "true")]))
    for base in LAYOUT_FILES:
        group.add(El("file", [("name", "layout"), ("url", "layouts/%s.xml" % base)]))
    return document(root, '<?xml version="1.0" encoding="iso-8859-1"?>')


def build_textures(instances):
    by_atlas = {a: [] for a in ATLASES}

    def put(atlas, name):
        for names in by_atlas.values():
            if name in names:
                return
        by_atlas[atlas].append(name)

    for atlas, names in CODE_TEXTURES.items():
        for name in names:
            put(atlas, name)
    for name in layouts.TEX.names:
        put(layout_atlas(name), name)
    for _iid, asset_file, _gid, _sid in instances:
        put(garment_atlas(asset_file), asset_file)
    lines = ["# Texture names of the content, one per line, grouped by atlas in load order.",
             "# Written by tools/content/gen_content.py; the atlas generator reads it."]
    for atlas in ATLASES:
        lines.append("# atlas %s: %s" % (atlas, ATLAS_COMMENTS[atlas]))
        lines += by_atlas[atlas]
    return "\n".join(lines) + "\n"


def voice_lines():
    """{clip key: line} for every clip key of the catalogue."""
    lines = {}

    def say(key, line):
        if key in lines and lines[key] != line:
            raise SystemExit("voice key %s has two different lines" % key)
        lines[key] = line

    for step in texts.STEPS:
        if step[8]:
            say(step[8], step[6])
    for key, line in texts.TRIGGER_VOICE_LINES.items():
        say(key, line)
    for key, line in texts.SPARE_VOICE_LINES.items():
        if key in lines:
            raise SystemExit("spare voice line %s is also spoken by the data" % key)
        say(key, line)
    unknown = sorted(set(lines) - set(texts.VOICE_KEYS))
    missing = [k for k in texts.VOICE_KEYS if k not in lines]
    if unknown or missing:
        raise SystemExit("voice keys outside the catalogue: %s; without a line: %s" % (unknown, missing))
    return lines


def build_voices():
    lines = voice_lines()
    used = {s[8] for s in texts.STEPS if s[8]}
    for _i, _n, _s, _k, _e, _d, _t, params, _l in texts.INTERACTIONS:
        if params.get("voice"):
            used.add(params["voice"])
    out = ["# Voice clips, one per line: clip key, use, Turkish line, separated by tabs.",
           "# Every speaker records every key as voices/<speaker>/<speaker>_<key>.ogg.",
           "# Use \"data\": spoken by the interaction data; \"spare\": completes the catalogue.",
           "# speakers: " + " ".join(texts.SPEAKERS)]
    for key in texts.VOICE_KEYS:
        out.append("%s\t%s\t%s" % (key, "data" if key in used else "spare", lines[key]))
    return "\n".join(out) + "\n"


def build_all():
    files, insts = build_data()
    files.update(build_layouts())
    files["que.xml"] = build_que()
    files["textures.txt"] = build_textures(insts)
    files["voices.txt"] = build_voices()
    return files


USAGE = "usage: gen_content.py [--check] [content-dir]"


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if "--help" in args:
        print(USAGE)
        return 0
    unknown = [a for a in args if a.startswith("-")]
    if unknown or len(args) > 1:
        print("gen_content.py: %s\n%s" % ("unknown option " + unknown[0] if unknown
                                           else "unexpected argument '%s'" % args[1], USAGE), file=sys.stderr)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    content = args[0] if args else os.path.join(here, "..", "..", "content")
    files = build_all()
    if check:
        stale = []
        for rel, text in sorted(files.items()):
            path = os.path.join(content, rel)
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(rel)
            except OSError:
                stale.append(rel)
        if stale:
            print("content is not what the generator writes: " + ", ".join(stale))
            return 1
        import check_content
        return check_content.main([content])
    for rel, text in sorted(files.items()):
        path = os.path.join(content, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    print("wrote %d files under %s" % (len(files), os.path.normpath(content)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
