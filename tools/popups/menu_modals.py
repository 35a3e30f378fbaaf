"""The menu's pop-ups for content/clips/menu_modals.xml: sign-in, settings,
level list with its rows, help pages, statistics with its rows.

Each pop-up is a 960 x 540 symbol (an invisible area, so that the slide
covers the design height) with a white card and a teal title bar; the
controls are symbols of their own, drawn from a few helpers so that every
state of every control stays consistent. The kit's slider McSlider and
scrollbar McVScroller of library.xml are used as they are; the list skins
are drawn here in the look of McScrollPanel, at the sizes the lists need.

Used by popups.py, which writes the file and checks it.
"""

import math

import popups as P
from popups import (CARD_LINE, CORAL, CORAL_DARK, CORAL_LIGHT, GREY, GREY_LINE, INK, TEAL, TEAL_DARK, TEAL_DEEP,
                    TEAL_LIGHT, WHITE, YELLOW, YELLOW_DARK, YELLOW_LIGHT, band_points, circle, item, key, layer, poly,
                    star_points, stroke_points, symbol, text)

MUTED = "#6B7080"
PANEL, PANEL_LINE = "#F4F6F9", "#DDE1E8"
TEAL_PALE, TEAL_PALE_LINE = "#E6F4F6", "#CFE6EA"
YELLOW_PALE = "#FFF8E6"
CORAL_PALE = "#FFE9E5"
RAIL = "#DDE1E8"
DISABLED_BG = "#EEF0F4"


# --------------------------------------------------------------------------- shared parts

def area():
    """The 960 x 540 design space, invisible: its height is what the slide covers."""
    return layer("area", [key(1, [item("rect", width=960, height=540, color=INK, fillAlpha=0)])])


def card(x, y, w, h):
    return item("rect", x=x, y=y, width=w, height=h, radius=12, color=WHITE, line=1, lineColor=CARD_LINE, shadow=22,
                shadowY=10, shadowAlpha=0.35)


def band(x, y, w, h=60):
    """The teal title band: rounded at the top, square at the bottom, a darker rule under it."""
    return [item("rect", x=x, y=y, width=w, height=h, radius=12, color=TEAL),
            item("rect", x=x, y=y + h - 24, width=w, height=24, color=TEAL),
            item("rect", x=x, y=y + h - 3, width=w, height=3, color=TEAL_DARK)]


TITLE_W = 520


def title_clip(card_x, card_w, y, name="mcTitle"):
    """The title clip (txtTitle inside), centred on a band of `card_w` from `card_x`."""
    return item("clip", name=name, symbol="McMenuTitle", x=card_x + (card_w - TITLE_W) / 2, y=y + 13)


def menu_title():
    return symbol("McMenuTitle", [layer("text", [key(1, [
        text("BAŞLIK", name="txtTitle", width=TITLE_W, height=34, size=24, bold=True, color=WHITE,
             align="center")])])], comment="A pop-up's title: txtTitle, white on the teal band.")


def labelled(frames):
    return [(state, i) for i, state in enumerate(frames, start=1)]


BUTTON_FRAMES = ["up", "over", "down", "disabled"]
TOGGLE_FRAMES = ["up", "over", "down", "selected", "selected_over", "selected_down", "disabled"]


def ink_layers(frames, drawn):
    """One layer per ink colour, so that each text field keeps one colour:
    `drawn` maps a frame index to (ink, items)."""
    by_ink = {}
    for index, (ink, items) in drawn.items():
        by_ink.setdefault(ink, {})[index] = items
    layers = []
    for ink in sorted(by_ink):
        shown = by_ink[ink]
        keys = []
        for index in range(1, len(frames) + 1):
            if index in shown:
                keys.append(key(index, shown[index]))
            elif index - 1 in shown or index == 1:
                keys.append(key(index))
        layers.append(layer("ink" + ink[1:], keys))
    return layers


def arrow(cx, cy, ink, left=True, size=8, **fade):
    d = -1 if left else 1
    return [poly(stroke_points(cx - d * size * 0.9, cy, cx + d * size * 0.9, cy, 3.2), color=ink, **fade),
            poly([(cx + d * size * 1.3, cy), (cx + d * size * 0.2, cy - size * 0.95),
                  (cx + d * size * 0.2, cy + size * 0.95)], color=ink, **fade)]


