// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The table of --events lines: how it fills a line in, and that the manual page
// names every line of it.

#include "tools/kelvor_run/event_lines.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace kelvor::runner {
namespace {

// The words of a roff request's arguments: blank-separated, or quoted ("" is a quote).
QStringList requestArguments(const QString& text)
{
    QStringList words;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u' ') {
            ++i;
            continue;
        }
        QString word;
        if (text[i] == u'"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] == u'"' && (i + 1 == text.size() || text[i + 1] != u'"'))
                    break;
                if (text[i] == u'"')
                    ++i;
                word += text[i];
            }
            ++i;
        } else {
            for (; i < text.size() && text[i] != u' '; ++i)
                word += text[i];
        }
        words << word;
    }
    return words;
}

// The lines of a manual page as they read, without fonts: ".BI "open " PORT " ok""
// reads "open PORT ok". Requests other than the font ones read as nothing.
QStringList manLines(const QString& page)
{
    static const QRegularExpression request(QStringLiteral("^\\.([A-Z]{1,2})(?: (.*))?$"));
    static const QRegularExpression fontChange(QStringLiteral("\\\\f[BIRP]"));
    static const QRegularExpression fontPair(QStringLiteral("^[BIR]{2}$"));
    QStringList lines;
    for (QString line : page.split(u'\n')) {
        if (const QRegularExpressionMatch m = request.match(line); m.hasMatch()) {
            const QString name = m.captured(1);
            const QStringList words = requestArguments(m.captured(2));
            if (name == u"B" || name == u"I")
                line = words.join(u' ');
            else if (fontPair.match(name).hasMatch())
                line = words.join(QString());
            else
                continue;
        } else if (line.startsWith(u'.')) {
            continue;
        }
        lines << line.replace(QStringLiteral("\\-"), QStringLiteral("-"))
                     .replace(QStringLiteral("\\&"), QString())
                     .remove(fontChange)
                     .trimmed();
    }
    return lines;
}

// A line of the manual page that reads as [row]'s form, with any names for its fields.
bool namesRow(const QStringList& lines, const EventLine& row)
{
    QString pattern = QRegularExpression::escape(row.form);
    pattern.replace(QRegularExpression(QStringLiteral("\\\\\\{[^}]*\\\\\\}")), QStringLiteral("\\S+"));
    const QRegularExpression line(QStringLiteral("^") + pattern + QStringLiteral("[,.]?$"));
    return std::any_of(lines.begin(), lines.end(),
                       [&line](const QString& text) { return line.match(text).hasMatch(); });
}

TEST(EventLines, TheManualPageNamesEveryLine)
{
    QFile file(QStringLiteral(KELVOR_RUN_MAN_PAGE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << KELVOR_RUN_MAN_PAGE;
    const QStringList lines = manLines(QString::fromUtf8(file.readAll()));
    // The reading itself: font requests join their words, fields keep their names.
    ASSERT_TRUE(lines.contains(QStringLiteral("open PORT ok"))) << lines.join(u'\n').toStdString();
    for (const EventLine& row : eventLines())
        EXPECT_TRUE(namesRow(lines, row)) << "the manual page does not name " << helpForm(row).toStdString();
    // A single word only counts as a line of its own, not inside a sentence.
    EXPECT_FALSE(namesRow(lines, EventLine{EventKind::Lost, QStringLiteral("during"), QString(), {}}));
}

TEST(EventLines, FieldsAreFilledInOrderAndValuesStayAsTheyAre)
{
    EXPECT_EQ(eventText(EventKind::Motor, {QStringLiteral("3"), QStringLiteral("2")}), QStringLiteral("motor 3 2"));
    EXPECT_EQ(eventText(EventKind::OpenFailed, {QStringLiteral("COM2")}), QStringLiteral("open COM2 failed"));
    EXPECT_EQ(eventText(EventKind::Model, {QStringLiteral("switch E1 on"), QStringLiteral("1200")}),
              QStringLiteral("model switch E1 on @1200"));
    EXPECT_EQ(eventText(EventKind::Message, {QStringLiteral("%1 {MS} 50 %")}), QStringLiteral("message %1 {MS} 50 %"));
    EXPECT_EQ(eventText(EventKind::Close), QStringLiteral("close"));
    EXPECT_EQ(eventText(serialEventKind(driver::SerialEvent::ShortAnswer)), QStringLiteral("serial short"));
}

}  // namespace
}  // namespace kelvor::runner
