"""The game on an English desktop: LANG=en_US.UTF-8, a locale the machine need not have generated.
Its verdict and its how-to-play box are English, read through accessibility as a player's screen
reader would."""

import unittest

from harness import layout
from harness.desktop import Desktop
from harness.settings import BINARY

# E4: a white key in the middle of the picture.
KEY = 4
VERDICTS = ("Correct!", "The note is higher", "The note is lower")


class EnglishTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop.for_test(self)
        self.game = self.desktop.start_game(BINARY, env={"LANG": "en_US.UTF-8"})

    def test_verdict_and_help_in_english(self):
        """A key pressed and Judge clicked: the verdict box says an English verdict; F1's box
        explains the game in English; the texts cost no line on stderr."""
        self.assertFalse(self.game.control_enabled("Judge"))
        self.assertTrue(self.game.control_enabled("Play"))
        self.game.press(layout.key_point(KEY))
        self.game.wait_until_enabled("Judge")
        self.game.click(layout.JUDGE)
        box = self.game.wait_for_box()
        print(f"verdict box: {box['texts']}")
        self.assertEqual(box["caption"], layout.CAPTION)
        self.assertEqual(len(box["texts"]), 1)
        self.assertIn(box["texts"][0], VERDICTS)
        self.assertEqual(box["buttons"], ["OK"])
        self.game.dismiss_box(box)

        self.game.keys("F1")
        box = self.game.wait_for_box()
        self.assertEqual(len(box["texts"]), 1)
        print(f"help box starts: {box['texts'][0][:40]!r}")
        self.assertTrue(box["texts"][0].startswith("How to play\n\nPlay sounds the question's note."))
        # The picture's own label for C, named beside it, is the one Japanese word.
        self.assertNotRegex(box["texts"][0].replace("ド", ""), "[\u3041-\u30ff\u4e00-\u9fff]",
                            "Japanese left in the English help")
        self.game.dismiss_box(box)
        self.game.escape()
        self.assertEqual(self.game.wait_for_exit(), 0)
        self.assertFalse([line for line in self.game.stderr_lines()
                          if "locale" in line.lower() or "English texts" in line],
                         self.game.stderr_text())


if __name__ == "__main__":
    unittest.main()
