#!/usr/bin/env python3
"""Writes the clip files of the pop-ups: content/clips/modals.xml
(the pause menu and its buttons, the customer's speech bubble),
content/clips/badge.xml (the achievement badge, with one avatar frame per
achievement code of datas/achievements.xml), content/clips/level_modals.xml
(the mission brief, the end-of-level summary, the manager's message and the
two special-task briefs) and content/clips/menu_modals.xml (the menu's
pop-ups: sign-in, settings, level list, help, statistics; drawn by
menu_modals.py).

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


def icon_play(ink, bg, dy, selected, at=(ICON_X, ICON_Y), **fade):
    cx, cy = at[0], at[1] + dy
    return [poly([(cx - 7, cy - 11), (cx - 7, cy + 11), (cx + 11, cy)], color=ink, **fade)]


def icon_speaker(ink, bg, dy, selected, at=(ICON_X, ICON_Y), **fade):
    cx, cy = at[0] - 6, at[1] + dy
    body = [poly([(cx - 9, cy - 5), (cx - 3, cy - 5), (cx + 5, cy - 12), (cx + 5, cy + 12), (cx - 3, cy + 5),
                  (cx - 9, cy + 5)], color=ink, **fade)]
    if selected:  # muted: a cross where the sound waves were
        x0, x1 = cx + 10, cx + 20
        return body + [poly(stroke_points(x0, cy - 6, x1, cy + 6, 3.4), color=ink, **fade),
                       poly(stroke_points(x0, cy + 6, x1, cy - 6, 3.4), color=ink, **fade)]
    return body + [poly(band_points(cx + 5, cy, 6, 9, -50, 50, 12), color=ink, **fade),
                   poly(band_points(cx + 5, cy, 12, 15, -50, 50, 14), color=ink, **fade)]


def icon_gear(ink, bg, dy, selected, at=(ICON_X, ICON_Y), **fade):
    cx, cy = at[0], at[1] + dy
    teeth = []
    for i in range(8):
        a = 2 * math.pi * i / 8
        for da, r in ((-0.2, 12.5), (0.2, 12.5), (0.32, 9), (math.pi / 4 - 0.32, 9)):
            teeth.append((cx + r * math.cos(a + da), cy + r * math.sin(a + da)))
    return [poly(teeth, color=ink, **fade), circle(cx, cy, 4.2, color=bg, **fade)]


def icon_restart(ink, bg, dy, selected, at=(ICON_X, ICON_Y), **fade):
    cx, cy = at[0], at[1] + dy
    end = -60.0
    tip = math.radians(end)
    ex, ey = cx + 9.5 * math.cos(tip), cy + 9.5 * math.sin(tip)
    # The arrow head points along the arc, clockwise.
    tx, ty = -math.sin(tip), math.cos(tip)
    nx, ny = math.cos(tip), math.sin(tip)
    head = [(ex + nx * 6.5, ey + ny * 6.5), (ex - nx * 6.5, ey - ny * 6.5), (ex + tx * 8, ey + ty * 8)]
    return [poly(band_points(cx, cy, 8, 11, end - 285, end, 26), color=ink, **fade), poly(head, color=ink, **fade)]


def icon_exit(ink, bg, dy, selected, at=(ICON_X, ICON_Y), **fade):
    cx, cy = at[0], at[1] + dy
    return [item("rect", x=cx - 12, y=cy - 12, width=15, height=24, radius=3, line=2.5, lineColor=ink, **fade),
            poly(stroke_points(cx - 4, cy, cx + 8, cy, 3.4), color=ink, **fade),
            poly([(cx + 6, cy - 7), (cx + 14, cy), (cx + 6, cy + 7)], color=ink, **fade)]


def button_symbol(name, caption, style, icon, toggle=False, w=BUTTON_W, h=BUTTON_H, size=20, icon_x=ICON_X,
                  caption_x=0):
    """A pill button w x h with a state per kit label; `icon` (or None)
    draws its icon centred at (icon_x, h / 2). The caption is centred from
    caption_x to the far end (less a margin when it does not start at 0)."""
    caption_w = w - caption_x - (14 if caption_x else 0)
    frames = TOGGLE_FRAMES if toggle else BUTTON_FRAMES
    styles = BUTTON_STYLES[style]
    body, content = [], {}
    for index, state in enumerate(frames, start=1):
        fill, line, ink, dy, shadow_y, alpha = styles[state]
        fade = {"alpha": alpha} if alpha < 1 else {}
        shadow = {} if shadow_y is None else {"shadow": 8, "shadowY": shadow_y, "shadowAlpha": 0.22}
        body.append(key(index, [item("rect", y=dy, width=w, height=h, radius=h / 2, color=fill,
                                     line=2, lineColor=line, **fade, **shadow)]))
        selected = state.startswith("selected")
        drawn = (icon(ink, fill, dy, selected, at=(icon_x, h / 2), **fade) if icon else []) + [
            text(caption, x=caption_x or None, y=(h - 30) / 2 + dy, width=caption_w, height=30, size=size, bold=True,
                 color=ink, align="center", **fade)]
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


def title_band(x, y, w, h):
    """A card's teal title band: rounded at the top, square at the bottom,
    with a darker rule underneath."""
    return [item("rect", x=x, y=y, width=w, height=h, radius=12, color=TEAL),
            item("rect", x=x, y=y + h - 24, width=w, height=24, color=TEAL),
            item("rect", x=x, y=y + h - 3, width=w, height=3, color=TEAL_DARK)]


def title_bar(x, y, w, h, caption):
    return title_band(x, y, w, h) + [
        text(caption, x=x, y=y + (h - 34) / 2, width=w, height=34, size=24, bold=True, color=WHITE, align="center")]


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


def scallop_points(outer, inner, n):
    """A scalloped rim around the origin: n points, alternately at the outer
    and the inner radius."""
    return [((outer if i % 2 == 0 else inner) * math.cos(2 * math.pi * i / n),
             (outer if i % 2 == 0 else inner) * math.sin(2 * math.pi * i / n)) for i in range(n)]


def rosette():
    scallops = scallop_points(80, 72, 48)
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


# --------------------------------------------------------------------------- level pop-ups: shared parts

GREEN, GREEN_DARK = "#43A047", "#2E7D32"
PANEL, PANEL_LINE = "#F3F6F8", "#E1E4EA"
TEAL_PALE, TEAL_PALE_LINE = "#E6F4F6", "#CFE6EA"
YELLOW_PALE, YELLOW_PALE_LINE = "#FFF8E6", "#F0D9A0"
MUTED = "#6B7080"
TEAL_SOFT = "#BFE3EA"


def design_area():
    """The 960 x 540 design space, invisible: its height is what the slide covers."""
    return layer("area", [key(1, [item("rect", width=960, height=540, color=INK, fillAlpha=0)])])


def card(x, y, w, h):
    return item("rect", x=x, y=y, width=w, height=h, radius=12, color=WHITE, line=1, lineColor=CARD_LINE, shadow=22,
                shadowY=10, shadowAlpha=0.35)


def title_symbol(name, w, h=36, size=26):
    """The title clip mcTitle: its text field txtTitle alone (the band is drawn under it)."""
    return symbol(name, [layer("text", [key(1, [text("PAZARTESİ", name="txtTitle", width=w, height=h, size=size,
                                                     bold=True, color=WHITE, align="center")])])])


def kicker(caption, x, y, w):
    """The small caption above a card's title."""
    return text(caption, x=x, y=y, width=w, height=18, size=12, bold=True, color=TEAL_SOFT, align="center")


