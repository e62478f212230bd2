#!/usr/bin/env python3
"""Seeded random input to pixmora through real X input (XTEST), on a display
with a window manager. Starts the program (again when it ends cleanly),
sends clicks, drags with each button, tool keys, menu walks, dialog keys,
undo and redo, clipboard keys and window switches, pings the main window
through the window manager's protocol, and writes every action to a log that
replays. Exit status: 0 nothing went wrong; 1 a crash, a sanitizer report, a
hang or a dialog that does not close.

  monkey.py --seed N --seconds S --out DIR -- PROGRAM ARGS...
  monkey.py --replay ACTIONS --out DIR -- PROGRAM ARGS...
"""

import argparse
import os
import random
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xclient  # noqa: E402

KEYSYMS = {
    "Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09, "BackSpace": 0xFF08, "Delete": 0xFFFF,
    "Insert": 0xFF63, "Home": 0xFF50, "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54,
    "Prior": 0xFF55, "Next": 0xFF56, "End": 0xFF57, "space": 0x20, "period": 0x2E, "minus": 0x2D,
    "KP_Add": 0xFFAB, "KP_Subtract": 0xFFAD, "shift": 0xFFE1, "ctrl": 0xFFE3, "alt": 0xFFE9,
}
for _i in range(1, 13):
    KEYSYMS["F%d" % _i] = 0xFFBD + _i
# F1 opens help in a browser: left out.
FUNCTION_KEYS = ["F2", "F3", "F4", "F5", "F6", "F7", "F9"]
TOOL_KEYS = list("abcdefghijklmnopqrstuvwxyz")
MENU_LETTERS = list("feibocw")
HANG_SECONDS = 10
# A main thread that computes all the while it does not answer is at long work
# (a filter or a brush the size of a big picture, slower under the sanitizers
# and a loaded machine), not stuck: it gets this long before it counts as a hang.
BUSY_SECONDS = 300
SANITIZER = re.compile(r"ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:|"
                       r"SUMMARY: UndefinedBehaviorSanitizer")


class Failure(Exception):
    pass


