// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The example programs that belong to a scene do their scene's job in every variant
// of it: the task that asks for that job, with many more variants than a pupil's
// check draws. Fault runs are left out: the examples show the job, not how to meet
// a broken part.

#include "checker/checker.h"
#include "checker/task_file.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace kelvor::checker {
namespace {

struct Example {
    const char* program;  // in examples/
    const char* task;     // in tasks/
};

class ExampleSolvesItsScene : public testing::TestWithParam<Example> {};

TEST_P(ExampleSolvesItsScene, InEveryVariant)
{
    const Example& e = GetParam();
    QString error;
    std::optional<Task> task
        = loadTask(QStringLiteral(KELVOR_TASKS_DIR "/%1.json").arg(QLatin1String(e.task)), &error);
    ASSERT_TRUE(task) << error.toStdString();
    task->faults.clear();
    task->variants = 40;
    QFile file(QStringLiteral(KELVOR_EXAMPLES_DIR "/%1").arg(QLatin1String(e.program)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const Verdict v = checkProgram(*task, programLines(file.readAll()));
    EXPECT_EQ(v.runs, 40);
    for (const CheckVerdict& c : v.checks) {
        EXPECT_EQ(c.state, CheckVerdict::State::Passed)
            << c.check.text.toStdString() << ": " << (c.finding ? c.finding->reason.toStdString() : std::string());
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleSolvesItsScene,
                         testing::Values(Example{"ampel.ffl", "ampel_fussgaenger"}, Example{"aufzug.ffl", "aufzug_ruf"},
                                         Example{"garagentor.ffl", "garagentor_auto"},
                                         Example{"schranke.ffl", "schranke_zug"},
                                         Example{"sortieranlage.ffl", "sortieranlage_prellt"}),
                         [](const testing::TestParamInfo<Example>& param) {
                             return std::string(param.param.task);
                         });

}  // namespace
}  // namespace kelvor::checker
