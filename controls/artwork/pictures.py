"""The built-in pictures, drawn at their final sizes. Edit here; the build regenerates the
pixel arrays (make_builtin_images.py)."""

from raster import (Canvas, circle, intersect, linear_gradient, outline, polygon, rgb, rotated,
                    rounded_box, solid, vertical_gradient)

# Range bar track: a light grey groove; its middle two rows are covered by the coloured strip.
TRACK_ROWS = ['#a6a6a6', '#d2d2d2', '#dedede', '#e4e4e4', '#ececec', '#bcbcbc']
TRACK_CORNER = '#d6d6d6'


def track_center():
    canvas = Canvas(100, 6)
    for y, colour in enumerate(TRACK_ROWS):
        for x in range(100):
            canvas.pixels[y * 100 + x] = list(rgb(colour))
    return canvas


def track_cap(left):
    canvas = Canvas(4, 6)
    for y, colour in enumerate(TRACK_ROWS):
        for x in range(4):
            canvas.pixels[y * 4 + x] = list(rgb(colour))
    end = 0 if left else 3
    for y in range(6):
        edge = TRACK_CORNER if y in (0, 5) else '#a6a6a6'
        canvas.pixels[y * 4 + end] = list(rgb(edge))
    return canvas


def slider_down():
    """The current-time arrow, 17 x 19: a rounded plate with its point at the bottom centre."""
    canvas = Canvas(17, 19)
    cx = 8.5
    body = polygon([(2.2, 1.6), (14.8, 1.6), (14.8, 10.0), (cx, 16.6), (2.2, 10.0)], r=1.3)
    shadow = polygon([(2.2, 2.4), (14.8, 2.4), (14.8, 10.8), (cx, 17.4), (2.2, 10.8)], r=1.3)
    canvas.fill(shadow, solid(rgb('#000000', 0.28)), softness=1.6)
    canvas.fill(body, solid(rgb('#2f3d52')))
    inner = polygon([(3.2, 2.6), (13.8, 2.6), (13.8, 9.6), (cx, 15.2), (3.2, 9.6)], r=1.0)
    canvas.fill(inner, vertical_gradient(2.0, rgb('#8ea3bf'), 15.0, rgb('#4c6283')))
    # grip lines
    for y in (5.0, 7.5, 10.0):
        canvas.fill(rounded_box(cx, y, 3.2, 0.5, 0.5), solid(rgb('#e8eef6', 0.85)))
    return canvas


def app_icon():
    """48 x 48: a film-strip tile with a play triangle."""
    canvas = Canvas(48, 48)
    tile = rounded_box(24, 24, 21.5, 21.5, 9)
    canvas.fill(rounded_box(24, 25.5, 21.5, 21.5, 9), solid(rgb('#000000', 0.35)), softness=2.5)
    canvas.fill(tile, linear_gradient(6, 4, rgb('#21b3b0'), 42, 46, rgb('#1d4c9e')))
    # film band with perforations
    band = intersect(tile, rounded_box(24, 24, 30, 12.5, 0))
    canvas.fill(band, solid(rgb('#10203a', 0.55)))
    for i in range(6):
        x = 7.5 + i * 6.6
        for y in (14.3, 33.7):
            canvas.fill(intersect(tile, rounded_box(x, y, 1.7, 1.3, 0.6)), solid(rgb('#ffffff', 0.75)))
    # play triangle
    triangle = polygon([(19.0, 16.5), (19.0, 31.5), (32.0, 24.0)], r=1.6)
    canvas.fill(polygon([(19.0, 17.5), (19.0, 32.5), (32.0, 25.0)], r=1.6), solid(rgb('#000000', 0.3)),
                softness=1.8)
    canvas.fill(triangle, vertical_gradient(16, rgb('#ffffff'), 32, rgb('#dfe8f5')))
    # gloss on the upper half
    canvas.fill(intersect(tile, rounded_box(24, 6, 30, 12, 0)), solid(rgb('#ffffff', 0.10)))
    return canvas


