#!/usr/bin/env python3
# Tests of the include-direction check on small planted trees.
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# A tree whose includes all run downward, the base every case plants its files into.
CLEAN = {
    "common/file_util.h": "#pragma once\n",
    "rastor/rst_core.h": '#pragma once\n#include "file_util.h"\n',
    "develio/frame/view_state.h": '#pragma once\n#include <windows.h>\n#include "rst_core.h"\n',
    "develio/export/pvx_writer.h": '#pragma once\n#include "view_state.h"\n',
    "develio/raw/doc_save.h": '#pragma once\n#include "pvx_writer.h"\n',
    "develio/raw/raw_develop.cpp": '#include "libraw.h"\n#include "doc_save.h"\n#include "view_state.h"\n',
    "develio/windows/main_window.cpp": '#include "doc_save.h"\n#include "view_state.h"\n#include "file_util.h"\n',
    "develio/develio_main.cpp": '#include "main_window.h"\n',
    "develio/windows/main_window.h": "#pragma once\n",
    "config/cfg_main.cpp": '#include "file_util.h"\n#include "rst_core.h"\n',
    "version/upd_main.cpp": '#include "file_util.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def faults_of(self, planted):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in {**CLEAN, **planted}.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            return check_layers.check(root)

    def test_downward_includes_pass(self):
        self.assertEqual(self.faults_of({}), [])

    def test_each_include_against_the_direction_is_named(self):
        # (planted file, its text, the start of the one fault expected)
        cases = [
            ("develio/frame/view_geometry.cpp", '#include <stdint.h>\n#include "doc_save.h"\n',
             "develio/frame/view_geometry.cpp:2: includes doc_save.h of develio/raw/"),
            ("develio/frame/view_paint.cpp", '#include "main_window.h"\n',
             "develio/frame/view_paint.cpp:1: includes main_window.h of develio/windows/"),
            ("develio/raw/doc_open.cpp", '#include "main_window.h"\n',
             "develio/raw/doc_open.cpp:1: includes main_window.h of develio/windows/"),
            ("develio/export/clip_export.cpp", '#  include <doc_save.h>\n',
             "develio/export/clip_export.cpp:1: includes doc_save.h of develio/raw/"),
            ("common/util_text.cpp", '#include "view_state.h"\n',
             "common/util_text.cpp:1: includes view_state.h of develio/frame/"),
            ("common/util_time.cpp", '#include "rst_core.h"\n',
             "common/util_time.cpp:1: includes rst_core.h of rastor/"),
            ("config/cfg_files.cpp", '#include "view_state.h"\n',
             "config/cfg_files.cpp:1: includes view_state.h of develio/frame/"),
            ("version/upd_net.cpp", '#include "cfg_main.h"\n', "version/upd_net.cpp:1: includes cfg_main.h of config/"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel=rel):
                planted = {rel: text}
                if rel.startswith("version/"):
                    planted["config/cfg_main.h"] = "#pragma once\n"
                faults = self.faults_of(planted)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(expected), faults[0])

    def test_a_header_name_in_two_folders_is_a_fault(self):
        faults = self.faults_of({"develio/windows/view_state.h": "#pragma once\n"})
        self.assertTrue(any(f.startswith("view_state.h: in both develio/frame/ and develio/windows/") for f in faults),
                        faults)

    def test_a_source_folder_without_a_layer_is_a_fault(self):
        faults = self.faults_of({"develio/tools/dock.cpp": '#include "view_state.h"\n'})
        self.assertEqual(faults, ["develio/tools/: a source folder with no place among the layers"])

    def test_a_header_declaring_what_a_layer_above_defines_is_named(self):
        raw_h = ("#pragma once\nint doc_open_file(const wchar_t *path);\nint markup_show_window();\n"
                 "extern int markup_count;\nextern int (*raw_developed_hook)();\n")
        planted = {
            "develio/raw/doc_open.h": raw_h,
            "develio/raw/doc_open.cpp": ("int (*raw_developed_hook)();\n\nint doc_open_file(const wchar_t *path)\n"
                                         "{\n    return raw_developed_hook();\n}\n"),
            "develio/windows/markup_window.cpp": ("int markup_count = 0;\n\nint markup_show_window()\n{\n"
                                                  "    raw_developed_hook = markup_show_window;\n    return 1;\n}\n"),
        }
        self.assertEqual(self.faults_of(planted), [
            "develio/raw/doc_open.h:3: declares markup_show_window, defined in develio/windows/, above develio/raw/",
            "develio/raw/doc_open.h:4: declares markup_count, defined in develio/windows/, above develio/raw/",
        ])
        # Declared in the windows layer's own header instead, and told to the raw layer through its hook.
        planted["develio/raw/doc_open.h"] = ("#pragma once\nint doc_open_file(const wchar_t *path);\n"
                                            "extern int (*raw_developed_hook)();\n")
        planted["develio/windows/main_window.h"] = "#pragma once\nint markup_show_window();\nextern int markup_count;\n"
        self.assertEqual(self.faults_of(planted), [])

    def test_a_function_pointer_defined_above_the_header_that_declares_it_is_named(self):
        # (definition planted in the windows layer); the raw layer's header declares the pointer.
        definitions = ["int (*raw_developed_hook)();\n", "int (WINAPI *raw_developed_hook)(int) = nullptr;\n"]
        for definition in definitions:
            with self.subTest(definition=definition):
                planted = {
                    "develio/raw/doc_open.h": "#pragma once\nextern int (*raw_developed_hook)();\n",
                    "develio/windows/markup_window.cpp": definition,
                }
                self.assertEqual(self.faults_of(planted), [
                    "develio/raw/doc_open.h:2: declares raw_developed_hook, defined in develio/windows/, "
                    "above develio/raw/",
                ])

    def test_the_command_fails_on_a_fault(self):
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, "common", "x.cpp")
            os.makedirs(os.path.dirname(path))
            with open(path, "w", encoding="utf-8") as f:
                f.write('#include "y.h"\n')
            os.makedirs(os.path.join(root, "develio", "raw"))
            with open(os.path.join(root, "develio", "raw", "y.h"), "w", encoding="utf-8") as f:
                f.write("#pragma once\n")
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                self.assertEqual(check_layers.main(["check_layers.py", root]), 1)
                os.remove(path)
                self.assertEqual(check_layers.main(["check_layers.py", root]), 0)
            self.assertIn("common/x.cpp:1: includes y.h of develio/raw/", out.getvalue())


if __name__ == "__main__":
    unittest.main()
