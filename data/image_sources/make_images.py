#!/usr/bin/env python3
"""Draws the pictures of data/images and the desktop icons of data/icons.

Every picture is drawn here from a few shapes (rounded rectangles, circles, polygons and thick
lines), with 4 x 4 supersampling for smooth edges, in one palette, and written as 24-bit BMP
(windows pictures, on white), 32-bit ICO (icons, with transparency) or PNG (desktop icons). The
busy animation is an animated GIF. Only the Python standard library is needed:
python3 data/image_sources/make_images.py
"""
import math
import pathlib
import struct
import sys
import zlib

HERE = pathlib.Path(__file__).resolve().parent
IMAGES = HERE.parent / "images"
ICONS = HERE.parent / "icons"
SUB = 4  # supersampling per axis

# Palette (R, G, B).
BLUE = (43, 108, 176)
LIGHT_BLUE = (214, 230, 247)
ORANGE = (221, 107, 32)
GREY = (160, 174, 192)
LIGHT_GREY = (237, 241, 245)
DARK = (45, 55, 72)
GREEN = (56, 161, 105)
RED = (229, 62, 62)
YELLOW = (236, 180, 40)
WHITE = (255, 255, 255)


class Canvas:
    """RGBA pixels, drawn with coverage from SUB x SUB samples per pixel."""

    def __init__(self, width, height, background=None):
        self.w, self.h = width, height
        bg = (background + (1.0,)) if background else (0, 0, 0, 0.0)
        self.px = [list(bg) for _ in range(width * height)]

    def fill(self, inside, bbox, color, alpha=1.0):
        x0, y0, x1, y1 = bbox
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)) + 1)):
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if inside(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB):
                            hits += 1
                if hits:
                    self.blend(x, y, color, alpha * hits / (SUB * SUB))

    def blend(self, x, y, color, a):
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1 - a)
        for i in range(3):
            p[i] = (color[i] * a + p[i] * p[3] * (1 - a)) / out_a if out_a else 0
        p[3] = out_a

    # Shapes -------------------------------------------------------------------------------
    def rect(self, x0, y0, x1, y1, color, radius=0.0, alpha=1.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + 1e-9
        self.fill(inside, (x0, y0, x1, y1), color, alpha)

    def circle(self, cx, cy, r, color, inner=0.0, alpha=1.0):
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return inner * inner <= d <= r * r
        self.fill(inside, (cx - r, cy - r, cx + r, cy + r), color, alpha)

    def polygon(self, points, color, alpha=1.0):
        def inside(x, y):
            result = False
            j = len(points) - 1
            for i, (xi, yi) in enumerate(points):
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), color, alpha)

    def line(self, points, width, color, alpha=1.0):
        """A thick polyline with round caps and joins."""
        r = width / 2
        segments = list(zip(points, points[1:])) or [(points[0], points[0])]

        def near(x, y):
            for (ax, ay), (bx, by) in segments:
                dx, dy = bx - ax, by - ay
                length = dx * dx + dy * dy
                t = 0 if length == 0 else max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / length))
                if (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= r * r:
                    return True
            return False
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(near, (min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r), color, alpha)

    def arc(self, cx, cy, radius, start, end, width, color, steps=24):
        pts = [(cx + radius * math.cos(math.radians(start + (end - start) * i / steps)),
                cy - radius * math.sin(math.radians(start + (end - start) * i / steps)))
               for i in range(steps + 1)]
        self.line(pts, width, color)

    # Output -------------------------------------------------------------------------------
    def rgb_rows(self, background=WHITE):
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                row.append(tuple(int(round(c * a + bg * (1 - a))) for c, bg in zip((r, g, b), background)))
            rows.append(row)
        return rows

    def rgba_rows(self):
        return [[tuple(int(round(v)) for v in self.px[y * self.w + x][:3]) +
                 (int(round(self.px[y * self.w + x][3] * 255)),) for x in range(self.w)]
                for y in range(self.h)]


def write_bmp(path, canvas):
    rows = canvas.rgb_rows()
    stride = (canvas.w * 3 + 3) // 4 * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    path.write_bytes(header + info + bytes(data))


def ico_entry(canvas):
    rows = canvas.rgba_rows()
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    mask_stride = ((canvas.w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h * 2, 1, 32, 0,
                       len(pixels) + len(mask), 0, 0, 0, 0)
    return info + bytes(pixels) + bytes(mask)


def write_ico(path, canvases):
    entries = [ico_entry(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for canvas, entry in zip(canvases, entries):
        out += struct.pack("<BBBBHHII", canvas.w % 256, canvas.h % 256, 0, 0, 1, 32, len(entry), offset)
        offset += len(entry)
    path.write_bytes(out + b"".join(entries))


def write_png(path, canvas):
    raw = bytearray()
    for row in canvas.rgba_rows():
        raw += b"\0" + b"".join(bytes(p) for p in row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    ihdr = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
                     chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# Drawings. Each takes a canvas and a scale s (the drawing is laid out on a 32-unit grid).

def draw_document(c, s, color=GREY, lines=True):
    fold = 8 * s
    c.polygon([(7 * s, 3 * s), (19 * s, 3 * s), (25 * s, 9 * s), (25 * s, 29 * s), (7 * s, 29 * s)], color)
    c.polygon([(8.5 * s, 4.5 * s), (18.4 * s, 4.5 * s), (23.5 * s, 9.6 * s), (23.5 * s, 27.5 * s),
               (8.5 * s, 27.5 * s)], WHITE)
    c.polygon([(19 * s, 3 * s), (25 * s, 9 * s), (19 * s, 9 * s)], color)
    if lines:
        for y in (13, 17, 21):
            c.line([(11 * s, y * s), (21 * s, y * s)], 1.4 * s, LIGHT_GREY if color == GREY else GREY)
    return fold


def draw_magnifier(c, s, cx, cy, r, color=ORANGE, width=3.0):
    c.circle(cx * s, cy * s, r * s, color, inner=(r - width) * s)
    angle = math.radians(-45)
    hx, hy = cx + r * math.cos(angle) * 0.95, cy - r * math.sin(angle) * 0.95
    c.line([(hx * s, hy * s), ((hx + 6) * s, (hy + 6) * s)], width * 1.3 * s, color)


def draw_logo(c, s):
    c.rect(1 * s, 1 * s, 31 * s, 31 * s, BLUE, radius=6 * s)
    c.polygon([(7 * s, 5 * s), (18 * s, 5 * s), (23 * s, 10 * s), (23 * s, 27 * s), (7 * s, 27 * s)], WHITE)
    c.polygon([(18 * s, 5 * s), (23 * s, 10 * s), (18 * s, 10 * s)], LIGHT_BLUE)
    for y in (13, 16.5, 20):
        c.line([(10 * s, y * s), (19 * s, y * s)], 1.3 * s, GREY)
    c.circle(20 * s, 19 * s, 6 * s, ORANGE, inner=3.8 * s)
    c.circle(20 * s, 19 * s, 3.8 * s, WHITE, alpha=0.6)
    c.line([(24.3 * s, 23.3 * s), (28 * s, 27 * s)], 3 * s, ORANGE)


def draw_letter(c, letter, x, y, size, color, width):
    """A or Z in a box of size x size at (x, y)."""
    if letter == "A":
        c.line([(x, y + size), (x + size / 2, y), (x + size, y + size)], width, color)
        c.line([(x + size * 0.25, y + size * 0.6), (x + size * 0.75, y + size * 0.6)], width, color)
    else:
        c.line([(x, y), (x + size, y), (x, y + size), (x + size, y + size)], width, color)


def draw_sort(c, first, second, active):
    s = c.w / 24
    if active:
        c.rect(0.5 * s, 0.5 * s, 23.5 * s, 23.5 * s, LIGHT_BLUE, radius=4 * s)
    color = BLUE if active else GREY
    draw_letter(c, first, 3 * s, 2.5 * s, 7 * s, color, 1.6 * s)
    draw_letter(c, second, 3 * s, 14.5 * s, 7 * s, color, 1.6 * s)
    c.line([(17 * s, 3 * s), (17 * s, 20 * s)], 1.8 * s, color)
    c.polygon([(13 * s, 16 * s), (21 * s, 16 * s), (17 * s, 21.5 * s)], color)


def draw_step(c, up, enabled):
    s = c.w / 28
    color = BLUE if enabled else GREY
    c.circle(14 * s, 14 * s, 12.5 * s, color)
    if up:
        c.line([(8.5 * s, 16.5 * s), (14 * s, 10.5 * s), (19.5 * s, 16.5 * s)], 3 * s, WHITE)
    else:
        c.line([(8.5 * s, 11.5 * s), (14 * s, 17.5 * s), (19.5 * s, 11.5 * s)], 3 * s, WHITE)


def draw_preview(c):
    s = c.w / 32
    draw_document(c, s, color=BLUE)
    draw_magnifier(c, s, 19, 19, 7, ORANGE, 2.6)


def draw_list(c):
    s = c.w / 32
    for y in (8, 16, 24):
        c.circle(6 * s, y * s, 2.4 * s, ORANGE)
        c.line([(11 * s, y * s), (27 * s, y * s)], 3 * s, BLUE)


def draw_stop(c, color=RED):
    s = c.w / 32
    k = 16 * s
    pts = [(k + 14 * s * math.cos(math.radians(22.5 + 45 * i)),
            k + 14 * s * math.sin(math.radians(22.5 + 45 * i))) for i in range(8)]
    c.polygon(pts, color)
    c.rect(8 * s, 13.5 * s, 24 * s, 18.5 * s, WHITE, radius=1.5 * s)


def draw_find_again(c):
    s = c.w / 32
    draw_magnifier(c, s, 13, 13, 9, BLUE, 3.2)
    c.arc(13 * s, 13 * s, 4 * s, 90, 330, 1.8 * s, ORANGE)
    c.polygon([(15.5 * s, 13 * s), (19.5 * s, 13 * s), (17.2 * s, 16.5 * s)], ORANGE)


def draw_warning(c):
    s = c.w / 32
    c.polygon([(16 * s, 2 * s), (31 * s, 29 * s), (1 * s, 29 * s)], YELLOW)
    c.line([(16 * s, 11 * s), (16 * s, 20 * s)], 3.2 * s, DARK)
    c.circle(16 * s, 24.5 * s, 1.9 * s, DARK)


def draw_information(c):
    s = c.w / 32
    c.circle(16 * s, 16 * s, 15 * s, BLUE)
    c.circle(16 * s, 9 * s, 2.2 * s, WHITE)
    c.line([(16 * s, 14 * s), (16 * s, 24 * s)], 3.6 * s, WHITE)


def draw_question(c):
    s = c.w / 32
    c.circle(16 * s, 16 * s, 15 * s, BLUE)
    c.arc(16 * s, 12 * s, 5 * s, 160, -60, 3.2 * s, WHITE)
    c.line([(18.5 * s, 16.3 * s), (16 * s, 18.5 * s), (16 * s, 20 * s)], 3.2 * s, WHITE)
    c.circle(16 * s, 24.5 * s, 2 * s, WHITE)


def toolbar_drawings():
    def new(c, color, accent):
        s = c.w / 32
        draw_document(c, s, color=color, lines=False)
        c.circle(23 * s, 23 * s, 7 * s, accent)
        c.line([(23 * s, 19.5 * s), (23 * s, 26.5 * s)], 2.2 * s, WHITE)
        c.line([(19.5 * s, 23 * s), (26.5 * s, 23 * s)], 2.2 * s, WHITE)

    def extend(c, color, accent):
        s = c.w / 32
        c.polygon([(2 * s, 7 * s), (12 * s, 7 * s), (15 * s, 10 * s), (27 * s, 10 * s), (27 * s, 26 * s),
                   (2 * s, 26 * s)], color)
        c.circle(23 * s, 23 * s, 7 * s, accent)
        c.line([(23 * s, 19.5 * s), (23 * s, 26.5 * s)], 2.2 * s, WHITE)
        c.line([(19.5 * s, 23 * s), (26.5 * s, 23 * s)], 2.2 * s, WHITE)

    def delete(c, color, accent):
        s = c.w / 32
        c.rect(8 * s, 9 * s, 24 * s, 29 * s, color, radius=2 * s)
        c.line([(5 * s, 7 * s), (27 * s, 7 * s)], 2.6 * s, color)
        c.line([(13 * s, 4 * s), (19 * s, 4 * s)], 2.6 * s, color)
        for x in (12.5, 16, 19.5):
            c.line([(x * s, 13 * s), (x * s, 25 * s)], 1.6 * s, WHITE)

    def update(c, color, accent):
        s = c.w / 32
        c.arc(16 * s, 16 * s, 10 * s, 20, 160, 3 * s, color)
        c.arc(16 * s, 16 * s, 10 * s, 200, 340, 3 * s, color)
        c.polygon([(21 * s, 4.5 * s), (29 * s, 11 * s), (21 * s, 14 * s)], color)
        c.polygon([(11 * s, 27.5 * s), (3 * s, 21 * s), (11 * s, 18 * s)], color)

    def schedule(c, color, accent):
        s = c.w / 32
        c.circle(16 * s, 16 * s, 13.5 * s, color, inner=10.8 * s)
        c.line([(16 * s, 8.5 * s), (16 * s, 16 * s), (21.5 * s, 19.5 * s)], 2.6 * s, accent)

    def stop(c, color, accent):
        s = c.w / 32
        c.rect(6 * s, 6 * s, 26 * s, 26 * s, GREY if color == GREY else RED, radius=4 * s)

    return {"new": new, "extend": extend, "delete": delete, "update": update,
            "schedule": schedule, "stop": stop}


def canvas(size, background=None, height=None):
    return Canvas(size, height or size, background)


def make_windows_pictures():
    pictures = {}
    for name, first, second, active in (("A_Z", "A", "Z", False), ("A_Z_p", "A", "Z", True),
                                        ("Z_A", "Z", "A", False), ("Z_A_p", "Z", "A", True)):
        c = canvas(24)
        draw_sort(c, first, second, active)
        pictures[name] = c
    for name, up, enabled in (("sprev", True, True), ("sprev1", True, False),
                              ("snext", False, True), ("snext1", False, False)):
        c = canvas(28)
        draw_step(c, up, enabled)
        pictures[name] = c
    for name, draw, size in (("preview", draw_preview, 20), ("list", draw_list, 20),
                             ("stop", draw_stop, 24), ("find_again", draw_find_again, 32),
                             ("warning", draw_warning, 32), ("information", draw_information, 32),
                             ("question", draw_question, 32)):
        c = canvas(size)
        draw(c)
        pictures[name] = c
    logo = canvas(64)
    draw_logo(logo, 2)
    pictures["logo"] = logo
    for name, draw in toolbar_drawings().items():
        for variant, color, accent in (("", BLUE, GREEN), ("_hot", BLUE, GREEN),
                                       ("_disabled", GREY, GREY)):
            c = canvas(24)
            if variant == "_hot":
                c.rect(0.5, 0.5, 23.5, 23.5, LIGHT_BLUE, radius=4)
            draw(c, color, accent)
            pictures["tb_" + name + variant] = c
    pictures["wizard"] = make_wizard()
    for name, c in pictures.items():
        write_bmp(IMAGES / (name + ".bmp"), c)


def make_wizard():
    width, height = 150, 300
    c = Canvas(width, height, WHITE)
    for y in range(height):
        t = y / (height - 1)
        color = tuple(int(a + (b - a) * t) for a, b in zip(BLUE, (26, 65, 110)))
        for x in range(width):
            c.px[y * width + x] = list(color) + [1.0]
    for i, (cx, cy, r) in enumerate(((30, 250, 70), (130, 40, 50), (90, 160, 30))):
        c.circle(cx, cy, r, WHITE, alpha=0.06 + 0.02 * i)
    logo = Canvas(96, 96)
    draw_logo(logo, 3)
    for y in range(96):
        for x in range(96):
            r, g, b, a = logo.px[y * 96 + x]
            if a:
                c.blend(27 + x, 70 + y, (r, g, b), a)
    return c


def make_icons():
    sizes = (16, 32, 48)
    documents = []
    programs = []
    for size in sizes:
        d = canvas(size)
        draw_document(d, size / 32)
        documents.append(d)
        p = canvas(size)
        draw_logo(p, size / 32)
        programs.append(p)
    write_ico(IMAGES / "notype.ico", documents[:2])
    write_ico(IMAGES / "quarrix.ico", programs)
    for size in (48, 128):
        p = canvas(size)
        draw_logo(p, size / 32)
        write_png(ICONS / ("quarrix-%d.png" % size), p)


def lzw_codes(indices, min_code_size):
    """The GIF flavour of LZW: variable code width from min_code_size + 1 up to 12 bits."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bits, nbits = bytearray(), 0, 0
    width = min_code_size + 1

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    emit(clear)
    word = (indices[0],)
    for index in indices[1:]:
        grown = word + (index,)
        if grown in table:
            word = grown
            continue
        emit(table[word])
        if next_code == 4096:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code = end + 1
            width = min_code_size + 1
        else:
            table[grown] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        word = (index,)
    emit(table[word])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def write_gif(path, frames, delay_cs):
    """An endlessly looping animation of canvases (drawn on white), one shared palette."""
    rows = [f.rgb_rows() for f in frames]
    palette = sorted({p for r in rows for row in r for p in row})
    if len(palette) > 256:
        raise ValueError("more than 256 colours")
    size_bits = max(1, (len(palette) - 1).bit_length())
    palette += [(0, 0, 0)] * ((1 << size_bits) - len(palette))
    index = {color: i for i, color in enumerate(palette)}
    w, h = frames[0].w, frames[0].h
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0x80 | (size_bits - 1), 0, 0))
    out += b"".join(bytes(c) for c in palette)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    min_code_size = max(2, size_bits)
    for r in rows:
        out += b"\x21\xF9\x04\x00" + struct.pack("<H", delay_cs) + b"\x00\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        data = lzw_codes([index[p] for row in r for p in row], min_code_size)
        out.append(min_code_size)
        for i in range(0, len(data), 255):
            out += bytes((len(data[i:i + 255]),)) + data[i:i + 255]
        out += b"\x00"
    out += b"\x3B"
    path.write_bytes(bytes(out))


def make_busy_animation():
    frames = []
    for i in range(8):
        c = Canvas(32, 32, WHITE)
        for k in range(8):
            shade = (k - i) % 8
            color = tuple(int(g + (b - g) * (1 - shade / 7)) for g, b in zip(LIGHT_GREY, BLUE))
            angle = math.radians(90 - 45 * k)
            c.circle(16 + 11 * math.cos(angle), 16 - 11 * math.sin(angle), 3.2, color)
        frames.append(c)
    write_gif(IMAGES / "busy.gif", frames, 10)


def main():
    IMAGES.mkdir(exist_ok=True)
    ICONS.mkdir(exist_ok=True)
    make_windows_pictures()
    make_icons()
    make_busy_animation()
    return 0


if __name__ == "__main__":
    sys.exit(main())