def atlas_icon(name, cx, cy, size, source):
    """A picture of the HUD's atlas, fitted into a size x size square centred at (cx, cy)."""
    sizes = {"iconService": 88, "iconTidy": 88, "iconRequest": 88, "iconTag": 88, "star": 96, "bolt": 88,
             "smile5": 160, "arrowTransfer": 72}
    s = size / sizes[name]
    w, h = (56, 88) if name == "bolt" else (72, 48) if name == "arrowTransfer" else (sizes[name], sizes[name])
    return item("image", src="%s:%s" % (source, name), x=cx - w * s / 2, y=cy - h * s / 2, scale=s)


def icon_disc(cx, cy, r, name):
    return [circle(cx, cy, r, color=WHITE, line=1.5, lineColor=PANEL_LINE),
            atlas_icon(name, cx, cy, r * 1.45, "hudArt")]


def stars_symbol():
    """Six frames: frame n + 1 shows n of the five stars filled."""
    keys = []
    for n in range(6):
        stars = []
        for i in range(5):
            filled = i < n
            stars.append(poly(star_points(13 + i * 27, 13, 12.5, 5.6), color=YELLOW if filled else "#E6E9EF",
                              line=1.5, lineColor=YELLOW_DARK if filled else GREY_LINE))
        keys.append(key(n + 1, stars))
    return symbol("McStarRow", [layer("stars", keys)], frames=6,
                  comment="Five stars, 134 x 26: frame n + 1 shows n of them filled (n from 0 to 5).")


def tick_symbol():
    met = [circle(11, 11, 11, color=GREEN, line=1.5, lineColor=GREEN_DARK),
           poly(stroke_points(5.5, 11.5, 9.5, 15.5, 3), color=WHITE),
           poly(stroke_points(8.8, 15.7, 16.8, 6.9, 3), color=WHITE)]
    missed = [circle(11, 11, 11, color=CORAL, line=1.5, lineColor=CORAL_DARK),
              poly(stroke_points(6.6, 6.6, 15.4, 15.4, 3), color=WHITE),
              poly(stroke_points(6.6, 15.4, 15.4, 6.6, 3), color=WHITE)]
    return symbol("McIconCheck", [layer("tick", [key(1, met), key(2, missed)])], frames=2,
                  comment="A 22 x 22 tick: frame 1 met (a green check), frame 2 missed (a coral cross).")


