// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main() of every test program that shows widgets: GoogleTest's own, and the
// process's QApplication made before the first test and deleted after the last.
// Listing the tests makes none, so that it works without a display.

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtApplication final : public ::testing::Environment {
public:
    // [argc] and [argv] are main()'s, which outlive the application.
    QtApplication(int& argc, char** argv)
        : m_argc(argc)
        , m_argv(argv)
    {
    }

    void SetUp() override
    {
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        // The choices the window remembers go to a folder of the test's own, never
        // to the settings of the user who runs the tests.
        QCoreApplication::setOrganizationName(QStringLiteral("KelvorTest"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    }
    void TearDown() override { m_app.reset(); }

private:
    int& m_argc;
    char** m_argv;
    QTemporaryDir m_settings;
    std::unique_ptr<QApplication> m_app;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new QtApplication(argc, argv));
    return RUN_ALL_TESTS();
}
