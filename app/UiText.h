// A text of the UI text table as the windows show it.
#pragma once

#include <QString>

#include "app/multilang.h"

namespace quillex {

inline QString uiText(int index) {
    if (index < langfile::kFirstKey || index > langfile::kLastKey) return {};
    return QString::fromStdString(LangText()[index]);
}

} // namespace quillex
