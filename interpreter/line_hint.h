// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What is wrong with a line that the run reports, in plain German (hint_texts.h).

#include "interpreter/line_decoder.h"

#include <QtCore/QString>

namespace kelvor {

// The hint for the program line [text], decoded as [code] with [arg] (decodeLine()),
// when the run reports it as an error: the nearest command to an unknown word, the
// allowed range of a number, the form of a command whose words are wrong. Empty when
// the line is no error or there is nothing to add to the protocol's text.
QString errorHint(const QString& text, const detail::Decoded& code, const QString& arg);

// The number of single-letter edits (insert, delete, replace) that turn [a] into [b],
// letters compared upper-cased.
int editDistance(const QString& a, const QString& b);

}  // namespace kelvor