def arrow_between(x0, y0, x1, y1, ink, size=9):
    """A straight arrow from (x0, y0) with its head at (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    bx, by = x1 - ux * size * 1.2, y1 - uy * size * 1.2
    return [poly(stroke_points(x0, y0, bx, by, 3.4), color=ink),
            poly([(x1, y1), (bx - uy * size, by + ux * size), (bx + uy * size, by - ux * size)], color=ink)]


def pill(name, caption, style, w, h, size=19, icon=None, icon_right=False, comment=None):
    styles = P.BUTTON_STYLES[style]  # the pause menu's pills, state by state
    body, drawn = [], {}
    for index, state in enumerate(BUTTON_FRAMES, start=1):
        fill, line, ink, dy, shadow_y, alpha = styles[state]
        fade = {"alpha": alpha} if alpha < 1 else {}
        shadow = {} if shadow_y is None else {"shadow": 8, "shadowY": shadow_y, "shadowAlpha": 0.22}
        body.append(key(index, [item("rect", y=dy, width=w, height=h, radius=h / 2, color=fill, line=2,
                                     lineColor=line, **fade, **shadow)]))
        parts = []
        tx, tw = 0, w
        if icon:
            ix = w - 30 if icon_right else 30
            parts += icon(ix, h / 2 + dy, ink, **fade)
            tx, tw = (14, w - 50) if icon_right else (36, w - 50)
        parts.append(text(caption, x=tx or None, y=(h - 30) / 2 + dy, width=tw, height=30, size=size, bold=True,
                          color=ink, align="center", **fade))
        drawn[index] = (ink, parts)
    return symbol(name, [layer("body", body)] + ink_layers(BUTTON_FRAMES, drawn), frames=len(BUTTON_FRAMES),
                  labels=labelled(BUTTON_FRAMES), comment=comment)


def back_button():
    """A round button with a left arrow, for the left end of a title band."""
    looks = {
        "up": (WHITE, TEAL_DARK, TEAL, 0, 1),
        "over": (TEAL_PALE, TEAL_DARK, TEAL_DARK, 0, 1),
        "down": ("#D3EAEE", TEAL_DEEP, TEAL_DEEP, 2, 1),
        "disabled": ("#E6E9EF", GREY_LINE, GREY, 0, 0.6),
    }
    body, drawn = [], {}
    for index, state in enumerate(BUTTON_FRAMES, start=1):
        fill, line, ink, dy, alpha = looks[state]
        fade = {"alpha": alpha} if alpha < 1 else {}
        shadow = {"shadow": 6, "shadowY": 1 if dy else 3, "shadowAlpha": 0.25} if state != "disabled" else {}
        body.append(key(index, [circle(21, 21 + dy, 20, color=fill, line=2, lineColor=line, **fade, **shadow)]))
        drawn[index] = (ink, arrow(20, 21 + dy, ink, left=True, size=8, **fade))
    return symbol("McBtnRoundBack", [layer("body", body)] + ink_layers(BUTTON_FRAMES, drawn),
                  frames=len(BUTTON_FRAMES), labels=labelled(BUTTON_FRAMES),
                  comment="The back button of the menu's pop-ups: a white disc with a teal arrow, 42 x 42.")


def back_at(card_x, card_y):
    return item("clip", name="mcBtnBack", symbol="McBtnRoundBack", x=card_x + 14, y=card_y + 9)


def spinner():
    dots = []
    for i in range(8):
        a = math.radians(-90 + 45 * i)
        dots.append(circle(16 * math.cos(a), 16 * math.sin(a), 4.2, color=TEAL, fillAlpha=round(1 - i * 0.11, 2)))
    keys = [key(1, [item("clip", name="mcDots", symbol="McProgressDots")], tween=True),
            key(24, [item("clip", name="mcDots", symbol="McProgressDots", rotation=345)])]
    return [symbol("McProgressDots", [layer("dots", [key(1, dots)])]),
            symbol("McProgressSpinner", [layer("turn", keys)], frames=24,
                   comment="The waiting indicator of the menu's pop-ups: eight teal dots turning around the "
                           "origin (the preloader's spinner lives in its own pack).")]


def progress(caption, name):
    """A waiting indicator with a caption, centred on its origin."""
    return symbol(name, [
        layer("plate", [key(1, [item("rect", x=-110, y=-46, width=220, height=96, radius=16, color=WHITE,
                                     fillAlpha=0.92, line=1, lineColor=CARD_LINE, shadow=10, shadowY=3,
                                     shadowAlpha=0.18)])]),
        layer("spinner", [key(1, [item("clip", name="mcSpinner", symbol="McProgressSpinner", y=-12)])]),
        layer("caption", [key(1, [text(caption, x=-110, y=14, width=220, height=26, size=15, bold=True,
                                       color=TEAL_DARK, align="center")])])])


def switch(name, frames, looks, labels, comment):
    """A sliding switch 66 x 36: `looks` maps a frame to (track, knob on the right, alpha, pressed)."""
    track, knob = [], []
    for index in range(1, frames + 1):
        colour, on, alpha, pressed = looks[index]
        fade = {"alpha": alpha} if alpha < 1 else {}
        line = TEAL_DARK if colour in (TEAL, TEAL_LIGHT, "#1A6B7B") else "#C6CBD5"
        track.append(key(index, [item("rect", width=66, height=36, radius=18, color=colour, line=2, lineColor=line,
                                      **fade)]))
        kx = 48 if on else 18
        knob.append(key(index, [circle(kx, 18 + (1 if pressed else 0), 13 if not pressed else 12.5, color=WHITE,
                                       line=1, lineColor="#C6CBD5", shadow=4, shadowY=1.5, shadowAlpha=0.3, **fade)]))
    return symbol(name, [layer("track", track), layer("knob", knob)], frames=frames, labels=labels, comment=comment)


def stat_icon(kind, cx, cy, s=1.0):
    """Small pictograms for the captions: smile, broom, star, trophy, flag, medal, music, voice, effect."""
    if kind == "smile":
        return P.smiley(cx, cy, 10 * s)
    if kind == "tidy":  # a folded stack
        return [item("rect", x=cx - 11 * s, y=cy + 2 * s, width=22 * s, height=7 * s, radius=2, color="#5B8DEF",
                     line=1, lineColor="#3F6FC9"),
                item("rect", x=cx - 10 * s, y=cy - 5 * s, width=20 * s, height=7 * s, radius=2, color=CORAL, line=1,
                     lineColor=CORAL_DARK),
                item("rect", x=cx - 11 * s, y=cy - 12 * s, width=22 * s, height=7 * s, radius=2, color="#7BC47F",
                     line=1, lineColor="#5AA05E")]
    if kind == "star":
        return [poly(star_points(cx, cy, 11 * s, 5 * s), color=YELLOW, line=1.5, lineColor=YELLOW_DARK)]
    if kind == "score":
        return [poly([(cx - 9 * s, cy - 10 * s), (cx + 9 * s, cy - 10 * s), (cx + 7 * s, cy + 1 * s),
                      (cx + 2 * s, cy + 4 * s), (cx - 2 * s, cy + 4 * s), (cx - 7 * s, cy + 1 * s)],
                     color=YELLOW, line=1.5, lineColor=YELLOW_DARK),
                item("rect", x=cx - 2 * s, y=cy + 4 * s, width=4 * s, height=4 * s, color=YELLOW_DARK),
                item("rect", x=cx - 7 * s, y=cy + 8 * s, width=14 * s, height=4 * s, radius=1.5, color=YELLOW,
                     line=1, lineColor=YELLOW_DARK)]
    if kind == "level":
        return [item("rect", x=cx - 10 * s, y=cy - 9 * s, width=20 * s, height=19 * s, radius=3, color=WHITE,
                     line=1.5, lineColor=TEAL),
                item("rect", x=cx - 10 * s, y=cy - 9 * s, width=20 * s, height=6 * s, radius=3, color=CORAL),
                circle(cx, cy + 3 * s, 3 * s, color=TEAL)]
    if kind == "rank":
        return [poly([(cx - 6 * s, cy - 12 * s), (cx - 1 * s, cy - 12 * s), (cx + 2 * s, cy - 3 * s),
                      (cx - 3 * s, cy - 3 * s)], color=CORAL),
                poly([(cx + 6 * s, cy - 12 * s), (cx + 1 * s, cy - 12 * s), (cx - 2 * s, cy - 3 * s),
                      (cx + 3 * s, cy - 3 * s)], color=TEAL_LIGHT),
                circle(cx, cy + 4 * s, 8 * s, color=YELLOW, line=1.5, lineColor=YELLOW_DARK),
                poly(star_points(cx, cy + 4 * s, 4.5 * s, 2 * s), color=WHITE)]
    if kind == "music":
        return [item("rect", x=cx + 2 * s, y=cy - 11 * s, width=3 * s, height=17 * s, color=TEAL),
                poly([(cx + 2 * s, cy - 11 * s), (cx + 11 * s, cy - 7 * s), (cx + 11 * s, cy - 2 * s),
                      (cx + 5 * s, cy - 5 * s)], color=TEAL),
                P.circle(cx - 1 * s, cy + 7 * s, 5 * s, color=TEAL)]
    if kind == "voice":
        return [item("rect", x=cx - 12 * s, y=cy - 10 * s, width=24 * s, height=16 * s, radius=6 * s, color=TEAL),
                poly([(cx - 6 * s, cy + 4 * s), (cx - 8 * s, cy + 11 * s), (cx + 1 * s, cy + 5 * s)], color=TEAL),
                circle(cx - 5 * s, cy - 2 * s, 1.8 * s, color=WHITE), circle(cx, cy - 2 * s, 1.8 * s, color=WHITE),
                circle(cx + 5 * s, cy - 2 * s, 1.8 * s, color=WHITE)]
    if kind == "fx":
        return [poly(star_points(cx - 2 * s, cy + 2 * s, 9 * s, 3.5 * s, spikes=4, turn=0), color=TEAL),
                poly(star_points(cx + 8 * s, cy - 7 * s, 5 * s, 2 * s, spikes=4, turn=0), color=TEAL_LIGHT)]
    if kind == "mute":
        cx0 = cx - 5 * s
        return [poly([(cx0 - 7 * s, cy - 4 * s), (cx0 - 2 * s, cy - 4 * s), (cx0 + 4 * s, cy - 10 * s),
                      (cx0 + 4 * s, cy + 10 * s), (cx0 - 2 * s, cy + 4 * s), (cx0 - 7 * s, cy + 4 * s)], color=TEAL),
                poly(stroke_points(cx + 3 * s, cy - 5 * s, cx + 12 * s, cy + 5 * s, 2.6), color=CORAL),
                poly(stroke_points(cx + 3 * s, cy + 5 * s, cx + 12 * s, cy - 5 * s, 2.6), color=CORAL)]
    if kind == "share":
        return [circle(cx - 8 * s, cy, 4.5 * s, color=TEAL), circle(cx + 8 * s, cy - 8 * s, 4.5 * s, color=TEAL),
                circle(cx + 8 * s, cy + 8 * s, 4.5 * s, color=TEAL),
                poly(stroke_points(cx - 8 * s, cy, cx + 8 * s, cy - 8 * s, 2.4), color=TEAL),
                poly(stroke_points(cx - 8 * s, cy, cx + 8 * s, cy + 8 * s, 2.4), color=TEAL)]
    raise ValueError(kind)


def lock(cx, cy, s=1.0, colour=MUTED):
    return [poly(band_points(cx, cy - 3 * s, 4.5 * s, 7 * s, 180, 360, 12), color=colour),
            item("rect", x=cx - 9 * s, y=cy - 3 * s, width=18 * s, height=14 * s, radius=3, color=colour),
            circle(cx, cy + 3 * s, 2.2 * s, color=WHITE)]


def check(cx, cy, s=1.0, colour=WHITE):
    return [poly(stroke_points(cx - 6 * s, cy, cx - 2 * s, cy + 4.5 * s, 3), color=colour),
            poly(stroke_points(cx - 2.6 * s, cy + 4.5 * s, cx + 6.5 * s, cy - 5 * s, 3), color=colour)]


# --------------------------------------------------------------------------- sign-in

LOGIN_X, LOGIN_Y, LOGIN_W = 250, 40, 460
LOGIN_BOTTOM = 390  # the error panel comes out from under the card's bottom edge
FIELD_W, FIELD_H = 380, 46
EMAIL_CHARS = "A-Za-z0-9@`.!#$%&'*+\\-/=?\\^_{|}~"


def login_field(name, password):
    return symbol(name, [
        layer("box", [key(1, [item("rect", width=FIELD_W, height=FIELD_H, radius=10, color="#FAFBFC", line=2,
                                   lineColor=RAIL)])]),
        layer("input", [key(1, [text("", name="txtInput", x=12, y=9, width=FIELD_W - 56, height=28, size=18,
                                     color=INK, input=True, maxChars=254, password=password or None,
                                     restrict=None if password else EMAIL_CHARS)])]),
        layer("mark", [key(1, [item("clip", name="mcExclamation", symbol="McFieldWarning", x=FIELD_W - 36, y=11)])]),
    ], comment="An input box of the sign-in form: txtInput and the warning mark mcExclamation.")


def field_warning():
    return symbol("McFieldWarning", [layer("mark", [key(1, [
        circle(12, 12, 12, color=CORAL, line=1.5, lineColor=CORAL_DARK),
        item("rect", x=10.5, y=5, width=3, height=9, radius=1.5, color=WHITE),
        circle(12, 18, 1.8, color=WHITE)])])], comment="The warning mark of an empty field.")


def login_form():
    """mcControls: labels, two fields and the two buttons; frames 2-10 are the
    form's own short animation when a sign-in is sent."""
    w = LOGIN_W
    fx = (w - FIELD_W) / 2
    send_w = 220
    cx, cy = w / 2, 186 + 25

    def ring(scale, alpha):
        return [item("rect", x=cx, y=cy, pivotX=send_w / 2 + 6, pivotY=31, width=send_w + 12, height=62,
                     radius=31, line=3, lineColor=TEAL_LIGHT, scale=scale, alpha=alpha)]

    rings = [key(1), key(2, ring(0.94, 0.6), tween=True), key(10, ring(1.16, 0))]
    return symbol("McLoginForm", [
        layer("labels", [key(1, [
            text("KULLANICI ADI", name="txtUN", x=fx + 2, y=18, width=300, height=22, size=14, bold=True,
                 color=TEAL_DARK),
            text("ŞİFRE", name="txtPW", x=fx + 2, y=98, width=300, height=22, size=14, bold=True,
                 color=TEAL_DARK)])]),
        layer("fields", [key(1, [item("clip", name="mcUsername", symbol="McLoginFieldUser", x=fx, y=42),
                                 item("clip", name="mcPassword", symbol="McLoginFieldPassword", x=fx, y=122)])]),
        layer("ring", rings),
        layer("buttons", [key(1, [item("clip", name="mcBtnSend", symbol="McBtnLoginSend", x=(w - send_w) / 2, y=186),
                                  item("clip", name="mcBtnPWHelp", symbol="McBtnLoginHelp", x=(w - 200) / 2,
                                       y=246)])]),
    ], frames=10, comment="The sign-in form (mcControls): stopped on frame 1; frames 2-10 ring the send button "
                          "while a sign-in goes out.")


