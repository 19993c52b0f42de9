// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include "event_lines.h"

#include "cli/cli_text.h"
#include "simulation/model_file.h"
#include "trace/trace_export.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QRegularExpression>

namespace kelvor::runner {

using namespace Qt::StringLiterals;

namespace {

const QString kProgram = QStringLiteral("kelvor-run");

// Accepts either decimal digits or "0x"/"0X" followed by one to eight hex digits, with no sign and
// no spaces. In both cases the value must fit in 16 bits, so "0xFFFF" and "65535" pass while
// "0x10000" fails.
bool parseWord(const QString& text, uint32_t* word)
{
    bool ok = false;
    qulonglong value = 0;
    if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        const QString digits = text.mid(2);
        if (digits.isEmpty() || digits.size() > 8)
            return false;
        for (QChar c : digits) {
            const char16_t u = c.unicode();
            if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
                return false;
        }
        value = digits.toULongLong(&ok, 16);
    } else {
        if (text.isEmpty())
            return false;
        for (QChar c : text) {
            if (c < u'0' || c > u'9')
                return false;
        }
        value = text.toULongLong(&ok, 10);
    }
    // A box reports 16 inputs at most: a wider word (0x1FFFF is IF_ERROR) could not
    // come from one.
    if (!ok || value > 0xFFFFull)
        return false;
    *word = uint32_t(value);
    return true;
}

// A value as messages quote it: „value“.
QString quoted(const QString& value)
{
    // Every error message quotes the value the user gave in German quotation marks.
    return u"„"_s + value + u"“"_s;
}

// Reads "E3@1500" (held 300 ms) or "E3@1500-2000"; on a fault returns nothing and
// sets [error].
std::optional<Press> parsePress(const QString& text, QString* error)
{
    // The input is 1 to 8 and the times have at most nine digits each. The end is optional:
    // "E3@1500" gives 1500 to 1800, while "E3@1500-1500" fails because the end must lie after the
    // start.
    static const QRegularExpression form(u"^[Ee]([1-8])@(\\d{1,9})(?:-(\\d{1,9}))?$"_s);
    const QRegularExpressionMatch m = form.match(text.trimmed());
    const uint64_t from = m.captured(2).toULongLong();
    const uint64_t to = m.captured(3).isEmpty() ? from + 300 : m.captured(3).toULongLong();
    // The times are read before the match is tested; when the text does not match they are 0 and
    // 300, but the text is rejected here anyway.
    if (!m.hasMatch() || to <= from) {
        *error = quoted(text) + u" hat nicht die Form Ek@T oder Ek@T-U (k 1 bis 8, T < U in ms)."_s;
        return std::nullopt;
    }
    return Press{m.captured(1).toInt(), from, to};
}

// Appends what [parse] reads of [value] to [list]. Returns what is wrong with
// [value], or nothing when it was taken.
template <typename Value>
QString appendParsed(std::optional<Value> (*parse)(const QString&, QString*), const QString& value,
                     std::vector<Value>& list)
{
    // Only a parsed value is appended; on failure the parser's message is handed back and the list
    // stays as it was.
    QString error;
    const std::optional<Value> parsed = parse(value, &error);
    if (parsed)
        list.push_back(*parsed);
    return error;
}

// One option of the command line: its name without "--", the name of its value (none
// for a flag), its help text, and how a value goes into the options. [read] returns
// what is wrong with [value], or nothing when it took it; a flag's [read] is called
// once, with an empty value, when the flag is given. A row without [read] is accepted
// and changes nothing.
struct OptionRow {
    QString name;
    QString valueName;
    QString help;
    // Returns the problem text, or an empty string when the value was taken. Rows read into one
    // shared Options in the order of the table.
    QString (*read)(const QString& value, Options& options);
};

// Every option but --help and --version, in the order of the help text. A new option
// is one more row here (and a field in Options). Values are read row by row, so the
// first faulty value of the earliest row is the one reported.
std::vector<OptionRow> optionRows()
{
    // The order here is the order of the help text and of reading. A row's read function writes
    // only the Options fields that belong to its option.
    return {
        {u"inputs"_s, u"W1,W2,..."_s,
         u"Die Eingangswörter, die aufeinanderfolgende Abfragen der digitalen Eingänge liefern, solange das "
         u"Interface geöffnet ist (0 bis 0xFFFF, dezimal oder 0x-hexadezimal; Bit k-1 ist Eingang Ek). Jede Abfrage "
         u"nimmt das nächste Wort, auch die Abfragen während einer Wartezeit; das letzte Wort wiederholt sich. "
         u"Vorgabe: 0."_s,
         [](const QString& value, Options& o) {
             // parseInputWords leaves o.inputs unchanged when any word fails.
             if (parseInputWords(value, &o.inputs))
                 return QString();
             return quoted(value) +
                    u" ist keine Liste dezimaler oder 0x-hexadezimaler Eingangswörter von 0 bis 0xFFFF."_s;
         }},
        {u"virtual-time"_s, QString(),
         u"Wartezeiten vergehen nicht wirklich: die Uhr springt an ihr Ende, lange DELAYs laufen also sofort und "
         u"immer gleich ab."_s,
         [](const QString&, Options& o) {
             o.virtualTime = true;
             return QString();
         }},
        {u"events"_s, QString(),
         u"Schreibt jede Wirkung auf die Außenwelt auf die Standardfehlerausgabe, eine Zeile je Wirkung (siehe "
         u"„Ereigniszeilen“ unten)."_s,
         [](const QString&, Options& o) {
             o.events = true;
             return QString();
         }},
        {u"port"_s, u"COMn=GERÄT"_s,
         u"Leitet den Anschluss COMn des Programms auf eine serielle Schnittstelle am GERÄT (z. B. /dev/ttyUSB0) "
         u"statt auf das simulierte Interface; COMn=SIM leitet ihn zurück. Mehrfach möglich."_s,
         [](const QString& value, Options& o) {
             // Each --port goes through the port table's own parser, and so the same option may be
             // given more than once.
             if (o.ports.parseMapping(value))
                 return QString();
             return quoted(value) + u" hat nicht die Form COMn=GERÄT."_s;
         }},
        {u"break"_s, u"N"_s,
         u"Hält den Ablauf vor der Programmzeile N (0 ist die erste Zeile) an, wie ein Haltepunkt im "
         u"Programmfenster; der Ablauf geht von selbst weiter. Mit --events schreibt jedes Anhalten „pause N“. "
         u"Mehrfach möglich."_s,
         [](const QString& value, Options& o) {
             bool ok = false;
             const int line = value.toInt(&ok, 10);
             // Lines are numbered from 0, and a program has at most 256 of them, so 0 to 255 are
             // the only valid numbers.
             if (!ok || line < 0 || line > 255)
                 return quoted(value) + u" ist keine Zeilennummer von 0 bis 255."_s;
             o.breakpoints.push_back(line);
             return QString();
         }},
        {u"max-lines"_s, u"K"_s,
         u"Stoppt den Ablauf wie „Stopp“ im Programmfenster, nachdem K Programmzeilen ausgeführt wurden "
         u"(Rückgabewert 3). So lassen sich endlose Programme begrenzt ausführen."_s,
         [](const QString& value, Options& o) {
             bool ok = false;
             const qulonglong lines = value.toULongLong(&ok, 10);
             // The first character must be a digit, so forms that toULongLong might accept, such
             // as "+5" or " 5", are rejected. Zero is rejected too, because it would stop the run
             // before any line runs.
             if (!ok || lines == 0 || !value[0].isDigit())
                 return quoted(value) + u" ist keine positive ganze Zahl."_s;
             o.maxLines = lines;
             return QString();
         }},
        {u"trace"_s, u"DATEI"_s,
         u"Schreibt nach dem Ablauf den Verlauf in die DATEI: jede Änderung der Eingänge E1 bis E8, der Motoren "
         u"M1 bis M4 und der Analogwerte X und Y mit ihrer Zeit in ms und ihrer Ursache (die Programmzeile, der "
         u"Sensor des Modells, …), dazu Start, Ende, Fehlerzeilen und Unfälle des Modells. Endet der Name auf "
         u".csv, als CSV (eine Zeile je Änderung), auf .vcd als VCD für Logikanalysator-Programme. Die Zeit ist "
         u"die Modellzeit mit --model, die virtuelle Zeit mit --virtual-time, sonst die Zeit seit dem Start. Die "
         u"Datei entsteht ganz oder gar nicht; eine bestehende wird ersetzt."_s,
         [](const QString& value, Options& o) {
             // The format is chosen by the extension, so a name ending in neither .csv nor .vcd is
             // rejected here, before the run, not when the trace is written.
             if (value.trimmed().isEmpty())
                 return u"ein Dateiname fehlt."_s;
             if (!trace::formatForPath(value))
                 return quoted(value) + u" endet weder auf .csv noch auf .vcd."_s;
             o.tracePath = value;
             return QString();
         }},
        // Only for scripts that still pass it: the simulated box is the default anyway.
        {u"simulate"_s, QString(),
         u"COM1 bis COM4 führen zum simulierten Interface. Das ist ohnehin die Vorgabe: die Option ändert nichts "
         u"und bleibt nur für Aufrufe, die sie noch angeben."_s,
         nullptr},
        {u"model"_s, u"NAME|DATEI"_s,
         u"Führt das Programm an einem Modell aus: einem eingebauten (%1) oder einer Modelldatei (siehe "
         u"models/README.md). Seine Sensoren schalten die Eingänge, seine Teile folgen den Motoren, auf der Uhr "
         u"des Ablaufs. Mit --virtual-time dauert jede Abfrage des Interface 1 ms und eine Wartezeit vergeht in "
         u"Schritten von 10 ms, so sieht auch ein Programm ohne DELAY das Modell sich bewegen."_s.arg(
             simulation::builtInModelNames().join(u", "_s)),
         [](const QString& value, Options& o) {
             // Only emptiness is checked here; whether the name or file is a model is known only
             // when installModel loads it.
             if (value.trimmed().isEmpty())
                 return u"ein Modellname oder eine Modelldatei fehlt."_s;
             o.model.model = value;
             return QString();
         }},
        {u"fault"_s, u"FEHLER"_s,
         u"Baut einen Fehler ins Modell ein (mehrfach möglich): En=offen (klemmt offen), En=geschlossen (klemmt "
         u"geschlossen), En=prellt (flackert 20 ms nach jedem Wechsel), En=blind (eine Lichtschranke, die nie "
         u"unterbricht), Mn=blockiert, Mn=langsam (halbe Geschwindigkeit)."_s,
         [](const QString& value, Options& o) {
             // Each --fault is parsed by the model's own fault parser and kept in the order given.
             return appendParsed(simulation::ModelFault::parse, value, o.model.faults);
         }},
        {u"press"_s, u"Ek@T[-U]"_s,
         u"Jemand hält den Eingang Ek von T bis U ms Modellzeit geschlossen (U fehlt: T+300), z. B. einen "
         u"Ruftaster. Mehrfach möglich."_s,
         [](const QString& value, Options& o) { return appendParsed(parsePress, value, o.model.presses); }},
        {u"max-ms"_s, u"T"_s,
         u"Beendet den Ablauf nach T ms Programmzeit mit Rückgabewert 3, so lassen sich auch endlose Programme "
         u"prüfen."_s,
         [](const QString& value, Options& o) {
             bool ok = false;
             const qulonglong ms = value.toULongLong(&ok);
             // The limit is 1 to 2^31-1 ms, so it fits in the uint32_t field without loss.
             if (!ok || ms == 0 || ms > 0x7FFFFFFFull)
                 return quoted(value) + u" ist keine Zahl von Millisekunden von 1 bis 2147483647."_s;
             o.model.maxMs = uint32_t(ms);
             return QString();
         }},
    };
}

// --help and --version are kept outside the table because they end the program instead of filling
// in Options.
const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Zeigt diese Hilfe und endet."));
const QCommandLineOption kVersion({QStringLiteral("v"), QStringLiteral("version")},
                                  QStringLiteral("Zeigt die Version und die Lizenz und endet."));

// The parser with every option; [rows] are the options it reads into Options.
void setUp(QCommandLineParser& parser, const std::vector<OptionRow>& rows)
{
    // The description states how the program file is read, and the help shows it above the
    // options.
    parser.setApplicationDescription(QStringLiteral(
        "Führt eine Kelvor-Programmdatei einmal aus, wie die Start-Schaltfläche es täte, auf dem\n"
        "simulierten Interface, und schreibt ihr Ablaufprotokoll auf die Standardausgabe: jede Zeile\n"
        "in UTF-8 mit einem Zeilenvorschub, sobald sie geschrieben ist, beginnend mit\n"
        "„Ablaufprotokoll / Fehlermeldungen:“.\n"
        "\n"
        "Die Datei wird gelesen wie im Programmfenster: Codepage 1252, eine Zeile endet mit CR\n"
        "(CR LF ist ein Ende), ein einzelnes LF ist ein Zeichen seiner Zeile, Strg+Z beendet die\n"
        "Datei, und die letzte Zeile braucht kein Ende. Jede Zeile der Datei ist eine Programmzeile."));
    parser.addOption(kHelp);
    parser.addOption(kVersion);
    for (const OptionRow& row : rows)
        parser.addOption(QCommandLineOption(row.name, row.help, row.valueName));
    parser.addPositionalArgument(QStringLiteral("PROGRAMM.ffl"), QStringLiteral("Die auszuführende Programmdatei."));
}

}  // namespace

