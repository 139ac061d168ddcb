"""The servers one run of the game needs, in a runtime folder of its own under /tmp, torn down on
close, also when starting them failed: the base of the end-to-end tests' desktop and of the
benchmark's session."""

import os
import shutil
import tempfile

from .xserver import SCREEN, XServer


class Machine:
    """A subclass starts its servers in `_start` (beginning with `_start_x`) and names them, last
    started first, in `_servers` for `close` to stop."""

    # The X server's screen, "WIDTHxHEIGHTxDEPTH".
    screen = SCREEN

    def __init__(self, prefix):
        # Socket paths must stay short, so the runtime files live under /tmp, not the build tree.
        self.runtime = tempfile.mkdtemp(prefix=prefix)
        self.x = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        raise NotImplementedError

    def _servers(self):
        return (self.x,)

    def _start_x(self, passed_on, log):
        """Makes the home and runtime folders and starts the X server; returns the environment for
        the programs that follow: of the caller's own variables only those named in `passed_on`."""
        home = os.path.join(self.runtime, "home")
        run = os.path.join(self.runtime, "run")
        os.makedirs(home, mode=0o700)
        os.makedirs(run, mode=0o700)
        env = {k: os.environ[k] for k in passed_on if k in os.environ}
        env.setdefault("LANG", "C.UTF-8")
        env.update(HOME=home, XDG_RUNTIME_DIR=run, QT_QPA_PLATFORM="xcb")
        self.x = XServer(env, log, self.screen)
        env["DISPLAY"] = self.x.display
        return env

    def close(self):
        for server in self._servers():
            if server:
                server.stop()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