def login_help_button():
    looks = {"up": (TEAL, 0, 1), "over": (TEAL_LIGHT, 0, 1), "down": (TEAL_DARK, 1, 1), "disabled": (GREY, 0, 0.6)}
    body, drawn = [], {}
    for index, state in enumerate(BUTTON_FRAMES, start=1):
        ink, dy, alpha = looks[state]
        fade = {"alpha": alpha} if alpha < 1 else {}
        body.append(key(index, [item("rect", width=200, height=30, color=WHITE, fillAlpha=0)] +
                        ([item("rect", x=36, y=24 + dy, width=128, height=1.5, color=ink)] if state == "over" else [])))
        drawn[index] = (ink, [text("Şifremi unuttum", y=4 + dy, width=200, height=24, size=15, bold=True, color=ink,
                                   align="center", **fade)])
    return symbol("McBtnLoginHelp", [layer("body", body)] + ink_layers(BUTTON_FRAMES, drawn),
                  frames=len(BUTTON_FRAMES), labels=labelled(BUTTON_FRAMES),
                  comment="The forgotten-password link: teal text, underlined under the pointer.")


def login_error():
    w, h = 400, 46
    return symbol("McLoginError", [layer("panel", [key(1, [
        item("rect", width=w, height=h, radius=12, color=CORAL_PALE, line=1.5, lineColor=CORAL_LIGHT, shadow=8,
             shadowY=3, shadowAlpha=0.2),
        item("rect", width=w, height=14, color=CORAL_PALE),
        circle(26, h / 2 + 1, 11, color=CORAL),
        item("rect", x=24.6, y=h / 2 - 5, width=2.8, height=8, radius=1.4, color=WHITE),
        circle(26, h / 2 + 6.5, 1.6, color=WHITE)])]),
        layer("text", [key(1, [text("Hatalı Kullanıcı Adı / Şifre", name="txtMessage", x=46, y=h / 2 - 12,
                                    width=w - 60, height=26, size=16, bold=True, color=CORAL_DARK)])])],
        comment="The sign-in's error panel; the program hides it under the card and slides it out below.")


