#!/usr/bin/env python3
"""Checks the shape of the source tree; prints what it finds and exits 1 when anything is.

- Include cycles: a file that includes, directly or through others, a file that includes it
  (every C++ file of the tree, tests and benchmarks too). A header and its source file count
  as one: rows.h including typstart.h while typstart.cpp includes rows.h is a cycle.
- Layers: a product folder includes only its own files and those of the folders to its left
  in the layering line of CMakeLists.txt ("platform <- state <- load, core, ... <- app"),
  and its library links only libraries of folders it includes.
- Console output: only platform/console.cpp writes to standard output or standard error
  (stdout, stderr, std::cout, std::cerr, std::clog, printf, puts, putchar, perror,
  STDOUT_FILENO, STDERR_FILENO), so that every console line is a Message (platform/message.h),
  which shows outside text escaped, and nothing reaches the terminal raw beside it.
- Repeated code: a run of six lines or more that stands twice in product code, compared
  line by line with white space folded; blank lines, comments, lone punctuation and includes
  do not count, and neither do the rows of command tables (lines that open with "{." or
  "{\"", and the lines that go on such a row).

  python3 scripts/check_code.py [--min-lines N] [ROOT]
"""
import argparse
import os
import re
import sys
from collections import defaultdict

PRODUCT = ["platform", "state", "load", "core", "plot", "graphs", "info", "app"]
EXTRA_PRODUCT_FILES = ["main.cpp"]
SOURCE_DIRS = PRODUCT + ["tests", "bench"]
SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def source_files(root, dirs, extra=()):
    files = [f for f in extra if os.path.isfile(os.path.join(root, f))]
    for d in dirs:
        for base, subdirs, names in os.walk(os.path.join(root, d)):
            subdirs.sort()
            for n in sorted(names):
                if n.endswith(SUFFIXES):
                    files.append(os.path.relpath(os.path.join(base, n), root))
    return files


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


# ---------------------------------------------------------------- includes

def unit(path):
    """A header and its source file as one: the path without its ending."""
    return os.path.splitext(path)[0]


def include_graph(root, files):
    """file -> the files of the tree it includes (by the folder of the file, else the root)."""
    known = set(files)
    graph = {}
    for f in files:
        targets = []
        for line in read(root, f):
            m = INCLUDE.match(line)
            if not m:
                continue
            name = m.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(f), name))
            if beside in known:
                targets.append(beside)
            elif os.path.normpath(name) in known:
                targets.append(os.path.normpath(name))
        graph[f] = targets
    return graph


