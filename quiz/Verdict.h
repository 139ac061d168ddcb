#pragma once

#include <string_view>

#include "TranslatableText.h"

// The result of judging the picked note against the question.
enum class Verdict {
    Correct,  // picked note equals the question
    Higher,   // the question lies above the picked note
    Lower,    // the question lies below the picked note
};

// The context under which the window translates the verdicts.
constexpr char VERDICT_TEXT_CONTEXT[] = "Verdict";

// The message box text of a verdict.
constexpr std::u16string_view VerdictText(Verdict v)
{
    switch (v) {
    case Verdict::Correct:
        return VELMORA_TRANSLATABLE("Verdict", "正解！");
    case Verdict::Higher:
        return VELMORA_TRANSLATABLE("Verdict", "もっと高音です");
    case Verdict::Lower:
        return VELMORA_TRANSLATABLE("Verdict", "もっと低音です");
    }
    return {};
}
