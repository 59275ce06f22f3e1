"""scripts/check_code.py on small trees made for each case: what it must find and what it must
let pass."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_code.py")

LAYERS = "# platform <- state <- load, core, plot <- info, graphs <- app\n"

# Six statements that stand for a piece of logic written twice.
BODY = """\
    int total = 0;
    for (int v : values) total += v;
    if (total > limit) total = limit;
    int twice = total * 2;
    log(twice);
    return twice + offset;
"""


def run(files):
    """Writes the files into a fresh tree and runs the check on it: (exit code, output)."""
    with tempfile.TemporaryDirectory() as root:
        files = {"CMakeLists.txt": LAYERS, **files}
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(textwrap.dedent(text))
        p = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr


def function(name, body=BODY):
    return f"int {name}(const std::vector<int>& values, int limit, int offset) {{\n{body}}}\n"


class CheckCases:
    """A table of trees the check runs on: CASES rows of (what, files, a line the report must
    hold, or None for a tree it passes, whose report then holds CLEAN when that is set)."""
    CASES = []
    CLEAN = None

    def test_cases(self):
        for what, files, expected in self.CASES:
            with self.subTest(what):
                code, out = run(files)
                if expected is None:
                    self.assertEqual(code, 0, out)
                    if self.CLEAN:
                        self.assertIn(self.CLEAN, out)
                else:
                    self.assertEqual(code, 1, out)
                    self.assertIn(expected, out)


class IncludeCycles(CheckCases, unittest.TestCase):
    CASES = [
        # (what, files, a line the report must hold or None for a clean tree)
        ("two headers that include each other",
         {"core/a.h": '#include "core/b.h"\n', "core/b.h": '#include "core/a.h"\n'},
         "each reaches the others: core/a, core/b"),
        ("a header and the other's source file: the pair counts as one",
         {"core/rows.h": '#include "core/typstart.h"\n', "core/typstart.h": "",
          "core/typstart.cpp": '#include "core/typstart.h"\n#include "core/rows.h"\n'},
         "each reaches the others: core/rows, core/typstart"),
        ("a loop through three files",
         {"load/a.h": '#include "load/b.h"\n', "load/b.h": '#include "load/c.h"\n',
          "load/c.h": '#include "load/a.h"\n'},
         "each reaches the others: load/a, load/b, load/c"),
        ("an include written beside the file",
         {"tests/unit/x/a.h": '#include "b.h"\n', "tests/unit/x/b.h": '#include "a.h"\n'},
         "each reaches the others: tests/unit/x/a, tests/unit/x/b"),
        ("a chain without a loop",
         {"core/a.h": '#include "core/b.h"\n', "core/b.h": '#include "core/c.h"\n', "core/c.h": "",
          "core/a.cpp": '#include "core/a.h"\n#include "core/c.h"\n'},
         None),
    ]

    CLEAN = "include cycles: none"


class Layers(CheckCases, unittest.TestCase):
    CASES = [
        ("a folder includes one above it",
         {"core/a.cpp": '#include "graphs/b.h"\n', "graphs/b.h": ""},
         "core/a.cpp: includes graphs/b.h, which is not in a layer below core/"),
        ("a folder includes one beside it",
         {"load/a.cpp": '#include "core/b.h"\n', "core/b.h": ""},
         "load/a.cpp: includes core/b.h, which is not in a layer below load/"),
        ("a library links one whose files it never includes",
         {"info/CMakeLists.txt": "add_library(zk_info STATIC x.cpp)\ntarget_link_libraries(zk_info PUBLIC zk_core zk_plot)\n",
          "info/x.cpp": '#include "core/y.h"\n', "core/y.h": ""},
         "info/CMakeLists.txt: zk_info links zk_plot, but no file of info/ includes one of plot/"),
        ("includes and links along the layers",
         {"graphs/CMakeLists.txt": "add_library(zk_graphs STATIC x.cpp)\ntarget_link_libraries(zk_graphs PUBLIC zk_core zk_plot)\n",
          "graphs/x.cpp": '#include "core/y.h"\n#include "plot/z.h"\n#include "state/s.h"\n',
          "core/y.h": "", "plot/z.h": "", "state/s.h": ""},
         None),
    ]


    def test_a_layering_line_that_leaves_out_a_folder(self):
        code, out = run({"CMakeLists.txt": "# platform <- state <- load, core <- info, graphs <- app\n"})
        self.assertEqual(code, 1, out)
        self.assertIn("the layering line does not name the folder plot/", out)


class ConsoleOutput(CheckCases, unittest.TestCase):
    CASES = [
        ("a file name printed to standard output",
         {"load/ip.cpp": 'void f(const std::string& p) { std::printf("%s\\n", p.c_str()); }\n'},
         "load/ip.cpp:1: printf (a console line is said through platform/console.cpp)"),
        ("a stream to standard error",
         {"app/a.cpp": "void f() {\n    std::cerr << name;\n}\n"},
         "app/a.cpp:2: std::cerr"),
        ("a write to the descriptor of standard output",
         {"plot/a.cpp": "void f() { ::write(STDOUT_FILENO, b, n); }\n"},
         "plot/a.cpp:1: STDOUT_FILENO"),
        ("the console itself, and the words in comments and texts",
         {"platform/console.cpp": "void say() { std::fwrite(t, 1, n, stdout); }\n",
          "app/b.cpp": '// printf( stdout\nconst char* k = "say it on stderr";\n/* std::cout\n stderr */ int x;\n',
          "platform/text.cpp": "int n = std::snprintf(buf, 10, fmt, x);\n"},
         None),
        ("tests may print",
         {"tests/unit/a_test.cpp": "void f() { std::printf(\"x\"); }\n"},
         None),
    ]

    CLEAN = "console output outside platform/console.cpp: none"


class RepeatedCode(CheckCases, unittest.TestCase):
    CASES = [
        ("the same six lines in two files",
         {"core/a.cpp": function("first"), "info/b.cpp": function("second")},
         "core/a.cpp:2-7 ~ info/b.cpp:2-7 (6 lines)"),
        ("the same lines in one file, folded white space and comments in between",
         {"load/a.cpp": function("first") + "\n" +
          function("second", BODY.replace("    int twice", "// doubled\n      int   twice"))},
         "load/a.cpp:2-7 ~ load/a.cpp:11-17 (6 lines)"),
        ("five lines are not a run",
         {"core/a.cpp": function("first", BODY.replace("    log(twice);\n", "")),
          "core/b.cpp": function("second", BODY.replace("    log(twice);\n", ""))},
         None),
        ("blank lines, lone braces and includes do not make a run",
         {"core/a.cpp": '#include "x.h"\n#include "y.h"\n\n}\n{\n);\n#include "z.h"\n',
          "core/b.cpp": '#include "x.h"\n#include "y.h"\n\n}\n{\n);\n#include "z.h"\n'},
         None),
        ("rows of command tables may repeat",
         {"graphs/a/table.cpp": "".join(f'    {{.tag = "t{k}", .event = E::Received,\n     .ylabel = "same"}},\n'
                                        for k in range(4)) +
          "".join('    {.tag = "t", .event = E::Received, .ylabel = "same"},\n' for _ in range(8))},
         None),
        ("tests and benchmarks are not product code",
         {"tests/unit/a_test.cpp": function("first"), "bench/b.cpp": function("second")},
         None),
    ]

    CLEAN = "repeated runs of 6 lines or more in product code: none"


if __name__ == "__main__":
    unittest.main()