def icon_home(ink, bg, dy, selected, at=(ICON_X, ICON_Y), **fade):
    cx, cy = at[0], at[1] + dy
    return [poly([(cx - 12, cy - 1), (cx, cy - 12), (cx + 12, cy - 1)], color=ink, **fade),
            item("rect", x=cx - 8, y=cy - 3, width=16, height=13, radius=1.5, color=ink, **fade),
            item("rect", x=cx - 2.5, y=cy + 3, width=5, height=7, radius=1, color=bg, **fade)]


# --------------------------------------------------------------------------- mission brief

BRIEF_X, BRIEF_Y, BRIEF_W, BRIEF_H = 50, 50, 600, 440
BRIEF_BAND = 76
BRIEF_OK_W, BRIEF_OK_H = 220, 52
BRIEF_OK_X, BRIEF_OK_Y = BRIEF_X + (BRIEF_W - BRIEF_OK_W) / 2, BRIEF_Y + 370

TARGET_ROWS = [
    ("mcSatisfaction", "McBriefRowSatisfaction", "iconService", "Hizmet Seviyesi Hedefi", "%68"),
    ("mcCleanlines", "McBriefRowCleanliness", "iconTidy", "Düzenlilik Hedefi", "%80"),
    ("mcCustomerCount", "McBriefRowCustomers", "iconRequest", "Beklenen Müşteri", "8"),
    ("mcSpecialTask", "McBriefRowTask", "iconTag", "Özel Görev", "Etiket Değiştirme"),
]
TARGET_W, TARGET_H = 300, 52


def target_row(name, icon, caption, sample):
    return symbol(name, [
        layer("panel", [key(1, [item("rect", width=TARGET_W, height=TARGET_H, radius=10, color=PANEL, line=1,
                                     lineColor=PANEL_LINE)] + icon_disc(28, TARGET_H / 2, 18, icon))]),
        layer("caption", [key(1, [text(caption, x=56, y=7, width=230, height=18, size=12, bold=True, color=MUTED)])]),
        layer("value", [key(1, [text(sample, name="txtValue", x=56, y=21, width=236, height=28, size=19, bold=True,
                                     color=TEAL)])]),
    ])


def calendar_icon(cx, cy):
    return [item("rect", x=cx - 17, y=cy - 15, width=34, height=32, radius=6, color=WHITE),
            item("rect", x=cx - 17, y=cy - 15, width=34, height=10, radius=6, color=CORAL),
            item("rect", x=cx - 17, y=cy - 9, width=34, height=4, color=CORAL),
            item("rect", x=cx - 10, y=cy - 19, width=4, height=9, radius=2, color=TEAL_DEEP),
            item("rect", x=cx + 6, y=cy - 19, width=4, height=9, radius=2, color=TEAL_DEEP)] + [
        item("rect", x=cx - 11 + col * 8, y=cy + 1 + row * 7, width=5, height=4, radius=1, color=TEAL_LIGHT)
        for row in range(2) for col in range(3)]


def overview_symbol():
    w, h = 232, 258
    body = [item("rect", width=w, height=h, radius=12, color=YELLOW_PALE, line=1.5, lineColor=YELLOW_PALE_LINE),
            atlas_icon("star", 26, 24, 24, "hudArt"),
            text("EN İYİ SONUCUN", x=44, y=14, width=180, height=20, size=14, bold=True, color=TEAL_DARK),
            item("rect", x=14, y=44, width=w - 28, height=1.5, color=YELLOW_PALE_LINE),
            text("Hizmet Seviyesi", x=16, y=54, width=200, height=18, size=12, bold=True, color=MUTED),
            text("Düzenlilik", x=16, y=114, width=200, height=18, size=12, bold=True, color=MUTED),
            item("rect", x=14, y=174, width=w - 28, height=1.5, color=YELLOW_PALE_LINE),
            text("Puan", x=16, y=184, width=200, height=18, size=12, bold=True, color=MUTED)]
    values = [text("%0", name="txtCustSat", x=16, y=70, width=80, height=32, size=22, bold=True, color=INK),
              text("%0", name="txtCleanlines", x=16, y=130, width=80, height=32, size=22, bold=True, color=INK),
              text("0", name="txtScore", x=16, y=200, width=200, height=42, size=30, bold=True, color=TEAL)]
    stars = [item("clip", name="mcSatisfactionStars", symbol="McStarRow", x=98, y=77, scale=0.85, playing=False),
             item("clip", name="mcCleanlinesStars", symbol="McStarRow", x=98, y=137, scale=0.85, playing=False)]
    return symbol("McBriefOverview", [layer("panel", [key(1, body)]), layer("values", [key(1, values)]),
                                      layer("stars", [key(1, stars)])],
                  comment="The brief's record panel: the stored result on the level.")


TIPS = [
    ("iconService", "Müşterileri güler yüzle karşıla, yardım isteyenleri bekletme."),
    ("iconTidy", "Dağınık ürünleri topla, katla ve raflarına geri koy."),
    ("iconRequest", "Mağaza müdürünün uyarılarına ve özel görevlerine kulak ver."),
]


