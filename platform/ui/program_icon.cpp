/*
 * Builds a window icon from PNG pictures named by size; each picture that loads as PNG adds one
 * size, and any other is skipped.
 */
#include "platform/ui/program_icon.h"

#include "platform/kernel/program_folder.h"

#include <QPixmap>
#include <QString>

namespace platform {

QIcon ProgramIcon(const std::string& folder, const std::string& stem) {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string file = FindIgnoringCase(folder + "/" + stem + "_" + std::to_string(size) + ".png");
        QPixmap picture;
        if (picture.load(QString::fromStdString(file), "PNG")) icon.addPixmap(picture);
    }
    return icon;
}

} // namespace platform
