"""The game on an English and on a German desktop (LANG=en_US.UTF-8, LANG=de_DE.UTF-8, locales the
machine need not have generated). Its keyboard picture names the keys in that language, its verdict
and its how-to-play box are in that language, read through accessibility as a player's screen
reader would."""

import re
import unittest

from harness import images, layout
from harness.desktop import Desktop
from harness.settings import BINARY

# E4: a white key in the middle of the picture.
KEY = 4
# Any kana or kanji.
JAPANESE = re.compile("[\u3041-\u30ff\u4e00-\u9fff]")


class LanguageCase:
    """One desktop language: the game started under `LANG`, its picture set and its texts."""

    LANG = ""
    PICTURE_SET = ""
    JUDGE = ""
    VERDICTS = ()
    HELP_START = ""

    def setUp(self):
        self.desktop = Desktop.for_test(self)
        self.game = self.desktop.start_game(BINARY, env={"LANG": self.LANG})

    def check_pictures_verdict_and_help(self):
        """The keyboard shows the language's pictures, and a key pressed turns its own label red
        (the pressed picture read from the screen); Judge's box says a verdict in the language; F1's
        box explains the game in it without a Japanese word; the texts cost no line on stderr."""
        images.assert_picture(self.game, 101, "start.png", picture_set=self.PICTURE_SET)
        self.game.press(layout.key_point(KEY))
        images.assert_picture(self.game, 200 + KEY, "pressed.png", picture_set=self.PICTURE_SET)
        self.game.wait_until_enabled(self.JUDGE)
        self.game.click(layout.JUDGE)
        box = self.game.wait_for_box()
        print(f"verdict box: {box['texts']}, buttons {box['buttons']}")
        self.assertEqual(box["caption"], layout.CAPTION)
        self.assertEqual(len(box["texts"]), 1)
        self.assertIn(box["texts"][0], self.VERDICTS)
        self.assertEqual(box["buttons"], ["OK"])
        self.game.dismiss_box(box)

        self.game.keys("F1")
        box = self.game.wait_for_box()
        self.assertEqual(len(box["texts"]), 1)
        print(f"help box starts: {box['texts'][0][:40]!r}")
        self.assertTrue(box["texts"][0].startswith(self.HELP_START), box["texts"][0][:80])
        self.assertNotRegex(box["texts"][0], JAPANESE, "Japanese left in the help")
        self.game.dismiss_box(box)
        self.game.escape()
        self.assertEqual(self.game.wait_for_exit(), 0)
        self.assertFalse([line for line in self.game.stderr_lines()
                          if "locale" in line.lower() or " texts from " in line],
                         self.game.stderr_text())


class EnglishTest(LanguageCase, unittest.TestCase):
    LANG = "en_US.UTF-8"
    PICTURE_SET = "en"
    JUDGE = "Judge"
    VERDICTS = ("Correct!", "Higher: the question is above your key", "Lower: the question is below your key")
    HELP_START = "How to play\n\nPlay sounds the question's note."

    # Each test's method has a name of its own: the artifacts' folder is named after it.
    def test_english_pictures_verdict_and_help(self):
        self.check_pictures_verdict_and_help()


class GermanTest(LanguageCase, unittest.TestCase):
    LANG = "de_DE.UTF-8"
    PICTURE_SET = "de"
    JUDGE = "Prüfen"
    VERDICTS = ("Richtig!", "Höher: Der gesuchte Ton liegt über deiner Taste",
                "Tiefer: Der gesuchte Ton liegt unter deiner Taste")
    HELP_START = "So wird gespielt\n\nSpielen lässt den Ton der Frage erklingen."

    def test_german_pictures_verdict_and_help(self):
        self.check_pictures_verdict_and_help()


if __name__ == "__main__":
    unittest.main()