def login():
    x, y, w = LOGIN_X, LOGIN_Y, LOGIN_W
    h = LOGIN_BOTTOM - y
    return symbol("McModalLogin", [
        area(),
        layer("error", [key(1, [item("clip", name="mcError", symbol="McLoginError", x=x + (w - 400) / 2,
                                     y=LOGIN_BOTTOM)])]),
        layer("card", [key(1, [card(x, y, w, h)])]),
        layer("band", [key(1, band(x, y, w) + [
            circle(x + 34, y + 30, 13, color=WHITE, fillAlpha=0.18),
            circle(x + 34, y + 25, 5, color=WHITE), poly(band_points(x + 34, y + 40, 6, 11, 180, 360, 12),
                                                         color=WHITE)])]),
        layer("title", [key(1, [title_clip(x, w, y)])]),
        layer("form", [key(1, [item("clip", name="mcControls", symbol="McLoginForm", x=x, y=y + 60, playing=False)])]),
        layer("progress", [key(1, [item("clip", name="mcProgress", symbol="McLoginProgress", x=x + w / 2,
                                        y=y + 60 + (h - 60) / 2)])]),
    ], comment="The sign-in pop-up: a card from y %d to %d with the form; its error panel waits under the "
               "card's bottom edge (y %d)." % (y, LOGIN_BOTTOM, LOGIN_BOTTOM))


# --------------------------------------------------------------------------- settings

SET_X, SET_Y, SET_W, SET_H = 200, 56, 560, 430


def settings():
    x, y, w = SET_X, SET_Y, SET_W
    rows = [("mcSliderMusic", "Müzik", "music"), ("mcSliderVoice", "Konuşmalar", "voice"),
            ("mcSliderFX", "Efektler", "fx")]
    labels, icons, sliders = [], [], []
    top = y + 86
    for i, (name, caption, icon) in enumerate(rows):
        ry = top + i * 64
        icons += [circle(x + 46, ry + 22, 19, color=TEAL_PALE, line=1, lineColor=TEAL_PALE_LINE)]
        icons += stat_icon(icon, x + 46, ry + 22, 0.85)
        labels.append(text(caption, x=x + 76, y=ry + 9, width=150, height=28, size=18, bold=True, color=INK))
        sliders.append(item("clip", name=name, symbol="McSlider", x=x + 204, y=ry))
    rule_y = top + 3 * 64 + 2
    toggles = [("mcBtnMute", "McSwitchMute", "Sesi kapat", "Tüm sesler susar", "mute"),
               ("mcBtnShare", "McSwitchShare", "Başarılarımı paylaş", "Kazandığın başarılar arkadaşlarına görünür",
                "share")]
    switches = []
    for i, (name, sym, caption, hint, icon) in enumerate(toggles):
        ry = rule_y + 18 + i * 66
        icons += [circle(x + 46, ry + 22, 19, color=TEAL_PALE, line=1, lineColor=TEAL_PALE_LINE)]
        icons += stat_icon(icon, x + 46, ry + 22, 0.85)
        labels.append(text(caption, x=x + 76, y=ry + 1, width=320, height=26, size=18, bold=True, color=INK))
        labels.append(text(hint, x=x + 76, y=ry + 25, width=330, height=22, size=13, color=MUTED))
        switches.append(item("clip", name=name, symbol=sym, x=x + w - 66 - 34, y=ry + 4))
    return symbol("McModalSettings", [
        area(),
        layer("card", [key(1, [card(x, y, w, SET_H)])]),
        layer("band", [key(1, band(x, y, w))]),
        layer("title", [key(1, [title_clip(x, w, y)])]),
        layer("rows", [key(1, [item("rect", x=x + 24, y=rule_y, width=w - 48, height=1.5, color=PANEL_LINE)] +
                           icons)]),
        layer("captions", [key(1, labels)]),
        layer("controls", [key(1, sliders + switches + [back_at(x, y)])]),
    ], comment="The settings pop-up: three volume sliders (the kit's McSlider), the mute and sharing switches "
               "and the back button.")


def switches():
    mute_looks = {1: (RAIL, False, 1, False), 2: ("#CDD2DB", False, 1, False), 3: ("#C3C9D3", False, 1, True),
                  4: (TEAL, True, 1, False), 5: (TEAL_LIGHT, True, 1, False), 6: ("#1A6B7B", True, 1, True),
                  7: (RAIL, False, 0.5, False)}
    share_looks = {1: (RAIL, False, 1, False), 2: (TEAL, True, 1, False), 3: (RAIL, False, 0.5, False)}
    return [switch("McSwitchMute", 7, mute_looks, labelled(TOGGLE_FRAMES),
                   "The mute switch: on (selected) is muted; every kit state."),
            switch("McSwitchShare", 3, share_looks, [("up", 1)],
                   "The sharing switch: frame 1 off, frame 2 on (the program's selected frame), frame 3 disabled.")]


# --------------------------------------------------------------------------- level list

LEV_X, LEV_Y, LEV_W, LEV_H = 230, 22, 500, 496
ROW_W, ROW_H = 440, 72
LIST_H = 6 * 66 + 6  # six rows in view


def stars_clip():
    keys = []
    for n in range(6):
        shapes = []
        for i in range(5):
            cx = 9 + i * 19
            if i < n:
                shapes.append(poly(star_points(cx, 9, 8.5, 3.9), color=YELLOW, line=1.3, lineColor=YELLOW_DARK))
            else:
                shapes.append(poly(star_points(cx, 9, 8.5, 3.9), color="#E3E6EC", line=1.3, lineColor="#C6CBD5"))
        keys.append(key(n + 1, shapes))
    return symbol("McStarsRow", [layer("stars", keys)], frames=6,
                  comment="Five stars; frame n + 1 shows n of them lit.")


