"""The README's two commands (scripts/run.sh and scripts/test.sh) on a copy of the scripts, with
cmake, ctest, clang++, dpkg-query and the program replaced by stand-ins that write down how they
were called: what each command builds, what the first one starts with and without a display, and
that neither leaves anything of its own in TMPDIR."""
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# Each stand-in appends one line to calls.log: its name, its folder, QT_QPA_PLATFORM, its words
# and the C++ compiler it was given (CXX).
STAND_IN = """#!/bin/sh
printf '%s|%s|%s|%s|%s\\n' "$(basename "$0")" "$(pwd)" "${QT_QPA_PLATFORM:-}" "$*" "${CXX:-}" >> "$CALLS"
"""
# cmake fails when its words hold $FAIL_ON.
CMAKE = STAND_IN + """[ -n "${FAIL_ON:-}" ] && case "$*" in *"$FAIL_ON"*) exit 1 ;; esac
exit 0
"""
# clang++ ends with $CLANG_STATUS: 0 for a clang++ that links a libFuzzer program, 1 for one that
# cannot (or none at all).
CLANG = STAND_IN + """exit "${CLANG_STATUS:-0}"
"""
DPKG_QUERY = "#!/bin/sh\nprintf 'install ok installed'\n"
# The ctest stand-in also leaves a folder named $LEAVE in its TMPDIR when asked, writes a
# configuration where Qt would (QtProject.conf in XDG_CONFIG_HOME, else ~/.config) when asked,
# and ends with $STATUS.
CTEST = STAND_IN + """[ -z "${LEAVE:-}" ] || mkdir "$TMPDIR/$LEAVE"
if [ -n "${WRITE_CONFIG:-}" ]; then
  mkdir -p "${XDG_CONFIG_HOME:-$HOME/.config}" && echo '[FileDialog]' > "${XDG_CONFIG_HOME:-$HOME/.config}/QtProject.conf"
fi
exit "${STATUS:-0}"
"""