// Splits on commas and trims each part, so "1, 0x3" gives {1, 3}. An empty part, as in "1,,2",
// fails, and [words] is changed only when every part is valid.
bool parseInputWords(const QString& text, std::vector<uint32_t>* words)
{
    std::vector<uint32_t> result;
    for (const QString& part : text.split(u',')) {
        uint32_t word = 0;
        if (!parseWord(part.trimmed(), &word))
            return false;
        result.push_back(word);
    }
    *words = std::move(result);
    return true;
}

QString usageText()
{
    return QStringLiteral("Aufruf: kelvor-run [Optionen] PROGRAMM.ffl  (kelvor-run --help nennt die Optionen)");
}

QString helpText()
{
    QCommandLineParser parser;
    setUp(parser, optionRows());
    // The help is built from the same option table, then the event-line table, the scene events
    // and the fixed notes on exit codes, so none of these can go out of step with what the parser
    // accepts.
    return cli::helpText(parser, kProgram) + u"\nEreigniszeilen von --events, in der Reihenfolge der Wirkungen:\n"_s +
           eventHelp() + u"Fenster braucht niemand zu bestätigen: der Ablauf geht weiter.\n"_s + modelEventHelp() +
           QStringLiteral(R"(
Escape wird nie gedrückt; in echter Zeit endet eine Wartezeit von 2^31 ms oder mehr
(DELAY mit negativem Zähler) daher nicht. Mit --virtual-time springt die Uhr weiter
und auch eine solche Wartezeit endet, außer einer Wartezeit von 4294967295 ms (ein
Zähler mit dem Wert -1), die nur Escape beenden könnte.

Rückgabewert: 0, wenn der Ablauf normal endet; 1 bei einem Fehler der Zahlumwandlung
(die Standardfehlerausgabe zeigt dann "error: " und den Text des Fehlerfensters); 2,
wenn die Datei oder das Modell nicht gelesen werden kann (ihre Meldung auf der
Standardfehlerausgabe) oder die Argumente falsch sind; 3, wenn eine Grenze der
Befehlszeile den Ablauf beendet hat (--max-lines, --max-ms); 4, wenn das geöffnete
Interface während des Ablaufs verloren ging (die Standardfehlerausgabe sagt warum);
5, wenn im Modell von --model etwas angestoßen ist, ein Unfall geschah oder ein Motor
blockiert war (vor 3: auch wenn danach eine Grenze den Ablauf beendet hat);
6, wenn der Ablauf gut ging, aber der Verlauf (--trace) nicht gespeichert werden
konnte (die Standardfehlerausgabe sagt warum).

Wie auch immer kelvor-run endet, auch durch SIGINT, SIGTERM, SIGHUP oder einen Leser
der Standardausgabe, der nicht mehr liest: ein geöffnetes serielles Interface bekommt
als Letztes einen Befehl, der alle Motoren ausschaltet.
)");
}

