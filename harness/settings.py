"""What the build tells the tests (through ctest's environment): the game binary, the source tree
with the game's pictures and sounds, the keyboard's layout file, and where to leave logs,
screenshots and recordings."""

import os

BINARY = os.environ.get("VELMORA_BINARY", "")
SOURCE_DIR = os.environ.get("VELMORA_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARTIFACTS = os.environ.get("VELMORA_E2E_ARTIFACTS", os.path.join(os.getcwd(), "e2e-artifacts"))
