"""A tiny anti-aliased rasteriser: shapes are signed distance functions (negative inside,
in pixels), composited with "over" onto an RGBA canvas of floats in 0..1."""

import math


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def rgb(hex_colour, alpha=1.0):
    h = hex_colour.lstrip('#')
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, alpha)


# --- shapes -----------------------------------------------------------------------------------

def rounded_box(cx, cy, hw, hh, r=0.0):
    def sdf(x, y):
        qx = abs(x - cx) - (hw - r)
        qy = abs(y - cy) - (hh - r)
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return sdf


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def polygon(points, r=0.0):
    """Convex or concave polygon; r rounds it (the outline grows by r)."""
    def sdf(x, y):
        d = float('inf')
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return (-d if inside else d) - r
    return sdf


def rotated(shape, cx, cy, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

    def sdf(x, y):
        dx, dy = x - cx, y - cy
        return shape(cx + dx * c + dy * s, cy - dx * s + dy * c)
    return sdf


def outline(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


# --- paints -----------------------------------------------------------------------------------

def solid(colour):
    return lambda x, y: colour


def vertical_gradient(y0, c0, y1, c1):
    return lambda x, y: mix(c0, c1, clamp((y - y0) / (y1 - y0)))


def linear_gradient(x0, y0, c0, x1, y1, c1):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    return lambda x, y: mix(c0, c1, clamp(((x - x0) * dx + (y - y0) * dy) / length2))


# --- canvas -----------------------------------------------------------------------------------

class Canvas:
    def __init__(self, width, height, background=(0.0, 0.0, 0.0, 0.0)):
        self.width = width
        self.height = height
        self.pixels = [list(background) for _ in range(width * height)]

    def fill(self, shape, paint, box=None, softness=1.0):
        """Composites paint over the canvas where shape covers it. softness > 1 blurs the edge."""
        x0, y0, x1, y1 = box if box else (0, 0, self.width, self.height)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        for py in range(y0, y1):
            for px in range(x0, x1):
                x, y = px + 0.5, py + 0.5
                cover = clamp(0.5 - shape(x, y) / softness)
                if cover <= 0:
                    continue
                r, g, b, a = paint(x, y)
                a *= cover
                dst = self.pixels[py * self.width + px]
                out_a = a + dst[3] * (1 - a)
                if out_a > 0:
                    for i, c in enumerate((r, g, b)):
                        dst[i] = (c * a + dst[i] * dst[3] * (1 - a)) / out_a
                dst[3] = out_a

    def rgba_bytes(self):
        """Rows of (red, green, blue, alpha) byte tuples, top row first."""
        rows = []
        for y in range(self.height):
            row = []
            for x in range(self.width):
                p = self.pixels[y * self.width + x]
                row.append(tuple(int(round(clamp(c) * 255)) for c in p))
            rows.append(row)
        return rows
