#!/usr/bin/env python3
"""Writes the clip files of the in-level pop-ups: content/clips/modals.xml
(the pause menu and its buttons, the customer's speech bubble) and
content/clips/badge.xml (the achievement badge, with one avatar frame per
achievement code of datas/achievements.xml).

Deterministic: the same sources give the same bytes.

    python3 tools/popups/popups.py [content-dir]
    python3 tools/popups/popups.py --check [content-dir]

With --check nothing is written; the files on disk are compared with what
the generator would write.

Buttons are drawn once per state from one style table, icons from a few
geometric helpers, so every state of every button stays consistent.
"""

import math
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))

from xmlout import escape_attr, num  # noqa: E402

# Palette (see the pack's main file).
TEAL, TEAL_LIGHT, TEAL_DARK, TEAL_DEEP = "#1F7A8C", "#2A9BB0", "#16606E", "#134F5B"
CORAL, CORAL_LIGHT, CORAL_DARK = "#FF6F59", "#FF8A78", "#CC5947"
YELLOW, YELLOW_DARK, YELLOW_LIGHT = "#FFC857", "#E0A83A", "#FFE3A3"
INK, WHITE, GREY, GREY_LINE = "#2B2D42", "#FFFFFF", "#A3A9B7", "#B8BCC8"
CARD_LINE = "#E1E4EA"


# --------------------------------------------------------------------------- writing

def fmt(v):
    if isinstance(v, float):
        v = round(v, 2)
    return num(v)


def item(kind, _text=None, **attrs):
    """One instance: <kind a="v" …/> (attributes in the order given)."""
    parts = []
    for k, v in attrs.items():
        if v is None:
            continue
        if k == "points":
            v = " ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in v)
        elif isinstance(v, bool):
            v = "true" if v else "false"
        else:
            v = fmt(v)
        parts.append(' %s="%s"' % (k, escape_attr(str(v))))
    head = "<" + kind + "".join(parts)
    if _text is not None:
        return "%s>%s</%s>" % (head, escape_attr(_text), kind)
    return head + "/>"


def key(frame, items=(), tween=False, ease=None):
    attrs = ' frame="%d"' % frame
    if tween:
        attrs += ' tween="motion"'
    if ease is not None:
        attrs += ' ease="%s"' % fmt(ease)
    items = list(items)
    if not items:
        return "<key%s/>" % attrs
    if len(items) == 1:
        return "<key%s>%s</key>" % (attrs, items[0])
    return "<key%s>\n%s\n      </key>" % (attrs, "\n".join("        " + i for i in items))


def layer(name, keys):
    return '    <layer name="%s">\n%s\n    </layer>' % (name, "\n".join("      " + k for k in keys))


def symbol(name, layers, frames=None, labels=(), comment=None):
    out = []
    if comment:
        out.append("  <!-- %s -->" % comment)
    head = '  <symbol name="%s"' % name
    if frames:
        head += ' frames="%d"' % frames
    out.append(head + ">")
    for lname, frame in labels:
        out.append('    <label name="%s" frame="%d"/>' % (lname, frame))
    out.extend(layers)
    out.append("  </symbol>")
    return "\n".join(out)


def document(comment, symbols):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<!--\n%s\n-->\n<clips>\n\n%s\n</clips>\n'
            % (comment, "\n\n".join(symbols)))


# --------------------------------------------------------------------------- geometry

def ring_points(cx, cy, r, n=40, start=0.0):
    return [(cx + r * math.cos(start + 2 * math.pi * i / n), cy + r * math.sin(start + 2 * math.pi * i / n))
            for i in range(n)]


