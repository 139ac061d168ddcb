// The floor of the start-up benchmark: the least a Qt 6 program does to show a dialog like the
// game's (same size, same font, one list filled with the instrument names), and nothing else.
#include <QApplication>
#include <QComboBox>
#include <QDialog>

#include "InstrumentCatalogue.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Velmora floor"));
    QFont font;
    font.setFamilies({QStringLiteral("MS UI Gothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSize(9);
    dialog.setFont(font);
    dialog.setFixedSize(348, 216);
    QComboBox list(&dialog);
    list.setEditable(true);
    list.setGeometry(12, 186, 198, list.sizeHint().height());
    for (auto name : InstrumentCatalogue::Names())
        list.addItem(QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
    return dialog.exec();
}
