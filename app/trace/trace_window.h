// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trace/recorder.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kelvor {

class TraceView;

// The window "Verlauf": every signal of the trace over time (TraceView), live while
// a program runs, with "Anhalten" (the view stands still, recording goes on), "Alles
// zeigen", "Exportieren …" (CSV, VCD or PNG of the view), a choice of the signals
// shown that the settings remember, and a readout of every signal at the mouse and
// of the time between the two cursors.
class TraceWindow final : public QWidget {
    Q_OBJECT
public:
    // The live view is drawn at most this often (some 30 frames a second), and only
    // when the trace has changed; a drawing that takes long (a whole hour of a busy
    // scene) is made less often, so that the live view takes at most about
    // kMaxLiveShare of a core.
    static constexpr int kRefreshMs = 33;
    static constexpr double kMaxLiveShare = 0.05;
    // The settings key of the signals not shown.
    static inline const QString kHiddenKey = QStringLiteral("Verlauf/Ausgeblendet");

    // Where the export goes and how a failure is told; tests replace them. The path
    // is "" when the user cancels.
    struct Seams {
        std::function<QString(QWidget* parent)> exportPath;
        std::function<void(QWidget* parent, const QString& text)> showError;
    };

    // [recorder] must outlive the window.
    explicit TraceWindow(const trace::Recorder& recorder, Seams seams = {}, QWidget* parent = nullptr);

    TraceView& view() { return *m_view; }
    bool halted() const;
    void setHalted(bool halted);
    // Writes the trace (or the view, for a name ending in .png) to [path] all or
    // nothing; a failure is told through the seams. True when written.
    bool exportTo(const QString& path);
    // The readout's and the cursors' texts as shown.
    QString readout() const;
    QString cursorText() const;

signals:
    // A click on a motor edge's label: its program line.
    void lineClicked(int line);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    void exportAsked();
    void showReadout(std::optional<double> ms);
    void showCursors();

    const trace::Recorder& m_recorder;
    Seams m_seams;
    TraceView* m_view = nullptr;
    QPushButton* m_halt = nullptr;
    QPushButton* m_all = nullptr;
    QPushButton* m_export = nullptr;
    std::array<QCheckBox*, trace::kSignalCount> m_choices{};
    QLabel* m_readout = nullptr;
    QLabel* m_cursors = nullptr;
    QLabel* m_base = nullptr;
    QTimer m_refresh;
    QElapsedTimer m_sinceDrawn;
    uint64_t m_seen = ~0ull;
};

}  // namespace kelvor
