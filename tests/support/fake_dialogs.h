// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's modal boxes and file dialogs, answered by the test instead of a person.

#include "app/window/dialogs.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <functional>
#include <vector>

namespace kelvor::test {

// Records every box instead of showing it; [whileOpen] runs as if the user did
// something while the box was open.
class FakeBoxes final : public MessageBoxes {
public:
    struct Box {
        BoxIcon icon;
        QString title;
        QString text;
        bool centred;
    };
    std::vector<Box> shown;
    QStringList dialogs;  // object names of the modal windows shown
    std::function<void()> whileOpen;

    void show(QWidget*, BoxIcon icon, const QString& title, const QString& text, bool centreOnScreen) override
    {
        shown.push_back({icon, title, text, centreOnScreen});
        if (whileOpen)
            whileOpen();
    }
    void exec(QDialog& dialog) override { dialogs.append(dialog.objectName()); }
    int closeAlls = 0;  // how often every open box was to be closed
    void closeAll() override { ++closeAlls; }

    // The questions asked, and the answers to give in turn; with none left, a question
    // is answered as a box that does not ask would (Discard, yes, Later).
    QStringList questions;
    std::vector<UnsavedAnswer> unsavedAnswers;
    std::vector<bool> replaceAnswers;
    std::vector<RestoreAnswer> restoreAnswers;
    UnsavedAnswer askUnsaved(QWidget* parent, const QString& title, const QString& text) override
    {
        questions.append(text);
        return next(unsavedAnswers, [&] { return MessageBoxes::askUnsaved(parent, title, text); });
    }
    bool askReplace(QWidget* parent, const QString& title, const QString& text) override
    {
        questions.append(text);
        return next(replaceAnswers, [&] { return MessageBoxes::askReplace(parent, title, text); });
    }

    RestoreAnswer askRestore(QWidget* parent, const QString& title, const QString& text) override
    {
        questions.append(text);
        return next(restoreAnswers, [&] { return MessageBoxes::askRestore(parent, title, text); });
    }

private:
    // The first of [answers], taken from the list, or what [otherwise] gives.
    template <typename T, typename Otherwise>
    static T next(std::vector<T>& answers, const Otherwise& otherwise)
    {
        if (answers.empty())
            return otherwise();
        const T answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

// Answers the file dialogs from lists; an empty list answers as a cancelled dialog.
class FakeFiles final : public FileDialogs {
public:
    QStringList openAnswers;
    QStringList saveAnswers;
    QStringList openStarts;  // the name each open dialog started with
    QStringList saveStarts;
    // Runs while the save dialog is open, as if something happened meanwhile.
    std::function<void()> whileSaveOpen;

    QString openFileName(QWidget*, const QString& start) override
    {
        openStarts.append(start);
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString& start) override
    {
        saveStarts.append(start);
        if (whileSaveOpen)
            whileSaveOpen();
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
};

}  // namespace kelvor::test
