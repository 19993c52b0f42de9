// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_commands.h"

#include "files/file_error.h"
#include "files/program_file.h"
#include "app/window/dialogs.h"
#include "app/window/editor_source.h"
#include "app/window/program_editor.h"
#include "app/window/titles.h"

#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QPlainTextEdit>

namespace kelvor {

namespace {

const QString kUnsavedText = QStringLiteral("Das Programm im Editor wurde geändert und nicht gespeichert.\n"
                                            "Sollen die Änderungen gespeichert werden?");

QString replaceQuestion(const QString& name)
{
    return QStringLiteral("Die Datei \"%1\" gibt es schon.\nSoll sie ersetzt werden?").arg(name);
}

// The busy cursor while a file is read into the editor or written from it: a file of
// many megabytes holds the window for a few seconds. It goes before an error is shown.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

FileCommands::FileCommands(QWidget& window, ProgramEditor& editor, EditorSource& program, MessageBoxes& boxes,
                           FileDialogs& files, std::function<void(const QString&)> showError)
    : m_window(window)
    , m_editor(editor)
    , m_program(program)
    , m_boxes(boxes)
    , m_files(files)
    , m_showError(std::move(showError))
{
    markUnedited();
}

bool FileCommands::edited() const
{
    return m_editor.document()->isModified();
}

void FileCommands::markUnedited()
{
    m_editor.document()->setModified(false);
}

bool FileCommands::mayDiscard()
{
    if (!edited() || m_ending)
        return true;
    switch (m_boxes.askUnsaved(&m_window, kApplicationTitle, kUnsavedText)) {
    case UnsavedAnswer::Discard:
        return true;
    case UnsavedAnswer::Cancel:
        return false;
    case UnsavedAnswer::Save:
        break;
    }
    try {
        return save();
    } catch (const FileError& error) {
        m_showError(error.message());
        return false;
    }
}

bool FileCommands::clearEditor()
{
    if (!mayDiscard())
        return false;
    if (!m_editor.document()->isEmpty()) {
        QTextCursor all(m_editor.document());
        all.select(QTextCursor::Document);
        all.removeSelectedText();
    }
    markUnedited();
    m_fileName.clear();
    return true;
}

void FileCommands::load()
{
    if (!mayDiscard())
        return;
    const QString start = m_openDialogName.isEmpty() ? m_firstFolder : m_openDialogName;
    const QString chosen = m_files.openFileName(&m_window, start);
    if (chosen.isEmpty())
        return;
    m_openDialogName = chosen;
    loadPath(programFileName(chosen));
}

void FileCommands::loadPath(const QString& path)
{
    // The whole file is read before the editor is touched, so a failure keeps the
    // program that was there.
    {
        const BusyCursor busy;
        replaceText(readProgramFile(path));
    }
    markUnedited();
    m_saveDialogName = QFileInfo(path).absoluteFilePath();
    m_fileName = m_saveDialogName;
    if (m_fileListener)
        m_fileListener(m_fileName);
}

bool FileCommands::restore(const QStringList& text, const QString& fileName)
{
    if (!mayDiscard())
        return false;
    QTextCursor all(m_editor.document());
    all.select(QTextCursor::Document);
    m_editor.expectLines(int(text.size()));
    all.insertText(text.join(u'\n'));
    m_fileName = fileName;
    if (!fileName.isEmpty())
        m_saveDialogName = fileName;
    // Not saved anywhere yet: the text counts as edited, even where it equals the file.
    m_editor.document()->setModified(true);
    return true;
}

bool FileCommands::save()
{
    QString start = m_saveDialogName;
    for (;;) {
        const QString chosen = m_files.saveFileName(&m_window, start);
        if (chosen.isEmpty())
            return false;
        m_saveDialogName = chosen;
        const QString name = programFileName(chosen);
        const QFileInfo existing(name);
        // The dialog cannot ask itself: the name rule may still change the name. The
        // program's own file is its to replace.
        if ((existing.exists() || existing.isSymLink()) && !isOwnFile(name) &&
            !m_boxes.askReplace(&m_window, kApplicationTitle, replaceQuestion(existing.fileName()))) {
            start = chosen;
            continue;
        }
        writeTo(name);
        return true;
    }
}

bool FileCommands::saveInPlace()
{
    if (m_fileName.isEmpty())
        return save();
    writeTo(m_fileName);
    return true;
}

void FileCommands::writeTo(const QString& name)
{
    {
        const BusyCursor busy;
        writeProgramFile(name, m_program.lines());
    }
    m_saveDialogName = name;
    m_fileName = QFileInfo(name).absoluteFilePath();
    markUnedited();
    if (m_fileListener)
        m_fileListener(m_fileName);
}

bool FileCommands::isOwnFile(const QString& name) const
{
    if (m_fileName.isEmpty())
        return false;
    const QFileInfo chosen(name);
    const QFileInfo own(m_fileName);
    if (chosen.absoluteFilePath() == own.absoluteFilePath())
        return true;
    // The same file under another name (a link, or a folder reached another way).
    const QString canonical = chosen.canonicalFilePath();
    return !canonical.isEmpty() && canonical == own.canonicalFilePath();
}

void FileCommands::replaceText(const QStringList& lines)
{
    // The text ends with a line break: one more, empty, line.
    m_editor.expectLines(int(lines.size()) + 1);
    m_program.setLines(lines);
}

}  // namespace kelvor
