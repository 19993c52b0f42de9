// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "check_run.h"

#include "files/safe_save.h"

int main(int argc, char** argv)
{
    kelvor::ignoreFileSizeSignal();
    return kelvor::checktool::runMain(argc, argv);
}
