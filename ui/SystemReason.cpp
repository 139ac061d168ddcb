#include "SystemReason.h"

#include <QCoreApplication>
#include <array>
#include <cerrno>

namespace {

// The causes' context, as lupdate reads it from QT_TRANSLATE_NOOP.
constexpr char CONTEXT[] = "SystemReason";

struct Cause {
    int error;
    const char* text;
};

constexpr std::array<Cause, 10> CAUSES{{
    {EROFS, QT_TRANSLATE_NOOP("SystemReason", "読み取り専用のファイルシステムです")},
    {EACCES, QT_TRANSLATE_NOOP("SystemReason", "アクセスが許可されていません")},
    {EPERM, QT_TRANSLATE_NOOP("SystemReason", "アクセスが許可されていません")},
    {ENOSPC, QT_TRANSLATE_NOOP("SystemReason", "ディスクに空きがありません")},
    {EDQUOT, QT_TRANSLATE_NOOP("SystemReason", "ディスクの割り当てを使い切りました")},
    {ENOENT, QT_TRANSLATE_NOOP("SystemReason", "そのフォルダーまたはファイルがありません")},
    {ENOTDIR, QT_TRANSLATE_NOOP("SystemReason", "パスの途中にフォルダーでないものがあります")},
    {EISDIR, QT_TRANSLATE_NOOP("SystemReason", "それはフォルダーです")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("SystemReason", "ファイル名が長すぎます")},
    {EIO, QT_TRANSLATE_NOOP("SystemReason", "ディスクの読み書きに失敗しました")},
}};

}  // namespace

QString SystemReason(const QString& systemText)
{
    // Qt words an errno itself, in the same way every time: its text is found inside the reason
    // (which may add what was being done, "Error while renaming: …").
    for (const Cause& cause : CAUSES) {
        const QString system = qt_error_string(cause.error);
        if (!system.isEmpty() && systemText.contains(system))
            return QCoreApplication::translate(CONTEXT, cause.text);
    }
    return QCoreApplication::translate("SystemReason", "システムのエラー (%1)").arg(systemText);
}
