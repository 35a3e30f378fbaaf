#!/usr/bin/env python3
"""Validates a content folder: every listed file parses, every JSON
attribute parses, ids and names refer to rows and containers that exist,
texture and voice names are on their lists, and the interaction set uses
every trigger, step type, action, criterion, effect, option layout and
mini-game the engine knows.

    python3 tools/content/check_content.py [content-dir]

Prints the problems found (exit status 1) or a short summary (status 0).
"""

import json
import os
import re
import sys
import xml.dom.minidom

JSON_ATTRS = {"triggerParameters", "lifeTime", "stepParameters", "miniGameParameters", "parameters",
              "effects", "uiparams"}
LIST_NAMES = {"cells", "columns", "layers", "assets", "containers"}
CONTAINER_TAGS = {"ContainerData", "WaypointData", "GarmentContainerData", "DropContainerData",
                  "QueContainerData", "DoorContainerData"}
UI = "com.tvk.korvelo.views.layout.elements."
WIDGETS = {"LeftMenuUI", "RightMenuUI", "MiddleMenuUI", "DoorContainerUI", "CabinSignUI", "ExitSignUI",
           "LogoutBtnUI"}
TRANSITIONS = {"PopUp", "PopDown", "FlipUp", "FlipDown", "FlipUpCC", "FlipDownCC", "DropDown", "LiftUp",
               "SlideLeftIn", "SlideLeftOut", "SlideRightIn", "SlideRightOut", "emptyIn", "emptyOut", "none"}
X_WORDS = {"stageLeft", "stageRight", "stageCenter", "left", "right", "center"}
Y_WORDS = {"stageTop", "stageBottom", "stageCenter", "top", "bottom", "center"}
PIVOT_X = {"left", "center", "right"}
PIVOT_Y = {"top", "center", "bottom"}
CONTAINER_TYPES = {"", "garmentContainer", "dropContainer", "cabinContainer", "storeEntry", "queContainer",
                   "cabinQue", "waypoint", "waypointend"}

TRIGGERS = {"TimeTrigger", "LocationTrigger", "Initial"}
ACTIVITIES = {"visited", "left", "enteringStore", "exitingStore"}
STEP_TYPES = {"multiplechoice", "action", "end"}
ACTIONS = {"SoundEffects", "Show", "Jump", "ConditionalJump", "GotoContainer", "GotoCabin", "Animation",
           "ExitStore", "ActivateInteraction", "Idle"}
CRITERIA = {"Smile", "CurrentInteraction"}
OPERANDS = {"<", ">=", "!=", "=="}
EFFECT_KEYS = {"score", "xp", "satisfaction", "energy", "mood", "smile"}
OPTION_LAYOUTS = {"text", "garment", "textGarment"}
MINI_GAMES = {"MiniGame_MagazaStokArama", "MiniGame_Procedure", "MiniGame_DiğerMagazaStokArama",
              "MiniGame_DiğerMagazaStokRezervasyon"}
INTERACTION_TYPES = {"Welcome", "Notice", "Main", "Main2", "Sub"}
QUERY_OPS = {"<<", ">>", "<=", ">=", "!=", "=="}
GARMENT_FIELDS = {"garmentId", "garmentName", "garmentType", "color", "price", "tone"}
TEXT_PLACEHOLDERS = {"{charai.itemcount}", "{charai.price.integer}", "{charai.price.float}", "{charai.price}"}
EFFECT_SOUNDS = {"FlipDown", "FlipDownCC", "FlipUp", "FlipUpCC", "PopDown", "PopUp", "DropDown", "LiftUp",
                 "SlideRightIn", "SlideLeftIn", "ColumnChange", "EnvironmentMain", "EnvironmentCashPoint",
                 "EnvironmentCabinArea", "PickUpCloth", "PutDownCloth", "Eat1", "Eat2", "Kasa1Avaible",
                 "Kasa2Avaible", "Kasa3Avaible", "TVKGUVENLIK", "Eat4", "InteractionTriggered",
                 "InteractionMissed", "ScoreCounter", "ItemReady", "GateAlarm", "LevelSelect", "PosterOpen"}

