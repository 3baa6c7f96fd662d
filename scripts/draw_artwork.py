#!/usr/bin/python3
"""Draws the main window's pictures into resources/Resource/, and the
window icons of Quillex (there too) and of tolvane (resources/Lang/Icons/).

The icons come from the Adwaita icon theme as Debian packages it
(adwaita-icon-theme, CC-BY-SA-3.0 or LGPL-3); the button backgrounds, bars
and banners are drawn here. Every picture is written at the size in pixels
the window shows it (15 twips a pixel), so nothing is scaled at run time
except the caption backgrounds, which serve buttons of several sizes.

Run once after changing a picture and commit the result:
    apt-get install python3-pil adwaita-icon-theme fonts-dejavu-core
    /usr/bin/python3 scripts/draw_artwork.py
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

THEME = "/usr/share/icons/Adwaita"
THEME_SIZES = (16, 24, 32, 48)
BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
OUT = os.path.join(RESOURCES, "Resource")
# tolvane lies in the Lang folder and finds its icon there.
TOLVANE_OUT = os.path.join(RESOURCES, "Lang", "Icons")
# The sizes of the programs' window icons, in pixels.
ICON_SIZES = (16, 32, 48, 64, 128, 256)

# Icon buttons: file, width and height in twips of the button, theme icon,
# and how the icon is turned (None, "mirror" or "flip").
ICON_BUTTONS = [
    ("synfig_icon.png", 1155, 795, "legacy/insert-image", None),
    ("mypictures.png", 975, 900, "places/folder-pictures", None),
    ("advancedsettings.png", 705, 675, "legacy/preferences-system", None),
    ("Camera.png", 915, 855, "legacy/camera-photo", None),
    ("about.png", 735, 735, "legacy/help-about", None),
    # The four flip buttons sit in a cross around the preview's corner:
    # left and right flip horizontally, top and bottom vertically.
    ("1.png", 720, 675, "legacy/object-flip-horizontal", None),
    ("2.png", 720, 675, "legacy/object-flip-horizontal", "mirror"),
    ("3.png", 720, 675, "legacy/object-flip-vertical", "flip"),
    ("4.png", 720, 675, "legacy/object-flip-vertical", None),
    ("save.png", 540, 465, "legacy/document-save", None),
    ("bord.png", 465, 465, "legacy/emblem-photos", None),
    ("crop.png", 465, 465, "legacy/edit-cut", None),
    ("coloreffects.png", 465, 465, "legacy/applications-graphics", None),
    ("001_24.png", 540, 465, "legacy/go-up", None),
    ("001_22.png", 540, 465, "legacy/go-down", None),
    ("001_05.png", 540, 465, "legacy/edit-delete", None),
    ("more.png", 540, 420, "legacy/emblem-system", None),
    ("sup.png", 540, 465, "legacy/view-sort-descending", None),
    ("sdown.png", 540, 465, "legacy/view-sort-ascending", None),
    ("filesave.png", 465, 350, "legacy/document-save-as", None),
    ("reload.png", 465, 350, "legacy/document-open", None),
    ("clear.png", 540, 465, "legacy/edit-clear-all", None),
]

BLUE_TOP = (74, 144, 226)
BLUE_BOTTOM = (29, 88, 176)
BLUE_EDGE = (20, 62, 128)


def px(twips):
    return round(twips / 15)


def theme_icon(name, size):
    """The theme icon at `size` pixels: a theme size when one lies just
    below it, else the next larger one scaled down."""
    def path(s):
        return f"{THEME}/{s}x{s}/{name}.png"
    available = [s for s in THEME_SIZES if os.path.exists(path(s))]
    close = [s for s in available if size - 3 <= s <= size]
    larger = [s for s in available if s >= size]
    source = close[-1] if close else (larger[0] if larger else available[-1])
    icon = Image.open(path(source)).convert("RGBA")
    if source > size:
        icon = icon.resize((size, size), Image.LANCZOS)
    return icon


def icon_button(width, height, name, turn):
    canvas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    icon = theme_icon(name, min(48, min(width, height) - 2))
    if turn == "mirror":
        icon = icon.transpose(Image.FLIP_LEFT_RIGHT)
    elif turn == "flip":
        icon = icon.transpose(Image.FLIP_TOP_BOTTOM)
    canvas.alpha_composite(icon, ((width - icon.width) // 2, (height - icon.height) // 2))
    return canvas


def build_icon(width, height):
    """A document with a red "PDF" tag across its lower part."""
    canvas = icon_button(width, height, "mimetypes/x-office-document", None)
    draw = ImageDraw.Draw(canvas)
    font = ImageFont.truetype(BOLD_FONT, round(height * 0.25))
    left, top, right, bottom = font.getbbox("PDF")
    tag_w, tag_h = right - left + 8, bottom - top + 6
    x0 = width - tag_w - 2
    y0 = height - tag_h - 6
    draw.rounded_rectangle([x0, y0, x0 + tag_w, y0 + tag_h], 3, fill=(204, 40, 36, 255),
                           outline=(140, 20, 18, 255))
    draw.text((x0 + 4 - left, y0 + 3 - top), "PDF", font=font, fill=(255, 255, 255, 255))
    return canvas


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def vertical_gradient(width, height, top, bottom):
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        draw.line([(0, y), (width - 1, y)], fill=mix(top, bottom, y / max(1, height - 1)) + (255,))
    return image


def rounded_mask(width, height, radius, scale=4):
    """An antialiased rounded-rectangle mask, drawn large and scaled down."""
    big = Image.new("L", (width * scale, height * scale), 0)
    ImageDraw.Draw(big).rounded_rectangle(
        [0, 0, width * scale - 1, height * scale - 1], radius * scale, fill=255)
    return big.resize((width, height), Image.LANCZOS)


def caption_background(width, height, radius):
    """A blue button face for white bold captions: gradient, a light rim
    along the top half and a darker edge."""
    face = vertical_gradient(width, height, BLUE_TOP, BLUE_BOTTOM)
    shine = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    ImageDraw.Draw(shine).rectangle([0, 0, width, height // 2], fill=(255, 255, 255, 38))
    face.alpha_composite(shine)
    edge = Image.new("RGBA", (width, height), BLUE_EDGE + (255,))
    inner = rounded_mask(width - 2, height - 2, radius - 1)
    edge.paste(face.crop((1, 1, width - 1, height - 1)), (1, 1), inner)
    edge.putalpha(rounded_mask(width, height, radius))
    return edge


def bar(width, height, top, bottom, rule_top, rule_bottom):
    image = vertical_gradient(width, height, top, bottom)
    draw = ImageDraw.Draw(image)
    draw.line([(0, 0), (width - 1, 0)], fill=rule_top + (255,))
    draw.line([(0, height - 1), (width - 1, height - 1)], fill=rule_bottom + (255,))
    return image


def page(size, content):
    """A white page with a folded corner on a transparent ground, drawn
    large and scaled down; `content(draw, s, box)` fills the page's inside
    (`box` is its left, top, right and bottom in the large drawing)."""
    scale = 4
    s = size * scale
    mark = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    draw = ImageDraw.Draw(mark)
    left, top, right, bottom = s * 0.18, s * 0.06, s * 0.82, s * 0.94
    fold = s * 0.18
    draw.polygon([(left, top), (right - fold, top), (right, top + fold), (right, bottom), (left, bottom)],
                 fill=(255, 255, 255, 255), outline=(170, 190, 215, 255), width=scale)
    draw.polygon([(right - fold, top), (right - fold, top + fold), (right, top + fold)],
                 fill=(210, 222, 238, 255))
    content(mark, draw, s, (left, top, right, bottom))
    return mark.resize((size, size), Image.LANCZOS)


def text_lines(draw, s, left, right, top, count, short_last):
    for i in range(count):
        y = top + i * s * 0.05
        end = right - (s * 0.12 if short_last and i == count - 1 else 0)
        draw.line([(left, y), (end, y)], fill=(190, 200, 215, 255), width=max(2, round(s / 32)))


def picture_page(mark, draw, s, box):
    """A small landscape over three lines of text."""
    left, top, right, bottom = box
    pl, pt, pr, pb = left + s * 0.08, top + s * 0.30, right - s * 0.08, top + s * 0.70
    draw.rectangle([pl, pt, pr, pb], fill=(120, 180, 235, 255))
    draw.polygon([(pl, pb), (pl + (pr - pl) * 0.35, pt + (pb - pt) * 0.35), (pl + (pr - pl) * 0.6, pb)],
                 fill=(60, 140, 70, 255))
    draw.polygon([(pl + (pr - pl) * 0.4, pb), (pl + (pr - pl) * 0.7, pt + (pb - pt) * 0.5), (pr, pb)],
                 fill=(90, 165, 90, 255))
    sun = s * 0.06
    cx, cy = pl + (pr - pl) * 0.78, pt + (pb - pt) * 0.28
    draw.ellipse([cx - sun, cy - sun, cx + sun, cy + sun], fill=(255, 214, 80, 255))
    text_lines(draw, s, pl, pr, pb + s * 0.05, 3, True)


def translation_page(mark, draw, s, box):
    """Lines of text with a speech bubble holding a letter across the
    page's lower right corner: the language files' editor."""
    left, top, right, bottom = box
    text_lines(draw, s, left + s * 0.08, right - s * 0.08, top + s * 0.26, 5, True)
    bl, bt, br, bb = s * 0.38, s * 0.50, s * 0.95, s * 0.85
    tail = [(bl + (br - bl) * 0.22, bb - s * 0.02), (bl + (br - bl) * 0.10, s * 0.97), (bl + (br - bl) * 0.45, bb - s * 0.02)]
    for grow, colour in ((s * 0.015, (150, 70, 10, 255)), (0, (236, 128, 32, 255))):
        draw.rounded_rectangle([bl - grow, bt - grow, br + grow, bb + grow], s * 0.08 + grow, fill=colour)
        draw.polygon([(x, y + grow) for x, y in tail], fill=colour)
    font = ImageFont.truetype(BOLD_FONT, round((bb - bt) * 0.78))
    x0, y0, x1, y1 = font.getbbox("A")
    draw.text(((bl + br - (x1 - x0)) / 2 - x0, (bt + bb - (y1 - y0)) / 2 - y0), "A", font=font,
              fill=(255, 255, 255, 255))


def page_mark(size):
    """The program's mark: a page holding a small landscape picture."""
    return page(size, picture_page)


