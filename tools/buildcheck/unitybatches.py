"""The sources inside CMake's unity batches, for the checks that read
compile_commands.json, where a batched library's files stand only as the
batches that include them."""

import os
import re

UNITY_FILE = re.compile(r"[/\\]Unity[/\\]unity_\d+_cxx\.cxx$")


def unity_sources(path):
    """The files a unity batch of CMake's includes (none for any other file)."""
    if not UNITY_FILE.search(path) or not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as handle:
        return [os.path.realpath(name) for name in re.findall(r'^#include "([^"]+)"', handle.read(), re.M)]