class Monkey:
    def __init__(self, args):
        self.args = args
        self.out = args.out
        self.x = xclient.Display()
        self.log = open(os.path.join(self.out, "actions.log"), "w", buffering=1)
        self.program = None
        self.main = 0
        self.launches = 0
        self.actions = 0
        self.dialog_since = {}

    # --- the program ---
    def start(self):
        self.launches += 1
        err = open(os.path.join(self.out, "program-%d.log" % self.launches), "w")
        self.program = subprocess.Popen(self.args.program, stdout=err, stderr=subprocess.STDOUT, cwd=self.out)
        self.note("start %d" % self.launches)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            self.main = self.main_window()
            if self.main:
                time.sleep(0.5)
                return
            if self.program.poll() is not None:
                self.check_ended()
                raise Failure("pixmora ended while starting")
            time.sleep(0.2)
        raise Failure("pixmora showed no main window within 60 s")

    def check_ended(self):
        """Raises when the ended program crashed or reported a fault."""
        code = self.program.returncode
        text = open(os.path.join(self.out, "program-%d.log" % self.launches), errors="replace").read()
        if SANITIZER.search(text):
            raise Failure("sanitizer report in program-%d.log" % self.launches)
        if code != 0:
            raise Failure("pixmora ended with status %d (program-%d.log)" % (code, self.launches))

    def windows(self):
        """The viewable top-level windows of the program, oldest first."""
        pid = self.program.pid
        out = []
        for w in self.x.cardinals(self.x.root, "_NET_CLIENT_LIST"):
            if self.x.cardinals(w, "_NET_WM_PID")[:1] == [pid] and self.x.viewable(w):
                out.append(w)
        return out

    def title(self, w):
        """The window's title without the run's folder and the zoom, so
        that an action log finds its windows in another run."""
        t = self.x.text(w, "_NET_WM_NAME") or self.x.text(w, "WM_NAME")
        return re.sub(r" \[\d+%\]$", "", t.replace(self.out + "/", "")).replace("\t", " ")

    def main_window(self):
        for w in self.windows():
            if self.title(w) == "Pixmora":
                return w
        return None

    def dialogs(self):
        # Modal forms of the program's own are plain windows to the window
        # manager, with the modal state.
        dialog = self.x.atom("_NET_WM_WINDOW_TYPE_DIALOG")
        modal = self.x.atom("_NET_WM_STATE_MODAL")
        return [w for w in self.windows() if dialog in self.x.cardinals(w, "_NET_WM_WINDOW_TYPE")
                or modal in self.x.cardinals(w, "_NET_WM_STATE")]

    # --- logging and replay ---
    def note(self, line):
        self.log.write("# %s\n" % line)

    def record(self, line):
        self.actions += 1
        self.log.write(line + "\n")

    def run_line(self, line):
        parts = line.split("\t")
        kind = parts[0]
        if kind == "key":
            self.key(parts[1])
        elif kind in ("click", "drag"):
            target = self.locate(parts[1], int(parts[2]), int(parts[3]), int(parts[4]), int(parts[5]))
            if kind == "click":
                self.click(target, int(parts[6]), int(parts[7]))
            else:
                end = (target[0] + int(parts[8]), target[1] + int(parts[9]))
                self.drag(target, end, int(parts[6]), parts[7])
        elif kind == "close":
            # The window manager's close request (its close button, Alt+F4).
            for w in self.windows():
                if self.title(w) == parts[1]:
                    self.x.send_client_message(w, "WM_PROTOCOLS", [self.x.atom("WM_DELETE_WINDOW"), 0])
                    self.x.sync()
                    time.sleep(0.1)
                    break
        elif kind == "restore":
            self.bring_back_main()
        elif kind == "wait":
            time.sleep(int(parts[1]) / 1000)
        self.record(line)

    def locate(self, title, dx, dy, ax, ay):
        """The point dx, dy inside the window so titled; else ax, ay."""
        for w in self.windows():
            if self.title(w) == title:
                g = self.x.geometry(w)
                if g:
                    return g[0] + dx, g[1] + dy
        return ax, ay

    # --- input ---
    def key(self, combo):
        names = combo.split("+")
        codes = []
        for n in names:
            sym = KEYSYMS.get(n, ord(n) if len(n) == 1 else None)
            found = self.x.keycode(sym) if sym else None
            if found:
                codes.append(found[0])
        for c in codes:
            self.x.key(c, True)
        for c in reversed(codes):
            self.x.key(c, False)
        self.x.sync()
        time.sleep(0.03)

    def click(self, at, button, count):
        self.x.move(*at)
        for _ in range(count):
            self.x.button(button, True)
            self.x.button(button, False)
        self.x.sync()
        time.sleep(0.05)

    def drag(self, start, end, button, modifier):
        mods = [self.x.keycode(KEYSYMS[m])[0] for m in modifier.split("+") if m in KEYSYMS]
        for m in mods:
            self.x.key(m, True)
        self.x.move(*start)
        self.x.button(button, True)
        steps = 6
        for i in range(1, steps + 1):
            self.x.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
            self.x.sync()
            time.sleep(0.015)
        self.x.button(button, False)
        for m in reversed(mods):
            self.x.key(m, False)
        self.x.sync()
        time.sleep(0.05)

    # --- the random actions ---
    def point(self, rng):
        """A window of the program and a point in it: (title, dx, dy, x, y)."""
        wins = self.windows()
        w = wins[rng.randrange(len(wins))] if wins else self.x.root
        g = self.x.geometry(w) or (0, 0, self.x.width, self.x.height)
        dx, dy = rng.randrange(max(g[2], 1)), rng.randrange(max(g[3], 1))
        return self.title(w) if wins else "", dx, dy, g[0] + dx, g[1] + dy

    def random_action(self, rng):
        if not self.windows():
            # Minimised whole (the program hides every window with its main
            # one): back from the task bar, as a user would.
            return ["restore"]
        kind = rng.choices(["click", "drag", "tool", "menu", "dialog", "undo", "clip", "switch", "fkey", "digits",
                            "close"], [25, 15, 12, 8, 10, 6, 6, 6, 3, 4, 2])[0]
        if kind == "close":
            # Any window but the main one: closing that ends the run's program.
            wins = [w for w in self.windows() if self.title(w) != "Pixmora"]
            if wins:
                return ["close\t" + self.title(wins[rng.randrange(len(wins))])]
            kind = "dialog"
        if kind in ("click", "drag"):
            title, dx, dy, ax, ay = self.point(rng)
            button = rng.choices([1, 2, 3], [70, 10, 20])[0]
            if kind == "click":
                count = rng.choices([1, 2], [85, 15])[0]
                return ["click\t%s\t%d\t%d\t%d\t%d\t%d\t%d" % (title, dx, dy, ax, ay, button, count)]
            mod = rng.choices(["none", "shift", "ctrl", "alt"], [70, 12, 12, 6])[0]
            ex, ey = rng.randint(-200, 200), rng.randint(-200, 200)
            return ["drag\t%s\t%d\t%d\t%d\t%d\t%d\t%s\t%d\t%d" % (title, dx, dy, ax, ay, button, mod, ex, ey)]
        if kind == "tool":
            k = rng.choice(TOOL_KEYS)
            return ["key\t" + (("shift+" if rng.random() < 0.15 else "") + k)]
        if kind == "menu":
            keys = ["alt+" + rng.choice(MENU_LETTERS)]
            for _ in range(rng.randrange(6)):
                keys.append(rng.choice(["Down", "Down", "Down", "Right", "Left", "Up"]))
            keys.append(rng.choice(["Return", "Return", "Escape"]))
            return ["key\t" + k for k in keys]
        if kind == "dialog":
            k = rng.choice(["Tab", "shift+Tab", "Return", "Escape", "space", "Up", "Down", "Left", "Right",
                            "alt+y", "alt+n", "alt+o", "alt+c"])
            return ["key\t" + k]
        if kind == "undo":
            return ["key\t" + rng.choice(["ctrl+z", "alt+BackSpace", "shift+alt+BackSpace"])]
        if kind == "clip":
            return ["key\t" + rng.choice(["ctrl+c", "ctrl+x", "ctrl+v", "shift+Insert", "ctrl+Insert",
                                          "shift+Delete", "ctrl+Delete", "ctrl+a", "ctrl+d", "ctrl+g"])]
        if kind == "switch":
            return ["key\t" + rng.choice(["ctrl+Tab", "ctrl+shift+Tab", "alt+1", "alt+2", "alt+3", "alt+Tab",
                                          "ctrl+n"])]
        if kind == "fkey":
            return ["key\t" + rng.choice(FUNCTION_KEYS)]
        return ["key\t" + rng.choice("0123456789") for _ in range(rng.randint(1, 3))]

    # --- checks ---
    def window_manager_gone(self):
        """Whether the window manager has ended: its check window, named on
        the root window, no longer exists. Without it the list of the
        program's windows is stale, and every action after would go blind."""
        check = self.x.cardinals(self.x.root, "_NET_SUPPORTING_WM_CHECK")[:1]
        return bool(check) and self.x.geometry(check[0]) is None

    def check_alive(self):
        if self.window_manager_gone():
            self.describe_stuck()
            raise Failure("the window manager ended during the run (openbox.log, windows.txt, threads.txt and "
                          "screen.png in the run's folder)")
        if self.program.poll() is not None:
            self.check_ended()
            self.note("pixmora ended cleanly (status 0); started again")
            self.start()
            return
        if not self.responds():
            if self.program.poll() is not None:
                return self.check_alive()
            self.describe_stuck()
            raise Failure("hang: input sent, the main thread not woken within %d s while idle or %d s while "
                          "computing (windows.txt, threads.txt and screen.png in the run's folder)"
                          % (HANG_SECONDS, BUSY_SECONDS))
        now = time.monotonic()
        current = set(self.dialogs())
        self.dialog_since = {w: self.dialog_since.get(w, now) for w in current}
        for w, since in self.dialog_since.items():
            if now - since > 120:
                if not self.close_dialogs():
                    self.close_dialogs_after_click()
                if w in self.dialogs():
                    self.describe_stuck()
                    raise Failure("dialog %r stays up for 2 minutes and neither Escape nor a click on its title "
                                  "closes it (windows.txt, threads.txt and screen.png in the run's folder)"
                                  % self.title(w))

    def wakeups(self):
        pid = self.program.pid
        try:
            for line in open("/proc/%d/task/%d/status" % (pid, pid)):
                if line.startswith("voluntary_ctxt_switches:"):
                    return int(line.split()[1])
        except OSError:
            pass
        return None

    def cpu_seconds(self):
        """The main thread's processor time so far."""
        pid = self.program.pid
        try:
            fields = open("/proc/%d/task/%d/stat" % (pid, pid)).read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, IndexError, ValueError):
            return None

    def responds(self):
        """Whether the main thread wakes up for input: a pointer move, which
        its event loop must read. A thread blocked for good never wakes; one
        that computes without a pause is given BUSY_SECONDS, after which an
        endless loop counts as a hang too."""
        before = self.wakeups()
        if before is None:
            return True
        started = time.monotonic()
        deadline = started + HANG_SECONDS
        cpu_mark, mark = self.cpu_seconds(), started
        while time.monotonic() < deadline:
            self.x.move(self.x.width - 2, self.x.height - 2)
            self.x.move(self.x.width - 1, self.x.height - 1)
            self.x.sync()
            time.sleep(0.2)
            now = self.wakeups()
            if now is None or now > before + 1:
                if time.monotonic() - started > HANG_SECONDS:
                    self.note("the main thread computed for %.0f s without input" % (time.monotonic() - started))
                return True
            if time.monotonic() - mark >= HANG_SECONDS:
                cpu = self.cpu_seconds()
                # Busy at least a tenth of the time (a loaded machine shares its
                # cores): more time, up to BUSY_SECONDS in all.
                if cpu is not None and cpu_mark is not None and cpu - cpu_mark >= HANG_SECONDS / 10 \
                        and time.monotonic() - started < BUSY_SECONDS:
                    deadline = min(time.monotonic() + HANG_SECONDS, started + BUSY_SECONDS)
                cpu_mark, mark = cpu, time.monotonic()
        return False

    def close_dialogs(self):
        for _ in range(8):
            if not self.dialogs():
                return True
            self.x.sync()
            self.key("Escape")
            time.sleep(0.3)
        return not self.dialogs()

    def focus_report(self):
        """Where the keyboard goes: the program's window with the input focus
        (or none of its windows), and whether a grab holds it."""
        w = self.x.focus()
        mine = set(self.x.cardinals(self.x.root, "_NET_CLIENT_LIST"))
        while w > 1 and w not in mine and w != self.x.root:
            w = self.x.parent(w)
        where = repr(self.title(w)) if w in mine else "no window of the program (0x%x)" % w
        held = "free" if self.x.keyboard_free() else "grabbed (a menu of the program, or the window manager)"
        return "input focus on %s, keyboard %s" % (where, held)

    def close_dialogs_after_click(self):
        """A user whose keys do not reach a dialog (a context menu of it open
        while the keyboard's focus went elsewhere) clicks its title bar, then
        presses Escape again. Said on the output: a real fault if it recurs."""
        stuck = self.dialogs()
        if not stuck:
            return True
        titles, report = [self.title(w) for w in stuck], self.focus_report()
        self.note("Escape does not close %r: %s" % (titles, report))
        g = self.x.geometry(stuck[-1])
        # The window manager's title bar lies above the window; a window
        # that draws its own frame (no frame extents above it) has its
        # caption inside.
        top = (self.x.cardinals(stuck[-1], "_NET_FRAME_EXTENTS")[2:3] or [0])[0]
        if g and top > 0 and g[1] >= top:
            self.click((g[0] + 40, g[1] - top // 2), 1, 1)
        elif g:
            self.click((g[0] + 40, g[1] + 8), 1, 1)
        closed = self.close_dialogs()
        if closed:
            print("monkey: Escape closed %r only after a click on its title (%s)" % (titles, report), flush=True)
        return closed

    def finish(self):
        """Closes the program as a user does; a dialog that stays is trapped."""
        if self.program.poll() is not None:
            self.check_ended()
            return
        # Buttons released, menus closed.
        for b in (1, 2, 3):
            self.x.button(b, False)
        # Long work still running (a stroke of a brush the size of a big
        # picture) finishes first, as during the run.
        if not self.responds() and self.program.poll() is None:
            self.describe_stuck()
            raise Failure("hang at the end: the main thread not woken by input (windows.txt, threads.txt and "
                          "screen.png in the run's folder)")
        if self.program.poll() is not None:
            self.check_ended()
            return
        if not self.close_dialogs() and not self.close_dialogs_after_click():
            self.describe_stuck()
            raise Failure("trapped dialog: %r does not close with Escape, nor after a click on its title"
                          % [self.title(w) for w in self.dialogs()])
        self.bring_back_main()
        self.x.send_client_message(self.main, "WM_PROTOCOLS", [self.x.atom("WM_DELETE_WINDOW"), 0])
        self.x.sync()
        started = time.monotonic()
        deadline = started + 60
        cpu_mark = self.cpu_seconds()
        while self.program.poll() is None and time.monotonic() < deadline:
            time.sleep(0.5)
            # Input queued behind long work (the clicks of another such
            # stroke) is worked off before the close: more time while the
            # main thread computes, up to BUSY_SECONDS in all.
            cpu = self.cpu_seconds()
            if cpu is not None and cpu_mark is not None and cpu - cpu_mark >= 0.1 \
                    and time.monotonic() - started < BUSY_SECONDS:
                deadline = max(deadline, min(time.monotonic() + 10, started + BUSY_SECONDS))
            cpu_mark = cpu
            # The save questions: No.
            for _ in self.dialogs():
                self.key("alt+n")
                time.sleep(0.2)
                if self.dialogs():
                    self.key("n")
        if self.program.poll() is None:
            self.describe_stuck()
            raise Failure("pixmora did not end after its close (trapped: %r; windows.txt and threads.txt "
                          "in the run's folder)" % [self.title(w) for w in self.windows()])
        self.check_ended()

    def bring_back_main(self):
        """A main window the random input minimised or rolled up comes back as
        a user brings it back, through the window manager: its save questions
        would open hidden with it."""
        if self.x.viewable(self.main):
            return
        redirect = 0x180000  # SubstructureRedirect | SubstructureNotify
        for hidden in ("_NET_WM_STATE_SHADED", "_NET_WM_STATE_HIDDEN"):
            self.x.send_client_message(self.main, "_NET_WM_STATE", [0, self.x.atom(hidden), 0, 1],
                                       target=self.x.root, mask=redirect)
        self.x.send_client_message(self.main, "_NET_ACTIVE_WINDOW", [2, 0, 0], target=self.x.root,
                                   mask=redirect)
        self.x.sync()
        deadline = time.monotonic() + 5
        while not self.x.viewable(self.main) and time.monotonic() < deadline:
            time.sleep(0.1)

    def describe_stuck(self):
        """What a program that does not end or keeps a dialog shows and does,
        for the report."""
        pid = self.program.pid
        with open(os.path.join(self.out, "windows.txt"), "w") as f:
            for w in self.x.cardinals(self.x.root, "_NET_CLIENT_LIST"):
                if self.x.cardinals(w, "_NET_WM_PID")[:1] == [pid]:
                    states = [self.x.atom_name(a) for a in self.x.cardinals(w, "_NET_WM_STATE")]
                    f.write("0x%x %r viewable=%s state=%s\n" % (w, self.title(w), self.x.viewable(w), states))
            f.write(self.focus_report() + "\n")
        try:
            subprocess.run(["import", "-window", "root", os.path.join(self.out, "screen.png")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30, check=False)
        except (OSError, subprocess.TimeoutExpired):
            pass
        with open(os.path.join(self.out, "threads.txt"), "w") as f:
            try:
                subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt 30"], stdout=f,
                               stderr=subprocess.STDOUT, timeout=120, check=False)
            except (OSError, subprocess.TimeoutExpired) as e:
                f.write("no backtraces: %s\n" % e)

    # --- the runs ---
    def run(self):
        self.start()
        if self.args.replay:
            lines = [ln.rstrip("\n") for ln in open(self.args.replay) if ln.strip() and not ln.startswith("#")]
            for n, line in enumerate(lines):
                self.run_line(line)
                if n % 10 == 9:
                    self.check_alive()
            time.sleep(1)
            self.check_alive()
        else:
            rng = random.Random(self.args.seed)
            end = time.monotonic() + self.args.seconds
            last_check = time.monotonic()
            while time.monotonic() < end:
                for line in self.random_action(rng):
                    self.run_line(line)
                if time.monotonic() - last_check > 2:
                    self.check_alive()
                    last_check = time.monotonic()
        self.finish()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--replay")
    parser.add_argument("--out", required=True)
    parser.add_argument("program", nargs="+")
    args = parser.parse_args()
    monkey = Monkey(args)
    try:
        monkey.run()
    except Failure as f:
        print("monkey: FAULT after %d actions: %s" % (monkey.actions, f), file=sys.stderr)
        if monkey.program and monkey.program.poll() is None:
            monkey.program.kill()
        return 1
    print("monkey: %d actions, %d start(s) of pixmora, nothing went wrong" % (monkey.actions, monkey.launches))
    return 0


if __name__ == "__main__":
    sys.exit(main())