def banner(width, height, top, bottom, text_colour, shadow):
    image = vertical_gradient(width, height, top, bottom)
    mark = page_mark(height - 14)
    image.alpha_composite(mark, (14, 7))
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(BOLD_FONT, round(height * 0.42))
    x = 14 + mark.width + 12
    y = (height - font.getbbox("Quillex")[3]) // 2
    if shadow:
        draw.text((x + 1, y + 1), "Quillex", font=font, fill=shadow)
    draw.text((x, y), "Quillex", font=font, fill=text_colour)
    return image


def preview_background(width, height):
    """A quiet checkerboard: transparent parts of a previewed picture show
    as such."""
    image = Image.new("RGBA", (width, height), (255, 255, 255, 255))
    draw = ImageDraw.Draw(image)
    cell = 8
    for y in range(0, height, cell):
        for x in range(0, width, cell):
            if (x // cell + y // cell) % 2:
                draw.rectangle([x, y, x + cell - 1, y + cell - 1], fill=(232, 232, 232, 255))
    return image


def about_background(width, height):
    image = Image.new("RGBA", (width, height), (255, 255, 255, 255))
    band = vertical_gradient(width, height // 3, (255, 255, 255), (226, 236, 248))
    image.paste(band, (0, height - band.height))
    return image


def pictures():
    for name, w, h, icon, turn in ICON_BUTTONS:
        yield name, icon_button(px(w), px(h), icon, turn)
    yield "quickbulid.png", build_icon(px(795), px(780))
    # Caption backgrounds: ok.png serves buttons from 68 x 29 to 188 x 44
    # pixels and is drawn at the size of the seven settings-page buttons;
    # ok2.png is the large "New PDF" button.
    yield "ok.png", caption_background(px(2100), px(795), 7)
    yield "ok2.png", caption_background(px(3825), px(1275), 12)
    # The toolbar's ground, from the window's left edge to its right, above
    # the list header.
    yield "b.png", bar(px(12840), px(1020), (255, 255, 255), (222, 231, 243), (255, 255, 255), (150, 172, 204))
    # Embedded pictures of the windows.
    yield "start_banner.png", banner(px(6000), px(1155), (35, 98, 190), (22, 66, 140), (255, 255, 255), (10, 30, 70))
    yield "about_banner.png", banner(px(6000), px(1155), (255, 255, 255), (226, 236, 248), (29, 88, 176), None)
    yield "about_background.png", about_background(px(7950), px(5175))
    yield "footer.png", bar(px(12840), px(600), (35, 98, 190), (22, 66, 140), (120, 170, 230), (15, 45, 100))
    yield "list_header_bar.png", bar(px(15255), px(495), (248, 250, 253), (214, 223, 236), (255, 255, 255), (150, 172, 204))
    yield "bottom_bar.png", bar(px(15255), px(495), (70, 96, 130), (40, 58, 84), (110, 140, 180), (25, 35, 52))
    yield "preview_background.png", preview_background(px(3570), px(2835))
    yield "folder_dialog.png", icon_button(px(540), px(540), "places/folder-open", None)


def without_faint_edges(image):
    """Scaling down leaves a faint ring of nearly transparent pixels round a
    drawing; a window icon's ground is wholly transparent."""
    alpha = image.getchannel("A").point(lambda a: 0 if a < 8 else a)
    image.putalpha(alpha)
    return image


def program_icons():
    """Each program's window icon at every size: Quillex's is its mark,
    tolvane's a page of text with a speech bubble."""
    for size in ICON_SIZES:
        yield OUT, f"quillex_{size}.png", without_faint_edges(page_mark(size))
        yield TOLVANE_OUT, f"tolvane_{size}.png", without_faint_edges(page(size, translation_page))


def main():
    outputs = [(OUT, name, image) for name, image in pictures()] + list(program_icons())
    for folder, name, image in outputs:
        os.makedirs(folder, exist_ok=True)
        image.save(os.path.join(folder, name), optimize=True)
        print(f"{os.path.relpath(os.path.join(folder, name), RESOURCES):32} {image.width} x {image.height}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
