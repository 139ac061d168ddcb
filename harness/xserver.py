"""An X server of the test's own."""

import re
import subprocess

from .processes import start_announcing

SCREEN = "1024x768x24"


class XServer:
    """Xvfb on the first free display number, which it picks itself (-displayfd)."""

    def __init__(self, env, log_path, screen=SCREEN):
        self.process, number = start_announcing(
            ["Xvfb", "-displayfd", "{fd}", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
            env, log_path)
        self.display = ":" + number

    def top_level_windows(self):
        """How many windows the root window holds, mapped or not: none once every client is gone
        (there is no window manager)."""
        result = subprocess.run(["xwininfo", "-root", "-children", "-display", self.display],
                                capture_output=True, text=True, timeout=30, check=True)
        return int(re.search(r"(\d+) child", result.stdout).group(1))

    def stop(self):
        self.process.stop()
