// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tokenizer.h"

namespace kelvor {

Tokens splitLine(const QString& line)
{
    Tokens tokens;
    QStringView rest(line);
    for (QString& token : tokens) {
        if (rest.isEmpty())
            break;
        if (rest.front() == u' ') {
            // A blank in front: it is dropped and the token is all that follows.
            rest = rest.mid(1);
            if (rest.isEmpty())
                break;
            token = rest.toString();
            break;
        }
        const qsizetype blank = rest.indexOf(u' ');
        if (blank < 0) {
            token = rest.toString();
            break;
        }
        token = rest.left(blank).toString();
        rest = rest.mid(blank + 1);
    }
    return tokens;
}

bool isKeyword(QStringView token, QLatin1StringView keyword)
{
    if (token.size() != keyword.size())
        return false;
    for (qsizetype i = 0; i < token.size(); ++i) {
        if (upperAscii(token[i].unicode()) != keyword[i].unicode())
            return false;
    }
    return true;
}

}  // namespace kelvor