def star_points(cx, cy, outer, inner, spikes=5, turn=-90.0):
    pts = []
    for i in range(spikes * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + 180.0 * i / spikes)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def band_points(cx, cy, r0, r1, a0, a1, n=18):
    """An annular sector between radii r0 < r1 from angle a0 to a1 (degrees,
    clockwise on screen)."""
    outer = [(cx + r1 * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
              cy + r1 * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
    inner = [(cx + r0 * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
              cy + r0 * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n, -1, -1)]
    return outer + inner


def stroke_points(x0, y0, x1, y1, w):
    """A straight stroke of width w as a quad."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * w / 2, dx / length * w / 2
    return [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]


def moved(points, dx, dy):
    return [(x + dx, y + dy) for x, y in points]


def circle(cx, cy, r, **style):
    """A circle placed by its centre, so that it scales and turns about it."""
    return item("ellipse", x=cx, y=cy, pivotX=r, pivotY=r, width=2 * r, height=2 * r, **style)


def poly(points, **style):
    return item("poly", points=points, **style)


def text(caption, **attrs):
    return item("text", caption, **attrs)


# --------------------------------------------------------------------------- pause menu buttons

BUTTON_W, BUTTON_H = 340, 54

# Per style and state: body fill, outline, what is drawn on it, how far it
# is pressed down, its shadow's offset (None: no shadow) and its opacity.
BUTTON_STYLES = {
    "primary": {
        "up": (CORAL, CORAL_DARK, WHITE, 0, 4, 1),
        "over": (CORAL_LIGHT, "#E0634F", WHITE, 0, 4, 1),
        "down": ("#E85E4A", "#B84A3A", WHITE, 2, 1, 1),
        "disabled": (GREY, "#8D93A1", WHITE, 0, None, 0.6),
    },
    "secondary": {
        "up": (WHITE, TEAL, TEAL, 0, 4, 1),
        "over": ("#E6F4F6", TEAL_LIGHT, TEAL, 0, 4, 1),
        "down": ("#D3EAEE", TEAL_DARK, TEAL_DARK, 2, 1, 1),
        "selected": (TEAL, TEAL_DARK, WHITE, 0, 4, 1),
        "selected_over": (TEAL_LIGHT, TEAL, WHITE, 0, 4, 1),
        "selected_down": ("#1A6B7B", TEAL_DEEP, WHITE, 2, 1, 1),
        "disabled": ("#E6E9EF", GREY_LINE, GREY, 0, None, 0.6),
    },
}
BUTTON_FRAMES = ["up", "over", "down", "disabled"]
TOGGLE_FRAMES = ["up", "over", "down", "selected", "selected_over", "selected_down", "disabled"]

ICON_X, ICON_Y = 46, BUTTON_H / 2  # the icon's centre in the pill


def icon_play(ink, bg, dy, selected, **fade):
    cx, cy = ICON_X, ICON_Y + dy
    return [poly([(cx - 7, cy - 11), (cx - 7, cy + 11), (cx + 11, cy)], color=ink, **fade)]


def icon_speaker(ink, bg, dy, selected, **fade):
    cx, cy = ICON_X - 6, ICON_Y + dy
    body = [poly([(cx - 9, cy - 5), (cx - 3, cy - 5), (cx + 5, cy - 12), (cx + 5, cy + 12), (cx - 3, cy + 5),
                  (cx - 9, cy + 5)], color=ink, **fade)]
    if selected:  # muted: a cross where the sound waves were
        x0, x1 = cx + 10, cx + 20
        return body + [poly(stroke_points(x0, cy - 6, x1, cy + 6, 3.4), color=ink, **fade),
                       poly(stroke_points(x0, cy + 6, x1, cy - 6, 3.4), color=ink, **fade)]
    return body + [poly(band_points(cx + 5, cy, 6, 9, -50, 50, 12), color=ink, **fade),
                   poly(band_points(cx + 5, cy, 12, 15, -50, 50, 14), color=ink, **fade)]


def icon_gear(ink, bg, dy, selected, **fade):
    cx, cy = ICON_X, ICON_Y + dy
    teeth = []
    for i in range(8):
        a = 2 * math.pi * i / 8
        for da, r in ((-0.2, 12.5), (0.2, 12.5), (0.32, 9), (math.pi / 4 - 0.32, 9)):
            teeth.append((cx + r * math.cos(a + da), cy + r * math.sin(a + da)))
    return [poly(teeth, color=ink, **fade), circle(cx, cy, 4.2, color=bg, **fade)]


def icon_restart(ink, bg, dy, selected, **fade):
    cx, cy = ICON_X, ICON_Y + dy
    end = -60.0
    tip = math.radians(end)
    ex, ey = cx + 9.5 * math.cos(tip), cy + 9.5 * math.sin(tip)
    # The arrow head points along the arc, clockwise.
    tx, ty = -math.sin(tip), math.cos(tip)
    nx, ny = math.cos(tip), math.sin(tip)
    head = [(ex + nx * 6.5, ey + ny * 6.5), (ex - nx * 6.5, ey - ny * 6.5), (ex + tx * 8, ey + ty * 8)]
    return [poly(band_points(cx, cy, 8, 11, end - 285, end, 26), color=ink, **fade), poly(head, color=ink, **fade)]


def icon_exit(ink, bg, dy, selected, **fade):
    cx, cy = ICON_X, ICON_Y + dy
    return [item("rect", x=cx - 12, y=cy - 12, width=15, height=24, radius=3, line=2.5, lineColor=ink, **fade),
            poly(stroke_points(cx - 4, cy, cx + 8, cy, 3.4), color=ink, **fade),
            poly([(cx + 6, cy - 7), (cx + 14, cy), (cx + 6, cy + 7)], color=ink, **fade)]


def button_symbol(name, caption, style, icon, toggle=False):
    frames = TOGGLE_FRAMES if toggle else BUTTON_FRAMES
    styles = BUTTON_STYLES[style]
    body, content = [], {}
    for index, state in enumerate(frames, start=1):
        fill, line, ink, dy, shadow_y, alpha = styles[state]
        fade = {"alpha": alpha} if alpha < 1 else {}
        shadow = {} if shadow_y is None else {"shadow": 8, "shadowY": shadow_y, "shadowAlpha": 0.22}
        body.append(key(index, [item("rect", y=dy, width=BUTTON_W, height=BUTTON_H, radius=BUTTON_H / 2, color=fill,
                                     line=2, lineColor=line, **fade, **shadow)]))
        selected = state.startswith("selected")
        drawn = icon(ink, fill, dy, selected, **fade) + [
            text(caption, y=12 + dy, width=BUTTON_W, height=30, size=20, bold=True, color=ink, align="center",
                 **fade)]
        content.setdefault(ink, {})[index] = drawn
    layers = [layer("body", body)]
    # One caption layer per ink, so that each text field keeps one colour.
    for ink in sorted(content):
        keys = []
        shown = content[ink]
        for index in range(1, len(frames) + 1):
            if index in shown:
                keys.append(key(index, shown[index]))
            elif index - 1 in shown or index == 1:
                keys.append(key(index))
        layers.append(layer("ink" + ink[1:], keys))
    labels = [(state, i) for i, state in enumerate(frames, start=1)]
    return symbol(name, layers, frames=len(frames), labels=labels)


MENU_BUTTONS = [
    ("mcBtnPlay", "McBtnMenuPlay", "DEVAM", "primary", icon_play, False),
    ("mcBtnMute", "McBtnMenuMute", "SES", "secondary", icon_speaker, True),
    ("mcBtnSettings", "McBtnMenuSettings", "AYARLAR", "secondary", icon_gear, False),
    ("mcBtnRestart", "McBtnMenuRestart", "YENİDEN BAŞLA", "secondary", icon_restart, False),
    ("mcBtnExit", "McBtnMenuExit", "ÇIKIŞ", "secondary", icon_exit, False),
]


def title_bar(x, y, w, h, caption):
    return [item("rect", x=x, y=y, width=w, height=h, radius=12, color=TEAL),
            item("rect", x=x, y=y + h - 24, width=w, height=24, color=TEAL),
            item("rect", x=x, y=y + h - 3, width=w, height=3, color=TEAL_DARK),
            text(caption, x=x, y=y + (h - 34) / 2, width=w, height=34, size=24, bold=True, color=WHITE,
                 align="center")]


def game_menu():
    card_w, card_h = 460, 440
    cx, cy = (960 - card_w) / 2, (540 - card_h) / 2
    title_h = 70
    buttons = []
    top = cy + title_h + 26
    for i, (inst, sym, _caption, _style, _icon, _toggle) in enumerate(MENU_BUTTONS):
        buttons.append(item("clip", name=inst, symbol=sym, x=(960 - BUTTON_W) / 2, y=top + i * 66))
    bars = [item("rect", x=cx + 26, y=cy + 22, width=8, height=26, radius=3, color=WHITE, fillAlpha=0.9),
            item("rect", x=cx + 40, y=cy + 22, width=8, height=26, radius=3, color=WHITE, fillAlpha=0.9)]
    layers = [
        layer("area", [key(1, [item("rect", width=960, height=540, color=INK, fillAlpha=0)])]),
        layer("card", [key(1, [item("rect", x=cx, y=cy, width=card_w, height=card_h, radius=12, color=WHITE,
                                    line=1, lineColor=CARD_LINE, shadow=22, shadowY=10, shadowAlpha=0.35)])]),
        layer("title", [key(1, title_bar(cx, cy, card_w, title_h, "OYUN DURAKLATILDI") + bars)]),
        layer("buttons", [key(1, buttons)]),
    ]
    return symbol("McModalGameMenu", layers,
                  comment="The pause menu: a card centred in the 960 x 540 design space (x 0 shows it centred), "
                          "five buttons; the mute toggle shows a crossed speaker when selected.")


# --------------------------------------------------------------------------- speech bubble

BUBBLE_TOP = 86  # below the top HUD bar


def bubble(width, height, tail_y):
    """A white rounded bubble from (0, BUBBLE_TOP) with a tail from its right
    edge pointing right and down, toward the customer in close-up. The tail is
    drawn twice, under the body with its shadow and over it without, so that
    body and tail read as one shape."""
    x0, y0 = 0, BUBBLE_TOP
    right = x0 + width
    tail = [(right - 40, tail_y - 26), (right + 12, tail_y - 10), (right + 44, tail_y + 14), (right + 72, tail_y + 46),
            (right + 30, tail_y + 32), (right - 2, tail_y + 24), (right - 40, tail_y + 22)]
    return [poly(tail, color=WHITE, shadow=14, shadowY=6, shadowAlpha=0.24),
            item("rect", x=x0, y=y0, width=width, height=height, radius=26, color=WHITE, shadow=18, shadowY=8,
                 shadowAlpha=0.3),
            poly(tail, color=WHITE)]


def dialogue():
    anchor = item("rect", width=1, height=1, color=WHITE, fillAlpha=0)
    pic_w, pic_h = 560, 150
    wide_w, wide_h = 640, 132
    tile = [item("rect", x=22, y=BUBBLE_TOP + 20, width=110, height=110, radius=14, color="#EEF5F6", line=1,
                 lineColor="#D5E6E9"),
            item("clip", name="mcGarmentVisual", symbol="McGarmentPicture", x=27, y=BUBBLE_TOP + 25, scale=1.39,
                 playing=False)]
    msg = dict(height=0, size=21, color=INK, multiline=True, wordWrap=True, leading=3)
    layers = [
        layer("anchor", [key(1, [anchor])]),
        layer("bubble", [key(1, bubble(pic_w, pic_h, BUBBLE_TOP + 64)), key(2, bubble(wide_w, wide_h, BUBBLE_TOP + 52))]),
        layer("picture", [key(1, tile), key(2)]),
        layer("textWithPicture", [key(1, [text("Merhaba, bu ürünün başka bedeni var mı?", name="txtMessage", x=152,
                                               y=BUBBLE_TOP + 22, width=pic_w - 176, **dict(msg, height=108))]),
                                  key(2)]),
        layer("textAlone", [key(1), key(2, [text("Merhaba, kabinler nerede acaba?", name="txtMessage", x=34,
                                                 y=BUBBLE_TOP + 22, width=wide_w - 68, **dict(msg, height=90))])]),
    ]
    return symbol("McModalDialogue", layers, frames=2,
                  comment="The customer's speech bubble, placed by its opener at x 100 of the design space, "
                          "its tail toward the customer in close-up at the right. Frame 1: the garment picture "
                          "and the text; frame 2: the text alone, wider. The top edge (y 0) is its resting place.")


# --------------------------------------------------------------------------- achievement badge

BADGE_FRAMES = 175
DAYS = {1: "PZT", 2: "SAL", 3: "ÇAR", 4: "PER", 5: "CUM", 6: "CMT", 7: "PAZ"}


def smiley(cx, cy, r, face=YELLOW, ink=INK):
    return [circle(cx, cy, r, color=face, line=2, lineColor=YELLOW_DARK),
            circle(cx - r * 0.36, cy - r * 0.22, r * 0.13, color=ink),
            circle(cx + r * 0.36, cy - r * 0.22, r * 0.13, color=ink),
            poly(band_points(cx, cy + r * 0.02, r * 0.5, r * 0.66, 25, 155, 16), color=ink)]


def stopwatch(cx, cy, r, caption, name):
    return [item("rect", x=cx - 5, y=cy - r - 9, width=10, height=8, radius=2, color=YELLOW_DARK),
            poly(stroke_points(cx + r * 0.72, cy - r * 0.72, cx + r * 0.95, cy - r * 0.95, 5), color=YELLOW_DARK),
            circle(cx, cy, r, color=WHITE, line=3, lineColor=YELLOW),
            poly(band_points(cx, cy, r - 6, r - 2, -90, 20, 16), color=CORAL),
            text(caption, name=name, x=cx - r, y=cy - 15, width=2 * r, height=30, size=22 if len(caption) < 3 else 17,
                 bold=True, color=TEAL, align="center")]


def stars_on_arc(count, cy, radius, size):
    out = []
    for i in range(count):
        a = math.radians(-90 + (i - (count - 1) / 2) * 30)
        x, y = radius * math.cos(a), cy + radius * math.sin(a)
        out.append(poly(star_points(x, y, size, size * 0.45), color=YELLOW, line=1.5, lineColor=YELLOW_DARK))
    return out


def avatar_picture(code, frame):
    """The picture of one achievement, drawn around the origin within the
    badge's disc (radius about 46)."""
    tag = "txtValue%d" % frame
    if code is None:
        return [poly(star_points(0, 0, 34, 15), color=YELLOW, line=2, lineColor=YELLOW_DARK)]
    family, _, rest = code.partition("-")
    if family == "lev":
        day = int(rest.split("-")[0])
        return [item("rect", x=-27, y=-28, width=54, height=52, radius=7, color=WHITE, line=2, lineColor="#D5E6E9"),
                item("rect", x=-27, y=-28, width=54, height=15, radius=7, color=CORAL),
                item("rect", x=-27, y=-19, width=54, height=6, color=CORAL),
                item("rect", x=-15, y=-34, width=5, height=12, radius=2.5, color=INK),
                item("rect", x=10, y=-34, width=5, height=12, radius=2.5, color=INK),
                text(DAYS[day], name=tag, x=-27, y=-10, width=54, height=28, size=19, bold=True, color=TEAL,
                     align="center"),
                circle(22, 20, 12, color=YELLOW, line=2, lineColor=YELLOW_DARK),
                poly(stroke_points(16, 20, 20.5, 25, 3.2) , color=WHITE),
                poly(stroke_points(20, 25, 28, 15, 3.2), color=WHITE)]
    if code.startswith("sat-levelstar"):
        n = int(code.rsplit("-", 1)[1])
        return smiley(0, 8, 25) + stars_on_arc(n, 12, 44, 8)
    if code.startswith("sat-cumulative"):
        n = code.rsplit("-", 1)[1]
        return [poly(star_points(0, 2, 42, 19), color=YELLOW, line=2, lineColor=YELLOW_DARK),
                text(n, name=tag, x=-22, y=-10, width=44, height=28, size=19, bold=True, color=TEAL_DARK,
                     align="center")]
    if code == "fullstars":
        return [poly([(-24, -26), (24, -26), (18, 2), (6, 10), (-6, 10), (-18, 2)], color=YELLOW, line=2,
                     lineColor=YELLOW_DARK),
                poly(band_points(-24, -14, 7, 11, 90, 270, 12), color=YELLOW_DARK),
                poly(band_points(24, -14, 7, 11, -90, 90, 12), color=YELLOW_DARK),
                item("rect", x=-5, y=9, width=10, height=12, color=YELLOW_DARK),
                item("rect", x=-17, y=20, width=34, height=9, radius=3, color=YELLOW, line=2, lineColor=YELLOW_DARK),
                poly(star_points(0, -11, 10, 4.5), color=WHITE)]
    if code == "task-label":
        return [poly([(-30, -12), (-12, -30), (28, -30), (28, 6), (-12, 6)], color=YELLOW, line=2,
                     lineColor=YELLOW_DARK, rotation=None),
                circle(-14, -12, 4.5, color=TEAL),
                item("rect", x=0, y=-20, width=3, height=17, color=INK),
                item("rect", x=6, y=-20, width=2, height=17, color=INK),
                item("rect", x=11, y=-20, width=4, height=17, color=INK),
                item("rect", x=18, y=-20, width=2, height=17, color=INK),
                circle(16, 22, 13, color=WHITE, line=2, lineColor="#D5E6E9"),
                poly(stroke_points(9.5, 22, 14, 27, 3.4), color=TEAL),
                poly(stroke_points(13.5, 27, 22, 16, 3.4), color=TEAL)]
    if code == "task-transfer":
        return [item("rect", x=-38, y=-6, width=30, height=28, radius=4, color="#E9C79A", line=2, lineColor="#C49A63"),
                item("rect", x=-38, y=-6, width=30, height=7, color="#C49A63"),
                item("rect", x=8, y=-6, width=30, height=28, radius=4, color="#E9C79A", line=2, lineColor="#C49A63"),
                item("rect", x=8, y=-6, width=30, height=7, color="#C49A63"),
                poly(band_points(0, 4, 16, 21, 205, 318, 18), color=WHITE),
                poly([(9, -21), (24, -4), (8, -6)], color=WHITE)]
    if family == "wlcm":
        seconds = rest.split("sec")[0]
        return [circle(-14, 16, 17, color=YELLOW, line=2, lineColor=YELLOW_DARK),
                circle(-20, 12, 2.4, color=INK), circle(-8, 12, 2.4, color=INK),
                poly(band_points(-14, 16, 8, 11, 25, 155, 12), color=INK)] + stopwatch(14, -8, 22, seconds, tag)
    if code.startswith("sat-inarow"):
        n = code.rsplit("-", 1)[1]
        heart = [(0, 28)]
        for i in range(0, 181, 15):
            t = math.radians(i)
            heart.append((-15 - 15 * math.cos(t), -8 - 15 * math.sin(t)))
        for i in range(0, 181, 15):
            t = math.radians(i)
            heart.append((15 - 15 * math.cos(t), -8 - 15 * math.sin(t)))
        return [poly(heart, color=CORAL, line=2, lineColor=CORAL_DARK),
                text(n, name=tag, x=-24, y=-18, width=48, height=30, size=21, bold=True, color=WHITE, align="center")]
    if family == "inv":
        seconds = rest.split("sec")[0]
        return [item("rect", x=-40, y=14, width=42, height=11, radius=4, color="#5B8DEF", line=1.5, lineColor="#3F6FC9"),
                item("rect", x=-37, y=3, width=36, height=11, radius=4, color=CORAL, line=1.5, lineColor=CORAL_DARK),
                item("rect", x=-40, y=-8, width=42, height=11, radius=4, color="#7BC47F", line=1.5, lineColor="#5AA05E")
                ] + stopwatch(18, -4, 21, seconds, tag)
    raise ValueError("no picture for the achievement code " + code)


def achievement_codes(content_dir):
    """The distinct codes of the achievements file, in file order, each with
    the title of its first row."""
    root = ET.parse(os.path.join(content_dir, "datas", "achievements.xml")).getroot()
    codes = []
    for row in root:
        code = row.get("code")
        if code and code not in (c for c, _ in codes):
            codes.append((code, row.get("title", "")))
    return codes


def avatar(codes):
    frames = [(None, "Yeni Başarı")] + codes
    pictures, titles = [], []
    for frame, (code, title) in enumerate(frames, start=1):
        pictures.append(key(frame, avatar_picture(code, frame)))
        titles.append(key(frame, [text(title, name="txtTitle%d" % frame, x=-150, y=63, width=300, height=30, size=19,
                                       bold=True, color=WHITE, align="center")]))
    labels = [(code, frame) for frame, (code, _title) in enumerate(frames, start=1) if code]
    return symbol("McAchievementAvatar", [layer("picture", pictures), layer("title", titles)], frames=len(frames),
                  labels=labels,
                  comment="The badge's avatar: frame 1 a plain star, then one frame per achievement code "
                          "(its label), each with its picture and title, drawn around the badge's centre.")


def rays():
    out = []
    for i in range(16):
        a = 360.0 * i / 16
        spread = 7.5
        pts = [(0, 0)]
        for da in (-spread, spread):
            t = math.radians(a + da - 90)
            pts.append((180 * math.cos(t), 180 * math.sin(t)))
        out.append(poly(pts, color=YELLOW_LIGHT if i % 2 else YELLOW, fillAlpha=0.55 if i % 2 else 0.75))
    return symbol("McBadgeRays", [layer("rays", [key(1, out)])], comment="Rays around the origin.")


def rosette():
    scallops = []
    for i in range(48):
        r = 80 if i % 2 == 0 else 72
        a = 2 * math.pi * i / 48
        scallops.append((r * math.cos(a), r * math.sin(a)))
    return symbol("McBadgeRosette", [layer("rosette", [key(1, [
        poly(scallops, color=YELLOW, line=2.5, lineColor=YELLOW_DARK, shadow=16, shadowY=6, shadowAlpha=0.3),
        circle(0, 0, 63, color=TEAL, line=3, lineColor=TEAL_DARK),
        circle(0, 0, 56, line=2, lineColor=WHITE, lineAlpha=0.45),
        poly(band_points(0, 0, 57, 62, 200, 290, 16), color=WHITE, fillAlpha=0.25)])])],
        comment="The rosette: a scalloped yellow rim around a teal disc, centred on the origin.")


def ribbon_tails():
    return [poly([(-46, 40), (-20, 52), (-38, 118), (-50, 100), (-66, 108)], color=CORAL, line=2,
                 lineColor=CORAL_DARK),
            poly([(46, 40), (20, 52), (38, 118), (50, 100), (66, 108)], color=CORAL, line=2, lineColor=CORAL_DARK)]


def banner():
    y0, h = 60, 38
    return symbol("McBadgeBanner", [layer("banner", [key(1, [
        poly([(-170, y0 + 8), (-138, y0 + 8), (-138, y0 + h + 8), (-170, y0 + h + 8), (-156, y0 + h / 2 + 8)],
             color=CORAL_DARK),
        poly([(170, y0 + 8), (138, y0 + 8), (138, y0 + h + 8), (170, y0 + h + 8), (156, y0 + h / 2 + 8)],
             color=CORAL_DARK),
        poly([(-150, y0), (150, y0), (150, y0 + h), (-150, y0 + h)], color=CORAL, line=2, lineColor=CORAL_DARK,
             shadow=10, shadowY=4, shadowAlpha=0.25)])])],
        comment="The title banner under the rosette, centred on the origin.")


def header():
    return symbol("McBadgeHeader", [layer("pill", [key(1, [
        item("rect", x=-96, y=-19, width=192, height=38, radius=19, color=WHITE, line=2, lineColor=YELLOW,
             shadow=10, shadowY=4, shadowAlpha=0.25),
        text("YENİ BAŞARI", x=-96, y=-12, width=192, height=26, size=17, bold=True, color=TEAL, align="center")])])],
        comment="The caption above the badge, centred on the origin.")


def sparkle():
    shape = star_points(0, 0, 16, 3.5, spikes=4, turn=0)
    keys = [key(1, [poly(shape, color=WHITE, scale=0.2, alpha=0)], tween=True, ease=0.5),
            key(10, [poly(shape, color=WHITE, scale=1, rotation=45, alpha=1)], tween=True, ease=-0.5),
            key(20, [poly(shape, color=WHITE, scale=0.2, rotation=90, alpha=0)]),
            key(21)]
    return symbol("McBadgeSparkle", [layer("sparkle", keys)], frames=36,
                  comment="A twinkling four-point star (36-frame loop), centred on the origin.")


def badge():
    last = BADGE_FRAMES
    pop = lambda name, sym, scales, extra=None: layer(name, [  # noqa: E731
        key(f, [item("clip", name=name, symbol=sym, scale=s, alpha=a, **(extra or {}))], tween=f != scales[-1][0],
            ease=e) for f, s, a, e in scales])
    grow = [(1, 0.2, 0, 0.6), (9, 1.12, 1, -0.4), (13, 1, 1, None)]
    rays_keys = [key(1, [item("clip", name="mcRays", symbol="McBadgeRays", scale=0.3, alpha=0)], tween=True, ease=0.6),
                 key(14, [item("clip", name="mcRays", symbol="McBadgeRays", scale=1, rotation=12, alpha=1)], tween=True),
                 key(last, [item("clip", name="mcRays", symbol="McBadgeRays", scale=1, rotation=102, alpha=1)])]
    burst = []
    for i in range(14):
        a = 2 * math.pi * (i + 0.5) / 14
        colour = [YELLOW, CORAL, TEAL_LIGHT, WHITE][i % 4]
        burst.append((a, colour))
    burst_keys = [key(3, [circle(46 * math.cos(a), 46 * math.sin(a), 5, color=c) for a, c in burst], tween=True,
                      ease=0.7),
                  key(26, [circle(178 * math.cos(a), 178 * math.sin(a), 5, color=c, alpha=0) for a, c in burst]),
                  key(27)]
    sparkles = [(-150, -70, 1), (138, -96, 13), (162, 34, 25), (-128, 78, 7), (-70, -128, 19), (96, 118, 31),
                (-182, -6, 16), (60, -140, 4), (190, -40, 10), (-40, 140, 22)]
    header_keys = [key(1), key(10, [item("clip", name="mcHeader", symbol="McBadgeHeader", y=-150, alpha=0)],
                                 tween=True, ease=0.6),
                   key(20, [item("clip", name="mcHeader", symbol="McBadgeHeader", y=-128, alpha=1)])]
    banner_keys = [key(1, [item("clip", name="mcBanner", symbol="McBadgeBanner", scaleX=0.1, alpha=0)], tween=True,
                       ease=0.6),
                   key(12, [item("clip", name="mcBanner", symbol="McBadgeBanner", alpha=1)])]
    layers = [
        layer("glow", [key(1, [circle(0, 0, 112, color=YELLOW_LIGHT, fillAlpha=0.16, shadow=70, shadowColor=YELLOW,
                                      shadowAlpha=0.75, scale=0.2)], tween=True, ease=0.6),
                       key(16, [circle(0, 0, 112, color=YELLOW_LIGHT, fillAlpha=0.16, shadow=70, shadowColor=YELLOW,
                                       shadowAlpha=0.75)])]),
        layer("rays", rays_keys),
        layer("burst", burst_keys),
        layer("tails", [key(1), key(6, ribbon_tails())]),
        pop("mcRosette", "McBadgeRosette", grow),
        layer("banner", banner_keys),
        pop("mcAvatar", "McAchievementAvatar", grow, {"playing": False}),
        layer("header", header_keys),
        layer("sparkles", [key(1), key(12, [item("clip", symbol="McBadgeSparkle", x=x, y=y, frame=f)
                                            for x, y, f in sparkles])]),
    ]
    return symbol("McModalAchievement", layers, frames=last,
                  comment="The achievement badge: %d frames drawn around its origin (the opener puts the origin at "
                          "the stage's centre). The program stops it on its last frame." % last)


# --------------------------------------------------------------------------- files

MODALS_COMMENT = """  In-level pop-ups: the pause menu McModalGameMenu with its five buttons, and
  the customer's speech bubble McModalDialogue (its garment picture is
  McGarmentPicture of garments.xml).
  Written by tools/popups/popups.py: do not edit."""

BADGE_COMMENT = """  The achievement badge McModalAchievement and its parts; McAchievementAvatar
  holds one labelled frame per code of datas/achievements.xml.
  Written by tools/popups/popups.py: do not edit."""


def outputs(content_dir):
    buttons = [button_symbol(sym, caption, style, icon, toggle)
               for _inst, sym, caption, style, icon, toggle in MENU_BUTTONS]
    modals = document(MODALS_COMMENT, buttons + [game_menu(), dialogue()])
    parts = [rays(), rosette(), banner(), header(), sparkle(), avatar(achievement_codes(content_dir)), badge()]
    return {
        os.path.join(content_dir, "clips", "modals.xml"): modals,
        os.path.join(content_dir, "clips", "badge.xml"): document(BADGE_COMMENT, parts),
    }


def main(argv):
    if any(a.startswith("-") and a != "--check" for a in argv) or len(argv) > 2:
        print(__doc__.strip())
        return 0 if "--help" in argv or "-h" in argv else 2
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    content_dir = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                     "content")
    stale = []
    for path, body in outputs(content_dir).items():
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != body:
                        stale.append(path)
            except FileNotFoundError:
                stale.append(path)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(body)
    for path in stale:
        print("out of date: %s (run tools/popups/popups.py)" % path)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
