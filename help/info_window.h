#pragma once

#include <QtWidgets/QDialog>

#include <cstdint>

class QPlainTextEdit;

// The help window: shows page 1 (commands), 2 (program) or 3 (info), chosen by the
// help page number at the moment it is shown. Shown modally by the help commands.
class Tinfo : public QDialog {
    Q_OBJECT
public:
    // [hilfeSeite] is the run state's help page number; it must outlive the window.
    explicit Tinfo(const uint8_t& hilfeSeite, QWidget* parent = nullptr);
    ~Tinfo() override;

private:
    const uint8_t& m_hilfeSeite;
};
