#!/usr/bin/python3
"""Generates the game's sounds into content/: effects (sounds/), music
(musics/) and the customers' voice clips (voices/<speaker>/).

Everything is synthesised with sox and spoken with espeak-ng's Turkish
voice; the same input gives the same bytes (sox runs in repeatable mode,
every random choice comes from a seeded generator, and nothing depends on
the machine or the time).

    tools/sounds/generate.sh [effects|music|voices ...]

Voice lines are read from content/voices.txt (the clip keys the content's
interactions use) and the dialogue texts in content/datas/.
"""

import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")
RATE = 44100
JOBS = min(8, os.cpu_count() or 1)


def sox(*args):
    """Runs sox in repeatable mode; raises with its message on failure."""
    cmd = ["sox", "-R", "-V1", *[str(a) for a in args]]
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(" ".join(cmd) + "\n" + done.stderr)


WAVES = {"sine", "square", "triangle", "sawtooth", "trapezium", "exp", "pluck", "whitenoise", "pinknoise",
         "brownnoise", "tpdfnoise", "noise"}


def synth(out, *effects, rate=RATE):
    """Renders effects on silence ("synth ...") into a float WAV. A synth
    with several waves puts each on a channel of its own, for a remix to
    blend."""
    waves = 0
    if effects and effects[0] == "synth":
        waves = sum(1 for e in effects[2:next((i for i, e in enumerate(effects) if i > 1 and e not in WAVES
                                                and not re.fullmatch(r"[-\d.:/+]+", str(e))), len(effects))]
                    if e in WAVES)
    sox("-r", rate, "-c", max(1, waves), "-n", "-e", "floating-point", "-b", 32, out, *effects)


def encode(src, dst, quality, channels=None, rate=None):
    """Encodes to OGG Vorbis at the given quality."""
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    fmt = []
    if channels:
        fmt += ["-c", channels]
    if rate:
        fmt += ["-r", rate]
    sox(src, "-C", quality, *fmt, dst)


def run_all(jobs):
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        for f in [pool.submit(j) for j in jobs]:
            f.result()


