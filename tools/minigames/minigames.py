#!/usr/bin/env python3
"""Writes the clip file of the mini-games: content/clips/minigames.xml.

    python3 tools/minigames/minigames.py [content-dir]
    python3 tools/minigames/minigames.py --check [content-dir]

With --check nothing is written; the file on disk is compared with what the
generator would write. Deterministic: the same sources give the same bytes.

The file holds:
  * the three walkthroughs of the store's stock program, MagazaStokArama,
    DigerMagazaStokArama and DigerMagazaStokRezervasyon: long timelines that
    stop on fixed frames, where a pulsing coral ring (a hot spot clip named
    _here, _here1 ...) marks the control to press and a pointer hand shows the
    way between the stops in motion tweens;
  * the procedure game's board GameMc with its check button MyButton, the
    instruction pop-up PopupMc, the result panel ResultMc, the action card
    ProcedureItem and the empty slot ProcedureEmptyItem.

A walkthrough is written as a timeline of states: each layer is a function of
the frame's state (which screen, what the fields hold, what is open), and a key
is written wherever a layer's drawing changes. Every stop is a row of a table
(frame, hot spot name, the control's rectangle); the pointer hand and the
click ripples follow from that table, so moving a control moves its ring and
the hand with it.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "content"))
sys.path.insert(0, os.path.join(HERE, "..", "popups"))

from popups import (CARD_LINE, CORAL, CORAL_DARK, CORAL_LIGHT, GREY, GREY_LINE, INK, TEAL,  # noqa: E402
                    TEAL_DARK, TEAL_DEEP, TEAL_LIGHT, WHITE, YELLOW, YELLOW_DARK, YELLOW_LIGHT, band_points,
                    circle, document, item, key, layer, poly, star_points, stroke_points, symbol, text)

# Tones beside the pack's palette.
PAGE = "#F4F6F9"        # the program's page behind its cards
RULE = "#E1E4EA"        # thin separators
FIELD_LINE = "#C9CFD8"  # an idle field's outline
MUTED = "#6B7080"       # secondary text
FAINT = "#9AA0AE"       # placeholders
TEAL_PALE = "#E6F4F6"
GREEN, GREEN_DARK, GREEN_PALE = "#2E9E6A", "#237A52", "#E3F5EA"
RED, RED_DARK, RED_PALE = "#E4572E", "#B9431F", "#FDE5E1"
BLUE, BLUE_DARK, BLUE_PALE = "#5B8DEF", "#3F6FC9", "#E3F0FB"
PURPLE, PURPLE_DARK, PURPLE_PALE = "#8E6CCF", "#6E4FB0", "#EFE7FA"
BEZEL, BEZEL_EDGE = "#2F3247", "#232536"

FPS = 30


# =========================================================================== small drawing helpers

def rect(x, y, w, h, **style):
    return item("rect", x=x, y=y, width=w, height=h, **style)


def label(caption, x, y, w, size=14, color=INK, bold=False, align="left", h=None, **extra):
    return text(caption, x=x, y=y, width=w, height=h if h is not None else size + 10, size=size, color=color,
                bold=bold, align=align, **extra)


def pill(x, y, w, h, fill, line, caption, ink=WHITE, size=15, shadow=True, **fade):
    drawn = [rect(x, y, w, h, radius=h / 2, color=fill, line=2, lineColor=line,
                  **({"shadow": 8, "shadowY": 3, "shadowAlpha": 0.22} if shadow else {}), **fade)]
    drawn.append(rect(x + h / 2, y + 4, w - h, 7, radius=3.5, color=WHITE, fillAlpha=0.18, **fade))
    drawn.append(label(caption, x, y + (h - size - 8) / 2, w, size=size, color=ink, bold=True, align="center",
                       **fade))
    return drawn


def check_mark(cx, cy, s, color, w=3.2, **fade):
    return [poly(stroke_points(cx - 0.55 * s, cy, cx - 0.15 * s, cy + 0.4 * s, w), color=color, **fade),
            poly(stroke_points(cx - 0.2 * s, cy + 0.4 * s, cx + 0.6 * s, cy - 0.45 * s, w), color=color, **fade)]


def cross_mark(cx, cy, s, color, w=3.2):
    return [poly(stroke_points(cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2, w), color=color),
            poly(stroke_points(cx - s / 2, cy + s / 2, cx + s / 2, cy - s / 2, w), color=color)]


def magnifier(cx, cy, r, color, w=3):
    return [poly(band_points(cx, cy, r - w / 2, r + w / 2, 0, 360, 28), color=color),
            poly(stroke_points(cx + r * 0.7, cy + r * 0.7, cx + r * 1.6, cy + r * 1.6, w + 1), color=color)]


def chevron_down(cx, cy, color, s=5):
    return [poly(stroke_points(cx - s, cy - s / 2, cx, cy + s / 2, 2.2), color=color),
            poly(stroke_points(cx, cy + s / 2, cx + s, cy - s / 2, 2.2), color=color)]


def barcode(x, y, h, color):
    widths = [2, 1, 3, 1, 1, 2, 1, 3, 2, 1, 1, 2]
    out, cx = [], x
    for i, w in enumerate(widths):
        if i % 2 == 0:
            out.append(rect(cx, y, w, h, color=color))
        cx += w + 1
    return out


def busy(caption):
    """The veil over the content area while the program works (the spinner's
    dots are drawn beside it, frame by frame)."""
    return [rect(CX0 - 6, CY0 + 60, CX1 - CX0 + 12, 318, radius=12, color=WHITE, fillAlpha=0.82),
            label(caption, CX0, CY0 + 232, CX1 - CX0, size=15, color=TEAL_DARK, bold=True, align="center")]


def spinner(cx, cy, r, phase):
    """Eight dots around a centre, the brightest one turned by `phase` steps."""
    out = []
    for i in range(8):
        a = 2 * math.pi * i / 8 - math.pi / 2
        fade = ((i - phase) % 8) / 8.0
        out.append(circle(cx + r * math.cos(a), cy + r * math.sin(a), 3.6, color=TEAL, fillAlpha=round(1 - fade * 0.85, 2)))
    return out


def text_width(s, size, bold=False):
    """A close guess of a caption's width in Noto Sans, for carets and centring."""
    w = 0.0
    for ch in s:
        if ch == " ":
            w += 0.26
        elif ch.isdigit():
            w += 0.57
        elif ch in "ıijlI.,:;'!|":
            w += 0.27
        elif ch in "mwMW":
            w += 0.86
        elif ch.isupper():
            w += 0.66
        else:
            w += 0.54
    return w * size * (1.05 if bold else 1.0)


# =========================================================================== the timeline writer

class Timeline:
    """Keys per layer, written from per-frame drawings: a key appears where a
    layer's drawing differs from the frame before. Tweened layers are given
    their keys by hand (`tween_key`)."""

    def __init__(self, frames):
        self.frames = frames
        self.layers = []          # (name, {frame: key text})
        self._by_name = {}

    def _layer(self, name):
        if name not in self._by_name:
            self._by_name[name] = {}
            self.layers.append((name, self._by_name[name]))
        return self._by_name[name]

    def drawn(self, name, draw, frames=None):
        """A layer drawn by `draw(frame)` (a list of items) at every frame;
        keys where the drawing changes. Texts take names of their own per key,
        so that a caption that changes is drawn anew."""
        keys = self._layer(name)
        last = None
        for f in frames or range(1, self.frames + 1):
            items = draw(f)
            sig = tuple(items)
            if sig == last:
                continue
            last = sig
            keys[f] = key(f, [self._own_name(t, name, f, i) for i, t in enumerate(items)])

    @staticmethod
    def _own_name(it, lname, f, i):
        if it.startswith("<text ") and ' name="' not in it:
            return it.replace("<text ", '<text name="%s%d_%d" ' % (lname, f, i), 1)
        return it

    def tween_key(self, name, frame, items, tween=False, ease=None):
        self._layer(name)[frame] = key(frame, items, tween=tween, ease=ease)

    def xml_layers(self):
        return [layer(name, [k for _f, k in sorted(keys.items())]) for name, keys in self.layers]


# =========================================================================== hot spots and the hand

def hot_spot_name(w, h):
    return "McHotSpot%dx%d" % (w, h)


def hot_spot_symbol(w, h):
    """The marked control: a faint coral wash, a steady coral outline and two
    rings pulsing outward from it (a 30-frame loop), centred on the control.
    The instance is placed at the control's top left corner."""
    grow = 14
    r = min(12, h / 2)
    ring_w, ring_h = w + 2 * grow, h + 2 * grow

    def ring(start):
        s0x, s0y = w / ring_w, h / ring_h
        base = dict(x=w / 2, y=h / 2, pivotX=ring_w / 2, pivotY=ring_h / 2, width=ring_w, height=ring_h,
                    radius=r + grow, line=3, lineColor=CORAL)
        keys = []
        if start > 1:
            keys.append(key(1))
        keys.append(key(start, [item("rect", scaleX=s0x, scaleY=s0y, alpha=0.95, **base)], tween=True, ease=0.4))
        keys.append(key(start + 22, [item("rect", alpha=0, **base)]))
        if start + 23 <= 30:
            keys.append(key(start + 23))
        return keys

    layers = [
        layer("hit", [key(1, [rect(0, 0, w, h, radius=r, color=CORAL, fillAlpha=0.12)])]),
        layer("edge", [key(1, [rect(-2, -2, w + 4, h + 4, radius=r + 2, line=2.5, lineColor=CORAL, shadow=10,
                                    shadowColor=CORAL, shadowAlpha=0.45)])]),
        layer("ringA", ring(1)),
        layer("ringB", ring(9)),
    ]
    return symbol(hot_spot_name(w, h), layers, frames=30,
                  comment="Hot spot of a %d x %d control: coral rings pulse out of its outline." % (w, h))


def hand_symbol():
    """The pointer hand, its index fingertip on the origin, pointing up: three
    folded fingers at its right, the thumb at its left, a teal cuff."""
    ink = dict(line=2, lineColor=INK)
    parts = [
        poly([(-6, 46), (-17, 37), (-25, 38), (-28, 45), (-22, 55), (-8, 66)], color=WHITE, **ink),
        rect(4, 25, 13, 22, radius=6.5, color=WHITE, **ink),
        rect(15, 29, 12, 21, radius=6, color=WHITE, **ink),
        rect(25, 34, 10, 17, radius=5, color=WHITE, **ink),
        rect(-7, 0, 14, 44, radius=7, color=WHITE, **ink),
        rect(-8, 36, 44, 34, radius=13, color=WHITE, shadow=10, shadowX=3, shadowY=5, shadowAlpha=0.3, **ink),
        rect(-5, 30, 10, 12, color=WHITE),
        rect(-2, 18, 7, 2, radius=1, color=GREY_LINE),
        rect(-1, 66, 36, 16, radius=5, color=TEAL, line=2, lineColor=TEAL_DARK),
        rect(3, 70, 28, 3, radius=1.5, color=WHITE, fillAlpha=0.3),
    ]
    return symbol("McPointerHand", [layer("hand", [key(1, parts)])],
                  comment="The walkthroughs' pointer hand: its index fingertip stands on the origin.")


