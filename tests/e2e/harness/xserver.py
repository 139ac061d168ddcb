"""An X server of the test's own."""

import os

from .processes import CProcess, read_line_from

SCREEN = "1024x768x24"


class CXServer:
    """Xvfb on the first free display number, which it picks itself (-displayfd)."""

    def __init__(self, log_path):
        read_end, write_end = os.pipe()
        try:
            with open(log_path, "wb") as log:
                self.process = CProcess(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten",
                     "tcp", "-noreset"],
                    stdout=log, stderr=log, pass_fds=(write_end,))
            os.close(write_end)
            write_end = -1
            try:
                self.display = ":" + read_line_from(read_end, timeout=30)
            except BaseException:
                self.process.stop()
                raise
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)

    def stop(self):
        self.process.stop()
