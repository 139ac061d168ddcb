"""The Debian package as a user meets it: installed with apt into a fresh, minimal Debian of the
release it was built on, this machine's (a debootstrap chroot), the installed game started on the
test's X server and sound server, a key pressed and heard, Esc; then the package purged with the
dependencies it brought, and the system checked for anything left behind.

Needs root (chroot, mount) and the network to Debian's archive. The minimal system is made once per
machine and release and copied for each run (under VELMORA_PACKAGE_ROOT_CACHE, default
/var/tmp/velmora-package-root, a folder for each release), where the downloaded packages are kept
as well."""

import glob
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import layout
from harness.desktop import Desktop

PACKAGE_DIR = os.environ.get("VELMORA_PACKAGE_DIR", "")
ARTIFACTS = os.environ.get("VELMORA_PACKAGE_ARTIFACTS", os.path.join(os.getcwd(), "package-artifacts"))
CACHE = os.environ.get("VELMORA_PACKAGE_ROOT_CACHE", "/var/tmp/velmora-package-root")

# Not part of what the package may change: mount points, caches, logs and the package manager's
# own records (which do remember that the package was there).
VOLATILE = ("proc", "dev", "sys", "tmp", "run", "var/tmp", "var/cache", "var/log", "var/lib/apt",
            "var/lib/dpkg", "etc/ld.so.cache")
# Left by the dependencies' own maintainer scripts, which purging does not undo: systemd (brought in
# by the session bus's recommendations) writes the machine id and its state directories and creates
# /root/.ssh from its tmpfiles, and from Debian 13 on the locale's and the console's settings;
# adding system users leaves the backups of the user databases.
LEFT_BY_DEPENDENCIES = {"/etc/machine-id", "/etc/mtab", "/etc/shadow-", "/etc/gshadow-", "/etc/passwd-",
                        "/etc/group-", "/root/.ssh", "/var/lib/private", "/var/lib/systemd",
                        "/etc/default/locale", "/etc/vconsole.conf"}


def run(argv, log, **kwargs):
    """Runs a command with its output appended to `log`; raises on failure, naming the log."""
    with open(log, "ab") as out:
        out.write(("$ " + " ".join(argv) + "\n").encode())
        out.flush()
        status = subprocess.run(argv, stdout=out, stderr=subprocess.STDOUT, check=False, **kwargs).returncode
    if status != 0:
        raise AssertionError(f"{' '.join(argv[:4])} ... exited {status}; see {log}")


def machine_release():
    """This machine's Debian release by its code name (VERSION_CODENAME of os-release)."""
    for path in ("/etc/os-release", "/usr/lib/os-release"):
        if os.path.exists(path):
            with open(path, encoding="utf-8") as release:
                for line in release:
                    name, _, value = line.strip().partition("=")
                    if name == "VERSION_CODENAME" and value.strip('"'):
                        return value.strip('"')
    raise RuntimeError("this machine's os-release names no VERSION_CODENAME to make the test system of")


def machine_mirror():
    """The Debian mirror this machine's apt already uses: the first URIs of its deb822 sources,
    else the first deb line of sources.list."""
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        with open(path, encoding="utf-8") as sources:
            for line in sources:
                if line.startswith("URIs:") and len(line.split()) > 1:
                    return line.split()[1]
    if os.path.exists("/etc/apt/sources.list"):
        with open("/etc/apt/sources.list", encoding="utf-8") as sources:
            for line in sources:
                words = line.split()
                if len(words) > 1 and words[0] == "deb":
                    return words[1]
    raise RuntimeError("this machine's apt names no mirror (in /etc/apt/sources.list.d/*.sources or "
                       "/etc/apt/sources.list) to make the test system from")