QString versionText()
{
    return cli::versionText(kProgram);
}

// Parses into a local Options and moves it into [options] only when everything is valid, so on
// Help, Version or Error the caller's options are left unchanged.
Parsed parseArguments(const QStringList& args, Options* options, QString* error)
{
    const std::vector<OptionRow> rows = optionRows();
    QCommandLineParser parser;
    setUp(parser, rows);
    // kProgram is passed as argv[0] because QCommandLineParser skips the first element.
    const bool parsed = parser.parse(QStringList{kProgram} + args);
    // --help and --version answer even beside a faulty argument.
    if (parser.isSet(kHelp))
        return Parsed::Help;
    if (parser.isSet(kVersion))
        return Parsed::Version;
    if (!parsed) {
        *error = cli::errorText(parser);
        return Parsed::Error;
    }
    Options result;
    for (const OptionRow& row : rows) {
        if (!row.read)
            continue;
        // An option with a value passes each value given, in order. A flag that is set passes one
        // empty string, and a flag that is not set passes nothing, so its read function is not
        // called.
        const QStringList values = !row.valueName.isEmpty() ? parser.values(row.name)
                                   : parser.isSet(row.name) ? QStringList{QString()}
                                                            : QStringList();
        for (const QString& value : values) {
            const QString problem = row.read(value, result);
            if (!problem.isEmpty()) {
                *error = u"--"_s + row.name + u": "_s + problem;
                return Parsed::Error;
            }
        }
    }
    const QStringList files = parser.positionalArguments();
    // Exactly one positional argument is allowed; zero or several are rejected, and the message
    // gives the count.
    if (files.isEmpty()) {
        *error = QStringLiteral("Keine Programmdatei angegeben.");
        return Parsed::Error;
    }
    if (files.size() > 1) {
        *error = QStringLiteral("Es kann nur eine Programmdatei ausgeführt werden, nicht %1.").arg(files.size());
        return Parsed::Error;
    }
    result.programPath = files.first();
    *options = std::move(result);
    return Parsed::Run;
}

}  // namespace kelvor::runner