def brief_page1():
    x0, y0 = BRIEF_X + 24, BRIEF_Y + BRIEF_BAND + 42
    rows = [item("clip", name=inst, symbol=sym, x=x0, y=y0 + i * (TARGET_H + 8))
            for i, (inst, sym, _icon, _caption, _sample) in enumerate(TARGET_ROWS)]
    head = [text("HEDEFLER", x=x0 + 4, y=BRIEF_Y + BRIEF_BAND + 16, width=200, height=20, size=14, bold=True,
                 color=TEAL_DARK)]
    return symbol("McMissionBriefPage1", [
        layer("head", [key(1, head)]),
        layer("rows", [key(1, rows)]),
        layer("overview", [key(1, [item("clip", name="mcOverview", symbol="McBriefOverview", x=BRIEF_X + 344,
                                        y=BRIEF_Y + BRIEF_BAND + 16)])]),
        layer("ok", [key(1, [item("clip", name="mcBtnOk", symbol="McBtnBriefNext", x=BRIEF_OK_X, y=BRIEF_OK_Y)])]),
    ], comment="The brief's first page: the level's targets and the stored result (drawn in pop-up coordinates).")


def brief_page2():
    x0, y0 = BRIEF_X + 24, BRIEF_Y + BRIEF_BAND + 16
    tips = [text("Hazır mısın?", x=x0 + 4, y=y0, width=300, height=32, size=22, bold=True, color=INK),
            text("Vardiya birazdan başlıyor. Unutma:", x=x0 + 4, y=y0 + 34, width=300, height=20, size=14,
                 color=MUTED)]
    for i, (icon, tip) in enumerate(TIPS):
        ty = y0 + 70 + i * 66
        tips += [item("rect", x=x0, y=ty, width=310, height=58, radius=10, color=PANEL, line=1, lineColor=PANEL_LINE)]
        tips += icon_disc(x0 + 29, ty + 29, 18, icon)
        tips += [text(tip, x=x0 + 58, y=ty + 9, width=244, height=42, size=14, color=INK, multiline=True,
                      wordWrap=True, leading=1)]
    cx, cy = BRIEF_X + 462, BRIEF_Y + BRIEF_BAND + 124
    ring = [circle(cx, cy, 78, color=TEAL_PALE, line=6, lineColor=TEAL),
            poly(band_points(cx, cy, 86, 92, -90, 30, 30), color=CORAL),
            poly(band_points(cx, cy, 86, 92, 50, 150, 24), color=YELLOW),
            poly(band_points(cx, cy, 86, 92, 170, 250, 20), color=TEAL_LIGHT),
            text("Sayaç bitince başlayabilirsin.", x=cx - 110, y=cy + 102, width=220, height=20, size=13,
                 color=MUTED, align="center")]
    counter = [text("6", name="txtCounter", x=cx - 70, y=cy - 48, width=140, height=90, size=66, bold=True,
                    color=TEAL, align="center")]
    return symbol("McMissionBriefPage2", [
        layer("tips", [key(1, tips)]),
        layer("ring", [key(1, ring)]),
        layer("counter", [key(1, counter)]),
        layer("ok", [key(1, [item("clip", name="mcBtnOk", symbol="McBtnBriefStart", x=BRIEF_OK_X, y=BRIEF_OK_Y)])]),
    ], comment="The brief's second page: three reminders and the six-second countdown before BAŞLA.")


def mission_brief():
    x, y, w = BRIEF_X, BRIEF_Y, BRIEF_W
    band = title_band(x, y, w, BRIEF_BAND) + calendar_icon(x + 44, y + BRIEF_BAND / 2) + [
        kicker("BUGÜNKÜ VARDİYA", x, y + 12, w)]
    return symbol("McModalMissionBrief", [
        design_area(),
        layer("card", [key(1, [card(x, y, w, BRIEF_H)])]),
        layer("band", [key(1, band)]),
        layer("title", [key(1, [item("clip", name="mcTitle", symbol="McMissionBriefTitle", x=x + 80, y=y + 30)])]),
        layer("page1", [key(1, [item("clip", name="mcPage1", symbol="McMissionBriefPage1")])]),
        layer("page2", [key(1, [item("clip", name="mcPage2", symbol="McMissionBriefPage2")])]),
    ], comment="The mission brief: a card at the left of the design space (the manager stands at the right), "
               "the level's title in the band, page 1 (targets and stored result) over page 2 (the countdown).")


# --------------------------------------------------------------------------- end-of-level summary

EOL_X, EOL_Y, EOL_W, EOL_H = 15, 8, 600, 510
EOL_BAND = 56
ROW_X, ROW_W, ROW_H = 35, 560, 25

