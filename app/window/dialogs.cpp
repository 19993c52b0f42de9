// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include <QtGui/QScreen>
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

QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& start)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("OpenDialog1") : QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(mode);
    // The open dialog takes a name that does not exist: opening it then reports the error.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kProgramFileFilter);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!start.isEmpty())
        dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace

void QtMessageBoxes::show(QWidget* parent, BoxIcon icon, const QString& title, const QString& text,
                          bool centreOnScreen)
{
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::Ok, parent);
    if (centreOnScreen) {
        box.adjustSize();
        const QScreen* screen = parent ? parent->screen() : box.screen();
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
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
    dialog.exec();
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
