#pragma once

#include <QApplication>
#include <QString>
#include <optional>
#include <string>

#include "Language.h"
#include "MidiInput.h"

class QWidget;

// The process around the one modal dialog: reads the command line and runs the dialog to its end.
class CVelmoraApp {
public:
    CVelmoraApp(int& argc, char** argv);

    // Prepares the application and runs the dialog modally to its end. Returns false: the process
    // then ends without a message loop of its own.
    bool InitInstance();
    // 0, or 2 after a command line it could not read.
    int ExitCode() const { return m_exitCode; }

private:
    // Reads the command line and opens the window system; false when the command line asked
    // for no game (--help, --version, an error).
    bool ParseCommandLine();
    // F1: a short how-to-play box.
    void OnHelp(QWidget* owner);

    int& m_argc;
    char** m_argv;
    std::optional<QApplication> m_app;
    std::string m_soundfont;  // bytes, as the system names the file
    MidiInputConfig m_midiConfig;
    const LanguageRow* m_language = &LanguageTable::Rows()[LanguageTable::JAPANESE];
    int m_exitCode = 0;
};
