// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/window_fixture.h"

#include <QtCore/QFile>

namespace kelvor::test {

void WindowTest::TearDown()
{
    // The spy is unhooked while the window still exists, before reset() destroys the window.
    if (window)
        window->layer().setObserver(nullptr);
    window.reset();
}

void WindowTest::makeWindow(Clock* clock)
{
    // The seams point at fixture members that are declared before window, so they outlive it.
    WindowSeams seams;
    seams.boxes = &boxes;
    seams.files = &files;
    seams.sound = &sound;
    seams.clock = clock;
    window = std::make_unique<TFischerMain>(driver, seams);
    window->layer().setObserver(&spy);
    window->show();
    // A failed ASSERT returns only from makeWindow(), so in that case the safety timer is never
    // started.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // A run that never ends would hang the test: stop it after a while.
    m_safety = std::make_unique<QTimer>();
    m_safety->setSingleShot(true);
    // The timer fires only when the event loop serves events. It both asks the interpreter to stop
    // and cancels the layer's waits, so that a run blocked in a wait can also end.
    QObject::connect(m_safety.get(), &QTimer::timeout, [this] {
        ADD_FAILURE() << "a run had to be stopped by the test's safety timer";
        window->interpreter().requestStop();
        window->layer().cancelWaits(true);
    });
    // This is a single shot, 15 s after the window was made.
    m_safety->start(15000);
}

void WindowTest::click(const char* name)
{
    auto* button = find<QPushButton>(name);
    // find() has already failed the test when the button is missing, so the click is skipped
    // instead of using a null pointer.
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
}

void WindowTest::clickSoon(const char* name, int ms)
{
    // Only the pointer to name is kept, so the text must still exist when the timer fires. Because
    // the window is the context, the click is dropped if the window goes first.
    QTimer::singleShot(ms, window.get(), [this, name] { click(name); });
}

void WindowTest::typeProgram(const QStringList& lines)
{
    auto* editor = find<QPlainTextEdit>("MemoEingabe");
    editor->setFocus();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QTest::keyClicks(editor, lines[i]);
        if (i + 1 < lines.size())
            QTest::keyClick(editor, Qt::Key_Return);
    }
}

QStringList WindowTest::protocol()
{
    // The protocol is flushed first, so that any pending text is in the pane before it is read.
    window->protocol().flush();
    return find<QPlainTextEdit>("MemoFehler")->toPlainText().split(u'\n');
}

void FileWindowTest::SetUp()
{
    WindowTest::SetUp();
    // If this assertion fails, SetUp returns before any window is made.
    ASSERT_TRUE(m_dir.isValid());
    makeWindow();
}

QByteArray FileWindowTest::bytes(const QString& name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

void FileWindowTest::writeBytes(const QString& name, const QByteArray& content) const
{
    QFile file(path(name));
    // The file is written and closed when QFile goes out of scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

}  // namespace kelvor::test
