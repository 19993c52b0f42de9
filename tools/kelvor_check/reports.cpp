// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports.h"

#include "checker/rule_monitor.h"

#include <QtCore/QFileInfo>
#include <QtCore/QXmlStreamWriter>

namespace kelvor::checktool {

using checker::CheckVerdict;
using checker::RuleMonitor;

namespace {

// A run is named by its fault when it has one, otherwise by its variant number: a finding with
// fault "E2=offen" reads "Fehlerlauf E2=offen", one without reads "Variante 3".
QString runName(const checker::Finding& f)
{
    return f.fault.isEmpty() ? QStringLiteral("Variante %1").arg(f.variant) : QStringLiteral("Fehlerlauf %1").arg(f.fault);
}

// Passed gets a tick and Failed a cross; Undecided breaks out of the switch and, like any state
// the switch does not list, falls through to the dash.
QString mark(CheckVerdict::State state)
{
    switch (state) {
    case CheckVerdict::State::Passed:
        return QStringLiteral("✓");
    case CheckVerdict::State::Failed:
        return QStringLiteral("✗");
    case CheckVerdict::State::Undecided:
        break;
    }
    return QStringLiteral("–");
}

// Where and when, for people: "Variante 3, bei 4,2 s, Zeile 10 (BIS E 3)".
QString placeText(const checker::Finding& f)
{
    QString text = QStringLiteral("%1, bei %2").arg(runName(f), RuleMonitor::secondsText(f.ms));
    // A negative line means the finding has no program line, and then the text ends after the
    // time.
    if (f.line >= 0)
        text += QStringLiteral(", Zeile %1 (%2)").arg(f.line).arg(f.lineText);
    return text;
}

// A field is quoted only when it holds a comma, a double quote or a line feed, and any quotes
// inside are doubled: a"b,c becomes "a""b,c", while plain text stays as it is.
QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString headline(const checker::Verdict& v)
{
    return QStringLiteral("%1 von %2 Prüfungen erfüllt, %3 von %4 Punkten")
        .arg(v.passedCount())
        .arg(v.checks.size())
        .arg(v.points)
        .arg(v.maxPoints);
}

}  // namespace

// Builds the plain-text block for one program: its path, then the headline and a line per check. A
// program without a verdict gets only its path and the reason it was not checked.
QString summaryText(const ProgramResult& result, Audience audience)
{
    QString out = result.path + u'\n';
    if (!result.verdict) {
        out += QStringLiteral("  nicht geprüft: %1\n").arg(result.problem);
        return out;
    }
    const checker::Verdict& v = *result.verdict;
    out += QStringLiteral("  %1\n").arg(headline(v));
    for (const CheckVerdict& c : v.checks) {
        // A hidden check is named only to the teacher. A pupil still sees its mark and its points,
        // but the text is replaced and, as the continue below shows, no details are given.
        const bool shown = !c.check.hidden || audience == Audience::Teacher;
        // Checks that belong to a fault run carry the fault's name in brackets after the check
        // text.
        const QString where = c.fault.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(c.fault);
        out += QStringLiteral("  %1 %2%3 (%4 P.)\n")
                   .arg(mark(c.state), shown ? c.check.text : QStringLiteral("(versteckte Prüfung)"), where)
                   .arg(c.check.points);
        // Details are written only for a shown check that did not pass and has a finding to tell
        // of.
        if (c.state == CheckVerdict::State::Passed || !shown || !c.finding)
            continue;
        const checker::Finding& f = *c.finding;
        // An undecided check has no time or line worth showing, so only the run's name and the
        // reason are written.
        if (c.state == CheckVerdict::State::Undecided) {
            out += QStringLiteral("      %1: %2\n").arg(runName(f), f.reason);
            continue;
        }
        // A failed check gets the full place (run, time and, if known, the line), then the
        // optional note and the last events joined with semicolons.
        out += QStringLiteral("      %1: %2\n").arg(placeText(f), f.reason);
        if (!f.note.isEmpty())
            out += QStringLiteral("      %1\n").arg(f.note);
        if (!f.lastEvents.isEmpty())
            out += QStringLiteral("      Zuletzt: %1\n").arg(f.lastEvents.join(QStringLiteral("; ")));
    }
    return out;
}

// The columns are the three fixed ones, then every check of the task, then each fault run's checks
// prefixed with "[fault]". Hidden checks are not filtered out, because the table is meant for the
// teacher.
QByteArray csvTable(const checker::Task& task, const std::vector<ProgramResult>& results)
{
    QStringList header{QStringLiteral("Datei"), QStringLiteral("Punkte"), QStringLiteral("Maximum")};
    for (const checker::Check& c : task.checks)
        header << csvField(c.text);
    for (const checker::FaultRun& f : task.faults) {
        for (const checker::Check& c : f.checks)
            header << csvField(QStringLiteral("[%1] %2").arg(f.fault.text(), c.text));
    }
    QString out = header.join(u',') + u'\n';
    for (const ProgramResult& r : results) {
        QStringList row{csvField(r.path)};
        // For an unreadable file, points and maximum stay empty and the problem text takes the
        // first check column.
        if (!r.verdict) {
            row << QString() << QString();
            out += row.join(u',') + u',' + csvField(r.problem) + u'\n';
            continue;
        }
        row << QString::number(r.verdict->points) << QString::number(r.verdict->maxPoints);
        // Each check of the verdict gives one column in the verdict's order. Anything but Passed,
        // including Undecided, counts as 0.
        for (const CheckVerdict& c : r.verdict->checks)
            row << (c.state == CheckVerdict::State::Passed ? QStringLiteral("1") : QStringLiteral("0"));
        out += row.join(u',') + u'\n';
    }
    return out.toUtf8();
}

// Builds one testsuite per program under a single testsuites element named after the task. Each
// check contributes one testcase per run, so a check run in three variants gives three testcases.
QByteArray junitXml(const checker::Task& task, const std::vector<ProgramResult>& results)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("name"), task.title);
    for (const ProgramResult& r : results) {
        xml.writeStartElement(QStringLiteral("testsuite"));
        xml.writeAttribute(QStringLiteral("name"), r.path);
        // The counts are taken over every run of every check; a run that is Undecided counts as a
        // failure just as a Failed one does.
        int tests = 0;
        int failures = 0;
        if (r.verdict) {
            for (const CheckVerdict& c : r.verdict->checks) {
                tests += int(c.runs.size());
                failures += int(std::count_if(c.runs.begin(), c.runs.end(), [](const CheckVerdict::InRun& x) {
                    return x.state != CheckVerdict::State::Passed;
                }));
            }
        }
        // A file without a verdict reports one test and one error, matching the single
        // "Programmdatei lesen" testcase written below.
        xml.writeAttribute(QStringLiteral("tests"), QString::number(r.verdict ? tests : 1));
        xml.writeAttribute(QStringLiteral("failures"), QString::number(failures));
        xml.writeAttribute(QStringLiteral("errors"), QString::number(r.verdict ? 0 : 1));
        if (!r.verdict) {
            xml.writeStartElement(QStringLiteral("testcase"));
            xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Programmdatei lesen"));
            xml.writeAttribute(QStringLiteral("classname"), r.path);
            xml.writeStartElement(QStringLiteral("error"));
            xml.writeAttribute(QStringLiteral("message"), r.problem);
            xml.writeEndElement();
            xml.writeEndElement();
        }
        for (const CheckVerdict& c : r.verdict ? r.verdict->checks : std::vector<CheckVerdict>{}) {
            for (const CheckVerdict::InRun& run : c.runs) {
                xml.writeStartElement(QStringLiteral("testcase"));
                // Fault-run checks are named by their fault, other checks by the variant of this
                // particular run.
                const QString runText = c.fault.isEmpty() ? QStringLiteral("Variante %1").arg(run.variant)
                                                          : QStringLiteral("Fehlerlauf %1").arg(c.fault);
                xml.writeAttribute(QStringLiteral("name"), QStringLiteral("%1: %2").arg(runText, c.check.text));
                xml.writeAttribute(QStringLiteral("classname"), r.path);
                if (run.state != CheckVerdict::State::Passed) {
                    xml.writeStartElement(QStringLiteral("failure"));
                    xml.writeAttribute(QStringLiteral("message"), run.reason);
                    // The finding describes just one run. Its place and last events are attached
                    // only to the testcase of that run, identified by a matching variant and
                    // state; the other failing runs carry only their reason.
                    if (c.finding && c.finding->variant == run.variant && c.state == run.state)
                        xml.writeCharacters(placeText(*c.finding) + u'\n' + c.finding->lastEvents.join(u'\n'));
                    xml.writeEndElement();
                }
                xml.writeEndElement();
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Builds a standalone page: the task title, the program's file name without its folders, the task
// text folded into a details element, and a list item per check.
QByteArray htmlPage(const checker::Task& task, const ProgramResult& result, Audience audience)
{
    QString body;
    // Every text that comes from the task, the program or a finding passes through this escape.
    // Only the fixed markup, such as the hidden-check placeholder, goes in raw.
    const auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    body += QStringLiteral("<h1>%1</h1>\n<p class=\"file\">%2</p>\n")
                .arg(esc(task.title), esc(QFileInfo(result.path).fileName()));
    body += QStringLiteral("<details><summary>Aufgabe</summary><p>%1</p></details>\n").arg(esc(task.text));
    if (!result.verdict) {
        body += QStringLiteral("<p class=\"bad\">Nicht geprüft: %1</p>\n").arg(esc(result.problem));
    } else {
        const checker::Verdict& v = *result.verdict;
        body += QStringLiteral("<p class=\"total\">%1</p>\n<ul>\n").arg(esc(headline(v)));
        for (const CheckVerdict& c : v.checks) {
            const bool shown = !c.check.hidden || audience == Audience::Teacher;
            // Only Passed gets the green class; Failed and Undecided are both styled as bad.
            const QString cls = c.state == CheckVerdict::State::Passed ? QStringLiteral("ok") : QStringLiteral("bad");
            body += QStringLiteral("<li class=\"%1\"><span class=\"mark\">%2</span> %3 <span class=\"points\">(%4 P.)</span>")
                        .arg(cls, mark(c.state),
                             shown ? esc(c.check.text) : QStringLiteral("<i>versteckte Prüfung</i>"))
                        .arg(c.check.points);
            if (shown && c.state == CheckVerdict::State::Undecided && c.finding) {
                body += QStringLiteral("<div class=\"why\">%1: %2</div>").arg(esc(runName(*c.finding)), esc(c.finding->reason));
            } else if (shown && c.state == CheckVerdict::State::Failed && c.finding) {
                const checker::Finding& f = *c.finding;
                body += QStringLiteral("<div class=\"why\"><b>%1</b>: %2").arg(esc(placeText(f)), esc(f.reason));
                if (!f.note.isEmpty())
                    body += QStringLiteral("<br>%1").arg(esc(f.note));
                if (!f.lastEvents.isEmpty())
                    body += QStringLiteral("<br><small>Zuletzt: %1</small>").arg(esc(f.lastEvents.join(QStringLiteral("; "))));
                body += QStringLiteral("</div>");
            }
            body += QStringLiteral("</li>\n");
        }
        body += QStringLiteral("</ul>\n");
    }
    // The style is written into the page itself, so the file needs nothing beside it. Both
    // placeholders are filled in one arg() call, so a percent sign inside the already escaped body
    // is not substituted again.
    const QString page = QStringLiteral(R"(<!DOCTYPE html>
<html lang="de"><head><meta charset="utf-8"><title>%1</title>
<style>
body{font-family:sans-serif;max-width:50em;margin:2em auto;padding:0 1em;color:#222}
ul{list-style:none;padding:0} li{margin:.6em 0;padding:.4em .6em;border-radius:4px}
li.ok{background:#eaf6ea} li.bad{background:#fbeaea} .mark{font-weight:bold}
.why{margin:.3em 0 0 1.6em} .points{color:#666} .total{font-size:1.2em;font-weight:bold}
.file{color:#666}
</style></head><body>
%2</body></html>
)")
                             .arg(esc(task.title), body);
    return page.toUtf8();
}

}  // namespace kelvor::checktool