class Stop:
    def __init__(self, frame, spot, box, click="on", tip=None):
        self.frame = frame
        self.spot = spot
        self.box = box            # (x, y, w, h) of the control in the clip
        self.click = click        # "on": plays on; "end": the closing stop
        self.tip = tip or (box[0] + box[2] * 0.5, box[1] + box[3] * 0.55)


HAND_TURN = -18  # degrees: the hand leans left, as a right hand points
HAND_SCALE = 1.15


def hand_and_hot_spots(tl, stops, rests, ends=()):
    """The hand's motion keys, the click ripples and the hot spot keys from
    the table of stops. `rests` maps a frame to a resting place the hand passes
    (a long wait between two stops); `ends` are frames at which the hand holds
    still (the endings' first frames after a jump)."""
    for name in ("hand", "ripple", "hotspots"):  # the hot spots on top, where nothing covers them
        tl._layer(name)
    path = []  # (frame, x, y, scale)
    for s in stops:
        path.append((s.frame, s.tip[0], s.tip[1], 1.0))
    for f, (x, y) in rests.items():
        path.append((f, x, y, 1.0))
    path.sort()
    hand = []
    pressed = {s.frame for s in stops if s.click != "none"}
    holds = set(ends)
    for i, (f, x, y, _s) in enumerate(path):
        nxt = path[i + 1] if i + 1 < len(path) else None
        base = dict(name="mcHand", symbol="McPointerHand", x=x, y=y, rotation=HAND_TURN, playing=False)
        if f in pressed and (nxt is None or nxt[0] > f + 5):
            hand.append((f, [item("clip", scale=HAND_SCALE, **base)], True, 0))
            hand.append((f + 2, [item("clip", scale=HAND_SCALE * 0.86, **base)], True, 0))
            hand.append((f + 5, [item("clip", scale=HAND_SCALE, **base)], nxt is not None and f not in holds, 0.6))
        else:
            hand.append((f, [item("clip", scale=HAND_SCALE, **base)],
                         nxt is not None and nxt[0] not in holds and f not in holds, 0.6))
    for f, items, tween, ease in hand:
        tl.tween_key("hand", f, items, tween=tween, ease=ease if tween else None)

    for s in stops:
        x, y, w, h = s.box
        tl.tween_key("hotspots", s.frame, [item("clip", name=s.spot, symbol=hot_spot_name(w, h), x=x, y=y)])
        if s.frame + 1 <= tl.frames:
            tl.tween_key("hotspots", s.frame + 1, [])
        if s.click == "end" or s.frame + 1 > tl.frames:
            continue
        cx, cy = s.tip
        ring = dict(line=3, lineColor=CORAL)
        tl.tween_key("ripple", s.frame + 1, [circle(cx, cy, 16, scale=0.4, alpha=1, **ring)], tween=True, ease=0.5)
        tl.tween_key("ripple", min(s.frame + 9, tl.frames), [circle(cx, cy, 16, scale=2.2, alpha=0, **ring)])
        if s.frame + 10 <= tl.frames:
            tl.tween_key("ripple", s.frame + 10, [])
    return sorted({(s.box[2], s.box[3]) for s in stops})


# =========================================================================== the stock program's look

DEV_X, DEV_Y, DEV_W, DEV_H = 56, 8, 848, 478
SCR_X, SCR_Y, SCR_W, SCR_H = 70, 22, 820, 450
BAR_H = 46
SIDE_W = 176
CX0 = SCR_X + SIDE_W + 20      # content area's left
CX1 = SCR_X + SCR_W - 18       # content area's right
CY0 = SCR_Y + BAR_H + 16       # content area's top

MENU = [("home", "Ana Sayfa"), ("stock", "Stok Sorgulama"), ("reserve", "Rezervasyon"), ("transfer", "Transfer"),
        ("reports", "Raporlar")]


def menu_icon(kind, cx, cy, color):
    if kind == "home":
        return [poly([(cx - 8, cy - 1), (cx, cy - 8), (cx + 8, cy - 1)], color=color),
                rect(cx - 6, cy - 2, 12, 10, color=color), rect(cx - 2, cy + 3, 4, 5, color=WHITE)]
    if kind == "stock":
        return magnifier(cx - 1.5, cy - 1.5, 5, color, 2.2)
    if kind == "reserve":
        return [rect(cx - 8, cy - 7, 16, 15, radius=3, line=2, lineColor=color),
                rect(cx - 8, cy - 7, 16, 5, radius=2, color=color),
                rect(cx - 5, cy - 10, 2.5, 5, radius=1, color=color), rect(cx + 2.5, cy - 10, 2.5, 5, radius=1, color=color)]
    if kind == "transfer":
        return [poly(stroke_points(cx - 8, cy - 3, cx + 5, cy - 3, 2.2), color=color),
                poly([(cx + 4, cy - 7), (cx + 9, cy - 3), (cx + 4, cy + 1)], color=color),
                poly(stroke_points(cx + 8, cy + 4, cx - 5, cy + 4, 2.2), color=color),
                poly([(cx - 4, cy), (cx - 9, cy + 4), (cx - 4, cy + 8)], color=color)]
    return [rect(cx - 8, cy, 4, 8, color=color), rect(cx - 2, cy - 5, 4, 13, color=color),
            rect(cx + 4, cy - 9, 4, 17, color=color)]


def device(title):
    """The store terminal: a dark bezel around the program's window, its
    title bar, and the hint under it."""
    hint_w = 560
    return [
        rect(DEV_X, DEV_Y, DEV_W, DEV_H, radius=26, color=BEZEL, line=2, lineColor=BEZEL_EDGE, shadow=24, shadowY=10,
             shadowAlpha=0.4),
        circle(DEV_X + DEV_W / 2, DEV_Y + 7, 2.5, color="#50546A"),
        rect(SCR_X, SCR_Y, SCR_W, SCR_H, radius=10, color=PAGE),
        rect(SCR_X, SCR_Y, SCR_W, BAR_H, radius=10, color=TEAL),
        rect(SCR_X, SCR_Y + BAR_H - 12, SCR_W, 12, color=TEAL),
        rect(SCR_X, SCR_Y + BAR_H - 2, SCR_W, 2, color=TEAL_DARK),
        circle(SCR_X + 26, SCR_Y + BAR_H / 2, 14, color=WHITE),
        label("K", SCR_X + 12, SCR_Y + 10, 28, size=17, color=TEAL, bold=True, align="center"),
        label("Korvelo Stok Sistemi", SCR_X + 48, SCR_Y + 11, 260, size=17, color=WHITE, bold=True),
        label(title, SCR_X + 300, SCR_Y + 14, SCR_W - 318, size=13, color=WHITE, align="right"),
        rect((960 - hint_w) / 2, 494, hint_w, 36, radius=18, color=INK, fillAlpha=0.82, shadow=10, shadowY=3,
             shadowAlpha=0.25),
        circle((960 - hint_w) / 2 + 22, 512, 8, line=2.5, lineColor=CORAL_LIGHT),
        circle((960 - hint_w) / 2 + 22, 512, 3, color=CORAL_LIGHT),
        label("Parlayan halkaya dokun, sistemdeki adımları birlikte yapalım.", (960 - hint_w) / 2 + 38, 502,
              hint_w - 52, size=14, color=WHITE),
    ]


def sidebar(active):
    out = [rect(SCR_X, SCR_Y + BAR_H, SIDE_W, SCR_H - BAR_H, color=WHITE),
           rect(SCR_X + SIDE_W, SCR_Y + BAR_H, 1, SCR_H - BAR_H, color=RULE)]
    y = SCR_Y + BAR_H + 16
    for kind, caption in MENU:
        on = kind == active
        if on:
            out.append(rect(SCR_X + 8, y, SIDE_W - 16, 38, radius=8, color=TEAL_PALE))
            out.append(rect(SCR_X + 8, y + 8, 4, 22, radius=2, color=TEAL))
        out += menu_icon(kind, SCR_X + 30, y + 19, TEAL if on else MUTED)
        out.append(label(caption, SCR_X + 46, y + 9, SIDE_W - 52, size=14, color=TEAL_DARK if on else INK, bold=on))
        y += 44
    out.append(rect(SCR_X + 14, SCR_Y + SCR_H - 58, SIDE_W - 28, 1, color=RULE))
    out.append(circle(SCR_X + 32, SCR_Y + SCR_H - 30, 13, color=YELLOW, line=2, lineColor=YELLOW_DARK))
    out.append(label("D", SCR_X + 19, SCR_Y + SCR_H - 41, 26, size=13, color=INK, bold=True, align="center"))
    out.append(label("Deniz K.", SCR_X + 52, SCR_Y + SCR_H - 47, 110, size=13, bold=True))
    out.append(label("Satış Danışmanı", SCR_X + 52, SCR_Y + SCR_H - 31, 116, size=11, color=MUTED))
    return out


def page_title(caption, sub):
    return [label(caption, CX0, CY0 - 2, 460, size=22, bold=True),
            label(sub, CX0, CY0 + 30, CX1 - CX0, size=14, color=MUTED)]


TILE_W, TILE_H, TILE_GAP = 296, 116, 16
TILES = [("stock", "Stok Sorgulama", "Mağazadaki stoğu gör", 0, 0),
         ("reserve", "Rezervasyon", "Başka mağazadan ayırt", 1, 0),
         ("transfer", "Transfer", "Mağazalar arası ürün", 0, 1),
         ("reports", "Raporlar", "Günlük satış özeti", 1, 1)]


def tile_box(kind):
    for k, _c, _s, col, row in TILES:
        if k == kind:
            return (CX0 + col * (TILE_W + 18), CY0 + 70 + row * (TILE_H + TILE_GAP), TILE_W, TILE_H)
    raise KeyError(kind)


