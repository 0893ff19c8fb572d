#!/usr/bin/env python3
"""The reference suite's 54 fits with SciPy's curve_fit beside ours.

Usage: fit_nist_scipy.py [FIT_NIST_BENCH]
Reads the problems from tests/modules/fit/data/nist, fits each from both
starts with curve_fit (MINPACK's Levenberg-Marquardt, forward differences),
and prints per fit the digits of agreement with the certified parameters and
RSS, the model evaluations and the time, next to the same figures of our
fit_nist_bench when its path is given. Without SciPy it says so and stops.
"""
import math
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "..", "tests", "modules", "fit", "data", "nist")

NAMES = ["Misra1a", "Chwirut2", "Chwirut1", "Lanczos3", "Gauss1", "Gauss2", "DanWood", "Misra1b", "Kirby2",
         "Hahn1", "Nelson", "MGH17", "Lanczos1", "Lanczos2", "Gauss3", "Misra1c", "Misra1d", "Roszman1",
         "ENSO", "MGH09", "Thurber", "BoxBOD", "Rat42", "MGH10", "Eckerle4", "Rat43", "Bennett5"]


def read_problem(name):
    start1, start2, certified, errors, rss = [], [], [], [], None
    columns = []
    in_data = False
    parameter = re.compile(r"^\s*b\d+\s*=\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s*$")
    with open(os.path.join(DATA, name + ".dat")) as f:
        for line in f:
            line = line.rstrip("\r\n")
            if in_data:
                values = line.split()
                if len(values) >= 2:
                    columns.append([float(v) for v in values])
                continue
            m = parameter.match(line)
            if m:
                start1.append(float(m.group(1)))
                start2.append(float(m.group(2)))
                certified.append(float(m.group(3)))
                errors.append(float(m.group(4)))
            elif line.startswith("Residual Sum of Squares:"):
                rss = float(line.split(":")[1])
            elif re.match(r"^Data:\s+y\s", line):
                in_data = True
    return start1, start2, certified, errors, rss, columns


def models(np):
    def rational(b, x, num, den):
        n = sum(b[k] * x ** k for k in range(num))
        d = 1 + sum(b[num + k] * x ** (k + 1) for k in range(den))
        return n / d

    three_exp = lambda x, *b: b[0] * np.exp(-b[1] * x) + b[2] * np.exp(-b[3] * x) + b[4] * np.exp(-b[5] * x)
    peaks = lambda x, *b: (b[0] * np.exp(-b[1] * x) + b[2] * np.exp(-(x - b[3]) ** 2 / b[4] ** 2)
                           + b[5] * np.exp(-(x - b[6]) ** 2 / b[7] ** 2))
    pi2 = 2 * math.pi
    return {
        "Misra1a": lambda x, *b: b[0] * (1 - np.exp(-b[1] * x)),
        "Chwirut2": lambda x, *b: np.exp(-b[0] * x) / (b[1] + b[2] * x),
        "Chwirut1": lambda x, *b: np.exp(-b[0] * x) / (b[1] + b[2] * x),
        "Lanczos3": three_exp, "Lanczos1": three_exp, "Lanczos2": three_exp,
        "Gauss1": peaks, "Gauss2": peaks, "Gauss3": peaks,
        "DanWood": lambda x, *b: b[0] * np.power(x, b[1]),
        "Misra1b": lambda x, *b: b[0] * (1 - np.power(1 + b[1] * x / 2, -2)),
        "Kirby2": lambda x, *b: rational(b, x, 3, 2),
        "Hahn1": lambda x, *b: rational(b, x, 4, 3),
        "Thurber": lambda x, *b: rational(b, x, 4, 3),
        "MGH17": lambda x, *b: b[0] + b[1] * np.exp(-x * b[3]) + b[2] * np.exp(-x * b[4]),
        "Misra1c": lambda x, *b: b[0] * (1 - np.power(1 + 2 * b[1] * x, -0.5)),
        "Misra1d": lambda x, *b: b[0] * b[1] * x / (1 + b[1] * x),
        "Roszman1": lambda x, *b: b[0] - b[1] * x - np.arctan(b[2] / (x - b[3])) / math.pi,
        "ENSO": lambda x, *b: (b[0] + b[1] * np.cos(pi2 * x / 12) + b[2] * np.sin(pi2 * x / 12)
                               + b[4] * np.cos(pi2 * x / b[3]) + b[5] * np.sin(pi2 * x / b[3])
                               + b[7] * np.cos(pi2 * x / b[6]) + b[8] * np.sin(pi2 * x / b[6])),
        "MGH09": lambda x, *b: b[0] * (x ** 2 + x * b[1]) / (x ** 2 + x * b[2] + b[3]),
        "BoxBOD": lambda x, *b: b[0] * (1 - np.exp(-b[1] * x)),
        "Rat42": lambda x, *b: b[0] / (1 + np.exp(b[1] - b[2] * x)),
        "MGH10": lambda x, *b: b[0] * np.exp(b[1] / (x + b[2])),
        "Eckerle4": lambda x, *b: (b[0] / b[1]) * np.exp(-0.5 * ((x - b[2]) / b[1]) ** 2),
        "Rat43": lambda x, *b: b[0] / np.power(1 + np.exp(b[1] - b[2] * x), 1 / b[3]),
        "Bennett5": lambda x, *b: b[0] * np.power(b[1] + x, -1 / b[2]),
    }