EOL_ROWS = [
    ("mcScoreEarned", "McEOLRowScore", "Kazanılan Puan", "1250", False, False),
    ("mcCustSatBonus", "McEOLRowBonus", "Hizmet Seviyesi Bonusu", "17000", False, False),
    ("mcCustCount", "McEOLRowCustomers", "İlgilenilen Müşteri", "8", False, False),
    ("mcAvgCusSat", "McEOLRowAverage", "Ortalama Müşteri Memnuniyeti", "%82", True, False),
    ("mcSpecialTask", "McEOLRowTask", "Özel Görev", "Etiket Değiştirme", False, True),
    ("mcSpecailTaskSum", "McEOLRowTaskSum", "Tamamlanan Ürün", "5/5", True, True),
    ("mcSpecialTaskBonus", "McEOLRowTaskBonus", "Özel Görev Bonusu", "6000", True, True),
]


def eol_row(name, caption, sample, tick, task):
    fill, line = (YELLOW_PALE, YELLOW_PALE_LINE) if task else (PANEL, PANEL_LINE)
    layers = [
        layer("panel", [key(1, [item("rect", width=ROW_W, height=ROW_H, radius=7, color=fill, line=1, lineColor=line)])]),
        layer("caption", [key(1, [text(caption, x=12, y=2.5, width=300, height=20, size=14, color=INK)])]),
        layer("value", [key(1, [text(sample, name="txtValue", x=296, y=1.5, width=224, height=22, size=15, bold=True,
                                     color=TEAL_DARK, align="right")])]),
    ]
    if tick:
        layers.append(layer("tick", [key(1, [item("clip", name="mcIconCheck", symbol="McIconCheck", x=531, y=1.5,
                                                   playing=False)])]))
    return symbol(name, layers)


def eol_total():
    h = 32
    return symbol("McEOLRowTotal", [
        layer("panel", [key(1, [item("rect", width=ROW_W, height=h, radius=9, color=TEAL, line=1.5, lineColor=TEAL_DARK,
                                     shadow=6, shadowY=2, shadowAlpha=0.2),
                                atlas_icon("star", 20, h / 2, 20, "hudArt")])]),
        layer("caption", [key(1, [text("TOPLAM PUAN", x=36, y=4, width=240, height=24, size=16, bold=True,
                                       color=WHITE)])]),
        layer("value", [key(1, [text("24250", name="txtValue", x=296, y=2, width=224, height=28, size=20, bold=True,
                                     color=YELLOW, align="right")])]),
    ])


def eol_results():
    def half(x0, icon, caption, field, stars, tick):
        return [item("rect", x=x0, width=275, height=92, radius=10, color=PANEL, line=1, lineColor=PANEL_LINE),
                atlas_icon(icon, x0 + 24, 21, 28, "hudArt"),
                text(caption, x=x0 + 44, y=12, width=190, height=20, size=13, bold=True, color=TEAL_DARK)], [
                text("%85", name=field, x=x0 + 12, y=38, width=92, height=46, size=32, bold=True, color=INK)], [
                item("clip", name=tick, symbol="McIconCheck", x=x0 + 104, y=52, playing=False),
                item("clip", name=stars, symbol="McStarRow", x=x0 + 136, y=51, scale=0.98, playing=False)]
    p1, v1, c1 = half(0, "iconService", "HİZMET SEVİYESİ", "txtCustSat", "mcSatisfactionStars", "mcIconCheck1")
    p2, v2, c2 = half(285, "iconTidy", "DÜZENLİLİK", "txtCleanliness", "mcCleanlinessStars", "mcIconCheck2")
    strip = [item("rect", y=99, width=ROW_W, height=44, radius=10, color=TEAL_PALE, line=1, lineColor=TEAL_PALE_LINE),
             text("“", x=8, y=93, width=30, height=44, size=36, bold=True, color=TEAL_LIGHT)]
    message = [text("Müşteri hizmetlerine, mağazanın düzenine ve temizliğine gösterdiğin özen için çok teşekkürler!",
                    name="txtMessage", x=38, y=103, width=512, height=38, size=13, color=INK, multiline=True,
                    wordWrap=True)]
    return symbol("McEOLResults", [layer("panels", [key(1, p1 + p2 + strip)]), layer("values", [key(1, v1 + v2)]),
                                   layer("clips", [key(1, c1 + c2)]), layer("message", [key(1, message)])],
                  comment="The summary's results panel, 560 x 144: service and tidiness with stars, percentages "
                          "and ticks, and the manager's closing message.")


def record_seal():
    return symbol("McNewRecordSeal", [layer("seal", [key(1, [
        poly(scallop_points(40, 35.5, 36), color=YELLOW, line=2, lineColor=YELLOW_DARK, shadow=10, shadowY=4, shadowAlpha=0.3),
        circle(0, 0, 30, color=CORAL, line=2, lineColor=CORAL_DARK),
        circle(0, 0, 25.5, line=1.5, lineColor=WHITE, lineAlpha=0.5),
        text("YENİ", x=-28, y=-20, width=56, height=18, size=11, bold=True, color=WHITE, align="center"),
        text("REKOR!", x=-30, y=-5, width=60, height=22, size=14, bold=True, color=WHITE, align="center")])])],
        comment="The record seal, centred on the origin.")