def level_item():
    frames = ["up", "over", "disabled"]
    looks = {"up": (WHITE, PANEL_LINE, 1), "over": (YELLOW_PALE, YELLOW, 2), "disabled": (DISABLED_BG, PANEL_LINE, 1)}
    body, badge = [], []
    for index, state in enumerate(frames, start=1):
        fill, line, lw = looks[state]
        body.append(key(index, [item("rect", x=4, y=3, width=ROW_W - 8, height=ROW_H - 6, radius=14, color=fill,
                                     line=lw, lineColor=line, shadow=6, shadowY=2, shadowAlpha=0.12)]))
        if state == "disabled":
            badge.append(key(index, [circle(42, 36, 20, color="#DDE1E8")] + lock(42, 36, 1.0)))
        else:
            badge.append(key(index, [circle(42, 36, 20, color=CORAL if state == "over" else TEAL),
                                     poly([(36, 25), (36, 47), (53, 36)], color=WHITE)]))
    captions = [text("Müşteri", x=226, y=15, width=80, height=20, size=12, bold=True, color=MUTED, align="right"),
                text("Düzen", x=226, y=39, width=80, height=20, size=12, bold=True, color=MUTED, align="right")]
    return symbol("McLevelItem", [
        layer("area", [key(1, [item("rect", width=ROW_W, height=ROW_H, color=WHITE, fillAlpha=0)])]),
        layer("card", body),
        layer("badge", badge),
        layer("title", [key(1, [text("Pazartesi", name="txtTitleLevel", x=74, y=21, width=150, height=30, size=20,
                                     bold=True, color=INK)]),
                        key(3, [text("Pazartesi", name="txtTitleLevel", x=74, y=21, width=150, height=30, size=20,
                                     bold=True, color=INK, alpha=0.55)])]),
        layer("captions", [key(1, captions)]),
        layer("stars", [key(1, [item("clip", name="mcStarsCustomer", symbol="McStarsRow", x=316, y=14,
                                     playing=False),
                                item("clip", name="mcStarsCleanliness", symbol="McStarsRow", x=316, y=38,
                                     playing=False)]),
                        key(3, [item("clip", name="mcStarsCustomer", symbol="McStarsRow", x=316, y=14,
                                     playing=False, alpha=0.55),
                                item("clip", name="mcStarsCleanliness", symbol="McStarsRow", x=316, y=38,
                                     playing=False, alpha=0.55)])]),
    ], frames=3, labels=labelled(frames),
        comment="One level of the list, %d x %d (a step of 66 with the list's gap of -6): the day, its "
                "customer and tidiness stars; disabled (locked) greyed with a lock." % (ROW_W, ROW_H))


def list_panel(name, w, h):
    return symbol(name, [layer("skin", [key(1, [item("rect", width=w, height=h, radius=12, color=PANEL, line=1,
                                                     lineColor=PANEL_LINE)])])],
                  comment="A list's skin (the look of McScrollPanel), %d x %d." % (w, h))


def levels():
    x, y, w = LEV_X, LEV_Y, LEV_W
    px, py = x + 20, y + 74
    return symbol("McModalLevels", [
        area(),
        layer("card", [key(1, [card(x, y, w, LEV_H)])]),
        layer("band", [key(1, band(x, y, w))]),
        layer("title", [key(1, [title_clip(x, w, y)])]),
        layer("list", [key(1, [item("clip", name="mcScrollPanel", symbol="McLevelsPanel", x=px, y=py),
                               item("clip", name="mcVScroller", symbol="McVScroller", x=px + ROW_W + 10, y=py)])]),
        layer("progress", [key(1, [item("clip", name="mcProgress", symbol="McListProgress", x=px + ROW_W / 2,
                                        y=py + LIST_H / 2)])]),
        layer("back", [key(1, [back_at(x, y)])]),
    ], comment="The level list: a %d x %d list of McLevelItem rows with the kit's scrollbar." % (ROW_W, LIST_H))


# --------------------------------------------------------------------------- help

HELP_X, HELP_Y, HELP_W, HELP_H = 150, 40, 660, 460

HELP_PAGES = [
    ("Mağazada Gezin",
     "Parmağını ekranda kaydırarak mağazanın içinde dolaş. İki parmağınla yakınlaşıp uzaklaşabilirsin; "
     "klavyede ok tuşları, farede tekerlek de aynı işi görür.",
     "pan"),
    ("Ürünleri Düzenle",
     "Dağınık bir ürüne dokun: elindeki ürünler alttaki sırada bekler. Katla, sonra raftaki ya da askıdaki "
     "yerine yerleştir. Düzenli bir mağaza müşterileri mutlu eder.",
     "fold"),
    ("Müşterilere Yardım Et",
     "Yardım isteyen müşterinin üstünde bir işaret belirir. Ona dokun, söylediğini dinle ve en doğru cevabı "
     "seç. Geç kalırsan müşteri bekler, sonra üzülüp gider.",
     "talk"),
    ("Enerji ve Gülümseme",
     "Her iş biraz enerji harcar; atıştırmalıklarla enerjini tazele ve gülümsemeyi unutma. Vardiya bitince "
     "müşteri memnuniyeti ve mağaza düzeni için yıldız, puan ve başarı kazanırsın.",
     "stars"),
]


