// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner.h"

int main(int argc, char** argv)
{
    return kelvor::runner::runMain(argc, argv);
}
