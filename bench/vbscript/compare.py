"""Times VBScript programs in korvax-script against the same programs in CPython."""
import os
import resource
import subprocess
import sys
import tempfile

PROGRAMS = {
    "sin loop 3M": (
        "s = 0\nFor i = 1 To 3000000: s = s + Sin(i) * i: Next\nWScript.Echo s\n",
        "import math\ns = 0\nfor i in range(1, 3000001):\n    s = s + math.sin(i) * i\nprint(s)\n",
    ),
    "Fib(27)": (
        "Function Fib(n)\n  If n < 2 Then\n    Fib = n\n  Else\n    Fib = Fib(n - 1) + Fib(n - 2)\n  End If\n"
        "End Function\nWScript.Echo Fib(27)\n",
        "def fib(n):\n    if n < 2:\n        return n\n    return fib(n - 1) + fib(n - 2)\nprint(fib(27))\n",
    ),
}


def cpu_time(cmd):
    """CPU seconds (user + system) of one run of cmd, best of three."""
    best = None
    for _ in range(3):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        t = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        best = t if best is None else min(best, t)
    return best


def main():
    exe = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        for name, (vbs, py) in PROGRAMS.items():
            vbs_path = os.path.join(tmp, "prog.vbs")
            py_path = os.path.join(tmp, "prog.py")
            with open(vbs_path, "w") as f:
                f.write(vbs)
            with open(py_path, "w") as f:
                f.write(py)
            tv = cpu_time([exe, vbs_path])
            tp = cpu_time([sys.executable, py_path])
            print(f"{name}: korvax-script {tv:.3f} s, python3 {tp:.3f} s, ratio {tv / tp:.2f}")


if __name__ == "__main__":
    main()