LANGUAGE_KEYS = (["Title_Login", "Title_Statistics", "Title_Levels", "Title_Help", "Title_Settings",
                  "Title_SpecialTask1", "Title_SpecialTask2", "Title_Procedure_NameAndSteps",
                  "Capt_CurrentLevel", "Capt_Score", "Capt_XP", "Capt_CustSat", "Capt_Cleanliness",
                  "Capt_Rank", "Capt_UserName", "Capt_Password"]
                 + ["Capt_XPLevel%d" % i for i in range(1, 5)]
                 + ["Capt_SpecialTask%d" % i for i in range(3)]
                 + ["Capt_PickedUp", "Capt_Labeling", "Capt_Transfering", "Capt_Ready", "Capt_Folding",
                    "Capt_Folded", "Capt_Placing", "Capt_Placed", "Text_OutOfEnergy", "Text_EOL_Msg_SpCp",
                    "Text_EOL_Msg_SpCn", "Text_EOL_Msg_SnCp", "Text_EOL_Msg_SnPn", "Err_Login",
                    "Err_LoginUnknown"])

LEVEL_PARAMETERS = ["ld", "ccao", "cefao", "f", "hbed", "ecc", "ltmn", "ltmx", "mcs", "mst", "lfcs", "lfst",
                    "wtcs", "wtst", "idmn", "idmx", "ir", "ismmn", "ismmx", "st", "stamn", "stamx",
                    "stcount", "steng", "stsat", "stcumsat", "madg", "slp", "slc", "ceslm", "slcounter",
                    "rummagingDelay", "cabinDelay", "makeamess", "pickitem", "makedecision",
                    "levelLayouts", "cabinLayouts", "music"]


