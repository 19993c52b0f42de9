// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include <QtCore/QFileInfo>
#include <QtGui/QScreen>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

namespace kelvor {

namespace {

QMessageBox::Icon qtIcon(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Critical:
        return QMessageBox::Critical;
    case BoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Runs one modal open or save dialog for program files and returns the first chosen path, or an
// empty string when the user cancels.
QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& start)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("OpenDialog1") : QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(mode);
    // The open dialog takes a name that does not exist: opening it then reports the error.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kProgramFileFilter);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // The save dialog never asks about replacing a file: callers ask once the name rule has fixed
    // the final name.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A folder opens the dialog inside it with no name chosen. Any other non-empty start, existing
    // or not, is preselected as the name. An empty start is no folder, so the dialog keeps its own
    // directory.
    if (QFileInfo(start).isDir())
        dialog.setDirectory(start);
    else if (!start.isEmpty())
        dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) yields an empty string if the list is empty, so an accepted dialog with no
    // selection also reads as cancelled.
    return dialog.selectedFiles().value(0);
}

}  // namespace

// Ignores its arguments: a box that cannot ask lets the command go on as though the edits were
// dropped.
UnsavedAnswer MessageBoxes::askUnsaved(QWidget*, const QString&, const QString&)
{
    return UnsavedAnswer::Discard;
}

bool MessageBoxes::askReplace(QWidget*, const QString&, const QString&)
{
    return true;
}

RestoreAnswer MessageBoxes::askRestore(QWidget*, const QString&, const QString&)
{
    return RestoreAnswer::Later;
}

void fitTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // The title bar's font is the window manager's; the application's bold font is a
    // fair guess, and the margin leaves room for the icon and the title bar's buttons.
    QFont font = box.font();
    font.setBold(true);
    // Example: a title 200 pixels wide in bold gives a spacer of 360 pixels, so the box is at
    // least that wide.
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 160;
    // The spacer fills a new row under all existing rows and spans every column. Its height is
    // zero, so it adds no visible gap, and its Minimum policy keeps the grid from shrinking below
    // its width.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void QtMessageBoxes::show(QWidget* parent, BoxIcon icon, const QString& title, const QString& text,
                          bool centreOnScreen)
{
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::Ok, parent);
    fitTitle(box);
    if (centreOnScreen) {
        box.adjustSize();
        // Without a parent, the box's own screen is used.
        const QScreen* screen = parent ? parent->screen() : box.screen();
        // Example: an available centre at (960,540) and a box rect centre at (150,60) move the box
        // to (810,480).
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    // The box is pushed just before exec() and popped after it. m_open therefore holds only boxes
    // whose exec() is still running, innermost last, and the stack address is valid exactly that
    // long.
    m_open.push_back(&box);
    box.exec();
    m_open.pop_back();
}

void QtMessageBoxes::closeAll()
{
    // Each box's own exec() returns once control is back in it.
    for (QDialog* box : m_open)
        box->done(QMessageBox::Ok);
}

void QtMessageBoxes::exec(QDialog& dialog)
{
    // Dialogs run here are not recorded, so closeAll() never reaches them.
    dialog.exec();
}

UnsavedAnswer QtMessageBoxes::askUnsaved(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(QStringLiteral("&Speichern"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Verwerfen"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("&Abbrechen"), QMessageBox::RejectRole);
    // Enter saves, and Escape counts as Abbrechen. Any close that matches none of the buttons also
    // ends as Cancel.
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    fitTitle(box);
    box.exec();
    if (box.clickedButton() == save)
        return UnsavedAnswer::Save;
    if (box.clickedButton() == discard)
        return UnsavedAnswer::Discard;
    return UnsavedAnswer::Cancel;
}

bool QtMessageBoxes::askReplace(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    // Enter, Escape and closing the box all answer no, so only an explicit Ja allows the
    // replacement.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    fitTitle(box);
    box.exec();
    return box.clickedButton() == yes;
}

RestoreAnswer QtMessageBoxes::askRestore(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("RestoreOffer"));
    QPushButton* restore = box.addButton(QStringLiteral("&Wiederherstellen"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Verwerfen"), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(QStringLiteral("S&päter"), QMessageBox::RejectRole);
    // Enter restores, and Escape or any other close ends as Later, which loses nothing.
    box.setDefaultButton(restore);
    box.setEscapeButton(later);
    fitTitle(box);
    box.exec();
    if (box.clickedButton() == restore)
        return RestoreAnswer::Restore;
    if (box.clickedButton() == discard)
        return RestoreAnswer::Discard;
    return RestoreAnswer::Later;
}

QString QtFileDialogs::openFileName(QWidget* parent, const QString& start)
{
    return runFileDialog(parent, QFileDialog::AcceptOpen, start);
}

QString QtFileDialogs::saveFileName(QWidget* parent, const QString& start)
{
    return runFileDialog(parent, QFileDialog::AcceptSave, start);
}

}  // namespace kelvor
