#pragma once

#include <string_view>

// The result of judging the picked note against the question.
enum class Verdict {
    Correct,  // picked note equals the question
    Higher,   // the question lies above the picked note
    Lower,    // the question lies below the picked note
};

// The message box text of a verdict.
constexpr std::u16string_view VerdictText(Verdict v)
{
    switch (v) {
    case Verdict::Correct:
        return u"正解！";
    case Verdict::Higher:
        return u"もっと高音です";
    case Verdict::Lower:
        return u"もっと低音です";
    }
    return {};
}