def home(pressed=None):
    out = page_title("Hoş geldin, Deniz", "Bugün ne yapmak istersin?")
    for kind, caption, sub, _col, _row in TILES:
        x, y, w, h = tile_box(kind)
        down = kind == pressed
        dy = 2 if down else 0
        out.append(rect(x, y + dy, w, h, radius=12, color=TEAL_PALE if down else WHITE, line=1.5,
                        lineColor=TEAL_LIGHT if down else CARD_LINE,
                        **({} if down else {"shadow": 10, "shadowY": 4, "shadowAlpha": 0.12})))
        out.append(circle(x + 48, y + h / 2 + dy, 28, color=TEAL_PALE if not down else WHITE))
        out += menu_icon(kind, x + 48, y + h / 2 + dy, TEAL)
        out.append(label(caption, x + 92, y + 38 + dy, w - 100, size=19, bold=True))
        out.append(label(sub, x + 92, y + 68 + dy, w - 100, size=13, color=MUTED))
    notice_y = CY0 + 70 + 2 * (TILE_H + TILE_GAP)
    out.append(rect(CX0, notice_y, CX1 - CX0, 40, radius=10, color="#FFF8E6", line=1, lineColor=YELLOW_LIGHT))
    out.append(circle(CX0 + 22, notice_y + 20, 7, color=YELLOW))
    out.append(label("Duyuru: Yeni sezon kazakları bu hafta reyonda. Beden değişimi için stok sorgula.",
                     CX0 + 38, notice_y + 10, CX1 - CX0 - 50, size=13, color="#8A5A00"))
    return out


# --- form parts -------------------------------------------------------------------------

def field(x, y, w, caption, value="", placeholder="", focused=False, done=False, h=40, icon=None, caret=False):
    out = [label(caption, x, y - 22, w, size=13, color=MUTED, bold=True)]
    line = TEAL if focused else (TEAL_LIGHT if done else FIELD_LINE)
    out.append(rect(x, y, w, h, radius=8, color=WHITE, line=2 if focused else 1.5, lineColor=line,
                    **({"shadow": 8, "shadowColor": TEAL, "shadowAlpha": 0.25} if focused else {})))
    if value:
        out += typed(x, y, w, value, h=h)
    elif placeholder:
        out.append(label(placeholder, x + 12, y + (h - 24) / 2 + 1, w - 48, size=14, color=FAINT))
    if caret:
        out += typed(x, y, w, "", caret=True, h=h)
    if icon == "barcode":
        out += barcode(x + w - 36, y + 11, h - 22, MUTED)
    elif icon == "chevron":
        out += chevron_down(x + w - 20, y + h / 2, MUTED)
    elif icon == "person":
        out += [circle(x + w - 22, y + 15, 5, color=FAINT), rect(x + w - 31, y + 22, 18, 9, radius=4.5, color=FAINT)]
    elif icon == "phone":
        out += [rect(x + w - 28, y + 10, 12, 20, radius=3, line=2, lineColor=FAINT), rect(x + w - 24, y + 26, 4, 2, color=FAINT)]
    if done and not focused:
        out += check_mark(x + w - 20 if icon is None else x + w - 52, y + h / 2, 12, GREEN, 2.6)
    return out


def typed(x, y, w, value, caret=False, h=40):
    """What a field holds (and its caret): drawn in a layer of its own while
    it is being typed, so that the rest of the screen keeps its keys."""
    out = [label(value, x + 12, y + (h - 26) / 2 + 1, w - 48, size=16, color=INK)] if value else []
    if caret:
        out.append(rect(x + 12 + text_width(value, 16) + 2, y + 10, 2, h - 20, color=TEAL))
    return out


def options_list(x, y, w, rows, hover=None, row_h=34):
    """An open drop-down list under a field."""
    out = [rect(x, y, w, row_h * len(rows) + 8, radius=8, color=WHITE, line=1.5, lineColor=TEAL_LIGHT, shadow=14,
                shadowY=6, shadowAlpha=0.25)]
    for i, row in enumerate(rows):
        ry = y + 4 + i * row_h
        caption, note = row if isinstance(row, tuple) else (row, "")
        if i == hover:
            out.append(rect(x + 4, ry, w - 8, row_h, radius=6, color=TEAL_PALE))
        out.append(label(caption, x + 14, ry + (row_h - 24) / 2 + 1, w - 28, size=15, color=TEAL_DARK if i == hover else INK,
                         bold=i == hover))
        if note:
            out.append(label(note, x + 14, ry + (row_h - 22) / 2 + 1, w - 28, size=13, color=MUTED, align="right"))
    return out


def button(x, y, w, h, caption, kind="coral", pressed=False, icon=None):
    fills = {"coral": (CORAL, CORAL_DARK, WHITE), "teal": (TEAL, TEAL_DARK, WHITE),
             "ghost": (WHITE, TEAL, TEAL)}
    fill, line, ink = fills[kind]
    if pressed:
        fill = {"coral": "#E85E4A", "teal": "#1A6B7B", "ghost": TEAL_PALE}[kind]
    dy = 2 if pressed else 0
    out = [rect(x, y + dy, w, h, radius=h / 2, color=fill, line=2, lineColor=line,
                **({} if pressed else {"shadow": 8, "shadowY": 3, "shadowAlpha": 0.22}))]
    if kind != "ghost":
        out.append(rect(x + h / 2, y + 4 + dy, w - h, 7, radius=3.5, color=WHITE, fillAlpha=0.16))
    tx = x
    if icon == "search":
        out += magnifier(x + 26, y + h / 2 - 2 + dy, 6, ink, 2.4)
        tx = x + 14
    elif icon == "check":
        out += check_mark(x + 26, y + h / 2 + dy, 12, ink, 2.8)
        tx = x + 14
    elif icon == "print":
        out += [rect(x + 17, y + h / 2 - 5 + dy, 18, 10, radius=2, color=ink),
                rect(x + 20, y + h / 2 - 11 + dy, 12, 6, color=ink), rect(x + 20, y + h / 2 + 3 + dy, 12, 7, color=WHITE)]
        tx = x + 14
    out.append(label(caption, tx, y + (h - 24) / 2 + dy + 1, w, size=15, color=ink, bold=True, align="center"))
    return out


def card(x, y, w, h, **extra):
    return rect(x, y, w, h, radius=12, color=WHITE, line=1, lineColor=CARD_LINE, shadow=12, shadowY=4, shadowAlpha=0.14,
                **extra)


SWATCHES = [("Lacivert", "#26355F"), ("Gri", "#9AA1AC"), ("Bordo", "#7B2D3A"), ("Yeşil", "#3E7D5A")]


def swatches(x, y, chosen=None):
    out = [label("Renk", x, y - 22, 160, size=13, color=MUTED, bold=True)]
    for i, (name, colour) in enumerate(SWATCHES):
        cx = x + 18 + i * 40
        if name == chosen:
            out.append(circle(cx, y + 20, 18, line=2.5, lineColor=TEAL))
        out.append(circle(cx, y + 20, 13, color=colour, line=1.5, lineColor=WHITE))
    if chosen:
        out.append(label(chosen, x, y + 44, 160, size=13, color=TEAL_DARK, bold=True))
    return out


def swatch_box(x, y, name):
    for i, (n, _c) in enumerate(SWATCHES):
        if n == name:
            cx = x + 18 + i * 40
            return (cx - 17, y + 3, 34, 34)
    raise KeyError(name)


def product_card(x, y, w, h, garment, name, detail, code):
    out = [card(x, y, w, h),
           label("ÜRÜN", x + 16, y + 12, w - 32, size=12, color=MUTED, bold=True)]
    if garment is None:
        out.append(rect(x + 16, y + 40, w - 32, h - 58, radius=10, color=PAGE, line=1, lineColor=RULE))
        out.append(rect(x + w / 2 - 22, y + h / 2 - 26, 44, 36, radius=5, line=2.5, lineColor=GREY_LINE))
        out.append(rect(x + w / 2 - 22, y + h / 2 - 26, 44, 10, radius=3, color=GREY_LINE))
        out.append(label("Ürün kodu girilince", x + 16, y + h / 2 + 18, w - 32, size=13, color=FAINT, align="center"))
        out.append(label("ürün burada görünür", x + 16, y + h / 2 + 36, w - 32, size=13, color=FAINT, align="center"))
        return out
    out.append(rect(x + 16, y + 38, w - 32, 150, radius=10, color=TEAL_PALE))
    out.append(item("clip", symbol="McGarmentPicture", frame=garment, x=x + w / 2 - 72, y=y + 41, scale=2, playing=False))
    out.append(label(name, x + 16, y + 196, w - 32, size=17, bold=True))
    out.append(label(detail, x + 16, y + 222, w - 32, size=14, color=MUTED))
    out.append(label("Kod: " + code, x + 16, y + 244, w - 32, size=12, color=FAINT))
    return out


def result_badge(x, y, ok, caption):
    colour, pale = (GREEN, GREEN_PALE) if ok else (RED, RED_PALE)
    out = [rect(x, y, 300, 44, radius=22, color=pale, line=1.5, lineColor=colour),
           circle(x + 22, y + 22, 14, color=colour)]
    out += check_mark(x + 22, y + 22, 12, WHITE, 2.8) if ok else cross_mark(x + 22, y + 22, 10, WHITE, 2.8)
    out.append(label(caption, x + 44, y + 9, 250, size=18, color=GREEN_DARK if ok else RED_DARK, bold=True))
    return out


def table(x, y, widths, header, rows, highlight=None, row_h=34):
    total = sum(widths)
    out = [rect(x, y, total, row_h, radius=8, color=PAGE)]
    cx = x
    for w, caption in zip(widths, header):
        out.append(label(caption, cx + 12, y + 7, w - 16, size=12, color=MUTED, bold=True))
        cx += w
    for r, row in enumerate(rows):
        ry = y + row_h * (r + 1)
        if r == highlight:
            out.append(rect(x, ry + 2, total, row_h - 4, radius=6, color=GREEN_PALE))
        out.append(rect(x + 8, ry + row_h - 1, total - 16, 1, color=RULE))
        cx = x
        for w, cell in zip(widths, row):
            colour, bold = INK, False
            if isinstance(cell, tuple):
                cell, colour, bold = cell
            out.append(label(cell, cx + 12, ry + 6, w - 16, size=14, color=colour, bold=bold))
            cx += w
    return out


def toast(caption, sub):
    w = 470
    x, y = (960 - w) / 2, 380
    return [rect(x, y, w, 64, radius=14, color=WHITE, line=2, lineColor=GREEN, shadow=18, shadowY=6, shadowAlpha=0.3),
            circle(x + 34, y + 32, 17, color=GREEN)] + check_mark(x + 34, y + 32, 14, WHITE, 3.2) + [
            label(caption, x + 62, y + 10, w - 76, size=17, color=GREEN_DARK, bold=True),
            label(sub, x + 62, y + 35, w - 76, size=13, color=MUTED)]


