// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner.h"

#include "files/safe_save.h"

int main(int argc, char** argv)
{
    kelvor::ignoreFileSizeSignal();
    return kelvor::runner::runMain(argc, argv);
}
