/*
 * Names file types by looking up an extension's MIME type and then that type's description in Qt's
 * MIME database.
 */
#include "project/dReg.h"

#include <QMimeDatabase>
#include <QMimeType>

std::string QueryClassesRootString(const std::string& key, const std::string& valueName) {
    // Only the default value exists, so any named value or an empty key gives empty text.
    if (!valueName.empty() || key.empty()) return {};
    const QMimeDatabase database;
    if (key.front() == '.') {
        // A dummy base name turns the extension into a file name that Qt can match by its glob
        // patterns.
        const QList<QMimeType> types = database.mimeTypesForFileName(QStringLiteral("x") + QString::fromStdString(key));
        return types.isEmpty() ? std::string() : types.front().name().toStdString();
    }
    const QMimeType type = database.mimeTypeForName(QString::fromStdString(key));
    return type.isValid() ? type.comment().toStdString() : std::string();
}

std::string GetFileTypeName(const std::string& extension) {
    const std::string fileClass = QueryClassesRootString(extension, "");
    // The type name found for the extension is the key of this second lookup; an empty first
    // result gives empty text here as well.
    const std::string description = QueryClassesRootString(fileClass, "");
    return description.empty() ? extension + " File" : description;
}
