// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include "cli/cli_text.h"
#include "driver/driver.h"

#include <QtCore/QCommandLineParser>

#include <functional>

namespace kelvor::runner {

namespace {

const QString kProgram = QStringLiteral("kelvor-run");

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

// One option of the command line: what QCommandLineParser needs to know of it, and
// how its values (one per use; empty strings for a flag) go into the options. Reading
// returns an error message, or an empty string when the values are fine.
struct OptionEntry {
    QCommandLineOption option;
    std::function<QString(const QStringList& values, Options* options)> read;
};

// Every option but --help and --version, in the order of the help text. A new option
// is one more entry here (and a field in Options).
std::vector<OptionEntry> optionEntries()
{
    std::vector<OptionEntry> entries;
    entries.push_back(
        {QCommandLineOption(QStringLiteral("inputs"),
                            QStringLiteral("Die Eingangswörter, die aufeinanderfolgende Abfragen der "
                                           "digitalen Eingänge liefern, solange das Interface geöffnet ist "
                                           "(0 bis 0xFFFF, dezimal oder 0x-hexadezimal; Bit k-1 ist Eingang Ek). Jede "
                                           "Abfrage nimmt das nächste Wort, auch die Abfragen während einer "
                                           "Wartezeit; das letzte Wort wiederholt sich. Vorgabe: 0."),
                            QStringLiteral("W1,W2,...")),
         [](const QStringList& values, Options* options) {
             for (const QString& value : values) {
                 if (!parseInputWords(value, &options->inputs))
                     return QStringLiteral("--inputs: „%1“ ist keine Liste dezimaler oder 0x-hexadezimaler "
                                           "Eingangswörter von 0 bis 0xFFFF.")
                         .arg(value);
             }
             return QString();
         }});
    entries.push_back({QCommandLineOption(QStringLiteral("virtual-time"),
                                          QStringLiteral("Wartezeiten vergehen nicht wirklich: die Uhr springt "
                                                         "an ihr Ende, lange DELAYs laufen also sofort und immer "
                                                         "gleich ab.")),
                       [](const QStringList& values, Options* options) {
                           options->virtualTime = !values.isEmpty();
                           return QString();
                       }});
    entries.push_back({QCommandLineOption(QStringLiteral("events"),
                                          QStringLiteral("Schreibt jede Wirkung auf die Außenwelt auf die "
                                                         "Standardfehlerausgabe, eine Zeile je Wirkung (siehe "
                                                         "„Ereigniszeilen“ unten).")),
                       [](const QStringList& values, Options* options) {
                           options->events = !values.isEmpty();
                           return QString();
                       }});
    entries.push_back(
        {QCommandLineOption(QStringLiteral("port"),
                            QStringLiteral("Leitet den Anschluss COMn des Programms auf eine serielle "
                                           "Schnittstelle am GERÄT (z. B. /dev/ttyUSB0) statt auf das simulierte "
                                           "Interface; COMn=SIM leitet ihn zurück. Mehrfach möglich."),
                            QStringLiteral("COMn=GERÄT")),
         [](const QStringList& values, Options* options) {
             for (const QString& value : values) {
                 driver::PortMap check;
                 if (!check.parseMapping(value))
                     return QStringLiteral("--port: „%1“ hat nicht die Form COMn=GERÄT.").arg(value);
                 options->portMappings << value;
             }
             return QString();
         }});
    entries.push_back(
        {QCommandLineOption(QStringLiteral("break"),
                            QStringLiteral("Hält den Ablauf vor der Programmzeile N (0 ist die erste Zeile) an, "
                                           "wie ein Haltepunkt im Programmfenster; der Ablauf geht von selbst "
                                           "weiter. Mit --events schreibt jedes Anhalten „pause N“. Mehrfach "
                                           "möglich."),
                            QStringLiteral("N")),
         [](const QStringList& values, Options* options) {
             for (const QString& value : values) {
                 bool ok = false;
                 const int line = value.toInt(&ok, 10);
                 if (!ok || line < 0 || line > 255)
                     return QStringLiteral("--break: „%1“ ist keine Zeilennummer von 0 bis 255.").arg(value);
                 options->breakpoints.push_back(line);
             }
             return QString();
         }});
    entries.push_back(
        {QCommandLineOption(QStringLiteral("max-lines"),
                            QStringLiteral("Stoppt den Ablauf wie „Stopp“ im Programmfenster, nachdem K "
                                           "Programmzeilen ausgeführt wurden (Rückgabewert 3). So lassen sich "
                                           "endlose Programme begrenzt ausführen."),
                            QStringLiteral("K")),
         [](const QStringList& values, Options* options) {
             for (const QString& value : values) {
                 bool ok = false;
                 const qulonglong lines = value.toULongLong(&ok, 10);
                 if (!ok || lines == 0 || !value[0].isDigit())
                     return QStringLiteral("--max-lines: „%1“ ist keine positive ganze Zahl.").arg(value);
                 options->maxLines = lines;
             }
             return QString();
         }});
    entries.push_back({QCommandLineOption(QStringLiteral("simulate"),
                                          QStringLiteral("COM1 bis COM4 führen zum simulierten Interface "
                                                         "(die Vorgabe).")),
                       [](const QStringList&, Options*) { return QString(); }});
    for (const ModelOptionHelp& help : modelOptionHelp()) {
        const QString name = help.name;
        entries.push_back({QCommandLineOption(name, help.description, help.valueName),
                           [name](const QStringList& values, Options* options) {
                               QString problem;
                               for (const QString& value : values) {
                                   if (!takeModelOption(QStringLiteral("--") + name, value, &options->model, &problem))
                                       return problem;
                               }
                               return QString();
                           }});
    }
    return entries;
}

const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Zeigt diese Hilfe und endet."));
const QCommandLineOption kVersion({QStringLiteral("v"), QStringLiteral("version")},
                                  QStringLiteral("Zeigt die Version und die Lizenz und endet."));

// The parser with every option; [entries] are the options it reads into Options.
void setUp(QCommandLineParser& parser, const std::vector<OptionEntry>& entries)
{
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
    for (const OptionEntry& entry : entries)
        parser.addOption(entry.option);
    parser.addPositionalArgument(QStringLiteral("PROGRAMM.ffl"), QStringLiteral("Die auszuführende Programmdatei."));
}

}  // namespace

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
    setUp(parser, optionEntries());
    return cli::helpText(parser, kProgram) + QStringLiteral(R"(
Ereigniszeilen von --events, in der Reihenfolge der Wirkungen:
  open ANSCHLUSS ok | open ANSCHLUSS failed | close | clear
  motor N CODE          (jeder gesendete Motorbefehl)
  wait MS               (jede Wartezeit, MS ohne Vorzeichen)
  tone HZ | tone off    (der Lautsprecherton)
  beep
  message TEXT          (das Fenster von ZEIGE WERT)
  box TEXT              (das Fenster für Probleme mit dem Interface)
  interval MS           (der Takt, in dem die Motorbefehle wiederholt werden)
  pause N               (der Ablauf hält vor Zeile N an, --break)
  lost                  (das geöffnete Interface ist verloren: der Ablauf endet)
  serial timeout        (auf eine Antwort des seriellen Interfaces kam kein Byte)
  serial short          (eine Antwort kam nur zum Teil)
  serial surplus        (mehr Bytes kamen, als die Antwort hat)
  serial resync         (die Leitung wurde geleert, damit die Antworten wieder passen)
  serial lost           (die Leitung ist weg oder das Interface antwortet nicht mehr)
Fenster braucht niemand zu bestätigen: der Ablauf geht weiter.
)") + modelEventHelp() + QStringLiteral(R"(
Escape wird nie gedrückt; in echter Zeit endet eine Wartezeit von 2^31 ms oder mehr
(DELAY mit negativem Zähler) daher nicht. Mit --virtual-time springt die Uhr weiter
und auch eine solche Wartezeit endet, außer einer Wartezeit von 4294967295 ms (ein
Zähler mit dem Wert -1), die nur Escape beenden könnte.

Rückgabewert: 0, wenn der Ablauf normal endet; 1 bei einem Fehler der Zahlumwandlung
(die Standardfehlerausgabe zeigt dann "error: " und den Text des Fehlerfensters); 2,
wenn die Datei oder das Modell nicht gelesen werden kann (ihre Meldung auf der
Standardfehlerausgabe) oder die Argumente falsch sind; 3, wenn eine Grenze der
Befehlszeile den Ablauf beendet hat (--max-lines, --max-ms); 4, wenn das geöffnete
Interface während des Ablaufs verloren ging (die Standardfehlerausgabe sagt warum).

Wie auch immer kelvor-run endet, auch durch SIGINT, SIGTERM, SIGHUP oder einen Leser
der Standardausgabe, der nicht mehr liest: ein geöffnetes serielles Interface bekommt
als Letztes einen Befehl, der alle Motoren ausschaltet.
)");
}

QString versionText()
{
    return cli::versionText(kProgram);
}

Parsed parseArguments(const QStringList& args, Options* options, QString* error)
{
    const std::vector<OptionEntry> entries = optionEntries();
    QCommandLineParser parser;
    setUp(parser, entries);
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
    for (const OptionEntry& entry : entries) {
        QStringList values;
        if (entry.option.valueName().isEmpty()) {
            if (parser.isSet(entry.option))
                values << QString();
        } else {
            values = parser.values(entry.option);
        }
        const QString problem = entry.read(values, &result);
        if (!problem.isEmpty()) {
            *error = problem;
            return Parsed::Error;
        }
    }
    const QStringList files = parser.positionalArguments();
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
