"""Grey renders of PDF pages and their mean SSIM (8 x 8 windows), for the benchmark scripts."""
import glob, os, subprocess
import numpy as np


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    pixels = np.frombuffer(data[pos + 1:pos + 1 + width * height], dtype=np.uint8)
    return pixels.reshape(height, width).astype(np.float64)


def pages(pdf, folder, dpi=150):
    """The pages of `pdf` rendered grey at `dpi`, as arrays, in order."""
    subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", pdf, os.path.join(folder, "p")], check=True)
    return [read_pgm(path) for path in sorted(glob.glob(os.path.join(folder, "p-*.pgm")))]


def page_count(pdf):
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    return next(int(line.split()[1]) for line in info.splitlines() if line.startswith("Pages:"))


def page(pdf, number, folder, dpi=150):
    """Page `number` (from 1) of `pdf` rendered grey at `dpi`, as an array; one page in memory."""
    prefix = os.path.join(folder, "one")
    subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-singlefile", "-f", str(number), "-l", str(number),
                    pdf, prefix], check=True)
    try:
        return read_pgm(prefix + ".pgm")
    finally:
        os.remove(prefix + ".pgm")


def box(a, k=8):
    c = np.cumsum(np.cumsum(np.pad(a, ((1, 0), (1, 0))), axis=0), axis=1)
    return (c[k:, k:] - c[:-k, k:] - c[k:, :-k] + c[:-k, :-k]) / (k * k)


def ssim(x, y):
    h, w = min(x.shape[0], y.shape[0]), min(x.shape[1], y.shape[1])
    x, y = x[:h, :w], y[:h, :w]
    c1, c2 = (0.01 * 255) ** 2, (0.03 * 255) ** 2
    mx, my = box(x), box(y)
    vx, vy, cov = box(x * x) - mx * mx, box(y * y) - my * my, box(x * y) - mx * my
    s = ((2 * mx * my + c1) * (2 * cov + c2)) / ((mx * mx + my * my + c1) * (vx + vy + c2))
    return float(s.mean())
