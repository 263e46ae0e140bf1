"""Screenshots held in memory and probed there, piglit style.

    image = probes.capture(window, display)       # one `import` call
    image.pixel(x, y)                             # (r, g, b), 0..255
    tolerance = probes.tolerance_for_bits(image.bits)
    result = probes.probe_region(image, x, y, w, h, (255, 215, 0), tolerance)
    assert result, result                         # the message names the first miss

A probe compares every channel of every pixel in the region with the
expected colour and passes when none is further off than the tolerance.
The tolerance follows the channel depth of the window: a few steps of the
last bit, so rounding in the driver does not fail a probe while a wrong
colour still does.
"""

import re
import subprocess

COMMAND_TIMEOUT = 30


class Image:
    """An RGB picture, 8 bits a channel, rows from the top; bits is the
    channel depth of the window it was read from."""

    def __init__(self, width, height, data, bits=8):
        if len(data) != width * height * 3:
            raise ValueError("%d bytes for %dx%d RGB" % (len(data), width, height))
        self.width = width
        self.height = height
        self.data = bytes(data)
        self.bits = bits

    @property
    def size(self):
        return self.width, self.height

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError("pixel (%d, %d) outside %dx%d" % (x, y, self.width, self.height))
        offset = (y * self.width + x) * 3
        return tuple(self.data[offset:offset + 3])

    def channel(self, index):
        """One channel of every pixel, in row order (0 red, 1 green, 2 blue)."""
        return self.data[index::3]

    def save(self, path):
        """Writes the picture as a binary PPM, for looking at a failure."""
        with open(path, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            out.write(self.data)
        return path


def parse_ppm(data, bits=8):
    """An Image from the bytes of a binary PPM with maxval 255."""
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not match or int(match.group(3)) != 255:
        raise ValueError("not an 8-bit binary PPM: %r" % data[:20])
    width, height = int(match.group(1)), int(match.group(2))
    return Image(width, height, data[match.end():], bits)


def window_bits(window, env):
    """Bits per colour channel of the window's visual (8 for depth 24)."""
    out = subprocess.run(["xwininfo", "-id", str(window)], env=env, capture_output=True,
                         text=True, timeout=COMMAND_TIMEOUT, check=True).stdout
    match = re.search(r"Depth:\s*(\d+)", out)
    depth = int(match.group(1)) if match else 24
    return max(1, min(depth, 24) // 3)


def capture(window, env, bits=None):
    """The window's picture, read once through ImageMagick's `import`."""
    if bits is None:
        bits = window_bits(window, env)
    done = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=env,
                          capture_output=True, timeout=COMMAND_TIMEOUT)
    if done.returncode != 0:
        raise AssertionError("import failed (%d): %s" % (done.returncode,
                                                        done.stderr.decode(errors="replace")))
    return parse_ppm(done.stdout, bits)


def tolerance_for_bits(bits, steps=3):
    """The largest difference, in 0..255 units, a probe accepts in a channel
    of the given depth: steps of its last bit. A channel of one bit or none
    cannot be checked, so anything goes."""
    if bits < 2:
        return 255
    return max(1, round(steps * 255 / (1 << bits)))


class ProbeResult:
    """True when the probe passed; str() tells where and how it missed."""

    def __init__(self, ok, message):
        self.ok = ok
        self.message = message

    def __bool__(self):
        return self.ok

    def __str__(self):
        return self.message


def probe_region(image, x, y, w, h, expected, tolerance=None):
    """Whether every pixel of the w x h region at (x, y) is within tolerance of
    the expected (r, g, b) in every channel. Misses are counted and the first
    one is named; a region reaching outside the picture fails."""
    if tolerance is None:
        tolerance = tolerance_for_bits(image.bits)
    if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > image.width or y + h > image.height:
        return ProbeResult(False, "region %dx%d at (%d, %d) outside the %dx%d picture"
                           % (w, h, x, y, image.width, image.height))
    first, misses = None, 0
    for row in range(y, y + h):
        for column in range(x, x + w):
            observed = image.pixel(column, row)
            if any(abs(o - e) > tolerance for o, e in zip(observed, expected)):
                misses += 1
                if first is None:
                    first = (column, row, observed)
    if first is None:
        return ProbeResult(True, "region %dx%d at (%d, %d) is %s" % (w, h, x, y, tuple(expected)))
    column, row, observed = first
    return ProbeResult(False, "%d of %d pixels off by more than %d; first at (%d, %d): "
                       "expected %s, observed %s" % (misses, w * h, tolerance, column, row,
                                                    tuple(expected), observed))


def differing_pixels(a, b, tolerance=None):
    """How many pixels of two pictures of one size differ by more than the
    tolerance in some channel."""
    if a.size != b.size:
        raise ValueError("pictures of %s and %s" % (a.size, b.size))
    if tolerance is None:
        tolerance = tolerance_for_bits(min(a.bits, b.bits))
    count = 0
    da, db = a.data, b.data
    for i in range(0, len(da), 3):
        if (abs(da[i] - db[i]) > tolerance or abs(da[i + 1] - db[i + 1]) > tolerance
                or abs(da[i + 2] - db[i + 2]) > tolerance):
            count += 1
    return count
