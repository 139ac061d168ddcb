#pragma once

class QCommandLineParser;

// Adds Qt's own command-line options (QGuiApplication's, QApplication's and the X11 platform's),
// hidden from --help. The application object takes them out of the arguments, but only while it
// opens the window system; a parser that checks the command line before then needs to know them.
// A single-dash word is a long option to Qt, so `parser` is set to read it as one.
void AddQtOptions(QCommandLineParser& parser);
