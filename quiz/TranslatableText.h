#pragma once

// Marks a visible text of the core for Qt's lupdate, which reads it as QT_TRANSLATE_NOOP(context,
// text) (see docs/translations.md). The core keeps the Japanese text as a UTF-16 literal; the
// window shows it translated under `context`.
#define VELMORA_TRANSLATABLE(context, text) u"" text