def executable(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class SetupScripts(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        self.top = os.path.join(self.root, "zelkorn")
        for folder in ("scripts", "examples"):
            shutil.copytree(os.path.join(TOP, folder), os.path.join(self.top, folder))
        # scripts/fuzz.sh reads the fuzz targets' names there
        fuzz_list = os.path.join("tests", "fuzz", "CMakeLists.txt")
        os.makedirs(os.path.dirname(os.path.join(self.top, fuzz_list)))
        shutil.copy(os.path.join(TOP, fuzz_list), os.path.join(self.top, fuzz_list))
        bin_dir = os.path.join(self.root, "bin")
        executable(os.path.join(bin_dir, "cmake"), CMAKE)
        executable(os.path.join(bin_dir, "clang++"), CLANG)
        executable(os.path.join(bin_dir, "ctest"), CTEST)
        executable(os.path.join(bin_dir, "dpkg-query"), DPKG_QUERY)
        executable(os.path.join(self.top, "build", "zelkorn"), STAND_IN)
        self.calls = os.path.join(self.root, "calls.log")
        self.env = {"PATH": bin_dir + ":/usr/bin:/bin", "HOME": self.root, "CALLS": self.calls,
                    "TMPDIR": self.root}
        with open(os.path.join(self.top, fuzz_list)) as f:
            self.fuzz_targets = next(line for line in f if line.startswith("set(FUZZ_TARGETS "))[17:-2].split()

    def run_script(self, name, status=0, **env):
        p = subprocess.run(["bash", os.path.join(self.top, "scripts", name)], capture_output=True,
                           text=True, env={**self.env, **env}, timeout=60)
        self.assertEqual(p.returncode, status, p.stdout + p.stderr)
        with open(self.calls) as f:
            calls = [line.rstrip("\n").split("|") for line in f]
        return p.stdout + p.stderr, calls

    def in_tmpdir(self, prefix):
        return [n for n in os.listdir(self.root) if n.startswith(prefix)]

    def builds(self, calls):
        return [words for tool, _, _, words, _ in calls if tool == "cmake" and words.startswith("--build")]

    def configures(self, calls, folder):
        return [c for c in calls if c[0] == "cmake" and c[3].startswith("-S . -B " + folder + " ")]

    def test_first_start_builds_the_program_alone(self):
        for what, env in [("with a display", {"DISPLAY": ":99"}),
                          ("without one", {"QT_QPA_PLATFORM": "offscreen"})]:
            with self.subTest(what):
                if os.path.exists(self.calls):
                    os.remove(self.calls)
                _, calls = self.run_script("run.sh", **env)
                self.assertEqual(len(self.builds(calls)), 1, calls)
                self.assertTrue(self.builds(calls)[0].endswith("--target zelkorn"), calls)
                # a compiler warning fails the build
                self.assertIn("-DZELKORN_WERROR=ON", self.configures(calls, "build")[0][3])

    def test_first_start_with_a_display_opens_the_sample_trace(self):
        _, calls = self.run_script("run.sh", DISPLAY=":99")
        program = [c for c in calls if c[0] == "zelkorn"]
        self.assertEqual(len(program), 1, calls)
        self.assertEqual(program[0][3], os.path.join(os.path.realpath(self.top), "examples", "sample.tr"))

    def test_first_start_without_a_display_runs_the_example_script_and_says_where(self):
        out, calls = self.run_script("run.sh")
        program = [c for c in calls if c[0] == "zelkorn"]
        self.assertEqual(len(program), 1, calls)
        _, folder, platform, words, _ = program[0]
        self.assertEqual((platform, words), ("offscreen", "sample.tr -script example.zks"))
        self.assertIn("No display: running the example script in batch mode in " + folder, out)
        self.assertIn("were written to " + folder, out)
        self.assertEqual(sorted(os.listdir(folder)), ["example.zks", "sample.tr"])
        self.assertEqual(os.path.dirname(folder), os.path.realpath(self.root))
        # the runtime folder made for Qt goes when the run ends
        self.assertEqual(self.in_tmpdir("zelkorn-runtime-"), [])

    def test_tests_build_everything_and_run_headless(self):
        _, calls = self.run_script("test.sh", DISPLAY=":99")
        self.assertNotIn("--target", self.builds(calls)[0])
        self.assertIn("-DZELKORN_WERROR=ON", self.configures(calls, "build")[0][3])
        ctest = [c for c in calls if c[0] == "ctest"]
        self.assertEqual(len(ctest), 1, calls)
        self.assertEqual(ctest[0][2], "offscreen")

    def test_tests_build_one_fuzz_target_with_libfuzzer_where_clang_is_installed(self):
        # the fuzz build (clang, libFuzzer) is configured in a folder of its own under build/ and
        # one target of it is built, not run; without a clang++ that links a libFuzzer program
        # the command says that it skips it and goes on
        cases = [
            {"what": "clang++ with libFuzzer", "env": {}, "fuzz_builds": 1, "status": 0, "ctest": 1},
            {"what": "no clang++ with libFuzzer", "env": {"CLANG_STATUS": "1"}, "fuzz_builds": 0, "status": 0,
             "ctest": 1, "says": "Skipped: the libFuzzer build of fuzz_"},
            {"what": "a fuzz build that fails", "env": {"FAIL_ON": "--target fuzz_"}, "fuzz_builds": 1,
             "status": 1, "ctest": 0},
        ]
        for c in cases:
            with self.subTest(c["what"]):
                if os.path.exists(self.calls):
                    os.remove(self.calls)
                out, calls = self.run_script("test.sh", status=c["status"], **c["env"])
                builds = self.builds(calls)
                self.assertNotIn("--target", builds[0], calls)
                fuzz = builds[1:]
                self.assertEqual(len(fuzz), c["fuzz_builds"], calls)
                self.assertEqual(len([x for x in calls if x[0] == "ctest"]), c["ctest"], calls)
                self.assertIn(c.get("says", ""), out)
                # the probe of clang++ leaves nothing behind
                self.assertEqual(self.in_tmpdir("zelkorn-libfuzzer-"), [])
                if not fuzz:
                    continue
                folder = fuzz[0].split()[1]
                self.assertTrue(folder.startswith("build/") and folder != "build/", fuzz)
                target = fuzz[0].split("--target ")[1]
                self.assertIn(target.removeprefix("fuzz_"), self.fuzz_targets, fuzz)
                configure = self.configures(calls, folder)
                self.assertEqual(len(configure), 1, calls)
                self.assertIn("-DZELKORN_FUZZ=ON", configure[0][3])
                self.assertEqual(configure[0][4], "clang++")
                # the target only builds: nothing runs it
                self.assertEqual([x for x in calls if x[0].startswith("fuzz_")], [])

    def test_tests_fail_when_they_leave_anything_in_tmpdir(self):
        # ctest runs with a TMPDIR of its own, which must hold nothing after it, and with the
        # configuration folder in it; the folder is removed in every case but the one that keeps
        # the tests' files for a look
        left = "zelkorn-test-Ab12Cd"
        cases = [
            {"what": "nothing left", "env": {}, "status": 0, "says": None, "kept": False},
            {"what": "a folder left", "env": {"LEAVE": left}, "status": 1, "says": left, "kept": False},
            {"what": "a configuration written outside the tests' own folders", "env": {"WRITE_CONFIG": "1"},
             "status": 1, "says": "config/QtProject.conf", "kept": False},
            {"what": "failed tests that left a folder", "env": {"LEAVE": left, "STATUS": "8"}, "status": 8,
             "says": left, "kept": False},
            {"what": "files kept for a look", "env": {"LEAVE": left, "ZELKORN_KEEP_TEST_FILES": "1"},
             "status": 0, "says": "were kept in", "kept": True},
        ]
        for c in cases:
            with self.subTest(c["what"]):
                for name in self.in_tmpdir("zelkorn-suite-"):
                    shutil.rmtree(os.path.join(self.root, name))
                out, _ = self.run_script("test.sh", status=c["status"], **c["env"])
                if c["says"]:
                    self.assertIn(c["says"], out)
                else:
                    self.assertNotIn("left", out)
                suites = self.in_tmpdir("zelkorn-suite-")
                self.assertEqual(len(suites), 1 if c["kept"] else 0, out)
                if c["kept"]:
                    self.assertEqual(os.listdir(os.path.join(self.root, suites[0])), [left])
                # the user's configuration folder is left alone
                self.assertFalse(os.path.exists(os.path.join(self.root, ".config")), c["what"])


if __name__ == "__main__":
    unittest.main()