def record_ribbon(name, caption):
    return symbol(name, [layer("ribbon", [key(1, [
        poly([(-62, 0), (-50, 0), (-50, 20), (-62, 20), (-56, 10)], color=TEAL_DARK),
        poly([(62, 0), (50, 0), (50, 20), (62, 20), (56, 10)], color=TEAL_DARK),
        item("rect", x=-52, y=-3, width=104, height=22, radius=4, color=TEAL, line=1.5, lineColor=TEAL_DARK),
        text(caption, x=-52, y=0, width=104, height=18, size=11, bold=True, color=WHITE, align="center")])])])


RECORD_FRAMES = 60


def new_record():
    # Only rotations and alpha move: the shapes keep their scale, so that
    # nothing is drawn anew as the badge plays.
    seal = lambda f, rot: key(f, [item("clip", name="mcSeal", symbol="McNewRecordSeal", rotation=rot)],  # noqa: E731
                              tween=f < RECORD_FRAMES, ease=0.4 if f == 1 else -0.4)
    glow = lambda f, a: key(f, [circle(0, 0, 50, color=YELLOW_LIGHT, fillAlpha=0.55, alpha=a)],  # noqa: E731
                            tween=f < RECORD_FRAMES)
    # Twelve points: a turn of 30 degrees brings the burst back onto itself.
    burst = lambda f, rot: key(f, [poly(star_points(0, 0, 52, 42, spikes=12), color=YELLOW_LIGHT,  # noqa: E731
                                        fillAlpha=0.8, rotation=rot)], tween=f < RECORD_FRAMES)
    ribbons = [item("clip", name="mcNewRecordPersonal", symbol="McNewRecordPersonal", y=28),
               item("clip", name="mcNewRecordCompany", symbol="McNewRecordCompany", y=28)]
    return symbol("McNewRecord", [
        layer("glow", [glow(1, 0.15), glow(30, 0.8), glow(RECORD_FRAMES, 0.15)]),
        layer("burst", [burst(1, 0), burst(RECORD_FRAMES, 30)]),
        layer("seal", [seal(1, -7), seal(30, 7), seal(RECORD_FRAMES, -7)]),
        layer("ribbons", [key(1, ribbons)]),
    ], frames=RECORD_FRAMES,
        comment="The record badge, centred on the origin: a seal that rocks over a turning burst and a pulsing "
                "glow, a %d-frame loop whose ends meet; it stands still until played. The ribbon names the record."
                % RECORD_FRAMES)


EOL_BUTTONS = [
    ("mcBtnBackToMenu", "McBtnEOLMenu", "MENÜ", "secondary", icon_home, 150),
    ("mcBtnReplay", "McBtnEOLReplay", "TEKRAR OYNA", "secondary", icon_restart, 190),
    ("mcBtnNextLevel", "McBtnEOLNext", "SONRAKİ GÜN", "primary", icon_play, 190),
]
EOL_BUTTON_H = 44


def eol():
    x, y, w = EOL_X, EOL_Y, EOL_W
    band = title_band(x, y, w, EOL_BAND) + [kicker("VARDİYA SONU", x, y + 7, w)]
    # The column stands from y 70 (x 35) in the program's layout; these are
    # the places of the layout with a special task.
    rows, top = [item("clip", name="mcResults", symbol="McEOLResults", x=ROW_X, y=70)], 70 + 144 + 1
    for inst, sym, *_rest in EOL_ROWS:
        rows.append(item("clip", name=inst, symbol=sym, x=ROW_X, y=top))
        top += ROW_H + 1
    rows.append(item("clip", name="mcScoreSum", symbol="McEOLRowTotal", x=ROW_X, y=top))
    buttons, bx = [], ROW_X
    for inst, sym, _caption, _style, _icon, bw in EOL_BUTTONS:
        buttons.append(item("clip", name=inst, symbol=sym, x=bx, y=EOL_Y + EOL_H - 16 - EOL_BUTTON_H))
        bx += bw + 15
    return symbol("McModalEOL", [
        design_area(),
        layer("card", [key(1, [card(x, y, w, EOL_H)])]),
        layer("band", [key(1, band)]),
        layer("title", [key(1, [item("clip", name="mcTitle", symbol="McEOLTitle", x=x + 80, y=y + 21)])]),
        layer("rows", [key(1, rows)]),
        layer("buttons", [key(1, buttons)]),
        layer("record", [key(1, [item("clip", name="mcNewRecord", symbol="McNewRecord", x=EOL_X + EOL_W - 25,
                                       y=EOL_Y + 44)])]),
    ], comment="The end-of-level summary: the results panel and eight rows in one column, the three actions, "
               "and the record badge over the band's right end.")


# --------------------------------------------------------------------------- manager message

MSG_X, MSG_Y, MSG_W, MSG_H = 60, 166, 580, 208