def help_picture(kind, cx, cy):
    if kind == "pan":
        phone = [item("rect", x=cx - 62, y=cy - 92, width=124, height=184, radius=18, color=INK),
                 item("rect", x=cx - 54, y=cy - 80, width=108, height=156, radius=6, color="#F4EEE4"),
                 item("rect", x=cx - 54, y=cy + 30, width=108, height=46, color="#D9B98B"),
                 item("rect", x=cx - 44, y=cy - 50, width=36, height=70, radius=3, color="#C49A63"),
                 item("rect", x=cx - 40, y=cy - 44, width=28, height=12, radius=2, color=CORAL),
                 item("rect", x=cx - 40, y=cy - 28, width=28, height=12, radius=2, color="#5B8DEF"),
                 item("rect", x=cx + 6, y=cy - 40, width=40, height=3, color="#8C6B45"),
                 item("rect", x=cx + 12, y=cy - 37, width=10, height=26, radius=2, color="#7BC47F"),
                 item("rect", x=cx + 28, y=cy - 37, width=10, height=24, radius=2, color=YELLOW)]
        hand = [circle(cx + 18, cy + 4, 14, color="#F2C9A0", line=2, lineColor="#D9A878"),
                item("rect", x=cx + 11, y=cy + 4, width=14, height=46, radius=7, color="#F2C9A0", line=2,
                     lineColor="#D9A878")]
        arrows = arrow(cx - 96, cy, TEAL, left=True, size=12) + arrow(cx + 96, cy, TEAL, left=False, size=12)
        return phone + hand + arrows
    if kind == "fold":
        out = [item("rect", x=cx - 112, y=cy + 60, width=172, height=8, radius=3, color="#8C6B45")]
        for i, (c, d) in enumerate(((CORAL, CORAL_DARK), ("#5B8DEF", "#3F6FC9"), ("#7BC47F", "#5AA05E"))):
            yy = cy + 36 - i * 24
            out.append(item("rect", x=cx - 96, y=yy, width=140, height=22, radius=5, color=c, line=2, lineColor=d))
            out.append(item("rect", x=cx - 96, y=yy + 8, width=140, height=3, color=d, fillAlpha=0.5))
        sx, sy = cx + 44, cy - 100  # the shirt's top-left
        shirt = [(sx + 14, sy + 8), (sx + 30, sy), (sx + 48, sy), (sx + 64, sy + 8), (sx + 76, sy + 24),
                 (sx + 66, sy + 31), (sx + 60, sy + 24), (sx + 60, sy + 60), (sx + 18, sy + 60), (sx + 18, sy + 24),
                 (sx + 12, sy + 31), (sx + 2, sy + 24)]
        out.append(poly(shirt, color=YELLOW, line=2, lineColor=YELLOW_DARK))
        out += arrow_between(sx + 30, sy + 70, cx + 10, cy - 20, TEAL)
        return out
    if kind == "talk":
        head = [circle(cx - 40, cy - 20, 30, color="#F2C9A0", line=2, lineColor="#D9A878"),
                poly(band_points(cx - 40, cy - 24, 26, 34, 180, 360, 16), color="#6B4A2F"),
                circle(cx - 50, cy - 20, 3, color=INK), circle(cx - 30, cy - 20, 3, color=INK),
                poly(band_points(cx - 40, cy - 12, 9, 12, 20, 160, 10), color=INK),
                item("rect", x=cx - 80, y=cy + 14, width=80, height=70, radius=24, color=CORAL, line=2,
                     lineColor=CORAL_DARK)]
        bubble = [item("rect", x=cx + 4, y=cy - 96, width=104, height=72, radius=18, color=WHITE, line=2,
                       lineColor=TEAL, shadow=8, shadowY=3, shadowAlpha=0.2),
                  poly([(cx + 20, cy - 28), (cx + 8, cy - 8), (cx + 40, cy - 26)], color=WHITE, line=2,
                       lineColor=TEAL),
                  poly([(cx + 21, cy - 30), (cx + 11, cy - 11), (cx + 38, cy - 27.5)], color=WHITE),
                  text("?", x=cx + 4, y=cy - 90, width=104, height=60, size=44, bold=True, color=TEAL,
                       align="center")]
        return head + bubble
    if kind == "stars":
        out = P.smiley(cx - 56, cy - 10, 36)
        for i, (dx, dy, r) in enumerate(((30, -60, 20), (70, -30, 24), (40, 10, 18), (88, 26, 14))):
            out.append(poly(star_points(cx + dx, cy + dy, r, r * 0.45), color=YELLOW, line=2, lineColor=YELLOW_DARK))
        out += [item("rect", x=cx - 110, y=cy + 52, width=220, height=24, radius=12, color=RAIL),
                item("rect", x=cx - 110, y=cy + 52, width=150, height=24, radius=12, color="#7BC47F"),
                text("ENERJİ", x=cx - 110, y=cy + 54, width=220, height=20, size=13, bold=True, color=WHITE,
                     align="center")]
        return out
    raise ValueError(kind)


def help_pages():
    """One layer per page, shown on its frame only: a text field keeps its
    text from one key to the next of its layer, so pages cannot share one."""
    x, y, w, h = HELP_X, HELP_Y, HELP_W, HELP_H
    n = len(HELP_PAGES)
    pages = []
    for i, (heading, body, pic) in enumerate(HELP_PAGES, start=1):
        marks = []
        for j in range(n):
            cx = x + w / 2 - (n - 1) * 11 + j * 22
            marks.append(circle(cx, y + h - 78, 5, color=TEAL if j == i - 1 else RAIL))
        content = [circle(x + 170, y + 215, 118, color=TEAL_PALE)] + help_picture(pic, x + 170, y + 215) + marks + [
            text("%d / %d" % (i, n), x=x + 320, y=y + 86, width=100, height=22, size=14, bold=True, color=CORAL),
            text(heading, x=x + 320, y=y + 110, width=310, height=64, size=23, bold=True, color=TEAL_DARK,
                 multiline=True, wordWrap=True),
            text(body, x=x + 320, y=y + 176, width=310, height=170, size=16, color=INK, multiline=True,
                 wordWrap=True, leading=4)]
        keys = ([key(1)] if i > 1 else []) + [key(i, content)] + ([key(i + 1)] if i < n else [])
        pages.append(layer("page%d" % i, keys))
    bw = 180
    buttons = [item("clip", name="mcBtnPrev", symbol="McBtnHelpPrev", x=x + 30, y=y + h - 58),
               item("clip", name="mcBtnNext", symbol="McBtnHelpNext", x=x + w - 30 - bw, y=y + h - 58),
               back_at(x, y)]
    return symbol("McModalHelp", [
        area(),
        layer("card", [key(1, [card(x, y, w, h)])]),
        layer("band", [key(1, band(x, y, w) + [
            text("YARDIM", x=x + (w - TITLE_W) / 2, y=y + 13, width=TITLE_W, height=34, size=24, bold=True,
                 color=WHITE, align="center")])]),
    ] + pages + [layer("buttons", [key(1, buttons)])],
        frames=n, comment="The help pages, one a frame (%d), with previous, next and back buttons." % n)


# --------------------------------------------------------------------------- statistics

ST_X, ST_Y, ST_W, ST_H = 30, 18, 900, 504
ST_LIST_X, ST_LIST_Y, ST_LIST_W, ST_LIST_H = 346, 136, 546, 366
ITEM_W, ITEM_H = ST_LIST_W, 143
BOX_W, BOX_H = 268, 58

HEADER_BOXES = [("mcScore", "Puan", "score", "1.250"), ("mcCurrentLevel", "Mevcut Seviye", "level", "Çarşamba"),
                ("mcXP", "Deneyim", "star", "ÇALIŞKAN"), ("mcCustSat", "Hizmet Seviyesi", "smile", "%85"),
                ("mcCleanliness", "Düzenlilik", "tidy", "%72"), ("mcRank", "Sıra", "rank", "3")]


def stat_box(name, caption, icon, sample):
    return symbol("McStatBox" + name[2:], [
        layer("box", [key(1, [item("rect", width=BOX_W, height=BOX_H, radius=12, color=WHITE, line=1.5,
                                   lineColor=TEAL_PALE_LINE),
                              circle(29, BOX_H / 2, 19, color=TEAL_PALE)] + stat_icon(icon, 29, BOX_H / 2))]),
        layer("text", [key(1, [text(caption, name="txtTitle", x=56, y=7, width=200, height=20, size=13, bold=True,
                                    color=MUTED),
                               text(sample, name="txtData", x=56, y=24, width=204, height=30, size=20, bold=True,
                                    color=TEAL_DARK)])])],
        comment="A statistics header box: caption txtTitle and value txtData.")