def include_cycles(graph):
    """Every include cycle once, as the list of its files (Tarjan's strongly connected parts)."""
    index, low, on_stack, stack, parts = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        # iterative depth-first walk, so that a deep include chain cannot exhaust the stack
        work = [(v, iter(graph.get(v, ())))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(graph.get(w, ()))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    part.append(w)
                    if w == node:
                        break
                if len(part) > 1 or node in graph.get(node, ()):
                    parts.append(sorted(part))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(parts)


# ---------------------------------------------------------------- layers

def layering(root):
    """The layering line of CMakeLists.txt as folder -> layer number (0 = lowest)."""
    if not os.path.isfile(os.path.join(root, "CMakeLists.txt")):
        return None
    for line in read(root, "CMakeLists.txt"):
        text = line.lstrip("# ").strip()
        if text.startswith("platform <-"):
            layers = [[n.strip() for n in part.split(",")] for part in text.split("<-")]
            return {name: k for k, names in enumerate(layers) for name in names}
    return None


def folder_of(path):
    return path.split("/", 1)[0] if "/" in path else None


def layer_faults(root, graph):
    faults = []
    layer = layering(root)
    if layer is None:
        return ["CMakeLists.txt: no layering line (a comment line \"platform <- state <- ...\")"]
    for folder in PRODUCT:
        if folder not in layer:
            faults.append(f"CMakeLists.txt: the layering line does not name the folder {folder}/")
    uses = defaultdict(set)
    for f, targets in graph.items():
        src = folder_of(f)
        if src not in PRODUCT:
            continue
        for t in targets:
            dst = folder_of(t)
            if dst == src or dst not in PRODUCT:
                continue
            uses[src].add(dst)
            if src in layer and dst in layer and layer[dst] >= layer[src]:
                faults.append(f"{f}: includes {t}, which is not in a layer below {src}/")
    link = re.compile(r"target_link_libraries\s*\(\s*zk_(\w+)([^)]*)\)", re.S)
    for folder in PRODUCT:
        path = os.path.join(folder, "CMakeLists.txt")
        if not os.path.isfile(os.path.join(root, path)):
            continue
        for m in link.finditer("\n".join(read(root, path))):
            if m.group(1) != folder:
                continue
            for lib in re.findall(r"\bzk_(\w+)", m.group(2)):
                if lib in PRODUCT and lib not in uses[folder]:
                    faults.append(f"{path}: zk_{folder} links zk_{lib}, but no file of {folder}/ includes one of {lib}/")
    return faults


# ---------------------------------------------------------------- console output

CONSOLE = "platform/console.cpp"
CONSOLE_WRITE = re.compile(r"\bstdout\b|\bstderr\b|\bstd::(?:cout|cerr|clog)\b|\b(?:printf|puts|putchar|perror)\s*\("
                           r"|\bSTD(?:OUT|ERR)_FILENO\b")
LITERAL = re.compile(r'"(?:\\.|[^"\\])*"' + r"|'(?:\\.|[^'\\])*'")


def console_writes(root, files):
    """The lines of product code outside platform/console.cpp that write to the console."""
    found = []
    for f in files:
        if f == CONSOLE:
            continue
        in_comment = False
        for number, raw in enumerate(read(root, f), 1):
            text = raw
            if in_comment:
                end = text.find("*/")
                if end < 0:
                    continue
                text, in_comment = text[end + 2:], False
            text = LITERAL.sub('""', strip_line_comment(re.sub(r"/\*.*?\*/", " ", text)))
            start = text.find("/*")
            if start >= 0:
                text, in_comment = text[:start], True
            m = CONSOLE_WRITE.search(text)
            if m:
                found.append(f"{f}:{number}: {m.group(0).rstrip('( ')} (a console line is said through {CONSOLE})")
    return found


# ---------------------------------------------------------------- repeated code

def code_lines(lines):
    """(line number, folded text) of the lines that count, and whether each is a table row."""
    out = []
    in_comment = False
    in_row = 0   # open braces of a table row still to be closed
    for number, raw in enumerate(lines, 1):
        text = raw
        if in_comment:
            end = text.find("*/")
            if end < 0:
                continue
            text = text[end + 2:]
            in_comment = False
        text = re.sub(r"/\*.*?\*/", " ", text)
        start = text.find("/*")
        if start >= 0:
            text, in_comment = text[:start], True
        text = strip_line_comment(text)
        folded = " ".join(text.split())
        row = in_row > 0 or folded.startswith(("{.", '{"'))
        if row:
            in_row = max(0, in_row + braces(folded))
        if not folded or re.fullmatch(r"[{}()\[\];,]+", folded) or folded.startswith("#include"):
            continue
        out.append((number, folded, row))
    return out


def strip_line_comment(text):
    """The text before a // comment that is not inside a string or character literal."""
    quote = None
    k = 0
    while k < len(text):
        ch = text[k]
        if quote:
            if ch == "\\":
                k += 2
                continue
            if ch == quote:
                quote = None
        elif ch in "\"'":
            quote = ch
        elif text.startswith("//", k):
            return text[:k]
        k += 1
    return text


def braces(text):
    """Opening minus closing braces outside string literals."""
    depth = 0
    quote = None
    k = 0
    while k < len(text):
        ch = text[k]
        if quote:
            if ch == "\\":
                k += 1
            elif ch == quote:
                quote = None
        elif ch in "\"'":
            quote = ch
        elif ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
        k += 1
    return depth


def repeated_runs(root, files, min_lines):
    """Pairs of places where min_lines or more counted lines stand again, each pair once with
    its longest run."""
    lines = {f: code_lines(read(root, f)) for f in files}
    places = defaultdict(list)   # the first min_lines texts of a window -> its starts
    for f, ls in lines.items():
        for k in range(len(ls) - min_lines + 1):
            window = ls[k:k + min_lines]
            if all(row for _, _, row in window):
                continue
            places[tuple(t for _, t, _ in window)].append((f, k))
    found = {}
    for starts in places.values():
        if len(starts) < 2:
            continue
        for a in range(len(starts)):
            for b in range(a + 1, len(starts)):
                (fa, ka), (fb, kb) = starts[a], starts[b]
                la, lb = lines[fa], lines[fb]
                # grow the run backwards and forwards as far as it goes
                while ka > 0 and kb > 0 and la[ka - 1][1] == lb[kb - 1][1] and (fa, ka - 1) != (fb, kb):
                    ka, kb = ka - 1, kb - 1
                n = 0
                while (ka + n < len(la) and kb + n < len(lb) and la[ka + n][1] == lb[kb + n][1]
                       and (fa != fb or ka + n < kb)):
                    n += 1
                if n < min_lines:
                    continue
                key = (fa, la[ka][0], fb, lb[kb][0])
                found[key] = max(found.get(key, 0), n)
    report = []
    for (fa, first_a, fb, first_b), n in sorted(found.items()):
        last_a = lines[fa][[x[0] for x in lines[fa]].index(first_a) + n - 1][0]
        last_b = lines[fb][[x[0] for x in lines[fb]].index(first_b) + n - 1][0]
        report.append(f"{fa}:{first_a}-{last_a} ~ {fb}:{first_b}-{last_b} ({n} lines)")
    return report


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap.add_argument("--min-lines", type=int, default=6)
    args = ap.parse_args()
    root = os.path.abspath(args.root)

    everything = source_files(root, SOURCE_DIRS, EXTRA_PRODUCT_FILES)
    graph = include_graph(root, everything)
    units = defaultdict(set)
    for f, targets in graph.items():
        units[unit(f)].update(unit(t) for t in targets if unit(t) != unit(f))
    product = source_files(root, PRODUCT, EXTRA_PRODUCT_FILES)

    sections = [
        ("include cycles", ["each reaches the others: " + ", ".join(c) for c in include_cycles(units)]),
        ("includes and links against the layers", layer_faults(root, graph)),
        ("console output outside " + CONSOLE, console_writes(root, product)),
        (f"repeated runs of {args.min_lines} lines or more in product code",
         repeated_runs(root, product, args.min_lines)),
    ]
    faults = 0
    for title, found in sections:
        print(f"{title}: {len(found) or 'none'}")
        for line in found:
            print(f"  {line}")
        faults += len(found)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
