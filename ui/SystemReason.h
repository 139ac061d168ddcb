#pragma once

#include <QString>

// A reason the system gave for a failed file operation (Qt's text of an errno, as QFile and
// QSaveFile report it), worded in the game's language: the causes an export or a delete meets,
// from a table; any other reason is kept as the system's text, in parentheses.
QString SystemReason(const QString& systemText);