def tab(name, caption):
    looks = {
        "up": (TEAL_PALE, TEAL_PALE_LINE, TEAL_DARK, 1),
        "over": ("#D6EDF1", TEAL_LIGHT, TEAL_DARK, 1),
        "down": ("#C9E6EB", TEAL, TEAL_DARK, 1),
        "selected": (TEAL, TEAL_DARK, WHITE, 1),
        "selected_over": (TEAL_LIGHT, TEAL, WHITE, 1),
        "selected_down": ("#1A6B7B", TEAL_DEEP, WHITE, 1),
        "disabled": ("#EEF0F4", "#E1E4EA", GREY, 0.75),
    }
    w, h = 186, 46
    body, drawn = [], {}
    for index, state in enumerate(TOGGLE_FRAMES, start=1):
        fill, line, ink, alpha = looks[state]
        fade = {"alpha": alpha} if alpha < 1 else {}
        lift = -3 if state.startswith("selected") else 0
        body.append(key(index, [item("rect", y=lift, width=w, height=h - lift, radius=12, color=fill, line=1.5,
                                     lineColor=line, **fade)]))
        parts = [text(caption, y=10 + lift / 2, width=w, height=26, size=15, bold=True, color=ink, align="center",
                      **fade)]
        if state == "disabled":
            parts = lock(20, 22, 0.8, GREY) + [text(caption, x=18, y=10, width=w - 18, height=26, size=15, bold=True,
                                                    color=ink, align="center", **fade)]
        drawn[index] = (ink, parts)
    return symbol(name, [layer("body", body)] + ink_layers(TOGGLE_FRAMES, drawn), frames=len(TOGGLE_FRAMES),
                  labels=labelled(TOGGLE_FRAMES),
                  comment="A statistics tab; selected stands out in teal, disabled is greyed with a lock.")


TABS = [("mcBtnAchievement", "McTabAchievements", "BAŞARILAR"), ("mcBtnLeaderboard", "McTabLeaderboard", "SIRALAMA"),
        ("mcBtnFriends", "McTabFriends", "ARKADAŞLAR")]


def statistics():
    x, y, w = ST_X, ST_Y, ST_W
    boxes = [item("clip", name=name, symbol="McStatBox" + name[2:], x=x + 22, y=y + 78 + i * (BOX_H + 9))
             for i, (name, _c, _i, _s) in enumerate(HEADER_BOXES)]
    tabs = [item("clip", name=inst, symbol=sym, x=ST_LIST_X + i * 180, y=ST_LIST_Y - 44)
            for i, (inst, sym, _cap) in enumerate(TABS)]
    return symbol("McModalStatistics", [
        area(),
        layer("card", [key(1, [card(x, y, w, ST_H)])]),
        layer("band", [key(1, band(x, y, w))]),
        layer("title", [key(1, [title_clip(x, w, y)])]),
        layer("header", [key(1, [item("rect", x=x + 12, y=y + 68, width=BOX_W + 20, height=ST_H - 80, radius=12,
                                      color=PANEL)] + boxes)]),
        layer("list", [key(1, [item("clip", name="mcScrollPanel", symbol="McStatsPanel", x=ST_LIST_X, y=ST_LIST_Y),
                               item("clip", name="mcVScroller", symbol="McVScroller", x=ST_LIST_X + ST_LIST_W + 10,
                                    y=ST_LIST_Y)])]),
        layer("progress", [key(1, [item("clip", name="mcProgress", symbol="McListProgress",
                                        x=ST_LIST_X + ST_LIST_W / 2, y=ST_LIST_Y + ST_LIST_H / 2)])]),
        layer("back", [key(1, [back_at(x, y)])]),
        layer("tabs", [key(1, tabs)]),
    ], comment="The statistics pop-up: the player's figures at the left, three tabs over a list of rows at the "
               "right; the tabs are the topmost children, so that bringing the chosen one to the front reorders "
               "only them.")


def rank_badge():
    return symbol("McRankBadge", [
        layer("disc", [key(1, [circle(22, 22, 21, color=TEAL, line=2, lineColor=TEAL_DARK)])]),
        layer("text", [key(1, [text("1", name="txtValue", y=9, width=44, height=28, size=19, bold=True, color=WHITE,
                                    align="center")])])], comment="A leaderboard position: txtValue on a teal disc.")


def xp_count():
    return symbol("McXPCount", [
        layer("star", [key(1, [poly(star_points(20, 21, 21, 10.5), color=YELLOW, line=2, lineColor=YELLOW_DARK)])]),
        layer("text", [key(1, [text("0", name="txtValue", x=0, y=11, width=40, height=22, size=13, bold=True,
                                    color=TEAL_DEEP, align="center")])])],
        comment="The experience stars of a row: txtValue, the whole hundreds.")


def photo_frame():
    return [symbol("McPhotoStroke", [layer("ring", [key(1, [
        item("rect", x=-2, y=-2, width=53, height=53, radius=8, line=3, lineColor=WHITE),
        item("rect", x=-3.5, y=-3.5, width=56, height=56, radius=9, line=1.5, lineColor=TEAL_PALE_LINE)])])],
        comment="The frame over a leaderboard photo (a 49 x 49 box at the origin)."),
        symbol("McUserPhoto", [layer("stroke", [key(1, [item("clip", name="mcPhotoStroke", symbol="McPhotoStroke")])])],
               comment="The photo holder: the program puts the photo box under mcPhotoStroke.")]