# =========================================================================== store stock search

PRODUCT = dict(garment=28, name="Kapüşonlu Sweatshirt", detail="Lacivert · ₺79,95", code="8690412 000285")
CODE_DIGITS = "8690412000285"

FORM_X = CX0
FIELD_W = 280
F_CODE_Y = CY0 + 96
F_SIZE_Y = F_CODE_Y + 78
F_STORE_Y = F_SIZE_Y + 84
F_BTN_Y = F_STORE_Y + 58
PROD_X, PROD_Y, PROD_W, PROD_H = CX0 + FIELD_W + 30, CY0 + 74, CX1 - CX0 - FIELD_W - 30, 286
SIZES = ["S", "M", "L", "XL"]
SIZE_W = 120
SW_X = FORM_X + SIZE_W + 24


def stock_form(code="", code_focus=False, code_hint=True, size=None, size_focus=False, colour=None,
               store="Kadıköy (Bu mağaza)", store_focus=False, pressed=False, product=False,
               title=("Stok Sorgulama", "Ürün kodunu okut ya da yaz, bedeni ve rengi seç.")):
    out = page_title(*title)
    out += field(FORM_X, F_CODE_Y, FIELD_W, "Ürün Kodu", code, "Barkodu okut ya da yaz" if code_hint else "",
                 focused=code_focus, done=bool(code) and not code_focus, icon="barcode")
    out += field(FORM_X, F_SIZE_Y, SIZE_W, "Beden", size or "", "Seçiniz", focused=size_focus, icon="chevron")
    out += swatches(SW_X, F_SIZE_Y, colour)
    out += field(FORM_X, F_STORE_Y, FIELD_W, "Mağaza", store, focused=store_focus, icon="chevron")
    out += button(FORM_X, F_BTN_Y, 170, 42, "SORGULA", "coral", pressed=pressed, icon="search")
    if product:
        out += product_card(PROD_X, PROD_Y, PROD_W, PROD_H, **PRODUCT)
    else:
        out += product_card(PROD_X, PROD_Y, PROD_W, PROD_H, None, "", "", "")
    return out


def size_row_box(i):
    return (FORM_X + 4, F_SIZE_Y + 44 + 4 + i * 34, SIZE_W - 8, 34)


RESULT_X, RESULT_Y, RESULT_W, RESULT_H = CX0 - 6, CY0 + 60, CX1 - CX0 + 12, 318
OK_BOX = (RESULT_X + RESULT_W - 170, RESULT_Y + RESULT_H - 62, 150, 42)


def product_lines(x, y, w):
    return [label(PRODUCT["name"], x, y + 2, w, size=15, bold=True),
            label("Beden L · Lacivert", x, y + 24, w, size=13, color=MUTED)]


def result_card_symbol(name, ok):
    x, y = 0, 0
    w, h = RESULT_W, RESULT_H
    out = [card(x, y, w, h), label("SORGU SONUCU", x + 20, y + 16, 300, size=12, color=MUTED, bold=True)]
    out += result_badge(x + 20, y + 40, ok, "Stokta 3 adet var" if ok else "Stokta yok")
    out.append(item("clip", symbol="McGarmentPicture", frame=PRODUCT["garment"], x=w - 98, y=y + 18, scale=1.1,
                    playing=False))
    out += product_lines(x + 340, y + 40, w - 460)
    rows = [["Kadıköy (Bu mağaza)", "L", "Lacivert", ("3 adet", GREEN_DARK, True) if ok else ("0 adet", RED_DARK, True)]]
    out += table(x + 20, y + 104, [244, 80, 140, w - 40 - 464], ["MAĞAZA", "BEDEN", "RENK", "STOK"], rows,
                 highlight=0 if ok else None)
    if ok:
        out.append(rect(x + 20, y + 184, w - 40, 54, radius=10, color=TEAL_PALE))
        out.append(label("Reyon: Erkek Üst Giyim · Raf B-12", x + 36, y + 192, w - 72, size=14, color=TEAL_DARK,
                         bold=True))
        out.append(label("Ürünü müşteriye getirip denemesini önerebilirsin.", x + 36, y + 213, w - 72, size=13,
                         color=MUTED))
    else:
        out.append(rect(x + 20, y + 184, w - 40, 54, radius=10, color="#FFF6E0", line=1, lineColor=YELLOW))
        out.append(label("Bu beden ve renkten mağazada ürün kalmamış.", x + 36, y + 192, w - 72, size=14,
                         color="#8A5A00", bold=True))
        out.append(label("İpucu: Diğer mağazaların stoğunu sorgulayıp rezervasyon önerebilirsin.", x + 36, y + 213,
                         w - 72, size=13, color=MUTED))
    bx, by, bw, bh = OK_BOX
    out += button(bx - RESULT_X, by - RESULT_Y, bw, bh, "TAMAM", "teal")
    return symbol(name, [layer("card", [key(1, out)])],
                  comment="The stock search's result card, %s (placed at the content area)." %
                          ("in stock" if ok else "out of stock"))


def slide_in(tl, lname, frame, sym, x, y, dy=26, frames=8, out_at=None, out_frames=8):
    """A card symbol rising into place and fading in (and later out)."""
    base = dict(name="mc" + sym, symbol=sym, x=x, playing=False)
    tl.tween_key(lname, frame, [item("clip", y=y + dy, alpha=0, **base)], tween=True, ease=0.7)
    tl.tween_key(lname, frame + frames, [item("clip", y=y, **base)], tween=out_at is not None, ease=None)
    if out_at is not None:
        tl.tween_key(lname, out_at, [item("clip", y=y, **base)], tween=True, ease=-0.5)
        tl.tween_key(lname, out_at + out_frames, [item("clip", y=y - dy / 2, alpha=0, **base)])
        tl.tween_key(lname, out_at + out_frames + 1, [])


