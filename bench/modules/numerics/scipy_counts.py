"""Our evaluation counts beside SciPy's for the same tasks.

Reads the JSON output of numerics_bench (its "evals", "digits" and "reached"
counters) and runs the same integrals with scipy.integrate.quad and the same
root brackets with scipy.optimize.brentq. Only a yardstick for scripts/bench:
no test depends on it.
"""
import json
import math
import sys

with open(sys.argv[1]) as f:
    ours = {r["name"]: r for r in json.load(f)["benchmarks"] if r.get("run_type") == "iteration"}

try:
    from scipy import integrate, optimize
except ImportError:
    integrate = optimize = None
    print("SciPy skipped: python3-scipy is not installed (apt-get install python3-scipy); our figures alone:")


def as_in_cpp(f):
    """Python raises where C++ arithmetic gives infinities and NaNs."""
    def wrapped(x):
        try:
            return f(x)
        except ZeroDivisionError:
            return math.inf
        except (ValueError, OverflowError):
            return math.nan
    return wrapped


def half_line(g):
    """∫₀^∞ g(t) dt as an integral over (0, 1], as the benchmark maps it."""
    return lambda s: g((1 - s) / s) / (s * s)


pi, log, sqrt, exp, cos, atan, tan = math.pi, math.log, math.sqrt, math.exp, math.cos, math.atan, math.tan
INTEGRALS = {
    "bbc1": (lambda t: t * log(1 + t), 0, 1, 0.25),
    "bbc2": (lambda t: t * t * atan(t), 0, 1, (pi - 2 + 2 * log(2)) / 12),
    "bbc3": (lambda t: exp(t) * cos(t), 0, pi / 2, (exp(pi / 2) - 1) / 2),
    "bbc4": (lambda t: atan(sqrt(2 + t * t)) / ((1 + t * t) * sqrt(2 + t * t)), 0, 1, 5 * pi * pi / 96),
    "bbc5": (lambda t: sqrt(t) * log(t), 0, 1, -4 / 9),
    "bbc6": (lambda t: sqrt(1 - t * t), 0, 1, pi / 4),
    "bbc7": (lambda t: sqrt(t) / sqrt(1 - t * t), 0, 1, 2 * sqrt(pi) * math.gamma(0.75) / math.gamma(0.25)),
    "bbc8": (lambda t: log(t) ** 2, 0, 1, 2),
    "bbc9": (lambda t: log(cos(t)), 0, pi / 2, -pi * log(2) / 2),
    "bbc10": (lambda t: sqrt(tan(t)), 0, pi / 2, pi * sqrt(2) / 2),
    "bbc11": (half_line(lambda t: 1 / (1 + t * t)), 0, 1, pi / 2),
    "bbc12": (half_line(lambda t: exp(-t) / sqrt(t)), 0, 1, sqrt(pi)),
    "bbc13": (half_line(lambda t: exp(-t * t / 2)), 0, 1, sqrt(pi / 2)),
    "bbc14": (half_line(lambda t: exp(-t) * cos(t)), 0, 1, 0.5),
    "1+sin^2(4 pi x)": (lambda x: 1 + math.sin(4 * pi * x) ** 2, 0, 1, 1.5),
    "ln x": (lambda x: log(x), 0, 1, -1),
    "1/sqrt x": (lambda x: 1 / sqrt(x), 0, 1, 2),
    "sin^2 x": (lambda x: math.sin(x) ** 2, 0, pi, pi / 2),
}
ROOTS = {  # the scans of the benchmark: f, start, end, parts
    "cos x = x": (lambda x: cos(x) - x, 0, 1, 10),
    "x^3-2x-5": (lambda x: x ** 3 - 2 * x - 5, 0, 3, 10),
    "sin x on 0.5..1000": (math.sin, 0.5, 1000, 1000),
}


def digits(value, exact):
    error = abs(value - exact) / abs(exact)
    return 16.0 if error == 0 else min(16.0, -math.log10(error))


def ratio(a, b):
    return f"{a / b:5.2f}" if b else "  -  "


print("integral                 prec | ours: evals digits reached | scipy quad: evals digits | ratio")
for name, (f, a, b, exact) in INTEGRALS.items():
    for prec in (10, 12):
        key = f"Integral/{name}/prec{prec}"
        if key not in ours:
            continue
        r = ours[key]
        line = (f"{name:24s} 1e-{prec} | {int(r['evals']):6d} {r['digits']:6.2f} "
                f"{'yes' if r['reached'] else 'NO ':>7s} |")
        if integrate:
            tol = 10.0 ** -prec
            value, _, info = integrate.quad(as_in_cpp(f), a, b, epsabs=0, epsrel=tol, limit=100, full_output=1)[:3]
            line += f" {info['neval']:6d} {digits(value, exact):6.2f} | {ratio(r['evals'], info['neval'])}"
        print(line)

print()
print("roots (1e-12)            | ours: scan + refine = evals roots | scipy brentq on the same brackets: refine")
for name, (f, start, end, parts) in ROOTS.items():
    r = ours.get(f"Roots/{name}")
    if r is None:
        continue
    scan = int(r["evals"] - r["refine_evals"])
    line = f"{name:24s} | {scan:5d} + {int(r['refine_evals']):5d} = {int(r['evals']):5d} {int(r['roots']):4d} |"
    if optimize:
        h = (end - start) / parts
        xs = [start + i * h for i in range(parts)] + [end]
        ys = [f(x) for x in xs]
        refine = 0
        for i in range(parts):
            if ys[i] * ys[i + 1] < 0:
                atol = 1e-12 * min(1.0, abs(h))
                _, res = optimize.brentq(f, xs[i], xs[i + 1], xtol=atol, rtol=1e-12, full_output=True)
                refine += res.function_calls - 2  # the scan knows the bracket's ends
        line += f" {refine:5d} | ratio {ratio(r['refine_evals'], refine)}"
    print(line)
m = ours.get("Minima/sin x on 0..1000")
if m:
    print(f"\nminima of sin on 0..1000, 1000 parts: {int(m['minima'])} minima in {int(m['evals'])} evaluations")
t = ours.get("Table/sin^2 x on 0..pi")
if t:
    print(f"table of sin^2 on 0..pi, 200 parts with running integral and derivatives: {int(t['evals'])} evaluations, "
          f"{t['digits']:.2f} digits at the right end")