def user_item():
    w, h = ITEM_W, ITEM_H
    card_own = [item("rect", x=5, y=4, width=w - 10, height=h - 10, radius=14, color=YELLOW_PALE, line=2,
                     lineColor=YELLOW, shadow=6, shadowY=2, shadowAlpha=0.14)]
    card_other = [item("rect", x=5, y=4, width=w - 10, height=h - 10, radius=14, color=WHITE, line=1,
                       lineColor=PANEL_LINE, shadow=6, shadowY=2, shadowAlpha=0.12)]
    px, py = 78, 22
    placeholder = [item("rect", x=px, y=py, width=49, height=49, radius=7, color="#DDE6EA"),
                   circle(px + 24.5, py + 19, 9, color="#AFC3CB"),
                   poly(band_points(px + 24.5, py + 49, 13, 20, 200, 340, 14), color="#AFC3CB")]
    metric_y = 104
    metrics = [circle(150, metric_y, 14, color=TEAL_PALE)] + stat_icon("smile", 150, metric_y, 1.0) + \
              [circle(300, metric_y, 14, color=TEAL_PALE)] + stat_icon("tidy", 300, metric_y, 0.9)
    captions = [text("Hizmet", x=170, y=metric_y - 20, width=100, height=18, size=12, bold=True, color=MUTED),
                text("Düzen", x=320, y=metric_y - 20, width=100, height=18, size=12, bold=True, color=MUTED),
                text("PUAN", x=w - 170, y=56, width=150, height=18, size=12, bold=True, color=MUTED, align="right"),
                text("Deneyim", x=w - 156, y=metric_y - 8, width=80, height=18, size=12, bold=True, color=MUTED,
                     align="right")]
    return symbol("McUserItem", [
        layer("area", [key(1, [item("rect", width=w, height=h, color=WHITE, fillAlpha=0)])]),
        layer("card", [key(1, card_other), key(4, card_own)]),
        layer("you", [key(1), key(4, [item("rect", x=17, y=80, width=46, height=22, radius=11, color=YELLOW,
                                           line=1.5, lineColor=YELLOW_DARK),
                                      text("SEN", x=17, y=82, width=46, height=20, size=13, bold=True, color=INK,
                                           align="center")])]),
        layer("placeholder", [key(1, placeholder)]),
        layer("metrics", [key(1, metrics + captions)]),
        layer("clips", [key(1, [item("clip", name="mcUserRank", symbol="McRankBadge", x=18, y=24),
                                item("clip", name="mcUserPhoto", symbol="McUserPhoto", x=px, y=py),
                                item("clip", name="mcXPcount", symbol="McXPCount", x=w - 68, y=metric_y - 21)])]),
        layer("texts", [key(1, [
            text("Ayşe Yılmaz", name="txtName", x=142, y=26, width=250, height=30, size=20, bold=True, color=INK),
            text("1250", name="txtScore", x=w - 190, y=24, width=170, height=34, size=26, bold=True, color=TEAL_DARK,
                 align="right"),
            text("%85", name="txtCustSatPercent", x=170, y=metric_y - 3, width=110, height=24, size=17, bold=True,
                 color=TEAL_DARK),
            text("%72", name="txtCleanlinessPercent", x=320, y=metric_y - 3, width=110, height=24, size=17,
                 bold=True, color=TEAL_DARK)])]),
    ], frames=4, comment="A leaderboard row, %d x %d: frame 1 another player, frame 4 the player's own row." % (w, h))


def achievement_icon(codes):
    frames = [(None, "")] + codes
    pictures = []
    for frame, (code, _title) in enumerate(frames, start=1):
        pictures.append(key(frame, [circle(0, 0, 52, color=TEAL, line=3, lineColor=TEAL_DARK)] +
                            P.avatar_picture(code, frame)))
    labels = [(code, frame) for frame, (code, _t) in enumerate(frames, start=1) if code]
    return symbol("McAchievementIcon", [layer("picture", pictures)], frames=len(frames), labels=labels,
                  comment="An achievement row's icon around the origin: frame 1 a plain star, then one frame per "
                          "code (its label).")


def achievement_item():
    w, h = ITEM_W, ITEM_H
    return symbol("McAchievementItem", [
        layer("area", [key(1, [item("rect", width=w, height=h, color=WHITE, fillAlpha=0)])]),
        layer("card", [key(1, [item("rect", x=5, y=4, width=w - 10, height=h - 10, radius=14, color=WHITE, line=1,
                                    lineColor=PANEL_LINE, shadow=6, shadowY=2, shadowAlpha=0.12)]),
                       key(2, [item("rect", x=5, y=4, width=w - 10, height=h - 10, radius=14, color=DISABLED_BG,
                                    line=1, lineColor=PANEL_LINE)])]),
        layer("icon", [key(1, [item("clip", name="mcIconPlaceholder", symbol="McAchievementIcon", x=72, y=h / 2 - 2,
                                    scale=0.92, playing=False)]),
                       key(2, [item("clip", name="mcIconPlaceholder", symbol="McAchievementIcon", x=72, y=h / 2 - 2,
                                    scale=0.92, alpha=0.4, playing=False)])]),
        layer("mark", [key(1, [circle(w - 40, 34, 15, color="#43A047")] + check(w - 40, 34, 1.0)),
                       key(2, [circle(w - 40, 34, 15, color="#DDE1E8")] + lock(w - 40, 34, 0.9))]),
        layer("texts", [key(1, [text("Pazartesi Tamam", name="txtTitle", x=140, y=34, width=340, height=30, size=20,
                                     bold=True, color=INK),
                                text("Pazartesi vardiyasını başarıyla tamamladın.", name="txtDescription", x=140,
                                     y=68, width=370, height=60, size=15, color=MUTED, multiline=True, wordWrap=True,
                                     leading=2)]),
                        key(2, [text("Pazartesi Tamam", name="txtTitle", x=140, y=34, width=340, height=30, size=20,
                                     bold=True, color=INK, alpha=0.6),
                                text("Pazartesi vardiyasını başarıyla tamamladın.", name="txtDescription", x=140,
                                     y=68, width=370, height=60, size=15, color=MUTED, multiline=True, wordWrap=True,
                                     leading=2, alpha=0.8)])]),
    ], frames=2, labels=[("up", 1), ("disabled", 2)],
        comment="An achievement row, %d x %d: \"up\" gained (a green tick), \"disabled\" not yet (greyed, a "
                "lock)." % (w, h))


# --------------------------------------------------------------------------- the file

COMMENT = """  The menu's pop-ups: sign-in McModalLogin, settings McModalSettings, the
  level list McModalLevels with its rows McLevelItem, the help pages
  McModalHelp and the statistics McModalStatistics with its rows McUserItem
  and McAchievementItem (icons McAchievementIcon, one labelled frame per code
  of datas/achievements.xml), and their parts.
  Written by tools/popups/popups.py: do not edit."""


def document(content_dir):
    parts = [menu_title(), back_button()] + spinner() + [
        progress("Bağlanıyor…", "McLoginProgress"), progress("Yükleniyor…", "McListProgress"),
        field_warning(), login_field("McLoginFieldUser", False), login_field("McLoginFieldPassword", True),
        pill("McBtnLoginSend", "GİRİŞ YAP", "primary", 220, 50, size=19,
             comment="The sign-in's send button."),
        login_help_button(), login_form(), login_error(), login()]
    parts += switches() + [settings()]
    parts += [stars_clip(), level_item(), list_panel("McLevelsPanel", ROW_W, LIST_H), levels()]
    parts += [pill("McBtnHelpPrev", "ÖNCEKİ", "secondary", 180, 48, size=17,
                   icon=lambda cx, cy, ink, **f: arrow(cx, cy, ink, left=True, size=7, **f)),
              pill("McBtnHelpNext", "SONRAKİ", "primary", 180, 48, size=17, icon_right=True,
                   icon=lambda cx, cy, ink, **f: arrow(cx, cy, ink, left=False, size=7, **f)),
              help_pages()]
    parts += [stat_box(*b) for b in HEADER_BOXES] + [tab(sym, cap) for _inst, sym, cap in TABS]
    parts += [rank_badge(), xp_count()] + photo_frame() + [
        user_item(), achievement_icon(P.achievement_codes(content_dir)), achievement_item(),
        list_panel("McStatsPanel", ST_LIST_W, ST_LIST_H), statistics()]
    return P.document(COMMENT, parts)
