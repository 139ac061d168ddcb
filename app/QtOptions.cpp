#include "QtOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {

struct QtOption {
    const char* name;
    bool takesValue;
};

// As Qt 6 reads them on Linux.
constexpr QtOption QT_OPTIONS[] = {{"platform", true},
                                   {"platformpluginpath", true},
                                   {"platformtheme", true},
                                   {"plugin", true},
                                   {"qwindowgeometry", true},
                                   {"qwindowicon", true},
                                   {"qwindowtitle", true},
                                   {"session", true},
                                   {"style", true},
                                   {"stylesheet", true},
                                   {"qmljsdebugger", true},
                                   {"display", true},
                                   {"geometry", true},
                                   {"title", true},
                                   {"icon", true},
                                   {"name", true},
                                   {"visual", true},
                                   {"reverse", false},
                                   {"widgetcount", false},
                                   {"testability", false},
                                   {"nograb", false},
                                   {"dograb", false}};

}  // namespace

void AddQtOptions(QCommandLineParser& parser)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QtOption& qt : QT_OPTIONS) {
        QCommandLineOption option{QLatin1String(qt.name), QString(),
                                  qt.takesValue ? QStringLiteral("value") : QString()};
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}
