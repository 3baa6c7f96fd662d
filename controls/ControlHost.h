// What a window that hosts an owner-drawn control offers it: the ambient
// properties and the notice that a stored property changed. A control
// without a host sees a window in run mode with the defaults below.
#pragma once

#include <QFont>
#include <QString>

#include <cstdint>

namespace controls {

class ControlHost {
public:
    virtual ~ControlHost() = default;
    // False on a design surface.
    virtual bool UserMode() const { return true; }
    virtual bool DisplayAsDefault() const { return false; }
    // An OLE colour; by default the button face.
    virtual int32_t BackColor() const { return int32_t(0x8000000F); }
    virtual QString DisplayName() const { return QStringLiteral("korbutton1"); }
    virtual QFont Font() const { return QFont(QStringLiteral("Tahoma"), 8); }
    virtual void PropertyChanged(const QString& name) { (void)name; }
};

} // namespace controls
