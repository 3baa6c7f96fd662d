// The host's store of a control's properties: a value equal to its key's
// default is not stored, and a key that is not stored reads as the default
// that the reader passes.
#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

namespace controls {

class PropertyBag {
public:
    QVariant ReadProperty(const QString& key, const QVariant& defaultValue) const {
        return values_.value(key, defaultValue);
    }
    void WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue) {
        if (value == defaultValue) {
            values_.remove(key);
        } else {
            values_.insert(key, value);
        }
    }
    bool Contains(const QString& key) const { return values_.contains(key); }

private:
    QMap<QString, QVariant> values_;
};

} // namespace controls
