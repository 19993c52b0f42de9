// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_line_finder.h"

#include <QtCore/QJsonDocument>

#include <algorithm>

namespace kelvor::simulation {

namespace {

// Scans raw JSON text by hand to find the byte offset where a path's value starts, so a message
// can name its line; it expects roughly valid JSON and checks nothing.
class Walker {
public:
    explicit Walker(const QByteArray& text)
        : m_text(text)
    {
    }

    qsizetype find(const JsonPath& path)
    {
        // Returns the offset of the deepest step it reaches: if the second step is missing, the
        // start of the first step's value; with an empty path, the first non-blank byte.
        m_pos = 0;
        blanks();
        qsizetype found = m_pos;
        for (const JsonPathStep& step : path) {
            const bool ok = std::holds_alternative<QString>(step) ? member(std::get<QString>(step))
                                                                  : element(std::get<int>(step));
            if (!ok)
                return found;
            found = m_pos;
        }
        return found;
    }

private:
    // Returns '\0' past the end, so every character test fails there and the loops stop.
    char at() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    void blanks()
    {
        while (m_pos < m_text.size() && (at() == ' ' || at() == '\t' || at() == '\n' || at() == '\r'))
            ++m_pos;
    }

    // At a '"': returns the raw text between the quotes and moves past them.
    QByteArray string()
    {
        const qsizetype start = ++m_pos;
        while (m_pos < m_text.size() && at() != '"')
            m_pos += at() == '\\' ? 2 : 1;
        // The key is kept raw with its escapes unresolved, so a key written with escapes does not
        // equal the searched name.
        const QByteArray raw = m_text.mid(start, m_pos - start);
        ++m_pos;
        return raw;
    }

    void value()
    {
        const char c = at();
        if (c == '"') {
            string();
            return;
        }
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++m_pos;
            blanks();
            while (m_pos < m_text.size() && at() != close) {
                const qsizetype before = m_pos;
                if (c == '{') {
                    string();
                    blanks();
                    // The colon is stepped over without being checked.
                    ++m_pos;  // ':'
                    blanks();
                }
                value();
                blanks();
                if (at() == ',')
                    ++m_pos;
                blanks();
                if (m_pos == before)
                    break;  // not JSON after all: stop rather than loop
            }
            // Steps over the closing bracket.
            ++m_pos;
            return;
        }
        // Numbers, true, false and null: everything up to a separator or blank.
        while (m_pos < m_text.size() && at() != ',' && at() != '}' && at() != ']' && at() != ' ' && at() != '\n'
               && at() != '\r' && at() != '\t')
            ++m_pos;
    }

    bool member(const QString& name)
    {
        if (at() != '{')
            return false;
        // Keys are compared as UTF-8 bytes.
        const QByteArray key = name.toUtf8();
        ++m_pos;
        blanks();
        while (m_pos < m_text.size() && at() == '"') {
            const QByteArray raw = string();
            blanks();
            ++m_pos;  // ':'
            blanks();
            // On a match the position is left at the member's value, ready for the next step.
            if (raw == key)
                return true;
            if (!skipItem())
                return false;
        }
        return false;
    }

    bool element(int index)
    {
        if (at() != '[')
            return false;
        ++m_pos;
        blanks();
        // Items count from 0: element(2) on [1, 2, 3] skips two items and stops at the 3.
        for (int i = 0; m_pos < m_text.size() && at() != ']'; ++i) {
            if (i == index)
                return true;
            if (!skipItem())
                return false;
        }
        return false;
    }

    // Steps over the value at the position and the comma after it; false when no
    // further item follows in its object or array.
    bool skipItem()
    {
        value();
        blanks();
        // No comma means the container ends here (or the text is not JSON), so the member or index
        // searched for is absent.
        if (at() != ',')
            return false;
        ++m_pos;
        blanks();
        return true;
    }

    const QByteArray& m_text;
    qsizetype m_pos = 0;
};

}  // namespace

QString jsonPathText(const JsonPath& path)
{
    QString text;
    // For the steps "motors", 1, "speed" this builds "motors[1].speed"; an index step never gets a
    // dot.
    for (const JsonPathStep& step : path) {
        if (std::holds_alternative<QString>(step)) {
            if (!text.isEmpty())
                text += u'.';
            text += std::get<QString>(step);
        } else {
            text += QStringLiteral("[%1]").arg(std::get<int>(step));
        }
    }
    return text;
}

int lineAtOffset(const QByteArray& text, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    return int(text.left(offset).count('\n')) + 1;
}

std::optional<QJsonObject> jsonObjectOf(const QByteArray& text, const QString& fileName, const QString& notAnObject,
                                        QString* error)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    // The parser's byte offset becomes the line number of the message.
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1, Zeile %2: kein gültiges JSON (%3)")
                     .arg(fileName)
                     .arg(lineAtOffset(text, parseError.offset))
                     .arg(parseError.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("%1, Zeile 1: %2").arg(fileName, notAnObject);
        return std::nullopt;
    }
    return doc.object();
}

int jsonLineOf(const QByteArray& text, const JsonPath& path)
{
    // A path not found in full still yields the line of its deepest step that was found.
    return lineAtOffset(text, Walker(text).find(path));
}

}  // namespace kelvor::simulation