class Chroot:
    """A copy of the cached minimal Debian of this machine's release, with /proc and /dev mounted and
    apt set up to fetch from the same archive as this machine."""

    def __init__(self, log):
        self.log = log
        self.mounts = []
        release = machine_release()
        cache = os.path.join(CACHE, release)
        base = os.path.join(cache, "base")
        if not os.path.exists(os.path.join(base, "bin", "bash")):
            partial = base + ".partial"
            shutil.rmtree(partial, ignore_errors=True)
            os.makedirs(cache, exist_ok=True)
            run(["debootstrap", "--variant=minbase", release, partial, machine_mirror()], log)
            os.rename(partial, base)
        self.archives = os.path.join(cache, "archives")
        os.makedirs(os.path.join(self.archives, "partial"), exist_ok=True)
        # The packages this machine already downloaded, linked in (same archive, checked by apt).
        for deb in glob.glob("/var/cache/apt/archives/*.deb"):
            target = os.path.join(self.archives, os.path.basename(deb))
            if not os.path.exists(target):
                try:
                    os.link(deb, target)
                except OSError:
                    break
        self.root = tempfile.mkdtemp(prefix="root-", dir=cache)
        try:
            run(["cp", "-a", base + "/.", self.root], log)
            sources = "/etc/apt/sources.list.d/debian.sources"
            if os.path.exists(sources):
                shutil.copy(sources, os.path.join(self.root, "etc/apt/sources.list.d/"))
                os.remove(os.path.join(self.root, "etc/apt/sources.list"))
            shutil.copy("/etc/resolv.conf", os.path.join(self.root, "etc/resolv.conf"))
            # No service of a dependency starts inside the chroot.
            policy = os.path.join(self.root, "usr/sbin/policy-rc.d")
            with open(policy, "w") as f:
                f.write("#!/bin/sh\nexit 101\n")
            os.chmod(policy, 0o755)
            for source, target in (("/proc", "proc"), ("/dev", "dev"), (self.archives, "var/cache/apt/archives")):
                self.mount(source, target)
        except BaseException:
            self.close()
            raise

    def mount(self, source, target):
        path = os.path.join(self.root, target)
        os.makedirs(path, exist_ok=True)
        run(["mount", "--bind", source, path], self.log)
        self.mounts.append(path)

    def unmount(self, target):
        path = os.path.join(self.root, target)
        run(["umount", path], self.log)
        self.mounts.remove(path)

    def run(self, command):
        env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LANG": "C.UTF-8", "HOME": "/root",
               "DEBIAN_FRONTEND": "noninteractive"}
        run(["chroot", self.root, "sh", "-c", command], self.log, env=env)

    def output(self, command):
        return subprocess.run(["chroot", self.root, "sh", "-c", command], capture_output=True, text=True,
                              check=True, env={"PATH": "/usr/sbin:/usr/bin:/sbin:/bin"}).stdout

    def tree(self):
        """Every path of the system outside VOLATILE, with its kind (d, l or f)."""
        found = {}
        for top, dirs, files in os.walk(self.root):
            rel_top = os.path.relpath(top, self.root)
            rel_top = "" if rel_top == "." else rel_top
            dirs[:] = [d for d in dirs if os.path.join(rel_top, d) not in VOLATILE]
            for name in dirs + files:
                rel = os.path.join(rel_top, name)
                if rel in VOLATILE:
                    continue
                full = os.path.join(top, name)
                found["/" + rel] = "l" if os.path.islink(full) else "d" if os.path.isdir(full) else "f"
        return found

    def close(self):
        for path in reversed(self.mounts):
            subprocess.run(["umount", "-l", path], check=False)
        self.mounts = []
        shutil.rmtree(self.root, ignore_errors=True)