# --------------------------------------------------------------------------
# Notes and instruments

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    n = NOTE_NAMES[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + n


def hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


# A held note ends in this short release instead of its own fade-out.
RELEASE = int(RATE * 0.012)


def held(effects):
    """The same sound held to its end: its fade-out cut down to a short
    release, so that it runs into what follows at full level."""
    out = list(effects)
    i = out.index("fade")
    out[i + 4] = f"{RELEASE}s"
    return out


def instrument(kind, note, samples):
    """sox effect arguments for one note of `samples` length."""
    d = samples / RATE
    f = hz(note)
    length = f"{samples}s"
    if kind == "pluck":
        return ["synth", length, "pluck", f, "fade", "h", 0.003, length, f"{int(samples * 0.5)}s", "vol", 0.9]
    if kind == "keys":  # soft electric piano: fundamental, octave and a bell partial
        return ["synth", length, "sine", f, "sine", 2 * f, "sine", 3.01 * f, "remix", "1v0.7,2v0.22,3v0.06",
                "fade", "p", 0.004, length, f"{int(samples * 0.85)}s", "tremolo", 5.5, 12]
    if kind == "lead":  # rounded square, filtered
        return ["synth", length, "square", f, "lowpass", 2200, "lowpass", 3000, "fade", "h", 0.01, length,
                f"{int(samples * 0.45)}s", "vol", 0.45]
    if kind == "flute":
        return ["synth", length, "sine", f, "sine", 2 * f, "remix", "1v0.8,2v0.12", "tremolo", 5, 18,
                "fade", "h", min(0.04, d / 4), length, f"{int(samples * 0.3)}s"]
    if kind == "marimba":
        return ["synth", length, "sine", f, "sine", 4 * f, "remix", "1v0.8,2v0.15",
                "fade", "p", 0.002, length, f"{int(samples * 0.95)}s"]
    if kind == "bass":
        return ["synth", length, "triangle", f, "sine", f, "remix", "1v0.45,2v0.6", "lowpass", 900,
                "fade", "h", 0.006, length, f"{int(samples * 0.35)}s"]
    if kind == "pad":
        return ["synth", length, "sawtooth", f, "sawtooth", f * 1.006, "remix", "1v0.25,2v0.25",
                "lowpass", 1100, "lowpass", 1500, "fade", "h", min(0.25, d / 3), length, f"{int(samples * 0.4)}s"]
    if kind == "bell":
        return ["synth", length, "sine", f, "sine", 2.76 * f, "sine", 5.4 * f, "remix", "1v0.7,2v0.25,3v0.08",
                "fade", "p", 0.002, length, f"{int(samples * 0.97)}s"]
    raise ValueError(kind)


DRUMS = {
    "K": ["synth", 0.26, "sine", "130/42", "fade", "p", 0.002, 0.26, 0.22, "vol", 0.95],  # kick
    "S": ["synth", 0.18, "whitenoise", "sine", 190, "remix", "1v0.55,2v0.35", "highpass", 900, "lowpass", 7000,
          "fade", "p", 0, 0.18, 0.16, "vol", 0.55],  # snare
    "C": ["synth", 0.15, "whitenoise", "bandpass", 1400, 1.2, "tremolo", 90, 100, "fade", "p", 0, 0.15, 0.13,
          "vol", 0.6],  # clap
    "h": ["synth", 0.05, "whitenoise", "highpass", 7500, "fade", "p", 0.001, 0.05, 0.045, "vol", 0.28],  # closed hat
    "s": ["synth", 0.1, "pinknoise", "highpass", 5000, "fade", "q", 0.03, 0.1, 0.06, "vol", 0.22],  # shaker
    "w": ["synth", 0.06, "sine", 1700, "sine", 2500, "remix", "1v0.6,2v0.3", "fade", "p", 0, 0.06, 0.055,
          "vol", 0.7],  # woodblock tick
}


def drum(kind, samples):
    """One hit, cut or padded to exactly `samples`."""
    return DRUMS[kind] + ["pad", 0, 1, "trim", 0, f"{samples}s"]


class NoteCache:
    """Renders each distinct note once."""

    def __init__(self, folder):
        self.folder = folder
        self.files = {}

    def file(self, key, effects):
        if key not in self.files:
            self.files[key] = (os.path.join(self.folder, "n%04d.wav" % len(self.files)), effects)
        return self.files[key][0]

    def rest(self, samples):
        return self.file(("rest", samples), ["synth", f"{samples}s", "sine", 0, "vol", 0])

    def note(self, kind, note, samples, hold=False):
        effects = instrument(kind, note, samples)
        return self.file((kind, note, samples, hold), held(effects) if hold else effects)

    def hit(self, kind, samples):
        return self.file(("drum", kind, samples), drum(kind, samples))

    def render(self):
        run_all([lambda p=p, e=e: synth(p, *e) for p, e in self.files.values()])


def concat(files, out):
    """Joins note files end to end (sox takes at most a few thousand names)."""
    sox(*files, out)


# --------------------------------------------------------------------------
# Music

MAJOR = [0, 2, 4, 5, 7, 9, 11]
DEGREES = {"I": 0, "ii": 1, "iii": 2, "IV": 3, "V": 4, "vi": 5}


def chord_notes(root, degree):
    i = DEGREES[degree]
    return [root + MAJOR[(i + k) % 7] + 12 * ((i + k) // 7) for k in (0, 2, 4)]


def scale_notes(root, low, high):
    out = []
    for octave in range(-2, 4):
        for step in MAJOR:
            n = root + 12 * octave + step
            if low <= n <= high:
                out.append(n)
    return out


RHYTHMS_4 = [[2, 2, 2, 2], [3, 1, 2, 2], [2, 1, 1, 4], [1, 1, 2, 1, 1, 2], [4, 2, 2], [2, 2, 4], [3, 3, 2]]
RHYTHMS_3 = [[2, 2, 2], [3, 1, 2], [4, 2], [2, 1, 1, 2], [6]]


def melody(piece, rng):
    """A phrase structure A A' B A over the bars: chord tones on strong beats,
    scale steps between. The piece loops, so the last note is a step next
    to the first one and leads back into it."""
    root = piece["root"] + 12
    bar_steps = piece["beats"] * 2
    pool = RHYTHMS_3 if piece["beats"] == 3 else RHYTHMS_4
    scale = scale_notes(root, root - 5, root + 16)
    prog = piece["prog"]
    phrase = len(prog) // 4

    def bar_rhythm(seed):
        return pool[seed % len(pool)]

    motif_a = [rng.randrange(len(pool)) for _ in range(phrase)]
    motif_b = [rng.randrange(len(pool)) for _ in range(phrase)]
    sections = [motif_a, motif_a, motif_b, motif_a]
    notes = []
    prev = root + 4
    contour_a = [rng.choice([-2, -1, 1, 2]) for _ in range(phrase * 8)]
    contour_b = [rng.choice([-2, -1, 1, 1, 2, 3]) for _ in range(phrase * 8)]
    for s, motif in enumerate(sections):
        contour = contour_b if s == 2 else contour_a
        ci = 0
        for b in range(phrase):
            bar = s * phrase + b
            chord = chord_notes(root, prog[bar])
            rhythm = bar_rhythm(motif[b])
            last_note = len(rhythm) - 1 if bar == len(prog) - 1 else None
            pos = 0
            for k, steps in enumerate(rhythm):
                strong = pos % 4 == 0
                if k == last_note:
                    first = scale.index(notes[0][0])
                    target = min((scale[i] for i in (first - 1, first + 1) if 0 <= i < len(scale)),
                                 key=lambda n: abs(n - prev))
                elif strong:
                    cands = [n + 12 * o for n in chord for o in (-1, 0, 1)]
                    cands = [n for n in cands if scale[0] <= n <= scale[-1]]
                    target = min(cands, key=lambda n: abs(n - (prev + contour[ci % len(contour)])))
                else:
                    i = min(range(len(scale)), key=lambda j: abs(scale[j] - prev))
                    i = max(0, min(len(scale) - 1, i + contour[ci % len(contour)]))
                    target = scale[i]
                ci += 1
                # A rest now and then keeps the line breathing.
                rest = (not strong) and steps == 1 and k != last_note and rng.random() < 0.15
                notes.append((None if rest else target, steps))
                prev = target
                pos += steps
    return notes


def track_files(cache, events, step, kind):
    """The note files of a track; its last note is held into the loop's start."""
    files = []
    for i, (note, steps) in enumerate(events):
        samples = steps * step
        files.append(cache.rest(samples) if note is None
                     else cache.note(kind, note, samples, hold=i == len(events) - 1))
    return files


def render_piece(name, piece, work):
    rng = random.Random(piece["seed"])
    step = round(RATE * 30 / piece["bpm"])  # an eighth note, in samples
    beats = piece["beats"]
    bar_steps = beats * 2
    root = piece["root"]
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    cache = NoteCache(folder)

    lead = track_files(cache, melody(piece, rng), step, piece["lead"])
    # Chord and bass events as (samples, a function from a length in samples
    # to (cache key, sox effects)), None for a rest of one step, so that the
    # end of the track can be tied into the loop's start.
    def pad_chord(notes):
        return lambda n: (("padchord", tuple(notes), n),
                          ["synth", f"{n}s"] + sum((["sawtooth", hz(m)] for m in notes), [])
                          + ["remix", ",".join(f"{i + 1}v0.16" for i in range(3)), "lowpass", 1200,
                             "fade", "h", 0.2, f"{n}s", f"{int(n * 0.3)}s"])

    def comp_chord(notes):
        return lambda n: (("chord", tuple(notes), n, piece["comp"]),
                          ["synth", f"{n}s"] + sum(([piece["comp"], hz(m)] for m in notes), [])
                          + ["remix", ",".join(f"{i + 1}v0.3" for i in range(3)),
                             "lowpass", 2600, "fade", "h", 0.004, f"{n}s", f"{int(n * 0.6)}s"])

    def bass_note(note):
        return lambda n: (("bass", note, n), instrument("bass", note, n))

    chord_events, bass_events = [], []
    for degree in piece["prog"]:
        notes = chord_notes(root, degree)
        if piece.get("comp") == "pad":
            chord_events.append((bar_steps * step, pad_chord(notes)))
        else:
            pattern = piece["comp_pattern"]
            assert len(pattern) == bar_steps, name
            for hit in pattern:
                if hit == "_":  # held from the hit before
                    continue
                chord_events.append(None if hit == "." else (step * int(hit), comp_chord(notes)))
        bass_pattern = piece["bass"]
        assert len(bass_pattern) == bar_steps, name
        b = notes[0] - 12 if notes[0] - 12 >= root - 12 else notes[0]
        for ch in bass_pattern:
            if ch == ".":
                bass_events.append(None)
            elif ch in "rfo":
                bass_events.append((step, bass_note({"r": b, "f": b + 7, "o": b + 12}[ch])))

    def track(events):
        """Files of a track. Its last sounding event takes the rests after it
        and is held, so that it runs into the loop's start at full level."""
        last = max(i for i, e in enumerate(events) if e is not None)
        files = []
        for i, event in enumerate(events[:last + 1]):
            if event is None:
                files.append(cache.rest(step))
                continue
            samples, make = event
            if i < last:
                files.append(cache.file(*make(samples)))
            else:
                key, effects = make(samples + step * (len(events) - 1 - last))
                files.append(cache.file(key + ("held",), held(effects)))
        return files

    chords, bass = track(chord_events), track(bass_events)
    drums = {}
    for lane, pattern in piece["drums"].items():
        assert len(pattern) == bar_steps, name
        files = []
        for _ in piece["prog"]:
            for ch in pattern:
                files.append(cache.rest(step) if ch == "." else cache.hit(ch, step))
        drums[lane] = files
    cache.render()

    parts = {"lead": lead, "chords": chords, "bass": bass, **{f"drum_{k}": v for k, v in drums.items()}}
    stems = []
    for part, files in parts.items():
        out = os.path.join(folder, part + ".wav")
        concat(files, out)
        stems.append((part, out))

    # Stereo stems: lead a little right, chords a little left, the rest centred.
    pans = {"lead": (0.75, 1.0), "chords": (1.0, 0.7), "bass": (1.0, 1.0)}
    levels = piece["mix"]
    mixed = []
    for part, path in stems:
        left, right = pans.get(part, (0.9, 0.9) if part != "drum_h" else (0.7, 1.0))
        gain = levels.get(part, levels.get("drums", 0.5))
        out = path[:-4] + "_st.wav"
        sox(path, out, "remix", f"1v{left * gain:.3f}", f"1v{right * gain:.3f}")
        mixed.append(out)
    mix = os.path.join(folder, "mix.wav")
    sox("-m", *mixed, mix)

    # Reverb and compressor over two rounds, keeping the second: its start
    # carries the reverb tail and the compressor state of the first, just as
    # it follows its own end when it loops, so the loop joins without a seam.
    total = len(piece["prog"]) * bar_steps * step
    twice = os.path.join(folder, "twice.wav")
    sox(mix, mix, twice, "reverb", piece.get("reverb", 35), 50, 80,
        "compand", "0.02,0.25", "6:-40,-30,-16", -4, -90, 0.05, "trim", f"{total}s", f"{total}s")
    final = os.path.join(folder, "final.wav")
    sox(twice, final, "norm", -7)
    return final


PIECES = {
    # The menu: warm and unhurried, soft keys over a pad.
    "opening_scene_full": dict(seed=11, bpm=96, beats=4, root=midi("F3"), lead="flute", comp="pad",
                               prog=["I", "vi", "IV", "V", "I", "iii", "IV", "V", "vi", "IV", "I", "V",
                                     "I", "vi", "IV", "I"],
                               bass="r...f...", drums={"s": ".s.s.s.s", "K": "K.......", },
                               mix={"lead": 0.55, "chords": 0.8, "bass": 0.7, "drums": 0.35}, reverb=55),
    # Level start: bright and expectant.
    "start_game": dict(seed=23, bpm=120, beats=4, root=midi("C4"), lead="pluck", comp="sine",
                       comp_pattern=".2_.2_2_",
                       prog=["I", "IV", "V", "I", "vi", "IV", "V", "I", "I", "IV", "V", "vi", "IV", "V", "I", "I"],
                       bass="r.r.f.o.", drums={"K": "K...K...", "S": "..S...S.", "h": "hhhhhhhh"},
                       mix={"lead": 0.6, "chords": 0.45, "bass": 0.6, "drums": 0.45}),
    # Monday: fresh and steady.
    "level1": dict(seed=101, bpm=112, beats=4, root=midi("C4"), lead="marimba", comp="sine",
                   comp_pattern="2_.12_.1",
                   prog=["I", "V", "vi", "IV", "I", "V", "IV", "V", "vi", "IV", "I", "V", "I", "V", "IV", "I"],
                   bass="r...f.r.", drums={"K": "K...K...", "S": "....S...", "h": "h.h.h.h."},
                   mix={"lead": 0.7, "chords": 0.4, "bass": 0.6, "drums": 0.45}),
    # Tuesday: bouncy.
    "level2": dict(seed=202, bpm=120, beats=4, root=midi("G3"), lead="lead", comp="triangle",
                   comp_pattern="2_2_2_2_",
                   prog=["I", "IV", "I", "V", "vi", "IV", "ii", "V", "I", "IV", "I", "V", "IV", "V", "I", "I"],
                   bass="r.o.r.o.", drums={"K": "K..K..K.", "S": "..S...S.", "h": "hhhhhhhh"},
                   mix={"lead": 0.6, "chords": 0.35, "bass": 0.6, "drums": 0.45}),
    # Wednesday: mellow groove.
    "level3": dict(seed=303, bpm=100, beats=4, root=midi("Bb3"), lead="keys", comp="pad",
                   prog=["I", "iii", "vi", "IV", "ii", "V", "I", "V", "IV", "V", "iii", "vi", "ii", "V", "I", "I"],
                   bass="r..r.f..", drums={"K": "K....K..", "S": "....S...", "s": "ssssssss"},
                   mix={"lead": 0.7, "chords": 0.7, "bass": 0.7, "drums": 0.4}, reverb=45),
    # Thursday: a little funky.
    "level4": dict(seed=404, bpm=116, beats=4, root=midi("A3"), lead="pluck", comp="square",
                   comp_pattern=".2_..2_.",
                   prog=["I", "IV", "vi", "V", "I", "IV", "V", "V", "vi", "V", "IV", "I", "ii", "IV", "V", "I"],
                   bass="r.ro.fr.", drums={"K": "K..K.K..", "C": "....C...", "h": "hhhhhhhh"},
                   mix={"lead": 0.65, "chords": 0.25, "bass": 0.65, "drums": 0.45}),
    # Friday: energetic, weekend ahead.
    "level5": dict(seed=505, bpm=128, beats=4, root=midi("D4"), lead="lead", comp="sawtooth",
                   comp_pattern="2_2_2_2_",
                   prog=["I", "V", "vi", "IV", "I", "V", "IV", "V", "IV", "I", "V", "vi", "IV", "V", "I", "I"],
                   bass="roroforo", drums={"K": "K...K...", "C": "..C...C.", "h": ".h.h.h.h"},
                   mix={"lead": 0.55, "chords": 0.22, "bass": 0.55, "drums": 0.5}),
    # Saturday: busy and festive.
    "level6": dict(seed=606, bpm=132, beats=4, root=midi("E4"), lead="marimba", comp="triangle",
                   comp_pattern=".1.1.1.1",
                   prog=["I", "IV", "V", "I", "I", "IV", "V", "vi", "IV", "V", "I", "vi", "IV", "V", "I", "I"],
                   bass="r.r.o.f.", drums={"K": "K.K.K.K.", "S": "..S..S.S", "h": "hhhhhhhh", "s": "s.s.s.s."},
                   mix={"lead": 0.7, "chords": 0.35, "bass": 0.55, "drums": 0.45}),
    # Sunday: relaxed, a waltz.
    "level7": dict(seed=707, bpm=138, beats=3, root=midi("F3"), lead="flute", comp="sine",
                   comp_pattern="..2_2_",
                   prog=["I", "IV", "V", "I", "vi", "ii", "V", "I", "IV", "I", "ii", "V", "I", "vi", "V", "I",
                         "I", "IV", "V", "I", "vi", "ii", "V", "I"],
                   bass="r.....", drums={"K": "K.....", "s": "..s.s."},
                   mix={"lead": 0.6, "chords": 0.45, "bass": 0.65, "drums": 0.35}, reverb=50),
}


def countdown(work):
    """Played once at time-up: a clock ticking faster over a rising line,
    then a bright closing chord."""
    folder = os.path.join(work, "countdown")
    os.makedirs(folder, exist_ok=True)
    cache = NoteCache(folder)
    root = midi("C4")
    ticks, line = [], []
    step = round(RATE * 0.25)
    for i in range(32):  # 8 s of ticks, eighth notes at 120
        ticks.append(cache.hit("w", step))
        if i % 4 == 0:
            n = root + [0, 2, 4, 5, 7, 9, 11, 12][i // 4]
            line.append(cache.note("bell", n, 4 * step))
    end = 12 * step
    chord = cache.file(("end", end), ["synth", f"{end}s"] + sum((["sine", hz(n)] for n in (root, root + 4, root + 7,
                                                                                           root + 12)), [])
                       + ["remix", "1v0.3,2v0.25,3v0.25,4v0.2", "fade", "p", 0.01, f"{end}s", f"{int(end * 0.9)}s"])
    tail = cache.rest(end)
    cache.render()
    a = os.path.join(folder, "ticks.wav")
    b = os.path.join(folder, "line.wav")
    concat(ticks + [tail], a)
    concat(line + [chord], b)
    final = os.path.join(folder, "final.wav")
    sox("-m", "-v", 0.5, a, "-v", 0.8, b, final, "remix", "1", "1", "reverb", 40, "norm", -6)
    return final


def make_music(work):
    def one(name):
        final = countdown(work) if name == "announce_countdown" else render_piece(name, PIECES[name], work)
        encode(final, os.path.join(CONTENT, "musics", name + ".ogg"), 3)

    run_all([lambda n=n: one(n) for n in [*PIECES, "announce_countdown"]])


# --------------------------------------------------------------------------
# Effects

def whoosh(direction, length, centre, cents, gain=1.0):
    """Soft filtered noise whose band slides by `cents`."""
    return ["synth", length, "pinknoise", "sinc", f"{centre * 0.6:.0f}-{centre * 1.6:.0f}",
            "bend", f"0,{cents if direction == 'up' else -cents},{length * 0.9:.3f}",
            "fade", "q", length * 0.35, length, length * 0.55, "vol", gain]


def speech(text, voice, out, pitch=50, speed=150):
    subprocess.run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", str(speed), "-w", out, text], check=True,
                   capture_output=True)


def announcement(work, name, text):
    """A two-tone chime, then the line over the store's speakers."""
    raw = os.path.join(work, name + "_speech.wav")
    speech(text, "tr+f2", raw, pitch=48, speed=140)
    chime = os.path.join(work, name + "_chime.wav")
    synth(chime, "synth", 1.2, "sine", hz(midi("A5")), "sine", hz(midi("A6")), "remix", "1v0.6,2v0.1",
          "fade", "p", 0.005, 1.2, 1.1, "pad", 0, 0.0,
          ":", "synth", 1.4, "sine", hz(midi("F5")), "sine", hz(midi("F6")), "remix", "1v0.6,2v0.1",
          "fade", "p", 0.005, 1.4, 1.3)
    voice = os.path.join(work, name + "_pa.wav")
    sox(raw, "-r", RATE, "-e", "floating-point", "-b", 32, voice, "highpass", 300, "lowpass", 3400,
        "compand", "0.01,0.2", "6:-30,-15", -3, "reverb", 30, 50, 60, "norm", -2)
    out = os.path.join(work, name + ".wav")
    sox(chime, voice, out, "norm", -4)
    return out


# A little silence after every effect keeps the encoder's last block from
# smearing the final transient.
TAIL = ("pad", 0, 0.03)


def effect_specs(work):
    """File name -> a function that renders its WAV and returns the path."""
    specs = {}

    def simple(name, *effects, level=-5):
        def make():
            out = os.path.join(work, name + ".wav")
            synth(out, *effects, "norm", level, *TAIL)
            return out
        specs[name] = make

    def layered(name, layers, post=(), level=-5):
        def make():
            parts = []
            for i, layer in enumerate(layers):
                p = os.path.join(work, f"{name}_{i}.wav")
                synth(p, *layer)
                parts.append(p)
            out = os.path.join(work, name + ".wav")
            if len(parts) > 1:
                sox("-m", *parts, out, *post, "norm", level, *TAIL)
            else:
                sox(parts[0], out, *post, "norm", level, *TAIL)
            return out
        specs[name] = make

    # Transitions: soft whooshes.
    simple("flipDown", *whoosh("down", 0.38, 1600, 900))
    layered("gears", [whoosh("up", 0.4, 1300, 900),
                      ["synth", 0.4, "sine", 2400, "tremolo", 28, 100, "fade", "q", 0.05, 0.4, 0.3, "vol", 0.08]])
    simple("popDown", "synth", 0.14, "sine", "900/320", "fade", "p", 0.003, 0.14, 0.1, level=-11)
    simple("popUp", "synth", 0.14, "sine", "320/950", "fade", "p", 0.003, 0.14, 0.09, level=-11)
    layered("dropDown", [whoosh("down", 0.4, 1200, 1100),
                         ["synth", 0.2, "sine", "110/48", "fade", "p", 0, 0.2, 0.15, "pad", 0.2, 0, "vol", 0.9]])
    simple("liftUp", *whoosh("up", 0.42, 1100, 1300))
    simple("slideIn", *whoosh("down", 0.3, 2000, 500))
    layered("columnChange", [whoosh("up", 0.28, 1800, 400, 0.8),
                             ["synth", 0.16, "sine", 1320, "fade", "p", 0, 0.16, 0.15, "pad", 0.12, 0, "vol", 0.25]])

    # Handling garments: fabric rustles.
    simple("pickup_cloth", "synth", 0.3, "pinknoise", "bandpass", 2800, 1.5, "tremolo", 23, 70,
           "fade", "q", 0.04, 0.3, 0.18)
    layered("putdown_cloth", [["synth", 0.3, "pinknoise", "bandpass", 1900, 1.2, "tremolo", 17, 60,
                               "fade", "q", 0.02, 0.3, 0.22],
                              ["synth", 0.3, "sine", "140/60", "fade", "p", 0, 0.12, 0.1, "pad", 0, 0.18, "vol", 0.5]])

    # Snacks.
    def crunch(times, centre, gap):
        layers = []
        for i in range(times):
            layers.append(["synth", 0.07, "whitenoise", "bandpass", centre * (1 + 0.15 * i), 0.8,
                           "fade", "p", 0, 0.07, 0.06, "pad", gap * i, 0])
        return layers

    layered("eat1", crunch(3, 2500, 0.12))
    layered("eat2", crunch(2, 1800, 0.16) + [["synth", 0.18, "sine", "300/520", "fade", "q", 0.02, 0.18, 0.1,
                                               "pad", 0.34, 0, "vol", 0.5]])
    layered("eat3", crunch(4, 3200, 0.09) + [["synth", 0.22, "sine", "260/160", "fade", "q", 0.02, 0.22, 0.15,
                                               "pad", 0.4, 0, "vol", 0.45]])

    # Signals.
    layered("interactionTriggered", [
        ["synth", 0.22, "sine", hz(midi("E5")), "sine", hz(midi("E6")), "remix", "1v0.7,2v0.12",
         "fade", "p", 0.003, 0.22, 0.2],
        ["synth", 0.3, "sine", hz(midi("B5")), "sine", hz(midi("B6")), "remix", "1v0.7,2v0.12",
         "fade", "p", 0.003, 0.3, 0.28, "pad", 0.11, 0]])
    layered("interactionMissed", [
        ["synth", 0.22, "triangle", hz(midi("E4")), "lowpass", 2000, "fade", "p", 0.005, 0.22, 0.18],
        ["synth", 0.3, "triangle", hz(midi("C4")), "lowpass", 2000, "fade", "p", 0.005, 0.3, 0.26, "pad", 0.16, 0]])
    simple("score", "synth", 0.09, "sine", hz(midi("E6")), "sine", hz(midi("B6")), "remix", "1v0.6,2v0.3",
           "fade", "p", 0.002, 0.09, 0.08, level=-9)
    simple("item_ready", "synth", 0.38, "sine", hz(midi("G5")), "sine", hz(midi("D6")), "sine", hz(midi("G6")),
           "remix", "1v0.55,2v0.25,3v0.12", "fade", "p", 0.002, 0.38, 0.36)
    layered("level_select", [
        ["synth", 0.16, "pluck", hz(midi("C5")), "fade", "p", 0, 0.16, 0.1],
        ["synth", 0.16, "pluck", hz(midi("E5")), "fade", "p", 0, 0.16, 0.1, "pad", 0.08, 0],
        ["synth", 0.3, "pluck", hz(midi("G5")), "fade", "p", 0, 0.3, 0.25, "pad", 0.16, 0]])
    layered("poster_open", [whoosh("up", 0.5, 1500, 1200, 0.8)] + [
        ["synth", 0.25, "sine", hz(midi(n)), "fade", "p", 0, 0.25, 0.22, "pad", 0.18 + 0.06 * i, 0, "vol", 0.35]
        for i, n in enumerate(["C6", "E6", "G6", "C7"])])

    # Cabin doors.
    layered("cabin_door_close", [
        ["synth", 0.2, "brownnoise", "lowpass", 900, "fade", "p", 0, 0.12, 0.1],
        ["synth", 0.2, "sine", "170/80", "fade", "p", 0, 0.15, 0.13, "vol", 0.8],
        ["synth", 0.2, "whitenoise", "bandpass", 3500, 2, "fade", "p", 0, 0.02, 0.015, "pad", 0.05, 0, "vol", 0.4]])
    layered("cabin_door_open", [
        ["synth", 0.45, "pinknoise", "bandpass", 1400, 1, "fade", "q", 0.1, 0.45, 0.3, "vol", 0.6],
        ["synth", 0.45, "whitenoise", "bandpass", 3000, 2, "fade", "p", 0, 0.02, 0.015, "vol", 0.5]])

    # The exit gate's alarm: three two-tone beeps.
    layered("alarm_3", [["synth", 0.22, "square", 2100, "square", 2600, "remix", "1v0.5,2v0.5", "lowpass", 4500,
                         "fade", "h", 0.01, 0.22, 0.03, "pad", 0.4 * i, 0, "vol", 0.6] for i in range(3)], level=-8)

    # Store announcements.
    for name, text in [("kasa1_musait", "Sayın müşterilerimiz, bir numaralı kasamız müsaittir."),
                       ("kasa2_musait", "Sayın müşterilerimiz, iki numaralı kasamız müsaittir."),
                       ("kasa3_musait", "Sayın müşterilerimiz, üç numaralı kasamız müsaittir."),
                       ("TVK_GUVENLIK", "Güvenlik görevlimiz, lütfen mağaza girişine.")]:
        specs[name] = lambda name=name, text=text: announcement(work, name, text)

    # Ambience loops.
    specs["env_main"] = lambda: ambience(work, "env_main", murmur=0.8, voices=14, clinks=6, seed=1)
    specs["env_cashPoint"] = lambda: ambience(work, "env_cashPoint", murmur=0.7, voices=10, clinks=0, beeps=5,
                                              seed=2)
    specs["env_cabinArea"] = lambda: ambience(work, "env_cabinArea", murmur=0.45, voices=4, clinks=9, seed=3,
                                              close=True)
    return specs


AMBIENT_LINES = [
    "Bu gömleğin mavisi var mı?", "Şuna bir bakalım.", "Çok güzelmiş, değil mi?", "Deneme kabini nerede?",
    "Bir beden büyüğü lazım.", "Kasaya gidelim mi?", "Bunu annem için alıyorum.", "İndirim var mıymış?",
    "Şu pantolon hoşuma gitti.", "Rengi biraz koyu sanki.", "Tamam, bunu alalım.", "Başka bir şeye bakayım.",
]
AMBIENT_VOICES = ["tr+f2", "tr+m3", "tr+f4", "tr+m1", "tr+f5", "tr+m7"]
AMBIENCE_SECONDS = 32
CROSSFADE_SECONDS = 3


def ambience(work, name, murmur, voices, clinks, seed, beeps=0, close=False):
    """A quiet store: filtered noise, distant chatter, the odd hanger clink;
    the end is crossfaded into the start so the loop has no seam."""
    rng = random.Random(seed)
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    total = AMBIENCE_SECONDS + CROSSFADE_SECONDS
    layers = []
    bed = os.path.join(folder, "bed.wav")
    synth(bed, "synth", total, "brownnoise", "pinknoise", "remix", "1v0.5,2v0.25", "1v0.25,2v0.5",
          "lowpass", 700 if not close else 500,
          "highpass", 60, "tremolo", 0.13, 25, "vol", murmur)
    layers.append(bed)
    for i in range(voices):
        raw = os.path.join(folder, f"v{i}.wav")
        speech(rng.choice(AMBIENT_LINES), rng.choice(AMBIENT_VOICES), raw, pitch=rng.randrange(30, 70),
               speed=rng.randrange(140, 175))
        at = rng.uniform(0, total - 3)
        far = os.path.join(folder, f"v{i}_far.wav")
        cut = 1800 if not close else 2600
        sox(raw, "-r", RATE, "-e", "floating-point", "-b", 32, far, "lowpass", cut, "highpass", 200,
            "vol", rng.uniform(0.05, 0.1) * (1.6 if close else 1),
            "remix", f"1v{rng.uniform(0.4, 1):.2f}", f"1v{rng.uniform(0.4, 1):.2f}",
            "reverb", 70 if not close else 30, 50, 100, "pad", f"{at:.3f}", 0,
            "trim", 0, total)
        layers.append(far)
    for i in range(clinks):
        at = rng.uniform(0, total - 1)
        p = os.path.join(folder, f"c{i}.wav")
        f = rng.choice([2600, 3100, 3500, 4200])
        synth(p, "synth", 0.6, "sine", f, "sine", f * 1.51, "remix", "1v0.5,2v0.2", "fade", "p", 0, 0.6, 0.58,
              "vol", rng.uniform(0.02, 0.05), "remix", "1", "1", "reverb", 50, "pad", f"{at:.3f}", 0,
              "trim", 0, total)
        layers.append(p)
    for i in range(beeps):
        at = rng.uniform(0, total - 1)
        p = os.path.join(folder, f"b{i}.wav")
        synth(p, "synth", 0.12, "sine", 1860, "fade", "h", 0.005, 0.12, 0.02, "vol", 0.05, "remix", "1", "1",
              "reverb", 60, "pad", f"{at:.3f}", 0, "trim", 0, total)
        layers.append(p)
    mixed = os.path.join(folder, "mixed.wav")
    sox("-m", *layers, mixed, "trim", 0, total)

    head = os.path.join(folder, "head.wav")
    body = os.path.join(folder, "body.wav")
    tail = os.path.join(folder, "tail.wav")
    sox(mixed, head, "trim", 0, CROSSFADE_SECONDS, "fade", "t", CROSSFADE_SECONDS)
    sox(mixed, body, "trim", CROSSFADE_SECONDS, AMBIENCE_SECONDS - CROSSFADE_SECONDS)
    sox(mixed, tail, "trim", AMBIENCE_SECONDS, CROSSFADE_SECONDS, "fade", "t", 0, CROSSFADE_SECONDS,
        CROSSFADE_SECONDS)
    joined = os.path.join(folder, "joined.wav")
    sox("-m", "-v", 1, head, "-v", 1, tail, joined)
    out = os.path.join(folder, "final.wav")
    sox(joined, body, out, "gain", "-n", -14 if not close else -17)
    return out


def make_effects(work):
    specs = effect_specs(work)

    def one(name):
        wav = specs[name]()
        ambient = name.startswith("env_")
        encode(wav, os.path.join(CONTENT, "sounds", name + ".ogg"), 3 if ambient else 4,
               channels=2 if ambient else 1)

    run_all([lambda n=n: one(n) for n in specs])


# --------------------------------------------------------------------------
# Voices

SPEAKERS = {
    # prefix: (espeak voice, pitch 0..99, words per minute, sox pitch shift in cents)
    "F01": ("tr+f2", 58, 158, 0),
    "F02": ("tr+f4", 72, 148, 120),
    "F03": ("tr+f5", 44, 138, -60),
    "M01": ("tr+m3", 42, 156, 0),
    "M02": ("tr+m1", 28, 142, -150),
    "M03": ("tr+m7", 55, 168, 80),
}


def dialogue_texts():
    """The clip keys in order with their Turkish lines. content/voices.txt
    lists "key<TAB>use<TAB>line"; a key listed without a line takes the
    dialogue text of the interaction step that names it in content/datas/."""
    keys, texts = [], {}
    with open(os.path.join(CONTENT, "voices.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            keys.append(fields[0].strip())
            if len(fields) >= 3 and fields[2].strip():
                texts[fields[0].strip()] = fields[2].strip()
    datas = os.path.join(CONTENT, "datas")
    for fname in sorted(os.listdir(datas)) if os.path.isdir(datas) else []:
        if not fname.endswith(".xml"):
            continue
        for el in ET.parse(os.path.join(datas, fname)).getroot().iter():
            voice, text = el.get("voiceFile"), el.get("customerDialogue")
            if voice and text and voice not in texts:
                texts[voice] = text
    return keys, texts


def clean_line(text):
    text = re.sub(r"<[^>]+>", " ", text)
    text = text.replace("{name}", "")
    return re.sub(r"\s+", " ", text).strip()


def make_voices(work):
    keys, texts = dialogue_texts()
    missing = [k for k in keys if k not in texts]
    if missing:
        print("voices: no dialogue text for", len(missing), "keys, using a short reply:", " ".join(missing[:8]),
              file=sys.stderr)

    def one(prefix, key):
        voice, pitch, speed, shift = SPEAKERS[prefix]
        text = clean_line(texts.get(key, "")) or "Hmm, peki."
        raw = os.path.join(work, f"{prefix}_{key}.wav")
        speech(text, voice, raw, pitch=pitch, speed=speed)
        tuned = os.path.join(work, f"{prefix}_{key}_t.wav")
        effects = ["highpass", 90, "equalizer", 2500, "1q", 2, "compand", "0.01,0.15", "6:-35,-20,-8", -4, -90,
                   0.02, "reverb", 12, 50, 30, "norm", -1, "pad", 0.05, 0.1]
        if shift:
            effects = ["pitch", shift] + effects
        sox(raw, "-e", "floating-point", "-b", 32, tuned, *effects)
        encode(tuned, os.path.join(CONTENT, "voices", prefix, f"{prefix}_{key}.ogg"), 1, rate=22050)

    run_all([lambda p=p, k=k: one(p, k) for p in SPEAKERS for k in keys])


KINDS = ["effects", "music", "voices"]
USAGE = "usage: tools/sounds/generate.sh [effects] [music] [voices]   (no kind: all three)"


def main():
    what = sys.argv[1:] or KINDS
    if "--help" in what:
        print(USAGE)
        return
    unknown = [w for w in what if w not in KINDS]
    if unknown:
        sys.exit("generate.py: no such kind of sound '%s'\n%s" % (unknown[0], USAGE))
    work = tempfile.mkdtemp(prefix="korvelo-sounds-")
    try:
        if "effects" in what:
            make_effects(work)
        if "music" in what:
            make_music(work)
        if "voices" in what:
            make_voices(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