def manager_dialogue():
    x, y, w, h = MSG_X, MSG_Y, MSG_W, MSG_H
    right = x + w
    tail = [(right - 30, y + 70), (right + 56, y + 140), (right - 30, y + 136)]
    panel = [poly(tail, color=WHITE, shadow=14, shadowY=6, shadowAlpha=0.24),
             card(x, y, w, h),
             poly(tail, color=WHITE),
             item("rect", x=x, y=y + 18, width=6, height=h - 36, radius=3, color=TEAL),
             item("rect", x=x + 26, y=y + 22, width=168, height=28, radius=14, color=TEAL),
             text("MAĞAZA MÜDÜRÜ", x=x + 26, y=y + 26, width=168, height=20, size=13, bold=True, color=WHITE,
                  align="center")]
    message = [text("Harika gidiyorsun! Hem müşterilerimizle hem de mağazanın düzeniyle çok iyi ilgileniyorsun.",
                    name="txtMessage", x=x + 28, y=y + 62, width=w - 56, height=72, size=19, color=INK,
                    multiline=True, wordWrap=True, leading=4)]
    ok = [item("clip", name="mcBtnOk", symbol="McBtnManagerOk", x=right - 28 - 180, y=y + h - 24 - 48)]
    return symbol("McModalManagerDialogue", [
        design_area(),
        layer("panel", [key(1, panel)]),
        layer("message", [key(1, message)]),
        layer("ok", [key(1, ok)]),
    ], comment="The store manager's message: a card whose tail points at the manager standing at the right.")


# --------------------------------------------------------------------------- special-task briefs

TASK_X, TASK_W, TASK_H = 50, 600, 410
TASK_Y = (540 - TASK_H) / 2
TASK_BAND = 64
CHIP_W, CHIP_H = 176, 56

CHIPS = [
    ("mcTaskCount", "McBriefChipCount", "iconTag", "Ürün Sayısı", "5"),
    ("mcBonusEnergy", "McBriefChipEnergy", "bolt", "Enerji Bonusu", "+20"),
    ("mcBonusSatisfaction", "McBriefChipSatisfaction", "smile5", "Memnuniyet Bonusu", "+50"),
]


def chip(name, icon, caption, sample):
    return symbol(name, [
        layer("panel", [key(1, [item("rect", width=CHIP_W, height=CHIP_H, radius=10, color=PANEL, line=1,
                                     lineColor=PANEL_LINE)] + icon_disc(25, CHIP_H / 2, 16, icon))]),
        layer("caption", [key(1, [text(caption, x=47, y=7, width=126, height=18, size=11.5, bold=True,
                                       color=MUTED)])]),
        layer("value", [key(1, [text(sample, name="txtValue", x=47, y=23, width=124, height=28, size=20, bold=True,
                                     color=TEAL)])]),
    ])


def garment_tile(x, y, size, picture, icon, scale, badge_r, set_scale):
    """A garment's picture on a tile, with its type icon in a disc at the
    tile's lower right corner."""
    pad = (size - 72 * scale) / 2
    bx, by = x + size - badge_r * 0.6, y + size - badge_r * 0.6
    return ([item("rect", x=x, y=y, width=size, height=size, radius=14, color=TEAL_PALE, line=1.5,
                  lineColor=TEAL_PALE_LINE)],
            [item("clip", name=picture, symbol="McGarmentPicture", x=x + pad, y=y + pad, scale=scale, playing=False)],
            [circle(bx, by, badge_r, color=WHITE, line=1.5, lineColor=PANEL_LINE, shadow=8, shadowY=3,
                    shadowAlpha=0.22),
             item("clip", name=icon, symbol="McGarmentTypeSet", x=bx - 36 * set_scale, y=by - 36 * set_scale,
                  scale=set_scale)])


def task_brief(name, picture_layers, caption, comment):
    x, y, w = TASK_X, TASK_Y, TASK_W
    band = title_band(x, y, w, TASK_BAND) + [kicker("ÖZEL GÖREV", x, y + 9, w)]
    chips = [item("clip", name=inst, symbol=sym, x=x + 28 + i * (CHIP_W + 8), y=y + TASK_BAND + 186)
             for i, (inst, sym, _icon, _caption, _sample) in enumerate(CHIPS)]
    tx = x + (200 if name == "McModalLabeling" else 330)
    words = [text(caption, x=tx, y=y + TASK_BAND + 22, width=x + w - 28 - tx, height=130, size=16, color=INK,
                  multiline=True, wordWrap=True, leading=3)]
    ok = [item("clip", name="mcBtnOk", symbol="McBtnTaskOk", x=x + (w - 200) / 2, y=y + TASK_H - 24 - 50)]
    tiles, pictures, icons = picture_layers
    return symbol(name, [
        design_area(),
        layer("card", [key(1, [card(x, y, w, TASK_H)])]),
        layer("band", [key(1, band)]),
        layer("title", [key(1, [item("clip", name="mcTitle", symbol="McTaskBriefTitle", x=x + 60, y=y + 24)])]),
        layer("tiles", [key(1, tiles)]),
        layer("pictures", [key(1, pictures)]),
        layer("icons", [key(1, icons)]),
        layer("words", [key(1, words)]),
        layer("chips", [key(1, chips)]),
        layer("ok", [key(1, ok)]),
    ], comment=comment)