class InstalledPackageTest(unittest.TestCase):
    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("needs root for chroot and mount")
        debs = glob.glob(os.path.join(PACKAGE_DIR, "velmora_*.deb"))
        self.assertEqual(len(debs), 1, f"one package expected in {PACKAGE_DIR!r}")
        self.deb = debs[0]
        shutil.rmtree(ARTIFACTS, ignore_errors=True)
        os.makedirs(ARTIFACTS)
        self.log = os.path.join(ARTIFACTS, "chroot.log")
        self.chroot = Chroot(self.log)
        self.addCleanup(self.chroot.close)

    def play_installed_game(self):
        """The installed game on the test's own X server and sound server, whose sockets (under
        /tmp) the chroot shares: its window appears, a key sounds, Esc ends it."""
        self.chroot.mount("/tmp", "tmp")
        try:
            desktop = Desktop(os.path.join(ARTIFACTS, "game"))
            try:
                launcher = os.path.join(desktop.runtime, "velmora-in-chroot")
                with open(launcher, "w") as f:
                    f.write(f'#!/bin/sh\nexec chroot "{self.chroot.root}" /usr/games/velmora "$@"\n')
                os.chmod(launcher, 0o755)
                game = desktop.start_game(launcher)
                self.assertEqual(game.geometry()[2:], layout.CLIENT_SIZE)
                # The soundfont loads after the window shows and notes before that are dropped.
                for _ in range(15):
                    mark = desktop.recorder.mark()
                    game.hold(layout.key_point(0), 0.3)
                    try:
                        desktop.recorder.wait_for_sound(mark, timeout=2)
                        break
                    except TimeoutError:
                        continue
                else:
                    self.fail(f"no key sounded; stderr: {game.stderr_text()!r}")
                game.escape()
                self.assertEqual(game.wait_for_exit(20), 0, "Esc did not end the game")
            finally:
                desktop.close()
        finally:
            self.chroot.unmount("tmp")

    def installed_packages(self):
        lines = self.chroot.output("dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\\n'").splitlines()
        return {line.split()[-1] for line in lines if line.startswith("ii")}

    def test_install_play_purge(self):
        before = self.chroot.tree()
        packages_before = self.installed_packages()
        shutil.copy(self.deb, os.path.join(self.chroot.root, "var/tmp/"))
        name = os.path.basename(self.deb)
        self.chroot.run("apt-get update -q")
        self.chroot.run(f"cd /var/tmp && apt-get install -y -q ./{name}")
        installed = self.chroot.output("dpkg-query -L velmora").split()
        self.assertIn("/usr/games/velmora", installed)
        print(self.chroot.output("dpkg-query -W -f='Installed-Size: ${Installed-Size} KiB\\n"
                                 "Depends: ${Depends}\\nRecommends: ${Recommends}\\n' velmora"))

        self.play_installed_game()

        self.chroot.run("apt-get purge -y -q --autoremove velmora")
        self.assertEqual(self.chroot.output("dpkg-query -W velmora >/dev/null 2>&1 || echo purged"), "purged\n")
        # What apt keeps of the dependencies it brought is apt's choice, not the package's: Debian
        # 13's never removes the init system it brought in (systemd-sysv is Protected), nor what a
        # package of the base system recommends (ca-certificates, adduser). Purged as a user who
        # wants them gone would, so that what follows checks what the package leaves.
        kept = sorted(self.installed_packages() - packages_before)
        if kept:
            print(f"kept by apt: {' '.join(kept)}")
            self.chroot.run("apt-get purge -y -q --autoremove --allow-remove-essential " + " ".join(kept))
        after = self.chroot.tree()
        left = sorted(p for p in installed if p not in before and os.path.lexists(self.chroot.root + p))
        self.assertEqual(left, [], "files of the package left after the purge")
        added = sorted(p for p in set(after) - set(before)
                       if not any(p == kept or p.startswith(kept + "/") for kept in LEFT_BY_DEPENDENCIES))
        self.assertEqual(added, [], "paths added by installing and purging the package with its dependencies")
        self.assertEqual([p for p in after if "velmora" in p.lower()], [], "paths named after the game")
        self.assertEqual(sorted(set(before) - set(after)), [], "paths removed by installing and purging")


if __name__ == "__main__":
    unittest.main()