def start_picture():
    """157 x 179, the product: a phone playing a film, a film strip behind it, on white."""
    canvas = Canvas(157, 179, (1.0, 1.0, 1.0, 1.0))
    # film strip running behind the phone
    strip = rotated(rounded_box(78, 112, 90, 15, 2), 78, 112, -24)
    canvas.fill(strip, solid(rgb('#3b4354')))
    for i in range(-12, 13):
        for dy in (-10, 10):
            hole = rotated(rounded_box(78 + i * 9, 112 + dy, 2.4, 2.4, 0.9), 78, 112, -24)
            canvas.fill(hole, solid(rgb('#ffffff')))
    for i in range(-4, 5):
        frame = rotated(rounded_box(78 + i * 20, 112, 8.5, 5.5, 1), 78, 112, -24)
        canvas.fill(frame, solid(rgb('#6fa7d8', 0.85)))

    # shadow and phone body
    canvas.fill(rounded_box(80, 96, 41, 78, 14), solid(rgb('#000000', 0.30)), softness=6)
    body = rounded_box(78, 92, 40, 80, 14)
    canvas.fill(body, linear_gradient(40, 12, rgb('#58606e'), 118, 172, rgb('#1c2029')), box=(36, 10, 120, 174))
    canvas.fill(outline(rounded_box(78, 92, 38.5, 78.5, 12.5), 1.0), solid(rgb('#ffffff', 0.18)),
                box=(36, 10, 120, 174))

    # screen: a landscape
    sx0, sy0, sx1, sy1 = 45, 30, 111, 146
    screen = rounded_box((sx0 + sx1) / 2, (sy0 + sy1) / 2, (sx1 - sx0) / 2, (sy1 - sy0) / 2, 3)
    canvas.fill(screen, vertical_gradient(sy0, rgb('#3d8fe0'), sy1 - 40, rgb('#bfe3ff')), box=(sx0, sy0, sx1, sy1))
    canvas.fill(intersect(screen, circle(92, 58, 10)), solid(rgb('#ffd35a')), box=(sx0, sy0, sx1, sy1))
    canvas.fill(intersect(screen, circle(92, 58, 15)), solid(rgb('#ffe58a', 0.35)), box=(sx0, sy0, sx1, sy1))
    canvas.fill(intersect(screen, circle(58, 160, 52)), vertical_gradient(108, rgb('#6cc04a'), 146, rgb('#3d8a2c')),
                box=(sx0, sy0, sx1, sy1))
    canvas.fill(intersect(screen, circle(112, 168, 56)), vertical_gradient(112, rgb('#4fa83a'), 146, rgb('#2d6e22')),
                box=(sx0, sy0, sx1, sy1))
    # play button over the picture
    canvas.fill(circle(78, 88, 17), solid(rgb('#000000', 0.35)), box=(58, 68, 98, 108))
    canvas.fill(outline(circle(78, 88, 17), 2.0), solid(rgb('#ffffff', 0.9)), box=(58, 68, 98, 108))
    canvas.fill(polygon([(73, 79), (73, 97), (87.5, 88)], r=0.8), solid(rgb('#ffffff')), box=(68, 74, 92, 102))
    # progress bar under the picture
    canvas.fill(rounded_box(78, 136, 27, 1.8, 1.8), solid(rgb('#ffffff', 0.55)), box=(sx0, 130, sx1, 142))
    canvas.fill(rounded_box(64, 136, 13, 1.8, 1.8), solid(rgb('#ff8a3d')), box=(sx0, 130, sx1, 142))
    canvas.fill(circle(77, 136, 3.2), solid(rgb('#ffffff')), box=(70, 130, 84, 142))
    # speaker and button
    canvas.fill(rounded_box(78, 21, 10, 1.8, 1.8), solid(rgb('#0f1218')), box=(60, 16, 96, 26))
    canvas.fill(circle(78, 159, 7), solid(rgb('#11141b')), box=(66, 148, 90, 170))
    canvas.fill(outline(circle(78, 159, 7), 1.0), solid(rgb('#7d8594')), box=(66, 148, 90, 170))
    return canvas


PICTURES = {
    'rbSliderBgLeft': (track_cap(True), (4, 6)),
    'rbSliderBgCenter': (track_center(), (100, 6)),
    'rbSliderBgRight': (track_cap(False), (4, 6)),
    'rbSliderDown': (slider_down(), (17, 19)),
    'mainAppIcon': (app_icon(), (48, 48)),
}