def labeling():
    y = TASK_Y + TASK_BAND + 20
    tiles, pictures, icons = garment_tile(TASK_X + 28, y, 150, "mcGarmentVisual", "mcGarment", 1.75, 27, 0.62)
    tiles.append(atlas_icon("iconTag", TASK_X + 38, y + 12, 34, "hudArt"))
    return task_brief("McModalLabeling", (tiles, pictures, icons),
                      "Bu ürünün etiketleri yenilenecek. İşaretli raflardaki ürünleri al, etiketlerini değiştir ve "
                      "yerlerine geri koy.",
                      "The relabeling brief: the task garment's picture with its type icon, what to do, the item "
                      "count and the two bonuses.")


def transfer():
    y = TASK_Y + TASK_BAND + 20
    t1, p1, i1 = garment_tile(TASK_X + 28, y, 124, "mcGarmentFrom", "mcGarmentIconFrom", 1.45, 23, 0.5)
    t2, p2, i2 = garment_tile(TASK_X + 190, y, 124, "mcGarmentTo", "mcGarmentIconTo", 1.45, 23, 0.5)
    arrow = [atlas_icon("arrowTransfer", TASK_X + 171, y + 62, 34, "hudArt")]
    labels = [text("ÇIKAN ÜRÜN", x=TASK_X + 28, y=y + 134, width=124, height=18, size=12, bold=True, color=MUTED,
                   align="center"),
              text("GELEN ÜRÜN", x=TASK_X + 190, y=y + 134, width=124, height=18, size=12, bold=True, color=MUTED,
                   align="center")]
    return task_brief("McModalTransfer", (t1 + t2 + arrow + labels, p1 + p2, i1 + i2),
                      "Soldaki ürün mağazadan kalkıyor. İşaretli raflardan topla, yerine sağdaki yeni ürünü koy.",
                      "The transfer brief: the garment that leaves and the one that takes its place, with their "
                      "type icons, what to do, the item count and the two bonuses.")


def level_modals():
    return [
        stars_symbol(),
        tick_symbol(),
        button_symbol("McBtnBriefNext", "DEVAM", "primary", None, w=BRIEF_OK_W, h=BRIEF_OK_H),
        button_symbol("McBtnBriefStart", "BAŞLA", "primary", None, w=BRIEF_OK_W, h=BRIEF_OK_H),
        button_symbol("McBtnManagerOk", "TAMAM", "primary", None, w=180, h=48, size=19),
        button_symbol("McBtnTaskOk", "TAMAM", "primary", None, w=200, h=50, size=19),
    ] + [button_symbol(sym, caption, style, icon, w=bw, h=EOL_BUTTON_H, size=16, icon_x=30, caption_x=44)
         for _inst, sym, caption, style, icon, bw in EOL_BUTTONS] + [
        title_symbol("McMissionBriefTitle", BRIEF_W - 160, 40, 28),
        title_symbol("McEOLTitle", EOL_W - 160, 32, 24),
        title_symbol("McTaskBriefTitle", TASK_W - 120, 34, 24),
    ] + [target_row(sym, icon, caption, sample) for _inst, sym, icon, caption, sample in TARGET_ROWS] + [
        overview_symbol(), brief_page1(), brief_page2(), mission_brief(),
    ] + [eol_row(sym, caption, sample, tick, task) for _inst, sym, caption, sample, tick, task in EOL_ROWS] + [
        eol_total(), eol_results(), record_seal(), record_ribbon("McNewRecordPersonal", "KİŞİSEL REKOR"),
        record_ribbon("McNewRecordCompany", "ŞİRKET REKORU"), new_record(), eol(),
        manager_dialogue(),
    ] + [chip(sym, icon, caption, sample) for _inst, sym, icon, caption, sample in CHIPS] + [
        labeling(), transfer(),
    ]


LEVEL_MODALS_COMMENT = """  The manager's pop-ups of a level: the mission brief McModalMissionBrief,
  the end-of-level summary McModalEOL, the manager's message
  McModalManagerDialogue and the special-task briefs McModalLabeling and
  McModalTransfer, with their rows, stars, ticks, record badge and buttons.
  Their cards stand at the left of the 960 x 540 design space, where the
  manager's figure at the right points. Garments are shown with
  McGarmentPicture and McGarmentTypeSet of garments.xml; icons come from the
  HUD's atlas hudArt (hud.xml).
  Written by tools/popups/popups.py: do not edit."""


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
    import menu_modals  # noqa: E402 (it uses this module's helpers)
    return {
        os.path.join(content_dir, "clips", "modals.xml"): modals,
        os.path.join(content_dir, "clips", "badge.xml"): document(BADGE_COMMENT, parts),
        os.path.join(content_dir, "clips", "level_modals.xml"): document(LEVEL_MODALS_COMMENT, level_modals()),
        os.path.join(content_dir, "clips", "menu_modals.xml"): menu_modals.document(content_dir),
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
