// The two pictures of the list's rows: 1 while the native text is empty, 2 once translated.
#pragma once

#include <QIcon>

namespace tolvane {

QIcon RowIcon(int index);

} // namespace tolvane