class Checker:
    def __init__(self, root):
        self.root = root
        self.problems = []
        self.textures = set()
        self.voice_keys = set()
        self.goto_names = set()

    def fail(self, where, message):
        self.problems.append("%s: %s" % (where, message))

    def parse(self, rel):
        path = os.path.join(self.root, rel)
        if os.path.isabs(rel) or ".." in rel.replace("\\", "/").split("/"):
            self.fail("que.xml", "path %s leaves the content folder" % rel)
            return None
        try:
            return xml.dom.minidom.parse(path)
        except Exception as e:  # any parse or read failure is a content problem
            self.fail(rel, "does not parse: %s" % e)
            return None

    @staticmethod
    def elements(node):
        return [c for c in node.childNodes if c.nodeType == c.ELEMENT_NODE]

    def json_attrs(self, rel, el):
        out = {}
        for name, value in el.attributes.items():
            if name in JSON_ATTRS and value != "":
                try:
                    out[name] = json.loads(value)
                except ValueError as e:
                    self.fail(rel, "<%s %s> is not JSON: %s" % (el.tagName, name, e))
        return out

    def no_empty_elements(self, rel, node):
        for el in self.elements(node):
            if not el.attributes.length and not el.childNodes:
                self.fail(rel, "empty element <%s> reads as an empty text" % el.tagName)
            self.no_empty_elements(rel, el)

    # ------------------------------------------------------------------
    def load_lists(self):
        try:
            with open(os.path.join(self.root, "textures.txt"), encoding="utf-8") as f:
                for line in f:
                    line = line.strip()
                    if line and not line.startswith("#"):
                        if line in self.textures:
                            self.fail("textures.txt", "%s listed twice" % line)
                        self.textures.add(line)
        except OSError as e:
            self.fail("textures.txt", str(e))
        try:
            with open(os.path.join(self.root, "voices.txt"), encoding="utf-8") as f:
                for line in f:
                    if line.strip() and not line.startswith("#"):
                        parts = line.rstrip("\n").split("\t")
                        if len(parts) != 3 or not parts[2]:
                            self.fail("voices.txt", "bad line %r" % line)
                        self.voice_keys.add(parts[0])
        except OSError as e:
            self.fail("voices.txt", str(e))

    def run(self):
        self.load_lists()
        que = self.parse("que.xml")
        if que is None:
            return
        groups = {g.getAttribute("name"): g for g in self.elements(que.documentElement)}
        for name in ("datasLoader", "layoutsLoader"):
            if name not in groups or groups[name].getAttribute("load") != "true":
                self.fail("que.xml", "group %s missing or not loaded" % name)
                return
        data = {}
        for row in self.elements(groups["datasLoader"]):
            rel = row.getAttribute("url")
            doc = self.parse(rel)
            if doc is not None:
                self.no_empty_elements(rel, doc)
                data[doc.documentElement.tagName] = (rel, doc)
        if len(data) != 20:
            self.fail("que.xml", "datasLoader lists %d tables, not 20" % len(data))
        scenes = {}
        for row in self.elements(groups["layoutsLoader"]):
            rel = row.getAttribute("url")
            doc = self.parse(rel)
            if doc is not None:
                self.no_empty_elements(rel, doc)
                scenes[doc.documentElement.getAttribute("sceneId")] = (rel, doc)
        if len(scenes) != 16:
            self.fail("que.xml", "layoutsLoader lists %d scenes, not 16" % len(scenes))
        self.rows = {table: (rel, self.elements(doc.documentElement)) for table, (rel, doc) in data.items()}
        self.check_data()
        self.check_interactions()
        self.check_layouts(scenes)

    def table(self, name):
        return self.rows.get(name, (name, []))

    # ------------------------------------------------------------------
    def check_data(self):
        rel, langs = self.table("Language")
        names = [r.getAttribute("name") for r in langs]
        for key in LANGUAGE_KEYS:
            if key not in names:
                self.fail(rel, "caption %s missing" % key)
        for r in langs:
            if not r.getAttribute("caption"):
                self.fail(rel, "caption %s is empty" % r.getAttribute("name"))

        rel, lv = self.table("Levels")
        if len(lv) != 7:
            self.fail(rel, "%d levels, not 7" % len(lv))
        for i, row in enumerate(lv):
            if row.getAttribute("name") != "level%d" % (i + 1):
                self.fail(rel, "row %d is named %s" % (i, row.getAttribute("name")))
            got = [c.tagName for c in self.elements(row)]
            if got != LEVEL_PARAMETERS:
                self.fail(rel, "level %d parameters differ: %s" % (i + 1, got))

        rel, garments = self.table("Garments")
        self.garments = [{k: g.getAttribute(k) for k in GARMENT_FIELDS} for g in garments]
        ids = [int(g["garmentId"]) for g in self.garments]
        if ids != list(range(1, 60)):
            self.fail(rel, "garment ids are not 1..59")
        _r, shapes = self.table("GarmentShapes")
        shape = {int(s.getAttribute("shapeId")): s for s in shapes}
        _r, insts = self.table("GarmentInstances")
        for i in insts:
            if int(i.getAttribute("shapeId")) not in shape:
                self.fail("garmentinstances", "instance %s has no shape" % i.getAttribute("instanceId"))
            if i.getAttribute("garmentAssetFile") not in self.textures:
                self.fail("garmentinstances", "texture %s not listed" % i.getAttribute("garmentAssetFile"))
        _r, containers = self.table("GarmentContainers")
        cids = {int(c.getAttribute("containerId")) for c in containers}
        _r, slots = self.table("PlaceHolders")
        _r, places = self.table("DisorgPlacements")
        for s in slots:
            sid = s.getAttribute("placeHolderId")
            if int(s.getAttribute("containerId")) not in cids:
                self.fail("placeholders", "slot %s names no container" % sid)
            if s.getAttribute("placeHolderType") == "Disorganized":
                if not any(p.getAttribute("placeHolderId") == sid for p in places):
                    self.fail("placeholders", "pile %s has no placement" % sid)
            elif not any(sh.getAttribute("growth") == s.getAttribute("growth") and
                         sh.getAttribute("placeHolderType") == s.getAttribute("placeHolderType")
                         for sh in shapes):
                self.fail("placeholders", "slot %s pairs with no shape" % sid)
        for p in places:
            if int(p.getAttribute("shapeId")) not in shape:
                self.fail("disorgplacements", "placement %s names no shape" % p.getAttribute("placementId"))
        _r, ach = self.table("Achievements")
        for i, a in enumerate(ach):
            if a.getAttribute("achievementId") != str(i + 1):
                self.fail("achievements", "row %d has id %s" % (i, a.getAttribute("achievementId")))
        _r, warnings = self.table("ManagerWarnings")
        for w in warnings:
            self.json_attrs("managerwarnings", w)
        self.warnings = {w.getAttribute("name") for w in warnings}

    # ------------------------------------------------------------------
    def check_interactions(self):
        seen = {k: set() for k in ("trigger", "activity", "type", "step", "action", "criteria", "operand",
                                   "effect", "layout", "game", "query", "placeholder", "dialogue")}
        _r, emotions = self.table("Emotions")
        emotion_ids = {e.getAttribute("emotionId") for e in emotions}
        _r, steps_rows = self.table("InteractionSteps")
        steps = {}
        for s in steps_rows:
            sid = int(s.getAttribute("stepId"))
            if sid in steps:
                self.fail("steps", "step %d twice" % sid)
            steps[sid] = (s, self.json_attrs("steps", s))
        _r, inter_rows = self.table("Interactions")
        interactions = {int(i.getAttribute("interactionId")): i for i in inter_rows}

        def effects(where, value):
            if not isinstance(value, dict):
                self.fail(where, "effects %r is no object" % (value,))
                return
            for k, v in value.items():
                if k not in EFFECT_KEYS or not isinstance(v, (int, float)):
                    self.fail(where, "effects key %s=%r" % (k, v))
                seen["effect"].add(k)

        def actions(where, value):
            for name, args in (value or {}).items():
                seen["action"].add(name)
                if name not in ACTIONS or not isinstance(args, list):
                    self.fail(where, "action %s %r" % (name, args))
                    continue
                if name in ("Jump", "ConditionalJump"):
                    ids, weights = args
                    if len(ids) != len(weights) or any(i not in steps for i in ids):
                        self.fail(where, "%s %r names a missing step" % (name, args))
                if name == "ActivateInteraction" and args[0] not in interactions:
                    self.fail(where, "ActivateInteraction %r names no interaction" % args)
                if name == "GotoContainer":
                    self.goto_names.add((where, args[0]))
                if name == "SoundEffects" and args[0] not in EFFECT_SOUNDS:
                    self.fail(where, "sound %s is not registered" % args[0])

        for iid, row in interactions.items():
            where = "interaction %d" % iid
            attrs = self.json_attrs("interactions", row)
            kind = row.getAttribute("interactionType")
            seen["type"].add(kind)
            trigger = row.getAttribute("trigger")
            seen["trigger"].add(trigger)
            if kind not in INTERACTION_TYPES or trigger not in TRIGGERS:
                self.fail(where, "type %s trigger %s" % (kind, trigger))
            params = attrs.get("triggerParameters")
            if not isinstance(params, dict):
                self.fail(where, "no trigger parameters")
                params = {}
            if "effects" in params:
                effects(where, params["effects"])
            if trigger == "LocationTrigger":
                seen["activity"].add(params.get("activity"))
                if params.get("activity") not in ACTIVITIES:
                    self.fail(where, "activity %r" % params.get("activity"))
                actions(where, params.get("action"))
            if params.get("voice") and params["voice"] not in self.voice_keys:
                self.fail(where, "voice %s not in voices.txt" % params["voice"])
            if params.get("soundFX") and params["soundFX"] not in EFFECT_SOUNDS:
                self.fail(where, "sound %s is not registered" % params["soundFX"])
            life = attrs.get("lifeTime", {})
            if "repercussion" in life:
                effects(where, life["repercussion"])
            if life.get("followup") and life["followup"] not in self.warnings:
                self.fail(where, "followup %s names no manager message" % life["followup"])
            if int(row.getAttribute("stepId")) not in steps:
                self.fail(where, "first step missing")

        _r, option_rows = self.table("StepOptions")
        options = {}
        for o in option_rows:
            oid = int(o.getAttribute("optionId"))
            where = "option %d" % oid
            attrs = self.json_attrs("stepoptions", o)
            options[oid] = o
            if int(o.getAttribute("stepId")) not in steps:
                self.fail(where, "answers a missing step")
            if int(o.getAttribute("nextStepId")) not in steps:
                self.fail(where, "next step missing")
            effects(where, attrs.get("effects"))
            for field, test in (attrs.get("parameters") or {}).items():
                seen["query"].add(test[:2])
                if field not in GARMENT_FIELDS or test[:2] not in QUERY_OPS:
                    self.fail(where, "query %s %s" % (field, test))
            if "parameters" in attrs and not self.query_matches(attrs["parameters"]):
                self.fail(where, "query %r matches no garment" % attrs["parameters"])
            for ph in re.findall(r"\{[^}]*\}", o.getAttribute("text")):
                seen["placeholder"].add(ph.lower())
                if ph.lower() not in TEXT_PLACEHOLDERS:
                    self.fail(where, "text placeholder %s" % ph)
        _r, crit_rows = self.table("OptionCriterias")
        by_option = {}
        for c in crit_rows:
            where = "criterion %s" % c.getAttribute("optionCriteriaId")
            attrs = self.json_attrs("optionscriteria", c)
            oid = int(c.getAttribute("optionId"))
            by_option.setdefault(oid, []).append(c)
            seen["criteria"].add(c.getAttribute("criteria"))
            seen["operand"].add(c.getAttribute("operand"))
            if oid not in options or int(c.getAttribute("nextStepId")) not in steps:
                self.fail(where, "names a missing option or step")
            if c.getAttribute("criteria") not in CRITERIA or c.getAttribute("operand") not in OPERANDS:
                self.fail(where, "criterion %s %s" % (c.getAttribute("criteria"), c.getAttribute("operand")))
            effects(where, attrs.get("effects"))
        for oid, o in options.items():
            has = o.getAttribute("hasCriteria") == "TRUE"
            if has != (oid in by_option):
                self.fail("option %d" % oid, "hasCriteria and its criterion rows disagree")

        for sid, (s, attrs) in steps.items():
            where = "step %d" % sid
            params = attrs.get("stepParameters")
            if not isinstance(params, dict):
                self.fail(where, "no step parameters")
                continue
            kind = str(params.get("type", "")).lower()
            seen["step"].add(kind)
            if kind not in STEP_TYPES:
                self.fail(where, "type %r" % params.get("type"))
            layout = params.get("optionsInterface")
            has_options = any(int(o.getAttribute("stepId")) == sid for o in options.values())
            if layout is not None:
                seen["layout"].add(layout[0])
                if layout[0] not in OPTION_LAYOUTS:
                    self.fail(where, "option layout %r" % layout)
            if (layout is not None) != has_options:
                self.fail(where, "options interface and option rows disagree")
            dialogue = params.get("dialogueInterface")
            if dialogue is not None:
                seen["dialogue"].add(dialogue[0])
                if len(dialogue) > 1 and not self.query_matches(dialogue[1], example=True):
                    self.fail(where, "dialogue example matches no garment")
            actions(where, params.get("action"))
            game = s.getAttribute("miniGame")
            if game:
                seen["game"].add(game)
                if game not in MINI_GAMES:
                    self.fail(where, "mini-game %s" % game)
                if game == "MiniGame_Procedure":
                    pid = attrs.get("miniGameParameters", [None])[0]
                    _r, procs = self.table("Procedures")
                    if str(pid) not in {p.getAttribute("procedureId") for p in procs}:
                        self.fail(where, "procedure %r missing" % pid)
            voice = s.getAttribute("voiceFile")
            if voice and voice not in self.voice_keys:
                self.fail(where, "voice %s not in voices.txt" % voice)
            if s.getAttribute("customerEmotionId") not in emotion_ids:
                self.fail(where, "emotion %s missing" % s.getAttribute("customerEmotionId"))

        # Walk each interaction's steps: every step belongs to some interaction, and
        # the welcome and notice chains end without after-actions (the dispatcher
        # ends those interactions at once).
        def next_steps(sid):
            out = set()
            for o in options.values():
                if int(o.getAttribute("stepId")) == sid:
                    out.add(int(o.getAttribute("nextStepId")))
                    for c in by_option.get(int(o.getAttribute("optionId")), []):
                        out.add(int(c.getAttribute("nextStepId")))
            action = (steps[sid][1].get("stepParameters") or {}).get("action") or {}
            for name in ("Jump", "ConditionalJump"):
                if name in action:
                    out.update(action[name][0])
            return out & set(steps)

        reached = set()
        for iid, row in interactions.items():
            todo, mine = [int(row.getAttribute("stepId"))], set()
            while todo:
                sid = todo.pop()
                if sid in mine or sid not in steps:
                    continue
                mine.add(sid)
                todo += sorted(next_steps(sid))
            reached |= mine
            if row.getAttribute("interactionType") in ("Welcome", "Notice"):
                for sid in mine:
                    params = steps[sid][1].get("stepParameters") or {}
                    after = set(params.get("action") or {}) - {"SoundEffects"}
                    if str(params.get("type", "")).lower() == "end" and after:
                        self.fail("interaction %d" % iid, "end step %d has after-actions" % sid)
        for sid in sorted(set(steps) - reached):
            self.fail("step %d" % sid, "no interaction reaches it")

        wanted = {"trigger": TRIGGERS, "activity": ACTIVITIES, "type": INTERACTION_TYPES, "step": STEP_TYPES,
                  "action": ACTIONS, "criteria": CRITERIA, "operand": OPERANDS, "effect": EFFECT_KEYS,
                  "layout": OPTION_LAYOUTS, "game": MINI_GAMES, "query": QUERY_OPS,
                  "placeholder": TEXT_PLACEHOLDERS, "dialogue": {"text", "garment"}}
        for name, values in wanted.items():
            missing = values - seen[name]
            if missing:
                self.fail("interactions", "no use of %s %s" % (name, sorted(missing)))
        self.coverage = {k: sorted(v) for k, v in seen.items()}

    def query_matches(self, query, example=False):
        for g in self.garments:
            ok = True
            for field, test in query.items():
                value = g.get(field)
                if example:
                    allowed = test if isinstance(test, list) else [test]
                    ok = ok and value in [str(a) for a in allowed]
                    continue
                op, operand = test[:2], test[2:]
                try:
                    a, b = float(operand), float(value)
                except (TypeError, ValueError):
                    a, b = operand, value
                ok = ok and {"<<": a < b, ">>": a > b, "<=": a <= b, ">=": a >= b,
                             "!=": a != b, "==": a == b}.get(op, True)
            if ok:
                return True
        return False

    # ------------------------------------------------------------------
    def check_layouts(self, scenes):
        expected = {"menu": (-1, 2), "night": (-1, 3)}
        for n in range(1, 8):
            expected["level%d" % n] = (0, 3 if n <= 2 else 5)
        for cabin in ("cabinArea1", "cabinArea2", "cabinArea3", "cabinArea4a", "cabinArea5", "cabinArea6a",
                      "cabinArea7a"):
            expected[cabin] = (0, 2)
        if set(scenes) != set(expected):
            self.fail("layouts", "scenes %s" % sorted(scenes))
        _r, lv = self.table("Levels")
        level_cabin = {}
        for row in lv:
            params = {c.tagName: c.firstChild.data for c in self.elements(row)}
            level_cabin[params["levelLayouts"]] = params["cabinLayouts"]
        containers_of = {}
        for sid, (rel, doc) in scenes.items():
            root = doc.documentElement
            if (int(root.getAttribute("minZoom")), int(root.getAttribute("maxZoom"))) != expected.get(sid):
                self.fail(rel, "zoom range")
            cells = self.list_of(root, "cells")
            if len(cells) != int(root.getAttribute("maxZoom")) + 1:
                self.fail(rel, "%d cells for zoom up to %s" % (len(cells), root.getAttribute("maxZoom")))
            columns = None
            found = []
            for i, cell in enumerate(cells):
                if cell.getAttribute("phiIndex") != str(i):
                    self.fail(rel, "cell %d has phiIndex %s" % (i, cell.getAttribute("phiIndex")))
                cols = self.list_of(cell, "columns")
                if columns is None:
                    columns = len(cols)
                elif len(cols) != columns:
                    self.fail(rel, "cell %d has %d columns, not %d" % (i, len(cols), columns))
                for c, col in enumerate(cols):
                    for layer in self.list_of(col, "layers"):
                        self.check_layer(rel, layer)
                        for cont in self.list_of(layer, "containers"):
                            found.append((cont, layer, i, c))
            containers_of[sid] = found
            names = [c.getAttribute("containerName") for c, _l, _i, _c in found]
            for name in set(names):
                if names.count(name) > 1:
                    self.fail(rel, "container name %s used twice" % name)
            for cont, _l, _i, _c in found:
                self.check_container(rel, cont)
        for level, cabin in level_cabin.items():
            pair = containers_of.get(level, []) + containers_of.get(cabin, [])
            names = [c.getAttribute("containerName") for c, _l, _i, _c in pair]
            by_name = {c.getAttribute("containerName"): c for c, _l, _i, _c in pair}
            if len(set(names)) != len(names):
                self.fail(level, "container names repeat between %s and %s" % (level, cabin))
            if not any(l.getAttribute("isEntrance") == "true" and c.getAttribute("containerType") == "storeEntry"
                       for c, l, _i, _c in containers_of.get(level, [])):
                self.fail(level, "no store entrance")
            for c, _l, _i, _c in pair:
                pt = c.getAttribute("passThrough")
                if pt and (pt not in by_name or by_name[pt].tagName != "DoorContainerData"):
                    self.fail(level, "passThrough %s is no door" % pt)
                if c.getAttribute("containerType") == "cabinContainer" and not pt:
                    self.fail(level, "cabin %s has no door" % c.getAttribute("containerName"))
                if c.tagName == "WaypointData":
                    tele = [t for t in self.elements(c) if t.tagName == "TeleportData"]
                    target = tele[0].getAttribute("sceneId") if tele else ""
                    if target not in (level, cabin) or target == self.scene_of(c, containers_of):
                        self.fail(level, "waypoint %s leads to %r" % (c.getAttribute("containerName"), target))
                    for name in (tele[0].getAttribute("containers").split(",") if tele else []):
                        if name not in [x.getAttribute("containerName") for x, _a, _b, _d in
                                        containers_of.get(target, [])]:
                            self.fail(level, "teleport end %s missing in %s" % (name, target))
                params = c.getAttribute("uiparams")
                if c.getAttribute("ui").endswith("CabinSignUI"):
                    if json.loads(params or "{}").get("target") != cabin:
                        self.fail(level, "cabin sign leads to %s" % params)
            for where, name in self.goto_names:
                if not any(c.getAttribute("containerName") == name for found in containers_of.values()
                           for c, _l, _i, _c in found):
                    self.fail(where, "GotoContainer %s names no container" % name)
            for scene_id in (level, cabin):
                if not any(c.tagName == "WaypointData" for c, _l, _i, _c in containers_of.get(scene_id, [])):
                    self.fail(scene_id, "no waypoint")

    @staticmethod
    def scene_of(container, containers_of):
        for sid, found in containers_of.items():
            if any(c is container for c, _l, _i, _c in found):
                return sid
        return None

    def list_of(self, el, name):
        out = []
        for child in self.elements(el):
            if child.tagName == name:
                out += self.elements(child)
        return out

    def check_layout_data(self, rel, el):
        for lay in [c for c in self.elements(el) if c.tagName == "LayoutData"]:
            for attr, words in (("x", X_WORDS), ("y", Y_WORDS), ("pivotX", PIVOT_X), ("pivotY", PIVOT_Y)):
                value = lay.getAttribute(attr)
                if not value:
                    continue
                anchor = value.split("=")[0][:-1] if "=" in value[1:] else value
                try:
                    float(value)
                    continue
                except ValueError:
                    pass
                if anchor not in words:
                    self.fail(rel, "<LayoutData %s=%r> of %s" % (attr, value, el.getAttribute("containerName")
                                                                 or el.getAttribute("layerName")))

    def check_layer(self, rel, layer):
        for attr in ("animIn", "animOut"):
            if layer.getAttribute(attr) not in TRANSITIONS:
                self.fail(rel, "layer %s %s %s" % (layer.getAttribute("layerName"), attr, layer.getAttribute(attr)))
        self.check_layout_data(rel, layer)

    def check_container(self, rel, cont):
        name = cont.getAttribute("containerName")
        if cont.tagName not in CONTAINER_TAGS:
            self.fail(rel, "<%s> is no container" % cont.tagName)
        if cont.getAttribute("containerType") not in CONTAINER_TYPES:
            self.fail(rel, "%s type %s" % (name, cont.getAttribute("containerType")))
        self.json_attrs(rel, cont)
        ui = cont.getAttribute("ui")
        if ui and (not ui.startswith(UI) or ui[len(UI):] not in WIDGETS):
            self.fail(rel, "%s ui %s" % (name, ui))
        if cont.tagName == "DoorContainerData" and not ui.endswith("DoorContainerUI"):
            self.fail(rel, "door %s without its widget" % name)
        for a in self.list_of(cont, "assets"):
            for src in a.getAttribute("src").split(","):
                if src not in self.textures:
                    self.fail(rel, "texture %s of %s not listed" % (src, name))
        self.check_layout_data(rel, cont)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = argv[0] if argv else os.path.join(here, "..", "..", "content")
    checker = Checker(root)
    checker.run()
    if checker.problems:
        for p in checker.problems:
            print(p)
        return 1
    print("content OK: %s" % os.path.normpath(root))
    for name, values in sorted(getattr(checker, "coverage", {}).items()):
        print("  %s: %s" % (name, ", ".join(str(v) for v in values)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
