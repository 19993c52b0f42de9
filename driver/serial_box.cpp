#include "driver.h"

namespace kelvor::driver {

std::unique_ptr<Box> openSerialBox(const QString& devicePath, QString* error)
{
    if (error)
        *error = QStringLiteral("%1: serielle Interfaces werden noch nicht unterstützt.").arg(devicePath);
    return nullptr;
}

}  // namespace kelvor::driver