def digits(value, reference):
    if value is None or not math.isfinite(value):
        return 0.0
    if value == reference:
        return 15.0
    relative = abs(value - reference) / abs(reference) if reference else abs(value)
    return max(0.0, min(15.0, -math.log10(relative)))


def our_table(bench):
    """(problem, start) -> (param digits, stderr digits, RSS digits, evals, ms, status) from fit_nist_bench."""
    rows = {}
    if not bench:
        return rows
    out = subprocess.run([bench], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        f = line.split()
        if len(f) >= 10 and f[1].isdigit():
            rows[(f[0], int(f[1]))] = (float(f[2]), float(f[3]), float(f[4]), int(f[5]), float(f[7]), f[9])
    return rows


def main():
    try:
        import numpy as np
        from scipy.optimize import curve_fit
    except ImportError:
        print("note: python3-scipy is not installed; the SciPy comparison is skipped")
        return 0
    ours = our_table(sys.argv[1] if len(sys.argv) > 1 else None)
    table = models(np)
    print("%-9s %5s | %-28s | %-28s" % ("", "", "ours", "SciPy curve_fit"))
    print("%-9s %5s | %5s %5s %8s %8s | %5s %5s %8s %8s" % ("problem", "start", "param", "RSS", "evals", "ms",
                                                          "param", "RSS", "evals", "ms"))
    scipy_passed = ours_passed = 0
    scipy_seconds = ours_ms = 0.0
    scipy_evals = ours_evals = 0
    for name in NAMES:
        start1, start2, certified, errors, rss, columns = read_problem(name)
        if name == "Nelson":
            x1 = np.array([c[1] for c in columns])
            x2 = np.array([c[2] for c in columns])
            y = np.log(np.array([c[0] for c in columns]))
            x = np.arange(len(columns), dtype=float)
            f = lambda i, *b: b[0] - b[1] * x1[i.astype(int)] * np.exp(-b[2] * x2[i.astype(int)])
        else:
            x = np.array([c[1] for c in columns])
            y = np.array([c[0] for c in columns])
            f = table[name]
        for start, p0 in ((1, start1), (2, start2)):
            begin = time.perf_counter()
            with np.errstate(all="ignore"):
                try:
                    popt, pcov, info, _, _ = curve_fit(f, x, y, p0=p0, full_output=True)
                    nfev = info["nfev"]
                    fitted = list(popt)
                    residual = float(np.sum((y - f(x, *popt)) ** 2))
                    ok = True
                except (RuntimeError, ValueError):
                    fitted, residual, nfev, ok = [None] * len(p0), None, 0, False
            seconds = time.perf_counter() - begin
            pd = min(digits(v, c) for v, c in zip(fitted, certified)) if ok else 0.0
            rd = digits(residual, rss) if ok else 0.0
            evals = nfev * len(x)
            scipy_passed += ok and pd >= 6 and rd >= 6
            scipy_seconds += seconds
            scipy_evals += evals
            mine = ours.get((name, start))
            if mine:
                ours_passed += mine[5] == "yes"
                ours_ms += mine[4]
                ours_evals += mine[3]
                left = "%5.1f %5.1f %8d %8.3f" % (mine[0], mine[2], mine[3], mine[4])
            else:
                left = "%5s %5s %8s %8s" % ("-", "-", "-", "-")
            print("%-9s %5d | %s | %5.1f %5.1f %8d %8.3f%s" % (name, start, left, pd, rd, evals, seconds * 1e3,
                                                            "" if ok else "  (not converged)"))
    print("SciPy: %d of 54 reach 6 digits of parameters and RSS; %d model values in %.3f s" %
          (scipy_passed, scipy_evals, scipy_seconds))
    if ours:
        print("ours:  %d of 54 reach the certified answers; %d model values in %.3f s (%.2f x SciPy's time)" %
              (ours_passed, ours_evals, ours_ms / 1e3, ours_ms / 1e3 / scipy_seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
