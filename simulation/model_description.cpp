// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_description.h"

namespace kelvor::simulation {

// Linear search by exact, case-sensitive name. The first match wins when names repeat. A result of
// -1 means none and must not be used as an index.
int ModelDescription::actuatorIndex(const QString& actuatorName) const
{
    for (size_t i = 0; i < actuators.size(); ++i) {
        if (actuators[i].name == actuatorName)
            return int(i);
    }
    return -1;
}

// Same rule for object streams.
int ModelDescription::objectsIndex(const QString& objectsName) const
{
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].name == objectsName)
            return int(i);
    }
    return -1;
}

}  // namespace kelvor::simulation
