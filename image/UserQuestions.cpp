/*
 * Keeps the installed question in a function-local static and asks it only when one is set; an
 * empty function answers No.
 */
#include "image/UserQuestions.h"

namespace {
YesNoQuestion& overwriteQuestion() {
    static YesNoQuestion question;
    return question;
}
} // namespace

void SetOverwriteQuestion(YesNoQuestion question) { overwriteQuestion() = std::move(question); }

bool AskOverwrite() {
    const YesNoQuestion& question = overwriteQuestion();
    return question && question("Overwrite existing file?", "Overwrite Confirmation");
}