def magaza_stok_arama():
    frames = 229
    tl = Timeline(frames)
    stops = [
        Stop(1, "_here", tile_box("stock")),
        Stop(9, "_here2", (FORM_X, F_CODE_Y, FIELD_W, 40)),
        Stop(89, "_here3", (FORM_X, F_SIZE_Y, SIZE_W, 40)),
        Stop(99, "_here4", size_row_box(2)),
        Stop(117, "_here5", swatch_box(SW_X, F_SIZE_Y, "Lacivert")),
        Stop(147, "_here6", (FORM_X, F_BTN_Y, 170, 42)),
        Stop(190, "_here7", OK_BOX, click="end"),
        Stop(229, "_here8", OK_BOX, click="end"),
    ]
    rest = (CX1 - 40, CY0 + 330)

    def draw_code(f):
        if not 9 < f < 60:
            return []
        n = max(0, min(len(CODE_DIGITS), (f - 16) // 3 + 1)) if f >= 16 else 0
        return typed(FORM_X, F_CODE_Y, FIELD_W, CODE_DIGITS[:n], caret=(f // 8) % 2 == 0)

    def screen(f):
        if f < 4:
            return ("home", "stock" if f >= 2 else None)
        return ("form",)

    def draw_sidebar(f):
        return sidebar("home" if f < 4 else "stock")

    def draw_screen(f):
        if f < 4:
            return home(pressed="stock" if f >= 2 else None)
        st = dict(code=CODE_DIGITS if f >= 60 else "", code_focus=9 < f < 60, product=f >= 62,
                  code_hint=f < 16)
        if f >= 89:
            st["size_focus"] = 89 < f < 103
        if f >= 103:
            st["size"] = "L"
        if f >= 119:
            st["colour"] = "Lacivert"
        if f >= 148:
            st["pressed"] = 148 <= f < 152
        if f >= 191:
            st["colour"] = "Lacivert"
        return stock_form(**st)

    def draw_popover(f):
        if 91 <= f < 103:
            return options_list(FORM_X, F_SIZE_Y + 44, SIZE_W, SIZES, hover=2 if f >= 97 else None)
        if 150 <= f <= 157:
            return busy("Stok sorgulanıyor…")
        return []

    tl.drawn("area", lambda f: [rect(0, 0, 960, 540, color=INK, fillAlpha=0)], frames=[1])
    tl.drawn("device", lambda f: device("Kadıköy Mağazası · Kasa 2 · 14:32"), frames=[1])
    tl.drawn("sidebar", draw_sidebar)
    tl.drawn("screen", draw_screen)
    tl.drawn("code", draw_code)
    tl.drawn("popover", draw_popover)
    tl.drawn("spinner", lambda f: spinner((CX0 + CX1) / 2, CY0 + 200, 18, f) if 150 <= f <= 157 else [])
    slide_in(tl, "result", 158, "McStockResultTrue", RESULT_X, RESULT_Y)
    tl.tween_key("result", 191, [])
    slide_in(tl, "result", 191, "McStockResultFalse", RESULT_X, RESULT_Y)
    sizes = hand_and_hot_spots(tl, stops, rests={22: rest, 64: rest, 152: rest, 157: rest, 160: rest, 193: rest},
                               ends=[157, 191])
    labels = [("result_true", 158), ("result_false", 191)]
    return symbol("MagazaStokArama", tl.xml_layers(), frames=frames, labels=labels,
                  comment="Searching the store's own stock: home, the search form, the product code typed in, "
                          "size L, colour Lacivert, SORGULA; frame 157 stops for the ending the step chooses "
                          "(result_true 158-190: in stock, result_false 191-229: out of stock)."), sizes


# =========================================================================== other stores' stock

OTHER_ROWS = [("Kadıköy (Bu mağaza)", ""), ("Tüm mağazalar", ""), ("Yakındaki mağazalar", "")]


def store_row_box(i, rows_y, w=FIELD_W):
    return (FORM_X + 4, rows_y + 4 + i * 34, w - 8, 34)


def other_result_symbol():
    w, h = RESULT_W, RESULT_H
    out = [card(0, 0, w, h), label("DİĞER MAĞAZALAR", 20, 16, 300, size=12, color=MUTED, bold=True)]
    out += result_badge(20, 40, True, "2 mağazada stok var")
    out.append(item("clip", symbol="McGarmentPicture", frame=PRODUCT["garment"], x=w - 98, y=18, scale=1.1,
                    playing=False))
    out += product_lines(340, 40, w - 460)
    rows = [["Bakırköy", ("2 adet", GREEN_DARK, True), "4,2 km"],
            ["Nişantaşı", ("1 adet", GREEN_DARK, True), "7,8 km"],
            ["Ataşehir", ("Stokta yok", RED_DARK, True), "5,1 km"]]
    out += table(20, 104, [260, 170, w - 40 - 430], ["MAĞAZA", "STOK", "UZAKLIK"], rows, highlight=0)
    out.append(label("En yakın: Bakırköy. Müşteriye rezervasyon önerebilirsin.", 20, h - 54, w - 200, size=13,
                     color=TEAL_DARK, bold=True))
    bx, by, bw, bh = OK_BOX
    out += button(bx - RESULT_X, by - RESULT_Y, bw, bh, "TAMAM", "teal")
    return symbol("McOtherStoresResult", [layer("card", [key(1, out)])],
                  comment="The other stores' stock list (placed at the content area).")


def toast_symbol(name, caption, sub):
    return symbol(name, [layer("toast", [key(1, toast(caption, sub))])], comment="A confirmation toast.")


def diger_magaza_stok_arama():
    frames = 150
    tl = Timeline(frames)
    rows_y = F_STORE_Y - 4 - (34 * len(OTHER_ROWS) + 8)  # opens upward: the form ends near the screen's edge
    stops = [
        Stop(1, "_here", tile_box("stock")),
        Stop(15, "_here1", (FORM_X, F_STORE_Y, FIELD_W, 40)),
        Stop(32, "_here2", store_row_box(1, rows_y)),
        Stop(73, "_here3", (FORM_X, F_BTN_Y, 170, 42)),
        Stop(102, "_here4", OK_BOX),
    ]
    rest = (CX1 - 40, CY0 + 330)

    def draw_screen(f):
        if f < 4:
            return home(pressed="stock" if f >= 2 else None)
        st = dict(code=CODE_DIGITS, size="L", colour="Lacivert", product=True,
                  title=("Stok Sorgulama", "Bu mağazada yoksa mağaza seçimini değiştir, diğer mağazalara bak."))
        st["store_focus"] = 15 < f < 36
        if f >= 36:
            st["store"] = "Tüm mağazalar"
        st["pressed"] = 74 <= f < 78
        return stock_form(**st)

    def draw_popover(f):
        if 17 <= f < 36:
            return options_list(FORM_X, rows_y, FIELD_W, OTHER_ROWS, hover=1 if f >= 29 else None)
        if 76 <= f < 88:
            return busy("Diğer mağazalar sorgulanıyor…")
        return []

    tl.drawn("area", lambda f: [rect(0, 0, 960, 540, color=INK, fillAlpha=0)], frames=[1])
    tl.drawn("device", lambda f: device("Kadıköy Mağazası · Kasa 2 · 14:36"), frames=[1])
    tl.drawn("sidebar", lambda f: sidebar("home" if f < 4 else "stock"))
    tl.drawn("screen", draw_screen)
    tl.drawn("popover", draw_popover)
    tl.drawn("spinner", lambda f: spinner((CX0 + CX1) / 2, CY0 + 200, 18, f) if 76 <= f < 88 else [])
    slide_in(tl, "result", 88, "McOtherStoresResult", RESULT_X, RESULT_Y, out_at=106)
    slide_in(tl, "toast", 112, "McToastSearchDone", 0, 0, dy=30, out_at=frames - 10, out_frames=9)
    sizes = hand_and_hot_spots(tl, stops, rests={44: (FORM_X + FIELD_W + 60, F_STORE_Y + 20), 78: rest,
                                                 86: rest, 112: (CX1 - 60, CY0 + 380)})
    return symbol("DigerMagazaStokArama", tl.xml_layers(), frames=frames,
                  comment="Searching the other stores' stock: home, the filled search form, the store list set "
                          "to all stores, SORGULA, the list of stores with stock, TAMAM; then a toast."), sizes


# =========================================================================== reserving in another store

R_STEP_Y = CY0 + 64
R_CODE_Y = CY0 + 122
R_STORE_Y = R_CODE_Y + 80
R_AVAIL_Y = R_STORE_Y + 60
RESERVE_BOX = (CX1 - 190, R_STORE_Y - 2, 190, 44)
CONFIRM_Y, CONFIRM_H = R_STEP_Y + 38, 196
PROGRESS_Y = CONFIRM_Y + 24
STORE_LIST = [("Bakırköy", "2 adet"), ("Nişantaşı", "1 adet"), ("Ataşehir", "Stokta yok")]
CUSTOMER = "Ayşe Yılmaz"
PHONE = "0532 418 27 90"


def steps_bar(current):
    names = ["Ürün", "Mağaza", "Müşteri", "Onay"]
    out = []
    x = CX0
    for i, n in enumerate(names):
        done, on = i < current, i == current
        colour = GREEN if done else (TEAL if on else GREY_LINE)
        out.append(circle(x + 13, R_STEP_Y + 13, 13, color=colour if (done or on) else WHITE, line=2, lineColor=colour))
        if done:
            out += check_mark(x + 13, R_STEP_Y + 13, 10, WHITE, 2.4)
        else:
            out.append(label(str(i + 1), x, R_STEP_Y + 2, 26, size=13, color=WHITE if on else FAINT, bold=True,
                             align="center"))
        out.append(label(n, x + 32, R_STEP_Y + 3, 80, size=13, color=INK if (done or on) else FAINT, bold=on))
        if i < len(names) - 1:
            out.append(rect(x + 100, R_STEP_Y + 12, 40, 2, color=GREEN if done else GREY_LINE))
        x += 150
    return out


def reserve_availability(x, y, w, phase):
    """The chosen store's availability: a spinner while it is asked, then the answer."""
    out = [rect(x, y, w, 66, radius=10, color=WHITE, line=1, lineColor=CARD_LINE)]
    if phase == "asking":
        out += spinner(x + 30, y + 33, 11, 0)
        out.append(label("Bakırköy stoğu kontrol ediliyor…", x + 54, y + 21, w - 70, size=14, color=TEAL_DARK, bold=True))
        return out
    out.append(item("clip", symbol="McGarmentPicture", frame=PRODUCT["garment"], x=x + 8, y=y + 5, scale=0.78,
                    playing=False))
    out.append(label(PRODUCT["name"] + " · L · Lacivert", x + 76, y + 10, w - 250, size=14, bold=True))
    out.append(label("Ayırma süresi 48 saat · Teslim: Bakırköy", x + 76, y + 34, w - 250, size=12, color=MUTED))
    out.append(rect(x + w - 166, y + 17, 150, 32, radius=16, color=GREEN_PALE, line=1.5, lineColor=GREEN))
    out.append(label("Stokta 2 adet var", x + w - 166, y + 22, 150, size=13, color=GREEN_DARK, bold=True, align="center"))
    return out


def reserve_screen(f):
    title = ("Rezervasyon", "Ürünü başka mağazadan müşteri adına ayırt.")
    if f < 98:
        code = CODE_DIGITS if f >= 23 else ""
        out = page_title(*title) + steps_bar(0 if f < 42 else 1)
        out += field(FORM_X, R_CODE_Y, 300, "Ürün Kodu", code, "Barkodu okut ya da yaz", focused=15 < f < 27,
                     done=f >= 27, icon="barcode")
        store = "Bakırköy" if f >= 44 else ""
        out += field(FORM_X, R_STORE_Y, 300, "Teslim Alınacak Mağaza", store, "Mağaza seç", focused=31 < f < 44,
                     done=f >= 44, icon="chevron")
        if f >= 27:
            out.append(item("clip", symbol="McGarmentPicture", frame=PRODUCT["garment"], x=FORM_X + 330,
                            y=R_CODE_Y - 24, scale=1.0, playing=False))
            out.append(label(PRODUCT["name"], FORM_X + 412, R_CODE_Y - 10, 200, size=15, bold=True))
            out.append(label("Beden L · Lacivert", FORM_X + 412, R_CODE_Y + 14, 200, size=13, color=MUTED))
        if f >= 46:
            out += reserve_availability(FORM_X, R_AVAIL_Y, CX1 - CX0, "asking" if f < 62 else "ok")
        if f >= 64:
            out += button(*RESERVE_BOX, "REZERVE ET", "coral", pressed=97 <= f < 100, icon="check")
        return out
    if f < 134:
        out = page_title(*title) + steps_bar(2)
        out += field(FORM_X, R_CODE_Y, 300, "Müşteri Adı Soyadı", CUSTOMER if f >= 125 else "",
                     "Ad Soyad" if f < 118 else "", focused=116 < f < 125, done=f >= 125, icon="person")
        out += field(FORM_X, R_STORE_Y, 300, "Telefon", PHONE if f >= 133 else "",
                     "05xx xxx xx xx" if f < 127 else "", focused=125 < f < 133, done=f >= 133, icon="phone")
        out.append(card(FORM_X + 330, R_CODE_Y - 22, CX1 - CX0 - 330, 150))
        out.append(label("REZERVASYON", FORM_X + 346, R_CODE_Y - 10, 200, size=12, color=MUTED, bold=True))
        out.append(item("clip", symbol="McGarmentPicture", frame=PRODUCT["garment"], x=FORM_X + 342, y=R_CODE_Y + 14,
                        scale=0.9, playing=False))
        out.append(label(PRODUCT["name"], FORM_X + 414, R_CODE_Y + 18, 180, size=14, bold=True))
        out.append(label("L · Lacivert · 1 adet", FORM_X + 414, R_CODE_Y + 40, 180, size=12, color=MUTED))
        out.append(label("Bakırköy Mağazası", FORM_X + 414, R_CODE_Y + 60, 180, size=12, color=TEAL_DARK, bold=True))
        out.append(rect(FORM_X + 346, R_CODE_Y + 92, CX1 - CX0 - 362, 1, color=RULE))
        out.append(label("Ayırma süresi: 48 saat", FORM_X + 346, R_CODE_Y + 100, 240, size=12, color=MUTED))
        out += button(FORM_X, R_STORE_Y + 62, 170, 44, "KAYDET", "coral", pressed=134 <= f < 137, icon="check")
        return out
    return page_title(*title) + steps_bar(3 if f >= 180 else 2)


def reserve_typing(f):
    """The customer's name and phone as they are typed."""
    if 116 < f < 125:
        name = CUSTOMER if f >= 123 else (CUSTOMER[:6] if f >= 120 else (CUSTOMER[:3] if f >= 118 else ""))
        return typed(FORM_X, R_CODE_Y, 300, name, caret=True)
    if 125 < f < 133:
        phone = PHONE if f >= 131 else (PHONE[:8] if f >= 129 else (PHONE[:4] if f >= 127 else ""))
        return typed(FORM_X, R_STORE_Y, 300, phone, caret=True)
    return []


def reserve_progress(f):
    """The sending bar's fill and percentage (its card is in the tail)."""
    if not 136 <= f < 180:
        return []
    x, w = CX0 + 60, CX1 - CX0 - 120
    done = min(1.0, max(0.0, (f - 140) / 34.0))
    out = [rect(x, PROGRESS_Y + 70, max(14, w * round(done, 2)), 14, radius=7, color=TEAL)] if done > 0 else []
    out.append(label("%%%d" % int(done * 100), CX0, PROGRESS_Y + 96, CX1 - CX0, size=14, color=MUTED,
                     align="center"))
    return out




def reservation_card_symbol():
    w, h = CX1 - CX0, CONFIRM_H
    out = [card(0, 0, w, h), circle(40, 40, 22, color=GREEN)] + check_mark(40, 40, 18, WHITE, 3.6) + [
        label("Rezervasyon oluşturuldu", 74, 18, 400, size=20, color=GREEN_DARK, bold=True),
        label("Rezervasyon No: RZV-20417", 74, 46, 400, size=14, color=MUTED, bold=True)]
    rows = [["Müşteri", CUSTOMER], ["Telefon", PHONE], ["Ürün", PRODUCT["name"] + " · L · Lacivert"],
            ["Teslim", "Bakırköy Mağazası · 48 saat içinde"]]
    y = 82
    for k, v in rows:
        out.append(label(k, 24, y, 120, size=13, color=MUTED, bold=True))
        out.append(label(v, 140, y, w - 160, size=14))
        if k != rows[-1][0]:
            out.append(rect(24, y + 25, w - 48, 1, color=RULE))
        y += 27
    return symbol("McReservationDone", [layer("card", [key(1, out)])],
                  comment="The reservation's confirmation card (placed at the content area).")


ROW_Y = CONFIRM_Y + CONFIRM_H + 16
SMS_BOX = (CX0 + 4, ROW_Y + 9, 24, 24)


def reserve_tail(f):
    """Sending, the SMS check box, the receipt and TAMAM (frames from 134)."""
    out = []
    if 136 <= f < 180:
        out += [card(CX0, PROGRESS_Y, CX1 - CX0, 150),
                label("Bakırköy mağazasına iletiliyor…", CX0, PROGRESS_Y + 26, CX1 - CX0, size=17, color=TEAL_DARK,
                      bold=True, align="center"),
                rect(CX0 + 60, PROGRESS_Y + 70, CX1 - CX0 - 120, 14, radius=7, color=PAGE, line=1, lineColor=RULE)]
    if f >= 188:
        sx, sy, sw, sh = SMS_BOX
        ticked = f >= 251
        out.append(rect(sx, sy, sw, sh, radius=6, color=TEAL if ticked else WHITE, line=2,
                        lineColor=TEAL if ticked else FIELD_LINE))
        if ticked:
            out += check_mark(sx + 12, sy + 12, 12, WHITE, 2.6)
        out.append(label("Müşteriye SMS gönder", sx + 34, sy + 1, 220, size=14, bold=ticked))
        if f >= 253:
            out.append(label("Gönderildi: 0532 *** ** 90", sx + 34, sy + 22, 220, size=12, color=GREEN_DARK,
                             bold=True))
        out += button(PRINT_BOX[0], PRINT_BOX[1], PRINT_BOX[2], PRINT_BOX[3], "FİŞ YAZDIR", "ghost",
                      pressed=259 <= f < 262, icon="print")
        out += button(DONE_BOX[0], DONE_BOX[1], DONE_BOX[2], DONE_BOX[3], "TAMAM", "teal", pressed=271 <= f < 274)
    return out


PRINT_BOX = (CX1 - 330, ROW_Y, 164, 42)
DONE_BOX = (CX1 - 150, ROW_Y, 150, 42)


def receipt_symbol():
    w, h = 150, 118
    out = [rect(0, 0, w, h, color=WHITE, line=1, lineColor=RULE, shadow=10, shadowY=4, shadowAlpha=0.2),
           label("KORVELO", 0, 8, w, size=12, bold=True, align="center"),
           label("Rezervasyon Fişi", 0, 26, w, size=11, color=MUTED, align="center"),
           label("RZV-20417", 0, 44, w, size=13, bold=True, align="center")]
    out += barcode(w / 2 - 18, 68, 22, INK)
    out += barcode(w / 2 + 2, 68, 22, INK)
    out.append(label("Bakırköy · 48 saat", 0, 94, w, size=10, color=MUTED, align="center"))
    return symbol("McReservationSlip", [layer("slip", [key(1, out)])], comment="The printed reservation slip.")


def diger_magaza_stok_rezervasyon():
    frames = 330
    tl = Timeline(frames)
    list_y = R_STORE_Y + 44
    stops = [
        Stop(1, "_here", tile_box("reserve")),
        Stop(15, "_here1", (FORM_X, R_CODE_Y, 300, 40)),
        Stop(31, "_here2", (FORM_X, R_STORE_Y, 300, 40)),
        Stop(41, "_here3", store_row_box(0, list_y, 300)),
        Stop(97, "_here4", RESERVE_BOX),
        Stop(116, "_here5", (FORM_X, R_CODE_Y, 300, 40)),
        Stop(125, "_here6", (FORM_X, R_STORE_Y, 300, 40)),
        Stop(133, "_here7", (FORM_X, R_STORE_Y + 62, 170, 44)),
        Stop(249, "_here8", SMS_BOX),
        Stop(259, "_here9", PRINT_BOX),
        Stop(271, "_here10", DONE_BOX),
    ]
    rest = (CX1 - 30, CY0 + 300)

    def draw_screen(f):
        if f < 4:
            return home(pressed="reserve" if f >= 2 else None)
        return reserve_screen(f)

    def draw_popover(f):
        if 17 <= f < 23:
            y = R_CODE_Y + 6 + (f - 17) * 5
            return [rect(FORM_X + 6, y, 288, 3, radius=1.5, color=RED, shadow=6, shadowColor=RED, shadowAlpha=0.6)]
        if 33 <= f < 44:
            return options_list(FORM_X, list_y, 300, STORE_LIST, hover=0 if f >= 38 else None)
        return []

    tl.drawn("area", lambda f: [rect(0, 0, 960, 540, color=INK, fillAlpha=0)], frames=[1])
    tl.drawn("device", lambda f: device("Kadıköy Mağazası · Kasa 2 · 14:41"), frames=[1])
    tl.drawn("sidebar", lambda f: sidebar("home" if f < 4 else "reserve"))
    tl.drawn("screen", draw_screen)
    tl.drawn("popover", draw_popover)
    tl.drawn("typing", reserve_typing)
    slide_in(tl, "card", 180, "McReservationDone", CX0, CONFIRM_Y, out_at=276)
    tl.drawn("tail", reserve_tail)
    tl.drawn("progress", reserve_progress)
    tl.tween_key("slip", 1, [])
    tl.tween_key("slip", 261, [item("clip", name="mcSlip", symbol="McReservationSlip", x=PRINT_BOX[0] + 10,
                                    y=PRINT_BOX[1] - 10, alpha=0, scaleY=0.2)], tween=True, ease=0.6)
    tl.tween_key("slip", 268, [item("clip", name="mcSlip", symbol="McReservationSlip", x=PRINT_BOX[0] + 10,
                                    y=PRINT_BOX[1] - 128)])
    tl.tween_key("slip", 276, [item("clip", name="mcSlip", symbol="McReservationSlip", x=PRINT_BOX[0] + 10,
                                    y=PRINT_BOX[1] - 128)], tween=True)
    tl.tween_key("slip", 284, [item("clip", name="mcSlip", symbol="McReservationSlip", x=PRINT_BOX[0] + 10,
                                    y=PRINT_BOX[1] - 140, alpha=0)])
    tl.tween_key("slip", 285, [])
    slide_in(tl, "toast", 286, "McToastReserved", 0, 0, dy=30, out_at=frames - 10, out_frames=9)
    sizes = hand_and_hot_spots(tl, stops, rests={50: rest, 80: rest, 104: rest, 140: rest, 200: rest,
                                                 286: (CX1 - 60, CY0 + 380)})
    return symbol("DigerMagazaStokRezervasyon", tl.xml_layers(), frames=frames,
                  comment="Reserving stock in another store: home, the product code scanned, the store chosen, "
                          "its stock checked, REZERVE ET, the customer's name and phone, KAYDET, the confirmation, "
                          "the SMS box, the slip printed, TAMAM; then a toast."), sizes


# =========================================================================== the procedure game

BOARD_W, BOARD_H = 900, 540
CARD_W, CARD_H = 380, 56
LIST_H = 7 * (CARD_H - 4) + 4    # the shipped seven actions, stacked 4 over each other
TITLE_H = 52
POOL_X, RES_X = 30, 490
HOLDER_Y = TITLE_H + 8
LIST_Y = HOLDER_Y + 36
HOLDER_H = LIST_Y - HOLDER_Y + LIST_H + 8

LOOKS = [("blue_Item", BLUE_PALE, BLUE), ("purple_Item", PURPLE_PALE, PURPLE), ("green_Item", GREEN_PALE, GREEN),
         ("yellow_Item", "#FFF4D6", YELLOW_DARK), ("red_Item", RED_PALE, RED)]


def card_body(fill, line, width=2, name=None, visible=None, shadow=False):
    return rect(2, 5, CARD_W - 4, CARD_H - 10, radius=10, color=fill, line=width, lineColor=line, name=name,
                visible=visible, **({"shadow": 6, "shadowY": 2, "shadowAlpha": 0.14} if shadow else {}))


def card_frame():
    """The whole height a card or slot takes in a list (the lists stack by it)."""
    return rect(0, 0, CARD_W, CARD_H, color=WHITE, fillAlpha=0)


def procedure_item():
    layers = [
        layer("base", [key(1, [card_frame(), card_body(WHITE, "#D5DBE3", 1.5, shadow=True)])]),
        layer("looks", [key(1, [card_body(fill, line, name=name, visible=False) for name, fill, line in LOOKS])]),
        layer("icons", [key(1, [
            item("clip", name="optionIcon", symbol="McProcOptionIcon", x=12, y=14, playing=False),
            item("clip", name="numberIcon", symbol="McProcNumberIcon", x=12, y=14, playing=False, visible=False)])]),
        layer("texts", [key(1, [
            text("", name="nextOrderNo", x=12, y=17, width=28, height=22, size=14, bold=True, color=WHITE,
                 align="center"),
            text("Ürünün etiketini ve hasarsız olduğunu kontrol et", name="txtAction", x=50, y=8, width=262,
                 height=40, size=14, color=INK, multiline=True, wordWrap=True)])]),
        layer("badges", [key(1, [
            item("clip", name="up2", symbol="McProcBadgeUp", x=318, y=16, playing=False),
            item("clip", name="down1", symbol="McProcBadgeDown", x=318, y=16, playing=False)])]),
    ]
    return symbol("ProcedureItem", layers,
                  comment="An action card, %d x %d: its five looks, the pool's grip icon and the answer list's "
                          "number, the action in two lines and the check's badges." % (CARD_W, CARD_H))


def option_icon():
    dots = [circle(9 + dx * 8, 9 + dy * 7, 2.2, color=GREY) for dx in (0, 1) for dy in (-0.35, 0.65, 1.65)]
    return symbol("McProcOptionIcon", [layer("icon", [key(1, [circle(14, 14, 14, color=PAGE, line=1.5,
                                                                      lineColor=RULE)] + dots)])],
                  comment="The grip on a card in the pool.")


def number_icon():
    return symbol("McProcNumberIcon", [layer("icon", [key(1, [circle(14, 14, 14, color=TEAL, line=2,
                                                                      lineColor=TEAL_DARK)])])],
                  comment="The disc under a card's position number in the answer list.")


def badge(name, caption, fill, line):
    return symbol(name, [layer("badge", [key(1, [
        rect(0, 0, 48, 24, radius=12, color=fill, line=1.5, lineColor=line, shadow=6, shadowY=2, shadowAlpha=0.2),
        label(caption, 0, 2, 48, size=14, color=WHITE, bold=True, align="center")])])],
        comment="A score badge of a card.")


def empty_item():
    def slot(name, fill, line, caption, ink):
        return symbol(name, [layer("slot", [key(1, [
            card_frame(),
            rect(2, 5, CARD_W - 4, CARD_H - 10, radius=10, color=fill, line=2, lineColor=line),
            rect(6, 9, CARD_W - 12, CARD_H - 18, radius=7, line=1, lineColor=line, lineAlpha=0.5),
            circle(26, CARD_H / 2, 14, color=WHITE, line=2, lineColor=line),
            label(caption, 50, CARD_H / 2 - 12, CARD_W - 70, size=14, color=ink, bold=True)])])],
            comment="A look of the empty slot.")
    parts = [slot("McProcSlotGrey", "#EEF1F5", "#B8C0CC", "Kartı buraya sürükle", "#8A91A0"),
             slot("McProcSlotYellow", "#FFF4D6", YELLOW_DARK, "Eksik adımlar var: kart ekle", "#8A5A00")]
    body = symbol("ProcedureEmptyItem", [
        layer("looks", [key(1, [item("clip", name="greyItem", symbol="McProcSlotGrey", playing=False),
                                item("clip", name="yellowItem", symbol="McProcSlotYellow", playing=False,
                                     visible=False)])]),
        layer("number", [key(1, [text("1", name="nextOrderNo", x=12, y=17, width=28, height=22, size=14, bold=True,
                                      color="#8A91A0", align="center")])])],
        comment="The answer list's empty slot, as high as a card: grey, or yellow as the check's hint.")
    return parts + [body]


def separator():
    w = CARD_W
    return symbol("McProcSeparator", [layer("line", [key(1, [
        rect(6, 8, w - 12, 4, radius=2, color=CORAL, shadow=6, shadowColor=CORAL, shadowAlpha=0.5),
        circle(6, 10, 5, color=WHITE, line=2.5, lineColor=CORAL),
        circle(w - 6, 10, 5, color=WHITE, line=2.5, lineColor=CORAL)])])],
        comment="The insertion line of a drag: its line lies 10 below its origin, in the seam between two cards "
                "whose lower one starts 8 below the origin.")


def my_button():
    w, h = 230, 46

    def face(fill, line, ink, shine, dy=0, alpha=None, shadow=True):
        fade = {"alpha": alpha} if alpha else {}
        out = [rect(0, dy, w, h, radius=h / 2, color=fill, line=2, lineColor=line,
                    **({"shadow": 8, "shadowY": 3, "shadowAlpha": 0.24} if shadow else {}), **fade)]
        if shine:
            out.append(rect(h / 2, dy + 5, w - h, 8, radius=4, color=WHITE, fillAlpha=0.18, **fade))
        out += check_mark(44, h / 2 + dy, 14, ink, 3, **fade)
        out.append(label("KONTROL ET", 28, dy + 11, w - 36, size=17, color=ink, bold=True, align="center", **fade))
        return out

    keys = [key(1, face(CORAL, CORAL_DARK, WHITE, True)),
            key(2, face(CORAL_LIGHT, "#E0634F", WHITE, True)),
            key(3, face(GREY, "#8D93A1", WHITE, False, alpha=0.6, shadow=False))]
    # Captions differ per frame in colour only, so each frame keeps its own.
    return symbol("MyButton", [layer("face", keys)], frames=3,
                  comment="The check button: frame 1 normal, 2 pointer over, 3 disabled.")


def simple_button(name, w, h, caption, fill, line, over, down):
    def face(f, l, dy, shadow):
        return [rect(0, dy, w, h, radius=h / 2, color=f, line=2, lineColor=l,
                     **({"shadow": 8, "shadowY": 3, "shadowAlpha": 0.22} if shadow else {})),
                rect(h / 2, dy + 5, w - h, 7, radius=3.5, color=WHITE, fillAlpha=0.18),
                label(caption, 0, dy + (h - 26) / 2 + 1, w, size=16, color=WHITE, bold=True, align="center")]
    layers = [layer("face", [key(1, face(fill, line, 0, True)), key(2, face(over, line, 0, True)),
                             key(3, face(down, line, 2, False))])]
    out = symbol(name, layers, frames=3, comment="A simple button: up, over, down.")
    return out.replace('<symbol name="%s"' % name, '<symbol name="%s" button="true"' % name, 1)


def help_button():
    def face(fill, dy):
        return [circle(18, 18 + dy, 17, color=fill, line=2, lineColor=WHITE),
                label("?", 0, 5 + dy, 36, size=20, color=WHITE, bold=True, align="center")]
    layers = [layer("face", [key(1, face(TEAL_DARK, 0)), key(2, face(TEAL_LIGHT, 0)), key(3, face(TEAL_DEEP, 1))])]
    out = symbol("McProcHelpButton", layers, frames=3, comment="The help button: shows the instruction again.")
    return out.replace('<symbol name="McProcHelpButton"', '<symbol name="McProcHelpButton" button="true"', 1)


def scroller():
    track = symbol("McProcScrollTrack", [layer("track", [key(1, [rect(0, 0, 8, LIST_H, radius=4, color="#DDE2E9")])])],
                   comment="The procedure lists' scroll track.")
    knob = symbol("McProcScrollKnob", [layer("knob", [
        key(1, [rect(0, 0, 8, 64, radius=4, color=TEAL)]), key(2, [rect(0, 0, 8, 64, radius=4, color=TEAL_LIGHT)])])],
        frames=2, labels=[("up", 1), ("over", 2)], comment="The procedure lists' scroll knob.")
    bar = symbol("McVScroller2", [
        layer("track", [key(1, [item("clip", name="mcScrollTrack", symbol="McProcScrollTrack")])]),
        layer("knob", [key(1, [item("clip", name="mcKnob", symbol="McProcScrollKnob", playing=False)])])],
        comment="A narrow vertical scrollbar: mcScrollTrack and mcKnob.")
    return [track, knob, bar]


def list_panel():
    return symbol("McProcListPanel", [layer("view", [key(1, [rect(0, 0, CARD_W, LIST_H, color=WHITE, fillAlpha=0)])])],
                  comment="A procedure list's panel: its one child is the viewport, %d x %d." % (CARD_W, LIST_H))


def holder(name, fill, line, icon):
    w = CARD_W + 40
    out = [rect(0, 0, w, HOLDER_H, radius=14, color=fill, line=1.5, lineColor=line)]
    out += icon
    return symbol(name, [layer("holder", [key(1, out)])], comment="The well behind a list.")


def popup_mc():
    w, h = 500, 300
    x0, y0 = (BOARD_W - w) / 2, (BOARD_H - h) / 2 - 10
    out = [rect(x0, y0, w, h, radius=14, color=WHITE, shadow=24, shadowY=10, shadowAlpha=0.4),
           rect(x0, y0, w, 56, radius=14, color=TEAL), rect(x0, y0 + 40, w, 16, color=TEAL),
           rect(x0 + 24, y0 + 14, 22, 28, radius=3, color=WHITE), rect(x0 + 30, y0 + 10, 10, 6, radius=2, color=YELLOW),
           rect(x0 + 28, y0 + 22, 14, 2, color=TEAL), rect(x0 + 28, y0 + 28, 14, 2, color=TEAL),
           rect(x0 + 28, y0 + 34, 9, 2, color=TEAL),
           label("GÖREV", x0 + 56, y0 + 14, 300, size=20, color=WHITE, bold=True),
           text("Müşteri fişiyle birlikte aldığı kazağı bir beden büyüğüyle değiştirmek istiyor. Yapılması "
                "gerekenleri doğru sıraya koy.", name="txtDescription", x=x0 + 34, y=y0 + 76, width=w - 68, height=108,
                size=17, color=INK, align="center", multiline=True, wordWrap=True, leading=3),
           label("Kartları sürükleyip sağdaki listeye sırayla bırak, sonra KONTROL ET'e bas.", x0 + 34, y0 + 186,
                 w - 68, size=13, color=MUTED, align="center")]
    return symbol("PopupMc", [layer("card", [key(1, out)]),
                              layer("ok", [key(1, [item("clip", name="okayButton", symbol="McProcStartButton",
                                                        x=(BOARD_W - 190) / 2, y=y0 + h - 70)])])],
                  comment="The instruction pop-up, drawn at its place on the board.")


def result_mc():
    w, h = 560, 372
    x0, y0 = (BOARD_W - w) / 2, (BOARD_H - h) / 2 - 6
    out = [rect(x0, y0, w, h, radius=16, color=WHITE, shadow=26, shadowY=10, shadowAlpha=0.42),
           rect(x0, y0, w, 96, radius=16, color=TEAL), rect(x0, y0 + 70, w, 26, color=TEAL)]
    for sx, sy, r, colour in [(60, 30, 11, YELLOW), (96, 62, 6, YELLOW_LIGHT), (34, 66, 5, CORAL_LIGHT),
                              (w - 60, 34, 11, YELLOW), (w - 98, 64, 6, YELLOW_LIGHT), (w - 34, 70, 5, CORAL_LIGHT)]:
        out.append(poly(star_points(x0 + sx, y0 + sy, r, r * 0.45), color=colour))
    out += [text("Tebrikler!", name="txtTitle", x=x0, y=y0 + 18, width=w, height=40, size=28, bold=True, color=WHITE,
                 align="center"),
            label("Adımları doğru sıraya koydun.", x0, y0 + 58, w, size=15, color="#D5EEF2", align="center")]
    tiles = [("DENEME", "txtNumberOfTry", "1", TEAL, TEAL_PALE), ("ENERJİ", "txtEnergyEarned", "8", CORAL, "#FFEDEA"),
             ("DENEYİM", "txtExperienceEarned", "16", "#C08A12", "#FFF6DD"), ("PUAN", "txtScoreEarned", "600", GREEN,
                                                                             GREEN_PALE)]
    tw, gap = 118, 12
    tx = x0 + (w - 4 * tw - 3 * gap) / 2
    for i, (cap, name, value, ink, pale) in enumerate(tiles):
        x = tx + i * (tw + gap)
        out += [rect(x, y0 + 118, tw, 132, radius=12, color=pale, line=1.5, lineColor=ink),
                label(cap, x, y0 + 130, tw, size=12, color=ink, bold=True, align="center"),
                text(value, name=name, x=x, y=y0 + 156, width=tw, height=44, size=30, bold=True, color=INK,
                     align="center")]
        if name == "txtEnergyEarned":
            out.append(poly([(x + 62, y0 + 208), (x + 50, y0 + 228), (x + 58, y0 + 228), (x + 54, y0 + 242),
                             (x + 68, y0 + 222), (x + 60, y0 + 222), (x + 64, y0 + 208)], color=CORAL))
        elif name == "txtExperienceEarned":
            out.append(label("XP", x, y0 + 212, tw, size=15, color="#C08A12", bold=True, align="center"))
        elif name == "txtNumberOfTry":
            out.append(label("kontrol", x, y0 + 212, tw, size=13, color=MUTED, align="center"))
        else:
            out.append(label("puan", x, y0 + 212, tw, size=13, color=MUTED, align="center"))
    progress = item("clip", name="mcEnergyProgress", symbol="McProcEnergyProgress", x=x0 + 40, y=y0 + 266)
    return symbol("ResultMc", [layer("card", [key(1, out)]), layer("progress", [key(1, [progress])]),
                               layer("ok", [key(1, [item("clip", name="okayButton", symbol="McProcOkButton",
                                                         x=(BOARD_W - 190) / 2, y=y0 + h - 70)])])],
                  comment="The result panel, drawn at its place on the board.")


def energy_progress():
    w = 480
    out = [rect(0, 0, w, 16, radius=8, color=PAGE, line=1, lineColor=RULE),
           rect(0, 0, w * 0.72, 16, radius=8, color=YELLOW, line=1, lineColor=YELLOW_DARK),
           rect(8, 3, w * 0.72 - 16, 4, radius=2, color=WHITE, fillAlpha=0.35)]
    for i in range(1, 5):
        out.append(rect(w * i / 5, 3, 1.5, 10, color=WHITE, fillAlpha=0.7))
    return symbol("McProcEnergyProgress", [layer("bar", [key(1, out)])], comment="The result panel's gauge artwork.")


def cover():
    return symbol("McProcCover", [layer("cover", [key(1, [rect(0, 0, BOARD_W, BOARD_H, radius=16, color=INK,
                                                                fillAlpha=0.55)])])],
                  comment="Covers the board and keeps input from its lists and buttons.")


def game_mc():
    board = [rect(0, 0, BOARD_W, BOARD_H, radius=16, color=WHITE, line=1, lineColor=CARD_LINE, shadow=26, shadowY=10,
                  shadowAlpha=0.38),
             rect(0, 0, BOARD_W, TITLE_H, radius=16, color=TEAL), rect(0, TITLE_H - 16, BOARD_W, 16, color=TEAL),
             rect(0, TITLE_H - 2, BOARD_W, 2, color=TEAL_DARK)]
    arrow = [circle(BOARD_W / 2, LIST_Y + LIST_H / 2, 15, color=CORAL, line=2, lineColor=CORAL_DARK, shadow=8,
                    shadowY=3, shadowAlpha=0.25),
             poly(stroke_points(BOARD_W / 2 - 7, LIST_Y + LIST_H / 2, BOARD_W / 2 + 4, LIST_Y + LIST_H / 2, 3),
                  color=WHITE),
             poly([(BOARD_W / 2 + 1, LIST_Y + LIST_H / 2 - 6), (BOARD_W / 2 + 8, LIST_Y + LIST_H / 2),
                   (BOARD_W / 2 + 1, LIST_Y + LIST_H / 2 + 6)], color=WHITE)]
    layers = [
        layer("board", [key(1, board)]),
        layer("holders", [key(1, [
            item("clip", name="poolHolder", symbol="McProcPoolHolder", x=POOL_X - 20, y=HOLDER_Y),
            item("clip", name="resultHolder", symbol="McProcResultHolder", x=RES_X - 20, y=HOLDER_Y)])]),
        layer("arrow", [key(1, arrow)]),
        layer("titles", [key(1, [
            text("Ürün Değişimi: 4 Adım", name="txtProcedureTitle", x=60, y=10, width=BOARD_W - 120, height=34, size=22,
                 bold=True, color=WHITE, align="center"),
            text("İŞLEM KARTLARI", name="poolTitle", x=POOL_X + 32, y=HOLDER_Y + 12, width=300, height=24, size=15,
                 bold=True, color=TEAL_DARK),
            text("DOĞRU SIRALAMA", name="resultTitle", x=RES_X + 32, y=HOLDER_Y + 12, width=300, height=24, size=15,
                 bold=True, color=TEAL_DARK)])]),
        layer("lists", [key(1, [
            item("clip", name="scrollPanel_pool", symbol="McProcListPanel", x=POOL_X, y=LIST_Y),
            item("clip", name="scrollPanel_result", symbol="McProcListPanel", x=RES_X, y=LIST_Y),
            item("clip", name="mcVScroller_pool", symbol="McVScroller2", x=POOL_X + CARD_W + 6, y=LIST_Y),
            item("clip", name="mcVScroller_result", symbol="McVScroller2", x=RES_X + CARD_W + 6, y=LIST_Y)])]),
        layer("separator", [key(1, [item("clip", name="seperatorMc", symbol="McProcSeparator", x=RES_X, y=LIST_Y,
                                         visible=False)])]),
        layer("buttons", [key(1, [
            item("clip", name="okayButton", symbol="MyButton", x=(BOARD_W - 230) / 2, y=HOLDER_Y + HOLDER_H + 10),
            item("clip", name="helpButton", symbol="McProcHelpButton", x=BOARD_W - 50, y=(TITLE_H - 36) / 2)])]),
        layer("cover", [key(1, [item("clip", name="coverMc", symbol="McProcCover", visible=False)])]),
        layer("popup", [key(1, [item("clip", name="popupMc", symbol="PopupMc", visible=False)])]),
        layer("result", [key(1, [item("clip", name="resultMc", symbol="ResultMc", visible=False)])]),
    ]
    return symbol("GameMc", layers,
                  comment="The procedure game's board, %d x %d: the action pool at the left, the answer list at the "
                          "right, the check button under them, the help button in the title bar; the cover, the "
                          "instruction pop-up and the result panel above." % (BOARD_W, BOARD_H))


def procedure_symbols():
    pool_icon = [rect(20, 14, 16, 19, radius=3, line=2, lineColor=TEAL),
                 rect(25, 10, 16, 19, radius=3, color=WHITE, line=2, lineColor=TEAL)]
    res_icon = [circle(29, 22, 10, color=TEAL)] + check_mark(29, 22, 10, WHITE, 2.4)
    return ([option_icon(), number_icon(),
             badge("McProcBadgeUp", "+2", GREEN, GREEN_DARK), badge("McProcBadgeDown", "–1", RED, RED_DARK),
             procedure_item()] + empty_item() +
            [separator(), my_button(),
             simple_button("McProcStartButton", 190, 46, "BAŞLA", CORAL, CORAL_DARK, CORAL_LIGHT, "#E85E4A"),
             simple_button("McProcOkButton", 190, 46, "TAMAM", TEAL, TEAL_DARK, TEAL_LIGHT, "#1A6B7B"),
             help_button()] + scroller() +
            [list_panel(), holder("McProcPoolHolder", "#F1F4F8", "#DDE2E9", pool_icon),
             holder("McProcResultHolder", "#C9E3E8", "#A7CFD7", res_icon), cover(), popup_mc(), energy_progress(),
             result_mc(), game_mc()])


# =========================================================================== file

COMMENT = """  The mini-games: the stock program's walkthroughs MagazaStokArama,
  DigerMagazaStokArama and DigerMagazaStokRezervasyon (their hot spots _here,
  _here1 ... on their stop frames, a pointer hand between them), and the
  procedure game's board GameMc with its cards ProcedureItem and
  ProcedureEmptyItem. Product pictures are McGarmentPicture of garments.xml.
  Written by tools/minigames/minigames.py: do not edit."""


def outputs(content_dir):
    walkthroughs, sizes = [], set()
    for make in (magaza_stok_arama, diger_magaza_stok_arama, diger_magaza_stok_rezervasyon):
        sym, used = make()
        walkthroughs.append(sym)
        sizes.update(used)
    parts = [hand_symbol()] + [hot_spot_symbol(w, h) for w, h in sorted(sizes)]
    parts += [result_card_symbol("McStockResultTrue", True), result_card_symbol("McStockResultFalse", False),
              other_result_symbol(), reservation_card_symbol(), receipt_symbol(),
              toast_symbol("McToastSearchDone", "Sorgu tamamlandı", "Müşteriye en yakın mağazayı söyleyebilirsin."),
              toast_symbol("McToastReserved", "Rezervasyon tamamlandı", "Ürün müşteri adına 48 saat ayrıldı.")]
    body = document(COMMENT, parts + walkthroughs + procedure_symbols())
    return {os.path.join(content_dir, "clips", "minigames.xml"): body}


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    content_dir = args[0] if args else os.path.join(HERE, "..", "..", "content")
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
        print("out of date: %s (run tools/minigames/minigames.py)" % path)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
